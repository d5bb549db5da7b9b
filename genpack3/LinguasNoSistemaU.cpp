/*
 * Keeps the list of languages and reads and writes it as text, one bracketed heading and a set of
 * "key=value" lines for each language. Loading goes from LoadedFromFile through GotFromText and
 * ReadKeyLine to StoreValue, which fills a zeroed fixed-size record; saving runs the other way
 * through ValueText. kKeys ties both directions together. CurrentLangNum is an index into the
 * list, so it must be found again whenever entries move.
 */
#include "genpack3/LinguasNoSistemaU.h"

#include "genpack1/locale_utilities.h"
#include "genpack1/my_string_functions.h"
#include "genpack1/my_string_functions_lists.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/locale.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace kn {

namespace {

// The index of a key is cast to TLangSaveStruct when reading and when writing, so the order here
// must match that enumeration. The texts are also the file format: changing one makes lines saved
// earlier unreadable.
constexpr std::array<std::u16string_view, 12> kKeys = {u"language name",
                                                       u"sort as in",
                                                       u"preference",
                                                       u"hyphen breaks word",
                                                       u"Windows codepage",
                                                       u"Dos codepage",
                                                       u"font name",
                                                       u"font character set",
                                                       u"font size",
                                                       u"extra ANSI symbols within a word",
                                                       u"allow extra symbols at start of word",
                                                       u"allow extra symbols at end of word"};

// The index is the numeric value of Tlang_preference, in both directions.
constexpr std::array<std::u16string_view, 4> kPreferenceTexts = {
    u"language not installed in system", u"available language", u"alternative language", u"main language"};

template <size_t N> UnicodeString FromFixed(const char16_t (&field)[N]) {
    size_t length = 0;
    // The bound on N ends the loop for a field that is filled to its last character and has no
    // terminating zero.
    while (length < N && field[length] != 0) {
        ++length;
    }
    return UnicodeString(field, length);
}

// Keeps the first N-1 characters and the terminating zero.
template <size_t N> void ToFixed(char16_t (&field)[N], std::u16string_view text) {
    // Clearing the whole field leaves no tail of a longer earlier text. The text must not lie in
    // the field itself, as it would be wiped before the copy.
    std::memset(field, 0, sizeof(field));
    const size_t length = std::min(text.size(), N - 1);
    std::copy_n(text.data(), length, field);
}

UnicodeString YesNo(std::uint8_t flag) {
    return flag != 0 ? u"YES" : u"NO";
}

UnicodeString Number(int64_t value) {
    return IntToStr(value);
}

UnicodeString ValueText(const Tfixed_lang_details32& d, TLangSaveStruct key) {
    switch (key) {
    case TLangSaveStruct::lang_name:
        return FromFixed(d.nome);
    case TLangSaveStruct::sort_as:
        return Number(d.lcid);
    case TLangSaveStruct::preference:
        return LangPreferenceText(static_cast<Tlang_preference>(d.preference));
    case TLangSaveStruct::hyphen:
        return YesNo(d.hyphen_breaks_word);
    case TLangSaveStruct::win_cod:
        return Number(d.win_codepage);
    case TLangSaveStruct::dos_code:
        return Number(d.dos_codepage);
    case TLangSaveStruct::font_name:
        return FromFixed(d.new_win_font.fontname);
    case TLangSaveStruct::char_set:
        return Number(d.new_win_font.charset);
    case TLangSaveStruct::size:
        return Number(d.new_win_font.fontsize);
    case TLangSaveStruct::extraANSI:
        return FromFixed(d.allowable_middle_letters);
    case TLangSaveStruct::extra_start:
        return YesNo(d.allow_middles_at_left);
    case TLangSaveStruct::extra_end:
        return YesNo(d.allow_middles_at_right);
    }
    return {};
}

// The value after "key =" when the line begins with the key; empty otherwise.
UnicodeString ValueAfterKey(std::u16string_view line, std::u16string_view key) {
    if (!line.starts_with(key)) {
        return {};
    }
    // Spaces between key and "=" are accepted, but those after "=" stay in the value. A key
    // followed by anything else is no match.
    const UnicodeString rest = Trim(line.substr(key.size()));
    if (rest.empty() || rest.front() != u'=') {
        return {};
    }
    return rest.substr(1);
}

bool IsYes(std::u16string_view value) {
    // Upper or lower case does not matter, and any other text counts as no.
    return AnsiLowerCase(value) == u"yes";
}

bool KnownLocale(std::uint32_t lcid) {
    return std::find(all_LCIDs.begin(), all_LCIDs.end(), lcid) != all_LCIDs.end();
}

void StoreLocale(Tfixed_lang_details32& d, std::u16string_view value) {
    int64_t number = 0;
    // A value that is no number or does not fit 32 bits leaves the record as it was.
    if (!TryStrToInt64(value, number) || number < 0 || number > UINT32_MAX) {
        return;
    }
    d.lcid = static_cast<std::uint32_t>(number);
    // The number is kept even when the system does not know the locale; only the renaming below is
    // skipped.
    if (!KnownLocale(d.lcid)) {
        return;
    }
    const UnicodeString system_name = LocalLanguageNameFromLCID(d.lcid);
    // The system's own name for the locale replaces the one from the file, unless it is empty or
    // longer than 50 characters. This relies on the saved order, where "language name" comes
    // before "sort as"; a name line read later would overwrite the system's name.
    if (!system_name.empty() && system_name != FromFixed(d.nome) && system_name.size() <= 50) {
        ToFixed(d.nome, system_name);
    }
}

Tlang_preference PreferenceFromText(std::u16string_view value) {
    for (size_t i = 0; i < kPreferenceTexts.size(); ++i) {
        // The match is exact, including case. "main language" is at index 3 and gives the
        // preference with value 3.
        if (value == kPreferenceTexts[i]) {
            return static_cast<Tlang_preference>(i);
        }
    }
    return lang_nao_instalada;
}

// Numbers are stored only when the value is an integer that fits.
template <typename T> void StoreNumber(T& field, std::u16string_view value) {
    int64_t number = 0;
    // The limit is that of the field's own type: an 8-bit unsigned field takes 255, while 256
    // leaves its old value.
    if (TryStrToInt64(value, number) && number >= 0 && number <= std::numeric_limits<T>::max()) {
        field = static_cast<T>(number);
    }
}

void StoreValue(Tfixed_lang_details32& d, TLangSaveStruct key, std::u16string_view value) {
    switch (key) {
    case TLangSaveStruct::lang_name:
        ToFixed(d.nome, value);
        break;
    case TLangSaveStruct::sort_as:
        StoreLocale(d, value);
        break;
    case TLangSaveStruct::preference:
        d.preference = PreferenceFromText(value);
        break;
    case TLangSaveStruct::hyphen:
        d.hyphen_breaks_word = IsYes(value) ? 1 : 0;
        break;
    case TLangSaveStruct::win_cod:
        StoreNumber(d.win_codepage, value);
        break;
    case TLangSaveStruct::dos_code:
        StoreNumber(d.dos_codepage, value);
        break;
    case TLangSaveStruct::font_name:
        ToFixed(d.new_win_font.fontname, value);
        break;
    case TLangSaveStruct::char_set:
        StoreNumber(d.new_win_font.charset, value);
        break;
    case TLangSaveStruct::size:
        StoreNumber(d.new_win_font.fontsize, value);
        break;
    case TLangSaveStruct::extraANSI:
        ToFixed(d.allowable_middle_letters, value);
        break;
    case TLangSaveStruct::extra_start:
        d.allow_middles_at_left = IsYes(value) ? 1 : 0;
        break;
    case TLangSaveStruct::extra_end:
        d.allow_middles_at_right = IsYes(value) ? 1 : 0;
        break;
    }
}

// Tries the keys in order; the first that gives a non-empty value is used.
void ReadKeyLine(Tfixed_lang_details32& d, std::u16string_view line) {
    for (size_t i = 0; i < kKeys.size(); ++i) {
        // A key with nothing after "=" counts as not found, so the field keeps the zero or empty
        // text of the blank record.
        const UnicodeString value = ValueAfterKey(line, kKeys[i]);
        if (!value.empty()) {
            StoreValue(d, static_cast<TLangSaveStruct>(i), value);
            return;
        }
    }
}

bool StartsLanguage(std::u16string_view line) {
    // The name between the brackets is not used; the record gets its name from the "language name"
    // line.
    return line.starts_with(u'[') && line.ends_with(u']');
}

std::vector<std::uint32_t> SystemLCIDs() {
    std::vector<std::uint32_t> lcids;
    for (const TLocaleEntry& entry : LocaleTable()) {
        lcids.push_back(entry.LangId);
    }
    return lcids;
}

} // namespace

