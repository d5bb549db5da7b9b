#include "platform/win/locale.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/ulocdata.h>
#include <unicode/utf16.h>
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

UChar32 UpperOf(UChar32 c, bool turkic) {
    if (turkic && c == u'i') {
        return 0x0130;
    }
    return u_toupper(c);
}

UChar32 LowerOf(UChar32 c, bool turkic) {
    if (turkic && c == u'I') {
        return 0x0131;
    }
    return u_tolower(c);
}

// Maps every code point in place. A mapping that would change the number of
// code units (none in current Unicode data, but the data may change) and
// unpaired surrogates leave the text as it was.
template <typename Map> void MapInPlace(char16_t* text, size_t length, Map map) {
    size_t i = 0;
    while (i < length) {
        UChar32 c = text[i];
        size_t units = 1;
        if (U16_IS_LEAD(c) && i + 1 < length && U16_IS_TRAIL(text[i + 1])) {
            c = U16_GET_SUPPLEMENTARY(c, text[i + 1]);
            units = 2;
        } else if (U16_IS_SURROGATE(c)) {
            ++i;
            continue;
        }
        const UChar32 mapped = map(c);
        if (mapped != c && static_cast<size_t>(U16_LENGTH(mapped)) == units) {
            if (units == 1) {
                text[i] = static_cast<char16_t>(mapped);
            } else {
                text[i] = U16_LEAD(mapped);
                text[i + 1] = U16_TRAIL(mapped);
            }
        }
        i += units;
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
    if (const TLocaleEntry* row = RowOfLangId(langId)) {
        return row;
    }
    return RowOfPrimaryLanguage(langId & kPrimaryLanguageMask);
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

uint32_t SystemAnsiCodePage() {
    if (const char* value = std::getenv("KORVANE_ANSI_CODEPAGE"); value != nullptr && *value != '\0') {
        char* end = nullptr;
        const unsigned long number = std::strtoul(value, &end, 10);
        if (*end == '\0' && number > 0 && number <= 65535) {
            return static_cast<uint32_t>(number);
        }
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
    MapInPlace(text, length, [turkic](UChar32 c) { return UpperOf(c, turkic); });
}

void LinguisticLowerCaseInPlace(LCID lcid, char16_t* text, size_t length) {
    const bool turkic = UsesTurkicCasing(lcid);
    MapInPlace(text, length, [turkic](UChar32 c) { return LowerOf(c, turkic); });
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

} // namespace kn
