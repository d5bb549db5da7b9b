/*
 * Fills a grid window with related lines from other files, one row per line, each row set up for
 * the language that its own text names. A line is first tidied, then its second and third
 * characters give a code, and the code gives a language number, a charset and a writing direction.
 * Charsets saved in the user's language choices are read once, in the constructor, and go before
 * the one worked out from the language number. Addlines empties the grid before it fills the
 * slots, and a double click on a filled row opens that row's source file for editing.
 */
#include "tindral/tindral_extraTextStringGridF.h"

#include "core/zudedevance/tindral_base2.h"
#include "genpack1/Kdef.h"
#include "genpack1/My_TMSStyleBase.h"
#include "genpack1/TMS_utils.h"
#include "genpack1/my_types.h"
#include "genpack3/LinguasNoSistemaU.h"
#include "genpack3/file_editing.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/qt/place_control.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "tindral/frame/CharsetFromLanguageIdU.h"
#include "tindral/frame/Iso639LanguagesU.h"

#include <algorithm>

namespace kn {
namespace {

constexpr char16_t kDefaultFont[] = u"Tahoma";
constexpr std::uint32_t kPrimaryLanguageMask = 0x3FF;
constexpr std::size_t kTagWidth = 7;
constexpr std::size_t kFontNameMax = 100;

// Takes in the C0 controls, the space, DEL and the C1 controls up to 0x9F. A no-break space (0xA0)
// is outside the range and stays in the text.
bool BlankOrControl(char16_t c) {
    return c <= u' ' || (c >= 0x7F && c <= 0x9F);
}

UnicodeString ChoicesFile() {
    const char16_t* folder = GetUserReadWriteFolder();
    return IncludeTrailingPathDelimiter(folder != nullptr ? UnicodeString(folder) : UnicodeString()) +
           Format(u"KN%d_language_choices.ini", {KNVersionNumber});
}

} // namespace

UnicodeString ExtraGridLine(const UnicodeString& line) {
    UnicodeString result;
    result.reserve(line.size() + 5);
    bool in_blanks = false;
    for (const char16_t c : line) {
        if (BlankOrControl(c)) {
            if (!in_blanks)
                result.push_back(u' ');
            in_blanks = true;
            continue;
        }
        in_blanks = false;
        result.push_back(c);
    }
    // ".EN_SRT hello" has its tag at positions 0 to 6, so the five blanks go in before the blank
    // already there and six part tag and text. The size check matters because insert throws for a
    // position past the end.
    if (result.size() >= kTagWidth)
        result.insert(kTagWidth, u"     ");
    return result;
}

UnicodeString ExtraGridLanguageCode(const UnicodeString& line) {
    // Without this, substr would throw for an empty line, and a line of one or two characters
    // would give a cut-off code.
    if (line.size() < 3)
        return {};
    UnicodeString code = line.substr(1, 2);
    for (char16_t& c : code)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return code;
}

TFormTextStringGridExtra::TFormTextStringGridExtra(TComponent* owner) : TTMSStyleableRepositoryForm(owner) {
    SetName(u"FormTextStringGridExtra");
    SetBounds(200, 200, 640, 300);
    Grid = PlaceControl<TTextStringGridVirtual>(this, u"Grid", 0, 0, 640, 300);
    Grid->InitTheStringArray(true);
    Grid->OnDblClick = TNotifyEvent(this, &TFormTextStringGridExtra::GridDblClick);
    LoadFavouriteFonts();
    DoCreate();
}

TFormTextStringGridExtra::~TFormTextStringGridExtra() {
    if (Grid != nullptr)
        Grid->InitTheStringArray(false);
}

void TFormTextStringGridExtra::LoadFavouriteFonts() {
    const UnicodeString file = ChoicesFile();
    if (!FileExists(file))
        return;
    TLinguaKvane languages;
    try {
        if (!languages.LoadedFromFile(file))
            return;
    } catch (const std::exception&) {
        // A damaged choices file leaves the rows in the default font.
        return;
    }
    for (int i = 0; i < languages.Count(); ++i) {
        // The mask drops the regional part of the number: 1033 (0x409) and 2057 (0x809) both
        // become 9. Both entries are kept, and FontFor takes the first that matches.
        const Tfixed_lang_details32& language = languages.Items(i).data;
        FavouriteFonts.emplace_back(TCharsetLCIDAndFontname{
            language.new_win_font.charset, language.lcid & kPrimaryLanguageMask, kDefaultFont});
    }
}

TCharsetLCIDAndFontname TFormTextStringGridExtra::FontFor(std::uint16_t language_number) const {
    for (const auto& holder : FavouriteFonts)
        if (holder.data.TheLCID == language_number)
            return holder.data;
    return {CharsetFromLanguageId(language_number), language_number, kDefaultFont};
}

void TFormTextStringGridExtra::Addlines(TOtherFileDetailsList& T, const UnicodeString& head_file) {
    SetCaption(head_file);
    TTextsett_rec32 text_settings{};
    GetTextSettings(text_settings);
    const Tfixed_lang_details32 language_template = text_settings.language_info;
    Grid->ClearTheStringArray();
    // The row number is also the index into StringArray, so it must stay below the number of
    // slots.
    const std::int32_t rows = std::min<std::int32_t>(T.Count(), kTextGridSlots);
    for (std::int32_t i = 0; i < rows; ++i) {
        TOtherFilename_Details_Rec details;
        T.GetDetails(i, details);
        const UnicodeString line = ExtraGridLine(details.aline);
        // The code comes from the tidied line, so several leading blanks count as one: two tabs
        // before "EN" still give "en".
        const UnicodeString code = ExtraGridLanguageCode(line);
        const std::uint16_t language_number = LanguageIdFromIso639Name(code);
        const TCharsetLCIDAndFontname font = FontFor(language_number);

        auto& slot = Grid->StringArray[static_cast<std::size_t>(i)];
        Tfixed_lang_details32 language = language_template;
        language.lcid = language_number;
        language.new_win_font.charset = font.charset;
        SetFixedWideText(language.new_win_font.fontname,
                         std::u16string_view(font.fontname).substr(0, kFontNameMax));
        SetFixedWideText(language.nome, code);
        language.cores = StyleStandardColoursViewtext(Global_TMSStyle);
        slot.lang_and_fname_RTL.language = language;
        slot.lang_and_fname_RTL.filename = details.source_file;
        slot.lang_and_fname_RTL.IsRTL = BiDiModeFromLCID(language_number) != bdLeftToRight;
        slot.Stringlist->Add(line);
    }
    Grid->SetupTheStrings(rows, false, true);
}

void TFormTextStringGridExtra::ClearLines() {
    Grid->ClearTheStringArray();
}

void TFormTextStringGridExtra::GridDblClick(TObject* /*Sender*/) {
    const int row = Grid->Row();
    // Only the rows filled by the last Addlines have a source file to open.
    if (row < 0 || row >= Grid->number_of_languages_in_use)
        return;
    const UnicodeString file = Grid->FilenameFromRow(row);
    TryToEdit(Handle(), file, ExtractFilePath(file));
}

} // namespace kn
