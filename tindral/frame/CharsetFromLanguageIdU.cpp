/*
 * Turns a Windows locale identifier into a character set number, testing one full locale value
 * first and then switching on the language bits alone.
 */
#include "tindral/frame/CharsetFromLanguageIdU.h"

namespace kn {
namespace {

constexpr std::uint32_t kSerbianCyrillic = 3098;

// Windows character set numbers.
constexpr std::uint8_t ANSI_CHARSET = 0;
constexpr std::uint8_t SHIFTJIS_CHARSET = 128;
constexpr std::uint8_t HANGEUL_CHARSET = 130;
constexpr std::uint8_t CHINESEBIG5_CHARSET = 136;
constexpr std::uint8_t GREEK_CHARSET = 161;
constexpr std::uint8_t TURKISH_CHARSET = 162;
constexpr std::uint8_t VIETNAMESE_CHARSET = 163;
constexpr std::uint8_t HEBREW_CHARSET = 177;
constexpr std::uint8_t ARABIC_CHARSET = 178;
constexpr std::uint8_t BALTIC_CHARSET = 186;
constexpr std::uint8_t RUSSIAN_CHARSET = 204;
constexpr std::uint8_t THAI_CHARSET = 222;
constexpr std::uint8_t EASTEUROPE_CHARSET = 238;
constexpr std::uint8_t MAC_CHARSET_OR_SYMBOLS = 254;

} // namespace

std::uint8_t CharsetFromLanguageId(std::uint32_t lcid) {
    // This test must come before the mask. 3098 is 0x0C1A, whose low nine bits are 0x1A, or 26, so
    // the switch would take it for Croatian and answer with the East European set.
    if (lcid == kSerbianCyrillic)
        return RUSSIAN_CHARSET;
    // The mask drops the region and keeps the language: 1049 (0x0419) becomes 25 and gives the
    // Russian set.
    switch (lcid & 0x1FF) {
    case 1:  // Arabic
    case 41: // Farsi
        return ARABIC_CHARSET;
    case 2:  // Bulgarian
    case 25: // Russian
    case 34: // Ukrainian
    case 35: // Belarusian
        return RUSSIAN_CHARSET;
    case 4: // Chinese
        return CHINESEBIG5_CHARSET;
    case 5:  // Czech
    case 14: // Hungarian
    case 21: // Polish
    case 24: // Romanian
    case 26: // Croatian
    case 27: // Slovak
    case 36: // Slovenian
        return EASTEUROPE_CHARSET;
    case 8:
        return GREEK_CHARSET;
    case 13:
        return HEBREW_CHARSET;
    case 17:
        return SHIFTJIS_CHARSET;
    case 18:
        return HANGEUL_CHARSET;
    case 30:
        return THAI_CHARSET;
    case 31:
        return TURKISH_CHARSET;
    case 37: // Estonian
    case 38: // Latvian
    case 39: // Lithuanian
        return BALTIC_CHARSET;
    case 42:
        return VIETNAMESE_CHARSET;
    // 511 is the mask itself, so it matches a value with its nine low bits all set, such as
    // 0xFFFF.
    case 511:
        return MAC_CHARSET_OR_SYMBOLS;
    // Zero ends here, and so does 1033 (0x0409), which the mask reduces to 9.
    default:
        return ANSI_CHARSET;
    }
}

} // namespace kn
