#include "platform/win/locale.h"

#include "platform/rtl/sysutils.h"
#include "platform/win/codepages.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <unicode/datefmt.h>
#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/uchar.h>
#include <unicode/ulocdata.h>
#include <unicode/utf16.h>
#include <unordered_map>
#include <vector>

namespace kn {
namespace {

// Every language the suite names and the common variants, grouped by primary
// language (the low 10 bits), each group led by its main locale. Code pages
// are the defaults Windows gives; 0 marks a Unicode-only locale.
constexpr TLocaleEntry kLocales[] = {
    {0x007F, "und", 1252, 437}, // invariant
    // Arabic
    {0x0401, "ar-SA", 1256, 720},
    {0x0801, "ar-IQ", 1256, 720},
    {0x0C01, "ar-EG", 1256, 720},
    {0x1001, "ar-LY", 1256, 720},
    {0x1401, "ar-DZ", 1256, 720},
    {0x1801, "ar-MA", 1256, 720},
    {0x1C01, "ar-TN", 1256, 720},
    {0x2001, "ar-OM", 1256, 720},
    {0x2401, "ar-YE", 1256, 720},
    {0x2801, "ar-SY", 1256, 720},
    {0x2C01, "ar-JO", 1256, 720},
    {0x3001, "ar-LB", 1256, 720},
    {0x3401, "ar-KW", 1256, 720},
    {0x3801, "ar-AE", 1256, 720},
    {0x3C01, "ar-BH", 1256, 720},
    {0x4001, "ar-QA", 1256, 720},
    {0x0402, "bg-BG", 1251, 866},
    {0x0403, "ca-ES", 1252, 850},
    // Chinese
    {0x0804, "zh-CN", 936, 936},
    {0x0404, "zh-TW", 950, 950},
    {0x0C04, "zh-HK", 950, 950},
    {0x1004, "zh-SG", 936, 936},
    {0x1404, "zh-MO", 950, 950},
    {0x0405, "cs-CZ", 1250, 852},
    {0x0406, "da-DK", 1252, 850},
    // German
    {0x0407, "de-DE", 1252, 850},
    {0x0807, "de-CH", 1252, 850},
    {0x0C07, "de-AT", 1252, 850},
    {0x1007, "de-LU", 1252, 850},
    {0x1407, "de-LI", 1252, 850},
    {0x0408, "el-GR", 1253, 737},
    // English
    {0x0409, "en-US", 1252, 437},
    {0x0809, "en-GB", 1252, 850},
    {0x0C09, "en-AU", 1252, 850},
    {0x1009, "en-CA", 1252, 850},
    {0x1409, "en-NZ", 1252, 850},
    {0x1809, "en-IE", 1252, 850},
    {0x1C09, "en-ZA", 1252, 437},
    {0x2009, "en-JM", 1252, 850},
    {0x2409, "en-029", 1252, 850},
    {0x2809, "en-BZ", 1252, 850},
    {0x2C09, "en-TT", 1252, 850},
    {0x3009, "en-ZW", 1252, 437},
    {0x3409, "en-PH", 1252, 437},
    {0x4009, "en-IN", 1252, 437},
    {0x4409, "en-MY", 1252, 437},
    {0x4809, "en-SG", 1252, 437},
    // Spanish: 0x040A sorts in the traditional order
    {0x0C0A, "es-ES", 1252, 850},
    {0x040A, "es-ES-u-co-trad", 1252, 850},
    {0x080A, "es-MX", 1252, 850},
    {0x100A, "es-GT", 1252, 850},
    {0x140A, "es-CR", 1252, 850},
    {0x180A, "es-PA", 1252, 850},
    {0x1C0A, "es-DO", 1252, 850},
    {0x200A, "es-VE", 1252, 850},
    {0x240A, "es-CO", 1252, 850},
    {0x280A, "es-PE", 1252, 850},
    {0x2C0A, "es-AR", 1252, 850},
    {0x300A, "es-EC", 1252, 850},
    {0x340A, "es-CL", 1252, 850},
    {0x380A, "es-UY", 1252, 850},
    {0x3C0A, "es-PY", 1252, 850},
    {0x400A, "es-BO", 1252, 850},
    {0x440A, "es-SV", 1252, 850},
    {0x480A, "es-HN", 1252, 850},
    {0x4C0A, "es-NI", 1252, 850},
    {0x500A, "es-PR", 1252, 850},
    {0x540A, "es-US", 1252, 850},
    {0x040B, "fi-FI", 1252, 850},
    // French
    {0x040C, "fr-FR", 1252, 850},
    {0x080C, "fr-BE", 1252, 850},
    {0x0C0C, "fr-CA", 1252, 850},
    {0x100C, "fr-CH", 1252, 850},
    {0x140C, "fr-LU", 1252, 850},
    {0x180C, "fr-MC", 1252, 850},
    {0x040D, "he-IL", 1255, 862},
    {0x040E, "hu-HU", 1250, 852},
    {0x040F, "is-IS", 1252, 850},
    {0x0410, "it-IT", 1252, 850},
    {0x0810, "it-CH", 1252, 850},
    {0x0411, "ja-JP", 932, 932},
    {0x0412, "ko-KR", 949, 949},
    {0x0413, "nl-NL", 1252, 850},
    {0x0813, "nl-BE", 1252, 850},
    {0x0414, "nb-NO", 1252, 850},
    {0x0814, "nn-NO", 1252, 850},
    {0x0415, "pl-PL", 1250, 852},
    {0x0416, "pt-BR", 1252, 850},
    {0x0816, "pt-PT", 1252, 850},
    {0x0417, "rm-CH", 1252, 850},
    {0x0418, "ro-RO", 1250, 852},
    {0x0419, "ru-RU", 1251, 866},
    // Croatian, Serbian and Bosnian share one primary language
    {0x041A, "hr-HR", 1250, 852},
    {0x101A, "hr-BA", 1250, 852},
    {0x081A, "sr-Latn-CS", 1250, 852},
    {0x0C1A, "sr-Cyrl-CS", 1251, 855},
    {0x181A, "sr-Latn-BA", 1250, 852},
    {0x1C1A, "sr-Cyrl-BA", 1251, 855},
    {0x241A, "sr-Latn-RS", 1250, 852},
    {0x281A, "sr-Cyrl-RS", 1251, 855},
    {0x2C1A, "sr-Latn-ME", 1250, 852},
    {0x301A, "sr-Cyrl-ME", 1251, 855},
    {0x141A, "bs-Latn-BA", 1250, 852},
    {0x201A, "bs-Cyrl-BA", 1251, 855},
    {0x041B, "sk-SK", 1250, 852},
    {0x041C, "sq-AL", 1250, 852},
    {0x041D, "sv-SE", 1252, 850},
    {0x081D, "sv-FI", 1252, 850},
    {0x041E, "th-TH", 874, 874},
    {0x041F, "tr-TR", 1254, 857},
    {0x0420, "ur-PK", 1256, 720},
    {0x0421, "id-ID", 1252, 850},
    {0x0422, "uk-UA", 1251, 866},
    {0x0423, "be-BY", 1251, 866},
    {0x0424, "sl-SI", 1250, 852},
    {0x0425, "et-EE", 1257, 775},
    {0x0426, "lv-LV", 1257, 775},
    {0x0427, "lt-LT", 1257, 775},
    {0x0428, "tg-Cyrl-TJ", 1251, 866},
    {0x0429, "fa-IR", 1256, 720},
    {0x042A, "vi-VN", 1258, 1258},
    {0x042B, "hy-AM", 0, 0},
    {0x042C, "az-Latn-AZ", 1254, 857},
    {0x082C, "az-Cyrl-AZ", 1251, 866},
    {0x042D, "eu-ES", 1252, 850},
    {0x042E, "hsb-DE", 1252, 850},
    {0x082E, "dsb-DE", 1252, 850},
    {0x042F, "mk-MK", 1251, 866},
    {0x0432, "tn-ZA", 1252, 850},
    {0x0434, "xh-ZA", 1252, 850},
    {0x0435, "zu-ZA", 1252, 850},
    {0x0436, "af-ZA", 1252, 850},
    {0x0437, "ka-GE", 0, 0},
    {0x0438, "fo-FO", 1252, 850},
    {0x0439, "hi-IN", 0, 0},
    {0x043A, "mt-MT", 0, 0},
    {0x043B, "se-NO", 1252, 850},
    {0x083C, "ga-IE", 1252, 850},
    {0x043E, "ms-MY", 1252, 850},
    {0x083E, "ms-BN", 1252, 850},
    {0x043F, "kk-KZ", 1251, 866},
    {0x0440, "ky-KG", 1251, 866},
    {0x0441, "sw-KE", 1252, 437},
    {0x0442, "tk-TM", 1250, 852},
    {0x0443, "uz-Latn-UZ", 1254, 857},
    {0x0843, "uz-Cyrl-UZ", 1251, 866},
    {0x0444, "tt-RU", 1251, 866},
    {0x0445, "bn-IN", 0, 0},
    {0x0845, "bn-BD", 0, 0},
    {0x0446, "pa-IN", 0, 0},
    {0x0447, "gu-IN", 0, 0},
    {0x0448, "or-IN", 0, 0},
    {0x0449, "ta-IN", 0, 0},
    {0x044A, "te-IN", 0, 0},
    {0x044B, "kn-IN", 0, 0},
    {0x044C, "ml-IN", 0, 0},
    {0x044D, "as-IN", 0, 0},
    {0x044E, "mr-IN", 0, 0},
    {0x044F, "sa-IN", 0, 0},
    {0x0450, "mn-MN", 1251, 866},
    {0x0850, "mn-Mong-CN", 0, 0},
    {0x0451, "bo-CN", 0, 0},
    {0x0452, "cy-GB", 1252, 850},
    {0x0453, "km-KH", 0, 0},
    {0x0454, "lo-LA", 0, 0},
    {0x0455, "my-MM", 0, 0},
    {0x0456, "gl-ES", 1252, 850},
    {0x0457, "kok-IN", 0, 0},
    {0x045A, "syr-SY", 0, 0},
    {0x045B, "si-LK", 0, 0},
    {0x045C, "chr-Cher-US", 0, 0},
    {0x045D, "iu-Cans-CA", 0, 0},
    {0x085D, "iu-Latn-CA", 1252, 437},
    {0x045E, "am-ET", 0, 0},
    {0x085F, "tzm-Latn-DZ", 1252, 850},
    {0x0461, "ne-NP", 0, 0},
    {0x0462, "fy-NL", 1252, 850},
    {0x0463, "ps-AF", 0, 0},
    {0x0464, "fil-PH", 1252, 437},
    {0x0465, "dv-MV", 0, 0},
    {0x0468, "ha-Latn-NG", 1252, 437},
    {0x046A, "yo-NG", 1252, 437},
    {0x046B, "quz-BO", 1252, 850},
    {0x046C, "nso-ZA", 1252, 850},
    {0x046D, "ba-RU", 1251, 866},
    {0x046E, "lb-LU", 1252, 850},
    {0x046F, "kl-GL", 1252, 850},
    {0x0470, "ig-NG", 1252, 437},
    {0x0473, "ti-ET", 0, 0},
    {0x0478, "ii-CN", 0, 0},
    {0x047A, "arn-CL", 1252, 850},
    {0x047C, "moh-CA", 1252, 850},
    {0x047E, "br-FR", 1252, 850},
    {0x0480, "ug-CN", 1256, 720},
    {0x0481, "mi-NZ", 0, 0},
    {0x0482, "oc-FR", 1252, 850},
    {0x0483, "co-FR", 1252, 850},
    {0x0484, "gsw-FR", 1252, 850},
    {0x0485, "sah-RU", 1251, 866},
    {0x0486, "quc-Latn-GT", 1252, 850},
    {0x0487, "rw-RW", 1252, 437},
    {0x0488, "wo-SN", 1252, 850},
    {0x048C, "prs-AF", 1256, 720},
    {0x0491, "gd-GB", 1252, 850},
    {0x0492, "ckb-IQ", 0, 0},
};

constexpr LCID kEnglishUS = 0x0409;
constexpr uint32_t kFallbackCodePage = 1252;
constexpr uint16_t kPrimaryLanguageMask = 0x03FF;
constexpr uint16_t kLangTurkish = 0x1F;
constexpr uint16_t kLangAzeri = 0x2C;

std::atomic<LCID> gConfiguredLanguage{0};

// A locale reduced to what matching needs: language, script and region with
// the likely subtags filled in ("zh-TW" -> zh Hant TW), and its keywords.
struct MatchKey {
    std::string language;
    std::string script;
    std::string region;
    std::string keywords;
};

MatchKey KeyOf(icu::Locale locale) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale maximised = locale;
    maximised.addLikelySubtags(status);
    if (U_FAILURE(status)) {
        maximised = locale;
    }
    MatchKey key{maximised.getLanguage(), maximised.getScript(), maximised.getCountry(), {}};
    const char* name = locale.getName();
    if (const char* at = std::strchr(name, '@')) {
        key.keywords = at;
    }
    return key;
}

const std::vector<MatchKey>& TableKeys() {
    static const std::vector<MatchKey> keys = [] {
        std::vector<MatchKey> result;
        for (const TLocaleEntry& entry : kLocales) {
            UErrorCode status = U_ZERO_ERROR;
            result.push_back(KeyOf(icu::Locale::forLanguageTag(entry.Tag, status)));
        }
        return result;
    }();
    return keys;
}

// The best table row for a locale: same language, script and region; else
// same language and script; else same language. Rows with keywords (another
// sort order) only match a locale with the same keywords.
const TLocaleEntry* BestRowFor(const MatchKey& key) {
    const std::vector<MatchKey>& keys = TableKeys();
    const TLocaleEntry* sameScript = nullptr;
    const TLocaleEntry* sameLanguage = nullptr;
    for (size_t i = 0; i < keys.size(); ++i) {
        const MatchKey& row = keys[i];
        // The invariant locale fills in as en-US; it is never a user's locale.
        if (kLocales[i].LangId == LOCALE_INVARIANT || row.language != key.language ||
            row.keywords != key.keywords) {
            continue;
        }
        if (row.script == key.script && row.region == key.region) {
            return &kLocales[i];
        }
        if (sameScript == nullptr && row.script == key.script) {
            sameScript = &kLocales[i];
        }
        if (sameLanguage == nullptr) {
            sameLanguage = &kLocales[i];
        }
    }
    return sameScript != nullptr ? sameScript : sameLanguage;
}

// A POSIX locale name ("sr_RS.UTF-8@latin") as an ICU locale.
icu::Locale LocaleOfPosixName(std::string name) {
    std::string script;
    if (const size_t at = name.find('@'); at != std::string::npos) {
        const std::string modifier = name.substr(at + 1);
        name.erase(at);
        if (modifier == "latin") {
            script = "Latn";
        } else if (modifier == "cyrillic") {
            script = "Cyrl";
        }
    }
    if (const size_t dot = name.find('.'); dot != std::string::npos) {
        name.erase(dot);
    }
    icu::Locale base(name.c_str());
    if (script.empty() || base.isBogus()) {
        return base;
    }
    const std::string withScript = std::string(base.getLanguage()) + "_" + script + "_" + base.getCountry();
    return icu::Locale(withScript.c_str());
}

const TLocaleEntry* RowOfLangId(uint16_t langId) {
    for (const TLocaleEntry& entry : kLocales) {
        if (entry.LangId == langId) {
            return &entry;
        }
    }
    return nullptr;
}

const TLocaleEntry* RowOfPrimaryLanguage(uint16_t primary) {
    for (const TLocaleEntry& entry : kLocales) {
        if ((entry.LangId & kPrimaryLanguageMask) == primary && entry.LangId != LOCALE_INVARIANT) {
            return &entry;
        }
    }
    return nullptr;
}

bool UsesTurkicCasing(LCID lcid) {
    const uint16_t primary = static_cast<uint16_t>(ResolvedLCID(lcid) & kPrimaryLanguageMask);
    return primary == kLangTurkish || primary == kLangAzeri;
}

// The capital sharp s has no one-unit partner in upper case: it is counted
// with the sharp s it capitalises, so that "STRASSE" written with either is
// one word.
constexpr UChar32 kCapitalSharpS = 0x1E9E;
constexpr UChar32 kSharpS = 0x00DF;

UChar32 UpperOf(UChar32 c, bool turkic) {
    if (turkic && c == u'i') {
        return 0x0130;
    }
    if (c == kCapitalSharpS) {
        return kSharpS;
    }
    return u_toupper(c);
}

UChar32 LowerOf(UChar32 c, bool turkic) {
    if (turkic && c == u'I') {
        return 0x0131;
    }
    return u_tolower(c);
}

// The case of every unit of the basic plane under one rule, as the mapping
// of its code point gives it: a unit whose case would take two units, and
// a surrogate, keep their own. Casing a text then looks each unit up
// instead of asking ICU for every character, and a block of ASCII units,
// where the rule cases ASCII letters as ASCII ones, is cased at once.
class TBasicPlaneCasing {
public:
    static constexpr size_t kBlock = 16;

