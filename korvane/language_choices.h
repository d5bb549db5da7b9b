// The user's language choices, "KN8_language_choices.ini" in the user
// read-write folder: loading them into the process's language list, making
// the preferred language current, and what the language page's box lists.
#pragma once

#include "genpack1/Kdef.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <vector>

namespace kn {

// "KN8_language_choices.ini" in the folder.
UnicodeString LanguageChoicesFile(const UnicodeString& folder);

// Reads the folder's language choices into the language list, gives the
// shared record the names of all of them, and makes the first preferred
// language current. The load's result, which is also remembered.
bool LoadLanguageChoices(const UnicodeString& folder);
// Whether the last load succeeded.
bool LanguageChoicesLoaded();

// One entry of the language box: the name and its locale identifier.
struct TLanguageBoxItem {
    UnicodeString name;
    std::uint32_t lcid = 0;
};
struct TLanguageBox {
    std::vector<TLanguageBoxItem> items;
    // The preferred language, else the first; -1 for an empty box.
    std::int32_t selected = -1;
};
// Loads the choices and lists them, the preferred language selected and
// made current; when they do not load, only the current language, selected.
TLanguageBox FillLanguageList(const UnicodeString& folder);
// Makes the first listed language with the locale identifier current;
// false when none has it.
bool ChooseLanguageByLcid(std::uint32_t lcid);

} // namespace kn
