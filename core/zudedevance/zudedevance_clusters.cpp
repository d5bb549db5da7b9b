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
#include <cstring>
#include <deque>
#include <exception>
#include <future>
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

TZudedevanceClusterEntry::TZudedevanceClusterEntry(TZudedevanceClusterList* AParent)
    : TKNBaseListObject(AParent, AParent ? AParent->Patroa : nullptr),
      texts_wide_(AParent && AParent->IsTextFormatUnicode()) {}

TZudedevanceClusterEntry::TZudedevanceClusterEntry(TZudedevanceClusterList* AParent,
                                                   const TClusterEntryRec& rec)
    : TKNBaseListObject(AParent, AParent ? AParent->Patroa : nullptr), data(rec),
      texts_wide_(AParent && AParent->IsTextFormatUnicode()) {}

TZudedevanceClusterEntry::~TZudedevanceClusterEntry() {
    if (data.line)
        Global_DeleteFuncts[Wide() ? 1 : 0](data.line);
}

TZudedevanceClusterList* TZudedevanceClusterEntry::List() const {
    return static_cast<TZudedevanceClusterList*>(Parent);
}

bool TZudedevanceClusterEntry::Wide() const {
    return texts_wide_;
}

void TZudedevanceClusterEntry::ZeroTheDataRec() {
    TKNBaseListObject::ZeroTheDataRec();
    if (data.line)
        Global_DeleteFuncts[Wide() ? 1 : 0](data.line);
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
    if (data.line)
        Global_DeleteFuncts[Wide() ? 1 : 0](data.line);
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
        WriteAString(stream, data.related_line);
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
        cell.word_details[dgso_main] = e->data.related_line;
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
    base_compare_string = row->data.related_line;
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
    return BaseStringComparison(static_cast<TZudedevanceClusterEntry*>(row)->data.related_line);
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

struct TFoundCluster {
    UnicodeString text;
    TCountedCluster counts;
    UnicodeString related;
};

// The hash of a cluster's word numbers.
std::uint32_t IdsHash(std::span<const std::int32_t> ids) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    for (std::int32_t id : ids) {
        h ^= static_cast<std::uint32_t>(id);
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    return static_cast<std::uint32_t>(h);
}

// The clusters of the lines as they are counted. Each word gets a number
// when first met and a cluster is counted under its words' numbers, so that
// counting builds no text; the texts are made once at the end. A word that
// holds a space (a search phrase) is counted as the numbers of its parts
// between spaces, so that a run holding it and a run of the same words
// apart are one cluster, as their texts are one: each cluster has its own
// text, and keeps the word counts of the run first met, as counting by text
// from the start gives. Clusters are kept in the order first met, their
// word numbers one after another in a pool.
class TClusterCounter {
public:
    TClusterCounter() = default;
    TClusterCounter(const TClusterCounter&) = delete;
    TClusterCounter& operator=(const TClusterCounter&) = delete;

    // The number of a word, given one when first met.
    std::int32_t WordId(std::u16string_view word) {
        const std::uint32_t hash = TextHash(word);
        const std::uint32_t found =
            word_index_.Find(hash, [&](std::uint32_t id) { return words_[id] == word; });
        if (found != TOpenHashIndex::kNone)
            return static_cast<std::int32_t>(found);
        return NewWord(word, hash);
    }
    // The text of a word by its number, of the numbers given so far.
    const std::u16string& Word(std::int32_t id) const { return words_[static_cast<std::size_t>(id)]; }
    std::int32_t WordCount() const { return static_cast<std::int32_t>(words_.size()); }

    // Counts a run of `ids.size()` words.
    void Count(std::span<const std::int32_t> ids, std::int32_t cluster_length) {
        const auto words = static_cast<std::int32_t>(ids.size());
        if (!HoldsASpacedWord(ids)) {
            ++Met(ids, cluster_length, words).frequency;
            return;
        }
        split_.clear();
        for (const std::int32_t id : ids) {
            const std::vector<std::int32_t>& parts = parts_[static_cast<std::size_t>(id)];
            if (parts.empty())
                split_.push_back(id);
            else
                split_.insert(split_.end(), parts.begin(), parts.end());
        }
        ++Met(split_, cluster_length, words).frequency;
    }
    // Adds the clusters a counter counted over later lines, as if counted
    // here after these lines.
    void MergeFrom(const TClusterCounter& later) {
        std::vector<std::int32_t> ids;
        for (const TMet& met : later.clusters_) {
            ids.clear();
            for (std::int32_t id : later.Ids(met))
                ids.push_back(WordId(later.words_[static_cast<std::size_t>(id)]));
            Met(ids, met.counts.cluster_length, met.counts.words).frequency += met.counts.frequency;
        }
    }
    // The clusters of at least min_freq by text, in text order, and the
    // highest frequency of all.
    std::vector<TFoundCluster> ByText(std::int32_t min_freq, std::int32_t& max_found) const {
        std::vector<TFoundCluster> texts;
        max_found = 0;
        // Room for exactly the clusters named: over a long run that is most
        // of them, and a vector grown a step at a time would hold half as
        // much again, and twice that while it moves.
        std::size_t to_name = 0;
        for (const TMet& met : clusters_)
            to_name += met.counts.frequency >= min_freq ? 1 : 0;
        texts.reserve(to_name);
        for (const TMet& met : clusters_) {
            max_found = std::max(max_found, met.counts.frequency);
            if (met.counts.frequency < min_freq)
                continue;
            UnicodeString text;
            const std::span<const std::int32_t> ids = Ids(met);
            for (std::size_t k = 0; k < ids.size(); ++k) {
                if (k > 0)
                    text += u' ';
                text += words_[static_cast<std::size_t>(ids[k])];
            }
            texts.push_back(TFoundCluster{std::move(text), met.counts, {}});
        }
        std::sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.text < b.text; });
        return texts;
    }