    template <typename Map> explicit TBasicPlaneCasing(Map map) {
        for (UChar32 c = 0; c <= 0xFFFF; ++c) {
            const UChar32 mapped = U_IS_SURROGATE(c) ? c : map(c);
            units_[static_cast<size_t>(c)] = static_cast<char16_t>(U16_LENGTH(mapped) == 1 ? mapped : c);
        }
        for (const char16_t from : {u'a', u'A'})
            if (MovesAsciiLettersFrom(from))
                ascii_from_ = from;
    }
    char16_t Of(char16_t unit) const { return units_[unit]; }

    // Cases kBlock units when they are all ASCII and the rule moves ASCII
    // letters alone; false, with the units as they were, otherwise.
    bool CasedAsciiBlock(char16_t* units) const {
        // The text's units might alias the table's members: both are read
        // into locals first, and the letters are moved by a mask rather than
        // a branch, so that the loops are vectorised.
        const uint16_t from = ascii_from_;
        if (from == 0)
            return false;
        // ASCII when no unit has a bit above the lowest seven, four units
        // to a word.
        uint64_t words[kBlock / 4];
        std::memcpy(words, units, sizeof words);
        uint64_t any = 0;
        for (const uint64_t word : words)
            any |= word;
        if ((any & 0xFF80FF80FF80FF80u) != 0)
            return false;
        uint16_t block[kBlock];
        std::memcpy(block, units, sizeof block);
        const uint16_t shift = from == u'a' ? 0xFFE0 : 0x20; // -0x20 or +0x20, modulo 2^16
        for (uint16_t& unit : block) {
            const auto letter =
                static_cast<uint16_t>(-static_cast<int>(static_cast<uint16_t>(unit - from) < 26));
            unit = static_cast<uint16_t>(unit + (shift & letter));
        }
        std::memcpy(units, block, sizeof block);
        return true;
    }

private:
    // Whether the table moves the 26 ASCII letters from `from` on to the
    // other case and keeps every other ASCII unit (not so under a rule
    // that upper-cases i to U+0130).
    bool MovesAsciiLettersFrom(char16_t from) const {
        const int shift = from == u'a' ? -0x20 : 0x20;
        for (char16_t c = 0; c < 0x80; ++c) {
            const bool letter = c >= from && c < from + 26;
            if (units_[c] != static_cast<char16_t>(letter ? c + shift : c))
                return false;
        }
        return true;
    }

