// The prepared search word: what parsing makes of a typed search word and
// what the buffer search and the search engine read.
//
// Part of Kdef: included at the end of Kdef.h.
#pragma once

#include "genpack1/Kdef.h"
#include "genpack1/basic_types.h"
#include "genpack1/my_types.h"
#include "platform/rtl/ustring.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kn {

// One prepared search word (in memory only; never stored as a block).
enum TSW_copy : uint8_t { unchanged_copy, upper_copy, lower_copy, title_copy };

struct TSearch_word_format_rec {
    UnicodeString typed_in_text;         // as typed, with any context clause
    UnicodeString search_text;           // in the work alphabet
    std::array<UnicodeString, 4> copies; // indexed by TSW_copy, each as long as search_text
    TMySearchFlags flags;
    int32_t n_to_find = 0; // 0: no limit
    int32_t hits_found = 0;
    UnicodeString sw_context_needed; // the context word of a context clause
    int32_t spaces_in_sw = 0;
    std::array<uint8_t, 4> spareB{};
    bool ambiguous = false; // differs from what was typed, or holds wildcards
    bool auto_lemma_added = false;
    bool copies_converted = false; // the copies hold code-page bytes
    bool has_file_based_context_word = false;
    bool achou_suficiente = false; // enough hits found
    bool contains_a_tag = false;
    int16_t Langnum = 0;
    int32_t SearchColumn = 0;
    int32_t temp_int = 0;
    Tdouble_colloc_span sw_context_spans{}; // TZudedevance_span values; 0 when none
    std::array<uint8_t, 48> extras{};
};
using TSearch_word_format_rec_Array = std::vector<TSearch_word_format_rec>;

} // namespace kn
