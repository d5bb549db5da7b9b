/*
 * Keeps one statistics record per text plus an overall record, shows them in a statistics grid or
 * a file-name grid, and sorts, merges, saves and reads them. A row stores its bare file name and a
 * number into the list's folderlist; DataFormatted joins the two into a full name and
 * SetDataFormatted splits them again, so the folder list must keep its order while rows refer to
 * it. Cell values go from DrawgridDataRec through NumericalData to StatsValue, and Set1Sort must
 * choose a comparison before sorting uses it. A stream holds the rows first, then the overall
 * record, the folders and the caption.
 */
#include "core/shell/kn_stats_list.h"

#include "core/input/shared_chosen_files.h"
#include "genpack1/JulianDateRoutines.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/capped_sums.h"
#include "genpack1/convert_old_record_types.h"
#include "genpack1/file_utils_folders.h"
#include "genpack1/julian_date_and_time.h"
#include "genpack1/my_FileStreamU.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions_numbers.h"
#include "genpack1/my_types_mini.h"
#include "genpack3/headingsU.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/safe_file.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/codepages.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "suite/Maths_routines.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <set>
#include <string>
#include <unordered_map>

namespace kn {

using JulianDateRoutines::DateTimeToJulianAddingConst;
using JulianDateRoutines::JulianDateToYearMonthDayRemovingConst;

// The records are written to disk as raw bytes, so a change in size or padding would make existing
// files unreadable. The parts add up as 328 + 8 + 24 = 360 bytes.
static_assert(sizeof(Tone_text_stats_rec_old_base) == kStatsRecOldStoredBytes);
static_assert(sizeof(TMeanAndSD_Rec) == 8 && sizeof(TOne_text_stats_rec{}.spare) == 24);
static_assert(kStatsRecOldStoredBytes + 8 + 24 == kStatsRecStoredBytes);

namespace {

constexpr float kNoValue = kNotApplicableValue;
constexpr std::int32_t kFirstVersionWithStreamStrings = 11;
// Word lengths 1 to 50 have columns 28 to 77, and a length is also the index into word_lengths,
// whose element 0 has no column.
constexpr std::int32_t kLastWordLength = 50;

std::int32_t g_progress_snippet_n = 0;
UnicodeString g_progress_snippet_text;

// A stream string whose length is checked against the bytes left before
// anything is allocated; a damaged length raises, as ReadAString does.
UnicodeString ReadCheckedString(TStream& stream) {
    return ReadAStringFittingStream(stream);
}

// Stream strings from version 11, short strings (8-bit) before.
UnicodeString ReadNameOfVersion(TStream& stream, std::int32_t version) {
    if (version >= kFirstVersionWithStreamStrings)
        return ReadCheckedString(stream);
    std::string bytes;
    ReadShortString(stream, bytes);
    return AnsiBytesToUnicode(bytes);
}

// Writes an end marker over the first four bytes of the record's spare part, which is why the
// record is not const. The three parts must keep the order in which ReadStatsRecord reads them.
bool SaveStatsRecord(TStream& stream, TOne_text_stats_rec& rec) {
    const std::int32_t sentinel = kBaseBlockEndMarker;
    std::memcpy(rec.spare, &sentinel, sizeof sentinel);
    return stream.WriteWhole(rec.base) && stream.WriteWhole(rec.centrality_score) &&
           stream.WriteWhole(rec.spare);
}

// 360 bytes from version 22, the 328-byte older layout before; a token
// limit of 0 takes the one of the current word-list settings.
bool ReadStatsRecord(TStream& stream, TOne_text_stats_rec& rec, std::int32_t version) {
    if (version >= kFirstStatsVersionWith360Bytes) {
        if (!stream.ReadWhole(rec.base) || !stream.ReadWhole(rec.centrality_score) ||
            !stream.ReadWhole(rec.spare))
            return false;
    } else {
        Tone_text_stats_rec_old old{};
        if (!stream.ReadWhole(old.base))
            return false;
        OneTextStatsRecFromOld(old, rec);
    }
    if (rec.base.tokenlimit == 0) {
        TDevodore_settings_rec settings{};
        GetDevodoreSettings(settings);
        rec.base.tokenlimit = settings.tokenlimit;
    }
    return true;
}

// The date is a double kept in a byte array. Copying the bytes avoids reading it through a pointer
// of the wrong type or alignment; SetJulianOf is the counterpart.
double JulianOf(const Tone_text_stats_rec_old_base& base) {
    double value = 0;
    std::memcpy(&value, base.TextualDateAndTime.data(), sizeof value);
    return value;
}

void SetJulianOf(Tone_text_stats_rec_old_base& base, double value) {
    std::memcpy(base.TextualDateAndTime.data(), &value, sizeof value);
}

// Up to this point std_dev holds a sum of squared deviations, which is turned into the sample
// deviation: n = 5 and a sum of 16 give sqrt(16 / 4) = 2. Fewer than two values give 0, which also
// avoids dividing by zero.
float Finalised(const TText_stats_rec& s) {
    return s.n < 2 ? 0.0f : static_cast<float>(std::sqrt(static_cast<double>(s.std_dev) / (s.n - 1)));
}

// Keeps the raw count and its basis beside the computed share, so that the figure can be traced
// back to the numbers it came from.
TNumberDisplayAndSinglesRec OfTokens(double value, double total, TNumberDisplay display) {
    TNumberDisplayAndSinglesRec r =
        NumericalValue(Maths_routines::AsPercentOrPPMOfTotal(value, total, display), display);
    r.source_value = static_cast<float>(value);
    r.basis = static_cast<std::int32_t>(total);
    r.basis_str = u"tokens";
    return r;
}

// The segment statistics of columns 13 to 24: n, mean, deviation.
TNumberDisplayAndSinglesRec SegmentValue(const TText_stats_rec& s, std::int32_t which) {
    if (which == 0)
        return NumericalValue(static_cast<float>(s.n));
    return NumericalValue(which == 1 ? s.mean : s.std_dev, gdd_only_as_float);
}

// 1000 tokens over 250 entries give 4. A text without entries gives 0 instead of a division by
// zero.
float TokensPerType(const Tone_text_stats_rec_old_base& b) {
    return b.entries == 0 ? 0.0f
                          : static_cast<float>(b.text_info[word_stats].n) / static_cast<float>(b.entries);
}

std::int32_t Rounded(float value) {
    return static_cast<std::int32_t>(std::nearbyint(value));
}

} // namespace

// ===========================================================================
// Rows

TKNBaseStatsEntry::TKNBaseStatsEntry(const TOne_text_stats_rec& d, TKNStatsList* owned, bool clear_folderlist)
    : TKNBaseListObject(owned, owned ? owned->Patroa : nullptr), owner(owned) {
    // Cleared before SetDataFormatted, which puts this row's folder into the list and stores its
    // number. Clearing afterwards would leave the row with a number that points nowhere.
    if (clear_folderlist && owner)
        owner->folderlist.Clear();
    SetDataFormatted(d);
}

TKNBaseStatsEntry::TKNBaseStatsEntry(TKNStatsList* owned)
    : TKNBaseListObject(owned, owned ? owned->Patroa : nullptr), owner(owned) {}

void TKNBaseStatsEntry::ZeroTheDataRec() {
    fdata = TOne_text_stats_rec{};
}

TNumberDisplayAndSinglesRec TKNBaseStatsEntry::GetAValueAsSingle(std::int32_t row, std::int32_t column) {
    return owner ? owner->NumericalData(column, row) : TNumberDisplayAndSinglesRec{};
}

// Reads the text through the same path that fills the grid, so it matches the cell on the screen.
// That path expects a displayed column and a grid row, so both are converted first.
UnicodeString TKNBaseStatsEntry::GetAWordAsString(std::int32_t row, std::int32_t true_column) {
    if (!owner)
        return {};
    const TGrid_alternatives kind = owner->GridKind();
    std::int32_t column = true_column;
    // Turns the true column into its present position among the headings. A negative answer means
    // the column was not found, and the true number is then used as it is.
    if (TGridHeaderList* headings = owner->GridHeadings()) {
        const int current = headings->CurrentColumnNumber(true_column);
        if (current >= 0)
            column = current;
    }
    // The grid row of list row `row`: below the heading row and the overall row.
    std::int32_t grid_row = row + owner->OverallCount(kind) + 1;
    // In a statistics grid with several texts, list row 0 is grid row 2, below the headings and
    // the overall row; without an overall row it is grid row 1. The call takes the row by
    // reference and may change it.
    const TGrid_data_rec cell = owner->DrawgridDataRec(column, grid_row, kind);
    if (cell.data_type == ddt_string)
        return cell.word_details[dgso_main];
    return FormattedWithDecimals(cell.n_and_disp, cell.GridHeading.decimals, false);
}

// The name goes out without its folder. The folder number inside the record links it to the folder
// list that the owner writes after the rows.
bool TKNBaseStatsEntry::SaveToStream(TStream& stream) {
    try {
        return SaveStatsRecord(stream, fdata) && WriteAString(stream, fdata.filename);
    } catch (const std::exception&) {
        return false;
    }
}

bool TKNBaseStatsEntry::ReadFromStream(TStream& stream) {
    try {
        // The layout depends on the owner's version number, so the list must know its version
        // before its rows are read. A row without an owner is taken to have the 360-byte layout.
        const std::int32_t version = owner ? owner->GetVersionNumber() : kFirstStatsVersionWith360Bytes;
        if (!ReadStatsRecord(stream, fdata, version))
            return false;
        fdata.filename = ReadNameOfVersion(stream, version);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Returns a copy whose filename is the full name; the stored one stays bare. Without an owner, or
// with a folder number outside the list, the bare name comes back.
TOne_text_stats_rec TKNBaseStatsEntry::DataFormatted() const {
    TOne_text_stats_rec d = fdata;
    if (owner) {
        const UnicodeString folder = owner->FolderOf(fdata);
        if (!folder.empty())
            d.filename = IncludeTrailingPathDelimiter(folder) + fdata.filename;
    }
    return d;
}

// The inverse of DataFormatted: a full name goes in, the bare name is stored and the folder is
// exchanged for its number in the owner's list.
void TKNBaseStatsEntry::SetDataFormatted(const TOne_text_stats_rec& d) {
    fdata = d;
    const UnicodeString folder = ExtractFileDir(d.filename);
    fdata.filename = ExtractFileName(d.filename);
    // A date of exactly 0 counts as not set and becomes the present moment.
    if (JulianOf(fdata.base) == 0)
        SetJulianOf(fdata.base, DateTimeToJulianAddingConst(Now()));
    // Without an owner there is no folder list, so the folder part of the name is dropped and
    // foldernum stays as it came in the record.
    if (!owner)
        return;
    fdata.base.foldernum = owner->FolderNumber(folder);
}

double TKNBaseStatsEntry::TextualDate() const {
    return JulianOf(fdata.base);
}

void TKNBaseStatsEntry::SetTextualDate(double julian) {
    SetJulianOf(fdata.base, julian);
}

TChosenFileDetailsFullRec TKNBaseStatsEntry::DataAsChosenFileRec() const {
    TChosenFileDetailsFullRec r;
    r.ShortFileName = fdata.filename;
    r.basics.Size = fdata.base.file_size;
    r.basics.TextualDateAndTime = TextualDate();
    r.basics.Wanted = cf_wanted;
    // No folder list goes along with the record, so there is no index to give. The folder travels
    // as text in Path, which BuildKNFileDetails hands on.
    r.basics.FolderIndex = -1;
    // The adding routines make the empty jump-to list of a record without
    // one, and own it; a list made here would have no owner.
    r.jump_to = nullptr;
    r.Path = owner ? owner->FolderOf(fdata) : UnicodeString();
    return r;
}

// ===========================================================================
// The list

TKNStatsList::TKNStatsList(TKNBaseHolder* APatrao, TKorvaneList AlistType, TGrid_alternatives AbaseGridKind,
                           std::int32_t ASignature)
    : TKNEldestSister(APatrao, AbaseGridKind, AlistType, ASignature), fGridKind(AbaseGridKind) {
    Overall_stats.filename = u"Overall";
    folderlist.SetCaseSensitive(true);
    OnNumericalData = TOnNumericalData::Of<&TKNStatsList::NumericalData>(this);
    // Slot 0 compares names converted to 8-bit characters of the list's code page, slot 1 compares
    // them as Unicode.
    FindWordPosFunct[0] = TFindWordPosFunct::Of<&TKNStatsList::ComparePosInNameBytes>(this);
    FindWordPosFunct[1] = TFindWordPosFunct::Of<&TKNStatsList::ComparePosInName>(this);
}

TKNStatsList::~TKNStatsList() {
    // Called here because virtual calls made while clearing still reach this class's overrides;
    // from a base destructor they no longer would.
    Clear();
}

TKNBaseListObject* TKNStatsList::CreateEntry() {
    return new TKNBaseStatsEntry(this);
}

// The pointer is fetched before the base removes the entry, because afterwards the index stands
// for another row or for none. An index out of range gives a null pointer, which delete ignores.
void TKNStatsList::Remove(std::int32_t index) {
    TKNBaseListObject* row = index >= 0 && index < Count() ? Get(index) : nullptr;
    TKNEldestSister::Remove(index);
    delete row;
}

// Gives the folder's index and adds the folder if it is new: texts from A, B and A get 0, 1 and 0
// in an empty list. An empty folder gets an entry like any other, and FolderOf then gives back an
// empty text.
std::int32_t TKNStatsList::FolderNumber(const UnicodeString& folder) {
    // Folders are file identities: matched unit for unit, not as the
    // string list's own search matches, by the locale's collation, where
    // names composed differently are equal.
    // A run adds its texts folder by folder: the folder of the text before
    // is asked first, so a corpus of many folders costs no search per text.
    // The list may have changed since, so the folder is looked at again.
    const std::int32_t n = folderlist.Count();
    if (fLastFolder >= 0 && fLastFolder < n && folderlist[fLastFolder] == folder)
        return fLastFolder;
    std::int32_t found = -1;
    for (std::int32_t i = 0; i < n && found < 0; ++i)
        if (folderlist[i] == folder)
            found = i;
    fLastFolder = found >= 0 ? found : folderlist.Add(folder);
    return fLastFolder;
}

// The range test matters because the number may come straight from a file.
UnicodeString TKNStatsList::FolderOf(const TOne_text_stats_rec& rec) const {
    const std::int32_t n = rec.base.foldernum;
    return n >= 0 && n < folderlist.Count() ? folderlist[n] : UnicodeString();
}

// Joins folder and name for each row until one matches, so a lookup costs a pass over the list.
// For many lookups RowsByFullName builds the names once.
std::int32_t TKNStatsList::IndexOfFullName(const UnicodeString& name) const {
    for (std::int32_t i = 0; i < Count(); ++i)
        if (FullFilenameOf(i).fullname == name)
            return i;
    return -1;
}

TStatsFilenameRec TKNStatsList::FullFilenameOf(std::int32_t n) const {
    if (n < 0 || n >= Count())
        return {};
    return {Entry(n)->DataFormatted().filename};
}

// ---------------------------------------------------------------------------
// Values

const TOne_text_stats_rec* TKNStatsList::RecordOfRow(std::int32_t ARow) const {
    if (ARow == 0)
        return &Overall_stats;
    const std::int32_t n = const_cast<TKNStatsList*>(this)->ConvertedForOverallCount(ARow, fGridKind);
    return n >= 0 && n < Count() ? &Entry(n)->BaseData() : nullptr;
}

// Column 0 is the running number and needs no record, so it is answered before the row is looked
// up. A row without a record gives kNoValue.
TNumberDisplayAndSinglesRec TKNStatsList::NumericalData(std::int32_t ATrueCol, std::int32_t ARow) {
    if (ATrueCol == 0)
        return NumericalValue(static_cast<float>(ARow + 1));
    const TOne_text_stats_rec* rec = ARow < 0 ? nullptr : RecordOfRow(ARow);
    if (!rec)
        return NumericalValue(kNoValue);
    return StatsValue(*rec, ATrueCol, ARow);
}

// Maps a column number to a figure of the record. The sorting in Set1Sort uses the same numbers,
// so a column moved here must be moved there too. Column 1 holds the name and falls through to
// kNoValue.
TNumberDisplayAndSinglesRec TKNStatsList::StatsValue(const TOne_text_stats_rec& rec, std::int32_t column,
                                                     std::int32_t) const {
    const Tone_text_stats_rec_old_base& b = rec.base;
    const auto& info = b.text_info;
    switch (column) {
    case 2:
        return NumericalValue(static_cast<float>(b.file_size));
    case 3:
        return NumericalValue(static_cast<float>(b.overall_token_count));
    case 4:
        return NumericalValue(static_cast<float>(info[word_stats].n));
    case 5:
        return NumericalValue(static_cast<float>(b.sum_of_running_words_used_in_list));
    case 6:
        return NumericalValue(static_cast<float>(b.entries));
    case 7:
        // No tokens means no ratio; the test comes before the share is computed. With 250 entries
        // in 1000 tokens a percentage display shows 25.
        if (info[word_stats].n == 0)
            return NumericalValue(kNoValue);
        return OfTokens(b.entries, info[word_stats].n, WordsPerMillionDisplay());
    case 8:
        if (b.tokenlimit <= 0)
            return NumericalValue(kNoValue);
        // The mean is taken as a share of the token limit: a mean of 400 with a limit of 1000 is
        // 40 per cent. A limit of 0 or less has no answer, hence the test before it.
        return OfTokens(b.type_token100.mean, b.tokenlimit, WordsPerMillionDisplay());
    case 9:
        if (b.tokenlimit <= 0)
            return NumericalValue(kNoValue);
        return NumericalValue(b.type_token100.std_dev * 100.0f / static_cast<float>(b.tokenlimit),
                              gdd_only_as_float);
    case 10:
        return NumericalValue(static_cast<float>(b.tokenlimit));
    case 11:
        return NumericalValue(WordLengthMeanAndSD(b.word_lengths).mean, gdd_only_as_float);
    case 12:
        return NumericalValue(WordLengthMeanAndSD(b.word_lengths).sd, gdd_only_as_float);
    case 25:
        return NumericalValue(static_cast<float>(b.numbers_removed));
    case 26:
        return NumericalValue(static_cast<float>(b.stoplist_tokens_removed));
    case 27:
        return NumericalValue(static_cast<float>(b.stoplist_types_removed));
    default:
        break;
    }
    // Four segments with three values each fill these twelve columns. Column 17 gives (17 - 13) /
    // 3 = 1 and a remainder of 1, the mean of the second segment. This needs the four enumerators
    // to follow one another from sentence_stats.
    if (column >= 13 && column <= 24) {
        const auto segment = static_cast<Ttext_stats>(sentence_stats + (column - 13) / 3);
        return SegmentValue(info[segment], (column - 13) % 3);
    }
    if (column >= 28 && column <= 27 + kLastWordLength)
        return NumericalValue(static_cast<float>(b.word_lengths[static_cast<std::size_t>(column - 27)]));
    return NumericalValue(kNoValue);
}

// The overall row exists only in the statistics grid, and only from two texts on, since with one
// text it would repeat that text's row.
std::int32_t TKNStatsList::OverallCount(TGrid_alternatives grid_kind) {
    return Count() > 1 && grid_kind == grid_statistics ? 1 : 0;
}

std::int32_t TKNStatsList::OverallTokenCount(std::int32_t n) {
    if (n < 0 || !RecordOfRow(n))
        return 0;
    return Rounded(NumericalData(3, n).computed_value);
}

// A column counts as empty when no row, the overall one included, has a value above 0, so a column
// of zeros is empty too. Columns 0 and 1 are left to the base class.
bool TKNStatsList::IsEmptyDataColumn(std::int32_t ACol) {
    if (ACol <= 1)
        return TKNEldestSister::IsEmptyDataColumn(ACol);
    const std::int32_t rows = OverallCount(fGridKind) + Count();
    for (std::int32_t r = 0; r < rows; ++r)
        if (NumericalData(ACol, r).computed_value > 0)
            return false;
    return true;
}

// ---------------------------------------------------------------------------
// Grid cells

TGrid_head32 TKNStatsList::OneGridHeading(std::int32_t index, TGrid_alternatives grid_kind) {
    if (grid_kind != grid_filenames)
        return TKNEldestSister::OneGridHeading(index, grid_kind);
    // The standard headings are fetched at the first request and kept for later cells.
    if (fFilenameHeadings.empty())
        StandardGridHeaderArray(lt_filename_list, fFilenameHeadings);
    if (index < 0 || index >= static_cast<std::int32_t>(fFilenameHeadings.size()))
        return TGrid_head32{};
    return fFilenameHeadings[static_cast<std::size_t>(index)];
}

TGrid_data_rec TKNStatsList::DrawgridDataRec(std::int32_t column, std::int32_t& row,
                                             TGrid_alternatives grid_kind) {
    // The row goes in as a grid row and by reference. The test and the two cell routines below use
    // it as the base leaves it, counted from 0 beneath the heading row.
    TGrid_data_rec cell = TKNEldestSister::DrawgridDataRec(column, row, grid_kind);
    // The base counts the overall row of the base grid kind.
    cell.DataOK = row >= 0 && row < OverallCount(grid_kind) + Count();
    if (!cell.DataOK || cell.IsEdgeData)
        return cell;
    if (grid_kind == grid_filenames)
        FileViewCell(cell, row);
    else
        StatisticsViewCell(cell, row);
    return cell;
}

void TKNStatsList::FileViewCell(TGrid_data_rec& cell, std::int32_t row) {
    cell.FileStatus = fs_exists;
    // This view has no overall row, so the row is a list index and must lie below Count before
    // Entry is called.
    if (row >= Count())
        return;
    const TKNBaseStatsEntry& entry = *Entry(row);
    switch (cell.TrueColumn) {
    case 0:
        cell.data_type = ddt_string;
        cell.word_details[dgso_main] = IntToStr(row + 1);
        break;
    case 1: {
        const UnicodeString name = entry.DataFormatted().filename;
        cell.data_type = ddt_string;
        cell.word_details[dgso_main] = name;
        // Looks the file up each time the cell is asked for; the other columns keep the fs_exists
        // set at the start.
        cell.FileStatus = GetFileStatusOfAFile(name, GetUNCNetworkFilesChecking());
        break;
    }
    case 2:
        cell.data_type = ddt_number;
        cell.n_and_disp = NumericalValue(static_cast<float>(entry.BaseData().base.overall_token_count));
        break;
    case 3: {
        const TYearMonthDay ymd = JulianDateToYearMonthDayRemovingConst(entry.TextualDate());
        cell.data_type = ddt_string;
        // The date is kept as a number beside the text. The text itself has the form 2024.03.05,
        // with the year first and zeros filled in.
        cell.textual_date = entry.TextualDate();
        cell.word_details[dgso_main] = Format(u"%.4d.%.2d.%.2d", {ymd.year, ymd.month, ymd.day});
        break;
    }
    default:
        break;
    }
}

void TKNStatsList::StatisticsViewCell(TGrid_data_rec& cell, std::int32_t row) {
    cell.n_and_disp = TNumberDisplayAndSinglesRec{};
    const TOne_text_stats_rec* rec = RecordOfRow(row);
    if (cell.TrueColumn == 1) {
        cell.data_type = ddt_string;
        cell.word_details[dgso_main] = rec ? rec->filename : UnicodeString();
    } else if (cell.TrueColumn > 1) {
        cell.data_type = ddt_number;
        cell.n_and_disp = NumericalData(cell.TrueColumn, row);
    } else {
        cell.data_type = ddt_number;
        // Row 0 is the overall row and has a blank number. The texts start at row 1, so the row
        // number is already the text's number.
        cell.n_and_disp.computed_value = row > 0 ? static_cast<float>(row) : kBlankCellValue;
    }
    // Comes last because it works on the finished cell, value and display included.
    CheckForDontShowConstAndDecimals(cell);
}

// ---------------------------------------------------------------------------
// Sorting

void TKNStatsList::SetBase(TKNBaseListObject* P, TSortLevel) {
    // Keeps a copy with the full name, so that CompareFilenames compares folder and name together.
    // The comparison routines below set each row against this one copy, so it must be set before
    // they run.
    base_one_stats_rec = static_cast<TKNBaseStatsEntry*>(P)->DataFormatted();
}

namespace {

std::int32_t RowFileCompare(const TOne_text_stats_rec& row, const TOne_text_stats_rec& base) {
    return Compare2StringsCaseInsensitively(row.filename, base.filename);
}

const TOne_text_stats_rec RowRecord(void* row) {
    return static_cast<TKNBaseStatsEntry*>(row)->DataFormatted();
}

// Gives the numeric comparisons a reference into the row, without the record copy and name joining
// that DataFormatted does for each call.
const Tone_text_stats_rec_old_base& RowBase(void* row) {
    return static_cast<TKNBaseStatsEntry*>(row)->BaseData().base;
}

} // namespace

std::int32_t TKNStatsList::CompareFilenames(void* row) {
    return RowFileCompare(RowRecord(row), base_one_stats_rec);
}
std::int32_t TKNStatsList::CompareFileSizes(void* row) {
    return CompareCardinals(RowBase(row).file_size, base_one_stats_rec.base.file_size);
}
std::int32_t TKNStatsList::CompareTokens(void* row) {
    return CompareLongints(RowBase(row).overall_token_count, base_one_stats_rec.base.overall_token_count);
}
std::int32_t TKNStatsList::CompareEntries(void* row) {
    return CompareLongints(RowBase(row).entries, base_one_stats_rec.base.entries);
}
std::int32_t TKNStatsList::CompareTokensPerType(void* row) {
    return CompareSingles(TokensPerType(RowBase(row)), TokensPerType(base_one_stats_rec.base));
}
std::int32_t TKNStatsList::CompareSTTR(void* row) {
    return CompareSingles(RowBase(row).type_token100.mean, base_one_stats_rec.base.type_token100.mean);
}
std::int32_t TKNStatsList::CompareWordLengthMeans(void* row) {
    return CompareSingles(WordLengthMeanAndSD(RowBase(row).word_lengths).mean,
                          WordLengthMeanAndSD(base_one_stats_rec.base.word_lengths).mean);
}
std::int32_t TKNStatsList::CompareWordLengthSDs(void* row) {
    return CompareSingles(WordLengthMeanAndSD(RowBase(row).word_lengths).sd,
                          WordLengthMeanAndSD(base_one_stats_rec.base.word_lengths).sd);
}
// Which segment and which of its values are compared is state left by Set1Sort; anything but the
// count and the mean is taken as the deviation.
std::int32_t TKNStatsList::CompareSegments(void* row) {
    const TText_stats_rec& a = RowBase(row).text_info[compare_text_stat];
    const TText_stats_rec& b = base_one_stats_rec.base.text_info[compare_text_stat];
    switch (compare_textstat_wanted) {
    case tsw_N:
        return CompareLongints(a.n, b.n);
    case tsw_mean:
        return CompareSingles(a.mean, b.mean);
    default:
        return CompareSingles(a.std_dev, b.std_dev);
    }
}
// Set1Sort keeps compare_letter_num between 1 and 50, which keeps the index inside the array.
std::int32_t TKNStatsList::CompareLetterCounts(void* row) {
    const auto k = static_cast<std::size_t>(compare_letter_num);
    return CompareLongints(RowBase(row).word_lengths[k], base_one_stats_rec.base.word_lengths[k]);
}
std::int32_t TKNStatsList::CompareDates(void* row) {
    return CompareJulianDates(JulianOf(RowBase(row)), JulianOf(base_one_stats_rec.base));
}

// Picks the comparison for a column and stores it for the given level. A column without one
// returns early and leaves mainsorts[level] as the base class call left it. The answer is
// t3b_unknown in both cases, so it does not tell whether a comparison was set.
T3Boolean TKNStatsList::Set1Sort(TSortLevel level, std::int32_t Value) {
    TKNEldestSister::Set1Sort(level, Value);
    using C = TKNBaseListSortCompare;
    C compare;
    // The two views number their columns differently: 2 means tokens in the file-name view and
    // file size in the statistics view.
    if (fGridKind == grid_filenames) {
        switch (Value) {
        case 0:
        case 1:
            compare = C::Of<&TKNStatsList::CompareFilenames>(this);
            break;
        case 2:
            compare = C::Of<&TKNStatsList::CompareTokens>(this);
            break;
        case 3:
            compare = C::Of<&TKNStatsList::CompareDates>(this);
            break;
        default:
            return t3b_unknown;
        }
    } else if (Value == 1 || Value == 10) {
        compare = C::Of<&TKNStatsList::CompareFilenames>(this);
    } else if (Value == 2) {
        compare = C::Of<&TKNStatsList::CompareFileSizes>(this);
    } else if (Value == 3) {
        compare = C::Of<&TKNStatsList::CompareTokens>(this);
    } else if (Value == 6) {
        compare = C::Of<&TKNStatsList::CompareEntries>(this);
    } else if (Value == 7) {
        compare = C::Of<&TKNStatsList::CompareTokensPerType>(this);
    } else if (Value == 8) {
        compare = C::Of<&TKNStatsList::CompareSTTR>(this);
    } else if (Value == 11) {
        compare = C::Of<&TKNStatsList::CompareWordLengthMeans>(this);
    } else if (Value == 12) {
        compare = C::Of<&TKNStatsList::CompareWordLengthSDs>(this);
    } else if (Value >= 13 && Value <= 24) {
        // The same arithmetic as in StatsValue: column 18 gives (18 - 13) / 3 = 1 and a remainder
        // of 2, the deviation of the second segment. The remainder is cast to the enumeration,
        // whose values must therefore run count, mean, deviation.
        compare_text_stat = static_cast<Ttext_stats>(sentence_stats + (Value - 13) / 3);
        compare_textstat_wanted = static_cast<TTextStat_wanted>((Value - 13) % 3);
        compare = C::Of<&TKNStatsList::CompareSegments>(this);
    } else if (Value >= 28 && Value <= 27 + kLastWordLength) {
        // Column 30 compares the number of three-letter words.
        compare_letter_num = Value - 27;
        compare = C::Of<&TKNStatsList::CompareLetterCounts>(this);
    } else {
        return t3b_unknown;
    }
    KNSortComparisons.mainsorts[level] = compare;
    return t3b_unknown;
}

// ---------------------------------------------------------------------------
// Lookups

std::int32_t TKNStatsList::Find_Word(const void* w, const void*, const void*, std::int32_t upto) {
    base_compare_pointer = w;
    if (!w)
        return -1;
    const std::int32_t found = IndexOfFullName(PointerToString(w));
    return found < std::min(upto, Count()) ? found : -1;
}

std::int32_t TKNStatsList::ComparePosInName(TKNBaseListObject* row, bool at_start, bool at_end,
                                            bool is_number) {
    const UnicodeString name = static_cast<TKNBaseStatsEntry*>(row)->DataFormatted().filename;
    return DoAComparePosOfWord(name.c_str(), at_start, at_end, is_number);
}

std::int32_t TKNStatsList::ComparePosInNameBytes(TKNBaseListObject* row, bool at_start, bool at_end,
                                                 bool is_number) {
    // The converted name needs a variable of its own, because the comparison is given a pointer
    // into it and the bytes must live until it returns.
    const std::string name =
        UnicodeToCodePage(CodePage(), static_cast<TKNBaseStatsEntry*>(row)->DataFormatted().filename);
    return DoAComparePosOfWord(name.c_str(), at_start, at_end, is_number);
}

std::int32_t TKNStatsList::Find_PosWord(const void* w, TCaseSensitivity case_sensitivity, bool at_start,
                                        bool at_end, bool is_number, std::int32_t from_row) {
    return TKNEldestSister::Find_PosWord(w, case_sensitivity, at_start, at_end, is_number, from_row);
}

// ---------------------------------------------------------------------------
// Files

std::int32_t TKNStatsList::FilesStillExisting() {
    // Folders found gone; a missing file alone says nothing of its folder.
    std::set<UnicodeString> wanting;
    std::int32_t existing = 0;
    for (std::int32_t i = 0; i < Count(); ++i) {
        MyYieldProcess();
        TKNBaseStatsEntry& entry = *Entry(i);
        const UnicodeString folder = FolderOf(entry.BaseData());
        bool available = false;
        if (!wanting.contains(folder)) {
            available = DriveAndFileExist(entry.DataFormatted().filename);
            // The folder is tested only after a file in it was not found. An empty folder is not
            // remembered, because bare names have no folder in common that could be gone.
            if (!available && !folder.empty() && !DriveAndFolderExist(folder))
                wanting.insert(folder);
        }
        entry.BaseData().base.file_still_available = available;
        if (available)
            ++existing;
    }
    return existing;
}

std::int32_t TKNStatsList::FilesStillExisting(bool) {
    return FilesStillExisting();
}

std::int32_t TKNStatsList::DoAFilenameSearchAndReplace(const UnicodeString& search,
                                                       const UnicodeString& replace, bool within_path_only) {
    const std::uint32_t lcid = Patroa ? Patroa->LCID() : 0;
    // The search text is put into capitals once here, and both replacing routines pass it on in
    // that form. The replacement keeps the case in which it was typed.
    const UnicodeString upper_search = Uppercase(lcid, search);
    return within_path_only ? ReplaceInFolders(upper_search, replace)
                            : ReplaceInFileNames(upper_search, replace);
}

// Changing one entry renames the folder for all rows that hold its number, so the rows themselves
// are not touched. The result counts folders, not texts. Two folders that become equal keep
// separate entries, so the numbers stay valid.
std::int32_t TKNStatsList::ReplaceInFolders(const UnicodeString& search, const UnicodeString& replace) {
    const std::uint32_t lcid = Patroa ? Patroa->LCID() : 0;
    std::int32_t changed = 0;
    const std::int32_t n = folderlist.Count();
    for (std::int32_t i = 0; i < n; ++i) {
        ReportProgressPercent(i * 100 / n);
        MyYieldProcess();
        UnicodeString folder = folderlist[i];
        if (ReplaceFirstIgnoringCase(lcid, folder, search, replace)) {
            folderlist.SetStrings(i, folder);
            ++changed;
        }
    }
    return changed;
}

// Works on the stored bare names, so a match in the folder part is not found here. The result
// counts texts, and the first occurrence in each name is replaced.
std::int32_t TKNStatsList::ReplaceInFileNames(const UnicodeString& search, const UnicodeString& replace) {
    const std::uint32_t lcid = Patroa ? Patroa->LCID() : 0;
    std::int32_t changed = 0;
    for (std::int32_t i = 0; i < Count(); ++i) {
        ReportProgressPercent(i * 100 / Count());
        MyYieldProcess();
        if (ReplaceFirstIgnoringCase(lcid, Entry(i)->BaseData().filename, search, replace))
            ++changed;
    }
    return changed;
}

// Goes on after a text that was not added, so the others still get in; the answer is then false.
// An empty list gives true.
bool TKNStatsList::BuildKNFileDetails(TKNFileDetails* list) {
    if (!list)
        return false;
    bool result = true;
    for (std::int32_t i = 0; i < Count(); ++i) {
        MyYieldProcess();
        const TChosenFileDetailsFullRec full = Entry(i)->DataAsChosenFileRec();
        TChosenFileRec rec;
        rec.data = full.basics;
        rec.ShortFileName = full.ShortFileName;
        if (!list->AddIfNotInAlready(std::move(rec), full.Path))
            result = false;
    }
    return result;
}

// ---------------------------------------------------------------------------
// Dates

void TKNStatsList::TellDate(std::int32_t n, TDateTime date) {
    // The row number comes back from the date updater, so it is checked before use.
    if (n >= 0 && n < Count())
        Entry(n)->SetTextualDate(DateTimeToJulianAddingConst(date));
}

void TKNStatsList::DateAllFromFileList(void*, const UnicodeString& FilenameWithList) {
    if (FileExists(FilenameWithList)) {
        // The updater works through three callbacks, one for the number of rows, one for a row's
        // full name and one to set its date, and so needs no access to the list itself.
        TFileDateUpdater updater(
            TFileDateUpdater::TGetNumberOfFiles::Of<&TKNStatsList::RowCountForDates>(this),
            TFileDateUpdater::TGetAFilename::Of<&TKNStatsList::FullNameForDates>(this),
            TFileDateUpdater::TTellAFileDate::Of<&TKNStatsList::TellDate>(this));
        updater.HandleAFileList(FilenameWithList);
    }
    ListModified.Include(mod_edited);
}

void TKNStatsList::ReReadFileDates(void*) {
    for (std::int32_t i = 0; i < Count(); ++i) {
        const UnicodeString name = FullFilenameOf(i).fullname;
        // A text whose file is not there keeps the date it had.
        if (FileExists(name))
            Entry(i)->SetTextualDate(JulianDateRoutines::DateAndTimeToJulianAddingConst(GetFileAge(name)));
    }
    ListModified.Include(mod_edited);
}

void TKNStatsList::SetSelectedToJulianDate(void*, double) {
    ListModified.Include(mod_edited);
}

// ---------------------------------------------------------------------------
// Overall row. The counts come from ".stats" files: they are added capped.

void TKNStatsList::ComputeTotalWordStats() {
    // Summed in 64 bits so that the sum itself cannot wrap: two texts of 1,500,000,000 words give
    // 3,000,000,000, which is then capped to what 32 bits hold.
    std::int64_t total = 0;
    for (std::int32_t i = 0; i < Count(); ++i)
        total += Entry(i)->BaseData().base.text_info[word_stats].n;
    Overall_stats.base.text_info[word_stats].n = CappedSum<std::int32_t>(total);
}

void TKNStatsList::SetStopListInfo(std::int32_t types, std::int32_t tokens,
                                   const TStatsWordLengths& lengths) {
    Tone_text_stats_rec_old_base& o = Overall_stats.base;
    // The figures are reduced only when the settings ask for it, while the numbers removed are
    // recorded in either case. The reduction changes the totals in place, so a second call would
    // subtract again.
    if (GetStopListSettings(current_tool_var).SubtractWordLengths) {
        o.entries -= types;
        o.text_info[word_stats].n -= tokens;
        for (std::size_t k = 0; k < o.word_lengths.size(); ++k)
            o.word_lengths[k] -= lengths[k];
    }
    o.stoplist_tokens_removed = tokens;
    o.stoplist_types_removed = types;
}

void TKNStatsList::ConvertToFilenamesList() {
    ChangeListType(lt_filename_list);
    // From here on sorting and the overall count follow the file-name view: columns 0 to 3 have
    // comparisons and there is no overall row. The rows are kept as they are.
    fGridKind = grid_filenames;
    if (TGridHeaderList* headings = GridHeadings()) {
        // The set replaces whatever headings there were, also when the
        // list was converted before.
        headings->SetListType(lt_filename_list);
        headings->Clear();
        TGrid_header_array standard;
        StandardGridHeaderArray(lt_filename_list, standard);
        for (const TGrid_head32& h : standard)
            headings->AddOne(h);
    }
}

void TKNStatsList::ClearCentralityScores() {
    for (std::int32_t i = 0; i < Count(); ++i)
        Entry(i)->BaseData().centrality_score = TMeanAndSD_Rec{0, 0};
}

// A row out of range gives the same pair of zeros as a cleared score, so the two cannot be told
// apart by the answer.
TMeanAndSD_Rec TKNStatsList::GetCentralityScore(std::int32_t n) const {
    return n >= 0 && n < Count() ? Entry(n)->BaseData().centrality_score : TMeanAndSD_Rec{0, 0};
}

void TKNStatsList::SetCentralityScore(std::int32_t n, const TMeanAndSD_Rec& value) {
    if (n >= 0 && n < Count())
        Entry(n)->BaseData().centrality_score = value;
}

void TKNStatsList::MergeOverall(const TOne_text_stats_rec& other, std::int32_t EntriesCount,
                                bool same_limits) {
    Tone_text_stats_rec_old_base& o = Overall_stats.base;
    const Tone_text_stats_rec_old_base& a = other.base;
    // Means measured over stretches of different lengths cannot be combined, so with unequal token
    // limits the mean is set to 0.
    if (same_limits)
        o.type_token100 = Maths_routines::MergedTextStats(o.type_token100, a.type_token100);
    else
        o.type_token100.mean = 0;
    AddCapped(o.file_size, a.file_size);
    // Assigned, not added: a word in both lists is one entry in the merged list, so the sum would
    // be too high. The caller passes the merged number.
    o.entries = EntriesCount;
    AddCapped(o.overall_token_count, a.overall_token_count);
    AddCapped(o.stoplist_tokens_removed, a.stoplist_tokens_removed);
    AddCapped(o.stoplist_types_removed, a.stoplist_types_removed);
    AddCapped(o.numbers_removed, a.numbers_removed);
    for (std::size_t k = 0; k < o.text_info.size(); ++k)
        o.text_info[k] = Maths_routines::MergedTextStats(o.text_info[k], a.text_info[k]);
    for (std::size_t k = 0; k < o.word_lengths.size(); ++k)
        AddCapped(o.word_lengths[k], a.word_lengths[k]);
}

std::unordered_map<UnicodeString, std::int32_t> TKNStatsList::RowsByFullName() const {
    // Two texts are one only when their full names are the same exactly.
    // The names are gathered once, so that merging is not a search of the
    // whole list for every text. A name held twice stands for its first row.
    std::unordered_map<UnicodeString, std::int32_t> rows;
    for (std::int32_t i = 0; i < Count(); ++i)
        rows.emplace(FullFilenameOf(i).fullname, i);
    return rows;
}

// Element i belongs to row i of the other list and holds the matching row here, or -1. If this
// list has a, b, c and the other c, x, the result is 2, -1.
std::vector<std::int32_t> TKNStatsList::RowsOfTextsOf(const TKNStatsList& Another) const {
    const std::unordered_map<UnicodeString, std::int32_t> rows = RowsByFullName();
    std::vector<std::int32_t> found;
    found.reserve(static_cast<std::size_t>(Another.Count()));
    for (std::int32_t i = 0; i < Another.Count(); ++i) {
        const auto row = rows.find(Another.FullFilenameOf(i).fullname);
        found.push_back(row == rows.end() ? -1 : row->second);
    }
    return found;
}

bool TKNStatsList::MergeWith(TKNStatsList& Another, std::int32_t EntriesCount, std::int16_t tokenlimit,
                             std::int16_t another_tokenlimit) {
    ReportProgressShortMessage(u"statistics");
    std::unordered_map<UnicodeString, std::int32_t> rows = RowsByFullName();
    const std::int32_t n = Another.Count();
    for (std::int32_t i = 0; i < n; ++i) {
        ReportProgressPercent(i * 100 / n);
        MyYieldProcess();
        // Taken with its full name, because the folder number means something only in the other
        // list. The new row splits the name again and gets a number in this list's folders.
        const TOne_text_stats_rec d = Another.Entry(i)->DataFormatted();
        if (rows.contains(d.filename))
            continue;
        // The false keeps the folder list; clearing it would break the folder numbers of the rows
        // already here.
        Add(new TKNBaseStatsEntry(d, this, false));
        // The map is kept in step with the list, so a name that occurs twice in the other list is
        // added once.
        rows.emplace(FullFilenameOf(Count() - 1).fullname, Count() - 1);
    }
    MergeOverall(Another.Overall_stats, EntriesCount, tokenlimit == another_tokenlimit);
    return true;
}

// ---------------------------------------------------------------------------
// Streams and the ".stats" file

bool TKNStatsList::SaveFoldersAndCaption(TStream& stream) {
    if (!SaveStatsRecord(stream, Overall_stats))
        return false;
    const std::int32_t folders = folderlist.Count();
    if (!stream.WriteWhole(folders))
        return false;
    for (std::int32_t i = 0; i < folders; ++i)
        WriteAString(stream, ConvertedAppFolderInFilename(folderlist[i], true));
    WriteAString(stream, Overall_stats.filename);
    return true;
}

bool TKNStatsList::SaveToStream(TStream& stream) {
    // The frame forgets the modifications once the rows are written; the
    // list is not saved until the overall row, folders and caption are too.
    const TListModificationsSet modified = ListModified;
    try {
        // The rows are written in the 360-byte layout whatever version the list was read from, so
        // the number must say at least 22 before the base class writes anything. A list read as
        // version 11 is saved as 22, a later number stays.
        SetVersionNumber(std::max(GetVersionNumber(), kFirstStatsVersionWith360Bytes));
        const bool rows = TKNEldestSister::SaveToStream(stream);
        if (SaveFoldersAndCaption(stream) && rows)
            return true;
    } catch (const std::exception&) {
    }
    ListModified = modified;
    return false;
}

bool TKNStatsList::ReadOverallFoldersAndCaption(TStream& stream) {
    const std::int32_t version = GetVersionNumber();
    if (!ReadStatsRecord(stream, Overall_stats, version))
        return false;
    std::int32_t folders = 0;
    // Every folder takes at least its count (or length byte).
    const std::int64_t smallest = version >= kFirstVersionWithStreamStrings ? 4 : 1;
    // The count is checked against the bytes left before any folder is read: with 40 bytes left
    // and 4 for each folder at least, a count above 10 is refused. A damaged count thus cannot
    // start a huge loop.
    if (!stream.ReadWhole(folders) || folders < 0 || folders > stream.BytesLeft() / smallest)
        return false;
    folderlist.Clear();
    // Added one by one in stored order, without looking for duplicates, so that each folder gets
    // the number the rows were saved with. Until this is done the rows have no valid folders.
    for (std::int32_t i = 0; i < folders; ++i)
        folderlist.Add(ConvertedAppFolderInFilename(ReadNameOfVersion(stream, version), false));
    Overall_stats.filename = ReadNameOfVersion(stream, version);
    return true;
}

bool TKNStatsList::ReadFromStream(TStream& stream) {
    try {
        return TKNEldestSister::ReadFromStream(stream) && ReadOverallFoldersAndCaption(stream);
    } catch (const std::exception&) {
        return false;
    }
}

// The signature is checked first, which also moves the stream on to the list's data. A file that
// cannot be opened gives false like a damaged one. Rows read before a later part fails are not
// removed here.
bool TKNStatsList::ReadFromFile(const UnicodeString& filename) {
    try {
        TFileStream stream(filename, fmOpenRead | fmShareDenyNone);
        TCheckSignature check{};
        if (!DiskSignatureISOKForToolAndList(check, current_tool_var, lt_statistics_list, stream, reading))
            return false;
        return ReadFromStream(stream);
    } catch (const std::exception&) {
        return false;
    }
}

bool TKNStatsList::SaveToFile(const UnicodeString& filename) {
    try {
        // The whole file is built in memory first, so a failure while writing the list leaves the
        // file on disk untouched. Only complete bytes are passed on to replace it, and the old
        // file is kept as a backup.
        TMemoryStream stream;
        TCheckSignature check{};
        if (!DiskSignatureISOKForToolAndList(check, current_tool_var, lt_statistics_list, stream, writing) ||
            !SaveToStream(stream))
            return false;
        const std::string_view bytes(static_cast<const char*>(stream.Memory()),
                                     static_cast<std::size_t>(stream.Size()));
        return SafeReplaceFile(filename, bytes, false, TOldFileKeeping::keep_as_bak);
    } catch (const std::exception&) {
        return false;
    }
}

// ===========================================================================
// Unit routines

void FinaliseStandardDeviations(TOne_text_stats_rec& rec) {
    for (const Ttext_stats s : {sentence_stats, paragraph_stats, heading_stats, section_stats})
        rec.base.text_info[s].std_dev = Finalised(rec.base.text_info[s]);
    rec.base.type_token100.std_dev = Finalised(rec.base.type_token100);
}

// Each length is weighted by its number of words. Two words of 2 letters and two of 4 give n = 4,
// sum = 12 and mean 3; the squares add up to 4, so the deviation is sqrt(4 / 3), about 1.15. No
// words give 0 for both.
TMeanAndSD_Rec WordLengthMeanAndSD(const TStatsWordLengths& lengths) {
    double n = 0;
    double sum = 0;
    for (std::int32_t L = 1; L <= kLastWordLength; ++L) {
        n += lengths[static_cast<std::size_t>(L)];
        sum += static_cast<double>(L) * lengths[static_cast<std::size_t>(L)];
    }
    TMeanAndSD_Rec r{0, 0};
    if (n < 1)
        return r;
    r.mean = static_cast<float>(sum / n);
    double squares = 0;
    for (std::int32_t L = 1; L <= kLastWordLength; ++L) {
        const double d = static_cast<double>(r.mean) - L;
        squares += d * d * lengths[static_cast<std::size_t>(L)];
    }
    // A single word has no deviation, and n - 1 would be 0. The test on squares keeps a negative
    // sum, which negative counts could produce, away from the square root.
    if (n > 1 && squares > 0)
        r.sd = static_cast<float>(std::sqrt(squares / (n - 1)));
    return r;
}

// Fills a cell of a plain file-name grid without going through DrawgridDataRec. Row 0 is the
// headings and column 0 the numbers; the remaining cells carry the full name whatever their
// column. Where there is nothing to show, the cell goes back without DataOK being set here.
TGrid_data_rec AStatsFilenameDataRec(TKNBaseDataClass* aList, std::int32_t TheCol, std::int32_t TheRow) {
    TGrid_data_rec cell;
    auto* list = dynamic_cast<TKNStatsList*>(aList);
    if (Global_Busy_Dont_Show_Data || !list)
        return cell;
    if (TheRow == 0) {
        cell.GridHeading = list->OneGridHeading(TheCol, list->GridKind());
        list->TopRowDataRec(TheCol, cell);
        return cell;
    }
    if (TheCol == 0) {
        list->LeftmostColumnDataRec(TheRow, cell);
        return cell;
    }
    // This grid has no overall row, so grid row 1 is list row 0.
    const std::int32_t row = TheRow - 1;
    // A list in the middle of an action is not read, since its rows may be changing.
    if (list->ListBusy() != no_action || row < 0 || row >= list->Count())
        return cell;
    const TKNBaseStatsEntry& entry = *list->Entry(row);
    cell.IsMainWordColumn = TheCol == list->MainWordColumn();
    cell.show_word = true;
    cell.data_type = ddt_string;
    cell.word_details[dgso_main] = entry.DataFormatted().filename;
    cell.textual_date = entry.TextualDate();
    cell.FileStatus = GetFileStatusOfAFile(cell.word_details[dgso_main], GetUNCNetworkFilesChecking());
    cell.DataOK = true;
    return cell;
}

// There is one number and one text for the whole program, so each call replaces what the last one
// stored.
void StoreProgressSnippet(std::int32_t n, const UnicodeString& text) {
    g_progress_snippet_n = n;
    g_progress_snippet_text = text;
}

std::int32_t StoredProgressSnippetNumber() {
    return g_progress_snippet_n;
}

UnicodeString StoredProgressSnippetText() {
    return g_progress_snippet_text;
}

} // namespace kn