    std::array<char16_t, 0x10000> units_{};
    char16_t ascii_from_ = 0;
};

// The table of one rule, built when first asked for.
template <bool Upper, bool Turkic> const TBasicPlaneCasing& CasingTable() {
    static const TBasicPlaneCasing table(
        [](UChar32 c) { return Upper ? UpperOf(c, Turkic) : LowerOf(c, Turkic); });
    return table;
}

// Maps every code point in place: the units of the basic plane by the
// table (a block at a time where it is ASCII), a surrogate pair by the
// mapping of its code point. A mapping that would change the number of
// code units (none in current Unicode data, but the data may change) and
// unpaired surrogates leave the text as it was.
template <typename Map>
void MapInPlace(char16_t* text, size_t length, const TBasicPlaneCasing& table, Map map) {
    size_t i = 0;
    while (i < length) {
        if (i + TBasicPlaneCasing::kBlock <= length && table.CasedAsciiBlock(text + i)) {
            i += TBasicPlaneCasing::kBlock;
            continue;
        }
        const size_t end = std::min(length, i + TBasicPlaneCasing::kBlock);
        for (; i < end && !U16_IS_SURROGATE(text[i]); ++i)
            text[i] = table.Of(text[i]);
        if (i == end)
            continue;
        if (U16_IS_LEAD(text[i]) && i + 1 < length && U16_IS_TRAIL(text[i + 1])) {
            const UChar32 mapped = map(U16_GET_SUPPLEMENTARY(text[i], text[i + 1]));
            if (U16_LENGTH(mapped) == 2) {
                text[i] = U16_LEAD(mapped);
                text[i + 1] = U16_TRAIL(mapped);
            }
            i += 2;
        } else {
            ++i;
        }
    }
}

// The characters of the BMP that upper-case to each character, for the
// upper-case characters that more than themselves map to; built once per
// casing rule.
class TUpperCaseMates {
public:
    explicit TUpperCaseMates(bool turkic) {
        for (UChar32 c = 0; c <= 0xFFFF; ++c) {
            if (U_IS_SURROGATE(c))
                continue;
            const UChar32 upper = UpperOf(c, turkic);
            if (upper != c && upper <= 0xFFFF)
                mates_[static_cast<char16_t>(upper)].push_back(static_cast<char16_t>(c));
        }
    }
    const std::vector<char16_t>* Of(char16_t upper) const {
        const auto found = mates_.find(upper);
        return found != mates_.end() ? &found->second : nullptr;
    }

private:
    std::unordered_map<char16_t, std::vector<char16_t>> mates_;
};

const TUpperCaseMates& UpperCaseMates(bool turkic) {
    if (turkic) {
        static const TUpperCaseMates turkish(true);
        return turkish;
    }
    static const TUpperCaseMates plain(false);
    return plain;
}

void AppendCodePoint(UnicodeString& text, UChar32 c) {
    if (c > 0xFFFF) {
        text += U16_LEAD(c);
        text += U16_TRAIL(c);
    } else {
        text += static_cast<char16_t>(c);
    }
}

// ---------------------------------------------------------------------------
// Format settings from ICU

UnicodeString ToU16(const icu::UnicodeString& text) {
    return UnicodeString(reinterpret_cast<const char16_t*>(text.getBuffer()),
                         static_cast<size_t>(text.length()));
}

icu::Locale IcuLocaleOf(LCID lcid) {
    const std::string tag = LocaleTag(lcid);
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(tag.empty() ? "en-US" : tag, status);
    return U_SUCCESS(status) ? locale : icu::Locale::getUS();
}

// The Windows-style form of one ICU pattern field: letter `field` repeated
// `count` times. Years are always shown with four digits, as Windows does.
UnicodeString FieldInWindowsForm(char16_t field, int count) {
    switch (field) {
    case u'y':
    case u'Y':
    case u'u':
        return u"yyyy";
    case u'M':
    case u'L':
        return UnicodeString(static_cast<size_t>(std::min(count, 4)), u'M');
    case u'd':
        return count >= 2 ? u"dd" : u"d";
    case u'E':
    case u'c':
    case u'e':
        return count >= 4 ? u"dddd" : u"ddd";
    case u'H':
    case u'h':
    case u'K':
    case u'k':
        return count >= 2 ? u"hh" : u"h";
    case u'm':
        return count >= 2 ? u"nn" : u"n";
    case u's':
        return count >= 2 ? u"ss" : u"s";
    case u'S':
        return u"zzz";
    case u'a':
    case u'b':
    case u'B':
        return u"AMPM";
    default:
        return {}; // eras, time zones and the like have no Windows form
    }
}

bool IsPatternLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

UnicodeString TrimmedSpaces(UnicodeString text) {
    const size_t last = text.find_last_not_of(u' ');
    text.erase(last == UnicodeString::npos ? 0 : last + 1);
    const size_t first = text.find_first_not_of(u' ');
    text.erase(0, first == UnicodeString::npos ? text.size() : first);
    return text;
}

// Turns an ICU date or time pattern into the form the run-time library's
// date formatting reads: "M/d/yy" -> "M/d/yyyy", "h:mm a" -> "h:nn AMPM".
UnicodeString WindowsPattern(const UnicodeString& icuPattern) {
    UnicodeString result;
    size_t i = 0;
    while (i < icuPattern.size()) {
        const char16_t c = icuPattern[i];
        if (c == u'\'') {
            const size_t end = icuPattern.find(u'\'', i + 1);
            const size_t stop = end == UnicodeString::npos ? icuPattern.size() : end;
            if (stop > i + 1) {
                result += u'\'';
                result += icuPattern.substr(i + 1, stop - i - 1);
                result += u'\'';
            }
            i = stop + 1;
        } else if (IsPatternLetter(c)) {
            size_t run = i;
            while (run < icuPattern.size() && icuPattern[run] == c) {
                ++run;
            }
            result += FieldInWindowsForm(c, static_cast<int>(run - i));
            i = run;
        } else {
            // Narrow and ordinary no-break spaces in time patterns read as spaces.
            result += (c == 0x202F || c == 0x00A0) ? u' ' : c;
            ++i;
        }
    }
    return TrimmedSpaces(result);
}

UnicodeString PatternOf(const icu::DateFormat* format) {
    icu::UnicodeString pattern;
    if (const auto* simple = dynamic_cast<const icu::SimpleDateFormat*>(format)) {
        simple->toPattern(pattern);
    }
    return ToU16(pattern);
}

UnicodeString DatePattern(icu::DateFormat::EStyle style, const icu::Locale& locale) {
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateInstance(style, locale));
    return format ? WindowsPattern(PatternOf(format.get())) : UnicodeString();
}

