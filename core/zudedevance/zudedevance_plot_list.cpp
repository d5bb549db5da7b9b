/*
 * Builds, stores, sorts and draws plots that show where in each text the hits of a
 * concordance-like list fall, one row per text and search word or per set of them, plus an overall
 * row. ComputeConcPlot makes two or three passes over the lines: it labels sets if there are any,
 * counts points per row, then fills the rows and the overall entry. The overall entry is kept
 * outside the list and shown as grid row 0 when overall_row_wanted is set, so grid rows and list
 * rows can differ by one. Overall positions are scaled to the largest text so that texts of
 * different length share one axis. After a load, MakeOverallPlotEntry rebuilds that entry from the
 * rows. The points must be sorted by position before the lookup methods are used.
 */
#include "core/zudedevance/zudedevance_plot_list.h"

#include "core/shell/korvaneholder.h"
#include "core/shell/kvane_minimal_progress.h"
#include "core/shell/tindral_filename_list.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "core/zudedevance/zudedevance_entry.h"
#include "core/zudedevance/zudedevance_list.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/basic_types.h"
#include "genpack1/capped_sums.h"
#include "genpack1/my_FileStreamU.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions.h"
#include "genpack3/headingsU.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/codepages.h"
#include "platform/win/messages.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "suite/Maths_routines.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <set>
#include <string>
#include <vector>

namespace kn {

namespace {

// round(value x (numerator / denominator)) with the factor and the product
// in single precision, halves to even.
std::uint32_t ScaledPosition(std::uint32_t value, std::int32_t numerator, std::int32_t denominator) {
    // The factor is rounded to single precision before the multiplication, so the order of the two
    // steps affects the last digits. Position 500 of a 1000-word text, scaled to 4000 words, gives
    // factor 4 and result 2000. The callers pass a denominator above zero.
    const float factor = static_cast<float>(numerator) / static_cast<float>(denominator);
    // The test below is written as a negation so that a NaN, which fails any comparison, also
    // takes the early return and becomes 0 instead of reaching the integer conversion.
    const float product = static_cast<float>(value) * factor;
    // Word counts from a damaged file can scale a point past any word.
    if (!(product < 4294967295.0f))
        return product > 0 ? UINT32_MAX : 0;
    // A negative product would wrap to a huge unsigned number, so it is raised to 0 first.
    return static_cast<std::uint32_t>(std::max<std::int64_t>(0, Round(product)));
}

// The set holding number n (the first found), or -1.
std::int32_t SetContaining(const TArray_of_Array_Of_integer& sets, std::int32_t n, std::int32_t usable) {
    // Only the first `usable` sets are searched, so that number must not exceed the size of
    // `sets`. A number listed in two sets belongs to the earlier one.
    for (std::int32_t s = 0; s < usable; ++s)
        for (std::int32_t member : sets[static_cast<std::size_t>(s)])
            if (member == n)
                return s;
    return -1;
}

// Lines between two updates of the percentage; pending messages are still processed for each line.
constexpr std::int32_t kProgressEveryLines = 256;

} // namespace

// ===========================================================================
// TKNPlottingList

TKNPlottingList::TKNPlottingList(TKNBaseHolder* APatrao, TGrid_alternatives AGridKind, TKorvaneList AListType,
                                 std::int32_t ASignature, TKNEldestSister* AElderSister)
    : TKNYoungerSister(APatrao, AElderSister, AGridKind, AListType, ASignature) {}

// Turns a grid row into a list row by taking off the overall row. With an overall row shown, grid
// row 3 is list row 2; grid row 0, the overall row itself, is held at 0 instead of becoming -1.
std::int32_t TKNPlottingList::ConvertedForFrequency(std::int32_t row, TGrid_alternatives grid_kind) {
    return std::max(0, row - OverallCount(grid_kind));
}

// Replaces the cell's positions with the points in list order. The array is emptied first because
// a cell may arrive with the positions of an earlier use.
void TKNPlottingList::CopyPlotsToGridData(TGrid_data_rec& cell, const TGeneralPlotDataList& points) {
    cell.data_type = ddt_plot;
    cell.plot_data.positions.clear();
    cell.plot_data.positions.reserve(static_cast<std::size_t>(points.Count()));
    for (std::int32_t i = 0; i < points.Count(); ++i)
        cell.plot_data.positions.push_back(points.GetAPlot(i));
}

// Finds the point closest to a word number, accepting a distance of up to one hundredth of the
// text. In a text of 5000 words the tolerance is 50: for word 1000 and points at 960 and 1030 the
// second wins with distance 30. Nothing near enough gives an empty record and leaves the
// remembered hit as it was.
TContextHitnumAndWordnum_rec TKNPlottingList::NearestContextWord(const TGeneralPlotDataList& aList,
                                                                 std::int32_t words_in_file,
                                                                 const TContextHitnumAndWordnum_rec& result,
                                                                 std::int32_t GridRownum, std::int32_t,
                                                                 std::int32_t wordnum) {
    // Whole-number division: a text of fewer than 100 words has tolerance 0, so there only an
    // exact position matches.
    const std::int64_t tolerance = words_in_file / 100;
    std::int32_t best = -1;
    std::int64_t best_distance = 0;
    for (std::int32_t i = 0; i < aList.Count(); ++i) {
        const std::int64_t position = aList.GetAPlot(i).position;
        // Leaving the loop here relies on ascending positions: once a point lies beyond the
        // tolerance, so do those after it. In an unsorted list a nearer point could be missed.
        if (position > static_cast<std::int64_t>(wordnum) + tolerance)
            break;
        const std::int64_t distance = std::llabs(position - wordnum);
        // The strict comparison keeps the earlier of two equally distant points.
        if (distance <= tolerance && (best < 0 || distance < best_distance)) {
            best = i;
            best_distance = distance;
        }
    }
    if (best < 0)
        return {};
    const TV2GeneralPlotDataRec point = aList.GetAPlot(best);
    // Starting from the caller's record keeps the fields not set below, such as total_hits.
    TContextHitnumAndWordnum_rec found = result;
    found.ctx = point.context_string;
    found.grid_row_number = GridRownum;
    found.hitnum = best;
    found.wrdnum = static_cast<std::int32_t>(point.position);
    // The remembered hit is the starting point from which NextGeneralPlotList steps onwards.
    LastGoodContextHitnumAndWordNumRec = found;
    return found;
}

// Steps from the remembered hit by `next` hits, moving to a neighbouring row when the current one
// runs out. On success the new hit is remembered and its row returned in datarow. On null the
// remembered hit is unchanged, but datarow may already have moved outside the rows.
TGeneralPlotDataList* TKNPlottingList::NextGeneralPlotList(std::int32_t next, std::int32_t& datarow) {
    TContextHitnumAndWordnum_rec& last = LastGoodContextHitnumAndWordNumRec;
    // Remembered row numbers count from 1 and 0 means none yet, so the walk then starts at the
    // first row.
    const std::int32_t row_number = last.grid_row_number == 0 ? 1 : last.grid_row_number;
    datarow = row_number - 1;
    std::int32_t hitnum = last.hitnum + next;
    const std::int32_t rows = TotalRowCount(BaseGridKindOf());
    while (true) {
        TGeneralPlotDataList* list = PlotDataListOfRow(datarow);
        if (!list)
            return nullptr;
        const std::int32_t total = list->Count();
        // -99 marks a step back into the previous row, whose length is not known until its list
        // has been fetched. From hit 0 of row 1 with next = -1, hitnum becomes -1, then -99 with
        // datarow 0; if that row has 5 points, the hit found is 4.
        if (hitnum == -99)
            hitnum = total - 1;
        // Running past the end lands on the first hit of the next row, however large the step was.
        // An empty row has total 0, so a forward walk passes straight over it; a backward walk
        // does so too, because -99 becomes -1 there and steps back again.
        if (hitnum >= total) {
            hitnum = 0;
            ++datarow;
        } else if (hitnum < 0) {
            hitnum = -99;
            --datarow;
        } else {
            const TV2GeneralPlotDataRec point = list->GetAPlot(hitnum);
            last.grid_row_number = datarow + 1;
            last.hitnum = hitnum;
            last.total_hits = total;
            last.wrdnum = static_cast<std::int32_t>(point.position);
            last.ctx = point.context_string;
            return list;
        }
        // Ends the walk at either edge. Without the lower bound a backward step from the first hit
        // would go on to negative rows.
        if (datarow < 0 || datarow > rows)
            return nullptr;
    }
}

// Converts a pixel offset within the plot to a word number in proportion to the width. In a text
// of 2000 words drawn 400 pixels wide, each pixel covers 5 words, so pixel 100 gives word 500. The
// result is not limited to the length of the text, so a pixel outside the rectangle gives a word
// outside it.
std::int32_t TKNPlottingList::WordNumFromPlotPixelPosition(const TGeneralPlotDataList& aList,
                                                           bool IsOverallEntry, std::int32_t rect_width,
                                                           std::int32_t pixel_position,
                                                           std::int32_t words_in_file) {
    // The width may come in negative, as from a mirrored rectangle; a width of 0 must be turned
    // away before the division.
    const std::int32_t width = std::abs(rect_width);
    if (width == 0)
        return 0;
    // The overall entry's positions run over range_of_words, the length of the largest text, and
    // not over the total number of words.
    const std::int32_t words = IsOverallEntry ? aList.range_of_words : words_in_file;
    const float factor = static_cast<float>(words) / static_cast<float>(width);
    const std::int64_t word = Round(static_cast<float>(pixel_position) * factor);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(word, INT32_MIN, INT32_MAX));
}

