/*
 * Puts the suite's rich edit on top of a QTextEdit. Setters mostly take a copy of the widget's
 * text cursor, change the document through it and hand it back, while getters read the document,
 * its layout or the widget anew. Text comes in with CR LF folded to one character and goes out
 * with it restored, so positions and the exported string do not count alike. An event filter
 * carries key presses and double clicks to the owner's handlers, and the document's change signal
 * drives link detection while that is on. Printing lays out a clone, so the text on screen is not
 * disturbed.
 */
#include "platform/ui/qt/rich_edit_qt.h"

#include "platform/ui/qt/graphics.h"
#include "platform/ui/qt/qt_text.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextList>
#include <algorithm>

namespace kn {

namespace {

// Folding CR LF keeps the count of one character for each break: "a\r\nb" goes in as three
// characters, with b at position 2. A lone LF passes unchanged.
QString WithParagraphBreaks(std::u16string_view text) {
    QString s = ToQString(text);
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return s;
}

// A brush without a style means that the format sets no colour, so the caller's fallback is given
// instead of the brush's unused colour.
TColor ColourOf(const QBrush& brush, TColor none) {
    if (brush.style() == Qt::NoBrush)
        return none;
    return FromQRgb(brush.color().rgb());
}

// The format of the character at the position; a paragraph break and a
// position outside the text have the default format.
QTextCharFormat FormatOfCharacter(const QTextDocument& document, int position) {
    // The block's length counts its paragraph separator, hence the minus one below. For "abc"
    // starting at 10 the length is 4, so 10 to 12 are characters and 13 is the break.
    const QTextBlock block = document.findBlock(position);
    if (!block.isValid() || position >= block.position() + block.length() - 1)
        return {};
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.contains(position))
            return fragment.charFormat();
    }
    return {};
}

uint16_t KeyCodeOf(int key) {
    // Qt's values for these keys equal the ASCII codes of the digits and capital letters, so a
    // cast is enough: Key_A is 65.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return static_cast<uint16_t>(key);
    switch (key) {
    case Qt::Key_Shift:
        return 16;
    case Qt::Key_Control:
        return 17;
    case Qt::Key_Alt:
        return 18;
    default:
        return 0;
    }
}

// The bits add up: Shift with Ctrl gives 1 + 4 = 5.
uint8_t ShiftOf(Qt::KeyboardModifiers modifiers) {
    uint8_t shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= 1;
    if (modifiers & Qt::AltModifier)
        shift |= 2;
    if (modifiers & Qt::ControlModifier)
        shift |= 4;
    return shift;
}

} // namespace

// Hands the control's key presses and the viewport's double clicks to the
// rich edit.
class TQtRichEdit::TEventHook : public QObject {
public:
    explicit TEventHook(TQtRichEdit& owner) : owner_(owner) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Keys reach the edit itself while mouse events reach its viewport, so one filter watches
        // both and tells them apart by the watched object. The handler's answer is the filter's:
        // true stops the event there.
        if (event->type() == QEvent::KeyPress && watched == owner_.edit_.data() && owner_.on_key_down_) {
            const auto* key = static_cast<QKeyEvent*>(event);
            return owner_.on_key_down_(KeyCodeOf(key->key()), ShiftOf(key->modifiers()));
        }
        if (event->type() == QEvent::MouseButtonDblClick && watched == owner_.edit_->viewport()) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton)
                return owner_.DoubleClicked(mouse->position().toPoint());
        }
        // False lets the event go on to the widget as usual.
        return false;
    }

private:
    TQtRichEdit& owner_;
};

// The hook only stores the reference, so it can be given this object before construction has
// ended.
TQtRichEdit::TQtRichEdit(QWidget* parent)
    : edit_(new QTextEdit(parent)), owned_(parent == nullptr), hook_(std::make_unique<TEventHook>(*this)) {
    // Text the user pastes or drops comes in plain, without the formats of its source.
    edit_->setAcceptRichText(false);
    edit_->installEventFilter(hook_.get());
    edit_->viewport()->installEventFilter(hook_.get());
}

TQtRichEdit::~TQtRichEdit() {
    // The connection's lambda holds this, and an edit with a parent can outlive this object.
    // Without the disconnect a later change of the text would call into a destroyed rich edit.
    QObject::disconnect(url_detection_);
    // With a parent the widget stays, so only the filters are taken off, before hook_ goes away
    // with the other members. If the parent has already destroyed the widget, the QPointer is null
    // and nothing is left to undo.
    if (owned_)
        delete edit_.data();
    else if (edit_) {
        edit_->removeEventFilter(hook_.get());
        edit_->viewport()->removeEventFilter(hook_.get());
    }
}

