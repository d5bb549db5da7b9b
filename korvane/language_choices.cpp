/*
 * Loads a folder's language choices into the shared LinguasKvane list and brings the current
 * language into step with it. Loading comes first: it fills the list, passes on its names and
 * makes the preferred language current. Filling the box starts with such a load, while choosing by
 * lcid searches the list as it stands.
 */
#include "korvane/language_choices.h"

#include "genpack1/my_types.h"
#include "genpack3/LinguasNoSistemaU.h"
#include "korvane/language_helpers.h"
#include "platform/rtl/sysutils.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbuf_records.h"

#include <exception>

namespace kn {

namespace {

bool g_choices_loaded = false;

} // namespace

UnicodeString LanguageChoicesFile(const UnicodeString& folder) {
    // The version number is part of the name: a KNVersionNumber of 9 would give
    // "KN9_language_choices.ini".
    return IncludeTrailingPathDelimiter(folder) + Format(u"KN%d_language_choices.ini", {KNVersionNumber});
}

bool LoadLanguageChoices(const UnicodeString& folder) {
    const UnicodeString file = LanguageChoicesFile(folder);
    bool loaded = false;
    if (FileExists(file)) {
        try {
            loaded = LinguasKvane.LoadedFromFile(file);
        } catch (const std::exception&) {
            // A load that threw may have left some entries behind; they are dropped, and the
            // caller just sees false.
            LinguasKvane.Clear();
        }
    } else {
        LinguasKvane.Clear();
    }
    // Done after a failed load too, so the names follow the list as it now is.
    SetNamesOfFavouriteLanguages(LinguasKvane.GetNamesOfALLLanguages().c_str());
    g_choices_loaded = loaded;
    LinguasKvane.SetCurrentNumToPreferred();
    if (LinguasKvane.CurrentLangNum >= 0)
        SetLanguageDetailsFrom(LinguasKvane.Items(LinguasKvane.CurrentLangNum).data);
    return loaded;
}

bool LanguageChoicesLoaded() {
    return g_choices_loaded;
}

TLanguageBox FillLanguageList(const UnicodeString& folder) {
    TLanguageBox box;
    // Without loaded choices the box offers the language already current as its one entry, so it
    // is not left empty.
    if (!LoadLanguageChoices(folder)) {
        Tfixed_lang_details32 current{};
        GetCurrentLanguageDetails(current);
        box.items.push_back({LanguageNameOf(current), current.lcid});
        box.selected = 0;
        return box;
    }
    for (int i = 0; i < LinguasKvane.Count(); ++i) {
        const Tfixed_lang_details32& details = LinguasKvane.Items(i).data;
        box.items.push_back({LanguageNameOf(details), details.lcid});
    }
    // The load made the preferred language current already; without one
    // the first language is chosen.
    const std::int32_t preferred = LinguasKvane.CurrentLangNum;
    // The items were added in list order, so the preferred language's list index is also its box
    // index.
    const auto count = static_cast<std::int32_t>(box.items.size());
    if (preferred >= 0 && preferred < count) {
        box.selected = preferred;
    } else if (count > 0) {
        box.selected = 0;
        SetLanguageDetailsFrom(LinguasKvane.Items(0).data);
    }
    return box;
}

bool ChooseLanguageByLcid(std::uint32_t lcid) {
    for (int i = 0; i < LinguasKvane.Count(); ++i)
        if (LinguasKvane.Items(i).data.lcid == lcid) {
            // The first entry with the lcid wins; without a match the current language stays.
            SetLanguageDetailsFrom(LinguasKvane.Items(i).data);
            return true;
        }
    return false;
}

} // namespace kn