private:
    struct TMet {
        TCountedCluster counts;
        std::uint32_t offset = 0; // of its word numbers in the pool
        std::uint32_t length = 0; // of its word numbers, a phrase's parts each one
    };

    std::span<const std::int32_t> Ids(const TMet& met) const {
        return {pool_.data() + met.offset, met.length};
    }
    // Whether a word of the run holds a space: in a run of a search phrase
    // only the runs over the node do, and the others are counted as they
    // are, without being split.
    bool HoldsASpacedWord(std::span<const std::int32_t> ids) const {
        if (!spaced_words_)
            return false;
        return std::any_of(ids.begin(), ids.end(),
                           [this](std::int32_t id) { return spaced_[static_cast<std::size_t>(id)] != 0; });
    }
    // Numbers a word not met before; one that holds a space gets the
    // numbers of its parts too. Kept apart from the look-up of words met
    // before, which nearly every word of a line is.
    std::int32_t NewWord(std::u16string_view word, std::uint32_t hash) {
        const auto id = static_cast<std::int32_t>(words_.size());
        words_.emplace_back(word);
        word_index_.Add(hash, static_cast<std::uint32_t>(id));
        parts_.emplace_back();
        spaced_.push_back(0);
        if (word.find(u' ') != std::u16string_view::npos) {
            spaced_words_ = true;
            spaced_[static_cast<std::size_t>(id)] = 1;
            std::vector<std::int32_t> parts;
            for (std::size_t from = 0;;) {
                const std::size_t to = std::min(word.find(u' ', from), word.size());
                parts.push_back(WordId(word.substr(from, to - from)));
                if (to == word.size())
                    break;
                from = to + 1;
            }
            parts_[static_cast<std::size_t>(id)] = std::move(parts);
        }
        return id;
    }
    // The counts of the cluster, made with no frequency when first met.
    TCountedCluster& Met(std::span<const std::int32_t> ids, std::int32_t cluster_length, std::int32_t words) {
        const std::uint32_t hash = IdsHash(ids);
        const std::uint32_t found = cluster_index_.Find(hash, [&](std::uint32_t n) {
            const std::span<const std::int32_t> kept = Ids(clusters_[n]);
            return std::equal(kept.begin(), kept.end(), ids.begin(), ids.end());
        });
        if (found != TOpenHashIndex::kNone)
            return clusters_[found].counts;
        const auto offset = static_cast<std::uint32_t>(pool_.size());
        pool_.insert(pool_.end(), ids.begin(), ids.end());
        cluster_index_.Add(hash, static_cast<std::uint32_t>(clusters_.size()));
        clusters_.push_back(TMet{{0, cluster_length, words}, offset, static_cast<std::uint32_t>(ids.size())});
        return clusters_.back().counts;
    }
    std::deque<std::u16string> words_; // by number
    TOpenHashIndex word_index_;
    // The numbers of the parts of each word that holds a space; empty for
    // the others.
    std::vector<std::vector<std::int32_t>> parts_;
    // 1 for each word that holds a space, by number: looked up for every
    // run of a search phrase's lines, where the parts are not.
    std::vector<std::uint8_t> spaced_;
    bool spaced_words_ = false;
    std::vector<std::int32_t> split_; // a run's word numbers, phrases split
    std::vector<std::int32_t, TMappedAllocator<std::int32_t>> pool_;
    std::vector<TMet, TMappedAllocator<TMet>> clusters_; // in the order first met
    TOpenHashIndex cluster_index_;
};

constexpr std::int32_t kNoWord = -1;

