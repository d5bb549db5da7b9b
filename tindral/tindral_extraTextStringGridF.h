// The extra text grid: lines related to a zudedevance line, taken from other
// files (such as the same passage in other languages), one row each, every
// row in the language, font and writing direction its line names.
#pragma once

#include "components/styledlist/baseTMSStyleable_F.h"
#include "components/textgrid/textstringgridU.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <vector>

namespace kn {

class TOtherFileDetailsList;

struct TCharsetLCIDAndFontname {
    std::uint8_t charset = 0;
    std::uint32_t TheLCID = 0; // a primary language number
    UnicodeString fontname;
};

class TCharsetLCIDAndFontnameHolder {
public:
    explicit TCharsetLCIDAndFontnameHolder(const TCharsetLCIDAndFontname& e) : data(e) {}
    TCharsetLCIDAndFontname data;
};

using TMyFontInfoList = std::vector<TCharsetLCIDAndFontnameHolder>;

// A related line as the grid shows it: line ends become blanks, every run
// of blanks and control characters one blank, and five blanks follow the
// 7th character, so that lines led by a file's tag line up.
UnicodeString ExtraGridLine(const UnicodeString& line);
// The ISO 639 code a related line names: its 2nd and 3rd characters in
// lower case ("en" of ".EN_SRT ..."); empty for a shorter line.
UnicodeString ExtraGridLanguageCode(const UnicodeString& line);

class TFormTextStringGridExtra : public TTMSStyleableRepositoryForm {
public:
    explicit TFormTextStringGridExtra(TComponent* owner);
    ~TFormTextStringGridExtra() override;

    // Shows T's lines, one row each (the grid has room for its eight
    // language slots, so later lines are left out), captioned head_file.
    void Addlines(TOtherFileDetailsList& T, const UnicodeString& head_file);
    void ClearLines();

    TTextStringGridVirtual* Grid = nullptr;
    TMyFontInfoList FavouriteFonts;

private:
    void LoadFavouriteFonts();
    TCharsetLCIDAndFontname FontFor(std::uint16_t language_number) const;
    void GridDblClick(TObject* Sender);
};

} // namespace kn