UnicodeString TimePattern(icu::DateFormat::EStyle style, const icu::Locale& locale) {
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createTimeInstance(style, locale));
    return format ? WindowsPattern(PatternOf(format.get())) : UnicodeString();
}

// The first character of a pattern outside fields and quotes that is not a
// space: the separator the pattern uses ('/' in "M/d/yyyy").
char16_t SeparatorIn(const UnicodeString& pattern, char16_t fallback) {
    bool quoted = false;
    for (char16_t c : pattern) {
        if (c == u'\'') {
            quoted = !quoted;
        } else if (!quoted && !IsPatternLetter(c) && c != u' ') {
            return c;
        }
    }
    return fallback;
}

char16_t FirstUnit(const icu::UnicodeString& text, char16_t fallback) {
    return text.length() > 0 ? static_cast<char16_t>(text.charAt(0)) : fallback;
}

// Windows numbers the currency placements 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $";
// read from the positive part of ICU's currency pattern.
void FillCurrencyPlacement(const UnicodeString& pattern, TFormatSettings& settings) {
    const size_t sign = pattern.find(u'\u00A4');
    const size_t digits = pattern.find_first_of(u"#0");
    if (sign == UnicodeString::npos || digits == UnicodeString::npos) {
        return;
    }
    const bool after = sign > digits;
    const size_t gapFrom = after ? pattern.find_last_of(u"#0") + 1 : sign + 1;
    const size_t gapTo = after ? sign : digits;
    static constexpr uint8_t kNegativeOf[] = {1, 5, 9, 8}; // "-$1", "-1$", "-$ 1", "-1 $"
    settings.CurrencyFormat = static_cast<uint8_t>((after ? 1 : 0) + (gapTo > gapFrom ? 2 : 0));
    settings.NegCurrFormat = kNegativeOf[settings.CurrencyFormat];
}

