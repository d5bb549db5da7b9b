// A zudedevance line written into spreadsheet cells, and the whole
// zudedevance exported with one column per word position.
#include "core/shell/korvaneholder.h"
#include "core/shell/work_derived.h"
#include "core/zudedevance/zudedevance_list.h"
#include "genpack1/TMS_utils.h"
#include "genpack1/Useful_classes.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/colour_utils.h"
#include "genpack1/my_types.h"
#include "genpack1/my_types_mini.h"
#include "genpack1/search_engines_do.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_colours.h"
#include "suite/sheetbridge.h"

#include <exception>
#include <optional>

namespace kn {
namespace {

// Sheet rows of the header the holder writes above the lines.
constexpr std::int32_t kColumnExportFirstRow = 1 + 3 + 2;
// Items of the style's word colours.
constexpr std::int32_t kTagsColourItem = 2;
constexpr std::int32_t kFirstSortColourItem = 4;

// Every tag ("<" to the next ">") in the tags' colour, the rest escaped.
UnicodeString WithColouredTags(const UnicodeString& text, TColor tag_colour) {
    // Cuts the text into stretches outside tags and tags, and appends both through MarkupSafe, so
    // nothing from the source text reaches the result as live markup. An empty text skips the loop
    // and gives an empty string.
    UnicodeString out;
    std::size_t from = 0;
    while (from < text.size()) {
        const std::size_t open = text.find(u'<', from);
        // With no "<" left, close takes npos from open, so the one test below covers both a text
        // without further tags and a "<" that is never closed. Either way the remainder is escaped
        // uncoloured.
        const std::size_t close = open == UnicodeString::npos ? open : text.find(u'>', open + 1);
        if (close == UnicodeString::npos) {
            out += MarkupSafe(text.substr(from));
            break;
        }
        out += MarkupSafe(text.substr(from, open - from));
        // The brackets go out as entities, so the cell shows the tag as text instead of acting on
        // it.
        out += Format(u"<font color = \"#%s\">&lt;%s&gt;</font>",
                      {HexRGB(tag_colour), MarkupSafe(text.substr(open + 1, close - open - 1))});
        // For "a<b>c" open is 1 and close is 3, so the next pass starts at 4 and appends "c".
        from = close + 1;
    }
    return out;
}

} // namespace

// Gives the colour a word position gets in the separated-columns export, or nullopt when the word
// is to be written plain.
std::optional<TColor> TZudedevanceList::ExportColourOfSpan(std::int32_t span) const {
    const TTMSStyleNumber style = GetCurrentTMSStyle();
    const TSortLevel levels[] = {main_sort, second_sort, third_sort};
    // The order sets the priority: when two levels sort on the same span, the earlier level's
    // colour is returned.
    for (const TSortLevel level : levels) {
        const std::int32_t key = SortKeyOf(level);
        // Only the keys of word positions have a span.
        if (key >= 0 && key <= 10 && SortSpanFromSort(static_cast<std::uint8_t>(key)) == span) {
            if (level == main_sort)
                return GetABaseTMSTextColour_MAINSORT(style);
            if (level == second_sort)
                return GetABaseTMSTextColour_SECONDSORT(style);
            return GetABaseTMSTextColour_THIRDSORT(style);
        }
    }
    // Reached only when no sort level claims the span, so a sort on the centre takes precedence
    // over the search-word colour.
    if (span == span_Centre)
        return GetABaseTMSTextColour_SEARCHWORD(style);
    return std::nullopt;
}

void TZudedevanceList::ExportConcLineToExcel(const TGrid_data_rec& dr, const TColRowAndSheet& ThisCellRec) {
    // Without a holder the default-constructed settings decide the layout.
    const TKNExportSettings settings = Patroa ? Patroa->ExportSettings : TKNExportSettings{};
    if (settings.export_conc_columns_separated) {
        const TAllConcSpanSectionsOFConcLine words =
            ConcLineinAllSections(dr, settings.leftmost, settings.rightmost);
        // Columns run on from the caller's cell: spans 3 to 5 starting at column 2 fill columns 2,
        // 3 and 4.
        std::int32_t column = ThisCellRec.Colnum;
        for (std::int32_t s = settings.leftmost; s <= settings.rightmost; ++s) {
            const UnicodeString& word = words.spans[static_cast<std::size_t>(s)];
            if (const std::optional<TColor> colour = ExportColourOfSpan(s))
                // By its digits: a colour's web name exists for few colours.
                sheetbridge::SetACellHTMLString(
                    ThisCellRec.RowNum, column,
                    Format(u"<b><font color = \"#%s\">%s</font></b>", {HexRGB(*colour), MarkupSafe(word)}));
            else
                sheetbridge::SetACellString(ThisCellRec.RowNum, column, word);
            if (s < settings.rightmost)
                ++column;
        }
        return;
    }
    const TTMSStyleNumber style = GetCurrentTMSStyle();
    const TColor tags = GetWordHandling4Colour(style, kTagsColourItem, tct_text);
    const TColor first_sort = GetWordHandling4Colour(style, kFirstSortColourItem, tct_text);
    // The contexts carry their own blanks beside the hit, as the grid and
    // the text export show them.
    const TThreeSectionsOFConcLine three = ConcLinein3Sections(dr);
    // The whole line goes into one cell. Tags inside the hit carry their own inner font element,
    // so they keep the tags' colour within the hit's colour.
    sheetbridge::SetACellHTMLString(
        ThisCellRec.RowNum, ThisCellRec.Colnum,
        Format(u"%s<b><font color = \"#%s\">%s</font></b>%s",
               {WithColouredTags(three.left_context, tags), HexRGB(first_sort),
                WithColouredTags(three.coloured_hit, tags), WithColouredTags(three.right_context, tags)}));
}

UnicodeString TZudedevanceList::SearchWordOfSettings() const {
    // The word in the settings wins; the list is consulted only when that is empty, and then only
    // its first entry. The result stays empty if any link in the chain is missing.
    UnicodeString word = FixedWideText(Settings().zudedevance_word);
    // A run from the start wizard keeps its words in the search-word list.
    if (word.empty())
        if (TZudedevanceHolderAccess* holder = Holder())
            if (TSearchWordItems* words = holder->SearchWords())
                if (TSimpleSearchlist* plain = words->PlainSearchWordsComputed(); plain && plain->Count() > 0)
                    word = plain->GetASearchRec(0).mainwd.wd;
    return word;
}

bool TZudedevanceList::ExportedInColumnsTo(const UnicodeString& aFname) {
    // An empty list returns before a workbook is started or a file written.
    if (Count() == 0)
        return false;
    const UnicodeString ext = ExtractFileExt(aFname);
    // Every other extension takes the tab-separated text path.
    const bool spreadsheet = ext == u".xls" || ext == u".xlsx";
    const Tdouble_colloc_span horizons = CollocSpan(Settings().colloc_horizons);
    const std::int32_t leftmost = horizons.leftmost;
    // The loops below include rightmost, so the cap is the last span index, not the count.
    const std::int32_t rightmost = std::min<std::int32_t>(horizons.rightmost, kZudedevanceSpanCount - 1);
    TStringList lines;
    if (spreadsheet) {
        // The cast also yields null when there is no holder, so that case starts a plain workbook.
        // The lines begin at the same row either way.
        if (auto* holder = dynamic_cast<TKorvaneholder*>(Patroa))
            holder->StartAndDefineHeaderExcelFile(*this);
        else
            sheetbridge::StartAnExcelFile();
    } else {
        lines.Add(Format(u"%s: %s (%s)", {KorvaneControllerCaption(), ListTypeAsString(lt_zudedevance_list),
                                          FormatDateTime(u"c", Now(), UserDefaultFormatSettings)}));
        lines.Add(u"search-word" + Format(u": %s", {SearchWordOfSettings()}));
        lines.Add(UnicodeString(60, u'*'));
    }
    for (std::int32_t i = 0; i < Count(); ++i) {
        // Grid rows count from 1, list items from 0.
        std::int32_t grid_row = i + 1;
        const TGrid_data_rec cell = DrawgridDataRec(1, grid_row, grid_zudedevance);
        const TAllConcSpanSectionsOFConcLine words = ConcLineinAllSections(
            cell, static_cast<TZudedevance_span>(leftmost), static_cast<TZudedevance_span>(rightmost));
        // The "n" format takes a floating-point value, hence the cast, and groups thousands: item
        // 1233 is numbered 1,234 where the comma is the separator.
        const UnicodeString number = Format(u"%.0n", {static_cast<double>(i + 1)});
        if (spreadsheet) {
            // The first item lands on row 6, just below the header rows.
            const std::int32_t row = kColumnExportFirstRow + i;
            sheetbridge::SetACellString(row, 2, number);
            // Subtracting leftmost keeps the first word in column 3 whatever the horizon: with
            // leftmost 20, span 22 goes to column 5.
            for (std::int32_t s = leftmost; s <= rightmost; ++s)
                sheetbridge::SetACellString(row, 3 + s - leftmost, words.spans[static_cast<std::size_t>(s)]);
        } else {
            UnicodeString joined;
            for (std::int32_t s = leftmost; s <= rightmost; ++s) {
                // The tab goes before each word but the first, so a line has no trailing tab and
                // empty words still hold their column.
                if (s > leftmost)
                    joined += u'\t';
                joined += words.spans[static_cast<std::size_t>(s)];
            }
            lines.Add(number + u'\t' + joined);
        }
    }
    if (spreadsheet)
        return sheetbridge::SaveAnExcelFile(aFname);
    // A failed save is reported as false, the same result as for an empty list, so the caller
    // cannot tell the two apart.
    try {
        lines.SaveToFile(aFname, teUnicode);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace kn
