// The language chooser's rules, free of the window: what a row of "chosen
// languages" shows, the question asked on closing, which edits of the detail
// controls change a language, how available and new languages join the
// list, and how a language becomes the main one.
#pragma once

#include "genpack1/Kdef.h"
#include "genpack3/LinguasNoSistemaU.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kn::choose_langs {

// "KN8_language_choices.ini" in the folder (the user's read-write folder).
UnicodeString LanguageChoicesFileName(const UnicodeString& folder);

// Clears the list and reads the file into it; false when the file is
// missing, cannot be read or names no language.
bool LoadLanguageList(TLinguaKvane& langs, const UnicodeString& file_name);

// The columns of a row of "chosen languages".
struct TChosenRow {
    UnicodeString name;
    // "*" for an alternative, "#1" for the main language, else empty.
    UnicodeString status;
    UnicodeString font;
    // The font size in decimal.
    UnicodeString size;
    // "-" when hyphens do not break words, then the symbols allowed in words.
    UnicodeString word_letters;
};
UnicodeString StatusText(std::uint8_t preference);
UnicodeString WordLettersText(const Tfixed_lang_details32& details);
TChosenRow ChosenRowTexts(const Tfixed_lang_details32& details);

bool HasMainLanguage(const TLinguaKvane& langs);
// The question asked on closing, or empty when none is needed (nothing was
// changed): about the unsaved changes, and, when no language is the main
// one, about choosing one too.
UnicodeString CloseQuestion(bool has_main_language, bool modified);

// What the detail controls show when an edit is applied.
struct TDetailControls {
    int size = 10;
    // Empty when the font box has no selection.
    UnicodeString font;
    bool allow_at_start = false;
    bool allow_at_end = false;
    // As the user reads and types it ("{CHR(n)}" for control characters).
    UnicodeString symbols_within_word;
    bool hyphens_allowed = false;
};
// The controls as they show the language's details.
TDetailControls ControlsOfDetails(const Tfixed_lang_details32& details);
// Gives each field that differs from its control the control's value; true
// when anything changed. The size is at least 8; the font is taken only
// when one is selected.
bool ApplyDetailControls(const TDetailControls& controls, Tfixed_lang_details32& details);

// One language the system knows: its full English name and its identifier.
struct TAvailableLanguage {
    UnicodeString name;
    std::uint32_t lcid = 0;
};
// Every language of the locale table, sorted by name.
std::vector<TAvailableLanguage> AvailableLanguages();

// Adds each language whose name (its first 50 characters) is not yet in
// the list as a copy of the model with that name and identifier and
// preference 2; the number added.
// Each takes the font `font_of` gives for its identifier (the desktop's font
// for its script) rather than the model's, which names the font of another
// script or one this desktop lacks; an empty name keeps the model's.
int AddAvailableLanguages(TLinguaKvane& langs, const Tfixed_lang_details32& model,
                          const std::vector<TAvailableLanguage>& chosen,
                          const std::function<UnicodeString(std::uint32_t lcid)>& font_of = {});

// The suite's own language joins a list that holds none (a first start, or
// a file that names no language) as the main language, so that choosing
// another one adds to it; true when it was added. A list that has
// languages is the user's choice and is kept as it is.
bool KeepSuiteLanguage(TLinguaKvane& langs, const Tfixed_lang_details32& suite);
// Whether the details are those of the suite's own language (by name): only
// its edits reach the suite's settings at once, so that looking at or
// editing another language never makes texts be read in it.
bool IsSuiteLanguage(const Tfixed_lang_details32& details, const Tfixed_lang_details32& suite);

// "create new language based on %s" with the current language's name.
UnicodeString NewLanguageAction(const UnicodeString& current_name);
// "based on %s", the text the name box takes for a new language.
UnicodeString BasedOnText(const UnicodeString& current_name);
// The warning for a name already in the list: the name in double quotes,
// " is already in use", a line break and "Choose another".
UnicodeString NameInUseWarning(const UnicodeString& name);
bool NameInUse(const TLinguaKvane& langs, const UnicodeString& name);
// Adds a copy of the current language's details with the name and
// preference 2; its index.
int AddNewLanguage(TLinguaKvane& langs, const Tfixed_lang_details32& current, const UnicodeString& name);

// The current details take the preference; the list sets it by name (a
// previous main language becomes an alternative) and keeps the details at
// the current language's place.
void SetPreferenceOfCurrent(TLinguaKvane& langs, Tfixed_lang_details32& current, Tlang_preference p);

// The font the box selects among `fonts`: the language's own, else the
// desktop's default font when it is among them, else "Tahoma", else the
// first; -1 for an empty list.
int FontToSelect(const std::vector<UnicodeString>& fonts, const UnicodeString& language_font,
                 const UnicodeString& desktop_font = {});

// "available fonts for %s:" with the language's name.
UnicodeString FontInfoHeading(const Tfixed_lang_details32& details);

} // namespace kn::choose_langs