void FillNumberFormats(const icu::Locale& locale, TFormatSettings& settings) {
    UErrorCode status = U_ZERO_ERROR;
    icu::DecimalFormatSymbols symbols(locale, status);
    if (U_FAILURE(status)) {
        return;
    }
    settings.DecimalSeparator =
        FirstUnit(symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol), u'.');
    settings.ThousandSeparator =
        FirstUnit(symbols.getSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol), u',');
    settings.CurrencyString = ToU16(symbols.getSymbol(icu::DecimalFormatSymbols::kCurrencySymbol));
    // Windows pairs a decimal comma with a semicolon between list items.
    settings.ListSeparator = settings.DecimalSeparator == u',' ? u';' : u',';

    std::unique_ptr<icu::NumberFormat> currency(icu::NumberFormat::createCurrencyInstance(locale, status));
    const auto* decimal = dynamic_cast<const icu::DecimalFormat*>(currency.get());
    if (U_FAILURE(status) || decimal == nullptr) {
        return;
    }
    settings.CurrencyDecimals = static_cast<uint8_t>(decimal->getMaximumFractionDigits());
    icu::UnicodeString pattern;
    decimal->toPattern(pattern);
    const int32_t semicolon = pattern.indexOf(u';');
    FillCurrencyPlacement(ToU16(semicolon < 0 ? pattern : pattern.tempSubString(0, semicolon)), settings);
}

