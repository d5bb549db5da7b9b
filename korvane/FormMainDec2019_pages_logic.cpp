/*
 * Turns stored settings into what a set of options pages displays, and turns what the user picks
 * or types there back into values fit to store. The functions are free and keep no state between
 * calls: they work on their arguments, and the few that change something do so through a reference
 * or the list passed in. Many come in pairs, one for showing and one for storing, which must agree
 * on indexes and special texts. Typed or out-of-range input is mostly clamped, cut or replaced by
 * a fallback instead of being reported as an error.
 */
#include "korvane/FormMainDec2019_pages_logic.h"

#include "genpack1/Kdef_selection.h"
#include "genpack1/my_string_functions.h"
#include "genpack1/my_string_functions_numbers.h"
#include "korvane/language_helpers.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/memory_status.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace kn {

namespace {

// A caption's position is the option index that OptionField switches on, so both orders must
// change together. A count larger than the number of captions would leave null pointers at the
// end, which CaptionOf would then pass on.
constexpr std::array<const char16_t*, kStartupOptionCount> kStartupCaptions = {
    u"remember screen position", u"restore last work saved", u"show Help", u"show toolbar in Tools",
    u"show statusbar in Tools"};
constexpr std::array<const char16_t*, kUpdateCheckChoiceCount> kUpdateCaptions = {
    u"when starting KN", u"weekly", u"monthly", u"never"};
constexpr std::array<const char16_t*, kFolderViewChoiceCount> kFolderViewCaptions = {
    u"the desktop's default view",
    u"large icons",
    u"small icons",
    u"list",
    u"details",
    u"thumbnails",
    u"tiles"};

// Gives getter and setter one shared mapping from index to byte. An unknown index yields nullptr,
// which both callers test before dereferencing.
std::uint8_t* OptionField(TKNStartupOptions& options, int index) {
    switch (index) {
    case 0:
        return &options.RememberKNPosition;
    case 1:
        return &options.RetrieveLastFile;
    case 2:
        return &options.ShowHelp;
    case 3:
        return &options.ShowToolbar;
    case 4:
        return &options.ShowStatusbar;
    default:
        return nullptr;
    }
}

// The range test comes before the cast to size_t, so a negative index, such as that of an empty
// selection, gives an empty caption instead of a huge subscript.
template <std::size_t N> UnicodeString CaptionOf(const std::array<const char16_t*, N>& captions, int index) {
    return index >= 0 && index < static_cast<int>(N)
               ? UnicodeString(captions[static_cast<std::size_t>(index)])
               : UnicodeString();
}

} // namespace

UnicodeString StartupOptionCaption(int index) {
    return CaptionOf(kStartupCaptions, index);
}

bool StartupOption(const TKNStartupOptions& options, int index) {
    // The cast only lets this const reader reuse OptionField; nothing is written through the
    // pointer. Any nonzero byte counts as on, while SetStartupOption writes just 0 or 1.
    const std::uint8_t* field = OptionField(const_cast<TKNStartupOptions&>(options), index);
    return field != nullptr && *field != 0;
}

void SetStartupOption(TKNStartupOptions& options, int index, bool value) {
    if (std::uint8_t* field = OptionField(options, index))
        *field = value ? 1 : 0;
}

UnicodeString UpdateCheckCaption(int index) {
    return CaptionOf(kUpdateCaptions, index);
}

UnicodeString FolderViewCaption(int index) {
    return CaptionOf(kFolderViewCaptions, index);
}

TVersionAndDateRec MakeVersionRecord(const UnicodeString& version, const UnicodeString& date) {
    TVersionAndDateRec record{};
    // Both texts are cut to 50 characters before they go into the fixed-size fields; shorter ones
    // pass through unchanged.
    SetFixedWideText(record.version, version.substr(0, 50));
    SetFixedWideText(record.date, date.substr(0, 50));
    return record;
}

UnicodeString VersionLabelText(const TVersionAndDateRec& version) {
    return Format(u"Version %s (%s)", {FixedWideText(version.version), FixedWideText(version.date)});
}

std::int32_t ToolOfFolderBox(std::size_t box) {
    // Tool 0 is a real result (box 3), so callers must compare with -1 to detect a box without a
    // tool. A box past the end gives -1 too.
    constexpr std::int32_t tools[kFolderBoxCount] = {-1, 1, 2, 0, 5, 3, -1, -1};
    return box < kFolderBoxCount ? tools[box] : -1;
}

