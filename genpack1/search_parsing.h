// Typed search words: alternatives split at slashes, markers, wildcards,
// markup, quoted literals, character references, line-break symbols and a
// context-word clause, turned into a prepared search-word record whose search
// text is in the work alphabet (genpack1/user_input_wildcard_parsing.h).
#pragma once

#include "genpack1/Kdef.h"
#include "genpack1/my_types.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <array>
#include <cstdint>
#include <memory>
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

// Parses one typed search word completely into rec (which starts empty); s
// is left holding the search text before trimming.
void Parsed_SearchWord(const TIgnore_tag& ignore_tags, UnicodeString& s, TSearch_word_format_rec& rec);

// Fills rec for a word taken literally apart from its markers.
void UnParsed_SearchWord(UnicodeString& s, TSearch_word_format_rec& rec);

// The character-level translation of one search word without a context
// clause: markers, protected literals, wildcards, the line-break symbol,
// markup and character references.
void Parse_SWChunk(const TIgnore_tag& ignore_tags, bool& contains_a_tag, UnicodeString& s,
                   TMySearchFlags& flags);

// "^", "#", "*", "?" and "}}}" into the work alphabet; the result is that of
// the last translation ("}}}").
bool DoMainParse_Translates(UnicodeString& s);

// Turns every delimiter of the markup pairs into the markup codes; true when
// some pair has openers, and closers when it has a closing delimiter.
bool ContainsPairedTagMarkup(const TIgnore_tag& ignore_tags, UnicodeString& s);

// The alternatives of a typed text: split at each "/" that is neither first
// nor last nor next to a double quote, when splitting is asked for. s is left
// holding the last alternative.
std::unique_ptr<TStringList> SplitSWList(UnicodeString& s, bool splitting);

} // namespace kn