template <size_t N>
void CopyNames(const icu::UnicodeString* names, int32_t count, int32_t first,
               std::array<UnicodeString, N>& to) {
    for (size_t i = 0; i < N; ++i) {
        const int32_t index = first + static_cast<int32_t>(i);
        if (index < count && names[index].length() > 0) {
            to[i] = ToU16(names[index]);
        }
    }
}

void FillDateNames(const icu::Locale& locale, TFormatSettings& settings) {
    UErrorCode status = U_ZERO_ERROR;
    icu::DateFormatSymbols symbols(locale, status);
    if (U_FAILURE(status)) {
        return;
    }
    using Symbols = icu::DateFormatSymbols;
    int32_t count = 0;
    const icu::UnicodeString* names = symbols.getMonths(count, Symbols::STANDALONE, Symbols::ABBREVIATED);
    CopyNames(names, count, 0, settings.ShortMonthNames);
    names = symbols.getMonths(count, Symbols::STANDALONE, Symbols::WIDE);
    CopyNames(names, count, 0, settings.LongMonthNames);
    // ICU numbers weekdays from 1 (Sunday); index 0 is empty.
    names = symbols.getWeekdays(count, Symbols::STANDALONE, Symbols::ABBREVIATED);
    CopyNames(names, count, 1, settings.ShortDayNames);
    names = symbols.getWeekdays(count, Symbols::STANDALONE, Symbols::WIDE);
    CopyNames(names, count, 1, settings.LongDayNames);
    names = symbols.getAmPmStrings(count);
    if (count >= 2) {
        settings.TimeAMString = ToU16(names[0]);
        settings.TimePMString = ToU16(names[1]);
    }
}