bool IsTextFileSpec(const UnicodeString& spec) {
    return spec.size() >= 2 && spec.compare(0, 2, u"*.") == 0;
}

bool SameFolderText(const UnicodeString& a, const UnicodeString& b) {
    // Only a trailing delimiter is forgiven; a difference in letter case makes the folders differ.
    return ExcludeTrailingPathDelimiter(a) == ExcludeTrailingPathDelimiter(b);
}

bool AsksToCreateFolder(const UnicodeString& text, bool exists) {
    return !text.empty() && text[0] == u'/' && !exists;
}

UnicodeString ChooseLanguageFont(const UnicodeString& own, const UnicodeString& system_default,
                                 const std::vector<UnicodeString>& fonts) {
    // Candidates are in order of preference, and the first one present in the list wins by exact,
    // case-sensitive match. If none is present the first listed font is used, and an empty list
    // gives an empty name.
    const UnicodeString candidates[] = {own, system_default, u"Segoe UI", u"Tahoma", u"Arial"};
    for (const UnicodeString& candidate : candidates) {
        if (candidate.empty())
            continue;
        for (const UnicodeString& font : fonts) {
            if (font == candidate)
                return font;
        }
    }
    return fonts.empty() ? UnicodeString() : fonts.front();
}

UnicodeString TextMarkerShown(const Tstandard_text_markers& markers, std::size_t index) {
    if (index >= kTextMarkerCount)
        return {};
    const TText_segment_rec& marker = markers[index];
    // Only the first two markers can be automatic. They show the word that StoreTextMarkers
    // recognises, so showing and then storing keeps the setting.
    if (index < 2 && marker.auto_process != 0)
        return u"auto";
    return EncodedCRLFTABToReadableStr(FixedWideText(marker.marker));
}

void StoreTextMarkers(const std::array<UnicodeString, kTextMarkerCount>& texts,
                      Tstandard_text_markers& markers) {
    for (std::size_t i = 0; i < kTextMarkerCount; ++i) {
        // The word is matched in any letter case, but only for the first two entries; in later
        // ones it is an ordinary marker text.
        const bool automatic = i < 2 && LowerCase(texts[i]) == u"auto";
        FillStandardTextMarker(automatic, kFirstTextSegment + static_cast<Ttext_segments>(i), texts[i],
                               markers[i]);
    }
}

UnicodeString WordCharactersToStore(const UnicodeString& shown) {
    // Decoding comes before the cut, so the limit of 10 counts the characters actually stored, not
    // the longer readable codes that stand for them.
    return KNFormattedReadableStringToWorkString(shown).substr(0, 10);
}

// Takes nine tenths of the client width and derives the height from the paper's proportions. A
// 1000 by 800 client with 297 by 210 mm paper gives width 900, height 636, left 50 and top 100, so
// the result is {50, 100, 950, 736}. A paper width of zero or less gives height 0 and avoids the
// division.
TRect PrintPreviewRect(std::int32_t client_width, std::int32_t client_height, std::int32_t paper_mm_width,
                       std::int32_t paper_mm_height) {
    const std::int32_t width = client_width * 9 / 10;
    const std::int32_t height =
        paper_mm_width > 0
            ? static_cast<std::int32_t>(std::lround(double(width) * paper_mm_height / paper_mm_width))
            : 0;
    const std::int32_t left = (client_width - width) / 2;
    const std::int32_t top = client_height / 8;
    return TRect{left, top, left + width, top + height};
}

// Scales pixel distances on the preview to paper millimetres, then to inches. With a preview 200
// pixels wide, paper 254 mm wide and Left at 20, the margin is 20 / 200 * 254 / 25.4 = 1 inch. The
// rectangle must be relative to the preview's own top left corner. A preview without size gives
// zero margins.
TPrintMarginInches MarginsFromPreview(const TRect& printable, std::int32_t preview_width,
                                      std::int32_t preview_height, double paper_mm_width,
                                      double paper_mm_height) {
    constexpr double kMillimetresPerInch = 25.4;
    TPrintMarginInches inches{};
    if (preview_width <= 0 || preview_height <= 0)
        return inches;
    const auto across = [&](double pixels) {
        return static_cast<float>(pixels / preview_width * paper_mm_width / kMillimetresPerInch);
    };
    const auto down = [&](double pixels) {
        return static_cast<float>(pixels / preview_height * paper_mm_height / kMillimetresPerInch);
    };
    inches[pr_left] = across(printable.Left);
    // Right and Bottom are positions, not margins, so they are first subtracted from the preview's
    // size.
    inches[pr_right] = across(preview_width - printable.Right);
    inches[pr_top] = down(printable.Top);
    inches[pr_bottom] = down(preview_height - printable.Bottom);
    return inches;
}

