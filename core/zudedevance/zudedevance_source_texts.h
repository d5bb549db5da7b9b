// Changes written back into source texts from a zudedevance, and their undo
// from the modification log. Every edit is made on the file's own bytes: its
// encoding, signature, line ends and every byte not edited stay as they
// were, and the file is replaced whole through a temporary file.
#pragma once

#include "platform/rtl/ustring.h"

#include <cstdint>
#include <vector>

namespace kn {

// Only a regular file (a link is never followed), not hidden, that may be
// written.
bool IsChangeableSourceText(const UnicodeString& file_name);
// The texts among `wanted` that a change from a zudedevance may touch. The
// zudedevance names its texts itself, and one received from someone else
// could name any file: so only changeable texts that lie in the folder of
// one of `chosen_texts` (the texts chosen on this machine) or below it, in no
// hidden folder, are kept, in their order.
std::vector<UnicodeString> TextsAllowedToChange(const std::vector<UnicodeString>& wanted,
                                                const std::vector<UnicodeString>& chosen_texts);

// The log's lines that can be undone, as they stand in the log: not empty,
// not a ";" comment, holding a tab. A missing or unreadable log gives none.
std::vector<UnicodeString> UndoableLogLines(const UnicodeString& log_file);
// A log line as the undo list shows it: its tabs as commas.
UnicodeString LogLineShown(const UnicodeString& raw_line);
// Undoes the chosen log lines, from the last to the first; each is undone
// only in a changeable text that has its ".original" copy and when the
// logged text still stands at the logged byte position. The lines undone
// leave the log; the others stay. The number undone. A log that cannot be
// read undoes nothing; one that cannot be written again gets the texts back
// as they were, so that it still tells their changes; both are reported.
std::int32_t UndoLoggedChanges(const UnicodeString& log_file, const std::vector<UnicodeString>& chosen);

} // namespace kn