void FillDateTimeFormats(const icu::Locale& locale, TFormatSettings& settings) {
    if (UnicodeString pattern = DatePattern(icu::DateFormat::kShort, locale); !pattern.empty()) {
        settings.ShortDateFormat = pattern;
        settings.DateSeparator = SeparatorIn(pattern, settings.DateSeparator);
    }
    if (UnicodeString pattern = DatePattern(icu::DateFormat::kFull, locale); !pattern.empty()) {
        settings.LongDateFormat = pattern;
    }
    if (UnicodeString pattern = TimePattern(icu::DateFormat::kShort, locale); !pattern.empty()) {
        settings.ShortTimeFormat = pattern;
        settings.TimeSeparator = SeparatorIn(pattern, settings.TimeSeparator);
    }
    if (UnicodeString pattern = TimePattern(icu::DateFormat::kMedium, locale); !pattern.empty()) {
        settings.LongTimeFormat = pattern;
    }
}

} // namespace

std::span<const TLocaleEntry> LocaleTable() {
    return kLocales;
}

LCID ResolvedLCID(LCID lcid) {
    const LCID langId = lcid & 0xFFFF;
    if (langId == LOCALE_NEUTRAL || langId == LOCALE_USER_DEFAULT) {
        return UserDefaultLCID();
    }
    if (langId == LOCALE_SYSTEM_DEFAULT) {
        return SystemDefaultLCID();
    }
    return langId;
}

const TLocaleEntry* FindLocale(LCID lcid) {
    const uint16_t langId = static_cast<uint16_t>(ResolvedLCID(lcid));
    // Sorting a list asks for the same language at every compare.
    thread_local uint16_t last_langId = 0;
    thread_local const TLocaleEntry* last_row = nullptr;
    if (last_row != nullptr && last_langId == langId) {
        return last_row;
    }
    const TLocaleEntry* row = RowOfLangId(langId);
    if (row == nullptr) {
        row = RowOfPrimaryLanguage(langId & kPrimaryLanguageMask);
    }
    last_langId = langId;
    last_row = row;
    return row;
}

std::string LocaleTag(LCID lcid) {
    const TLocaleEntry* row = FindLocale(lcid);
    return row != nullptr ? row->Tag : std::string();
}

LCID LCIDFromLocaleName(std::string_view name) {
    std::string text(name);
    if (text.empty()) {
        return 0;
    }
    const std::string bare = text.substr(0, text.find_first_of(".@"));
    if (bare == "C" || bare == "POSIX") {
        return kEnglishUS;
    }
    icu::Locale locale;
    if (text.find('-') != std::string::npos && text.find('_') == std::string::npos) {
        UErrorCode status = U_ZERO_ERROR;
        locale = icu::Locale::forLanguageTag(text, status);
        if (U_FAILURE(status)) {
            return 0;
        }
    } else {
        locale = LocaleOfPosixName(text);
    }
    if (locale.isBogus() || std::string(locale.getLanguage()).empty()) {
        return 0;
    }
    const TLocaleEntry* row = BestRowFor(KeyOf(locale));
    return row != nullptr ? row->LangId : 0;
}

uint32_t LocaleAnsiCodePage(LCID lcid) {
    const TLocaleEntry* row = FindLocale(lcid);
    return row != nullptr ? row->AnsiCodePage : 0;
}

uint32_t LocaleOemCodePage(LCID lcid) {
    const TLocaleEntry* row = FindLocale(lcid);
    return row != nullptr ? row->OemCodePage : 0;
}

uint32_t AnsiCodePageOrSystem(LCID lcid) {
    const uint32_t codePage = LocaleAnsiCodePage(lcid);
    return codePage != 0 ? codePage : SystemAnsiCodePage();
}

namespace {

// Tells once per value that the variable is not used, so that a mistyped
// number does not silently turn every 8-bit text into another script.
void RefuseCodePageSetting(const char* value) {
    static std::mutex mutex;
    static std::string last_refused;
    const std::lock_guard<std::mutex> lock(mutex);
    if (last_refused == value)
        return;
    last_refused = value;
    std::fprintf(stderr,
                 "KORVANE_ANSI_CODEPAGE=%s is not a code page this build can convert; it is ignored and "
                 "the code page of the configured language (else 1252) is used.\n",
                 value);
}

// UTF-16 and UTF-32 have converters, but the system page decodes 8-bit
// texts: with one of these every such text would turn into other scripts.
bool IsWideUnicodePage(unsigned long code_page) {
    return code_page == 1200 || code_page == 1201 || code_page == 12000 || code_page == 12001;
}

} // namespace