UnicodeString MarginsLabelText(const TPrintMarginInches& inches, bool centimetres) {
    // Margins are held in inches and converted for display only; 1 inch shows as 2.5 in
    // centimetres after rounding to one decimal.
    const double factor = centimetres ? 2.54 : 1.0;
    const auto shown = [&](TPrintMargins m) { return static_cast<double>(inches[m]) * factor; };
    return Format(u"%s=%.1n, %s=%.1n, %s=%.1n, %s=%.1n",
                  {UnicodeString(u"Left"), shown(pr_left), UnicodeString(u"Top"), shown(pr_top),
                   UnicodeString(u"Right"), shown(pr_right), UnicodeString(u"Bottom"), shown(pr_bottom)}) +
           u"\r" + Format(u"(%s)", {UnicodeString(centimetres ? u"centimetres" : u"inches")});
}

TMemoryTexts MemoryTexts(std::uint64_t total_bytes, std::uint64_t available_bytes) {
    const std::int32_t available = AvailableMemoryPercent(TGlobalMemory{total_bytes, available_bytes});
    // The last text is the share in use, not the share available: 30 percent available shows as
    // 70%.
    return {ValueToByteStr(static_cast<std::int64_t>(total_bytes)),
            ValueToByteStr(static_cast<std::int64_t>(available_bytes)), IntToStr(100 - available) + u"%"};
}

// Returns true only when a list entry was replaced. The first entry with the same name, ignoring
// case, decides the outcome, and a language that is not listed is not added.
bool TakeCurrentLanguageDetails(TLinguaKvane& list, const Tfixed_lang_details32& current) {
    const UnicodeString name = FixedWideText(current.nome);
    for (int i = 0; i < list.Count(); ++i) {
        Tfixed_lang_details32 listed = list.GetALingua(i);
        if (!SameText(FixedWideText(listed.nome), name))
            continue;
        // Compares the whole records byte by byte, so a difference in any field counts as a
        // change.
        if (std::memcmp(&listed, &current, sizeof listed) == 0)
            return false;
        list.SetALingua(i, current);
        return true;
    }
    return false;
}

} // namespace kn

