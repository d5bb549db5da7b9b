// The lemmatiser library: lemma, match, stop and relation lists loaded from
// the user's text files and looked up within the calling process.
//
// A tool is a slot number 0 to 17 (the caller's tool number); a kind is 0
// lemma list, 1 match list, 2 stop list, 3 relation list. Truth values are
// -1 (true) and 0 (false). Texts are zero-terminated, UTF-16 (char16_t) or
// 8-bit (char) as each function says; "in the list's encoding" means the
// encoding of the file the list was loaded from.
//
// Returned texts stay valid only until the next call that fills the same
// buffer (LemmaVariantsOf, GetAString and the change-word functions share
// the process's two conversion buffers) or until the list is cleared or
// reloaded (pointers into a list). Callers copy what they keep.
//
// Each callback is a function and a context handed back to it unchanged; a
// null function counts as none. No exception leaves these functions.
#pragma once

#include "genpack1/LemmaStopMatchTypes.h"

#include <cstdint>

#define KN_LEMMATISER_API __attribute__((visibility("default")))

extern "C" {

// The expected number of lines, then the number of entries accepted, with
// the list's process name (at most 100 units and a zero).
typedef void (*TKNAnnounceNumberAndMessageFunc)(void* context, int32_t n, const char16_t* mess);
// The number of entries accepted so far, every 256 entries.
typedef void (*TKNShowSomeProgressFunc)(void* context, int32_t n);
// One entry of a walk: the entry, the list's case sensitivity
// (TCaseSensitivity), whether its texts are UTF-16, whether the word holds
// an angle-bracketed part, its position in the walk and the list's node
// count (seeds included).
typedef void (*TKNHandleLemmaFunc)(void* context, const kn::TLemmaEntryRec* t, uint8_t case_sensitivity,
                                   bool in_unicode, bool consider_affixes, int32_t this_, int32_t out_of);
typedef void (*TKNHandleMatchFunc)(void* context, const kn::TMatchEntryRec* t, uint8_t case_sensitivity,
                                   bool in_unicode, bool consider_affixes, int32_t this_, int32_t out_of);
typedef TKNHandleMatchFunc TKNHandleStopFunc;

// Loads the file into the tool's list of the kind, replacing what it held. A
// lemma list is emptied first; a match list takes `commas_inside_entries`
// for this load. True when the file was read and this load accepted at
// least one entry.
KN_LEMMATISER_API int32_t LoadedOne(int32_t tool, const char16_t* file_name, int32_t kind,
                                    TKNAnnounceNumberAndMessageFunc announce, void* announce_context,
                                    TKNShowSomeProgressFunc progress, void* progress_context, uint32_t lcid,
                                    uint8_t case_sensitivity, bool commas_inside_entries);
// Empties the list; true when it is then empty, and for an unknown kind
// (which clears nothing).
KN_LEMMATISER_API int32_t ClearOne(int32_t tool, int32_t kind);
// Stops a load of the list in progress before its next entry.
KN_LEMMATISER_API void CancelOne(int32_t tool, int32_t kind);
// Kind 0: the headword (UTF-16) of the word as a variant; kinds 1 to 3: the
// list's own copy of the word, in the list's encoding. Nil when absent. The
// word is converted to the list's encoding first when they differ.
KN_LEMMATISER_API const void* FoundInTheList(int32_t tool, const void* word, bool word_is_unicode,
                                             int32_t kind);
// The headword's variants in reading order joined by the separator, at most
// 255 units; empty when the headword is unknown.
KN_LEMMATISER_API const char16_t* LemmaVariantsOf(int32_t tool, const char16_t* headword,
                                                  const char16_t* separator);
// The n-th headword (0-based) in sorted order; nil out of range.
KN_LEMMATISER_API const char16_t* LemmaHeadWords(int32_t tool, int32_t n);
KN_LEMMATISER_API int32_t LemmaHeadWordsCount(int32_t tool);
// The number of variant entries (pairs) in the lemma list.
KN_LEMMATISER_API int32_t LemmaPairEntriesAltogether(int32_t tool);
// Entries accepted by the last load of the match or stop list.
KN_LEMMATISER_API int32_t MatchListWordsCount(int32_t tool);
KN_LEMMATISER_API int32_t StopListWordsCount(int32_t tool);
// Make the handler the list's display handler and walk the list in
// ascending order, calling it for every entry but the seeds.
KN_LEMMATISER_API void TraverseLemmasDoing(int32_t tool, TKNHandleLemmaFunc handler, void* context);
KN_LEMMATISER_API void TraverseMatchesDoing(int32_t tool, TKNHandleMatchFunc handler, void* context);
KN_LEMMATISER_API void TraverseRelationsDoing(int32_t tool, TKNHandleMatchFunc handler, void* context);
KN_LEMMATISER_API void TraverseStopsDoing(int32_t tool, TKNHandleStopFunc handler, void* context);
// Collects the display strings of the list's entries ("VARIANT (HEADWORD)"
// or the word), at most maximum + 1; returns their number.
KN_LEMMATISER_API int32_t TraversedOne(int32_t tool, int32_t maximum, int32_t kind);
// A copy of the n-th collected string, at most 255 characters: UTF-16, or
// 8-bit in the default ANSI code page. Nil out of range. The code page is
// not used.
KN_LEMMATISER_API const void* GetAString(int32_t n, bool as_unicode, uint32_t code_page);
// When the word (in the list's encoding) is a variant in the tool's lemma
// list, a copy of its headword (UTF-16, or 8-bit as asked); otherwise the
// word pointer itself. The code page is not used.
KN_LEMMATISER_API const void* DevodoreChangeWord(int32_t tool, const void* word, uint32_t code_page,
                                                 bool as_unicode);
// DevodoreChangeWord for tools 1 and 2.
KN_LEMMATISER_API const void* TindralChangeWord(const void* word, uint32_t code_page, bool as_unicode);
KN_LEMMATISER_API const void* ZurUvizoChangeWord(const void* word, uint32_t code_page, bool as_unicode);

} // extern "C"
