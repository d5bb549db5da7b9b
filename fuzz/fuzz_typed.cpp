// Texts the user types into the tool frame's and the zudedevancer's dialogs,
// and lines of related subtitle files, read by their parsers: row and column
// lists of "Save As", its separator and file name, the print preview's zoom,
// the column calculator's expression with its precedence brackets and
// inserts, the breakdown's searches, the number of entries to keep, a value
// sought by a search condition and a related file's media markers. Each
// result is checked against what the parser promises.
//
// Input: byte 0 chooses the parser, byte 1 its options (bit 7: the text is
// UTF-16 little-endian, else UTF-8); the rest is the text.
#include "fuzz/fuzz_common.h"
#include "genpack1/Kdef.h"
#include "platform/rtl/sysutils.h"
#include "tindral/TindralF_rows_logic.h"
#include "tindral/frame/BreakdownF_logic.h"
#include "tindral/frame/GridColumnsU_logic.h"
#include "tindral/frame/GridPrintPreviewU_logic.h"
#include "tindral/frame/KNPasLibFormU_logic.h"
#include "tindral/frame/SaveAsDlgFeb2012_logic.h"
#include "tindral/frame/SearchBaseForm_logic.h"
#include "tindral/frame/multi_tool_base_commands_logic.h"

#include <algorithm>
#include <cstdlib>
#include <string>

using namespace kn;

namespace {

// Typed texts are short; a longer input says nothing new and only slows
// the quadratic inserts down.
constexpr std::size_t kLongestText = 4096;

UnicodeString TextOf(std::string_view bytes, bool utf16) {
    bytes = bytes.substr(0, kLongestText);
    if (!utf16)
        return Utf8ToUtf16(std::string(bytes));
    UnicodeString text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                             (static_cast<std::uint8_t>(bytes[i + 1]) << 8)));
    return text;
}

void Check(bool promise) {
    if (!promise)
        std::abort();
}

void RangeText(const UnicodeString& text, std::uint8_t options) {
    const std::int32_t offset = options & 1;
    const std::int32_t last = (options >> 1) & 0x3F;
    const tool_type tool = (options & 0x40) != 0 ? tt_KNconcgram : tt_tindral;
    const TSaveAsRange range = ParseRangeText(text, offset, last, tool);
    // A list ending at the last index stands for all, and then lists none.
    Check(!range.all || range.wanted.empty());
    Check(range.all || range.wanted.empty() || range.wanted.back() != last || tool == tt_KNconcgram);
}

void Zoom(const UnicodeString& text, std::uint8_t options) {
    std::vector<UnicodeString> items = StartingZoomItems();
    const std::size_t before = items.size();
    const std::int32_t fit = 5 + options;
    const std::int32_t zoom = ZoomFromText(text, fit, items);
    const bool has_digit =
        std::any_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
    Check(has_digit ? zoom >= kMinimumZoom && zoom <= kMaximumZoom : zoom == fit);
    Check(items.size() == before || items.size() == before + 1);
    Check(items.front() == StartingZoomItems().front());
}

void Expression(const UnicodeString& text, std::uint8_t options) {
    const UnicodeString bracketed = WithPrecedenceBrackets(text);
    // Brackets come in pairs round what was there.
    Check(BracketBalance(bracketed) == BracketBalance(text));
    Check((bracketed.size() - text.size()) % 2 == 0);
    std::size_t cursor = options * text.size() / 255;
    const std::size_t selected = options & 7;
    const UnicodeString item = text.substr(0, std::min<std::size_t>(text.size(), 8));
    const UnicodeString inserted = InsertCalculatorItem(text, cursor, selected, item, (options & 0x40) != 0);
    Check(cursor <= inserted.size());
    Check(inserted.size() + std::min(selected, text.size()) >= text.size());
}

void Searches(const UnicodeString& text) {
    for (const UnicodeString& search : BreakdownSearchesOf(text)) {
        Check(!search.empty());
        Check(search.find_first_of(u"\r\n") == UnicodeString::npos);
        Check(Trim(search) == search);
    }
}