namespace kn {

namespace {

// A whole number typed into a list box, kept within [low, high]; false when
// the text is not one.
bool TypedNumber(const UnicodeString& text, std::int64_t low, std::int64_t high, std::int64_t& value) {
    std::int32_t typed = 0;
    if (!TryStrToInt(Trim(text), typed))
        return false;
    value = std::clamp<std::int64_t>(typed, low, high);
    return true;
}

} // namespace

UnicodeString HorizonItem(char16_t side, int words) {
    return UnicodeString(1, side) + IntToStr(words);
}

std::vector<UnicodeString> PValueItems(char16_t decimal_separator) {
    std::vector<UnicodeString> items;
    const UnicodeString start = UnicodeString(u"0") + decimal_separator;
    // The extra 0.05 goes in straight after 0.1, giving 0.1, 0.05, 0.01, 0.001 and so on.
    // PValueItemIndex depends on this order.
    for (int decimals = 1; items.size() < static_cast<std::size_t>(kPValueItemCount); ++decimals) {
        items.push_back(start + UnicodeString(static_cast<std::size_t>(decimals - 1), u'0') + u"1");
        if (decimals == 1)
            items.push_back(start + u"05");
    }
    return items;
}

int PValueItemIndex(float stored) {
    // The plain powers of ten are every item but the second (0.05).
    for (int decimals = 1; decimals < kPValueItemCount; ++decimals) {
        // As a stored value typed as that power would be.
        const auto power = static_cast<float>(std::pow(10.0, -decimals));
        // Powers shrink as the loop runs, so the first one not above the stored value is the
        // largest that fits. As 0.05 occupies index 1, 0.1 is index 0 but 0.01, with two decimals,
        // is index 2. A value below the smallest power gives -1.
        if (power <= stored)
            return decimals == 1 ? 0 : decimals;
    }
    return -1;
}

bool ParseTypedFloat(const UnicodeString& text, char16_t decimal_separator, float& value, double low,
                     double high) {
    TFormatSettings settings;
    settings.DecimalSeparator = decimal_separator;
    double typed = 0;
    // A number outside the limits is refused, not clamped as in TypedNumber, and value is then
    // left untouched. The limits are checked before narrowing to float.
    if (!TryStrToFloat(Trim(text), typed, settings) || typed < low || typed > high)
        return false;
    value = static_cast<float>(typed);
    return true;
}

bool MinimumLinkSpanNeedsConfirming(std::int32_t minimum) {
    return minimum > 1;
}

std::int32_t MaximumLinkSpanFor(std::int32_t minimum, std::int32_t maximum) {
    // Raises the maximum when needed so it is never below the minimum: 5 and 3 give 5.
    return std::max(minimum, maximum);
}

std::int16_t TypeTokenBasisToStore(const UnicodeString& text) {
    std::int64_t value = 0;
    // Text that is no number becomes 1000, while numbers are clamped first so that the narrowing
    // loses nothing: -5 becomes 0 and 40000 becomes 32767.
    return static_cast<std::int16_t>(TypedNumber(text, 0, INT16_MAX, value) ? value : 1000);
}

std::uint8_t WordLengthToStore(const UnicodeString& text) {
    std::int64_t value = 0;
    // Zero is accepted as typed; 300 becomes 255, and text that is no number becomes 1.
    return static_cast<std::uint8_t>(TypedNumber(text, 0, UINT8_MAX, value) ? value : 1);
}

std::vector<std::int32_t> TypeTokenBasisItems() {
    std::vector<std::int32_t> items;
    for (std::int32_t n = 50; n <= 1000; n += 50)
        items.push_back(n);
    return items;
}

std::vector<std::int32_t> NumberItems(std::int32_t first, std::int32_t last) {
    std::vector<std::int32_t> items;
    // Both ends are included, and a first above last gives an empty list.
    for (std::int32_t n = first; n <= last; ++n)
        items.push_back(n);
    return items;
}

std::uint16_t DispersionDivisionsToStore(std::int32_t shown) {
    // Clamping before the cast stores 70000 as 65535; the cast alone would wrap it to 4464.
    return static_cast<std::uint16_t>(std::clamp<std::int32_t>(shown, 0, UINT16_MAX));
}

bool SeparatorShowsTabs(char16_t stored) {
    // Anything but a tab reads as false, and SeparatorToStore turns false into a comma, so another
    // stored character does not survive a round trip.
    return stored == kTabSeparator;
}

char16_t SeparatorToStore(bool tabs) {
    return tabs ? kTabSeparator : kCommaSeparator;
}

float WorkingPercentShown(float stored) {
    return std::max(stored, kLeastWorkingPercentShown);
}

UnicodeString RequiredWordsToStore(const UnicodeString& text) {
    return text.substr(0, kRequiredWordsLength);
}

// Splits one list of rows into two kinds. Rows up to wh_viewtext keep their row number as index;
// the rows after them are numbered afresh from 1, not 0, so the first single-colour row gets index
// 1.
TColourItem ColourItemKind(std::int32_t row) {
    constexpr std::int32_t four_colour_rows = wh_viewtext + 1;
    if (row >= 0 && row < four_colour_rows)
        return {cik_four_colours, row};
    if (row >= four_colour_rows && row < kColourRowCount)
        return {cik_single_colour, row - (four_colour_rows - 1)};
    return {};
}

bool ForeOrBackChoiceValid(bool background_chosen, std::int32_t row) {
    // Foreground is accepted for any row, but background only where the row has four colours.
    return !background_chosen || ColourItemKind(row).kind == cik_four_colours;
}

// The plain slot comes first and the selected one second; FirstSlotOfSide returns the same slot as
// the first element here, so the two must stay in step.
std::array<TMyCanvasColourTypes, 2> PaletteSlots(bool background) {
    if (background)
        return {tct_background, tct_selected_background};
    return {tct_text, tct_selected_text};
}

TMyCanvasColourTypes FirstSlotOfSide(bool background) {
    return background ? tct_background : tct_text;
}

} // namespace kn
