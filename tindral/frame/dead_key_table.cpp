/*
 * Converts dead-key entries to and from five-unit text lines and keeps them in a string list that
 * belongs to someone else. The list holds plain lines, so Entries parses them afresh at a call,
 * and loading and saving both pass through it, which drops damaged lines on the way. The default
 * entries are computed with ICU's composition data instead of being listed.
 */
#include "tindral/frame/dead_key_table.h"

#include "platform/rtl/safe_file.h"
#include "platform/rtl/utf16_bytes.h"

#include <exception>
#include <unicode/normalizer2.h>

namespace kn {

namespace {

constexpr char16_t kTab = u'\t';

bool UsableCharacter(char16_t c) {
    return c != 0 && c != kTab;
}

struct TDeadAccent {
    char16_t dead;      // the spacing accent on the key
    char16_t combining; // the accent as a combining mark
};

constexpr TDeadAccent kDeadAccents[] = {
    {u'\u00B4', u'\u0301'}, // acute
    {u'`', u'\u0300'},      // grave
    {u'^', u'\u0302'},      // circumflex
    {u'\u00A8', u'\u0308'}, // diaeresis
    {u'~', u'\u0303'},      // tilde
};
constexpr char16_t kVowels[] = u"aeiouAEIOU";

} // namespace

bool DeadKeyEntryFromLine(std::u16string_view line, TDeadKeyEntry& entry) {
    // A good line is exactly five units, such as ´ TAB e TAB é. A character outside the Basic
    // Multilingual Plane takes two units, makes the line longer and is refused. The size is tested
    // first, so the indexing that follows stays in range.
    if (line.size() != 5 || line[1] != kTab || line[3] != kTab || !UsableCharacter(line[0]) ||
        !UsableCharacter(line[2]) || !UsableCharacter(line[4]))
        return false;
    entry = {line[0], line[2], line[4]};
    return true;
}

UnicodeString DeadKeyEntryLine(const TDeadKeyEntry& entry) {
    return UnicodeString{entry.dead, kTab, entry.base, kTab, entry.auxiliary};
}

std::vector<TDeadKeyEntry> DefaultDeadKeyEntries() {
    std::vector<TDeadKeyEntry> entries;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status) || nfc == nullptr)
        return entries;
    for (const TDeadAccent& accent : kDeadAccents) {
        for (const char16_t* vowel = kVowels; *vowel != 0; ++vowel) {
            // ICU gives a negative value for a pair that has no composition, which the test below
            // drops. Five accents and ten vowels make at most 50 entries.
            const UChar32 composed = nfc->composePair(*vowel, accent.combining);
            // Every composition of these lies in the Basic Multilingual Plane;
            // an entry holds single units only.
            if (composed > 0 && composed <= 0xFFFF)
                entries.push_back({accent.dead, *vowel, static_cast<char16_t>(composed)});
        }
    }
    return entries;
}

std::vector<TDeadKeyEntry> TDeadKeyTable::Entries() const {
    std::vector<TDeadKeyEntry> entries;
    for (int i = 0; i < lines_.Count(); ++i) {
        TDeadKeyEntry entry;
        if (DeadKeyEntryFromLine(lines_.Strings(i), entry))
            entries.push_back(entry);
    }
    return entries;
}

void TDeadKeyTable::SetEntries(const std::vector<TDeadKeyEntry>& entries) {
    lines_.Clear();
    for (const TDeadKeyEntry& entry : entries)
        lines_.Add(DeadKeyEntryLine(entry));
}

bool TDeadKeyTable::LoadFromFile(const UnicodeString& file_name) {
    // The file is read into a list of its own, so a failed read cannot touch the table. A readable
    // file without one good line does empty it.
    TStringList read;
    try {
        read.LoadFromFile(file_name);
    } catch (const std::exception&) {
        return false;
    }
    SetEntries(TDeadKeyTable(read).Entries());
    return true;
}

bool TDeadKeyTable::SaveToFile(const UnicodeString& file_name) const {
    TStringList good;
    // The good lines are gathered in a second list; damaged lines are left out of the file but
    // stay in the table in memory.
    TDeadKeyTable(good).SetEntries(Entries());
    return SafeReplaceFile(file_name, Utf16LeWithMark(good.Text()));
}

} // namespace kn
