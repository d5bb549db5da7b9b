// Typed search words: alternatives split at slashes, markers, wildcards,
// markup, quoted literals, character references, line-break symbols and a
// context-word clause, turned into a prepared search-word record whose search
// text is in the work alphabet (genpack1/user_input_wildcard_parsing.h).
#pragma once

#include "genpack1/Kdef.h"
#include "genpack1/Kdef_search_word.h"
#include "genpack1/my_types.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <memory>

namespace kn {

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
