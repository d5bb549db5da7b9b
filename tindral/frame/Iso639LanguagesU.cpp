/*
 * Keeps one map from language name to primary language number, filled on the first lookup and only
 * read afterwards. Locale names are cut to their language part and lower-cased, identifiers to
 * their low 10 bits. The first entry to claim a number keeps it, so the order of the two loops in
 * BuildList decides which name stands. A lookup lower-cases its key too.
 */
#include "tindral/frame/Iso639LanguagesU.h"

#include "platform/win/locale.h"

#include <cctype>
#include <map>
#include <string>
#include <unicode/uloc.h>

namespace kn {
namespace {

constexpr std::uint32_t kPrimaryLanguageMask = 0x3FF;

std::string LowerAscii(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The language subtag of a BCP 47 or ICU name: "sr" of "sr-Latn-RS".
std::string LanguagePart(const char* tag) {
    std::string language(tag);
    const auto cut = language.find_first_of("-_");
    if (cut != std::string::npos)
        language.resize(cut);
    return LowerAscii(language);
}

struct TIso639List {
    std::map<std::string, std::uint16_t> by_name;
    std::map<std::uint16_t, bool> primaries_seen;

    void Add(const std::string& name, std::uint32_t lcid) {
        const auto primary = static_cast<std::uint16_t>(lcid & kPrimaryLanguageMask);
        // 0x0407 gives 7; a later 0x0807 gives 7 again and is dropped.
        if (name.empty() || primary == 0 || primaries_seen.contains(primary))
            return;
        primaries_seen[primary] = true;
        // emplace keeps an earlier entry of the same name, so that name goes on leading to its
        // first number.
        by_name.emplace(name, primary);
    }
};

TIso639List BuildList() {
    TIso639List list;
    for (const TLocaleEntry& entry : LocaleTable())
        list.Add(LanguagePart(entry.Tag), entry.LangId);
    const int32_t installed = uloc_countAvailable();
    for (int32_t i = 0; i < installed; ++i) {
        const char* name = uloc_getAvailable(i);
        if (name == nullptr)
            continue;
        list.Add(LanguagePart(name), LCIDFromLocaleName(name));
    }
    return list;
}

const TIso639List& Iso639List() {
    // Built once; a failure leaves nothing half-made, since the list only
    // becomes visible after it is complete.
    static const TIso639List list = BuildList();
    return list;
}

} // namespace

std::uint16_t LanguageIdFromIso639Name(const UnicodeString& name) {
    std::string key;
    for (const char16_t c : name) {
        // Tested before the cast to char, which would cut U+0164 down to "d".
        if (c > 0x7F)
            return 0;
        key.push_back(static_cast<char>(c));
    }
    const auto& list = Iso639List().by_name;
    const auto found = list.find(LowerAscii(key));
    return found == list.end() ? 0 : found->second;
}

} // namespace kn
