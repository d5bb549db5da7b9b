#include "core/zudedevance/zudedevance_clusters.h"

#include "core/zudedevance/open_hash_index.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "core/zudedevance/zudedevance_line_words.h"
#include "core/zudedevance/zudedevance_patterns.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/my_FileStreamU.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions_locale.h"
#include "genpack3/headingsU.h"
#include "genpack3/work_base_elements.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/codepages.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_colours.h"
#include "sharedbuf/sharedbuf_records.h"
#include "suite/Base_headingsu.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <future>
#include <limits>
#include <new>
#include <span>
#include <string_view>
#include <vector>

namespace kn {

namespace {

constexpr float kMissing = kNotApplicableValue;
// Pairs of clusters compared, and frequency comparisons made, between yields.
constexpr std::int32_t kComparisonsPerYield = 4096;

bool StopRequested() {
    return global_panic_state >= panic_stop_asap;
}

std::int32_t Sign(std::int32_t r) {
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Words of a text: blanks between them plus one.
std::int32_t WordsOfText(const UnicodeString& text) {
    const UnicodeString trimmed = Trim(text);
    if (trimmed.empty())
        return 0;
    return static_cast<std::int32_t>(std::count(trimmed.begin(), trimmed.end(), u' ')) + 1;
}

} // namespace

bool WriteTextInListWidth(TStream& stream, const void* p, bool wide, const TKNSister* list) {
    const bool list_wide = list ? list->IsTextFormatUnicode() : wide;
    if (list_wide == wide || !p)
        return WriteUnknownLengthPointer(stream, p, list_wide);
    // A text made before the list changed its width is written in the
    // list's, so that the list reads it back.
    const std::uint32_t cp = list->CodePage();
    if (list_wide) {
        const UnicodeString text = CodePageToUnicode(cp, static_cast<const char*>(p));
        return WriteUnknownLengthPointer(stream, text.c_str(), true);
    }
    const std::string bytes = UnicodeToCodePage(cp, static_cast<const char16_t*>(p));
    return WriteUnknownLengthPointer(stream, bytes.c_str(), false);
}

// ===========================================================================
// The row

// A long run makes a row for each of hundreds of thousands of clusters.
static_assert(sizeof(TZudedevanceClusterEntry) <= 56);

TZudedevanceClusterEntry::TZudedevanceClusterEntry(TZudedevanceClusterList* AParent)
    : TKNBaseListObject(AParent, AParent ? AParent->Patroa : nullptr),
      texts_wide_(AParent && AParent->IsTextFormatUnicode()) {}

TZudedevanceClusterEntry::TZudedevanceClusterEntry(TZudedevanceClusterList* AParent,
                                                   const TClusterEntryRec& rec)
    : TKNBaseListObject(AParent, AParent ? AParent->Patroa : nullptr), data(rec),
      texts_wide_(AParent && AParent->IsTextFormatUnicode()) {}

TZudedevanceClusterEntry::~TZudedevanceClusterEntry() {
    FreeLineText(data.line, Wide());
}

void* TZudedevanceClusterEntry::operator new(std::size_t bytes) {
    return ::operator new(bytes);
}

void* TZudedevanceClusterEntry::operator new(std::size_t bytes, TZudedevanceLineStore& store) {
    return store.RoomOrHeap(bytes, alignof(TZudedevanceClusterEntry));
}

void TZudedevanceClusterEntry::operator delete(void* row) {
    TZudedevanceLineStore::FreeObject(row);
}

// Only when the row's making fails in the store's room.
void TZudedevanceClusterEntry::operator delete(void* row, TZudedevanceLineStore&) {
    TZudedevanceClusterEntry::operator delete(row);
}

TZudedevanceClusterList* TZudedevanceClusterEntry::List() const {
    return static_cast<TZudedevanceClusterList*>(Parent);
}

bool TZudedevanceClusterEntry::Wide() const {
    return texts_wide_;
}

void TZudedevanceClusterEntry::ZeroTheDataRec() {
    TKNBaseListObject::ZeroTheDataRec();
    FreeLineText(data.line, Wide());
    data = TClusterEntryRec{};
}

UnicodeString TZudedevanceClusterEntry::Text() const {
    return List() ? List()->TextOf(data.line, texts_wide_) : UnicodeString();
}

TNumberDisplayAndSinglesRec TZudedevanceClusterEntry::GetAValueAsSingle(std::int32_t row,
                                                                        std::int32_t column) {
    return List() ? List()->NumericalData(column, row) : TNumberDisplayAndSinglesRec{};
}

UnicodeString TZudedevanceClusterEntry::GetAWordAsString(std::int32_t row, std::int32_t column) {
    if (column == 1)
        return Text();
    return TKNBaseListObject::GetAWordAsString(row, column);
}

void TZudedevanceClusterEntry::SetAWordAsString(std::int32_t, std::int32_t column,
                                                const UnicodeString& text) {
    if (column != 1 || !List())
        return;
    void* made = List()->NewText(text);
    FreeLineText(data.line, Wide());
    data.line = made;
    texts_wide_ = List()->IsTextFormatUnicode();
}

bool TZudedevanceClusterEntry::ReadFromStream(TStream& stream) {
    try {
        ZeroTheDataRec();
        texts_wide_ = List() && List()->IsTextFormatUnicode();
        if (!stream.ReadWhole(data.frequency))
            return false;
        if (TZudedevanceClusterList* list = List()) {
            list->cloudData.lowest_frequency = std::min(list->cloudData.lowest_frequency, data.frequency);
            list->cloudData.highest_frequency = std::max(list->cloudData.highest_frequency, data.frequency);
        }
        data.line = ReadUnknownLengthPointer(stream, Wide());
        const std::int32_t version = Parent ? Parent->GetVersionNumber() : kClusterListLengthsVersion;
        if (version > 10) {
            if (!stream.ReadWhole(data.cluster_length))
                return false;
            data.related_line = ReadAStringFittingStream(stream);
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool TZudedevanceClusterEntry::SaveToStream(TStream& stream) {
    try {
        const bool frequency = stream.WriteWhole(data.frequency);
        WriteTextInListWidth(stream, data.line, Wide(), List());
        const bool length = stream.WriteWhole(data.cluster_length);
        WriteAString(stream, data.related_line.Text());
        return frequency && length;
    } catch (const std::exception&) {
        return false;
    }
}

// ===========================================================================
// The list

TZudedevanceClusterList::TZudedevanceClusterList(TKNBaseHolder* APatrao, TZudedevanceList* ALines,
                                                 std::int32_t ASignature)
    : TKNYoungerSister(APatrao, ALines, grid_clusters, lt_zudedevance_cluster_list, ASignature),
      fLines(ALines) {
    OnNumericalData = TOnNumericalData::Of<&TZudedevanceClusterList::NumericalData>(this);
    CompareWordsFunct = TKNBaseListSortCompare::Of<&TZudedevanceClusterList::CompareText>(this);
    FindWordPosFunct[0] = TFindWordPosFunct::Of<&TZudedevanceClusterList::ComparePosOfRow>(this);
    FindWordPosFunct[1] = FindWordPosFunct[0];
}

TZudedevanceClusterList::~TZudedevanceClusterList() {
    Clear();
}

TKNBaseListObject* TZudedevanceClusterList::CreateEntry() {
    return new TZudedevanceClusterEntry(this);
}

void TZudedevanceClusterList::Remove(std::int32_t index) {
    RemoveAndFreeRow(*this, index);
}

void* TZudedevanceClusterList::NewText(const UnicodeString& text) const {
    return NewTextInForm(text, IsTextFormatUnicode(), CodePage());
}

UnicodeString TZudedevanceClusterList::TextOf(const void* p, bool wide) const {
    return TextInForm(p, wide, CodePage());
}

TClusterEntryRec TZudedevanceClusterList::ClusterData(std::int32_t ARow) const {
    if (ARow < 0 || ARow >= Count() || !Get(ARow))
        return {};
    return Entry(ARow)->data;
}

void TZudedevanceClusterList::SetClusterLengths() {
    for (std::int32_t i = 0; i < Count(); ++i)
        if (TZudedevanceClusterEntry* e = Entry(i))
            e->data.cluster_length = WordsOfText(e->Text());
}

TNumberDisplayAndSinglesRec TZudedevanceClusterList::NumericalData(std::int32_t ACol, std::int32_t ARow) {
    TNumberDisplayAndSinglesRec base = TKNYoungerSister::NumericalData(ACol, ARow);
    if (ARow < 0 || ARow >= Count() || !Get(ARow))
        return NumericalValue(kMissing);
    const TClusterEntryRec& d = Entry(ARow)->data;
    switch (ACol) {
    case 0:
        return NumericalValue(static_cast<float>(ARow + 1));
    case 2:
        return NumericalValue(static_cast<float>(d.frequency));
    case 4:
        return NumericalValue(static_cast<float>(d.cluster_length));
    case 1:
    case 3:
    case 5:
        return base;
    default:
        break;
    }
    const std::int32_t standard = Base_headingsu::OfficialStandardNOfHeaders(lt_zudedevance_cluster_list);
    if (ACol >= standard)
        return GetParsedValue(ACol - standard, ARow, ACol);
    return base;
}

TGrid_data_rec TZudedevanceClusterList::DrawgridDataRec(std::int32_t ACurrentCol, std::int32_t& ARow,
                                                        TGrid_alternatives aGridKind) {
    TGrid_data_rec cell = TKNYoungerSister::DrawgridDataRec(ACurrentCol, ARow, aGridKind);
    if (!cell.DataOK || cell.IsEdgeData || ARow < 0 || ARow >= Count() || !Get(ARow))
        return cell;
    const std::int32_t column = cell.TrueColumn;
    if (cell.GridHeading.numerical) {
        cell.n_and_disp = NumericalData(column, ARow);
        CheckForDontShowConstAndDecimals(cell);
        if (!cell.NonApplicable && cell.GridHeading.percent_data && GetShouldColourPercentages()) {
            cell.SpecialColourOrFontWanted = true;
            cell.GridHeading.show_as_percent_colour = static_cast<std::int32_t>(
                GetAPercentageColour(static_cast<std::int32_t>(Round(cell.n_and_disp.computed_value))));
        }
        return cell;
    }
    TZudedevanceClusterEntry* e = Entry(ARow);
    if (column == 1)
        cell.word_details[dgso_main] = e->Text();
    else if (column == 5)
        cell.word_details[dgso_main] = e->data.related_line.Text();
    else if (column == PredefinedSetColumnNumber() || IsASetColumnColumn(column))
        cell.word_details[dgso_main] = e->GetCategory(column).s;
    return cell;
}

TWordFreqAndSourceNum TZudedevanceClusterList::GetNextCloudDatum() {
    TWordFreqAndSourceNum datum;
    const std::int32_t i = cloudData.nextWordCloudNum;
    if (i >= 0 && i < Count() && Get(i)) {
        datum.w = Entry(i)->Text();
        datum.f = Entry(i)->data.frequency;
        datum.source_num = i + 1;
    }
    ++cloudData.nextWordCloudNum;
    return datum;
}

// ---------------------------------------------------------------------------
// Sorting

std::int32_t TZudedevanceClusterList::HeaderColumnToSortNeeded(TSortLevel, std::int32_t ATrueCol) {
    switch (ATrueCol) {
    case 1:
        return cluster_sort_text;
    case 2:
        return cluster_sort_frequency;
    case 4:
        return cluster_sort_words;
    case 5:
        return cluster_sort_related;
    default:
        return cluster_sort_category;
    }
}

T3Boolean TZudedevanceClusterList::Set1Sort(TSortLevel level, std::int32_t Value) {
    TKNYoungerSister::Set1Sort(level, Value);
    const std::int32_t kind = Value >= 0 ? Value : KNSortSettings.sort_ints[level];
    using C = TKNBaseListSortCompare;
    C compare;
    switch (kind) {
    case cluster_sort_text:
        compare = C::Of<&TZudedevanceClusterList::CompareText>(this);
        break;
    case cluster_sort_category:
        compare = C::Of<&TZudedevanceClusterList::CompareCategories>(this);
        break;
    case cluster_sort_frequency:
        compare = C::Of<&TZudedevanceClusterList::CompareFrequency>(this);
        break;
    case cluster_sort_words:
        compare = C::Of<&TZudedevanceClusterList::CompareWords>(this);
        break;
    case cluster_sort_related:
        compare = C::Of<&TZudedevanceClusterList::CompareRelated>(this);
        break;
    default:
        return t3b_unknown;
    }
    KNSortComparisons.mainsorts[level] = compare;
    return t3b_unknown;
}

void TZudedevanceClusterList::SetBase(TKNBaseListObject* P, TSortLevel level) {
    auto* row = static_cast<TZudedevanceClusterEntry*>(P);
    base_compare_pointer = row->data.line;
    base_compare_int = row->data.frequency;
    base_compare_string = row->data.related_line.Text();
    switch (KNSortSettings.sort_ints[level]) {
    case cluster_sort_category: {
        const TStringTrueColumnAndColourRec category = row->GetCategory(true_current_sort_column);
        base_compare_string = category.s + IntToStr(category.background_colour);
        break;
    }
    case cluster_sort_words:
        base_compare_int = row->data.cluster_length;
        break;
    default:
        break;
    }
}

void TZudedevanceClusterList::SetSortSettingsToDefault(bool clearing) {
    TKNYoungerSister::SetSortSettingsToDefault(clearing);
    Set1Sort(main_sort, cluster_sort_text);
    SetSortAscending(main_sort, true);
}

std::int32_t TZudedevanceClusterList::CompareText(void* row) {
    const bool wide = IsTextFormatUnicode();
    const std::uint32_t lcid = Patroa ? Patroa->LCID() : 0;
    const void* text = static_cast<TZudedevanceClusterEntry*>(row)->data.line;
    std::int32_t r = Sign(Global_CompareLCIDFuncts[wide ? 1 : 0](lcid, TextOrEmpty(text, wide),
                                                                 TextOrEmpty(base_compare_pointer, wide)));
    if (typed_search && !GetSortAscending(main_sort))
        r = -r;
    return r;
}

std::int32_t TZudedevanceClusterList::CompareFrequency(void* row) {
    return IntegerComparison(static_cast<TZudedevanceClusterEntry*>(row)->data.frequency);
}

std::int32_t TZudedevanceClusterList::CompareWords(void* row) {
    return IntegerComparison(static_cast<TZudedevanceClusterEntry*>(row)->data.cluster_length);
}

std::int32_t TZudedevanceClusterList::CompareRelated(void* row) {
    return BaseStringComparison(static_cast<TZudedevanceClusterEntry*>(row)->data.related_line.Text());
}

std::int32_t TZudedevanceClusterList::ComparePosOfRow(TKNBaseListObject* row, bool at_start, bool at_end,
                                                      bool is_number) {
    const void* text =
        TextOrEmpty(static_cast<TZudedevanceClusterEntry*>(row)->data.line, IsTextFormatUnicode());
    return DoAComparePosOfWord(text, at_start, at_end, is_number);
}

bool TZudedevanceClusterList::SaveToStream(TStream& stream) {
    SetVersionNumber(std::max(GetVersionNumber(), kClusterListLengthsVersion));
    return TKNYoungerSister::SaveToStream(stream);
}

// ===========================================================================
// Computing

namespace {

struct TCountedCluster {
    std::int32_t frequency = 0;
    std::int32_t cluster_length = 0;
    std::int32_t words = 0;
};

// 20 bytes: a long run names hundreds of thousands of clusters, which stand
// beside their rows until the last row is made.
struct TFoundCluster {
    std::uint32_t text_at = 0; // in the pool of TFoundClusters
    std::uint32_t text_length = 0;
    TCountedCluster counts;
};
static_assert(sizeof(TFoundCluster) == 20);

// The clusters named, with their texts one after another in one pool: a
// long run names hundreds of thousands, and a text of its own each cost a
// heap block besides the string in the record, three times what the
// characters take.
struct TFoundClusters {
    std::vector<TFoundCluster> clusters;
    std::u16string texts;
    std::u16string_view Text(const TFoundCluster& cluster) const {
        return std::u16string_view(texts).substr(cluster.text_at, cluster.text_length);
    }
};

// The clusters of the lines as they are counted. Each word gets a number
// when first met and a cluster is counted under a key made of its words'
// numbers, so that counting builds no text; the texts are made once at the
// end. A word that holds a space (a search phrase) is counted as the
// numbers of its parts between spaces, so that a run holding it and a run
// of the same words apart are one cluster, as their texts are one: each
// cluster has its own text, and keeps the word counts of the run first met,
// as counting by text from the start gives.
//
// The runs from a start are counted one word longer at a time, and each
// run's key is made from the one before: up to three numbers below
// kPackedWordLimit are packed into the key itself; a longer run, or one
// holding a larger number, is keyed by the number of the run of all but its
// last word and that word. Every run has one key, one 64-bit value however
// long the run, found with its count in one read of the table. A run
// shorter than the minimum gets a number only where a longer one is keyed
// by it, and is never counted, so it is no cluster.
class TClusterCounter {
public:
    TClusterCounter() = default;
    TClusterCounter(const TClusterCounter&) = delete;
    TClusterCounter& operator=(const TClusterCounter&) = delete;

    // The number of a word, given one when first met.
    std::int32_t WordId(std::u16string_view word) {
        const TTextNumbers::TFound found = words_.NumberOf(word);
        if (found.added)
            NoteNewWord(found.number, word);
        return static_cast<std::int32_t>(found.number);
    }
    // The text of a word by its number, of the numbers given so far; valid
    // until the next word is numbered.
    std::u16string_view Word(std::int32_t id) const { return words_.Text(static_cast<std::uint32_t>(id)); }
    std::int32_t WordCount() const { return static_cast<std::int32_t>(words_.size()); }

    // Counts the runs of `n_min` up to all the words of `ids` from the
    // first; each run of more than `node_at` words holds the node, and its
    // cluster length takes `extra_words` more.
    void CountRuns(std::span<const std::int32_t> ids, std::int32_t n_min, std::int32_t node_at,
                   std::int32_t extra_words) {
        TRun run;
        std::int32_t n = 0;
        for (const std::int32_t id : ids) {
            AppendWord(run, id);
            if (++n >= n_min)
                Count(run, n + (n > node_at ? extra_words : 0), n);
        }
    }
    // Counts the runs of the line before this line's, held until now.
    void EndLine() {
        CountHeld(line_before_);
        line_before_.swap(this_line_);
    }
    // Counts every run held; the counting then is complete.
    void EndLines() {
        CountHeld(line_before_);
        CountHeld(this_line_);
    }
    // Adds the clusters a counter counted over later lines, as if counted
    // here after these lines.
    void MergeFrom(const TClusterCounter& later) {
        std::vector<std::int32_t> ids(static_cast<std::size_t>(later.WordCount()));
        for (std::size_t id = 0; id < ids.size(); ++id)
            ids[id] = WordId(later.Word(static_cast<std::int32_t>(id)));
        std::vector<std::int32_t> parts;
        later.clusters_.ForEach([&](const TKeyCountTable::TSlot& theirs) {
            if (theirs.count == 0)
                return;
            parts.clear();
            later.PartsOf(theirs.key, parts);
            TRun run;
            for (const std::int32_t part : parts)
                AppendPart(run, ids[static_cast<std::size_t>(part)]);
            TKeyCountTable::TSlot& mine = SlotOf(run.key);
            if (mine.count == 0)
                firsts_[mine.number] = later.firsts_[theirs.number];
            mine.count += theirs.count;
        });
    }
    // The clusters of at least min_freq by text, in text order, and the
    // highest frequency of all.
    TFoundClusters ByText(std::int32_t min_freq, std::int32_t& max_found) const {
        TFoundClusters found;
        max_found = 0;
        // Room for exactly the clusters named and their texts: over a long
        // run that is most of them, and room grown a step at a time would
        // hold half as much again, and twice that while it moves.
        std::size_t to_name = 0, characters = 0;
        std::vector<std::int32_t> parts;
        clusters_.ForEach([&](const TKeyCountTable::TSlot& slot) {
            max_found = std::max(max_found, static_cast<std::int32_t>(slot.count));
            if (!Named(slot, min_freq))
                return;
            ++to_name;
            characters += TextLength(slot.key, parts);
        });
        // A pool past the places a cluster can name fails as a pool too
        // large for memory would.
        if (characters > std::numeric_limits<std::uint32_t>::max())
            throw std::bad_alloc();
        found.clusters.reserve(to_name);
        found.texts.reserve(characters);
        clusters_.ForEach([&](const TKeyCountTable::TSlot& slot) {
            if (!Named(slot, min_freq))
                return;
            parts.clear();
            PartsOf(slot.key, parts);
            const auto at = static_cast<std::uint32_t>(found.texts.size());
            for (std::size_t k = 0; k < parts.size(); ++k) {
                if (k > 0)
                    found.texts += u' ';
                found.texts += Word(parts[k]);
            }
            const TFirstMet& first = firsts_[slot.number];
            found.clusters.push_back(
                TFoundCluster{at,
                              static_cast<std::uint32_t>(found.texts.size() - at),
                              {static_cast<std::int32_t>(slot.count), first.cluster_length, first.words}});
        });
        std::sort(found.clusters.begin(), found.clusters.end(),
                  [&found](const TFoundCluster& a, const TFoundCluster& b) {
                      return found.Text(a) < found.Text(b);
                  });
        return found;
    }

private:
    // Numbers below this, up to three of them, are packed into a key.
    static constexpr std::uint32_t kPackedWordLimit = (1u << 21) - 1;
    static constexpr std::int32_t kPackedWords = 3;
    static constexpr unsigned kPackedBits = 21;
    // The high bit marks a key made of a run's number and a last word; the
    // run's number kNoRun makes the key of a lone word too large to pack.
    static constexpr std::uint64_t kChained = std::uint64_t{1} << 63;
    static constexpr std::uint32_t kNoRun = 0x7FFFFFFF;

    // A run as it grows from its start.
    struct TRun {
        std::uint64_t key = 0;
        std::int32_t length = 0; // numbers in the key, a phrase's parts each one
        bool packed = true;
    };
    // The word counts of the run a cluster was first counted from.
    struct TFirstMet {
        std::int32_t cluster_length = 0;
        std::int32_t words = 0;
    };

    struct THeldRun {
        std::uint64_t key = 0;
        TFirstMet first;
    };

    static bool Named(const TKeyCountTable::TSlot& slot, std::int32_t min_freq) {
        return slot.count > 0 && static_cast<std::int64_t>(slot.count) >= min_freq;
    }

    void AppendWord(TRun& run, std::int32_t id) {
        if (!spaced_words_ || spaced_[static_cast<std::size_t>(id)] == 0) {
            AppendPart(run, id);
            return;
        }
        for (const std::int32_t part : parts_[static_cast<std::size_t>(id)])
            AppendPart(run, part);
    }
    void AppendPart(TRun& run, std::int32_t id) {
        const auto number = static_cast<std::uint32_t>(id);
        if (run.packed && run.length < kPackedWords && number < kPackedWordLimit) {
            run.key |= std::uint64_t{number + 1} << (kPackedBits * static_cast<unsigned>(run.length));
        } else {
            const std::uint32_t before = run.length == 0 ? kNoRun : SlotOf(run.key).number;
            run.key = kChained | std::uint64_t{before} << 32 | number;
            run.packed = false;
        }
        ++run.length;
    }
    // The runs of a line are counted a line later, their slots fetched
    // meanwhile: a table of every cluster met is far larger than the
    // processor's caches, and waiting for each slot in turn cost more than
    // all the rest of the counting.
    void Count(const TRun& run, std::int32_t cluster_length, std::int32_t words) {
        clusters_.Prefetch(run.key);
        this_line_.push_back(THeldRun{run.key, TFirstMet{cluster_length, words}});
    }
    void CountHeld(std::vector<THeldRun>& held) {
        for (const THeldRun& run : held) {
            TKeyCountTable::TSlot& slot = SlotOf(run.key);
            if (slot.count++ == 0)
                firsts_[slot.number] = run.first;
        }
        held.clear();
    }
    // The slot of a run's key, numbered when first met.
    TKeyCountTable::TSlot& SlotOf(std::uint64_t key) {
        const auto next = static_cast<std::uint32_t>(keys_.size());
        TKeyCountTable::TSlot& slot = clusters_.FindOrAdd(key, next);
        if (slot.number == next) {
            keys_.push_back(key);
            firsts_.emplace_back();
        }
        return slot;
    }
    // The characters of the text of the run of the key, its words apart by
    // a space.
    std::size_t TextLength(std::uint64_t key, std::vector<std::int32_t>& parts) const {
        parts.clear();
        PartsOf(key, parts);
        std::size_t length = parts.empty() ? 0 : parts.size() - 1;
        for (const std::int32_t part : parts)
            length += Word(part).size();
        return length;
    }
    // The word numbers of the run of the key, appended to `parts`.
    void PartsOf(std::uint64_t key, std::vector<std::int32_t>& parts) const {
        if ((key & kChained) == 0) {
            for (; key != 0; key >>= kPackedBits)
                parts.push_back(static_cast<std::int32_t>((key & kPackedWordLimit) - 1));
            return;
        }
        const auto before = static_cast<std::uint32_t>(key >> 32) & kNoRun;
        if (before != kNoRun)
            PartsOf(keys_[before], parts);
        parts.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(key)));
    }
    // Notes the parts of a new word that holds a space, numbering them.
    void NoteNewWord(std::uint32_t id, std::u16string_view word) {
        parts_.resize(std::size_t{id} + 1);
        spaced_.resize(std::size_t{id} + 1, 0);
        if (word.find(u' ') == std::u16string_view::npos)
            return;
        spaced_words_ = true;
        spaced_[id] = 1;
        std::vector<std::int32_t> parts;
        for (std::size_t from = 0;;) {
            const std::size_t to = std::min(word.find(u' ', from), word.size());
            parts.push_back(WordId(word.substr(from, to - from)));
            if (to == word.size())
                break;
            from = to + 1;
        }
        parts_[id] = std::move(parts);
    }

    TTextNumbers words_;
    // The numbers of the parts of each word that holds a space; empty for
    // the others.
    std::vector<std::vector<std::int32_t>> parts_;
    // 1 for each word that holds a space, by number: looked up for every
    // word of a search phrase's lines, where the parts are not.
    std::vector<std::uint8_t> spaced_;
    bool spaced_words_ = false;
    TKeyCountTable clusters_;
    // By run number: its key, and the counts of the run first counted.
    std::vector<std::uint64_t, TMappedAllocator<std::uint64_t>> keys_;
    std::vector<TFirstMet, TMappedAllocator<TFirstMet>> firsts_;
    // Runs counted but not yet added, in the order met.
    std::vector<THeldRun> this_line_, line_before_;
};

constexpr std::int32_t kNoWord = -1;

// The patterns' frequencies of each word by the cluster counter's number,
// at each position L5 .. R5: a word's are side by side, so that a line's
// counting touches one place a word rather than one a word and position.
// Mapped on its own when large (see TMappedAllocator): it grows by
// doubling on the counting thread.
using TPatternCounts = std::vector<TFixedSortSpanIntegers, TMappedAllocator<TFixedSortSpanIntegers>>;

// Counts the words of positions L5 .. R5 of the line taken into the
// patterns' count under the cluster counter's numbers: those of the
// cluster span as they were read for it, the others read here.
void CountPatternsOfLine(TLineWords& words, std::int32_t length, std::int32_t leftmost,
                         std::int32_t rightmost, const std::vector<std::int32_t>& ids,
                         TClusterCounter& counter, TPatternCounts& patterns) {
    for (std::int32_t p = kPatternFirstSlot; p <= kPatternLastSlot; ++p) {
        std::int32_t id = kNoWord;
        if (p >= leftmost && p <= rightmost) {
            id = ids[static_cast<std::size_t>(p - leftmost)];
        } else {
            const TLineWords::TWord w = words.At(static_cast<TZudedevance_span>(p), length);
            if (!w.text.empty())
                id = counter.WordId(w.text);
        }
        if (id == kNoWord)
            continue;
        const auto number = static_cast<std::size_t>(id);
        if (number >= patterns.size())
            patterns.resize(std::max(number + 1, 2 * patterns.size()), TFixedSortSpanIntegers{});
        ++patterns[number][static_cast<std::size_t>(p - kPatternFirstSlot)];
    }
}

void CountLine(TLineWords& words, const TTindralEntryRec& rec, const TConcSettingsRec32& settings,
               std::int32_t leftmost, std::int32_t rightmost, std::int32_t extra_words,
               std::vector<std::int32_t>& ids, std::vector<std::uint8_t>& barriers, TClusterCounter& counter,
               TPatternCounts* patterns) {
    // One reading serves the patterns too: the stretch taken covers both
    // spans, which reads each word as the stretch of either would.
    const std::int32_t first = patterns ? std::min(leftmost, kPatternFirstSlot) : leftmost;
    const std::int32_t last = patterns ? std::max(rightmost, kPatternLastSlot) : rightmost;
    const std::int32_t length =
        words.Take(rec, static_cast<TZudedevance_span>(first), static_cast<TZudedevance_span>(last));
    if (length <= 0)
        return;
    ids.assign(static_cast<std::size_t>(rightmost - leftmost + 1), kNoWord);
    barriers.assign(ids.size(), 0);
    for (std::int32_t p = leftmost; p <= rightmost; ++p) {
        const auto slot = static_cast<std::size_t>(p - leftmost);
        const TLineWords::TWord w = words.At(static_cast<TZudedevance_span>(p), length);
        if (!w.text.empty())
            ids[slot] = counter.WordId(w.text);
        barriers[slot] = GetSortPosition(rec, p).barrier;
    }
    if (patterns)
        CountPatternsOfLine(words, length, leftmost, rightmost, ids, counter, *patterns);
    const std::uint8_t stop_at = settings.collocates_stop_at;
    // Without a stop level any boundary at all breaks a cluster.
    const auto breaks = [&](std::uint8_t barrier) {
        return stop_at == coll_stop_none ? barrier > coll_stop_none : barrier >= stop_at;
    };
    const std::int32_t n_min = std::max<std::int32_t>(settings.cluster_n_min, 1);
    for (std::int32_t s = leftmost; s <= rightmost; ++s) {
        const auto first = static_cast<std::size_t>(s - leftmost);
        // The longest run from here that is whole: every word there and no
        // boundary between them; each shorter run then is too.
        const std::int32_t limit = std::min<std::int32_t>(settings.cluster_n_max, rightmost - s);
        std::int32_t longest = 0;
        while (longest < limit && ids[first + static_cast<std::size_t>(longest)] != kNoWord &&
               (longest == 0 || !breaks(barriers[first + static_cast<std::size_t>(longest) - 1])))
            ++longest;
        if (longest < n_min)
            continue;
        // The words of a multi-word search phrase count only in clusters
        // that hold the node.
        const std::int32_t node_at = s <= span_Centre ? span_Centre - s : INT32_MAX;
        counter.CountRuns(
            std::span<const std::int32_t>(ids.data() + first, static_cast<std::size_t>(longest)), n_min,
            node_at, extra_words);
    }
}

// The related clusters of each found one, by its place in found.clusters.
std::vector<UnicodeString> FindRelatedClusters(const TFoundClusters& found) {
    const std::size_t count = found.clusters.size();
    std::vector<UnicodeString> related(count);
    std::int32_t since_yield = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (StopRequested())
            break;
        for (std::size_t j = i + 1; j < count; ++j) {
            if (++since_yield >= kComparisonsPerYield) {
                since_yield = 0;
                MyYieldProcess();
            }
            const TFoundCluster& a = found.clusters[i];
            const TFoundCluster& b = found.clusters[j];
            if (a.counts.words == b.counts.words)
                continue;
            const bool a_shorter = a.counts.words < b.counts.words;
            const TFoundCluster& shorter = a_shorter ? a : b;
            const TFoundCluster& longer = a_shorter ? b : a;
            if (found.Text(longer).find(found.Text(shorter)) == std::u16string_view::npos)
                continue;
            // Each pair is met once, so neither row can list the other yet.
            const auto append = [&found](UnicodeString& to, const TFoundCluster& other) {
                if (!to.empty())
                    to += u',';
                to += found.Text(other);
                to += u" (" + IntToStr(other.counts.frequency) + u")";
            };
            append(related[i], b);
            append(related[j], a);
        }
    }
    return related;
}

} // namespace

// The counter the holder's step hands from a count made ahead to the
// computation, with the patterns counted beside it when they were.
class TCountedClusters : public TClusterCounter {
public:
    std::shared_ptr<TCountedPatterns> patterns;
};

namespace {

struct TClusterSpan {
    std::int32_t leftmost = 0, rightmost = 0;
    // The words of a multi-word search phrase beyond its first.
    std::int32_t extra_words = 0;
};

TClusterSpan ClusterSpanOf(const TConcSettingsRec32& settings) {
    TClusterSpan span;
    span.leftmost =
        std::clamp<std::int32_t>(span_Centre - settings.cluster_settings.to_left, span_L50, span_R51);
    span.rightmost =
        std::clamp<std::int32_t>(span_Centre + settings.cluster_settings.to_right, span_L50, span_R51);
    for (char16_t c : settings.zudedevance_word) {
        if (c == 0)
            break;
        if (c == u' ')
            ++span.extra_words;
    }
    return span;
}

} // namespace

namespace {

void CountClusterLines(TZudedevanceList& lines, const TConcSettingsRec32& settings, std::int32_t from,
                       std::int32_t to, bool yielding, TClusterCounter& counter,
                       TPatternCounts* patterns = nullptr) {
    const TClusterSpan span = ClusterSpanOf(settings);
    try {
        TLineWords words(lines, settings.collocates_case_sensitive != 0,
                         lines.Patroa ? lines.Patroa->LCID() : 0);
        std::vector<std::int32_t> ids;
        std::vector<std::uint8_t> barriers;
        for (std::int32_t i = from; i < to; ++i) {
            if (StopRequested())
                break;
            TZudedevanceEntry* e = lines.Entry(i);
            if (!e || e->IsDeleted())
                continue;
            CountLine(words, e->fData, settings, span.leftmost, span.rightmost, span.extra_words, ids,
                      barriers, counter, patterns);
            counter.EndLine();
            if (yielding)
                MyYieldProcess();
        }
    } catch (const std::exception&) {
        // The clusters counted so far are still made into rows.
    }
    // Those of the last lines read are still held.
    try {
        counter.EndLines();
    } catch (const std::exception&) {
        // Out of room: the clusters added so far stay.
    }
}

} // namespace

std::shared_ptr<TCountedClusters> CountZudedevanceClusters(TZudedevanceList& lines,
                                                           const TConcSettingsRec32& settings, bool yielding,
                                                           std::int32_t threads, TCountedPatterns* patterns) {
    auto counter = std::make_shared<TCountedClusters>();
    const std::int32_t count = lines.Count();
    const std::int32_t parts = yielding || patterns ? 1 : CountingParts(threads, count);
    if (parts == 1) {
        TPatternCounts pattern_counts;
        CountClusterLines(lines, settings, 0, count, yielding, *counter,
                          patterns ? &pattern_counts : nullptr);
        for (std::int32_t id = 0; patterns && id < counter->WordCount(); ++id) {
            const auto number = static_cast<std::size_t>(id);
            KeepPatternWord(*patterns, static_cast<std::uint32_t>(id), counter->Word(id),
                            number < pattern_counts.size() ? pattern_counts[number]
                                                           : TFixedSortSpanIntegers{});
        }
        return counter;
    }
    // The parts after the first are counted on threads of their own and
    // added in line order.
    std::vector<std::unique_ptr<TClusterCounter>> later(static_cast<std::size_t>(parts - 1));
    std::vector<std::future<void>> counting;
    const auto bound = [&](std::int32_t part) {
        return static_cast<std::int32_t>(std::int64_t{count} * part / parts);
    };
    for (std::int32_t part = 1; part < parts; ++part) {
        auto& into = later[static_cast<std::size_t>(part - 1)];
        into = std::make_unique<TClusterCounter>();
        counting.push_back(std::async(std::launch::async,
                                      [&lines, &settings, &into, from = bound(part), to = bound(part + 1)] {
                                          CountClusterLines(lines, settings, from, to, false, *into);
                                      }));
    }
    CountClusterLines(lines, settings, 0, bound(1), false, *counter);
    for (std::size_t part = 0; part < later.size(); ++part) {
        counting[part].get();
        counter->MergeFrom(*later[part]);
    }
    return counter;
}

namespace {

// The text, made on the heap in the width given, moved into the store; left
// on the heap when the store cannot take it.
void* KeptInStore(TZudedevanceLineStore& store, void* text, bool wide) {
    if (text == nullptr)
        return nullptr;
    const std::size_t units = static_cast<std::size_t>(Global_LengthFuncts[wide ? 1 : 0](text)) + 1;
    void* kept = store.Kept(text, units * (wide ? 2 : 1));
    if (kept == nullptr)
        return text;
    FreeLineText(text, wide);
    return kept;
}

} // namespace

TClusterComputationResult ComputeZudedevanceClusters(TZudedevanceList& lines,
                                                     TZudedevanceClusterList& clusters,
                                                     const TConcSettingsRec32& settings,
                                                     std::shared_ptr<TCountedClusters> counted) {
    TClusterComputationResult result;
    clusters.ClearButNotGridHeadings();
    if (lines.Count() == 0)
        return result;
    result.lines_present = true;
    clusters.ReportProgressShortMessage(u"clusters");
    if (!counted)
        counted = CountZudedevanceClusters(lines, settings, true);
    TFoundClusters found = counted->ByText(settings.cluster_settings.min_freq, result.max_found);
    // The named clusters are all that is needed from here: the count's
    // tables, as large as every cluster met, go before the rows are made.
    counted.reset();
    std::int32_t since_yield = 0;
    std::stable_sort(found.clusters.begin(), found.clusters.end(),
                     [&](const TFoundCluster& a, const TFoundCluster& b) {
                         if (++since_yield >= kComparisonsPerYield) {
                             since_yield = 0;
                             MyYieldProcess();
                         }
                         return a.counts.frequency > b.counts.frequency;
                     });
    std::vector<UnicodeString> related;
    if (settings.cluster_n_min != settings.cluster_n_max)
        related = FindRelatedClusters(found);

    // The rows and their texts stand side by side in a store of their own,
    // which lets go of its last block's free pages as the rows are made.
    TZudedevanceLineStore store;
    clusters.SetCapacity(static_cast<std::int32_t>(found.clusters.size()));
    const bool wide = clusters.IsTextFormatUnicode();
    UnicodeString text;
    for (std::size_t k = 0; k < found.clusters.size(); ++k) {
        const TFoundCluster& f = found.clusters[k];
        TClusterEntryRec rec;
        rec.frequency = f.counts.frequency;
        rec.cluster_length = f.counts.cluster_length;
        text.assign(found.Text(f));
        rec.line = KeptInStore(store, clusters.NewText(text), wide);
        if (k < related.size())
            rec.related_line = std::move(related[k]);
        clusters.Add(new (store) TZudedevanceClusterEntry(&clusters, rec));
    }
    clusters.ListModified.Include(mod_computation);
    clusters.ReportProgressShortMessage(UnicodeString());
    result.rows_exist = clusters.Count() > 0;
    return result;
}

} // namespace kn

// ===========================================================================
// The holder's cluster step

namespace kn {

TZudedevanceClusterList* T_WholeTindralHolder::ClusterList() const {
    return static_cast<TZudedevanceClusterList*>(AnalysisList(za_clusters));
}

namespace {
// Unless After_Options_Chosen (the cluster command after its dialog) the
// sizes come from the shared zudedevance settings; the stop level always
// does.
TConcSettingsRec32& RefreshedClusterSettings(T_WholeTindralHolder& holder, bool After_Options_Chosen) {
    TConcSettingsRec32 shared{};
    GetConcSaveRec(shared);
    TConcSettingsRec32& settings = holder.Settings();
    if (!After_Options_Chosen) {
        settings.cluster_n_min = shared.cluster_n_min;
        settings.cluster_n_max = shared.cluster_n_max;
    }
    settings.collocates_stop_at = shared.collocates_stop_at;
    return settings;
}
} // namespace

bool ComputeHolderClusters(T_WholeTindralHolder& holder, bool After_Options_Chosen,
                           std::shared_ptr<TCountedClusters> counted) {
    TZudedevanceClusterList* list = holder.ClusterList();
    if (!list)
        return false;
    const TConcSettingsRec32& settings = RefreshedClusterSettings(holder, After_Options_Chosen);
    const TClusterComputationResult result =
        ComputeZudedevanceClusters(holder.ZudedevanceList(), *list, settings, std::move(counted));
    if (result.lines_present)
        holder.max_clusters_found = result.max_found;
    holder.WorkDone().Clusters_computed = true;
    return result.rows_exist;
}

void RegisterZudedevanceClusters() {
    TZudedevanceAnalysisStep step;
    step.analysis = za_clusters;
    step.timing_slot = 13;
    step.create_list = [](T_WholeTindralHolder& holder) -> std::unique_ptr<TKNBaseLemmaMatchCapableList> {
        auto list = CreateKNList<TZudedevanceClusterList>(&holder, &holder.ZudedevanceList(),
                                                          holder.ZudedevanceList().Signature());
        list->SetGridHeadings(CopyOfBaseHeadings(lt_zudedevance_cluster_list));
        list->SetSortSettingsToDefault(true);
        return list;
    };
    step.compute = [](T_WholeTindralHolder& holder) {
        auto counted = std::static_pointer_cast<TCountedClusters>(holder.TakeCountedAhead(za_clusters));
        if (counted && counted->patterns)
            holder.KeepCountedAhead(za_patterns, std::move(counted->patterns));
        return ComputeHolderClusters(holder, false, std::move(counted));
    };
    step.count_ahead = [](T_WholeTindralHolder& holder) -> TZudedevanceAnalysisStep::TCounting {
        if (!holder.ClusterList() || holder.ZudedevanceList().Count() == 0)
            return {};
        TZudedevanceList* lines = &holder.ZudedevanceList();
        const TConcSettingsRec32 settings = RefreshedClusterSettings(holder, false);
        // Counted in one part: the collocates count in parts on the other
        // processors meanwhile, and each part would keep a table of every
        // cluster it met, which over a long run is nearly all of them, so
        // parts here would cost a table each for hardly any time saved.
        // The patterns' words are read with the clusters' (the patterns'
        // step then counts none of its own).
        const bool with_patterns = holder.PatternsList() != nullptr;
        return [lines, settings, with_patterns](bool yielding) -> std::shared_ptr<void> {
            std::shared_ptr<TCountedPatterns> patterns = with_patterns ? NewCountedPatterns() : nullptr;
            auto counted = CountZudedevanceClusters(*lines, settings, yielding, 1, patterns.get());
            counted->patterns = std::move(patterns);
            return counted;
        };
    };
    step.save_section = [](T_WholeTindralHolder& holder, TStream& stream) {
        TZudedevanceClusterList* list = holder.ClusterList();
        return list && list->SaveToStream(stream);
    };
    step.read_section = [](T_WholeTindralHolder& holder, TStream& stream) {
        TZudedevanceClusterList* list = holder.ClusterList();
        if (!list || !list->ReadFromStream(stream))
            return false;
        // Older files carry no word counts.
        if (list->GetVersionNumber() < kClusterListLengthsVersion)
            list->SetClusterLengths();
        return true;
    };
    RegisterZudedevanceAnalysis(step);
}

} // namespace kn
