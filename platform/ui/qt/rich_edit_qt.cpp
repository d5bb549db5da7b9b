#include "platform/ui/qt/rich_edit_qt.h"

#include "platform/ui/qt/graphics.h"
#include "platform/ui/qt/qt_text.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <algorithm>

namespace kn {

namespace {

QString WithParagraphBreaks(std::u16string_view text) {
    QString s = ToQString(text);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

TColor ColourOf(const QBrush& brush, TColor none) {
    if (brush.style() == Qt::NoBrush)
        return none;
    return FromQRgb(brush.color().rgb());
}

} // namespace

TQtRichEdit::TQtRichEdit(QWidget* parent) : edit_(new QTextEdit(parent)), owned_(parent == nullptr) {
    edit_->setAcceptRichText(false);
}

TQtRichEdit::~TQtRichEdit() {
    if (owned_)
        delete edit_.data();
}

void TQtRichEdit::SetText(std::u16string_view text) {
    edit_->setPlainText(WithParagraphBreaks(text));
}

UnicodeString TQtRichEdit::Text() const {
    QString s = edit_->document()->toPlainText();
    s.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return FromQString(s);
}

int32_t TQtRichEdit::GetTextLen() const {
    return edit_->document()->characterCount() - 1;
}

int32_t TQtRichEdit::SelStart() const {
    return edit_->textCursor().selectionStart();
}

void TQtRichEdit::SetSelStart(int32_t position) {
    QTextCursor cursor = edit_->textCursor();
    cursor.setPosition(std::clamp(position, 0, GetTextLen()));
    edit_->setTextCursor(cursor);
}

int32_t TQtRichEdit::SelLength() const {
    const QTextCursor cursor = edit_->textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void TQtRichEdit::SetSelLength(int32_t length) {
    QTextCursor cursor = edit_->textCursor();
    const int start = cursor.selectionStart();
    cursor.setPosition(start);
    cursor.setPosition(std::clamp(start + length, 0, GetTextLen()), QTextCursor::KeepAnchor);
    edit_->setTextCursor(cursor);
}

void TQtRichEdit::SetSelAttributes(const TRichEditAttributes& attributes, uint32_t mask) {
    QTextCharFormat format;
    if ((mask & CFM_COLOR) != 0)
        format.setForeground(ToQColor(attributes.Color));
    if ((mask & CFM_BACKCOLOR) != 0) {
        const QColor back = ToQColor(attributes.BackColor);
        format.setBackground(back.isValid() ? QBrush(back) : QBrush(Qt::NoBrush));
    }
    if ((mask & CFM_STYLE) != 0) {
        const auto has = [&attributes](TFontStyle style) {
            return (attributes.Style & FontStyleBit(style)) != 0;
        };
        format.setFontWeight(has(fsBold) ? QFont::Bold : QFont::Normal);
        format.setFontItalic(has(fsItalic));
        format.setFontUnderline(has(fsUnderline));
        format.setFontStrikeOut(has(fsStrikeOut));
    }
    QTextCursor cursor = edit_->textCursor();
    cursor.mergeCharFormat(format);
    edit_->setTextCursor(cursor);
}

TRichEditAttributes TQtRichEdit::AttributesAt(int32_t position) const {
    QTextCursor cursor(edit_->document());
    // A cursor reports the format of the character before it.
    cursor.setPosition(std::clamp(position + 1, 0, GetTextLen()));
    const QTextCharFormat format = cursor.charFormat();
    TRichEditAttributes attributes;
    attributes.Color = ColourOf(format.foreground(), FromQRgb(edit_->palette().text().color().rgb()));
    attributes.BackColor = ColourOf(format.background(), 0x1FFFFFFF);
    if (format.fontWeight() >= QFont::Bold)
        attributes.Style |= FontStyleBit(fsBold);
    if (format.fontItalic())
        attributes.Style |= FontStyleBit(fsItalic);
    if (format.fontUnderline())
        attributes.Style |= FontStyleBit(fsUnderline);
    if (format.fontStrikeOut())
        attributes.Style |= FontStyleBit(fsStrikeOut);
    return attributes;
}

void TQtRichEdit::SetSelText(std::u16string_view text) {
    QTextCursor cursor = edit_->textCursor();
    cursor.insertText(WithParagraphBreaks(text));
    edit_->setTextCursor(cursor);
}

void TQtRichEdit::SetMargins(int32_t left, int32_t right) {
    QTextFrame* root = edit_->document()->rootFrame();
    QTextFrameFormat format = root->frameFormat();
    format.setLeftMargin(left);
    format.setRightMargin(right);
    root->setFrameFormat(format);
}

int32_t TQtRichEdit::LeftMargin() const {
    return static_cast<int32_t>(edit_->document()->rootFrame()->frameFormat().leftMargin());
}

int32_t TQtRichEdit::RightMargin() const {
    return static_cast<int32_t>(edit_->document()->rootFrame()->frameFormat().rightMargin());
}

bool TQtRichEdit::Showing() const {
    return edit_->isVisible();
}

void TQtRichEdit::ScrollCaret() {
    edit_->ensureCursorVisible();
}

std::vector<int> TQtRichEdit::LineTops() const {
    std::vector<int> tops;
    QTextDocument* document = edit_->document();
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const int block_top = static_cast<int>(layout->blockBoundingRect(block).top());
        const QTextLayout* lines = block.layout();
        for (int i = 0; lines != nullptr && i < lines->lineCount(); ++i)
            tops.push_back(block_top + static_cast<int>(lines->lineAt(i).y()));
    }
    return tops;
}

int32_t TQtRichEdit::FirstVisibleLine() const {
    return FirstVisibleLineOf(LineTops());
}

int32_t TQtRichEdit::FirstVisibleLineOf(const std::vector<int>& tops) const {
    const int scrolled = edit_->verticalScrollBar()->value();
    // The last line whose top is at or above the top of the view.
    const auto after = std::upper_bound(tops.begin(), tops.end(), scrolled);
    return after == tops.begin() ? 0 : static_cast<int32_t>(after - tops.begin() - 1);
}

void TQtRichEdit::LineScroll(int32_t lines) {
    const std::vector<int> tops = LineTops();
    if (tops.empty())
        return;
    const int32_t target =
        std::clamp(FirstVisibleLineOf(tops) + lines, 0, static_cast<int32_t>(tops.size()) - 1);
    edit_->verticalScrollBar()->setValue(tops[static_cast<size_t>(target)]);
}

int32_t TQtRichEdit::ClientHeight() const {
    return edit_->viewport()->height();
}

int32_t TQtRichEdit::FontHeight() const {
    return QFontMetrics(edit_->document()->defaultFont()).lineSpacing();
}

void TQtRichEdit::SetRedraw(bool on) {
    edit_->setUpdatesEnabled(on);
    if (on)
        edit_->viewport()->update();
}

bool TQtRichEdit::Redrawing() const {
    return edit_->updatesEnabled();
}

} // namespace kn
