// A small writer of rich-text (RTF) documents for the list exports: text in
// fonts, sizes and colours, with tabs and paragraph breaks.
//
// Formatting calls take effect for the text added after them. Fonts and
// colours are gathered into the document's font and colour tables as they are
// first used; colour 0 of the table is the reader's automatic colour.
#pragma once

#include "platform/rtl/graphics_colors.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kn {

class TRtfWriter {
public:
    // The first font of the table, used until SetFont chooses another.
    explicit TRtfWriter(const UnicodeString& default_font = u"Arial");

    void SetFont(const UnicodeString& name);
    // Whole and half points are kept (the format counts half points).
    void SetFontSize(double points);
    // A colour that is not an RGB value (clNone, system colours) gives the
    // automatic colour.
    void SetColour(TColor colour);
    // The text's background (\cb), from the same colour table.
    void SetBackground(TColor colour);
    // Font styles, each on or off.
    void SetBold(bool on);
    void SetItalic(bool on);
    void SetUnderline(bool on);
    void SetStrikeOut(bool on);

    // Adds text: TAB becomes a tab, LF, CR or CRLF a paragraph break; other
    // control characters are dropped.
    void AddText(const UnicodeString& text);
    void AddTab();
    void AddParagraph();

    // Whether any text, tab or paragraph break was added.
    bool HasText() const { return has_text_; }
    // The whole document as 7-bit bytes.
    std::string Document() const;
    // Writes the document; false when it cannot be written, leaving any
    // earlier file of that name as it was.
    bool SaveToFile(const UnicodeString& file_name) const;

private:
    void Control(const std::string& word);
    // The control word of a colour: the word with its table index, 0 for
    // the automatic colour.
    std::string ColourControl(const std::string& word, TColor colour);

    std::vector<UnicodeString> fonts_;
    std::vector<std::uint32_t> colours_; // 0xRRGGBB, table entries from 1
    std::string body_;
    bool has_text_ = false;
};

// Text as RTF characters: \ { } escaped, characters beyond ASCII as \uN?
// (UTF-16 code units as signed 16-bit numbers), control characters dropped.
std::string RtfEscaped(const UnicodeString& text);

} // namespace kn
