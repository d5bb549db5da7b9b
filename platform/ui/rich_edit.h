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
#include "platform/rtl/types.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/text_canvas.h"

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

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

// ---------------------------------------------------------------------------
// Character formats by scope, links, and printing a whole text

// More parts of a character format, and the effects that go with them.
constexpr uint32_t CFM_BOLD = 0x00000001;
constexpr uint32_t CFM_ITALIC = 0x00000002;
constexpr uint32_t CFM_UNDERLINE = 0x00000004;
constexpr uint32_t CFM_STRIKEOUT = 0x00000008;
constexpr uint32_t CFM_LINK = 0x00000020;
constexpr uint32_t CFM_FACE = 0x20000000;
constexpr uint32_t CFE_BOLD = 0x00000001;
constexpr uint32_t CFE_ITALIC = 0x00000002;
constexpr uint32_t CFE_UNDERLINE = 0x00000004;
constexpr uint32_t CFE_STRIKEOUT = 0x00000008;
constexpr uint32_t CFE_LINK = 0x00000020;

// Where a character format goes: the selection, or (with SCF_WORD as well)
// the word at the caret when nothing is selected.
constexpr int32_t SCF_SELECTION = 0x0001;
constexpr int32_t SCF_WORD = 0x0002;

// A character format: the masked parts are set, each effect bit on or off.
struct TRichCharFormat {
    uint32_t dwMask = 0;
    uint32_t dwEffects = 0;
    TColor crTextColor = 0;
    TColor crBackColor = 0;
    char16_t szFaceName[32] = {}; // at most 31 characters and a terminating zero
};

// The stretches of the text that read as links: addresses that begin with a
// scheme (http://, https://, ftp://, file://, mailto:) or "www.", and e-mail
// addresses (a name, "@", a domain with a dot). A stretch ends at a space,
// a control character or one of < > " and loses trailing punctuation.
// Each pair is [start, end) in the text's positions.
std::vector<std::pair<int32_t, int32_t>> FindLinkRanges(std::u16string_view text);

// One print run of a whole text: the printable rectangle in the printer's
// dots (at dots_per_inch), the document's title and a header above the first
// page's text.
struct TRichEditPrintJob {
    UnicodeString Title;
    UnicodeString Header;
    TRect PageRect;
    int32_t DotsPerInch = 0;
};

} // namespace kn