TLinguaKvane LinguasKvane;
// Filled during static initialisation. StoreLocale searches it, so languages should be read only
// after that has finished.
const std::vector<std::uint32_t> all_LCIDs = SystemLCIDs();

UnicodeString LangPreferenceText(Tlang_preference value) {
    const size_t index = static_cast<size_t>(value);
    // A value outside the table gets the first text, so a stored 7 would be saved as "language not
    // installed in system" and read back as 0.
    return UnicodeString(index < kPreferenceTexts.size() ? kPreferenceTexts[index] : kPreferenceTexts[0]);
}

UnicodeString LanguageNameOf(const Tfixed_lang_details32& record) {
    return FromFixed(record.nome);
}

TLinguaKvaneHolder::TLinguaKvaneHolder(const Tfixed_lang_details32& record) : data(record) {}

std::unique_ptr<TLinguaKvaneHolder> TLinguaKvaneHolder::CreateBlank() {
    Tfixed_lang_details32 blank;
    // All fields start as zero or empty text, which is what a key missing from the file leaves
    // behind.
    std::memset(&blank, 0, sizeof(blank));
    return std::make_unique<TLinguaKvaneHolder>(blank);
}

bool TLinguaKvaneHolder::SavedToText(TStringList& lines) const {
    lines.Add(BracketedWith(FromFixed(data.nome), u'[', u']'));
    for (size_t i = 0; i < kKeys.size(); ++i) {
        lines.Add(UnicodeString(kKeys[i]) + u"=" + ValueText(data, static_cast<TLangSaveStruct>(i)));
    }
    // The empty line only parts the languages for a human reader; GotFromText skips it.
    lines.Add(u"");
    return true;
}

