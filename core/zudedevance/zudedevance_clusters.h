// Zudedevance clusters: the recurring sequences of two to eight words in the
// zudedevance lines around the hit, most frequent first, each with the longer
// or shorter clusters that contain it or that it contains.
//
// Stored form of a row (inside the list frame of the result-list base, the
// list version raised to at least 11 before saving):
//   int32 frequency
//   the cluster text: int32 character count and the characters in the list's
//     width (2 bytes each in a UTF-16 list, 1 in an 8-bit list), no terminator
//   from list version 11: int32 cluster_length, then the related clusters as
//     a stream string (int32 count of UTF-16 units and the units)
// Rows of version 10 and below end after the text; SetClusterLengths then
// gives each row its word count.
#pragma once

#include "core/shell/work_derived.h"
#include "core/zudedevance/zudedevance_list.h"
#include "genpack1/Kdef.h"
#include "genpack1/basic_types.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <memory>

namespace kn {

class TZudedevanceClusterList;
class T_WholeTindralHolder;

// The list version from which rows carry their word count and related
// clusters.
inline constexpr std::int32_t kClusterListLengthsVersion = 11;

// A text that most rows leave empty, in one pointer: a long run names
// hundreds of thousands of clusters, and only a run of several cluster
// sizes relates them, so an empty text takes nothing on the heap.
class TRareText {
public:
    TRareText() = default;
    TRareText(const TRareText& other) { Assign(other.Text()); }
    TRareText(TRareText&& other) noexcept : text_(std::move(other.text_)) {}
    TRareText& operator=(const TRareText& other) {
        if (this != &other)
            Assign(other.Text());
        return *this;
    }
    TRareText& operator=(TRareText&& other) noexcept {
        text_ = std::move(other.text_);
        return *this;
    }
    TRareText& operator=(UnicodeString text) {
        Assign(std::move(text));
        return *this;
    }

    const UnicodeString& Text() const {
        static const UnicodeString none;
        return text_ ? *text_ : none;
    }
    bool empty() const { return !text_; }
    bool operator==(const TRareText& other) const { return Text() == other.Text(); }

private:
    void Assign(UnicodeString text) {
        text_ = text.empty() ? nullptr : std::make_unique<UnicodeString>(std::move(text));
    }

    std::unique_ptr<UnicodeString> text_;
};

struct TClusterEntryRec {
    std::int32_t frequency = 0;
    std::int32_t cluster_length = 0; // words
    // Zero-terminated, in the list's width; owned by the row.
    void* line = nullptr;
    // Each related cluster as text + " (" + frequency + ")", separated by ",".
    TRareText related_line;
};

// The sort codes of the cluster list.
enum TClusterSortCode : std::int32_t {
    cluster_sort_text = 0,
    cluster_sort_category = 1,
    cluster_sort_frequency = 2,
    cluster_sort_words = 3,
    cluster_sort_related = 4,
};

class TZudedevanceClusterEntry : public TKNBaseListObject {
public:
    // A blank row for reading.
    explicit TZudedevanceClusterEntry(TZudedevanceClusterList* AParent);
    // Takes over the record's text.
    TZudedevanceClusterEntry(TZudedevanceClusterList* AParent, const TClusterEntryRec& rec);
    ~TZudedevanceClusterEntry() override;

    // A computed row stands in a line store beside the others (a long run
    // makes hundreds of thousands), a row made for reading on the heap;
    // either goes back where it came from.
    static void* operator new(std::size_t bytes);
    static void* operator new(std::size_t bytes, TZudedevanceLineStore& store);
    static void operator delete(void* row);
    static void operator delete(void* row, TZudedevanceLineStore& store);

    void ZeroTheDataRec() override;
    TNumberDisplayAndSinglesRec GetAValueAsSingle(std::int32_t row, std::int32_t column) override;
    // Column 1 the cluster text; others as the base gives.
    UnicodeString GetAWordAsString(std::int32_t row, std::int32_t column) override;
    void SetAWordAsString(std::int32_t row, std::int32_t column, const UnicodeString& text) override;
    // False (never raises) when the row was not read whole; no count is
    // trusted beyond the bytes left.
    bool ReadFromStream(TStream& stream) override;
    bool SaveToStream(TStream& stream) override;
    const void* MainWordAsPointer() override { return data.line; }
    UnicodeString MainWordOnly() override { return Text(); }

    UnicodeString Text() const;

    TClusterEntryRec data;

private:
    TZudedevanceClusterList* List() const;
    // Whether the text is UTF-16, as it was made.
    bool Wide() const;

