// The rich-edit control over a QTextEdit. Positions are the document's:
// each paragraph break counts as one character, as in the suite's rich
// edit. Lines are the lines as laid out on screen.
#pragma once

#include "platform/ui/rich_edit.h"

#include <QPointer>
#include <QTextEdit>

class QWidget;

namespace kn {

class TQtRichEdit : public TRichEditBase {
public:
    // A new QTextEdit; owned by this object unless a parent widget is given.
    explicit TQtRichEdit(QWidget* parent = nullptr);
    TQtRichEdit(const TQtRichEdit&) = delete;
    TQtRichEdit& operator=(const TQtRichEdit&) = delete;
    ~TQtRichEdit() override;

    QTextEdit* Widget() const { return edit_; }
    // Replaces the whole text (CR LF or LF break lines), plain, caret at 0.
    void SetText(std::u16string_view text);
    int32_t LeftMargin() const;
    int32_t RightMargin() const;

    UnicodeString Text() const override;
    int32_t GetTextLen() const override;
    int32_t SelStart() const override;
    void SetSelStart(int32_t position) override;
    int32_t SelLength() const override;
    void SetSelLength(int32_t length) override;
    void SetSelAttributes(const TRichEditAttributes& attributes, uint32_t mask) override;
    TRichEditAttributes AttributesAt(int32_t position) const override;
    void SetSelText(std::u16string_view text) override;
    void SetMargins(int32_t left, int32_t right) override;
    bool Showing() const override;
    void ScrollCaret() override;
    int32_t FirstVisibleLine() const override;
    void LineScroll(int32_t lines) override;
    int32_t ClientHeight() const override;
    int32_t FontHeight() const override;
    void SetRedraw(bool on) override;
    bool Redrawing() const override;

private:
    // The document's top of each displayed line, in order.
    std::vector<int> LineTops() const;
    // The first line shown, among lines with those tops.
    int32_t FirstVisibleLineOf(const std::vector<int>& tops) const;

    QPointer<QTextEdit> edit_;
    bool owned_;
};

} // namespace kn
