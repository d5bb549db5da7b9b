// Multi-word units of an index: the clusters that follow one type (kept in a
// small neighbour tree that lives for that type only) and the phrase frames
// that several clusters share.
//
// A cluster is a run of type numbers in text order. A phrase frame is a
// cluster of 3 or more words with one word after the first replaced by the
// gap number kPhraseFrameGap; the frame tree merges equal frames, summing
// the frequencies of the clusters that produce them, and reports those that
// at least two clusters share.
#pragma once

#include "genpack1/Kdef.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/basic_types.h"
#include "lemmatiser/General_Trees.h"
#include "platform/rtl/classes.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kn {

class TKNStatsList;

// The type number that stands for the gap of a phrase frame.
inline constexpr std::uint32_t kPhraseFrameGap = 0x0FFFFFFFu;

// One cluster of a neighbour tree.
struct TNeighbourRec {
    std::int32_t neighbour_n_files = 1; // texts holding the cluster
    std::int32_t file_number = 0;       // 1-based text where it was last seen
    std::int32_t freq = 0;              // occurrences
    // (text number, byte position) per occurrence, kept only when dispersion
    // is wanted.
    std::vector<T2_longint_rec> hits_info;
    // The words' type numbers in text order, without marker bits.
    TTypeRecArray neighbours;
};
using PNeighbourRec = TNeighbourRec*;

// Shorter arrays first; arrays of one length element by element as unsigned
// numbers. -1, 0 or 1.
std::int32_t CompareByMWIWordTypes(const TTypeRecArray& a, const TTypeRecArray& b);

class TNeighbourTree;

// The clusters of one tree that reached the minimum frequency; the records
// stay the tree's.
class TIdenticalNeighbourRecList : public TList {
public:
    explicit TIdenticalNeighbourRecList(TNeighbourTree* ATree) : nTree(ATree) {}
    PNeighbourRec Rec(int index) const { return static_cast<PNeighbourRec>(Items(index)); }

    TNeighbourTree* nTree;
};

// The clusters of one type (of one text, in batch mode). Owns its records.
class TNeighbourTree : public TGeneral_Tree {
public:
    TNeighbourTree(TKNStatsList* Astats, const TWordClusterSettingsRec& Acluster_settings);
    ~TNeighbourTree() override;

    bool FreqIsHighEnough(std::int32_t f) const { return f >= cluster_settings.cluster_min_freq; }
    bool NTExtsIsHighEnough(std::int32_t f) const { return f >= cluster_settings.min_texts; }

    // Counts one occurrence of the cluster of the `length` type numbers at
    // `words` (markers already cleared), starting in text `file_number` at
    // byte_pos. A cluster seen before is found with a reused key, so only a
    // new cluster allocates.
    void AddCluster(const std::uint32_t* words, std::int32_t length, std::int32_t file_number,
                    std::int32_t byte_pos);
    // Fills the identical-cluster list with the clusters of at least
    // cluster_min_freq, in cluster order, and sets most_frequent_cluster.
    void CollectFrequentClusters();

    void Do_Found_Match(anything_ptr& item) override;
    void Do_Deleting(anything_ptr& item) override;

    TKNStatsList* stats;
    TWordClusterSettingsRec cluster_settings;
    std::int32_t current_byte_pos = 0;
    TIdenticalNeighbourRecList identical_neighbour_Rec_lists;
    std::int32_t most_frequent_cluster = 0;
    std::int32_t current_filenumber = 0;

private:
    std::int32_t Compare(void* a, void* b);

    TNeighbourRec fKey; // the reused search key
};

// The dispersion of a cluster's hits over the texts of the statistics list
// cut into the shared number of divisions; 0 without hits.
float ClusterDispersion(const TKNStatsList& stats, const TNeighbourRec& cluster);
// The same with the number of divisions given.
float ClusterDispersion(const TKNStatsList& stats, const TNeighbourRec& cluster, std::int32_t divisions);