void TQtRichEdit::SetText(std::u16string_view text) {
    edit_->setPlainText(WithParagraphBreaks(text));
}

UnicodeString TQtRichEdit::Text() const {
    // The result is longer than GetTextLen by one for each break: "a\r\nb" has four units here but
    // a length of three. Document positions are therefore no indices into this string.
    QString s = edit_->document()->toPlainText();
    s.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return FromQString(s);
}

int32_t TQtRichEdit::GetTextLen() const {
    // Qt counts a final paragraph separator even in an empty document; without the minus one an
    // empty text would have length 1.
    return edit_->document()->characterCount() - 1;
}

int32_t TQtRichEdit::SelStart() const {
    return edit_->textCursor().selectionStart();
}

void TQtRichEdit::SetSelStart(int32_t position) {
    QTextCursor cursor = edit_->textCursor();
    // Moving the cursor without KeepAnchor also drops the selection. The clamp is needed because
    // Qt refuses a position outside the document and would leave the cursor where it was.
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
    // The first move puts the anchor at the start of the selection, the second carries the caret
    // to its end. With start 5 and length 3 the selection is [5, 8); in a text of six characters
    // it stops at 6.
    cursor.setPosition(start);
    cursor.setPosition(std::clamp(start + length, 0, GetTextLen()), QTextCursor::KeepAnchor);
    edit_->setTextCursor(cursor);
}

void TQtRichEdit::SetSelAttributes(const TRichEditAttributes& attributes, uint32_t mask) {
    // The format starts empty and is merged later, so parts outside the mask keep what the text
    // already has.
    QTextCharFormat format;
    if ((mask & CFM_COLOR) != 0)
        format.setForeground(ToQColor(attributes.Color));
    if ((mask & CFM_BACKCOLOR) != 0) {
        const QColor back = ToQColor(attributes.BackColor);
        // An invalid colour is stored as an empty brush, which ColourOf later reads as no
        // background at all.
        format.setBackground(back.isValid() ? QBrush(back) : QBrush(Qt::NoBrush));
    }
    // One mask bit covers all four styles, so a style missing from the attributes is switched off.
    // SetCharFormat has a separate bit for each.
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
    // The widget gave out a copy of its cursor. With nothing selected the merged format lives only
    // in that copy, and handing it back makes it count for the text typed next.
    edit_->setTextCursor(cursor);
}

TRichEditAttributes TQtRichEdit::AttributesAt(int32_t position) const {
    QTextCursor cursor(edit_->document());
    // A cursor reports the format of the character before it.
    cursor.setPosition(std::clamp(position + 1, 0, GetTextLen()));
    // For position 4 the cursor stands at 5 and so reports character 4. A position past the end is
    // clamped to the end of the text.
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
    // Inserting replaces the selected text, if there is any, and leaves the cursor behind the new
    // text.
    cursor.insertText(WithParagraphBreaks(text));
    edit_->setTextCursor(cursor);
}

