/*
 * Holds the chunk lists used to paint a row and the list of runs laid along a line by string
 * position. The displayer fills two parallel lists, one of chunk texts and one of their formats.
 * For runs, SortStringPosition has to come before HandleAnyOverlaps, which compares neighbours
 * only and would miss equal positions lying apart. Reads outside a list give a default record, and
 * writes outside it do nothing.
 */
#include "genpack3/work_KN_base_runs.h"

#include <algorithm>

namespace kn {

namespace {

// The later run folded into the earlier one that starts at the same place.
void MergeInto(TSortAndTagMergedRec& earlier, const TSortAndTagMergedRec& later) {
    earlier.tag_length = std::max(earlier.tag_length, later.tag_length);
    earlier.Tag_number_1Based = std::max(earlier.Tag_number_1Based, later.Tag_number_1Based);
    earlier.word_precedes_tag = earlier.word_precedes_tag || later.word_precedes_tag;
    earlier.colour_rec.applies_to = std::max(earlier.colour_rec.applies_to, later.colour_rec.applies_to);
    earlier.span_lugar = std::max(earlier.span_lugar, later.span_lugar);
    earlier.barrier = std::max(earlier.barrier, later.barrier);
    // Worked out last, because it depends on the tag length and applies_to as already merged.
    // Fields not touched here, such as words_length, keep the earlier run's values.
    earlier.IsATag = earlier.tag_length > 0 && earlier.colour_rec.applies_to == efc_tag;
}

} // namespace

// ---------------------------------------------------------------------------
// Chunks of the row being painted

TWordOrTagFormat TWordsAndTagsDisplayFormatList::GetAWordOrTagFormat(int n) const {
    if (n < 0 || n >= Count())
        return TWordOrTagFormat{};
    return items_[std::size_t(n)]->data;
}

TWordsAndTagsDisplayer::TWordsAndTagsDisplayer(const TWordsAndTagsRec& record) : data(record) {
    // Lists that arrive in the record are adopted, not copied; the destructor deletes them along
    // with any created here.
    if (!data.wordchunks)
        data.wordchunks = new TStringList;
    if (!data.extras)
        data.extras = new TWordsAndTagsDisplayFormatList;
}

TWordsAndTagsDisplayer::~TWordsAndTagsDisplayer() {
    delete data.wordchunks;
    delete data.extras;
}

void TWordsAndTagsDisplayer::AddAChunk(const UnicodeString& chunk, bool is_markup) {
    // Both lists grow together, so index n means the same chunk in each.
    data.wordchunks->Add(chunk);
    data.extras->Add(TWordOrTagFormat{is_markup, 0});
}

void TWordsAndTagsDisplayer::Clear() {
    data.wordchunks->Clear();
    data.extras->Clear();
}

// ---------------------------------------------------------------------------
// Runs of a zudedevance line

int TSortAndTagMergedList::Add(const TSortAndTagMergedRec& run) {
    items_.push_back(std::make_unique<TSortAndTagMergedHolder>(run));
    return Count() - 1;
}

TSortAndTagMergedRec TSortAndTagMergedList::GetADataRec(int n) const {
    if (!InRange(n))
        return TSortAndTagMergedRec{};
    return items_[std::size_t(n)]->data;
}

void TSortAndTagMergedList::SetADataRec(int n, const TSortAndTagMergedRec& run) {
    if (InRange(n))
        items_[std::size_t(n)]->data = run;
}

void TSortAndTagMergedList::SetAStringPosition(int n, std::int32_t position) {
    if (InRange(n))
        items_[std::size_t(n)]->data.string_position = position;
}

void TSortAndTagMergedList::SetAWordsLength(int n, std::int32_t length) {
    if (InRange(n))
        items_[std::size_t(n)]->data.words_length = length;
}

void TSortAndTagMergedList::HandleAnyOverlaps() {
    // From the end, so that a run of several at one place folds step by step
    // into the first of them.
    for (std::size_t later = items_.size(); later-- > 1;) {
        TSortAndTagMergedHolder* earlier = items_[later - 1].get();
        if (!earlier || !items_[later])
            continue;
        if (items_[later]->data.string_position != earlier->data.string_position)
            continue;
        MergeInto(earlier->data, items_[later]->data);
        items_[later].reset();
    }
    // Emptied slots go only after the walk, keeping its indexes steady. The other methods
    // dereference holders unchecked, so none may stay null.
    std::erase(items_, nullptr);
}

int TSortAndTagMergedList::IndexOfNonTagCentreSpan() const {
    for (int i = 0; i < Count(); ++i) {
        const TSortAndTagMergedRec& run = items_[std::size_t(i)]->data;
        if (run.span_lugar == span_Centre && !run.IsATag)
            return i;
    }
    return -1;
}

void TSortAndTagMergedList::SortStringPosition() {
    // Moves the holders, not the records. Runs at equal positions may end up in either order.
    std::sort(items_.begin(), items_.end(),
              [](const auto& a, const auto& b) { return a->data.string_position < b->data.string_position; });
}

} // namespace kn
