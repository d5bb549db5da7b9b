// The choice of the language change dialog: the favourite languages it
// offers, which of them is in force, and the request that carries the
// user's choice to the controller, which changes the language for the whole
// suite. The dialog itself is core/shell/ui/language_ChangeU_ui.h.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <string_view>

namespace kn {

// The controller's command that takes the chosen favourite's index.
inline constexpr uint16_t kLanguageChangeCommand = 1230;
inline constexpr int32_t kLanguageChangeHelpContext = 5390;

// The favourite languages, TAB-separated, an item in double quotes kept
// whole, into the list (cleared first).
void FavouriteLanguagesToList(std::u16string_view names, TStringList& list);

// The index of the item equal to the language in force; -1 when absent or
// when no language name is given.
int32_t IndexOfLanguageInForce(const TStringList& list, std::u16string_view in_force);

// The name of the language of the shared text settings.
UnicodeString LanguageNameInForce();

// Sends the chosen index (-1: none chosen) to the controller; false when
// it could not be sent.
bool PostLanguageChoice(int32_t index);

} // namespace kn
