// A rich-edit control for tests without a window system: the text with one
// format per position, the selection and the format for inserted text, and
// a view of whole lines of fixed height that scrolls by lines.
#pragma once

#include "platform/ui/rich_edit.h"

#include <algorithm>
#include <vector>

namespace kn::test_support {

// Keeps formats_ exactly as long as text_, and the selection inside the text. Line breaks are
// stored as a single '\n', so positions count a break as one character. The public fields let a
// test set the view's size and state, and read back what the code under test did to them.
class TFakeRichEdit : public TRichEditBase {
public:
    explicit TFakeRichEdit(std::u16string_view text = u"") { SetText(text); }

    void SetText(std::u16string_view text) {
        text_.clear();
        for (char16_t c : text)
            if (c != u'\r')
                text_ += c;
        formats_.assign(text_.size(), TRichEditAttributes{});
        sel_start_ = sel_length_ = 0;
    }

    UnicodeString Text() const override {
        UnicodeString out;
        // Each stored break is given back as a pair: "a\nb" yields four characters although
        // GetTextLen returns 3.
        for (char16_t c : text_) {
            if (c == u'\n')
                out += u'\r';
            out += c;
        }
        return out;
    }
    int32_t GetTextLen() const override { return static_cast<int32_t>(text_.size()); }
    int32_t SelStart() const override { return sel_start_; }
    // Moving the start drops the selection, so callers set the start before the length. Text
    // inserted next takes the format of the character before the caret, or the default at position
    // 0.
    void SetSelStart(int32_t position) override {
        sel_start_ = std::clamp(position, 0, GetTextLen());
        sel_length_ = 0;
        insertion_ = sel_start_ > 0 ? formats_[sel_start_ - 1] : TRichEditAttributes{};
    }
    int32_t SelLength() const override { return sel_length_; }
    void SetSelLength(int32_t length) override {
        // The length is cut at the end of the text: with 5 characters and a start of 3, a request
        // for 10 selects 2.
        sel_length_ = std::clamp(length, 0, GetTextLen() - sel_start_);
    }
    void SetSelAttributes(const TRichEditAttributes& a, uint32_t mask) override {
        // With nothing selected the attributes apply to text still to be inserted, and last until
        // SetSelStart picks a new format.
        if (sel_length_ == 0) {
            Merge(insertion_, a, mask);
            return;
        }
        for (int32_t i = sel_start_; i < sel_start_ + sel_length_; ++i)
            Merge(formats_[i], a, mask);
    }
    TRichEditAttributes AttributesAt(int32_t position) const override {
        return position >= 0 && position < GetTextLen() ? formats_[position] : TRichEditAttributes{};
    }
    void SetSelText(std::u16string_view text) override {
        UnicodeString inserted;
        for (char16_t c : text)
            if (c != u'\r')
                inserted += c;
        // Text and formats are edited over the same range to stay in step. New characters all take
        // insertion_, not the formats of those they replace, and the caret ends behind them, so
        // repeated calls append in one format.
        text_.replace(sel_start_, sel_length_, inserted);
        formats_.erase(formats_.begin() + sel_start_, formats_.begin() + sel_start_ + sel_length_);
        formats_.insert(formats_.begin() + sel_start_, inserted.size(), insertion_);
        sel_start_ += static_cast<int32_t>(inserted.size());
        sel_length_ = 0;
    }
    void SetMargins(int32_t left, int32_t right) override {
        left_margin = left;
        right_margin = right;
    }
    bool Showing() const override { return showing; }
    void ScrollCaret() override {
        ++caret_scrolls;
        const int32_t line = LineOf(sel_start_);
        // At least one line counts as shown, even when the view is lower than a line. The default
        // 240 / 12 gives 20 lines.
        const int32_t shown = std::max(1, client_height / font_height);
        if (line < first_line)
            first_line = line;
        else if (line >= first_line + shown)
            first_line = line - shown + 1;
    }
    int32_t FirstVisibleLine() const override { return first_line; }
    void LineScroll(int32_t lines) override {
        first_line = std::clamp(first_line + lines, 0, std::max(0, LineOf(GetTextLen())));
    }
    int32_t ClientHeight() const override { return client_height; }
    int32_t FontHeight() const override { return font_height; }
    void SetRedraw(bool on) override {
        redrawing = on;
        // Only switching off is counted, so a test can tell how often redrawing was suspended even
        // after it is on again.
        if (!on)
            ++redraw_offs;
    }
    bool Redrawing() const override { return redrawing; }

    int32_t LineOf(int32_t position) const {
        // The line number is the count of breaks before the position, so a break belongs to the
        // line it ends. Positions past the end count as the end.
        return static_cast<int32_t>(
            std::count(text_.begin(), text_.begin() + std::min(position, GetTextLen()), u'\n'));
    }

    bool showing = true;
    bool redrawing = true;
    int32_t redraw_offs = 0;
    int32_t caret_scrolls = 0;
    int32_t first_line = 0;
    int32_t client_height = 240;
    int32_t font_height = 12;
    int32_t left_margin = 0;
    int32_t right_margin = 0;

private:
    // Attributes whose bit is missing from the mask keep their value, so a colour can change
    // without touching the style.
    static void Merge(TRichEditAttributes& into, const TRichEditAttributes& a, uint32_t mask) {
        if ((mask & CFM_COLOR) != 0)
            into.Color = a.Color;
        if ((mask & CFM_BACKCOLOR) != 0)
            into.BackColor = a.BackColor;
        if ((mask & CFM_STYLE) != 0)
            into.Style = a.Style;
    }

    UnicodeString text_;
    std::vector<TRichEditAttributes> formats_;
    int32_t sel_start_ = 0;
    int32_t sel_length_ = 0;
    TRichEditAttributes insertion_;
};

} // namespace kn::test_support
