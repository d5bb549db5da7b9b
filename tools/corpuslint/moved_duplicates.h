// Near duplicates set aside by the duplicate-contents page: each goes into
// the folder "moved" beside it under its own full name, and a list in that
// folder names what the page put there, so that "Restore any moved" brings
// back only those, under their own names, and never a file the user keeps
// there or names "*.moved" himself.
#pragma once

#include "platform/rtl/ustring.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kn::moved_duplicates {

// The list's own name in a "moved" folder.
inline constexpr char16_t kListName[] = u"moved_list.txt";

// The names a list holds, one a line (UTF-8, LF or CR LF), in order and each
// once; a line that is no plain name of a file in that folder (empty, "."
// or "..", with a "/" or a NUL, or the list's own name) is left out.
std::vector<UnicodeString> ParseList(std::string_view bytes);
// The bytes of a list of the names.
std::string ListBytes(const std::vector<UnicodeString>& names);

// Moves the file into `moved_folder` (made when missing) under its own name
// and lists it there. False, with the file where it was and the list as it
// was, when that name is taken in the folder, is the list's own, or the
// move or the list cannot be written.
bool MoveAside(const UnicodeString& file, const UnicodeString& moved_folder);

// Called for a listed file that stays in the moved folder: its name there
// and the name it would have had back.
using TRestoreFailed = std::function<void(const UnicodeString& moved, const UnicodeString& target)>;

// Moves every listed file of one "moved" folder back into the folder that
// holds it, under its own name, never over a file; the list keeps only
// those that stay and goes when none does. The number of listed files
// found.
std::int32_t RestoreListed(const UnicodeString& moved_folder, const TRestoreFailed& failed);

} // namespace kn::moved_duplicates
