// The languages the suite works in: one main language, alternative ones and
// further available ones, each a Tfixed_lang_details32 record, kept in
// memory, read from and written to the language choices text file.
#pragma once

#include "genpack1/Kdef.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace kn {

// The keys of a language's lines in the file, in the order they are written.
// Scoped, since names such as size would hide others in the namespace.
enum class TLangSaveStruct : std::uint8_t {
    lang_name,
    sort_as,
    preference,
    hyphen,
    win_cod,
    dos_code,
    font_name,
    char_set,
    size,
    extraANSI,
    extra_start,
    extra_end
};

// One language.
class TLinguaKvaneHolder {
public:
    explicit TLinguaKvaneHolder(const Tfixed_lang_details32& record);
    static std::unique_ptr<TLinguaKvaneHolder> CreateBlank();

    std::uint32_t GetTheLCID() const { return data.lcid; }
    std::uint32_t TheLCID() const { return GetTheLCID(); }
    // Appends the "[name]" line, the twelve key lines and an empty line.
    bool SavedToText(TStringList& lines) const;

    Tfixed_lang_details32 data;
};

// The list of languages; it owns its holders.
class TLinguaKvane {
public:
    TLinguaKvane() = default;
    TLinguaKvane(const TLinguaKvane&) = delete;
    TLinguaKvane& operator=(const TLinguaKvane&) = delete;

    int Count() const { return static_cast<int>(items_.size()); }
    // An index out of range raises EListError.
    TLinguaKvaneHolder& Items(int index) const;

    // Clears the list and reads the file (errors of reading pass through).
    bool LoadedFromFile(std::u16string_view file_name);
    // Adds the languages the lines describe, then sorts the list.
    bool GotFromText(const TStringList& lines);
    // Writes the list as UTF-16LE with FF FE, replacing the file; nothing is
    // written when a language fails.
    bool SavedToFile(std::u16string_view file_name) const;
    bool SavedToText(TStringList& lines) const;

    int AddALanguage(const Tfixed_lang_details32& record);
    Tfixed_lang_details32 GetALingua(int index) const;
    void SetALingua(int index, const Tfixed_lang_details32& record);
    // Ignoring case; -1 when none.
    int IndexOfLanguageName(std::u16string_view name) const;
    bool RemoveALanguage(std::u16string_view name);
    void SetCurrentNumToPreferred();
    void SetLangPreference(std::u16string_view name, Tlang_preference new_preference);
    // All names in list order, tab-separated.
    UnicodeString GetNamesOfALLLanguages() const;
    UnicodeString NamesOfAllLanguages() const { return GetNamesOfALLLanguages(); }
    void Clear();

    int CurrentLangNum = -1;

private:
    void SortLanguages();

    std::vector<std::unique_ptr<TLinguaKvaneHolder>> items_;
};

// The process's language list, empty at start.
extern TLinguaKvane LinguasKvane;
// The locale identifiers of every language the system knows, in the
// system's order.
extern const std::vector<std::uint32_t> all_LCIDs;

// The text a language's field takes in the file, and a record's name.
UnicodeString LangPreferenceText(Tlang_preference value);
UnicodeString LanguageNameOf(const Tfixed_lang_details32& record);

} // namespace kn