// Returns a reference to the holder's settings where the holder has them, so a change made through
// one list is seen by whatever else uses that holder. Other lists fall back on a record of their
// own.
TGeneralPlotSettings& TKNPlottingList::PlotSettings() {
    if (auto* holder = dynamic_cast<TKorvaneholder*>(Patroa))
        return holder->plot_settings;
    return own_plot_settings;
}

// Reads into a local record first, so a stream that ends too early leaves the current settings
// untouched.
bool TKNPlottingList::ReadPlotSettings(TStream& stream) {
    TGeneralPlotSettings read{};
    if (!stream.ReadWhole(read))
        return false;
    PlotSettings() = read;
    return true;
}

bool TKNPlottingList::SavePlotSettings(TStream& stream) {
    const TGeneralPlotSettings settings = PlotSettings();
    return stream.WriteWhole(settings);
}

// ===========================================================================
// TZudedevancePlotEntry

TZudedevancePlotEntry::TZudedevancePlotEntry(TKNBaseDataClass* AParent, TKNBaseHolder* AGranny)
    : TKNBaseListObject(AParent, AGranny) {}

// Resets the fixed-size part of the record; the two strings and the points stay. Clear is the
// method that empties those as well.
void TZudedevancePlotEntry::ZeroTheDataRec() {
    TKNBaseListObject::ZeroTheDataRec();
    static_cast<TVersion21PlotEntryRecFixed&>(data) = TVersion21PlotEntryRecFixed{};
}

TNumberDisplayAndSinglesRec TZudedevancePlotEntry::GetAValueAsSingle(std::int32_t row,
                                                                     std::int32_t true_column) {
    return Parent ? Parent->NumericalData(true_column, row) : TNumberDisplayAndSinglesRec{};
}

// Empties the point list but keeps the object, with the word range and divisions it was made with.
// To change those, the list itself has to be replaced, as ReadFromStream and ResetOverallEntry do.
void TZudedevancePlotEntry::Clear() {
    if (data.general_PlotEntryList)
        data.general_PlotEntryList->Clear();
    static_cast<TVersion21PlotEntryRecFixed&>(data) = TVersion21PlotEntryRecFixed{};
    data.plot_filename.clear();
    data.plot_sw_string.clear();
}

// Makes the point list on first need, with at least 2 divisions. An existing list is returned
// unchanged and both arguments are then ignored.
TGeneralPlotDataList& TZudedevancePlotEntry::EnsurePoints(std::int32_t words, std::int32_t divisions) {
    if (!data.general_PlotEntryList)
        data.general_PlotEntryList = std::make_unique<TGeneralPlotDataList>(words, std::max(2, divisions));
    return *data.general_PlotEntryList;
}

// The parent list's version decides which layout the entry is read in, so the list must know its
// version before its rows are read. The entry's own read_version counts only without a parent.
std::int32_t TZudedevancePlotEntry::ReadVersion() const {
    return Parent ? Parent->GetVersionNumber() : read_version;
}

// Writes the fixed record, the two strings and then the points, in the order in which
// ReadFromStream takes them back from version 21 on. The list has to carry a version that matches
// this layout.
bool TZudedevancePlotEntry::SaveToStream(TStream& stream) {
    try {
        const TVersion21PlotEntryRecFixed fixed = data;
        if (!stream.WriteWhole(fixed))
            return false;
        WriteAString(stream, data.plot_filename);
        WriteAString(stream, data.plot_sw_string);
        // An entry without points still writes an empty list, since the reader expects one after
        // the strings.
        return EnsurePoints(data.words_in_file, data.divisions).SaveToStream(stream);
    } catch (const std::exception&) {
        return false;
    }
}