TLinguaKvaneHolder& TLinguaKvane::Items(int index) const {
    if (index < 0 || index >= Count()) {
        throw EListError(Format(u"List index out of bounds (%d)", {index}));
    }
    // The list is const but the holder is not, so callers can change the record through this
    // reference. It stays valid when the list is sorted and ends when the entry is removed.
    return *items_[static_cast<size_t>(index)];
}

bool TLinguaKvane::LoadedFromFile(std::u16string_view file_name) {
    // The old languages are gone before the file is opened, so a load that throws leaves an empty
    // list.
    Clear();
    TStringList lines;
    lines.LoadFromFile(file_name);
    return GotFromText(lines);
}

// Adds to the languages already present; LoadedFromFile is the one that clears first.
bool TLinguaKvane::GotFromText(const TStringList& lines) {
    TLinguaKvaneHolder* current = nullptr;
    for (int i = 0; i < lines.Count(); ++i) {
        const UnicodeString line = Trim(lines[i]);
        if (line.empty()) {
            continue;
        }
        if (StartsLanguage(line)) {
            items_.push_back(TLinguaKvaneHolder::CreateBlank());
            // Points to the holder and not to its slot in the vector, so it survives the vector
            // growing. Key lines before the first heading have no holder and are ignored.
            current = items_.back().get();
        } else if (current != nullptr) {
            ReadKeyLine(current->data, line);
        }
    }
    // Sorting moves the entries, so the index of the preferred language can be looked up only
    // afterwards.
    SortLanguages();
    SetCurrentNumToPreferred();
    return true;
}