void ReduceTo(const UnicodeString& text, std::uint8_t options) {
    const std::int32_t count = options * 997;
    if (const std::optional<std::int32_t> n = ReduceAnswer(text, count))
        Check(*n > 0 && *n < count);
}

void SoughtValue(const UnicodeString& text) {
    UnicodeString value = text;
    TMySearchFlags flags;
    float number = -1;
    PrepareSoughtValue(value, flags, number);
    TSearchRequirementRec requirement{};
    requirement.how = ccp_Between;
    requirement.s_seek_base = text;
    requirement.s_seek_high = text;
    requirement.neighbour_word = text;
    PrepareRequirement(requirement);
    requirement.how = ccp_FoundWithinNWordsOf;
    PrepareRequirement(requirement);
}

void SaveAsTexts(const UnicodeString& text, std::uint8_t options) {
    const UnicodeString separator = SaveAsSeparator((options & 1) != 0, text);
    Check(separator.size() == 1);
    const UnicodeString full = SaveAsFullFileName(text, (options & 2) != 0 ? u"/tmp/out" : u"");
    Check(full.empty() || !ExtractFileName(full).empty());
    const auto list_type = static_cast<TKorvaneList>(options % kListTypeCount);
    const std::uint8_t format = SaveAsFormatOfFileName(text, list_type, 200);
    Check(format == 200 || format <= as_default_for_list);
    SaveAsFileNameForFormat(text, options % 7, list_type);
}

void RelatedLine(const UnicodeString& text) {
    const UnicodeString tidy = TidyRelatedLine(text);
    Check(tidy.find(u"<start=") == UnicodeString::npos);
    Check(tidy.size() <= text.size());
    // A related file's text, with a marker taken from its own middle.
    const UnicodeString marker = text.substr(text.size() / 2, 12);
    const UnicodeString excerpt = RelatedExcerpt(text, marker);
    Check(excerpt.size() <= static_cast<std::size_t>(kRelatedExcerptLength));
    Check(marker.empty() || !excerpt.empty());
}

// A corpus line's media markers, the lookup table, and the player's version.
void MediaText(const UnicodeString& text, std::uint8_t options) {
    TMediaParseRec markers{};
    SetFixedWideText(markers.start_marker, u"ST");
    SetFixedWideText(markers.duration_marker, (options & 1) != 0 ? u"DU" : u"250");
    markers.default_duration = 5;
    markers.grow_by = 0.5F;
    std::int64_t ms = 0;
    if (ReadMediaSeconds(text, ms))
        Check(ms >= 0);
    ReadMediaTimes(text, markers, (options & 2) != 0, 1 + options % 4);
    LookupTableValue(text, text.substr(0, text.find(u'=')));
    VlcVersionAtLeast(text, kLowestVlcVersion);
    // A marker text never names a file the player would be given unless it
    // is one that exists.
    const TStringIntAndBoolean found = ParseMediaMarkers(text, u"/nonexistent-fuzz-folder/talk.txt", 1);
    Check(!found.b || FileExists(found.w));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpOnce();
    fuzz::Input input(data, size);
    const std::uint8_t which = input.Choice();
    const std::uint8_t options = input.Choice();
    const UnicodeString text = TextOf(input.Rest(), (options & 0x80) != 0);
    fuzz::Handled([&] {
        switch (which % 9) {
        case 0:
            RangeText(text, options);
            break;
        case 1:
            Zoom(text, options);
            break;
        case 2:
            Expression(text, options);
            break;
        case 3:
            Searches(text);
            break;
        case 4:
            ReduceTo(text, options);
            break;
        case 5:
            SoughtValue(text);
            break;
        case 6:
            SaveAsTexts(text, options);
            break;
        case 7:
            RelatedLine(text);
            break;
        default:
            MediaText(text, options);
            break;
        }
    });
    return 0;
}