// Reads an entry in one of two main layouts: before version 15 separate numbers, later the whole
// fixed record. Returns false on a short stream or an exception, and the entry may then be partly
// filled.
bool TZudedevancePlotEntry::ReadFromStream(TStream& stream) {
    const std::int32_t version = ReadVersion();
    // The old list is dropped, not just emptied, so that EnsurePoints below makes a new one with
    // the words and divisions just read.
    data.general_PlotEntryList.reset();
    Clear();
    try {
        if (version < 15) {
            float dispersion = 0;
            std::int32_t hits = 0;
            std::int32_t words = 0;
            if (!stream.ReadWhole(dispersion) || !stream.ReadWhole(hits) || !stream.ReadWhole(words))
                return false;
            data.dispersion_value = dispersion;
            data.hits = hits;
            if (words < 0) {
                // A negative count announces the text and search-word numbers.
                std::int32_t file_number = 0;
                std::int32_t sw_number = 0;
                if (!stream.ReadWhole(file_number) || !stream.ReadWhole(sw_number))
                    return false;
                data.plot_file_number = file_number;
                data.plot_search_word_number = sw_number;
                // For example, -1200 means 1200 words with the two numbers following. INT32_MIN
                // has no positive counterpart in 32 bits, so it becomes the largest value instead
                // of overflowing.
                words = words == INT32_MIN ? INT32_MAX : -words;
            } else {
                // This form names neither text nor search word; -1 says so to the code that tests
                // for a valid number.
                data.plot_file_number = -1;
                data.plot_search_word_number = -1;
            }
            data.words_in_file = words;
            // This layout stores no divisions, so the default stands in for them.
            data.divisions = kDefaultPlotDivisions;
            // Names before version 12 are 8-bit short strings in code page 1252; later ones are
            // read by the same call as the names of the newer layout.
            if (version < 12) {
                std::string bytes;
                ReadShortString(stream, bytes);
                data.plot_filename = CodePageToUnicode(1252, bytes);
            } else {
                data.plot_filename = ReadAStringFittingStream(stream);
            }
            // These versions carry no flag for the overall row, so it is recognised by its name.
            // TConcPlotList::ReadFromStream uses the flag to take the row out of the list.
            if (data.plot_filename == kOverallPlotName)
                data.IsOverallEntry = 1;
        } else {
            TVersion21PlotEntryRecFixed fixed{};
            if (!stream.ReadWhole(fixed))
                return false;
            // The fixed part is assigned only after it was read whole, and the assignment leaves
            // the strings and the points alone.
            static_cast<TVersion21PlotEntryRecFixed&>(data) = fixed;
            data.plot_filename = ReadAStringFittingStream(stream);
            // In versions 15 to 20 the string stays empty as Clear left it; FilenameWithSW then
            // looks the search word up in the holder.
            if (version >= 21)
                data.plot_sw_string = ReadAStringFittingStream(stream);
        }
        TGeneralPlotDataList& points = EnsurePoints(data.words_in_file, data.divisions);
        if (!points.ReadFromStream(stream))
            return false;
        // Sorted here so that searches which stop at the first point beyond their range can rely
        // on the order, whatever order the stream had.
        points.SortByPosition();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// ===========================================================================
// TConcPlotList

TConcPlotList::TConcPlotList(TKNBaseHolder* APatrao, TKorvaneList AListType, std::int32_t ASignature,
                             TKNEldestSister* AElderSister)
    : TKNPlottingList(APatrao, grid_conc_plot, AListType, ASignature, AElderSister) {
    // The overall entry exists from construction on and is replaced but never left null, which is
    // why the other methods use it without a test.
    OverallPlotEntry = std::make_unique<TZudedevancePlotEntry>(this, APatrao);
    ResetOverallEntry(kDefaultPlotDivisions);
    SetSortSettingsToDefault(true);
}

// Clearing here, while the object is still a TConcPlotList, lets the base code reach this class's
// overrides; in a base destructor they would no longer be called.
TConcPlotList::~TConcPlotList() {
    Clear();
}

TKNBaseListObject* TConcPlotList::CreateEntry() {
    return new TZudedevancePlotEntry(this, Patroa);
}

// Removes a row and deletes it. The pointer has to be fetched before the removal, since afterwards
// the index means the next row. To take a row out and keep it alive, call the base version, as
// ReadFromStream does.
void TConcPlotList::Remove(std::int32_t index) {
    TKNBaseListObject* row = index >= 0 && index < Count() ? Get(index) : nullptr;
    TKNPlottingList::Remove(index);
    delete row;
}

// Gives the overall entry a new, empty point list with at least 2 divisions. References to the old
// list are invalid afterwards, and the divisions of the old record are lost unless read
// beforehand. The number -1 says that the entry stands for no single text or search word.
void TConcPlotList::ResetOverallEntry(std::int32_t divisions) {
    TZudedevancePlotEntry& overall = *OverallPlotEntry;
    overall.Clear();
    overall.data.general_PlotEntryList = std::make_unique<TGeneralPlotDataList>(0, std::max(2, divisions));
    overall.data.IsOverallEntry = 1;
    overall.data.divisions = std::max(2, divisions);
    overall.data.plot_file_number = -1;
    overall.data.plot_search_word_number = -1;
}

std::int32_t TConcPlotList::OverallCount(TGrid_alternatives grid_kind) {
    return overall_row_wanted ? 1 : TKNPlottingList::OverallCount(grid_kind);
}

// Maps a grid row to its entry. With the overall row shown, row 0 is the overall entry and row 3
// is list row 2; without it, row 3 is list row 3. Rows outside give null.
TZudedevancePlotEntry* TConcPlotList::CPlotDatum(std::int32_t ARow) {
    if (overall_row_wanted) {
        if (ARow == 0)
            return OverallPlotEntry.get();
        --ARow;
    }
    if (ARow < 0 || ARow >= Count())
        return nullptr;
    return static_cast<TZudedevancePlotEntry*>(Get(ARow));
}

// Accepts grid rows, the overall row included, so NextGeneralPlotList walks through its points
// too. Null for a row outside the grid is what ends that walk at the edges.
TGeneralPlotDataList* TConcPlotList::PlotDataListOfRow(std::int32_t ARow) {
    if (ARow < 0 || ARow >= Count() + OverallCount(BaseGridKindOf()))
        return nullptr;
    TZudedevancePlotEntry* entry = CPlotDatum(ARow);
    return entry ? entry->data.general_PlotEntryList.get() : nullptr;
}

// The cast gives null for a missing holder as well as for one without this interface, so callers
// need a single test.
TZudedevanceHolderAccess* TConcPlotList::Access() const {
    return dynamic_cast<TZudedevanceHolderAccess*>(Patroa);
}

// Builds the label that is shown in the grid and also serves as the sort key for names. With
// FilesFirst, text "Emma" and search word "love" give "EMMA love", otherwise "love EMMA".
UnicodeString TConcPlotList::FilenameWithSW(const TVersion21PlotEntryRec& record) {
    UnicodeString sw = record.plot_sw_string;
    TZudedevanceHolderAccess* access = Access();
    // Up to version 20 the search word is taken from the holder by number, provided there are
    // several search words and the number is in range. Otherwise the string stored in the record
    // is used.
    if (GetVersionNumber() <= 20 && access && access->SearchWords() && access->SearchWords()->Count() > 1 &&
        record.plot_search_word_number >= 0 &&
        record.plot_search_word_number < access->SearchWords()->Count())
        sw = access->SearchWords()->GetSWR(record.plot_search_word_number).typed_in_text;
    const std::uint32_t lcid = Patroa ? Patroa->LCID() : 0;
    const UnicodeString name = LinguisticUpperCase(lcid, record.plot_filename);
    return plot_options.FilesFirst ? name + u" " + sw : sw + u" " + name;
}

// File numbers in the record count from 1 and those of the source files from 0. The overall entry
// (-1) and rows made from sets (-2) stand for no single file and give an empty name.
UnicodeString TConcPlotList::FullFilenameFromPlot(const TVersion21PlotEntryRec& record) {
    TZudedevanceHolderAccess* access = Access();
    if (!access || !access->SourceFiles() || record.plot_file_number < 1)
        return {};
    return access->SourceFiles()->GetFullFilename(record.plot_file_number - 1, true);
}

// Rebuilds the overall entry from the rows in two passes: the first collects totals and the
// largest text, the second copies the points. They can't be merged, because a point is scaled with
// the largest text, known only after the last row.
void TConcPlotList::MakeOverallPlotEntry() {
    words_in_all_relevant_files = 0;
    words_in_largest_file = 0;
    // Kept here because ResetOverallEntry below discards the old record; the divisions of the last
    // row, if there are rows, take precedence.
    std::int32_t divisions = OverallPlotEntry->data.divisions;
    std::int32_t hits = 0;
    bool several_sws = false;
    bool several_texts = false;
    std::int32_t previous_sw = -1;
    std::int32_t previous_text = -1;
    std::set<std::int32_t> seen_texts;
    std::set<UnicodeString> seen_sets;
    for (std::int32_t i = 0; i < Count(); ++i) {
        const TVersion21PlotEntryRec& r = static_cast<TZudedevancePlotEntry*>(Get(i))->data;
        // A text plotted for several search words counts its words once,
        // as the computation counts them; a set of texts is known by its
        // label.
        const bool text_new = r.plot_file_number >= 0 ? seen_texts.insert(r.plot_file_number).second
                                                      : seen_sets.insert(r.plot_filename).second;
        // With a text of 1000 words plotted for two search words, 1000 is added once and not
        // twice, while the hits of both rows are added.
        if (text_new)
            AddCapped(words_in_all_relevant_files, r.words_in_file);
        AddCapped(hits, r.hits);
        words_in_largest_file = std::max(words_in_largest_file, r.words_in_file);
        divisions = r.divisions;
        // Comparing neighbours is enough: if rows with valid numbers do not agree, some adjacent
        // pair differs, whatever the sort order.
        if (i > 0 && previous_sw >= 0 && r.plot_search_word_number != previous_sw)
            several_sws = true;
        if (i > 0 && previous_text >= 0 && r.plot_file_number != previous_text)
            several_texts = true;
        previous_sw = r.plot_search_word_number;
        previous_text = r.plot_file_number;
    }
    ResetOverallEntry(divisions);
    TVersion21PlotEntryRec& o = OverallPlotEntry->data;
    TGeneralPlotDataList& overall = *o.general_PlotEntryList;
    for (std::int32_t i = 0; i < Count(); ++i) {
        const TVersion21PlotEntryRec& r = static_cast<TZudedevancePlotEntry*>(Get(i))->data;
        // A row without words has no scale for its points, and its word count would be the divisor
        // below.
        if (r.words_in_file <= 0 || !r.general_PlotEntryList)
            continue;
        for (std::int32_t p = 0; p < r.general_PlotEntryList->Count(); ++p) {
            TV2GeneralPlotDataRec point = r.general_PlotEntryList->GetAPlot(p);
            // The point is a copy, so the row keeps its own position. Word 250 of a 1000-word text
            // goes to 1000 when the largest text has 4000 words, a quarter of the way in both.
            point.position = ScaledPosition(point.position, words_in_largest_file, r.words_in_file);
            overall.Add(point);
        }
    }
    o.hits = hits;
    o.words_in_file = words_in_all_relevant_files;
    // The two lengths differ on purpose: words_in_file is the total, the basis for rates, while
    // range_of_words is the axis on which the scaled positions lie.
    overall.range_of_words = words_in_largest_file;
    // The points were added row by row, so positions of different texts are still out of order
    // here.
    overall.SortByPosition();
    o.plot_filename = kOverallPlotName;
    o.dispersion_value = overall.ComputedDispersion();
    // With a single text and a single search word an overall row would only repeat the one row.
    overall_row_wanted = several_sws || several_texts;
}

// --- cells

UnicodeString TConcPlotList::CheckedPPMFormatHeading(std::int32_t column, const TGrid_data_rec& cell) {
    // Only the rate column has a heading that depends on the display setting: per million and any
    // higher setting show the per-million heading, lower ones per thousand.
    if (column != 4)
        return cell.GridHeading.heading;
    const TNumberDisplay display =
        GetDisplayWordsPerMillion() >= gdd_per_million ? gdd_per_million : gdd_per_thousand;
    return HeadingFromNumberType(display);
}

// Takes a grid row, the overall row included. The columns are row number, words, hits, rate and
// dispersion; set columns go to the base class.
TNumberDisplayAndSinglesRec TConcPlotList::NumericalData(std::int32_t column, std::int32_t row) {
    TNumberDisplayAndSinglesRec r = TKNPlottingList::NumericalData(column, row);
    TZudedevancePlotEntry* entry = CPlotDatum(row);
    if (!entry)
        return r;
    const TVersion21PlotEntryRec& d = entry->data;
    switch (column) {
    case 0:
        return NumericalValue(static_cast<float>(row + 1));
    case 2:
        return NumericalValue(static_cast<float>(d.words_in_file));
    case 3:
        return NumericalValue(static_cast<float>(d.hits));
    case 4: {
        // Without words there is no rate. The special value is recognised by DrawgridDataRec,
        // which marks the cell as not applicable.
        if (d.words_in_file <= 0)
            return NumericalValue(kNotApplicableValue);
        // Per million or finer is kept; anything else is per thousand.
        const std::uint8_t shared = GetDisplayWordsPerMillion();
        const auto display =
            shared >= gdd_per_thousand ? static_cast<TNumberDisplay>(shared) : gdd_per_thousand;
        // The hits and the words go along with the result, so the rate can be traced to its
        // source: 5 hits in 2000 words are 2.5 per thousand.
        r.number_display = display;
        r.basis = d.words_in_file;
        r.source_value = static_cast<float>(d.hits);
        r.basis_str = u"tokens";
        r.computed_value = Maths_routines::AsPercentOrPPMOfTotal(d.hits, d.words_in_file, display);
        return r;
    }
    case 5:
        return NumericalValue(d.dispersion_value, gdd_only_as_float);
    default:
        break;
    }
    // The overall entry has no values in set columns, and the text columns have no number of their
    // own, so a neutral 1 is returned.
    if (d.IsOverallEntry || column < 7) {
        r.computed_value = 1;
        return r;
    }
    // The base class counts list rows without the overall row, so grid row 3 is passed on as 2
    // when that row is shown.
    return TKNPlottingList::NumericalData(column, overall_row_wanted ? row - 1 : row);
}

TGrid_data_rec TConcPlotList::DrawgridDataRec(std::int32_t column, std::int32_t& row,
                                              TGrid_alternatives grid_kind) {
    // The base call comes first: it fills in the heading, the true column and the flags tested
    // below, and it receives the row by reference, so the entry must be looked up with the row as
    // it stands afterwards.
    TGrid_data_rec cell = TKNPlottingList::DrawgridDataRec(column, row, grid_kind);
    TZudedevancePlotEntry* entry = cell.IsEdgeData || !cell.DataOK ? nullptr : CPlotDatum(row);
    if (!entry)
        return cell;
    const TVersion21PlotEntryRec& d = entry->data;
    if (cell.GridHeading.numerical) {
        cell.data_type = ddt_number;
        cell.n_and_disp = NumericalData(cell.TrueColumn, row);
        // Exact comparison of floats works here because the special value is passed through
        // without any arithmetic.
        cell.NonApplicable = cell.n_and_disp.computed_value == kNotApplicableValue;
        return cell;
    }
    // Removes texts the base may have set, so a column not handled below shows none.
    cell.word_details = {};
    if (cell.TrueColumn == 1) {
        cell.word_details[dgso_main] = FilenameWithSW(d);
    } else if (cell.TrueColumn == 6) {
        cell.plot_mainword = FilenameWithSW(d);
        if (d.general_PlotEntryList)
            CopyPlotsToGridData(cell, *d.general_PlotEntryList);
        else
            cell.data_type = ddt_plot;
        // The axis must match the positions: the overall points lie within the largest text's
        // length, a row's points within its own.
        cell.plot_data.words_in_file = d.IsOverallEntry && d.general_PlotEntryList
                                           ? d.general_PlotEntryList->range_of_words
                                           : d.words_in_file;
        cell.plot_data.words_in_biggest_file = words_in_largest_file;
        cell.total_words_in_all_files = words_in_all_relevant_files;
    } else if (IsASetColumnColumn(cell.TrueColumn) && !d.IsOverallEntry) {
        cell.word_details[dgso_main] = entry->GetCategory(cell.TrueColumn).s;
    }
    return cell;
}

// --- sorting

std::int32_t TConcPlotList::HeaderColumnToSortNeeded(TSortLevel, std::int32_t column) {
    // Maps a clicked column to the sort number used by Set1Sort and SetBase. The numbers don't
    // follow the columns: the rate in column 4 is sort 4, but dispersion in column 5 is sort 3.
    if (IsASetColumnColumn(column))
        return 7;
    switch (column) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 3:
        return 2;
    case 4:
        return 4;
    case 5:
        return 3;
    case 6:
        // The plot column has two sorts: ascending by the first hit in the text, descending by the
        // last.
        return GetSortAscending(main_sort) ? 5 : 6;
    default:
        return 7;
    }
}

// Hits per thousand words, whatever unit the grid displays; the unit does not alter the order.
// Rows without words get -1, below any real rate.
float TConcPlotList::RateValue(const TVersion21PlotEntryRec& r) {
    return r.words_in_file <= 0 ? -1.0f
                                : static_cast<float>(r.hits) * 1000.0f / static_cast<float>(r.words_in_file);
}

// The first hit as a percentage of the text, so that long and short texts compare fairly: word 250
// of 1000 gives 25. Rows without words or a point list give -1 and sort before those at 0.
float TConcPlotList::FirstPositionValue(const TVersion21PlotEntryRec& r) {
    if (r.words_in_file <= 0 || !r.general_PlotEntryList)
        return -1.0f;
    return static_cast<float>(r.general_PlotEntryList->FirstPlot()) * 100.0f /
           static_cast<float>(r.words_in_file);
}

// The counterpart for the last hit: word 900 of 1000 gives 90, with the same -1 for rows that have
// no place on the scale.
float TConcPlotList::LastPositionValue(const TVersion21PlotEntryRec& r) {
    if (r.words_in_file <= 0 || !r.general_PlotEntryList)
        return -1.0f;
    return static_cast<float>(r.general_PlotEntryList->LastPlot()) * 100.0f /
           static_cast<float>(r.words_in_file);
}

// Installs the comparison for a sort number. The numbers must agree with those in SetBase, or rows
// would be compared with a base value that was never loaded.
T3Boolean TConcPlotList::Set1Sort(TSortLevel level, std::int32_t column) {
    // The base runs first because the comparison it leaves is overwritten below; for a number not
    // listed here its choice stands.
    const T3Boolean result = TKNPlottingList::Set1Sort(level, column);
    TKNBaseListSortCompare& compare = KNSortComparisons.mainsorts[level];
    switch (column) {
    case 0:
        compare = TKNBaseListSortCompare::Of<&TConcPlotList::CompareNames>(this);
        // The alphabetical flag describes the main sort alone, so choosing names for a lower level
        // must not set it.
        if (level == main_sort)
            KNSortSettings.main_sort_is_alphabetical = 1;
        break;
    case 1:
        compare = TKNBaseListSortCompare::Of<&TConcPlotList::CompareWords>(this);
        break;
    case 2:
        compare = TKNBaseListSortCompare::Of<&TConcPlotList::CompareHits>(this);
        break;
    case 3:
        compare = TKNBaseListSortCompare::Of<&TConcPlotList::CompareDispersions>(this);
        break;
    case 4:
        compare = TKNBaseListSortCompare::Of<&TConcPlotList::CompareRates>(this);
        break;
    case 5:
        compare = TKNBaseListSortCompare::Of<&TConcPlotList::CompareFirstPositions>(this);
        break;
    case 6:
        compare = TKNBaseListSortCompare::Of<&TConcPlotList::CompareLastPositions>(this);
        break;
    case 7:
        compare = TKNBaseListSortCompare::Of<&TKNBaseDataClass::CompareCategories>(this);
        break;
    default:
        break;
    }
    return result;
}

// Loads the value of one row that the Compare methods then measure other rows against. The switch
// picks the field that the comparison installed for this level will look at.
void TConcPlotList::SetBase(TKNBaseListObject* row, TSortLevel level) {
    const TVersion21PlotEntryRec& r = static_cast<TZudedevancePlotEntry*>(row)->data;
    // Loaded for any sort, as the name comparison needs it; the category sort replaces it with the
    // row's category below.
    base_compare_string = FilenameWithSW(r);
    switch (KNSortSettings.sort_ints[level]) {
    case 1:
        base_compare_int = r.words_in_file;
        break;
    case 2:
        base_compare_int = r.hits;
        break;
    case 3:
        base_compare_float = r.dispersion_value;
        break;
    case 4:
        base_compare_float = RateValue(r);
        break;
    case 5:
        base_compare_float = FirstPositionValue(r);
        break;
    case 6:
        base_compare_float = LastPositionValue(r);
        break;
    case 7:
        base_compare_string = row->GetCategory(PredefinedSetColumnNumber()).s;
        break;
    default:
        break;
    }
}

// Comparison, sort number, alphabetical flag and direction describe one sort, by name and
// ascending, and have to be changed together.
void TConcPlotList::SetSortSettingsToDefault(bool clearing) {
    TKNPlottingList::SetSortSettingsToDefault(clearing);
    KNSortComparisons.mainsorts[main_sort] = TKNBaseListSortCompare::Of<&TConcPlotList::CompareNames>(this);
    KNSortSettings.sort_ints[main_sort] = 0;
    KNSortSettings.main_sort_is_alphabetical = 1;
    KNSortSettings.ascending_orders[main_sort] = 1;
}

void TConcPlotList::EnsureAlphabeticalAscendingSort() {
    Set1Sort(main_sort, 0);
    SetSortAscending(main_sort, true);
}

// Builds the row's label with the same method as SetBase, so both sides have the same form. The
// label is made anew for each comparison, which makes this the costliest of the sorts here.
std::int32_t TConcPlotList::CompareNames(void* row) {
    return BaseStringComparison(FilenameWithSW(static_cast<TZudedevancePlotEntry*>(row)->data));
}

std::int32_t TConcPlotList::CompareWords(void* row) {
    return IntegerComparison(static_cast<TZudedevancePlotEntry*>(row)->data.words_in_file);
}

std::int32_t TConcPlotList::CompareHits(void* row) {
    return IntegerComparison(static_cast<TZudedevancePlotEntry*>(row)->data.hits);
}

std::int32_t TConcPlotList::CompareDispersions(void* row) {
    return FloatComparison(static_cast<TZudedevancePlotEntry*>(row)->data.dispersion_value);
}

std::int32_t TConcPlotList::CompareRates(void* row) {
    return FloatComparison(RateValue(static_cast<TZudedevancePlotEntry*>(row)->data));
}

std::int32_t TConcPlotList::CompareFirstPositions(void* row) {
    return FloatComparison(FirstPositionValue(static_cast<TZudedevancePlotEntry*>(row)->data));
}

std::int32_t TConcPlotList::CompareLastPositions(void* row) {
    return FloatComparison(LastPositionValue(static_cast<TZudedevancePlotEntry*>(row)->data));
}

// --- streams

bool TConcPlotList::SaveToStream(TStream& stream) {
    try {
        // Raised before anything is written, because the rows are written in the newest layout and
        // the reader chooses the layout by version. The order is rows, overall entry, plot
        // settings.
        SetVersionNumber(std::max(GetVersionNumber(), kPlotListLeastSavedVersion));
        if (!TKNPlottingList::SaveToStream(stream))
            return false;
        if (!OverallPlotEntry->SaveToStream(stream))
            return false;
        return SavePlotSettings(stream);
    } catch (const std::exception&) {
        return false;
    }
}

// Reads the parts in the order in which they were saved. False on a short stream or an exception;
// rows read up to then may remain in the list.
bool TConcPlotList::ReadFromStream(TStream& stream) {
    try {
        if (!TKNPlottingList::ReadFromStream(stream))
            return false;
        // Asked for only after the base has read its part, which is where the version of the
        // stored list comes from.
        const std::int32_t version = GetVersionNumber();
        if (version < 16) {
            // The oldest files keep the overall row among the rows: it
            // moves to the overall entry so it is never counted as a row.
            for (std::int32_t i = Count() - 1; i >= 0; --i) {
                // Going from the last row to the first keeps the indexes still to be visited valid
                // after a removal.
                auto* row = static_cast<TZudedevancePlotEntry*>(Get(i));
                if (!row->data.IsOverallEntry)
                    continue;
                // The base version takes the row out without deleting it, so the overall entry can
                // own it. This class's own Remove would leave a dangling pointer.
                TKNPlottingList::Remove(i);
                OverallPlotEntry.reset(row);
                overall_row_wanted = true;
            }
        } else {
            if (!OverallPlotEntry->ReadFromStream(stream))
                return false;
            OverallPlotEntry->data.IsOverallEntry = 1;
        }
        // Lists of lower versions end without plot settings, so reading on would take bytes that
        // belong to something else.
        if (version >= kPlotListLeastSavedVersion && !ReadPlotSettings(stream))
            return false;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// ===========================================================================
// Computing the plot of a zudedevance

namespace {

// What the computation needs to know of a text, gathered once so that the loops over the lines
// need not ask the file list again. The word count is never negative here.
struct TRelevantFileData {
    std::int32_t wordcount = 0;
    UnicodeString abbreviated_fname;
};

// Label parts and scale of one row made from sets. Positions in such a row are scaled to
// largest_in_set, the longest text that has a line in it.
struct TPlotSetDataRec {
    UnicodeString fnames;
    UnicodeString swnames;
    std::int32_t largest_in_set = 0;
    bool fnames_full = false;
    bool swNames_full = false;
};

// Adds a name to a set's label, or labels it by the set's numbers once it
// holds 20 characters or more.
void AddToSetLabel(UnicodeString& label, bool& full, const UnicodeString& name, const char16_t* kind,
                   const std::vector<std::int32_t>& set_members) {
    if (full || label.find(name) != UnicodeString::npos)
        return;
    // The length is tested before a name is added, so a label can grow past 20. "north", "south",
    // "east" and "west" give "north ,south ,east ,west" with 24 characters; a fifth name then
    // replaces it with the kind and the numbers of the set, after which it no longer changes.
    if (label.size() >= 20) {
        full = true;
        label = UnicodeString(kind) + u" " + HumanAbbreviatedNumberListString(set_members, 1);
        return;
    }
    if (!label.empty())
        label += u" ,";
    label += name;
}

// A shared state that may change while messages are processed; the long loops ask before each line
// and then finish with what they have.
bool StopWanted() {
    return global_panic_state >= panic_stop_asap;
}

void ShowOverallPercent(std::int32_t i, std::int32_t n) {
    if (i % kProgressEveryLines == 0)
        if (TProgressClass* progress = Global_ProgressClass())
            progress->OverallPercent(n > 0 ? static_cast<std::int32_t>(static_cast<std::int64_t>(i) * 100 / n)
                                           : 0);
    ProcessPendingMessages();
}

} // namespace

// Fills `plot` from the lines, replacing its rows. False without texts or lines or when no row
// came about; no search words raises an exception. The list is cleared before these tests, so the
// old rows are gone in either case.
bool ComputeConcPlot(TConcPlotList& plot, TZudedevanceList& lines, TZudedevanceHolderAccess& access,
                     const TGeneralPlotSettings& settings, std::int32_t divisions,
                     bool After_Options_Chosen) {
    divisions = std::max(2, divisions);
    plot.ClearButNotGridHeadings();
    TTindralFilenamelist* texts = access.SourceFiles();
    TSearchWordItems* sws = access.SearchWords();
    std::int32_t T = texts ? texts->Count() : 0;
    std::int32_t S = sws ? sws->Count() : 0;
    if (T == 0 || lines.Count() == 0)
        return false;
    if (S == 0)
        throw Exception(u"ComputePlot error: no search-words");
    const TConcplotChoices& options = plot.plot_options;
    // Sets apply only when the caller says the options were chosen and both kinds of set exist;
    // with one kind alone the rows are made per text and search word.
    const bool with_sets =
        After_Options_Chosen && !options.FileNumberSets.empty() && !options.SearchWordNumberSets.empty();
    // From here on S and T may mean numbers of sets; the full counts are still needed to check the
    // numbers in the lines and to size the tables.
    const std::int32_t all_texts = T;
    const std::int32_t all_sws = S;
    if (with_sets) {
        // No more sets are used than there are search words or texts; sets beyond that are not
        // searched.
        S = std::min(static_cast<std::int32_t>(options.SearchWordNumberSets.size()), S);
        T = std::min(static_cast<std::int32_t>(options.FileNumberSets.size()), T);
    }
    // Multiplied in 64 bits, since many texts times many search words can exceed 32.
    const std::int64_t row_count = static_cast<std::int64_t>(S) * T;
    // Gives the row of a text and search word, both counted from 0, or -1 when sets are in use and
    // one of them is in no set. Such a line gets no row but still counts in the overall entry.
    auto row_index = [&](std::int32_t t, std::int32_t s) -> std::int64_t {
        if (with_sets) {
            t = SetContaining(options.FileNumberSets, t, T);
            s = SetContaining(options.SearchWordNumberSets, s, S);
            if (t < 0 || s < 0)
                return -1;
        }
        // With 3 texts and 2 search words, text 1 and word 1 give row 1 + 1 x 2 = 3 with
        // FilesFirst, otherwise 1 + 1 x 3 = 4. The formula also fixes the order in which rows are
        // added at the end.
        return options.FilesFirst ? s + static_cast<std::int64_t>(t) * S
                                  : t + static_cast<std::int64_t>(s) * T;
    };

    ShowProgressShortMessage(u"plots");
    // Must come before references to the overall points are taken further down, since it replaces
    // the list they refer to.
    plot.ResetOverallEntry(divisions);
    plot.words_in_all_relevant_files = 0;
    plot.words_in_largest_file = 0;
    std::vector<TRelevantFileData> files(static_cast<std::size_t>(all_texts));
    for (std::int32_t t = 0; t < all_texts; ++t) {
        const TTindralFilenameEntryRecPlus rec = texts->GetEntryRec(t, true);
        TRelevantFileData& f = files[static_cast<std::size_t>(t)];
        // The sign of the stored count is dropped, as only its size matters here; INT32_MIN has no
        // positive form and becomes the maximum.
        f.wordcount = rec.words_in_source_file == INT32_MIN ? INT32_MAX : std::abs(rec.words_in_source_file);
        f.abbreviated_fname = ChangeFileExt(ExtractFileName(rec.full_filename), u"");
        // Texts without a line count too, in the total as well as in the largest size.
        // MakeOverallPlotEntry works from the rows and so sees only texts that have one.
        AddCapped(plot.words_in_all_relevant_files, f.wordcount);
        plot.words_in_largest_file = std::max(plot.words_in_largest_file, f.wordcount);
    }
    std::vector<UnicodeString> sw_texts(static_cast<std::size_t>(all_sws));
    for (std::int32_t s = 0; s < all_sws; ++s)
        sw_texts[static_cast<std::size_t>(s)] = sws->GetSWR(s).typed_in_text;

    const std::int32_t N = lines.Count();
    // The line's text (from 0) and search word when both are in range.
    auto line_numbers = [&](const TTindralEntryRec& rec, std::int32_t& t, std::int32_t& s) {
        // The file number in a line counts from 1, the search word number from 0.
        t = rec.filenum_1_based_original - 1;
        s = rec.sw_number;
        return t >= 0 && t < all_texts && s >= 0 && s < all_sws;
    };

    // Labels and the largest text of each set are collected in a pass of their own: a row's scale
    // must be final before its first point is placed, or earlier points would lie on a shorter
    // axis.
    std::vector<TPlotSetDataRec> set_rows;
    if (with_sets) {
        set_rows.resize(static_cast<std::size_t>(row_count));
        for (std::int32_t i = 0; i < N && !StopWanted(); ++i) {
            ShowOverallPercent(i, N);
            TZudedevanceEntry* line = lines.Entry(i);
            if (line->IsDeleted())
                continue;
            std::int32_t t = 0;
            std::int32_t s = 0;
            if (!line_numbers(line->fData, t, s))
                continue;
            const std::int64_t index = row_index(t, s);
            if (index < 0)
                continue;
            TPlotSetDataRec& set = set_rows[static_cast<std::size_t>(index)];
            // Both lookups succeed here, because row_index has already returned -1 for a number
            // that is in no set; the results can serve as indexes.
            const std::int32_t text_set = SetContaining(options.FileNumberSets, t, T);
            const std::int32_t sw_set = SetContaining(options.SearchWordNumberSets, s, S);
            // A part of the label that would be the same for all rows is left empty: with a single
            // set of texts only the search words are named.
            if (T > 1)
                AddToSetLabel(set.fnames, set.fnames_full,
                              files[static_cast<std::size_t>(t)].abbreviated_fname, u"texts",
                              options.FileNumberSets[static_cast<std::size_t>(text_set)]);
            if (S > 1)
                AddToSetLabel(set.swnames, set.swNames_full, sw_texts[static_cast<std::size_t>(s)],
                              u"search-words",
                              options.SearchWordNumberSets[static_cast<std::size_t>(sw_set)]);
            set.largest_in_set = std::max(set.largest_in_set, files[static_cast<std::size_t>(t)].wordcount);
        }
    }

    // Whether line i is plotted, with its text (from 0) and search word.
    auto plotted = [&](std::int32_t i, std::int32_t& t, std::int32_t& s) {
        // A text without words is left out because its word count is the divisor when positions
        // are scaled. The counting and the plotting loop share this test, so the reserved sizes
        // fit the points that are added.
        const TZudedevanceEntry* line = lines.Entry(i);
        return !line->IsDeleted() && line_numbers(line->fData, t, s) &&
               files[static_cast<std::size_t>(t)].wordcount > 0;
    };
    // The points of each row and of the overall row, counted first so that
    // each list is made at its size: grown by doubling, the 1.4 million
    // points of a long run would hold up to twice their room.
    std::vector<std::int32_t> row_points(static_cast<std::size_t>(row_count), 0);
    std::size_t overall_count = 0;
    for (std::int32_t i = 0; i < N; ++i) {
        std::int32_t t = 0;
        std::int32_t s = 0;
        if (!plotted(i, t, s))
            continue;
        // Counted before the row is looked up, since a line outside the sets still adds an overall
        // point.
        ++overall_count;
        if (const std::int64_t index = row_index(t, s); index >= 0)
            ++row_points[static_cast<std::size_t>(index)];
    }

    std::vector<std::unique_ptr<TZudedevancePlotEntry>> rows(static_cast<std::size_t>(row_count));
    TVersion21PlotEntryRec& overall = plot.OverallPlotEntry->data;
    TGeneralPlotDataList& overall_points = *overall.general_PlotEntryList;
    overall_points.ReservePositions(overall_count);
    // Context strings cost memory for each point, so they are kept only when asked for and when
    // the number of lines is within the limit.
    const bool keep_context =
        N <= settings.max_source_entries && settings.include_context_strings_in_compute != 0;
    std::exception_ptr failure;
    try {
        for (std::int32_t i = 0; i < N && !StopWanted(); ++i) {
            ShowOverallPercent(i, N);
            std::int32_t t = 0;
            std::int32_t s = 0;
            if (!plotted(i, t, s))
                continue;
            TZudedevanceEntry* line = lines.Entry(i);
            const std::int32_t words = files[static_cast<std::size_t>(t)].wordcount;
            TV2GeneralPlotDataRec point;
            if (keep_context)
                point.context_string = line->ZudedevanceCharactersAroundMidpoint(settings.context_len);
            // A negative word number would become a huge unsigned position, so it is placed at the
            // start of the text.
            const auto hit = static_cast<std::uint32_t>(std::max(0, line->fData.word_num));
            // A second copy, because the same hit gets two positions: one on the axis of the
            // largest text and one on that of its row. Hit 300 of a 1000-word text lies at 600
            // overall when the largest has 2000 words.
            TV2GeneralPlotDataRec overall_point = point;
            overall_point.position = ScaledPosition(hit, plot.words_in_largest_file, words);
            overall_points.Add(overall_point);
            ++overall.hits;
            const std::int64_t index = row_index(t, s);
            if (index < 0)
                continue;
            auto& row = rows[static_cast<std::size_t>(index)];
            // Rows are made at their first hit, so a text and search word that never meet leave no
            // empty row.
            if (!row) {
                row = std::make_unique<TZudedevancePlotEntry>(&plot, plot.Patroa);
                TVersion21PlotEntryRec& d = row->data;
                if (with_sets) {
                    const TPlotSetDataRec& set = set_rows[static_cast<std::size_t>(index)];
                    // -2 marks a row made from sets: it has no full file name, and
                    // MakeOverallPlotEntry tells such rows apart by their label.
                    d.plot_file_number = -2;
                    d.plot_search_word_number = -2;
                    d.words_in_file = set.largest_in_set;
                    d.plot_filename = set.fnames;
                    d.plot_sw_string = set.swnames;
                } else {
                    // Stored counting from 1, as FullFilenameFromPlot expects, while the search
                    // word number stays counted from 0.
                    d.plot_file_number = t + 1;
                    d.plot_search_word_number = s;
                    d.words_in_file = words;
                    d.plot_filename = files[static_cast<std::size_t>(t)].abbreviated_fname;
                    d.plot_sw_string = sw_texts[static_cast<std::size_t>(s)];
                }
                d.divisions = divisions;
                d.dispersion_value = 0;
                row->EnsurePoints(d.words_in_file, divisions)
                    .ReservePositions(static_cast<std::size_t>(row_points[static_cast<std::size_t>(index)]));
            }
            ++row->data.hits;
            // In a set the texts differ in length, so a hit is moved to the axis of the longest:
            // hit 300 of 1000 words lies at 1500 in a set whose longest text has 5000. A row for
            // one text keeps the word number itself.
            point.position = with_sets ? ScaledPosition(hit, row->data.words_in_file, words) : hit;
            row->data.general_PlotEntryList->Add(point);
        }
    } catch (...) {
        // The rows made so far are kept, as after a stop.
        failure = std::current_exception();
    }

    // The closing steps also run after a stop or an exception, so the rows made up to then are
    // sorted, measured and usable.
    overall.words_in_file = plot.words_in_all_relevant_files;
    overall_points.range_of_words = plot.words_in_largest_file;
    overall_points.SortByPosition();
    overall.plot_file_number = -1;
    overall.plot_search_word_number = -1;
    // With one search word in the whole list its text goes into the overall label; this looks at
    // the search words themselves, not at the number of sets.
    overall.plot_filename =
        all_sws == 1 ? sw_texts[0] + u" (" + kOverallPlotName + u")" : UnicodeString(kOverallPlotName);
    overall.dispersion_value = overall_points.ComputedDispersion();
    for (auto& row : rows) {
        if (!row)
            continue;
        // A text's own points are too few for its sort to yield.
        MyYieldProcess();
        row->data.general_PlotEntryList->SortByPosition();
        row->data.dispersion_value = row->data.general_PlotEntryList->ComputedDispersion();
        // The list takes the row over from the smart pointer. Going through the table in order
        // puts the rows in the order given by row_index.
        plot.Add(row.release());
    }
    plot.SetVersionNumber(std::max(plot.GetVersionNumber(), kPlotListComputedVersion));
    // The overall row is shown for more than one text or search word, or set of them, even if only
    // one row had hits.
    plot.overall_row_wanted = T > 1 || S > 1;
    ShowProgressShortMessage(u"");
    // Rethrown last, when the list is complete and the progress message is cleared, so the caller
    // learns of the failure and still finds a consistent list.
    if (failure)
        std::rethrow_exception(failure);
    return plot.Count() > 0;
}

// ===========================================================================
// The holder's plot

TConcPlotList* T_WholeTindralHolder::ConcPlotList() const {
    // The unchecked cast relies on the registration below, whose create_list makes a TConcPlotList
    // for this analysis.
    return static_cast<TConcPlotList*>(AnalysisList(za_plot));
}

// Hands the holder the four operations of the plot: making its list, computing, saving and
// reading. They fetch the list through ConcPlotList and report false when there is none.
void RegisterZudedevancePlot() {
    TZudedevanceAnalysisStep step;
    step.analysis = za_plot;
    step.timing_slot = 12;
    step.create_list = [](T_WholeTindralHolder& holder) -> std::unique_ptr<TKNBaseLemmaMatchCapableList> {
        auto list =
            CreateKNList<TConcPlotList>(&holder, lt_zudedevance_plot_list, 0, &holder.ZudedevanceList());
        list->SetGridHeadings(CopyOfBaseHeadings(lt_zudedevance_plot_list));
        return list;
    };
    step.compute = [](T_WholeTindralHolder& holder) {
        TConcPlotList* plot = holder.ConcPlotList();
        if (!plot)
            return false;
        // The number of divisions comes from the shared display features, while the other plot
        // settings come from the holder. The final false means that sets in the options are not
        // used here.
        TRulerPlotWordCloudColoursRec features{};
        GetRulerPlotWordCloudFeatures(features);
        return ComputeConcPlot(*plot, holder.ZudedevanceList(), holder, holder.plot_settings,
                               features.plot_divisions, false);
    };
    step.save_section = [](T_WholeTindralHolder& holder, TStream& stream) {
        TConcPlotList* plot = holder.ConcPlotList();
        return plot && plot->SaveToStream(stream);
    };
    step.read_section = [](T_WholeTindralHolder& holder, TStream& stream) {
        TConcPlotList* plot = holder.ConcPlotList();
        if (!plot || !plot->ReadFromStream(stream))
            return false;
        // The overall entry and the list-wide word counts are worked out afresh from the rows, as
        // the counts are needed for drawing. Without rows the entry stays as it was read.
        if (plot->Count() > 0)
            plot->MakeOverallPlotEntry();
        return true;
    };
    RegisterZudedevanceAnalysis(step);
}

} // namespace kn
