// Near duplicates set aside by the duplicate-contents page: each goes into
// the folder "moved" beside it under its own full name followed by ".moved"
// ("b.txt" becomes "moved/b.txt.moved"; a name too long to take the ending
// is shortened, see MovedName), so that no text mask of the corpus
// takes it for a text again, and a list in that folder names what the page
// put there, so that "Restore any moved" brings back only those, under their
// own names, and never a file the user keeps there or names "*.moved"
// himself.
//
// Earlier versions moved a file under its name as it was and listed it,
// unescaped, in "moved_list.txt"; a restore still reads such a list and
// brings those files back too.
#pragma once

#include "platform/rtl/ustring.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kn::moved_duplicates {

// The list's own name in a "moved" folder; no text mask matches it.
inline constexpr char16_t kListName[] = u"moved_duplicates.list";
// The list of earlier versions, read by a restore only.
inline constexpr char16_t kOldListName[] = u"moved_list.txt";
// What a moved file's name is followed by in the "moved" folder.
inline constexpr char16_t kMovedSuffix[] = u".moved";

// A file's name in the "moved" folder: its name followed by ".moved", or,
// where that would pass the 255 bytes a name may have, the name's first
// bytes (whole characters), "~", 16 hex digits of the SHA-256 of the whole
// name and ".moved". The list holds the whole name, which gives this back.
UnicodeString MovedName(const UnicodeString& name);

// The names a list holds, one a line (UTF-8, LF or CR LF), each with "\",
// line feed and carriage return written as "\\", "\n" and "\r", in order
// and each once; a line that is no plain name of a file (empty, "." or
// "..", with a "/" or a NUL, or with a "\" before anything else) is left
// out.
std::vector<UnicodeString> ParseList(std::string_view bytes);
// The bytes of a list of the names.
std::string ListBytes(const std::vector<UnicodeString>& names);
// The names an earlier version's list holds: one a line as they were,
// without escapes, a final carriage return dropped; the list's own name is
// left out as well.
std::vector<UnicodeString> ParseOldList(std::string_view bytes);

// Called before each file is taken on with the number done so far and the
// number in all; false stops the run there.
using TKeepGoing = std::function<bool(std::int32_t done, std::int32_t total)>;

struct TMoveAside {
    UnicodeString file;         // its full name
    UnicodeString moved_folder; // the "moved" folder it goes into
};

// Moves each file into its "moved" folder (made when missing) as its name
// followed by ".moved" and lists it there. Each folder's list is read once,
// written once with all its files before any of them moves, and once more
// only when some did not move (a file that went without its line could
// never be restored). A file stays where it was when its name is taken in
// the folder, its folder's list cannot be read or written, or the move
// fails. The number of files moved.
std::int32_t MoveAside(const std::vector<TMoveAside>& files, const TKeepGoing& keep_going = {});

// Called for a listed file that stays in the moved folder: its name there
// and the name it would have had back.
using TRestoreFailed = std::function<void(const UnicodeString& moved, const UnicodeString& target)>;

// Moves every listed file of one "moved" folder back into the folder that
// holds it, under its own name, never over a file; each list keeps only
// those that stay (those a stop left behind among them) and goes when none
// does. The number of listed files found.
std::int32_t RestoreListed(const UnicodeString& moved_folder, const TRestoreFailed& failed,
                           const TKeepGoing& keep_going = {});

} // namespace kn::moved_duplicates