void TQtRichEdit::SetMargins(int32_t left, int32_t right) {
    QTextFrame* root = edit_->document()->rootFrame();
    // The margins belong to the document's root frame. Starting from its present format keeps the
    // top and bottom margins as they are.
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

// FirstVisibleLineOf does a binary search in this result, so the tops must come in ascending
// order, from the first block to the last.
std::vector<int> TQtRichEdit::LineTops() const {
    std::vector<int> tops;
    QTextDocument* document = edit_->document();
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // A line's y counts from the top of its block. A block at 40 with lines at 0 and 16 gives
        // the tops 40 and 56.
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
    // This is the line spacing of the document's default font; formats set on parts of the text do
    // not change it.
    return QFontMetrics(edit_->document()->defaultFont()).lineSpacing();
}

void TQtRichEdit::SetRedraw(bool on) {
    // This is a plain switch and does not nest: a single call with true ends the pause, however
    // many calls with false came before. The text is drawn on the viewport, so that is what gets
    // the repaint.
    edit_->setUpdatesEnabled(on);
    if (on)
        edit_->viewport()->update();
}

bool TQtRichEdit::Redrawing() const {
    return edit_->updatesEnabled();
}

int32_t TQtRichEdit::SetCharFormat(const TRichCharFormat& format, int32_t scope) {
    QTextCursor cursor = edit_->textCursor();
    if (!cursor.hasSelection() && (scope & SCF_WORD) != 0) {
        // The word is selected on a copy. If there is none at the caret, cursor stays a bare caret
        // and the format goes to the text typed next.
        QTextCursor word = cursor;
        word.select(QTextCursor::WordUnderCursor);
        if (word.hasSelection())
            cursor = word;
    }
    QTextCharFormat change;
    const uint32_t mask = format.dwMask;
    const auto on = [&format](uint32_t effect) { return (format.dwEffects & effect) != 0; };
    if (mask & CFM_BOLD)
        change.setFontWeight(on(CFE_BOLD) ? QFont::Bold : QFont::Normal);
    if (mask & CFM_ITALIC)
        change.setFontItalic(on(CFE_ITALIC));
    if (mask & CFM_UNDERLINE)
        change.setFontUnderline(on(CFE_UNDERLINE));
    if (mask & CFM_STRIKEOUT)
        change.setFontStrikeOut(on(CFE_STRIKEOUT));
    if (mask & CFM_COLOR)
        change.setForeground(ToQColor(format.crTextColor));
    if (mask & CFM_BACKCOLOR)
        change.setBackground(ToQColor(format.crBackColor));
    if (mask & CFM_FACE) {
        // The length is found by looking for the terminator, so szFaceName must hold one.
        const std::u16string_view face(format.szFaceName,
                                       std::char_traits<char16_t>::length(format.szFaceName));
        change.setFontFamilies(QStringList{ToQString(face)});
    }
    if (mask & CFM_LINK) {
        change.setAnchor(on(CFE_LINK));
        // The address is the text the cursor covers, hence the link must be set after the word has
        // been chosen. Clearing the link empties the address too, and LinkAround compares
        // addresses to tell neighbouring links apart.
        change.setAnchorHref(on(CFE_LINK) ? cursor.selectedText() : QString());
    }
    cursor.mergeCharFormat(change);
    // The cursor goes back only if it still matches the widget's own. With the caret at 7 in a
    // word [5, 9), cursor runs from 5 to 9; setting it would show the word as selected and move
    // the caret.
    if (cursor.position() == edit_->textCursor().position() &&
        cursor.anchor() == edit_->textCursor().anchor())
        edit_->setTextCursor(cursor);
    return 1;
}

TRichCharFormat TQtRichEdit::CharFormatAt(int32_t position) const {
    const QTextCharFormat format = FormatOfCharacter(*edit_->document(), position);
    TRichCharFormat result;
    result.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_LINK | CFM_COLOR |
                    CFM_BACKCOLOR | CFM_FACE;
    const auto set = [&result](bool on, uint32_t effect) {
        if (on)
            result.dwEffects |= effect;
    };
    set(format.fontWeight() >= QFont::Bold, CFE_BOLD);
    set(format.fontItalic(), CFE_ITALIC);
    set(format.fontUnderline(), CFE_UNDERLINE);
    set(format.fontStrikeOut(), CFE_STRIKEOUT);
    set(format.isAnchor(), CFE_LINK);
    result.crTextColor = ColourOf(format.foreground(), FontColour());
    result.crBackColor = ColourOf(format.background(), 0x1FFFFFFF);
    const QStringList families = format.fontFamilies().toStringList();
    // A format without a font family is shown in the document's default font, so that name is
    // reported.
    const QString face = families.isEmpty() ? edit_->document()->defaultFont().family() : families.first();
    // The name is cut to 31 units and copied without a terminator, so the rest of szFaceName must
    // already be zero in a new TRichCharFormat.
    const std::u16string name = FromQString(face.left(31));
    std::copy(name.begin(), name.end(), result.szFaceName);
    return result;
}

TColor TQtRichEdit::FontColour() const {
    return FromQRgb(edit_->palette().text().color().rgb());
}

void TQtRichEdit::SetBackgroundColour(TColor colour) {
    QPalette palette = edit_->palette();
    // Base is the palette role a text edit fills its background with; the other roles are kept
    // through the copy.
    palette.setColor(QPalette::Base, ToQColor(colour));
    edit_->setPalette(palette);
}

void TQtRichEdit::SetAutoUrlDetect(bool on) {
    // Leaving here when nothing changes keeps a repeated call from scanning the whole text again.
    if (on == auto_url_detect_)
        return;
    auto_url_detect_ = on;
    // Links already marked keep their format when detection is switched off; only the scanning of
    // later changes ends.
    QObject::disconnect(url_detection_);
    if (!on)
        return;
    // The count of removed characters is ignored: after a deletion the paragraph at the position
    // is still scanned. The edit as context ends the connection when the widget goes.
    url_detection_ =
        QObject::connect(edit_->document(), &QTextDocument::contentsChange, edit_,
                         [this](int position, int, int added) { MarkLinksIn(position, position + added); });
    MarkLinksIn(0, GetTextLen());
}

void TQtRichEdit::MarkLinksIn(int32_t from, int32_t to) {
    // Merging a link format below changes the document, which can signal contentsChange and call
    // this method again from inside the loop. The flag turns such a call away.
    if (marking_links_)
        return;
    marking_links_ = true;
    QTextDocument* document = edit_->document();
    // Whole paragraphs are scanned, since a change in the middle may complete a link that began
    // before it. If the end lies outside the document, last is invalid and the loop runs to the
    // final paragraph.
    const QTextBlock last = document->findBlock(std::max(from, to));
    for (QTextBlock block = document->findBlock(from); block.isValid(); block = block.next()) {
        const std::u16string text = FromQString(block.text());
        for (const auto& [start, end] : FindLinkRanges(text)) {
            // The ranges count from the start of the paragraph. In a block at 20, the range [4,
            // 15) covers document positions 24 to 35, the end not included.
            const int at = block.position() + start;
            // A range whose first character is already a link is passed over, so a target that
            // differs from the shown text survives the scan.
            if (FormatOfCharacter(*document, at).isAnchor())
                continue;
            QTextCursor cursor(document);
            cursor.setPosition(at);
            cursor.setPosition(block.position() + end, QTextCursor::KeepAnchor);
            QTextCharFormat link;
            link.setAnchor(true);
            link.setAnchorHref(cursor.selectedText());
            link.setFontUnderline(true);
            link.setForeground(QColor(0, 0, 255));
            cursor.mergeCharFormat(link);
        }
        if (block == last)
            break;
    }
    marking_links_ = false;
}

std::pair<int32_t, int32_t> TQtRichEdit::LinkAround(int32_t position) const {
    const QTextDocument& document = *edit_->document();
    const QTextCharFormat format = FormatOfCharacter(document, position);
    if (!format.isAnchor())
        return {position, position};
    // Neighbours belong to the link only if they have the same address, so two touching links with
    // different targets stay apart. A paragraph break has the default format and therefore ends
    // the run.
    const auto same = [&](int32_t at) {
        const QTextCharFormat other = FormatOfCharacter(document, at);
        return other.isAnchor() && other.anchorHref() == format.anchorHref();
    };
    // For a link on characters 4 to 8 and position 6, start walks down to 4 and end up to 9.
    int32_t start = position;
    int32_t end = position + 1;
    while (start > 0 && same(start - 1))
        --start;
    while (end < GetTextLen() && same(end))
        ++end;
    return {start, end};
}

bool TQtRichEdit::DoubleClicked(const QPoint& viewport_point) {
    // The cursor nearest the point stands between two characters: take the
    // one whose box holds the point, if either does.
    const int32_t near = edit_->cursorForPosition(viewport_point).position();
    int32_t position = -1;
    // A cursor at 7 stands between characters 6 and 7, so both are tried. At the end of the text
    // only the one before it exists.
    for (const int32_t candidate : {near, near - 1}) {
        if (candidate < 0 || candidate >= GetTextLen())
            continue;
        QTextCursor before(edit_->document());
        before.setPosition(candidate);
        QTextCursor after(edit_->document());
        after.setPosition(candidate + 1);
        // The cursor rectangles before and after a character give its two edges, provided both are
        // on the same line. With edges at 30 and 38, x = 37 hits and 38 belongs to the neighbour;
        // min and max allow for right-to-left text, where the edges are swapped.
        const QRect a = edit_->cursorRect(before);
        const QRect b = edit_->cursorRect(after);
        if (a.top() == b.top() && viewport_point.y() >= a.top() && viewport_point.y() <= a.bottom() &&
            viewport_point.x() >= std::min(a.x(), b.x()) && viewport_point.x() < std::max(a.x(), b.x())) {
            position = candidate;
            break;
        }
    }
    // False passes the double click on to the edit, which then selects a word as usual.
    if (position < 0)
        return false;
    const auto [start, end] = LinkAround(position);
    if (start == end)
        return false;
    if (on_link_double_click_) {
        // A link read from a document may show other text than its target:
        // the target is what the owner opens.
        const QString target = FormatOfCharacter(*edit_->document(), start).anchorHref();
        QTextCursor range(edit_->document());
        range.setPosition(start);
        range.setPosition(end, QTextCursor::KeepAnchor);
        // A link can carry the anchor mark without an address; the text it covers then serves as
        // the target.
        on_link_double_click_(start, end, FromQString(target.isEmpty() ? range.selectedText() : target));
    }
    return true;
}

void TQtRichEdit::SetSelBullet(bool on) {
    QTextCursor cursor = edit_->textCursor();
    if (on) {
        if (cursor.currentList() == nullptr)
            cursor.createList(QTextListFormat::ListDisc);
        return;
    }
    QTextDocument* document = edit_->document();
    const QTextBlock last = document->findBlock(cursor.selectionEnd());
    // Runs from the paragraph where the selection starts to the one where it ends, both included;
    // a bare caret means just one paragraph.
    for (QTextBlock block = document->findBlock(cursor.selectionStart()); block.isValid();
         block = block.next()) {
        if (QTextList* list = block.textList())
            list->remove(block);
        QTextCursor each(block);
        // Qt adds the list's indent to a paragraph taken out of the list, so the indent is set
        // back to zero. The format has to be read after the removal, as an earlier copy would
        // still tie the paragraph to its list.
        QTextBlockFormat plain = block.blockFormat();
        plain.setIndent(0);
        each.setBlockFormat(plain);
        if (block == last)
            break;
    }
}

bool TQtRichEdit::ParagraphBulleted(int32_t position) const {
    const QTextBlock block = edit_->document()->findBlock(position);
    // Only disc lists count as bullets; a paragraph in a numbered list gives false.
    return block.isValid() && block.textList() != nullptr &&
           block.textList()->format().style() == QTextListFormat::ListDisc;
}

void TQtRichEdit::SetReadOnly(bool on) {
    edit_->setReadOnly(on);
}

bool TQtRichEdit::ReadOnly() const {
    return edit_->isReadOnly();
}

int32_t TQtRichEdit::PrintDocument(const TRichEditPrintJob& job) {
    QPagedPaintDevice* device = print_target_ ? print_target_(job.Title) : nullptr;
    if (device == nullptr)
        return 0;
    QPainter painter;
    if (!painter.begin(device))
        return 0;
    // The painter must be active by now, because PaintPages takes the device and its resolution
    // from it.
    const int32_t pages = PaintPages(
        painter, [device] { device->newPage(); }, job);
    painter.end();
    return pages;
}

int32_t TQtRichEdit::PaintPages(QPainter& painter, const std::function<void()>& new_page,
                                const TRichEditPrintJob& job) {
    QPaintDevice* device = painter.device();
    if (device == nullptr || job.DotsPerInch <= 0)
        return 0;
    // The job's rectangle is in the printer's dots; the device may count
    // finer or coarser ones.
    const double scale_x = double(device->logicalDpiX()) / job.DotsPerInch;
    const double scale_y = double(device->logicalDpiY()) / job.DotsPerInch;
    // A rectangle 4800 dots wide in a job of 600 dots per inch becomes 9600 wide on a device of
    // 1200.
    const QRectF page(job.PageRect.Left * scale_x, job.PageRect.Top * scale_y, job.PageRect.Width() * scale_x,
                      job.PageRect.Height() * scale_y);
    if (page.width() <= 0 || page.height() <= 0)
        return 0;

    // Page size, margin and paint device are set on a clone; on the edit's own document they would
    // lay out the displayed text anew.
    const std::unique_ptr<QTextDocument> document(edit_->document()->clone());
    // The device must be set before the pages are counted, so that lines break by the printer's
    // font metrics and not the screen's.
    document->documentLayout()->setPaintDevice(device);
    // The job's rectangle already leaves the margins, so the document adds none inside it.
    document->setDocumentMargin(0);
    document->setPageSize(page.size());
    const int pages = document->pageCount();

    QFont header_font(QStringLiteral("Arial"));
    header_font.setPointSize(10);
    painter.save();
    painter.setFont(header_font);
    const QFontMetricsF header_metrics(header_font, device);
    // The point is the baseline, so the ascent is added to the top of the header line. With the
    // page top at 200, a height of 15 and an ascent of 12, the baseline is at 200 - 30 + 12 = 182.
    painter.drawText(QPointF(page.left(), page.top() - 2 * header_metrics.height() + header_metrics.ascent()),
                     ToQString(job.Header));
    painter.restore();

    for (int n = 0; n < pages; ++n) {
        // The painter already stands on a fresh page at the start, so new_page runs only between
        // pages: twice for three pages.
        if (n > 0)
            new_page();
        painter.save();
        // Page n is the band from n * height to (n + 1) * height of one tall document. With height
        // 1000, top 100 and n = 2 the shift is -1900, which brings the band 2000 to 3000 to 100 to
        // 1100 on the paper.
        painter.translate(page.left(), page.top() - n * page.height());
        const QRectF shown(0, n * page.height(), page.width(), page.height());
        document->drawContents(&painter, shown);
        painter.restore();
    }
    return pages;
}

} // namespace kn
