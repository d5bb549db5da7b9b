/* The entry point of a user's word-changing plug-in for word lists.
 *
 * A plug-in is a shared library exporting one C function under the name
 * "DevodoreChangeWord". It is loaded only when the word-list tool's user
 * filter is switched on, and only from a library the loader trusts: a bare
 * suite library name found beside the program, or an absolute path to a
 * regular file owned by the user or by root that neither group nor others
 * can write. Any other library leaves the filter off.
 *
 * The function is called once for every word type of a finished count, on
 * the thread that counts:
 *   word         the word, zero-terminated, in the list's width: 8-bit text
 *                (cast to this pointer type) when is_unicode is 0, UTF-16
 *                when it is 0xFFFF;
 *   language_id  the LCID of the text language;
 *   is_unicode   0xFFFF for UTF-16 text, 0 for 8-bit text.
 * It returns a zero-terminated text in the same width: the word itself (or an
 * equal text) to keep it, another word to count it under that word, or null
 * to drop it. The plug-in owns the returned text, which must stay valid until
 * its next call; the caller copies it at once. An answer longer than four
 * code units per character of the list's maximum word length counts as null.
 */
#ifndef KORVANE_DEVODORE_PLUGIN_H
#define KORVANE_DEVODORE_PLUGIN_H

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#define KORVANE_DEVODORE_PLUGIN_ENTRY "DevodoreChangeWord"
#define KORVANE_DEVODORE_PLUGIN_UTF16 0xFFFFu
#define KORVANE_DEVODORE_PLUGIN_ANSI 0u

#ifdef __cplusplus
extern "C" {
#endif

/* A plug-in defines, with default visibility:
 *   const char16_t* DevodoreChangeWord(const char16_t* word, uint32_t language_id, uint16_t is_unicode);
 * It is not declared here: the suite's own lemmatiser library exports an
 * entry of that name with another signature. */
typedef const char16_t* (*KorvaneDevodoreChangeWordFunct)(const char16_t* word, uint32_t language_id,
                                                          uint16_t is_unicode);

#ifdef __cplusplus
}
#endif

#endif