    bool texts_wide_ = false;
};

class TZudedevanceClusterList : public TKNYoungerSister {
public:
    // Made through CreateKNList<TZudedevanceClusterList>(holder, lines, signature);
    // the sort is then on the cluster text, ascending.
    TZudedevanceClusterList(TKNBaseHolder* APatrao, TZudedevanceList* ALines, std::int32_t ASignature = 0);
    ~TZudedevanceClusterList() override;

    // --- overridden operations
    TGrid_data_rec DrawgridDataRec(std::int32_t ACurrentCol, std::int32_t& ARow,
                                   TGrid_alternatives aGridKind) override;
    // (cluster text, frequency, row + 1) of the row at the cloud counter;
    // empty past the last row. The counter advances on every call.
    TWordFreqAndSourceNum GetNextCloudDatum() override;
    std::int32_t HeaderColumnToSortNeeded(TSortLevel level, std::int32_t ATrueCol) override;
    TNumberDisplayAndSinglesRec NumericalData(std::int32_t ACol, std::int32_t ARow) override;
    std::int32_t PredefinedSetColumnNumber() override { return 3; }
    void Remove(std::int32_t index) override;
    T3Boolean Set1Sort(TSortLevel level, std::int32_t Value) override;
    bool SaveToStream(TStream& stream) override;
    void SetBase(TKNBaseListObject* P, TSortLevel level) override;
    void SetSortSettingsToDefault(bool clearing) override;

    // --- operations of the list
    TZudedevanceClusterEntry* Entry(std::int32_t n) const {
        return static_cast<TZudedevanceClusterEntry*>(Get(n));
    }
    // A copy of the row's record (the text shared); empty outside the list.
    TClusterEntryRec ClusterData(std::int32_t ARow) const;
    // Every row's word count from its text: the blanks of the trimmed text + 1.
    void SetClusterLengths();
    // The text in the list's width, new, zero-terminated.
    void* NewText(const UnicodeString& text) const;
    UnicodeString TextOf(const void* p, bool wide) const;

    TZudedevanceList* Lines() const { return fLines; }

protected:
    TKNBaseListObject* CreateEntry() override;

private:
    std::int32_t CompareText(void* row);
    std::int32_t CompareFrequency(void* row);
    std::int32_t CompareWords(void* row);
    std::int32_t CompareRelated(void* row);
    // A typed search: the row's text in capitals unless case-sensitive.
    std::int32_t ComparePosOfRow(TKNBaseListObject* row, bool at_start, bool at_end, bool is_number);

    TZudedevanceList* fLines;
};

// What a cluster computation reports.
struct TClusterComputationResult {
    bool rows_exist = false;
    bool lines_present = false;
    // The highest frequency met (the holder's max_clusters_found).
    std::int32_t max_found = 0;
};

// Counts the clusters of the lines into the list, replacing its rows, with
// the cluster settings, sizes and stop level of `settings` (the holder's
// record, already refreshed by the caller); the search word as typed there
// gives the extra words of a multi-word search phrase.
// Clusters counted over lines, not yet made into rows.
class TCountedClusters;
// Counts the clusters of the lines with those settings. Without yielding it
// reads only the lines and may run on a thread of its own; it then counts a
// long list in parts on up to `threads` threads.
// With `patterns` the words of positions L5 .. R5 are counted into it as
// they are read, on one thread.
struct TCountedPatterns;
std::shared_ptr<TCountedClusters> CountZudedevanceClusters(TZudedevanceList& lines,
                                                           const TConcSettingsRec32& settings, bool yielding,
                                                           std::int32_t threads = 1,
                                                           TCountedPatterns* patterns = nullptr);
// With `counted` (counted over these lines with these settings) the rows
// are made from that count.
TClusterComputationResult ComputeZudedevanceClusters(TZudedevanceList& lines,
                                                     TZudedevanceClusterList& clusters,
                                                     const TConcSettingsRec32& settings,
                                                     std::shared_ptr<TCountedClusters> counted = nullptr);

// Writes a text made in the given width as a count and characters in the
// list's width.
bool WriteTextInListWidth(TStream& stream, const void* p, bool wide, const TKNSister* list);

// The holder's cluster computation: unless After_Options_Chosen (the
// cluster command after its dialog) the sizes come from the shared
// zudedevance settings; the stop level always does. Sets the holder's
// clusters work flag; true when rows exist. `counted`, when given, is the
// count made ahead with the same settings.
bool ComputeHolderClusters(T_WholeTindralHolder& holder, bool After_Options_Chosen,
                           std::shared_ptr<TCountedClusters> counted = nullptr);
// Registers the clusters' list, computation and ".tdr" section (11) with
// the zudedevance holder. The holder does it on first use; calling it again
// replaces the step with the same one.
void RegisterZudedevanceClusters();

} // namespace kn