// Counts the words of positions L5 .. R5 of the line taken into the
// patterns' count under the cluster counter's numbers: those of the
// cluster span as they were read for it, the others read here.
void CountPatternsOfLine(TLineWords& words, std::int32_t length, std::int32_t leftmost,
                         std::int32_t rightmost, const std::vector<std::int32_t>& ids,
                         TClusterCounter& counter, TCountedPatterns& patterns) {
    for (std::int32_t p = kPatternFirstSlot; p <= kPatternLastSlot; ++p) {
        std::int32_t id = kNoWord;
        if (p >= leftmost && p <= rightmost) {
            id = ids[static_cast<std::size_t>(p - leftmost)];
        } else {
            const TLineWords::TWord w = words.At(static_cast<TZudedevance_span>(p), length);
            if (!w.text.empty())
                id = counter.WordId(w.text);
        }
        if (id != kNoWord)
            CountPatternWordNumbered(patterns, p, static_cast<std::uint32_t>(id));
    }
}

void CountLine(TLineWords& words, const TTindralEntryRec& rec, const TConcSettingsRec32& settings,
               std::int32_t leftmost, std::int32_t rightmost, std::int32_t extra_words,
               std::vector<std::int32_t>& ids, std::vector<std::uint8_t>& barriers, TClusterCounter& counter,
               TCountedPatterns* patterns) {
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
    for (std::int32_t s = leftmost; s <= rightmost; ++s) {
        const auto first = static_cast<std::size_t>(s - leftmost);
        if (ids[first] == kNoWord)
            continue;
        for (std::int32_t n = std::max<std::int32_t>(settings.cluster_n_min, 1);
             n <= settings.cluster_n_max && s + n <= rightmost; ++n) {
            bool whole = true;
            for (std::size_t k = first; k < first + static_cast<std::size_t>(n) && whole; ++k)
                whole = ids[k] != kNoWord &&
                        (k + 1 == first + static_cast<std::size_t>(n) || !breaks(barriers[k]));
            if (!whole)
                continue;
            // The words of a multi-word search phrase count only in clusters
            // that hold the node.
            const bool covers_node = s <= span_Centre && span_Centre <= s + n - 1;
            counter.Count(std::span<const std::int32_t>(ids.data() + first, static_cast<std::size_t>(n)),
                          n + (covers_node ? extra_words : 0));
        }
    }
}

void FindRelatedClusters(std::vector<TFoundCluster>& found) {
    const std::size_t count = found.size();
    std::int32_t since_yield = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (StopRequested())
            break;
        for (std::size_t j = i + 1; j < count; ++j) {
            if (++since_yield >= kComparisonsPerYield) {
                since_yield = 0;
                MyYieldProcess();
            }
            TFoundCluster& a = found[i];
            TFoundCluster& b = found[j];
            if (a.counts.words == b.counts.words)
                continue;
            const TFoundCluster& shorter = a.counts.words < b.counts.words ? a : b;
            const TFoundCluster& longer = a.counts.words < b.counts.words ? b : a;
            if (longer.text.find(shorter.text) == UnicodeString::npos)
                continue;
            // Each pair is met once, so neither row can list the other yet.
            const auto append = [](TFoundCluster& to, const TFoundCluster& other) {
                if (!to.related.empty())
                    to.related += u',';
                to.related += other.text + u" (" + IntToStr(other.counts.frequency) + u")";
            };
            append(a, b);
            append(b, a);
        }
    }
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
                       TCountedPatterns* patterns = nullptr) {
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
            if (yielding)
                MyYieldProcess();
        }
    } catch (const std::exception&) {
        // The clusters counted so far are still made into rows.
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
        CountClusterLines(lines, settings, 0, count, yielding, *counter, patterns);
        for (std::int32_t id = 0; patterns && id < counter->WordCount(); ++id)
            KeepPatternWordText(*patterns, static_cast<std::uint32_t>(id), counter->Word(id));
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
    std::vector<TFoundCluster> found = counted->ByText(settings.cluster_settings.min_freq, result.max_found);
    // The named clusters are all that is needed from here: the count's
    // tables, as large as every cluster met, go before the rows are made.
    counted.reset();
    std::int32_t since_yield = 0;
    std::stable_sort(found.begin(), found.end(), [&](const TFoundCluster& a, const TFoundCluster& b) {
        if (++since_yield >= kComparisonsPerYield) {
            since_yield = 0;
            MyYieldProcess();
        }
        return a.counts.frequency > b.counts.frequency;
    });
    if (settings.cluster_n_min != settings.cluster_n_max)
        FindRelatedClusters(found);

    for (TFoundCluster& f : found) {
        TClusterEntryRec rec;
        rec.frequency = f.counts.frequency;
        rec.cluster_length = f.counts.cluster_length;
        rec.line = clusters.NewText(f.text);
        // The text is kept by the row from here: its room serves the next rows.
        UnicodeString().swap(f.text);
        rec.related_line = std::move(f.related);
        clusters.Add(new TZudedevanceClusterEntry(&clusters, rec));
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
        return [lines, settings, with_patterns]() -> std::shared_ptr<void> {
            std::shared_ptr<TCountedPatterns> patterns = with_patterns ? NewCountedPatterns() : nullptr;
            auto counted = CountZudedevanceClusters(*lines, settings, false, 1, patterns.get());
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
