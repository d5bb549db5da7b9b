/*
 * Turns language records into the texts and control values a window shows, turns edited values
 * back into records, and adds or re-ranks languages in a list. Nothing is kept between calls: the
 * caller passes in the list, the record being edited and the suite's language, and gets back
 * texts, indexes or a flag for change. ControlsOfDetails and ApplyDetailControls are a pair and
 * must stay mirror images. Languages are matched by name, not by number, so the look-ups here cut
 * a name to its stored length first. A new language starts as a copy of an existing record, so
 * fields that are not replaced carry over.
 */
#include "tools/langdef/ChooseOrAddKNLanguage7_logic.h"

#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Kdef_selection.h"
#include "genpack1/my_string_functions.h"
#include "genpack1/my_types.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/locale.h"
#include "platform/win/locale_facts.h"

#include <algorithm>
#include <exception>

namespace kn::choose_langs {

namespace {

// Applied only when an edit changes the size; a smaller size already stored stays until then.
constexpr int kMinFontSize = 8;
// "symbols within word" shows characters below this code as "{CHR(n)}".
constexpr int kReadableLimit = 32;
// Names are cut to this length before a look-up, so that a long name is compared in the form the
// list holds.
constexpr std::size_t kNameLength = 50;

// A line break inside a message box text.
const char16_t* const kLineBreak = u"\r";

// Where a family is installed from several foundries, the font list tells
// them apart as "Family [foundry]"; the first of them stands for the family.
bool NamesFamily(const UnicodeString& font, const UnicodeString& family) {
    // At least one character must follow " [", so "Courier [x]" names the family "Courier" but
    // "Courier New" and "Courier [" do not.
    return font == family ||
           (font.size() > family.size() + 2 && font.compare(0, family.size(), family) == 0 &&
            font.compare(family.size(), 2, u" [") == 0);
}

} // namespace

UnicodeString LanguageChoicesFileName(const UnicodeString& folder) {
    return IncludeTrailingPathDelimiter(folder) + Format(u"KN%d_language_choices.ini", {KNVersionNumber});
}

// False means there is nothing to work with: no file, a failed load or a list without languages. A
// missing file leaves langs as it was, while an exception empties it, so that no half-read list
// remains.
bool LoadLanguageList(TLinguaKvane& langs, const UnicodeString& file_name) {
    try {
        if (!FileExists(file_name) || !langs.LoadedFromFile(file_name))
            return false;
    } catch (const std::exception&) {
        langs.Clear();
        return false;
    }
    return langs.Count() > 0;
}

UnicodeString StatusText(std::uint8_t preference) {
    switch (preference) {
    case lang_rank_2:
        return u"*";
    case lang_a_preferida:
        return u"#1";
    default:
        return u"";
    }
}

// The leading hyphen is for display only. It stands for the hyphen rule, which is stored as a
// separate flag, and is not among the stored letters.
UnicodeString WordLettersText(const Tfixed_lang_details32& details) {
    UnicodeString text = details.hyphen_breaks_word ? u"" : u"-";
    return text + FixedWideText(details.allowable_middle_letters);
}

TChosenRow ChosenRowTexts(const Tfixed_lang_details32& details) {
    return TChosenRow{FixedWideText(details.nome), StatusText(details.preference),
                      FixedWideText(details.new_win_font.fontname), IntToStr(details.new_win_font.fontsize),
                      WordLettersText(details)};
}

bool HasMainLanguage(const TLinguaKvane& langs) {
    for (int i = 0; i < langs.Count(); ++i)
        if (langs.Items(i).data.preference == lang_a_preferida)
            return true;
    return false;
}

// An empty result means that the window may close without asking.
UnicodeString CloseQuestion(bool has_main_language, bool modified) {
    const UnicodeString select_main = u"select one language as main #1 default by right-clicking";
    const UnicodeString save_first = GeneralRuntime2Const::KNSaveSelectionFirst();
    // Closing without a change loses nothing: no question then, whatever the
    // choices hold.
    if (!modified)
        return u"";
    if (!has_main_language)
        return u"Do you want to " + select_main + kLineBreak + u" and " + save_first + u"?";
    return Format(GeneralRuntime2Const::KNDoYouWantToX(), {save_first});
}

TDetailControls ControlsOfDetails(const Tfixed_lang_details32& details) {
    TDetailControls controls;
    controls.size = details.new_win_font.fontsize;
    controls.font = FixedWideText(details.new_win_font.fontname);
    controls.allow_at_start = details.allow_middles_at_left != 0;
    controls.allow_at_end = details.allow_middles_at_right != 0;
    controls.symbols_within_word = KNFormattedWorkStringToReadableString(
        FixedWideText(details.allowable_middle_letters), kReadableLimit);
    // The record says that a hyphen breaks a word, the control that it is allowed within one, so
    // the value is inverted here and again in ApplyDetailControls.
    controls.hyphens_allowed = details.hyphen_breaks_word == 0;
    return controls;
}

// Writes only the fields whose control differs from the record and returns whether any did, so
// controls that were just filled from a record should count as no edit.
bool ApplyDetailControls(const TDetailControls& controls, Tfixed_lang_details32& details) {
    bool changed = false;
    if (controls.size != details.new_win_font.fontsize) {
        // The size is stored in one byte, so it is limited before the cast: 5 becomes 8 and 300
        // becomes 255 instead of wrapping round to 44.
        details.new_win_font.fontsize =
            static_cast<std::uint8_t>(std::clamp(controls.size, kMinFontSize, 255));
        changed = true;
    }
    // An empty font, as when none is selected, keeps the stored one.
    if (!controls.font.empty() && controls.font != FixedWideText(details.new_win_font.fontname)) {
        SetFixedWideText(details.new_win_font.fontname, controls.font);
        changed = true;
    }
    if (controls.allow_at_start != (details.allow_middles_at_left != 0)) {
        details.allow_middles_at_left = controls.allow_at_start;
        changed = true;
    }
    if (controls.allow_at_end != (details.allow_middles_at_right != 0)) {
        details.allow_middles_at_right = controls.allow_at_end;
        changed = true;
    }
    // The readable text is converted to its stored form before comparing, so another spelling of
    // the same symbols is no change.
    tenwidechar symbols{};
    StringToTenWidechar(KNFormattedReadableStringToWorkString(controls.symbols_within_word), symbols);
    if (!std::equal(std::begin(symbols), std::end(symbols), std::begin(details.allowable_middle_letters))) {
        std::copy(std::begin(symbols), std::end(symbols), std::begin(details.allowable_middle_letters));
        changed = true;
    }
    if (controls.hyphens_allowed != (details.hyphen_breaks_word == 0)) {
        details.hyphen_breaks_word = !controls.hyphens_allowed;
        changed = true;
    }
    return changed;
}

std::vector<TAvailableLanguage> AvailableLanguages() {
    std::vector<TAvailableLanguage> languages;
    for (const TLocaleEntry& entry : LocaleTable()) {
        const UnicodeString name = LocaleInfoText(entry.LangId, LOCALE_SENGLISHDISPLAYNAME);
        if (!name.empty())
            languages.push_back(TAvailableLanguage{name, entry.LangId});
    }
    // Entries with equal names keep the order of the locale table.
    std::stable_sort(
        languages.begin(), languages.end(),
        [](const TAvailableLanguage& a, const TAvailableLanguage& b) { return a.name < b.name; });
    return languages;
}

// Each new language takes its size and word rules from the model; name, number and rank are
// replaced, and the font too if font_of gives one. Languages whose name is already in the list are
// skipped, and the result counts only those added.
int AddAvailableLanguages(TLinguaKvane& langs, const Tfixed_lang_details32& model,
                          const std::vector<TAvailableLanguage>& chosen,
                          const std::function<UnicodeString(std::uint32_t lcid)>& font_of) {
    int added = 0;
    for (const TAvailableLanguage& language : chosen) {
        const UnicodeString name = language.name.substr(0, kNameLength);
        if (langs.IndexOfLanguageName(name) >= 0)
            continue;
        Tfixed_lang_details32 details = model;
        SetFixedWideText(details.nome, name);
        details.lcid = language.lcid;
        details.preference = lang_rank_2;
        // font_of may be empty; then, as with an empty answer, the model's font stays.
        if (const UnicodeString font = font_of ? font_of(language.lcid) : UnicodeString(); !font.empty())
            SetFixedWideText(details.new_win_font.fontname, font);
        langs.AddALanguage(details);
        ++added;
    }
    return added;
}

// Acts only on an empty list, so that it gets a first language, marked as the preferred one.
// Returns false if there are languages already or the suite's language has no name.
bool KeepSuiteLanguage(TLinguaKvane& langs, const Tfixed_lang_details32& suite) {
    if (langs.Count() > 0 || FixedWideText(suite.nome).empty())
        return false;
    Tfixed_lang_details32 details = suite;
    details.preference = lang_a_preferida;
    langs.AddALanguage(details);
    return true;
}

// Only names count: a record whose font or rules were edited is still the suite's language.
bool IsSuiteLanguage(const Tfixed_lang_details32& details, const Tfixed_lang_details32& suite) {
    return FixedWideText(details.nome) == FixedWideText(suite.nome);
}

UnicodeString NewLanguageAction(const UnicodeString& current_name) {
    return Format(u"create new language based on %s", {current_name});
}

UnicodeString BasedOnText(const UnicodeString& current_name) {
    return Format(u"based on %s", {current_name});
}

UnicodeString NameInUseWarning(const UnicodeString& name) {
    return Format(GeneralRuntime2Const::KNXIsAlreadyInUse(), {u"\"" + name + u"\""}) + kLineBreak +
           GeneralRuntime2Const::KNChooseAnother();
}

bool NameInUse(const TLinguaKvane& langs, const UnicodeString& name) {
    return langs.IndexOfLanguageName(name.substr(0, kNameLength)) >= 0;
}

// The copy keeps the locale number of the current language. The name is not looked up here, so ask
// NameInUse first.
int AddNewLanguage(TLinguaKvane& langs, const Tfixed_lang_details32& current, const UnicodeString& name) {
    Tfixed_lang_details32 details = current;
    details.preference = lang_rank_2;
    SetFixedWideText(details.nome, name);
    return langs.AddALanguage(details);
}

// The whole current record is written back to the list, not just its rank, so current must belong
// to the language at CurrentLangNum; otherwise another language's entry is overwritten. With no
// valid index only the change by name is made.
void SetPreferenceOfCurrent(TLinguaKvane& langs, Tfixed_lang_details32& current, Tlang_preference p) {
    current.preference = p;
    langs.SetLangPreference(FixedWideText(current.nome), p);
    if (langs.CurrentLangNum >= 0 && langs.CurrentLangNum < langs.Count())
        langs.SetALingua(langs.CurrentLangNum, current);
}

// Returns an index into fonts, or -1 if there are none.
int FontToSelect(const std::vector<UnicodeString>& fonts, const UnicodeString& language_font,
                 const UnicodeString& desktop_font) {
    if (fonts.empty())
        return -1;
    // The outer loop runs over the wished fonts, so the language's own font wins wherever it
    // stands: with "Tahoma" and "Arial [x]" installed and "Arial" wanted, the result is 1. Empty
    // wishes are passed over, since an empty family could match a nameless entry.
    for (const UnicodeString& wanted : {language_font, desktop_font, UnicodeString(u"Tahoma")}) {
        const auto found = std::find_if(fonts.begin(), fonts.end(), [&](const UnicodeString& font) {
            return !wanted.empty() && NamesFamily(font, wanted);
        });
        if (found != fonts.end())
            return static_cast<int>(found - fonts.begin());
    }
    // None of the wished fonts is installed, so the first in the list is taken.
    return 0;
}

UnicodeString FontInfoHeading(const Tfixed_lang_details32& details) {
    // The user knows a language by its name; its number says nothing.
    return Format(u"available fonts for %s:", {FixedWideText(details.nome)});
}

} // namespace kn::choose_langs
