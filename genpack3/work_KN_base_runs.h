// Word and tag runs of a displayed line: the chunks of the row being painted
// with their formats, and the runs of a zudedevance line with their positions,
// lengths, colours and span places, merged where they start together.
#pragma once

#include "genpack1/Kdef.h"
#include "genpack1/Kdef_fontruns.h"
#include "genpack1/basic_types.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace kn {

// Whether a chunk of the row being painted is markup, and its extra font.
struct TWordOrTagFormat {
    bool IsATag = false;
    std::int32_t ExtraFont = 0;
};

class TWordOrTagFormatHolder {
public:
    explicit TWordOrTagFormatHolder(const TWordOrTagFormat& format) : data(format) {}
    TWordOrTagFormat data;
};

// Formats of the chunks, in the chunks' order; owns its holders.
class TWordsAndTagsDisplayFormatList {
public:
    int Count() const { return int(items_.size()); }
    void Add(const TWordOrTagFormat& format) {
        items_.push_back(std::make_unique<TWordOrTagFormatHolder>(format));
    }
    void Clear() { items_.clear(); }
    // A copy of format n; zeros for n outside the list.
    TWordOrTagFormat GetAWordOrTagFormat(int n) const;

private:
    std::vector<std::unique_ptr<TWordOrTagFormatHolder>> items_;
};

struct TWordsAndTagsRec {
    TStringList* wordchunks = nullptr;
    TWordsAndTagsDisplayFormatList* extras = nullptr; // one format per chunk
    std::array<std::int32_t, 21> spare{};
};

// The chunks of the row being painted; owns both lists.
class TWordsAndTagsDisplayer {
public:
    // Takes the record's lists and makes those it lacks.
    explicit TWordsAndTagsDisplayer(const TWordsAndTagsRec& record);
    ~TWordsAndTagsDisplayer();
    TWordsAndTagsDisplayer(const TWordsAndTagsDisplayer&) = delete;
    TWordsAndTagsDisplayer& operator=(const TWordsAndTagsDisplayer&) = delete;

    // Appends the chunk with a format of IsATag = is_markup, extra font 0.
    void AddAChunk(const UnicodeString& chunk, bool is_markup);
    void Clear();

    const TStringList& WordChunks() const { return *data.wordchunks; }
    const TWordsAndTagsDisplayFormatList& Extras() const { return *data.extras; }

private:
    TWordsAndTagsRec data;
};

// One word or tag run of a zudedevance line.
struct TSortAndTagMergedRec {
    TExtraFontRec colour_rec{}; // its applies_to says what the run is
    std::int16_t Tag_number_1Based = 0;
    TZudedevance_span span_lugar = span_L50;
    bool word_precedes_tag = false;
    bool is_pre_SW_EMPTY = false;
    bool IsATag = false;
    bool hide_the_tag = false;
    std::int32_t words_length = 0;
    std::int32_t tag_length = 0;
    std::int32_t string_position = 0;
    std::int32_t list_number = 0;
    Tcollocates_stop_at barrier = coll_stop_none;
};

class TSortAndTagMergedHolder {
public:
    explicit TSortAndTagMergedHolder(const TSortAndTagMergedRec& run) : data(run) {}
    TSortAndTagMergedRec data;
};

// The runs of a line; owns its holders.
class TSortAndTagMergedList {
public:
    int Count() const { return int(items_.size()); }
    int Add(const TSortAndTagMergedRec& run);
    void Clear() { items_.clear(); }
    // A copy of run n; a zero run for n outside the list.
    TSortAndTagMergedRec GetADataRec(int n) const;
    // The setters ignore n outside the list.
    void SetADataRec(int n, const TSortAndTagMergedRec& run);
    void SetAStringPosition(int n, std::int32_t position);
    void SetAWordsLength(int n, std::int32_t length);
    // Merges runs that start at the same character into the first of them.
    void HandleAnyOverlaps();
    // The first run of the centre span that is not a tag; -1 when none.
    int IndexOfNonTagCentreSpan() const;
    // Orders the runs by ascending position (not stable).
    void SortStringPosition();

private:
    bool InRange(int n) const { return n >= 0 && n < Count(); }

    std::vector<std::unique_ptr<TSortAndTagMergedHolder>> items_;
};

} // namespace kn
