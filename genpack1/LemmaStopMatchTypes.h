// Types shared by the lemma, match, stop and relation lists and their users.
#pragma once

#include "genpack1/Kdef.h"
#include "genpack1/basic_types.h"
#include "platform/rtl/ustring.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace kn {

// The kinds of list.
enum TLemmaMatchStopOptions : std::uint8_t { as_lemma, as_match, as_stop, as_relation };
// One Boolean per kind (bytes, as stored).
using TLemmaMatchStopArray = std::array<std::uint8_t, 4>;

// One lemma entry: a variant (in the list's encoding) and its headword
// (always UTF-16). Both point into the list that owns them.
struct TLemmaEntryRec {
    const void* variantp = nullptr;
    const char16_t* headwordp = nullptr;
};
// One match, stop or relation entry: the word, in the list's encoding.
struct TMatchEntryRec {
    const void* searchp = nullptr;
};

// Called for each entry of a list walked: the entry, the case sensitivity of
// the list, whether its text is UTF-16, whether affixes are considered, and
// the entry's number out of the total.
using THandleLemmaProc =
    Delegate<void(const TLemmaEntryRec& t, TCaseSensitivity case_sensitivity, bool in_unicode,
                  bool consider_affixes, std::int32_t this_, std::int32_t out_of)>;
using THandleMatchProc =
    Delegate<void(const TMatchEntryRec& t, TCaseSensitivity case_sensitivity, bool in_unicode,
                  bool consider_affixes, std::int32_t this_, std::int32_t out_of)>;
using THandleStopProc = THandleMatchProc;
using TShowSomeProgressProc = Delegate<void(std::int32_t n)>;
// A number and a message of at most 100 units.
using TAnnounceNumberAndMessageProc = Delegate<void(std::int32_t n, const hundredwidechar& mess)>;

namespace LemmaStopMatchTypes {

// The name of the process of each kind: "lemmas", "match list", "stop list",
// "relation list". Empty for other values.
UnicodeString LemmaMatchStopnames_of_processes(std::uint8_t kind);
// The file text of each kind: "lemmas file %s" ... "relation list file %s".
UnicodeString LemmaMatchStopFiles(std::uint8_t kind);
// The kind's file text formatted with the file name.
UnicodeString LemmaMatchStopFileTypeStr(std::uint8_t kind, std::u16string_view filename);

} // namespace LemmaStopMatchTypes
} // namespace kn
