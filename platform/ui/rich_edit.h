// A rich-edit control as the suite's text viewers drive it: text positions
// in which a line break counts as one character, the selection, character
// formats (colour, background, font style), margins, the caret and scrolling
// by lines, and redrawing switched off during long work.
//
// TRichEditBase has no window system in it, so that the suite's rich-edit
// routines (genpack1/rtf_utils.h) run against it; the control over Qt is
// TQtRichEdit (platform/ui/qt/rich_edit_qt.h).
#pragma once

#include "platform/rtl/graphics_colors.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/text_canvas.h"

#include <cstdint>
#include <string_view>

namespace kn {

// How FindText matches, a set of bits.
enum TSearchType : uint8_t { stWholeWord, stMatchCase };
using TSearchTypes = uint8_t;
constexpr TSearchTypes SearchTypeBit(TSearchType type) {
    return TSearchTypes(1u << type);
}

// The parts of a character format that a change sets.
constexpr uint32_t CFM_COLOR = 0x40000000;
constexpr uint32_t CFM_BACKCOLOR = 0x04000000;
constexpr uint32_t CFM_STYLE = 0x0000000F; // bold, italic, underline and strike-out

struct TRichEditAttributes {
    TColor Color = 0;
    TColor BackColor = 0x1FFFFFFF; // no background of its own
    TFontStyles Style = 0;
    friend bool operator==(const TRichEditAttributes&, const TRichEditAttributes&) = default;
};

class TRichEditBase {
public:
    virtual ~TRichEditBase() = default;

    // The text with its line breaks as CR LF.
    virtual UnicodeString Text() const = 0;
    // The number of positions: the text's length with each line break one.
    virtual int32_t GetTextLen() const = 0;

    virtual int32_t SelStart() const = 0;
    // Puts the caret at the position (kept within the text), nothing selected.
    virtual void SetSelStart(int32_t position) = 0;
    virtual int32_t SelLength() const = 0;
    // Selects length positions from SelStart.
    virtual void SetSelLength(int32_t length) = 0;
    // Sets the masked parts of the selection's format, or, with nothing
    // selected, of the text typed or inserted at the caret.
    virtual void SetSelAttributes(const TRichEditAttributes& attributes, uint32_t mask) = 0;
    // The format of the character at the position.
    virtual TRichEditAttributes AttributesAt(int32_t position) const = 0;
    // Replaces the selection by the text (CR LF or LF start a new line) and
    // puts the caret after it.
    virtual void SetSelText(std::u16string_view text) = 0;

    // Left and right margins of the text, in pixels.
    virtual void SetMargins(int32_t left, int32_t right) = 0;
    virtual bool Showing() const = 0;
    // Scrolls the caret into view.
    virtual void ScrollCaret() = 0;
    // The index of the line shown at the top (lines as displayed).
    virtual int32_t FirstVisibleLine() const = 0;
    // Scrolls the text by the number of lines (negative: back).
    virtual void LineScroll(int32_t lines) = 0;
    virtual int32_t ClientHeight() const = 0;
    // The height in pixels of the control's font.
    virtual int32_t FontHeight() const = 0;
    virtual void SetRedraw(bool on) = 0;
    virtual bool Redrawing() const = 0;

    // The position of the first match of text within length positions from
    // start (to the end of the text when length is negative); -1 when none.
    // Without stMatchCase letter case is ignored; with stWholeWord a match
    // has no letter, digit or "_" directly before or after it.
    int32_t FindText(std::u16string_view text, int32_t start, int32_t length, TSearchTypes options) const;
};

// FindText over a text taken from a control once, for callers that search it
// many times: text has the control's positions (no CR), upper_text is
// AnsiUpperCase of it.
int32_t FindTextIn(std::u16string_view text, std::u16string_view upper_text, std::u16string_view sought,
                   int32_t start, int32_t length, TSearchTypes options);

} // namespace kn
