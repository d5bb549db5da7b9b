// The records the engine interface hands to its callers, with their sizes
// and offsets fixed here (callers in other languages declare them by hand),
// and the library's result buffer, whose fields the text exports point into.
#pragma once

#include "engine_api/engine_api.h"

#include <cstddef>
#include <cstdint>

namespace kn {

static_assert(sizeof(TAPIDevodoreDetailsRec) == 412 && offsetof(TAPIDevodoreDetailsRec, n_files) == 0 &&
              offsetof(TAPIDevodoreDetailsRec, f) == 4 && offsetof(TAPIDevodoreDetailsRec, word) == 8);
static_assert(sizeof(TAPIKeywordDetailsRec) == 424 && offsetof(TAPIKeywordDetailsRec, f) == 0 &&
              offsetof(TAPIKeywordDetailsRec, keyness) == 8 && offsetof(TAPIKeywordDetailsRec, word) == 16);
static_assert(
    sizeof(TAPICollocateEntryRec) == 460 && offsetof(TAPICollocateEntryRec, association_values) == 0 &&
    offsetof(TAPICollocateEntryRec, most_frequent) == 28 && offsetof(TAPICollocateEntryRec, total) == 32 &&
    offsetof(TAPICollocateEntryRec, total_left) == 36 && offsetof(TAPICollocateEntryRec, total_right) == 40 &&
    offsetof(TAPICollocateEntryRec, freqs_used) == 44 && offsetof(TAPICollocateEntryRec, freqs) == 48 &&
    offsetof(TAPICollocateEntryRec, w) == 252 && offsetof(TAPICollocateEntryRec, sw_number) == 456);
static_assert(sizeof(TAPISortInfoRec) == 12 && sizeof(TAPIFixedArray_of_Sort_pos) == 144 &&
              sizeof(TAPISearchStatsRec) == 60 && offsetof(TAPISearchStatsRec, position) == 20 &&
              offsetof(TAPISearchStatsRec, out_of) == 40);
static_assert(sizeof(TAPITindralEntryRec) == 20248 && offsetof(TAPITindralEntryRec, hit_characters) == 0 &&
              offsetof(TAPITindralEntryRec, byte_position) == 4 &&
              offsetof(TAPITindralEntryRec, word_num) == 8 && offsetof(TAPITindralEntryRec, midpoint) == 12 &&
              offsetof(TAPITindralEntryRec, left_tag_distance) == 16 &&
              offsetof(TAPITindralEntryRec, filenum_1_based_original) == 20 &&
              offsetof(TAPITindralEntryRec, sw_number) == 24 &&
              offsetof(TAPITindralEntryRec, tag_context_sortpos) == 28 &&
              offsetof(TAPITindralEntryRec, percent_of_file) == 32 &&
              offsetof(TAPITindralEntryRec, has_percent) == 36 &&
              offsetof(TAPITindralEntryRec, sort_positions) == 40 &&
              offsetof(TAPITindralEntryRec, extras) == 184 &&
              offsetof(TAPITindralEntryRec, conc_line) == 244);

// Characters a word of a detail record keeps, and a collocate.
inline constexpr std::size_t kAPIWordChars = 199;
inline constexpr std::size_t kAPICollocateChars = 99;
// Characters a file name of the result buffer keeps.
inline constexpr std::size_t kAPIMaxPathChars = 260;

// The result buffer: cleared when the library loads; every text field is
// zero-terminated.
struct TAPI_rec {
    TAPI_hundredwidechar temp;
    TAPI_maxpathwidechar temp_filename;
    TAPI_maxpathwidechar conc_filename;
    TAPI_maxpathwidechar devodore_index_moving_window_filename;
    TAPI_maxpathwidechar devodore_index_filename;
    TAPI_maxpathwidechar devodore_filename;
    TAPI_maxpathwidechar devodore_saveAsTXT_Filename;
    TAPI_maxpathwidechar reference_Corpus_filename;
    TAPI_maxpathwidechar zuruvizo_filename;
    TAPICollocateEntryRec colloc_entry;
    TAPITindralEntryRec conc_entry;
    std::int32_t devodore_count;
    std::int32_t keydevodore_count;
    std::int32_t collocate_count;
    std::int32_t zudedevance_count;
};

} // namespace kn