uint32_t SystemAnsiCodePage() {
    if (const char* value = std::getenv("KORVANE_ANSI_CODEPAGE"); value != nullptr && *value != '\0') {
        char* end = nullptr;
        const unsigned long number = std::strtoul(value, &end, 10);
        if (*end == '\0' && number > 0 && number <= 65535 && !IsWideUnicodePage(number) &&
            IsCodePageSupported(static_cast<uint32_t>(number))) {
            return static_cast<uint32_t>(number);
        }
        RefuseCodePageSetting(value);
    }
    const LCID configured = gConfiguredLanguage.load();
    if (configured != 0) {
        if (const TLocaleEntry* row = FindLocale(configured); row != nullptr && row->AnsiCodePage != 0) {
            return row->AnsiCodePage;
        }
    }
    return kFallbackCodePage;
}

void SetConfiguredLanguage(LCID lcid) {
    const LCID langId = lcid & 0xFFFF;
    gConfiguredLanguage.store(langId == 0 ? 0 : ResolvedLCID(langId));
}

LCID ConfiguredLanguage() {
    return gConfiguredLanguage.load();
}

LCID UserDefaultLCID() {
    const icu::Locale& locale = icu::Locale::getDefault();
    if (std::string(locale.getVariant()) == "POSIX") {
        return kEnglishUS;
    }
    const TLocaleEntry* row = BestRowFor(KeyOf(locale));
    return row != nullptr ? row->LangId : kEnglishUS;
}

LCID SystemDefaultLCID() {
    const LCID configured = gConfiguredLanguage.load();
    return configured != 0 ? configured : UserDefaultLCID();
}

bool LocaleUsesUSMeasurement(LCID lcid) {
    UErrorCode status = U_ZERO_ERROR;
    const std::string tag = LocaleTag(lcid);
    const icu::Locale locale = icu::Locale::forLanguageTag(tag.empty() ? "en-US" : tag, status);
    status = U_ZERO_ERROR;
    const UMeasurementSystem system = ulocdata_getMeasurementSystem(locale.getName(), &status);
    return U_SUCCESS(status) && system == UMS_US;
}

void LinguisticUpperCaseInPlace(LCID lcid, char16_t* text, size_t length) {
    const bool turkic = UsesTurkicCasing(lcid);
    MapInPlace(text, length, turkic ? CasingTable<true, true>() : CasingTable<true, false>(),
               [turkic](UChar32 c) { return UpperOf(c, turkic); });
}

void LinguisticLowerCaseInPlace(LCID lcid, char16_t* text, size_t length) {
    const bool turkic = UsesTurkicCasing(lcid);
    MapInPlace(text, length, turkic ? CasingTable<false, true>() : CasingTable<false, false>(),
               [turkic](UChar32 c) { return LowerOf(c, turkic); });
}

char32_t LinguisticUpperCaseOf(LCID lcid, char32_t c) {
    return static_cast<char32_t>(UpperOf(static_cast<UChar32>(c), UsesTurkicCasing(lcid)));
}

char32_t LinguisticLowerCaseOf(LCID lcid, char32_t c) {
    return static_cast<char32_t>(LowerOf(static_cast<UChar32>(c), UsesTurkicCasing(lcid)));
}

UnicodeString LinguisticUpperCase(LCID lcid, std::u16string_view text) {
    UnicodeString result(text);
    LinguisticUpperCaseInPlace(lcid, result.data(), result.size());
    return result;
}

UnicodeString LinguisticLowerCase(LCID lcid, std::u16string_view text) {
    UnicodeString result(text);
    LinguisticLowerCaseInPlace(lcid, result.data(), result.size());
    return result;
}

TCaseForms CaseFormsForMatching(LCID lcid, std::u16string_view text) {
    const bool turkic = UsesTurkicCasing(lcid);
    const TUpperCaseMates& mates = UpperCaseMates(turkic);
    TCaseForms forms;
    forms.upper = LinguisticUpperCase(lcid, text);
    for (size_t i = 0; i < forms.upper.size();) {
        UChar32 upper = 0;
        U16_NEXT(forms.upper.data(), i, forms.upper.size(), upper);
        // The upper case's own lower case first, when it upper-cases back.
        UChar32 lower = LowerOf(upper, turkic);
        if (lower == upper || UpperOf(lower, turkic) != upper || U16_LENGTH(lower) != U16_LENGTH(upper))
            lower = upper;
        UChar32 other = lower;
        if (upper <= 0xFFFF) {
            if (const std::vector<char16_t>* all = mates.Of(static_cast<char16_t>(upper))) {
                for (const char16_t mate : *all) {
                    if (lower == upper)
                        lower = mate;
                    else if (mate != lower && other == lower)
                        other = mate;
                }
                if (other == upper)
                    other = lower;
            }
        }
        AppendCodePoint(forms.lower, lower);
        AppendCodePoint(forms.other, other);
    }
    return forms;
}

TFormatSettings LocaleFormatSettings(LCID lcid) {
    const icu::Locale locale = IcuLocaleOf(lcid);
    TFormatSettings settings;
    FillNumberFormats(locale, settings);
    FillDateNames(locale, settings);
    FillDateTimeFormats(locale, settings);
    return settings;
}

TFormatSettings UserLocaleFormatSettings() {
    return LocaleFormatSettings(UserDefaultLCID());
}

} // namespace kn
