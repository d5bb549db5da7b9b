// The rows, lists, stream forms, grid cells and sorts of the key-word plot,
// link and link-cluster lists.
#include "core/devodore_stuff/devodore_tree.h"
#include "core/shell/kn_stats_list.h"
#include "core/shell/korvaneholder.h"
#include "core/zuruvizo_stuff/zuruvizo_base.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Kdef_fontruns.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/my_FileStreamU.h"
#include "genpack1/my_string_functions_numbers.h"
#include "genpack1/my_types_mini.h"
#include "genpack3/work_KN_base_edits.h"
#include "genpack3/work_base_elements.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/codepages.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_colours.h"
#include "sharedbuf/sharedbuf_records.h"
#include "suite/Base_headingsu.h"
#include "suite/Maths_routines.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>

namespace kn {

namespace {

std::int32_t Sign(std::int32_t r) {
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Rounded half to even and held inside the integers: a value read from a
// file may be no number at all.
std::int32_t RoundedCloudValue(double value) {
    if (!std::isfinite(value))
        return 0;
    return static_cast<std::int32_t>(Round(std::clamp<double>(value, INT32_MIN, INT32_MAX)));
}

// A text of a row in its form: 8-bit in the list's code page, or UTF-16.
UnicodeString RowText(const void* p, bool wide, const TKNBaseDataClass* list) {
    if (!p)
        return {};
    if (wide)
        return UnicodeString(static_cast<const char16_t*>(p));
    return CodePageToUnicode(list ? list->CodePage() : 0, static_cast<const char*>(p));
}

void* NewRowText(const UnicodeString& text, bool wide, const TKNBaseDataClass* list) {
    if (wide)
        return MyNewPChar(text.c_str());
    return MyNewPAnsichar(UnicodeToCodePage(list ? list->CodePage() : 0, text).c_str());
}

void ConvertRowTextToUnicode(void*& p, bool& wide, std::uint32_t codepage) {
    if (wide)
        return;
    if (p) {
        char16_t* made = MyNewPChar(CodePageToUnicode(codepage, static_cast<const char*>(p)).c_str());
        DeletePAnsichar(static_cast<char*>(p));
        p = made;
    }
    wide = true;
}

// A younger sister without its main list has no text form: its rows are
// 8-bit.
bool RowsAreWide(const TKNBaseDataClass* list) {
    const auto* younger = dynamic_cast<const TKNYoungerSister*>(list);
    if (younger && !younger->HasElderSister())
        return false;
    const auto* sister = dynamic_cast<const TKNSister*>(list);
    return sister && sister->IsTextFormatUnicode();
}

// Writes a row's text in the list's form, whatever form the row holds it
// in, so that the list reads it back.
bool WriteRowText(TStream& stream, const void* p, bool wide, const TKNBaseDataClass* list) {
    const bool list_wide = list ? RowsAreWide(list) : wide;
    if (list_wide == wide)
        return WriteUnknownLengthPointer(stream, p, wide);
    const UnicodeString text = RowText(p, wide, list);
    if (list_wide)
        return WriteUnknownLengthPointer(stream, text.c_str(), true);
    return WriteUnknownLengthPointer(stream, UnicodeToCodePage(list->CodePage(), text).c_str(), false);
}

// Whether `count` items of `item_bytes` each can still be in the stream.
bool ItemsFitIn(TStream& stream, std::int64_t count, std::int64_t item_bytes) {
    return count >= 0 && count <= (stream.Size() - stream.Position()) / item_bytes;
}

// The absolute value of a count read from a file; the lowest int32 has none
// and is taken as the highest.
std::int32_t AbsoluteCount(std::int32_t value) {
    if (value == std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::max();
    return value < 0 ? -value : value;
}

} // namespace

// ---------------------------------------------------------------------------
// Plot rows

TKWPlotEntry::TKWPlotEntry(TKWPlotList* AParent)
    : TKNBaseListObject(AParent, AParent ? AParent->Patroa : nullptr), texts_wide_(RowsAreWide(AParent)) {
    data.plot_positions = new TGeneralPlotDataList(0, 0);
}

TKWPlotEntry::TKWPlotEntry(TKWPlotList* AParent, const TKWPlot_entry_rec& d, bool IsOverall)
    : TKNBaseListObject(AParent, AParent ? AParent->Patroa : nullptr), data(d),
      texts_wide_(RowsAreWide(AParent)) {
    data.IsOverallEntry = IsOverall ? 1 : 0;
    if (!data.plot_positions)
        data.plot_positions = new TGeneralPlotDataList(data.words_in_file, data.divisions);
}

TKWPlotEntry::~TKWPlotEntry() {
    ClearData();
    delete data.plot_positions;
}

void TKWPlotEntry::ClearData() {
    Global_DeleteFuncts[texts_wide_](data.w);
    data.w = nullptr;
    if (data.plot_positions)
        data.plot_positions->Clear();
}

void TKWPlotEntry::ZeroTheDataRec() {
    ClearData();
    TGeneralPlotDataList* positions = data.plot_positions;
    data = TKWPlot_entry_rec{};
    data.plot_positions = positions;
}

void TKWPlotEntry::ConvertEntryToUnicode(std::uint32_t codepage) {
    ConvertRowTextToUnicode(data.w, texts_wide_, codepage);
}

TNumberDisplayAndSinglesRec TKWPlotEntry::GetAValueAsSingle(std::int32_t row, std::int32_t column) {
    return Parent ? Parent->NumericalData(column, row) : TNumberDisplayAndSinglesRec{};
}

UnicodeString TKWPlotEntry::MainWordOnly() {
    return RowText(data.w, texts_wide_, Parent);
}

UnicodeString TKWPlotEntry::GetAWordAsString(std::int32_t, std::int32_t AColNum) {
    return AColNum == 1 ? MainWordOnly() : UnicodeString();
}

void TKWPlotEntry::SetAWordAsString(std::int32_t, std::int32_t AColNum, const UnicodeString& text) {
    if (AColNum != 1)
        return;
    void* made = NewRowText(text, texts_wide_, Parent);
    Global_DeleteFuncts[texts_wide_](data.w);
    data.w = made;
}

bool TKWPlotEntry::ReadFromStream(TStream& stream) {
    try {
        ClearData();
        // The short form leaves the fields it lacks at zero.
        std::memset(&data, 0, kKWPlotEntryStoredBytes);
        texts_wide_ = RowsAreWide(Parent);
        const std::int32_t version = Parent ? Parent->GetVersionNumber() : kKWPlotListVersion;
        if (version < kKWPlotFirstFullRowVersion) {
            std::int32_t old[5] = {};
            if (!stream.ReadWhole(old, kKWPlotOldStoredBytes))
                return false;
            std::memcpy(&data.plot_keyness, &old[0], 4);
            std::memcpy(&data.dispersion, &old[1], 4);
            data.link_tokens = old[2];
            data.words_in_file = old[3];
            data.hits = old[4];
            data.divisions = 8;
        } else if (!stream.ReadWhole(&data, static_cast<std::int64_t>(kKWPlotEntryStoredBytes))) {
            return false;
        }
        data.w = ReadUnknownLengthPointer(stream, texts_wide_);
        // The positions are scaled by the row read.
        delete data.plot_positions;
        data.plot_positions = nullptr;
        data.plot_positions = new TGeneralPlotDataList(data.words_in_file, data.divisions);
        return data.plot_positions->ReadFromStream(stream);
    } catch (const std::exception&) {
        return false;
    }
}

bool TKWPlotEntry::SaveToStream(TStream& stream) {
    try {
        if (!stream.WriteWhole(&data, static_cast<std::int64_t>(kKWPlotEntryStoredBytes)) ||
            !WriteRowText(stream, data.w, texts_wide_, Parent))
            return false;
        TGeneralPlotDataList none(data.words_in_file, data.divisions);
        return (data.plot_positions ? *data.plot_positions : none).SaveToStream(stream);
    } catch (const std::exception&) {
        return false;
    }
}

// ---------------------------------------------------------------------------
// The plot list

TKWPlotList::TKWPlotList(TKNBaseHolder* APatrao, TKNEldestSister* AKeyWords)
    : TKNPlottingList(APatrao, grid_kw_plot, lt_KW_plot_list, static_cast<std::int32_t>(current_tool_var),
                      AKeyWords) {
    TRulerPlotWordCloudColoursRec ruler{};
    GetRulerPlotWordCloudFeatures(ruler);
    TKWPlot_entry_rec overall{};
    overall.words_in_file = -1;
    overall.divisions = ruler.plot_divisions;
    overall.plot_positions = new TGeneralPlotDataList(-1, ruler.plot_divisions);
    OverallPlotEntry = std::make_unique<TKWPlotEntry>(this, overall, true);
}

TKWPlotList::~TKWPlotList() {
    OverallPlotEntry.reset();
    Clear();
}

TKNBaseListObject* TKWPlotList::CreateEntry() {
    return new TKWPlotEntry(this);
}

void TKWPlotList::Remove(std::int32_t index) {
    RemoveAndFreeRow(*this, index);
}

TKWPlot_entry_rec TKWPlotList::PlotData(std::int32_t ARow) const {
    if (ARow == 0)
        return OverallPlotEntry->data;
    if (ARow < 1 || ARow > Count() || !Get(ARow - 1))
        return TKWPlot_entry_rec{};
    return Entry(ARow - 1)->data;
}

TGeneralPlotSettings& TKWPlotList::PlotSettings() {
    if (auto* holder = dynamic_cast<TKorvaneholder*>(Patroa))
        return holder->plot_settings;
    return own_plot_settings_;
}

bool TKWPlotList::SaveToStream(TStream& stream) {
    try {
        SetVersionNumber(std::max(GetVersionNumber(), kKWPlotListVersion));
        return TKNPlottingList::SaveToStream(stream) && OverallPlotEntry->SaveToStream(stream) &&
               stream.WriteWhole(&PlotSettings(), static_cast<std::int64_t>(sizeof(TGeneralPlotSettings)));
    } catch (const std::exception&) {
        return false;
    }
}

bool TKWPlotList::ReadFromStream(TStream& stream) {
    try {
        if (!TKNPlottingList::ReadFromStream(stream))
            return false;
        const std::int32_t version = GetVersionNumber();
        if (version >= kKWPlotFirstOverallVersion) {
            if (!OverallPlotEntry->ReadFromStream(stream))
                return false;
            OverallPlotEntry->data.IsOverallEntry = 1;
        }
        if (version >= kKWPlotFirstSettingsVersion) {
            // Read whole before it replaces the settings in force.
            TGeneralPlotSettings settings{};
            if (!stream.ReadWhole(&settings, static_cast<std::int64_t>(sizeof(settings))))
                return false;
            PlotSettings() = settings;
        }
        reliable_Kwlink_numbers = version >= kKWPlotListVersion;
        if (!reliable_Kwlink_numbers)
            for (std::int32_t i = 0; i < Count(); ++i)
                Entry(i)->data.wd_entry_number = i + 1;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// ---------------------------------------------------------------------------
// Link rows

TKWLinkEntry::TKWLinkEntry(TKWLinkList* AParent)
    : TKNBaseListObject(AParent, AParent ? AParent->Patroa : nullptr), texts_wide_(RowsAreWide(AParent)) {}

TKWLinkEntry::TKWLinkEntry(TKWLinkList* AParent, TKWLink_entry_rec d)
    : TKNBaseListObject(AParent, AParent ? AParent->Patroa : nullptr), data(std::move(d)),
      texts_wide_(RowsAreWide(AParent)) {}

TKWLinkEntry::~TKWLinkEntry() {
    Global_DeleteFuncts[texts_wide_](data.w);
}

void TKWLinkEntry::ZeroTheDataRec() {
    Global_DeleteFuncts[texts_wide_](data.w);
    data = TKWLink_entry_rec{};
}

void TKWLinkEntry::ConvertEntryToUnicode(std::uint32_t codepage) {
    ConvertRowTextToUnicode(data.w, texts_wide_, codepage);
}

TNumberDisplayAndSinglesRec TKWLinkEntry::GetAValueAsSingle(std::int32_t row, std::int32_t column) {
    return Parent ? Parent->NumericalData(column, row) : TNumberDisplayAndSinglesRec{};
}

UnicodeString TKWLinkEntry::MainWordOnly() {
    return RowText(data.w, texts_wide_, Parent);
}

UnicodeString TKWLinkEntry::GetAWordAsString(std::int32_t, std::int32_t AColNum) {
    return AColNum == 1 ? MainWordOnly() : UnicodeString();
}

void TKWLinkEntry::SetAWordAsString(std::int32_t, std::int32_t AColNum, const UnicodeString& text) {
    if (AColNum != 1)
        return;
    void* made = NewRowText(text, texts_wide_, Parent);
    Global_DeleteFuncts[texts_wide_](data.w);
    data.w = made;
}

bool TKWLinkEntry::ReadFromStream(TStream& stream) {
    try {
        ZeroTheDataRec();
        texts_wide_ = RowsAreWide(Parent);
        std::int32_t stored_hits = 0;
        if (!stream.ReadWhole(stored_hits))
            return false;
        data.hits = AbsoluteCount(stored_hits);
        data.w = ReadUnknownLengthPointer(stream, texts_wide_);
        std::int32_t count = 0;
        if (!stream.ReadWhole(count))
            return false;
        const auto* list = dynamic_cast<const TKWLinkList*>(Parent);
        if (!list || list->PlotNumbersReliable()) {
            if (!ItemsFitIn(stream, count, sizeof(TKWLinkEntryLinkedInfoRec)))
                return false;
            data.linked_words_info.resize(static_cast<std::size_t>(count));
            for (TKWLinkEntryLinkedInfoRec& linked : data.linked_words_info)
                if (!stream.ReadWhole(linked.link_wordtype_nums_1based) || !stream.ReadWhole(linked.freq))
                    return false;
            return true;
        }
        // The older form: numbers, and frequencies when the hits were
        // written negative. The list empties them once read.
        const std::int64_t arrays = stored_hits < 0 ? 2 : 1;
        if (!ItemsFitIn(stream, count, 4 * arrays))
            return false;
        data.linked_words_info.resize(static_cast<std::size_t>(count));
        for (TKWLinkEntryLinkedInfoRec& linked : data.linked_words_info)
            if (!stream.ReadWhole(linked.link_wordtype_nums_1based))
                return false;
        if (arrays == 2)
            for (TKWLinkEntryLinkedInfoRec& linked : data.linked_words_info)
                if (!stream.ReadWhole(linked.freq))
                    return false;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TKWLinkEntry::SaveToStream(TStream& stream) {
    try {
        const std::int32_t hits = -AbsoluteCount(data.hits);
        const auto count = static_cast<std::int32_t>(data.linked_words_info.size());
        if (!stream.WriteWhole(hits) || !WriteRowText(stream, data.w, texts_wide_, Parent) ||
            !stream.WriteWhole(count))
            return false;
        for (const TKWLinkEntryLinkedInfoRec& linked : data.linked_words_info)
            if (!stream.WriteWhole(linked.link_wordtype_nums_1based) || !stream.WriteWhole(linked.freq))
                return false;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// ---------------------------------------------------------------------------
// The link list

TKWLinkList::TKWLinkList(TKNBaseHolder* APatrao, TKNEldestSister* AKeyWords, TKWPlotList* aPlots)
    : TKNYoungerSister(APatrao, AKeyWords, grid_kw_plot_links, lt_link_list,
                       static_cast<std::int32_t>(current_tool_var)),
      fPlots(aPlots) {}

TKWLinkList::~TKWLinkList() {
    Clear();
}

TKNBaseListObject* TKWLinkList::CreateEntry() {
    return new TKWLinkEntry(this);
}

void TKWLinkList::Remove(std::int32_t index) {
    RemoveAndFreeRow(*this, index);
}

TKWLink_entry_rec TKWLinkList::LinkData(std::int32_t ARow) const {
    if (ARow < 0 || ARow >= Count() || !Get(ARow))
        return TKWLink_entry_rec{};
    return Entry(ARow)->data;
}

bool TKWLinkList::ReadFromStream(TStream& stream) {
    const bool result = TKNYoungerSister::ReadFromStream(stream);
    if (!PlotNumbersReliable())
        for (std::int32_t i = 0; i < Count(); ++i)
            Entry(i)->data.linked_words_info.clear();
    return result;
}

// ---------------------------------------------------------------------------
// Link clusters

TKWLinkClusterEntry::TKWLinkClusterEntry(TKWClusterList* AParent, TKWLinkClusterRec d)
    : TKNBaseListObject(AParent, AParent ? AParent->Patroa : nullptr), data(std::move(d)) {}

UnicodeString TKWLinkClusterEntry::GetAWordAsString(std::int32_t, std::int32_t AColNum) {
    return AColNum == 1 ? data.cluster : UnicodeString();
}

void TKWLinkClusterEntry::SetAWordAsString(std::int32_t, std::int32_t AColNum, const UnicodeString& text) {
    if (AColNum == 1)
        data.cluster = text;
}

bool TKWLinkClusterEntry::ReadFromStream(TStream& stream) {
    try {
        data = TKWLinkClusterRec{};
        data.cluster = ReadAStringFittingStream(stream);
        return stream.ReadWhole(data.freq);
    } catch (const std::exception&) {
        return false;
    }
}

bool TKWLinkClusterEntry::SaveToStream(TStream& stream) {
    try {
        return WriteAString(stream, data.cluster) && stream.WriteWhole(data.freq);
    } catch (const std::exception&) {
        return false;
    }
}

TKWClusterList::TKWClusterList(TKNBaseHolder* APatrao, TKNEldestSister* AKeyWords)
    : TKNYoungerSister(APatrao, AKeyWords, grid_kw_Clusters, lt_kw_cluster_list,
                       static_cast<std::int32_t>(current_tool_var)) {}

TKWClusterList::~TKWClusterList() {
    Clear();
}

TKNBaseListObject* TKWClusterList::CreateEntry() {
    return new TKWLinkClusterEntry(this);
}

void TKWClusterList::Remove(std::int32_t index) {
    RemoveAndFreeRow(*this, index);
}

TKWLinkClusterRec TKWClusterList::ClusterData(std::int32_t ARow) const {
    if (ARow < 0 || ARow >= Count() || !Get(ARow))
        return TKWLinkClusterRec{};
    return Entry(ARow)->data;
}

UnicodeString TKWClusterList::DistanceGap(std::int32_t distance) {
    if (distance == 1)
        return u" ";
    return u" [" + UnicodeString(static_cast<std::size_t>(std::max(0, distance - 1)), u'.') + u"] ";
}

UnicodeString TKWClusterList::ClusterFormattedByDistance(const UnicodeString& chunk1,
                                                         const UnicodeString& chunk2, std::int32_t distance) {
    return chunk1 + DistanceGap(distance) + chunk2;
}

UnicodeString TKWClusterList::ClusterAsZudedevanceSW(const UnicodeString& cluster) {
    const std::size_t open = cluster.find(u" [");
    const std::size_t close = open == UnicodeString::npos ? open : cluster.find(u"] ", open + 2);
    if (close == UnicodeString::npos)
        return cluster;
    UnicodeString result = Trim(cluster.substr(0, open));
    for (std::size_t i = open + 2; i < close; ++i)
        if (cluster[i] == u'.')
            result += u" * ";
    result += cluster.substr(close + 2);
    for (std::size_t at = result.find(u"  "); at != UnicodeString::npos; at = result.find(u"  "))
        result.erase(at, 1);
    return result;
}

// ---------------------------------------------------------------------------
// Grid cells and sorts of the plot, link and cluster lists

namespace {

// The collation order of two row texts of a list's form: -1, 0 or 1.
std::int32_t CompareRowTexts(const TKNBaseDataClass& list, const void* a, const void* b) {
    const bool wide = RowsAreWide(&list);
    const std::uint32_t lcid = list.Patroa ? list.Patroa->LCID() : 0;
    return Sign(Global_CompareLCIDFuncts[wide](lcid, TextOrEmpty(a, wide), TextOrEmpty(b, wide)));
}

// A set column's category into a text cell.
void CategoryCell(TKNBaseDataClass& list, TGrid_data_rec& cell, std::int32_t row) {
    if (list.IsASetColumnColumn(cell.TrueColumn) && row >= 0 && row < list.Count() && list.Get(row))
        cell.word_details[dgso_main] = list.Get(row)->GetCategory(cell.TrueColumn).s;
}

UnicodeString CategoryBase(TKNBaseListObject* row, std::int32_t column) {
    const TStringTrueColumnAndColourRec category = row->GetCategory(column);
    return category.s + IntToStr(category.background_colour);
}

} // namespace

TKWPlotEntry* TKWPlotList::RowOfDataRow(std::int32_t ARow) const {
    if (ARow == 0)
        return OverallPlotEntry.get();
    if (ARow < 1 || ARow > Count())
        return nullptr;
    return Entry(ARow - 1);
}

TGeneralPlotDataList* TKWPlotList::PlotDataListOfRow(std::int32_t ARow) {
    TKWPlotEntry* row = RowOfDataRow(ARow);
    return row ? row->data.plot_positions : nullptr;
}

TNumberDisplayAndSinglesRec TKWPlotList::NumericalData(std::int32_t ACol, std::int32_t ARow) {
    TKWPlotEntry* row = RowOfDataRow(ARow);
    if (!row)
        return TKNPlottingList::NumericalData(ACol, ARow);
    const TKWPlot_entry_rec& d = row->data;
    switch (ACol) {
    case 0:
        return NumericalValue(static_cast<float>(ARow + 1));
    case 2:
        return NumericalValue(d.dispersion, gdd_only_as_float);
    case 3:
        return NumericalValue(d.plot_keyness, gdd_only_as_float);
    case 4:
        return NumericalValue(static_cast<float>(d.link_tokens));
    case 5:
        return NumericalValue(static_cast<float>(d.hits));
    default:
        // Computed columns count the rows without the overall one.
        return TKNPlottingList::NumericalData(ACol, ARow - 1);
    }
}

TGrid_data_rec TKWPlotList::DrawgridDataRec(std::int32_t column, std::int32_t& row,
                                            TGrid_alternatives grid_kind) {
    TGrid_data_rec cell = TKNPlottingList::DrawgridDataRec(column, row, grid_kind);
    TKWPlotEntry* entry = cell.IsEdgeData || !cell.DataOK ? nullptr : RowOfDataRow(row);
    if (!entry)
        return cell;
    if (cell.data_type == ddt_number && cell.TrueColumn != 6) {
        cell.n_and_disp = NumericalData(cell.TrueColumn, row);
        return cell;
    }
    cell.word_details = {};
    switch (cell.TrueColumn) {
    case 1:
        cell.word_details[dgso_main] = entry->MainWordOnly();
        break;
    case 6:
        cell.plot_mainword = entry->MainWordOnly();
        cell.word_details[dgso_main] = cell.plot_mainword;
        if (entry->data.plot_positions)
            CopyPlotsToGridData(cell, *entry->data.plot_positions);
        cell.data_type = ddt_plot;
        cell.plot_data.words_in_file = words_in_file;
        cell.plot_data.words_in_biggest_file = words_in_file;
        break;
    default:
        if (row > 0)
            CategoryCell(*this, cell, row - 1);
        break;
    }
    return cell;
}

std::int32_t TKWPlotList::HeaderColumnToSortNeeded(TSortLevel, std::int32_t ATrueCol) {
    if (IsASetColumnColumn(ATrueCol))
        return kwplot_category;
    switch (ATrueCol) {
    case 2:
        return kwplot_dispersion;
    case 3:
        return kwplot_keyness;
    case 4:
        return kwplot_link_tokens;
    case 5:
        return kwplot_hits;
    case 6:
        return kwplot_first_position;
    default:
        return kwplot_word;
    }
}

T3Boolean TKWPlotList::Set1Sort(TSortLevel index, std::int32_t Value) {
    TKNPlottingList::Set1Sort(index, Value);
    const std::int32_t kind = Value >= 0 ? Value : KNSortSettings.sort_ints[index];
    using C = TKNBaseListSortCompare;
    C compare;
    switch (kind) {
    case kwplot_word:
        compare = C::Of<&TKWPlotList::CompareWords>(this);
        KNSortSettings.knows_whether_alph_ascending = 1;
        if (index == main_sort)
            KNSortSettings.main_sort_is_alphabetical = 1;
        break;
    case kwplot_dispersion:
        compare = C::Of<&TKWPlotList::CompareDispersion>(this);
        break;
    case kwplot_keyness:
        compare = C::Of<&TKWPlotList::CompareKeyness>(this);
        break;
    case kwplot_link_tokens:
        compare = C::Of<&TKWPlotList::CompareLinkTokens>(this);
        break;
    case kwplot_hits:
        compare = C::Of<&TKWPlotList::CompareHits>(this);
        break;
    case kwplot_first_position:
        compare = C::Of<&TKWPlotList::CompareFirstPosition>(this);
        break;
    case kwplot_category:
        compare = C::Of<&TKNBaseDataClass::CompareCategories>(this);
        break;
    default:
        return t3b_unknown;
    }
    KNSortComparisons.mainsorts[index] = compare;
    return t3b_unknown;
}

void TKWPlotList::SetBase(TKNBaseListObject* P, TSortLevel SortStage) {
    auto* row = static_cast<TKWPlotEntry*>(P);
    const TKWPlot_entry_rec& d = row->data;
    base_compare_pointer = d.w;
    switch (KNSortSettings.sort_ints[SortStage]) {
    case kwplot_dispersion:
        base_compare_float = d.dispersion;
        break;
    case kwplot_keyness:
        base_compare_float = d.plot_keyness;
        break;
    case kwplot_link_tokens:
        base_compare_int = d.link_tokens;
        break;
    case kwplot_hits:
        base_compare_int = d.hits;
        break;
    case kwplot_first_position:
        base_compare_int = d.plot_positions && d.plot_positions->Count() > 0
                               ? static_cast<std::int32_t>(d.plot_positions->FirstPlot())
                               : -1;
        break;
    case kwplot_category:
        base_compare_string = CategoryBase(row, true_current_sort_column);
        break;
    default:
        break;
    }
}

void TKWPlotList::SetSortSettingsToDefault(bool clearing) {
    TKNPlottingList::SetSortSettingsToDefault(clearing);
    Set1Sort(main_sort, kwplot_keyness);
    SetSortAscending(main_sort, false);
}

void TKWPlotList::EnsureAlphabeticalAscendingSort() {
    SetSortSettingsToDefault(false);
    Set1Sort(main_sort, kwplot_word);
    ToggleMainSortAscendsUntilAscending();
    DoASort(-1, 0, Count() - 1);
}

std::int32_t TKWPlotList::CompareWords(void* Item) {
    return CompareRowTexts(*this, static_cast<TKWPlotEntry*>(Item)->data.w, base_compare_pointer);
}

std::int32_t TKWPlotList::CompareDispersion(void* Item) {
    return FloatComparison(static_cast<TKWPlotEntry*>(Item)->data.dispersion);
}

std::int32_t TKWPlotList::CompareKeyness(void* Item) {
    return FloatComparison(static_cast<TKWPlotEntry*>(Item)->data.plot_keyness);
}

std::int32_t TKWPlotList::CompareLinkTokens(void* Item) {
    return IntegerComparison(static_cast<TKWPlotEntry*>(Item)->data.link_tokens);
}

std::int32_t TKWPlotList::CompareHits(void* Item) {
    return IntegerComparison(static_cast<TKWPlotEntry*>(Item)->data.hits);
}

std::int32_t TKWPlotList::CompareFirstPosition(void* Item) {
    const TKWPlot_entry_rec& d = static_cast<TKWPlotEntry*>(Item)->data;
    return IntegerComparison(d.plot_positions && d.plot_positions->Count() > 0
                                 ? static_cast<std::int32_t>(d.plot_positions->FirstPlot())
                                 : -1);
}

std::int32_t TKWPlotList::Find_Word(const void* w) {
    CompareWordsFunct = TKNBaseListSortCompare::Of<&TKWPlotList::CompareWords>(this);
    return TKNPlottingList::Find_Word(w);
}

TWordFreqAndSourceNum TKWPlotList::GetNextCloudDatum() {
    TWordFreqAndSourceNum datum;
    const std::int32_t i = cloudData.nextWordCloudNum;
    if (i >= 0 && i < Count() && Get(i)) {
        const std::int32_t column = cloudData.frequency_column;
        float value = NumericalData(column, i + 1).computed_value;
        if (column == 2)
            value *= 100;
        datum.source_num = i + 1;
        datum.w = Entry(i)->MainWordOnly();
        datum.f = RoundedCloudValue(value);
    }
    ++cloudData.nextWordCloudNum;
    return datum;
}

// --- the link list

UnicodeString TKWLinkList::LinkedWordsText(std::int32_t ARow) const {
    if (ARow < 0 || ARow >= Count() || !Get(ARow))
        return {};
    UnicodeString text;
    for (const TKWLinkEntryLinkedInfoRec& linked : Entry(ARow)->data.linked_words_info) {
        const std::int32_t b = linked.link_wordtype_nums_1based;
        if (!fPlots || b < 1 || b > fPlots->Count())
            continue;
        // Plot rows keep the number they were made with, whatever their
        // order now.
        for (std::int32_t p = 0; p < fPlots->Count(); ++p)
            if (fPlots->Entry(p)->data.wd_entry_number == b) {
                text += (text.empty() ? u"" : u",") + fPlots->Entry(p)->MainWordOnly();
                break;
            }
    }
    return text;
}

TNumberDisplayAndSinglesRec TKWLinkList::NumericalData(std::int32_t ACol, std::int32_t ARow) {
    if (ARow < 0 || ARow >= Count() || !Get(ARow))
        return TKNYoungerSister::NumericalData(ACol, ARow);
    const TKWLink_entry_rec& d = Entry(ARow)->data;
    switch (ACol) {
    case 0:
        return NumericalValue(static_cast<float>(ARow + 1));
    case 2:
        return NumericalValue(static_cast<float>(d.linked_words_info.size()));
    case 3:
        return NumericalValue(static_cast<float>(d.hits));
    default:
        return TKNYoungerSister::NumericalData(ACol, ARow);
    }
}

TGrid_data_rec TKWLinkList::DrawgridDataRec(std::int32_t column, std::int32_t& row,
                                            TGrid_alternatives grid_kind) {
    TGrid_data_rec cell = TKNYoungerSister::DrawgridDataRec(column, row, grid_kind);
    if (!cell.DataOK || cell.IsEdgeData || row < 0 || row >= Count() || cell.TrueColumn <= 0)
        return cell;
    if (cell.data_type == ddt_number) {
        cell.n_and_disp = NumericalData(cell.TrueColumn, row);
        return cell;
    }
    cell.word_details = {};
    if (cell.TrueColumn == 1)
        cell.word_details[dgso_main] = Entry(row)->MainWordOnly();
    else if (cell.TrueColumn == 4)
        cell.word_details[dgso_main] = LinkedWordsText(row);
    else
        CategoryCell(*this, cell, row);
    return cell;
}

std::int32_t TKWLinkList::HeaderColumnToSortNeeded(TSortLevel index, std::int32_t ATrueCol) {
    if (IsASetColumnColumn(ATrueCol))
        return kwlink_category;
    switch (ATrueCol) {
    case 1:
        return kwlink_word;
    case 2:
        return kwlink_linked_count;
    case 3:
        return kwlink_hits;
    case 4:
        return kwlink_first_linked;
    default:
        return TKNYoungerSister::HeaderColumnToSortNeeded(index, ATrueCol);
    }
}

T3Boolean TKWLinkList::Set1Sort(TSortLevel index, std::int32_t Value) {
    TKNYoungerSister::Set1Sort(index, Value);
    const std::int32_t kind = Value >= 0 ? Value : KNSortSettings.sort_ints[index];
    using C = TKNBaseListSortCompare;
    C compare;
    switch (kind) {
    case kwlink_word:
        compare = C::Of<&TKWLinkList::CompareWords>(this);
        KNSortSettings.knows_whether_alph_ascending = 1;
        if (index == main_sort)
            KNSortSettings.main_sort_is_alphabetical = 1;
        break;
    case kwlink_hits:
        compare = C::Of<&TKWLinkList::CompareHits>(this);
        break;
    case kwlink_linked_count:
        compare = C::Of<&TKWLinkList::CompareLinkedCount>(this);
        break;
    case kwlink_first_linked:
        compare = C::Of<&TKWLinkList::CompareFirstLinked>(this);
        break;
    case kwlink_category:
        compare = C::Of<&TKNBaseDataClass::CompareCategories>(this);
        break;
    default:
        return t3b_unknown;
    }
    KNSortComparisons.mainsorts[index] = compare;
    return t3b_unknown;
}

UnicodeString TKWLinkList::FirstLinkedWord(const TKWLinkEntry& row) const {
    if (row.data.linked_words_info.empty() || !fPlots)
        return {};
    const std::int32_t b = row.data.linked_words_info.front().link_wordtype_nums_1based;
    for (std::int32_t p = 0; p < fPlots->Count(); ++p)
        if (fPlots->Entry(p)->data.wd_entry_number == b)
            return UpperCase(fPlots->Entry(p)->MainWordOnly());
    return {};
}

void TKWLinkList::SetBase(TKNBaseListObject* P, TSortLevel SortStage) {
    auto* row = static_cast<TKWLinkEntry*>(P);
    base_compare_pointer = row->data.w;
    switch (KNSortSettings.sort_ints[SortStage]) {
    case kwlink_hits:
        base_compare_int = row->data.hits;
        break;
    case kwlink_linked_count:
        base_compare_int = static_cast<std::int32_t>(row->data.linked_words_info.size());
        break;
    case kwlink_first_linked:
        base_compare_string = FirstLinkedWord(*row);
        break;
    case kwlink_category:
        base_compare_string = CategoryBase(row, true_current_sort_column);
        break;
    default:
        break;
    }
}

void TKWLinkList::SetSortSettingsToDefault(bool clearing) {
    TKNYoungerSister::SetSortSettingsToDefault(clearing);
    Set1Sort(main_sort, kwlink_word);
    SetSortAscending(main_sort, true);
}

std::int32_t TKWLinkList::CompareWords(void* Item) {
    return CompareRowTexts(*this, static_cast<TKWLinkEntry*>(Item)->data.w, base_compare_pointer);
}

std::int32_t TKWLinkList::CompareHits(void* Item) {
    return IntegerComparison(static_cast<TKWLinkEntry*>(Item)->data.hits);
}

std::int32_t TKWLinkList::CompareLinkedCount(void* Item) {
    return IntegerComparison(
        static_cast<std::int32_t>(static_cast<TKWLinkEntry*>(Item)->data.linked_words_info.size()));
}

std::int32_t TKWLinkList::CompareFirstLinked(void* Item) {
    return BaseStringComparison(FirstLinkedWord(*static_cast<TKWLinkEntry*>(Item)));
}

// --- the cluster list

TNumberDisplayAndSinglesRec TKWClusterList::NumericalData(std::int32_t ACol, std::int32_t ARow) {
    if (ARow < 0 || ARow >= Count() || !Get(ARow))
        return TKNYoungerSister::NumericalData(ACol, ARow);
    switch (ACol) {
    case 0:
        return NumericalValue(static_cast<float>(ARow + 1));
    case 2:
        return NumericalValue(static_cast<float>(Entry(ARow)->data.freq));
    default:
        return TKNYoungerSister::NumericalData(ACol, ARow);
    }
}

TGrid_data_rec TKWClusterList::DrawgridDataRec(std::int32_t column, std::int32_t& row,
                                               TGrid_alternatives grid_kind) {
    TGrid_data_rec cell = TKNYoungerSister::DrawgridDataRec(column, row, grid_kind);
    if (!cell.DataOK || cell.IsEdgeData || row < 0 || row >= Count() || cell.TrueColumn <= 0)
        return cell;
    if (cell.data_type == ddt_number) {
        cell.n_and_disp = NumericalData(cell.TrueColumn, row);
        return cell;
    }
    cell.word_details = {};
    if (cell.TrueColumn == 1)
        cell.word_details[dgso_main] = Entry(row)->data.cluster;
    else
        CategoryCell(*this, cell, row);
    return cell;
}

std::int32_t TKWClusterList::HeaderColumnToSortNeeded(TSortLevel index, std::int32_t ATrueCol) {
    if (IsASetColumnColumn(ATrueCol))
        return kwcluster_category;
    switch (ATrueCol) {
    case 1:
        return kwcluster_text;
    case 2:
        return kwcluster_freq;
    default:
        return TKNYoungerSister::HeaderColumnToSortNeeded(index, ATrueCol);
    }
}

T3Boolean TKWClusterList::Set1Sort(TSortLevel index, std::int32_t Value) {
    TKNYoungerSister::Set1Sort(index, Value);
    const std::int32_t kind = Value >= 0 ? Value : KNSortSettings.sort_ints[index];
    using C = TKNBaseListSortCompare;
    C compare;
    switch (kind) {
    case kwcluster_text:
        compare = C::Of<&TKWClusterList::CompareTexts>(this);
        KNSortSettings.knows_whether_alph_ascending = 1;
        if (index == main_sort)
            KNSortSettings.main_sort_is_alphabetical = 1;
        break;
    case kwcluster_freq:
        compare = C::Of<&TKWClusterList::CompareFreqs>(this);
        break;
    case kwcluster_category:
        compare = C::Of<&TKNBaseDataClass::CompareCategories>(this);
        break;
    default:
        return t3b_unknown;
    }
    KNSortComparisons.mainsorts[index] = compare;
    return t3b_unknown;
}

void TKWClusterList::SetBase(TKNBaseListObject* P, TSortLevel SortStage) {
    auto* row = static_cast<TKWLinkClusterEntry*>(P);
    base_compare_string = row->data.cluster;
    switch (KNSortSettings.sort_ints[SortStage]) {
    case kwcluster_freq:
        base_compare_int = row->data.freq;
        break;
    case kwcluster_category:
        base_compare_string = CategoryBase(row, true_current_sort_column);
        break;
    default:
        break;
    }
}

void TKWClusterList::SetSortSettingsToDefault(bool clearing) {
    TKNYoungerSister::SetSortSettingsToDefault(clearing);
    Set1Sort(main_sort, kwcluster_text);
    SetSortAscending(main_sort, true);
}

void TKWClusterList::EnsureAlphabeticalAscendingSort() {
    SetSortSettingsToDefault(false);
    Set1Sort(main_sort, kwcluster_text);
    ToggleMainSortAscendsUntilAscending();
}

std::int32_t TKWClusterList::CompareTexts(void* Item) {
    const std::uint32_t lcid = Patroa ? Patroa->LCID() : 0;
    const UnicodeString& text = static_cast<TKWLinkClusterEntry*>(Item)->data.cluster;
    return Sign(Global_CompareLCIDFuncts[true](lcid, text.c_str(), base_compare_string.c_str()));
}

std::int32_t TKWClusterList::CompareFreqs(void* Item) {
    return IntegerComparison(static_cast<TKWLinkClusterEntry*>(Item)->data.freq);
}

} // namespace kn