// ---------------------------------------------------------------------------
// Phrase frames

struct TPhraseFrame_Rec {
    // The word-list entries of the clusters that share the frame.
    std::vector<void*> linked_WL_entries;
    std::int32_t frequency = 0; // the sum of those clusters' frequencies
    // The frame's type numbers; the gap is kPhraseFrameGap.
    TTypeRecArray neighbour_pattern;
    // Which collected cluster joined the frame last (in memory only).
    std::int32_t last_cluster = -1;
};

class TPhraseFramesHolder {
public:
    TPhraseFrame_Rec data;
};

// The gapped variants of a pattern of n type numbers: for each window length
// L from n down to 3, each gap position g from 1 to L - 1 and each start s
// from 0 to n - L, the numbers P[s] .. P[s + L - 1] with the one at g
// replaced by the gap; in that order. Fewer than 3 numbers give none.
class TGappedComb {
public:
    static std::vector<TTypeRecArray> Generate(const TTypeRecArray& pattern);
    // The number of variants of a pattern of n numbers.
    static std::int32_t CountFor(std::int32_t n);
};

using TAddPhraseFramToDevodore = Delegate<void(const TPhraseFrame_Rec& n)>;

class TPhraseFrameTree;

// The clusters collected for phrase frames. Owns its holders.
class TPhraseFramesList : public TList {
public:
    TPhraseFramesList();
    ~TPhraseFramesList() override;

    // Resets the bounds and frees every holder.
    void Clear() override;
    // A holder for the cluster e whose word-list entry is devodoreentryp.
    void AddANeighbourRec(void* devodoreentryp, const TNeighbourRec& e);
    // A new tree of the gapped frames of every collected cluster; the caller
    // walks it (Traverse) and frees it.
    std::unique_ptr<TPhraseFrameTree> PhraseFrames(const TAddPhraseFramToDevodore& AOnAddToVoxtal);

    TPhraseFramesHolder* Holder(int index) const { return static_cast<TPhraseFramesHolder*>(Items(index)); }

    std::int32_t longest_inserted = 0;
    std::int32_t shortest_inserted = 0;
    std::uint32_t lowest_inserted = 0;
    std::uint32_t highest_inserted = 0;
    std::int32_t min_freq = 0; // set by the owner

protected:
    void Notify(void* item, TListNotification action) override;
};

// The frames of the collected clusters, keyed by pattern. The in-order walk
// reports each frame that two or more clusters share and whose summed
// frequency reaches min_freq.
class TPhraseFrameTree : public TGeneral_Tree {
public:
    // Stores the values and seeds the tree.
    TPhraseFrameTree(std::int32_t AMinFreq, std::int32_t AShortest, std::int32_t ALongest,
                     std::uint32_t ALowestInserted, std::uint32_t AHighestInserted,
                     const TAddPhraseFramToDevodore& AOnAddToVoxtal);
    ~TPhraseFrameTree() override;

    // Adds the gapped frames of one collected cluster.
    void AddFramesOf(const TPhraseFrame_Rec& R);

    void Seed_Tree() override;
    void Do_Found_Match(anything_ptr& item) override;
    void Do_In_Order(anything_ptr& item) override;
    void Do_Deleting(anything_ptr& item) override;

    void* current_item_WL_Pointer = nullptr;
    std::uint32_t lowest_inserted;
    std::uint32_t highest_inserted;
    std::int32_t longest_inserted;
    std::int32_t shortest_inserted;
    std::int32_t current_item_frequency = 0;
    std::int32_t min_freq;
    TAddPhraseFramToDevodore OnAddToVoxtal;

private:
    std::int32_t Compare(void* a, void* b);
    void InsertFrame(const TPhraseFrame_Rec& frame);

    TPhraseFrame_Rec fKey; // the reused search key
    std::int32_t fClusterSerial = -1;
};

} // namespace kn