bool TLinguaKvane::SavedToFile(std::u16string_view file_name) const {
    TStringList lines;
    if (!SavedToText(lines)) {
        return false;
    }
    lines.SaveToFile(file_name, teUnicode);
    return true;
}

bool TLinguaKvane::SavedToText(TStringList& lines) const {
    for (const auto& holder : items_) {
        if (!holder->SavedToText(lines)) {
            return false;
        }
    }
    return true;
}

int TLinguaKvane::AddALanguage(const Tfixed_lang_details32& record) {
    // Appended without sorting, so the returned index holds until the next sort or removal.
    items_.push_back(std::make_unique<TLinguaKvaneHolder>(record));
    return Count() - 1;
}

Tfixed_lang_details32 TLinguaKvane::GetALingua(int index) const {
    return Items(index).data;
}

void TLinguaKvane::SetALingua(int index, const Tfixed_lang_details32& record) {
    Items(index).data = record;
}

int TLinguaKvane::IndexOfLanguageName(std::u16string_view name) const {
    const UnicodeString wanted = AnsiLowerCase(name);
    for (int i = 0; i < Count(); ++i) {
        // With equal names the first entry wins, and the later ones cannot be reached by name.
        if (AnsiLowerCase(FromFixed(items_[static_cast<size_t>(i)]->data.nome)) == wanted) {
            return i;
        }
    }
    return -1;
}

bool TLinguaKvane::RemoveALanguage(std::u16string_view name) {
    const int index = IndexOfLanguageName(name);
    if (index < 0) {
        return false;
    }
    items_.erase(items_.begin() + index);
    // The entries behind the removed one have moved down by one, so the old index may be off. If
    // the preferred language itself went, the next step promotes the first entry, which after a
    // sort is the highest ranked one left. An emptied list keeps -1.
    SetCurrentNumToPreferred();
    if (CurrentLangNum < 0 && !items_.empty()) {
        items_.front()->data.preference = lang_a_preferida;
        CurrentLangNum = 0;
    }
    return true;
}

void TLinguaKvane::SetCurrentNumToPreferred() {
    // Stays -1 when no language is preferred. Adding or replacing a record, or changing a
    // preference, does not refresh the index; this must be called afterwards.
    CurrentLangNum = -1;
    for (int i = 0; i < Count(); ++i) {
        if (items_[static_cast<size_t>(i)]->data.preference == lang_a_preferida) {
            CurrentLangNum = i;
            return;
        }
    }
}

void TLinguaKvane::SetLangPreference(std::u16string_view name, Tlang_preference new_preference) {
    const int index = IndexOfLanguageName(name);
    if (index < 0) {
        return;
    }
    // The previous main language steps down before the new one is set, so that at most one
    // remains. A language that already was the main one is lowered here and raised again below.
    if (new_preference == lang_a_preferida) {
        for (const auto& holder : items_) {
            if (holder->data.preference == lang_a_preferida) {
                holder->data.preference = lang_rank_2;
            }
        }
    }
    Items(index).data.preference = new_preference;
}

UnicodeString TLinguaKvane::GetNamesOfALLLanguages() const {
    UnicodeString names;
    for (const auto& holder : items_) {
        names = AddWithTab(names, FromFixed(holder->data.nome));
    }
    return names;
}

void TLinguaKvane::Clear() {
    items_.clear();
    CurrentLangNum = -1;
}

// Higher preference first, then by name ignoring case; stable so languages
// of equal rank and name keep the file's order.
void TLinguaKvane::SortLanguages() {
    // Lower-casing keeps capitals from sorting first: with equal preference, "basque" comes before
    // "Czech", though "C" has the smaller character code.
    std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) {
        if (a->data.preference != b->data.preference) {
            return a->data.preference > b->data.preference;
        }
        return AnsiLowerCase(FromFixed(a->data.nome)) < AnsiLowerCase(FromFixed(b->data.nome));
    });
}

} // namespace kn
