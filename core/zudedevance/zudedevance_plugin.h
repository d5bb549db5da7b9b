/* The entry point of a user's line filter for zudedevances.
 *
 * A plug-in is a shared library exporting one C function under the name
 * "HandleZudedevanceLine". It is loaded only when the zudedevancer's user
 * filter is switched on, and only from a library the loader trusts: a bare
 * suite library name found beside the program, or an absolute path to a
 * regular file owned by the user or by root that neither group nor others
 * can write. Any other library leaves the filter off, with a line in the
 * run log.
 *
 * The function is called once for every line that passed the other filters
 * of a search, on the thread that searches:
 *   source_line           the line, zero-terminated, in the zudedevance's
 *                         width: 8-bit text (cast to this pointer type) when
 *                         is_unicode is 0, UTF-16 when it is 0xFFFF;
 *   hit_position          the hit's first character in the line;
 *   hit_length            the hit's length in characters;
 *   byte_position_in_file the hit's byte offset in the text file;
 *   language_id           the LCID of the text language;
 *   is_unicode            0xFFFF for UTF-16 lines, 0 for 8-bit lines;
 *   filename              the text's full file name, UTF-16, zero-terminated.
 * It returns null to drop the line and any other value to keep it. The
 * texts belong to the caller and are valid only during the call. A C++
 * exception leaving the function drops the line; a crash inside it ends the
 * program, since it runs in the program's own process.
 */
#ifndef KORVANE_ZUDEDEVANCE_PLUGIN_H
#define KORVANE_ZUDEDEVANCE_PLUGIN_H

#include <stdint.h>
#ifndef __cplusplus
#include <uchar.h>
#endif

#define KORVANE_ZUDEDEVANCE_PLUGIN_ENTRY "HandleZudedevanceLine"
#define KORVANE_ZUDEDEVANCE_PLUGIN_UTF16 0xFFFFu
#define KORVANE_ZUDEDEVANCE_PLUGIN_ANSI 0u

#ifdef __cplusplus
extern "C" {
#endif

const char16_t* HandleZudedevanceLine(const char16_t* source_line, uint16_t hit_position, uint16_t hit_length,
                                      uint32_t byte_position_in_file, uint32_t language_id, uint16_t is_unicode,
                                      const char16_t* filename);

typedef const char16_t* (*KorvaneHandleZudedevanceLineFunct)(const char16_t* source_line, uint16_t hit_position,
                                                             uint16_t hit_length, uint32_t byte_position_in_file,
                                                             uint32_t language_id, uint16_t is_unicode,
                                                             const char16_t* filename);

#ifdef __cplusplus
}
#endif

#endif
