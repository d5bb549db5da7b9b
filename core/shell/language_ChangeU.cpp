/*
 * Splits the favourite languages into a list, finds the one that the shared text settings name and
 * posts the user's pick to the controller as an index into that list.
 */
#include "core/shell/language_ChangeU.h"

#include "core/shell/kvane_minimal.h"
#include "genpack1/Kdef.h"
#include "genpack1/my_string_functions_lists.h"
#include "sharedbuf/sharedbuf_records.h"

namespace kn {

void FavouriteLanguagesToList(std::u16string_view names, TStringList& list) {
    StringToStringList(u'\t', names, list);
}

int32_t IndexOfLanguageInForce(const TStringList& list, std::u16string_view in_force) {
    if (in_force.empty())
        return -1;
    for (int i = 0; i < list.Count(); ++i)
        if (list[i] == in_force)
            return i;
    return -1;
}

UnicodeString LanguageNameInForce() {
    TTextsett_rec32 settings{};
    GetTextSettings(settings);
    const char16_t* nome = settings.language_info.nome;
    size_t n = 0;
    // The scan also stops at the end of the array, so a name that fills it without a terminator is
    // read no further.
    while (n < std::size(settings.language_info.nome) && nome[n] != 0)
        ++n;
    return UnicodeString(nome, n);
}

bool PostLanguageChoice(int32_t index) {
    return PostControllerValue(kLanguageChangeCommand, index);
}

} // namespace kn
