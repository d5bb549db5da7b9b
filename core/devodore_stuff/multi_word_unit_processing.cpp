/*
 * Counts clusters of type numbers and derives phrase frames from them, using two search trees that
 * share the order of CompareByMWIWordTypes. TNeighbourTree takes occurrences one at a time, then
 * gathers the frequent clusters in a list that only borrows its records. Clusters given to
 * TPhraseFramesList are expanded by TGappedComb into gapped patterns, which TPhraseFrameTree
 * merges and reports in its in-order walk. Both trees point the shared member current at a reused
 * key to search, then at a new record to insert, and reset it to null afterwards.
 */
#include "core/devodore_stuff/multi_word_unit_processing.h"

#include "core/shell/kn_stats_list.h"
#include "core/shell/kvane_minimal_progress.h"
#include "genpack1/Kdef_griddata.h"
#include "genpack1/Useful_classes.h"
#include "genpack1/my_ruZadav.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "suite/Maths_routines.h"

#include <algorithm>
#include <climits>

namespace kn {

// {9} sorts before {1, 2} because it is shorter, and {1, 5} before {2, 1}. Both trees search and
// insert by this order, so a pattern must not change once its record is in a tree.
std::int32_t CompareByMWIWordTypes(const TTypeRecArray& a, const TTypeRecArray& b) {
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return 0;
}

// ---------------------------------------------------------------------------
// TNeighbourTree

TNeighbourTree::TNeighbourTree(TKNStatsList* Astats, const TWordClusterSettingsRec& Acluster_settings)
    : TGeneral_Tree(nullptr), stats(Astats), cluster_settings(Acluster_settings),
      identical_neighbour_Rec_lists(this) {
    SetTreeCompareFunction(TCompare2FunctOfObject::Of<&TNeighbourTree::Compare>(this));
}

TNeighbourTree::~TNeighbourTree() {
    // The list holds pointers to the tree's records, so it is emptied before they are freed.
    identical_neighbour_Rec_lists.Clear();
    // Called here and not left to the base destructor, where a virtual call would no longer reach
    // this class's Do_Deleting.
    FreeAllNodes();
}

std::int32_t TNeighbourTree::Compare(void* a, void* b) {
    return CompareByMWIWordTypes(static_cast<PNeighbourRec>(a)->neighbours,
                                 static_cast<PNeighbourRec>(b)->neighbours);
}

void TNeighbourTree::AddCluster(const std::uint32_t* words, std::int32_t length, std::int32_t file_number,
                                std::int32_t byte_pos) {
    // Do_Found_Match receives only the node, so the text and position of this occurrence reach it
    // through these members.
    current_filenumber = file_number;
    current_byte_pos = byte_pos;
    fKey.neighbours.assign(words, words + length);
    current.this_ = &fKey;
    anything_ptr found = WhereIs(current);
    if (found != nullptr) {
        Do_Found_Match(found);
        current.this_ = nullptr;
        return;
    }
    auto fresh = std::make_unique<TNeighbourRec>();
    fresh->file_number = file_number;
    fresh->freq = 1;
    fresh->neighbour_n_files = 1;
    fresh->neighbours = fKey.neighbours;
    if (cluster_settings.include_dispersion != 0)
        fresh->hits_info.push_back(T2_longint_rec{file_number, byte_pos});
    current.this_ = fresh.get();
    // The tree owns the record only once it has been inserted; otherwise fresh still frees it.
    if (Add_One_To_Nearest(current))
        fresh.release();
    // Keeps current from pointing at a record that fresh is about to free after a failed
    // insertion.
    current.this_ = nullptr;
}

void TNeighbourTree::Do_Found_Match(anything_ptr& item) {
    auto* r = static_cast<PNeighbourRec>(item->this_);
    ++r->freq;
    if (cluster_settings.include_dispersion != 0)
        r->hits_info.push_back(T2_longint_rec{current_filenumber, current_byte_pos});
    // Only the last text is remembered, so occurrences have to arrive grouped by text: texts 1, 1,
    // 2 count as 2 texts, but 1, 2, 1 would count as 3.
    if (r->file_number != current_filenumber) {
        ++r->neighbour_n_files;
        r->file_number = current_filenumber;
    }
}

void TNeighbourTree::Do_Deleting(anything_ptr& item) {
    delete static_cast<PNeighbourRec>(item->this_);
    item->this_ = nullptr;
}

void TNeighbourTree::CollectFrequentClusters() {
    // Starting afresh lets the method be called again after more clusters were added, without
    // listing a record twice.
    identical_neighbour_Rec_lists.Clear();
    most_frequent_cluster = 0;
    // The clusters of a type arrive in text order, which can be a long
    // descending run; the walk keeps its own stack rather than refusing a
    // lopsided tree as the general walk does.
    std::vector<anything_ptr> stack;
    anything_ptr node = Root();
    while (node != nullptr || !stack.empty()) {
        while (node != nullptr) {
            // Going left first and stacking the nodes passed gives the records in ascending
            // cluster order.
            stack.push_back(node);
            node = node->left;
        }
        anything_ptr visited = stack.back();
        stack.pop_back();
        // Set before the frequency test, so that the continue below still moves on to the right
        // subtree.
        node = visited->right;
        MyYieldProcess();
        auto* r = static_cast<PNeighbourRec>(visited->this_);
        if (r == nullptr || !FreqIsHighEnough(r->freq))
            continue;
        identical_neighbour_Rec_lists.Add(r);
        most_frequent_cluster = std::max(most_frequent_cluster, r->freq);
    }
}

float ClusterDispersion(const TKNStatsList& stats, const TNeighbourRec& cluster) {
    return ClusterDispersion(stats, cluster, static_cast<std::int32_t>(GetDevoDoreDispersionDivisions()));
}

// Turns each hit into a position in all texts laid end to end and counts the hits per division;
// the dispersion is computed from those counts. With texts of 100 and 50 bytes, a hit at byte 10
// of text 2 lies at 110 of 150. Hits are recorded only when include_dispersion is set, so without
// it the result is 0.
float ClusterDispersion(const TKNStatsList& stats, const TNeighbourRec& cluster, std::int32_t divisions) {
    if (cluster.hits_info.empty() || divisions <= 0)
        return 0;
    // Where each text starts when all texts are laid end to end.
    std::vector<std::int64_t> text_starts;
    text_starts.reserve(static_cast<std::size_t>(stats.Count()) + 1);
    // 64 bits wide, since the sizes of many texts together can exceed a 32-bit number.
    std::int64_t total = 0;
    for (std::int32_t i = 0; i < stats.Count(); ++i) {
        text_starts.push_back(total);
        total += stats.Entry(i)->BaseData().base.file_size;
    }
    const std::vector<std::int64_t> boundaries = ComputedByteDivisions(total, divisions);
    std::vector<double> counts(static_cast<std::size_t>(divisions), 0.0);
    for (const T2_longint_rec& hit : cluster.hits_info) {
        // Text numbers start at 1 and text_starts at 0. A hit whose text is not in the list is
        // left out of the counts.
        const std::int32_t text = hit.long0 - 1;
        if (text < 0 || text >= static_cast<std::int32_t>(text_starts.size()))
            continue;
        const std::int32_t part =
            CorrectDivision(text_starts[static_cast<std::size_t>(text)] + hit.long1, boundaries);
        if (part >= 0 && part < divisions)
            counts[static_cast<std::size_t>(part)] += 1;
    }
    return static_cast<float>(Maths_routines::DispersionValue(counts));
}

// ---------------------------------------------------------------------------
// Gapped combinations

std::int32_t TGappedComb::CountFor(std::int32_t n) {
    // A window of L words has L - 1 gap positions and n - L + 1 starts. For n = 4 that is 2 * 2
    // for L = 3 plus 3 * 1 for L = 4, so 7 in all; below 3 the sum is 0.
    std::int32_t count = 0;
    for (std::int32_t L = 3; L <= n; ++L)
        count += (L - 1) * (n - L + 1);
    return count;
}

std::vector<TTypeRecArray> TGappedComb::Generate(const TTypeRecArray& pattern) {
    std::vector<TTypeRecArray> variants;
    const auto n = static_cast<std::int32_t>(pattern.size());
    if (n < 3)
        return variants;
    variants.reserve(static_cast<std::size_t>(CountFor(n)));
    // With _ for the gap, {1, 2, 3, 4} gives {1, _, 3, 4}, {1, 2, _, 4}, {1, 2, 3, _}, then {1, _,
    // 3}, {2, _, 4}, {1, 2, _}, {2, 3, _}.
    for (std::int32_t L = n; L >= 3; --L)
        for (std::int32_t g = 1; g <= L - 1; ++g)
            for (std::int32_t s = 0; s <= n - L; ++s) {
                TTypeRecArray v(pattern.begin() + s, pattern.begin() + s + L);
                v[static_cast<std::size_t>(g)] = kPhraseFrameGap;
                variants.push_back(std::move(v));
            }
    return variants;
}

// ---------------------------------------------------------------------------
// TPhraseFramesList

TPhraseFramesList::TPhraseFramesList() {
    // Replaces the header's initial zeros, with which std::min could never record a shortest
    // length or a lowest number.
    Clear();
}

TPhraseFramesList::~TPhraseFramesList() {
    // Has to run while this class's Notify is still in force; from the base destructor the holders
    // would not be freed.
    Clear();
}

void TPhraseFramesList::Notify(void* item, TListNotification action) {
    if (action == lnDeleted)
        delete static_cast<TPhraseFramesHolder*>(item);
}

void TPhraseFramesList::Clear() {
    lowest_inserted = static_cast<std::uint32_t>(INT32_MAX);
    highest_inserted = 0;
    longest_inserted = 0;
    // With no cluster added, the shortest stays above the longest, so the loop in Seed_Tree does
    // not run.
    shortest_inserted = INT32_MAX;
    TList::Clear();
}

void TPhraseFramesList::AddANeighbourRec(void* devodoreentryp, const TNeighbourRec& e) {
    auto holder = std::make_unique<TPhraseFramesHolder>();
    holder->data.linked_WL_entries.push_back(devodoreentryp);
    holder->data.frequency = e.freq;
    holder->data.neighbour_pattern = e.neighbours;
    const auto length = static_cast<std::int32_t>(e.neighbours.size());
    shortest_inserted = std::min(shortest_inserted, length);
    longest_inserted = std::max(longest_inserted, length);
    if (!e.neighbours.empty()) {
        // Only the first word moves these bounds: {7, 900, 3} offers 7 to both, so they say
        // nothing about the later words.
        lowest_inserted = std::min(lowest_inserted, e.neighbours.front());
        highest_inserted = std::max(highest_inserted, e.neighbours.front());
    }
    Add(holder.release());
}

// The tree copies the bounds and min_freq when it is built, so every cluster must have been added
// and min_freq set before this call.
std::unique_ptr<TPhraseFrameTree>
TPhraseFramesList::PhraseFrames(const TAddPhraseFramToDevodore& AOnAddToVoxtal) {
    auto tree = std::make_unique<TPhraseFrameTree>(min_freq, shortest_inserted, longest_inserted,
                                                   lowest_inserted, highest_inserted, AOnAddToVoxtal);
    TProgressClass* progress = Global_ProgressClass();
    for (int i = 0; i < Count(); ++i) {
        // Multiplied in 64 bits, because i * 100 would overflow 32 bits from i = 21474837 on.
        if (progress != nullptr)
            progress->ThisPercent(static_cast<std::int32_t>(static_cast<std::int64_t>(i) * 100 / Count()));
        tree->AddFramesOf(Holder(i)->data);
    }
    return tree;
}

// ---------------------------------------------------------------------------
// TPhraseFrameTree

TPhraseFrameTree::TPhraseFrameTree(std::int32_t AMinFreq, std::int32_t AShortest, std::int32_t ALongest,
                                   std::uint32_t ALowestInserted, std::uint32_t AHighestInserted,
                                   const TAddPhraseFramToDevodore& AOnAddToVoxtal)
    : TGeneral_Tree(nullptr), lowest_inserted(ALowestInserted), highest_inserted(AHighestInserted),
      longest_inserted(ALongest), shortest_inserted(AShortest), min_freq(AMinFreq),
      OnAddToVoxtal(AOnAddToVoxtal) {
    SetTreeCompareFunction(TCompare2FunctOfObject::Of<&TPhraseFrameTree::Compare>(this));
    // Needs the compare function set just before, since seeding already inserts nodes.
    Seed_Tree();
}

TPhraseFrameTree::~TPhraseFrameTree() {
    FreeAllNodes();
}

std::int32_t TPhraseFrameTree::Compare(void* a, void* b) {
    return CompareByMWIWordTypes(static_cast<TPhraseFrame_Rec*>(a)->neighbour_pattern,
                                 static_cast<TPhraseFrame_Rec*>(b)->neighbour_pattern);
}

// Puts in three artificial records per pattern length before any real frame, to spread the tree's
// first branches. Bounds of 100 and 1100 give m = 500 and the values 500, 250 and 750, each
// repeated over the whole pattern. The middle value goes first, so the other two fall on either
// side of it. Seeds have no linked entries, which is how Do_In_Order passes over them.
void TPhraseFrameTree::Seed_Tree() {
    const std::uint32_t m = (highest_inserted - lowest_inserted) >> 1;
    const std::uint32_t seeds[3] = {m, m >> 1, m + (m >> 1)};
    for (std::int32_t length = shortest_inserted; length <= longest_inserted; ++length)
        for (const std::uint32_t value : seeds) {
            auto seed = std::make_unique<TPhraseFrame_Rec>();
            seed->neighbour_pattern.assign(static_cast<std::size_t>(length), value);
            current.this_ = seed.get();
            if (Add_One(current))
                seed.release();
        }
    current.this_ = nullptr;
}

void TPhraseFrameTree::AddFramesOf(const TPhraseFrame_Rec& R) {
    // The serial starts at -1, so the first cluster gets 0 and differs from the -1 of a record
    // that no cluster has joined.
    ++fClusterSerial;
    // InsertFrame and Do_Found_Match take the cluster's frequency and entry from these members, so
    // they are set before the first variant goes in.
    current_item_frequency = R.frequency;
    current_item_WL_Pointer = R.linked_WL_entries.empty() ? nullptr : R.linked_WL_entries.front();
    for (TTypeRecArray& variant : TGappedComb::Generate(R.neighbour_pattern)) {
        MyYieldProcess();
        fKey.neighbour_pattern = std::move(variant);
        InsertFrame(fKey);
    }
}

void TPhraseFrameTree::InsertFrame(const TPhraseFrame_Rec& frame) {
    // The cast only fits the node's untyped pointer; the search compares the pattern and does not
    // change it.
    current.this_ = const_cast<TPhraseFrame_Rec*>(&frame);
    anything_ptr found = WhereIs(current);
    if (found != nullptr) {
        Do_Found_Match(found);
        current.this_ = nullptr;
        return;
    }
    auto fresh = std::make_unique<TPhraseFrame_Rec>();
    fresh->linked_WL_entries.push_back(current_item_WL_Pointer);
    fresh->frequency = current_item_frequency;
    // Marks the frame as already counted for this cluster, so a second equal variant from it adds
    // nothing.
    fresh->last_cluster = fClusterSerial;
    fresh->neighbour_pattern = frame.neighbour_pattern;
    current.this_ = fresh.get();
    if (Add_One_To_Nearest(current))
        fresh.release();
    current.this_ = nullptr;
}

void TPhraseFrameTree::Do_Found_Match(anything_ptr& item) {
    auto* r = static_cast<TPhraseFrame_Rec*>(item->this_);
    // One cluster can yield the same frame twice ("a a b b" gives "a * b"
    // from two starts); a frame counts each cluster once, so that a single
    // cluster never passes for a shared frame.
    if (r->last_cluster == fClusterSerial)
        return;
    r->last_cluster = fClusterSerial;
    r->linked_WL_entries.push_back(current_item_WL_Pointer);
    // Clusters of frequency 5 and 3 that share a frame give it 8 and two linked entries.
    r->frequency += current_item_frequency;
}

void TPhraseFrameTree::Do_In_Order(anything_ptr& item) {
    const auto* r = static_cast<const TPhraseFrame_Rec*>(item->this_);
    // There is one entry per cluster, so this drops the seeds with none and frames from a single
    // cluster, however frequent.
    if (r == nullptr || r->linked_WL_entries.size() < 2)
        return;
    if (r->frequency >= min_freq && OnAddToVoxtal)
        OnAddToVoxtal(*r);
}

void TPhraseFrameTree::Do_Deleting(anything_ptr& item) {
    delete static_cast<TPhraseFrame_Rec*>(item->this_);
    item->this_ = nullptr;
}

} // namespace kn
