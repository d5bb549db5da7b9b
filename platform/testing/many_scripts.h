#pragma once

// A small corpus of texts in many scripts, kept once in UTF-8 without a
// signature (platform/testing/many_scripts/), and what tests of reading and
// counting need beside it: an independent count of its words, and where a
// word stands in each encoding's copy (script_copies.h makes the copies).
//
// "vietnamese_published" is written as such texts are published: some
// letters precomposed, some with their accents and tones as characters of
// their own, and some with only the tone apart. The tests also write every
// text fully decomposed (script_copies.h).
//
// The Chinese, Japanese and Thai texts, written without spaces, each have a
// segmented copy (many_scripts/segmented/) with a space between every two
// words: the words of ICU's dictionary word break, read through by hand
// (where it cuts otherwise than a reader would, as in "小 时候" or in
// Japanese verb endings, its cut is kept, since the suite's words are its).
//
// The count follows the shipped word rule for these texts, written without
// the suite's own routines: a word is a run of letters, marks and decimal
// digits (so the vowel signs and viramas of Devanagari and Thai stay inside
// their words), counted over the segmented copy where there is one, and
// compared in upper case (each character by its simple upper
// case, the capital sharp s as the sharp s, and under Turkish or Azeri i as
// U+0130). The texts hold no hyphen, apostrophe or other character the
// shipped settings let inside a word, no digit, and no word longer than the
// word list keeps whole.

#include "platform/rtl/ustring.h"
#include "platform/testing/script_copies.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <vector>

namespace kn::test_support {

struct TScriptText {
    std::string name;      // the file's name without ".txt"
    std::string utf8;      // without a signature
    std::string segmented; // for a script written without spaces: its words parted by spaces
};

inline std::string WholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline std::vector<TScriptText> ManyScriptTexts() {
    std::vector<TScriptText> texts;
    const std::filesystem::path folder(KN_MANY_SCRIPTS_DIR);
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".txt")
            continue;
        const std::filesystem::path segmented = folder / "segmented" / entry.path().filename();
        texts.push_back({entry.path().stem().string(), WholeFile(entry.path()),
                         std::filesystem::exists(segmented) ? WholeFile(segmented) : std::string()});
    }
    std::sort(texts.begin(), texts.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return texts;
}

struct TWordCount {
    std::map<std::u16string, std::int32_t> frequency; // by the word in upper case
    std::int32_t tokens = 0;
    std::int32_t longest = 0; // in UTF-16 units
    std::int32_t Types() const { return static_cast<std::int32_t>(frequency.size()); }
};

// A character in upper case by the rule above.
inline UChar32 CountedUpper(UChar32 c, bool turkish) {
    if (turkish && c == u'i')
        return 0x0130;
    if (c == 0x1E9E)
        return 0x00DF;
    return u_toupper(c);
}

// The words of the text (UTF-8) by the rule above, the text precomposed.
inline TWordCount CountWords(const std::string& utf8, bool turkish = false) {
    const std::u16string text = Utf8ToUtf16(Composed(utf8));
    TWordCount count;
    std::u16string word;
    const auto close = [&] {
        if (word.empty())
            return;
        ++count.frequency[word];
        ++count.tokens;
        count.longest = std::max(count.longest, static_cast<std::int32_t>(word.size()));
        word.clear();
    };
    for (size_t i = 0; i < text.size();) {
        UChar32 c = text[i++];
        if (U16_IS_LEAD(c) && i < text.size() && U16_IS_TRAIL(text[i]))
            c = U16_GET_SUPPLEMENTARY(c, text[i++]);
        const int8_t type = u_charType(c);
        const bool in_word = (U_MASK(type) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_ND_MASK)) != 0;
        if (!in_word) {
            close();
            continue;
        }
        const UChar32 upper = CountedUpper(c, turkish);
        if (upper > 0xFFFF) {
            word += U16_LEAD(upper);
            word += U16_TRAIL(upper);
        } else {
            word += static_cast<char16_t>(upper);
        }
    }
    close();
    return count;
}

// The text (UTF-16) precomposed, with the unit of the text where each
// unit's character began: each run from a character that composes with
// nothing before it to the next is composed on its own.
struct TComposedText {
    std::u16string text;
    std::vector<size_t> origin;
};
inline TComposedText ComposedWithOrigins(const std::u16string& text) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    TComposedText out;
    const auto append = [&](size_t from, size_t to) {
        icu::UnicodeString run =
            nfc->normalize(icu::UnicodeString(false, reinterpret_cast<const UChar*>(text.data() + from),
                                              static_cast<int32_t>(to - from)),
                           status);
        for (int32_t i = 0; i < run.length(); ++i) {
            out.text += static_cast<char16_t>(run.charAt(i));
            out.origin.push_back(from);
        }
    };
    size_t start = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t at = i;
        UChar32 c = 0;
        U16_NEXT(text.data(), i, text.size(), c);
        if (at > start && nfc->hasBoundaryBefore(c)) {
            append(start, at);
            start = at;
        }
    }
    append(start, text.size());
    return out;
}

// The unit of the text that unit `unit` of its segmented copy (the text
// with spaces put between words) stands for.
inline size_t UnitInUnsegmented(const std::u16string& segmented, const std::u16string& text, size_t unit) {
    size_t j = 0;
    for (size_t i = 0; i < unit && i < segmented.size(); ++i)
        if (j < text.size() && segmented[i] == text[j])
            ++j;
    return j;
}

// The byte of the file where the last whole-word occurrence of the word
// (UTF-8, in the case the text has it, in any normal form) begins, in the
// encoding; -1 when there is none. For a text of a script written without
// spaces, its words are those of its segmented copy (in the same form).
inline std::int64_t LastWordByte(const std::string& utf8, const std::string& word, TCorpusEncoding e,
                                 const std::string& segmented_utf8 = {}) {
    const std::u16string text = Utf8ToUtf16(utf8);
    const std::u16string segmented = Utf8ToUtf16(segmented_utf8);
    const TComposedText composed = ComposedWithOrigins(segmented.empty() ? text : segmented);
    const std::u16string& c = composed.text;
    const std::u16string sought = Utf8ToUtf16(Composed(word));
    const auto letter = [](char16_t u) {
        return (U_MASK(u_charType(u)) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_ND_MASK)) != 0;
    };
    for (size_t at = c.rfind(sought); at != std::u16string::npos;
         at = at == 0 ? std::u16string::npos : c.rfind(sought, at - 1)) {
        const size_t after = at + sought.size();
        if ((at > 0 && letter(c[at - 1])) || (after < c.size() && letter(c[after])))
            continue;
        const size_t unit =
            segmented.empty() ? composed.origin[at] : UnitInUnsegmented(segmented, text, composed.origin[at]);
        switch (e) {
        case TCorpusEncoding::Utf8:
            return static_cast<std::int64_t>(Utf16ToUtf8(text.substr(0, unit)).size());
        case TCorpusEncoding::Utf8Signed:
            return static_cast<std::int64_t>(Utf16ToUtf8(text.substr(0, unit)).size()) + 3;
        default:
            return 2 + 2 * static_cast<std::int64_t>(unit);
        }
    }
    return -1;
}

// Where the last whole-word occurrence of the word stands in the file of
// the text in the encoding: its first byte over the file's size, in per
// cent.
inline double LastWordPercent(const std::string& utf8, const std::string& word, TCorpusEncoding e,
                              const std::string& segmented_utf8 = {}) {
    return 100.0 * static_cast<double>(LastWordByte(utf8, word, e, segmented_utf8)) /
           static_cast<double>(Encoded(utf8, e).size());
}

// The words the text should give: those of its segmented copy where it has
// one.
inline TWordCount ExpectedWords(const TScriptText& text, bool turkish = false) {
    return CountWords(text.segmented.empty() ? text.utf8 : text.segmented, turkish);
}

struct TSearchedText {
    const char* name;
    std::vector<std::string> words; // searched, as the text has them
    std::string last;               // a word whose last hit is near the end
};

// Words to search for in each text.
inline const std::vector<TSearchedText>& SearchedTexts() {
    static const std::vector<TSearchedText> texts = {
        {"arabic", {"السوق", "جدي"}, "السوق"},
        {"chinese", {"学校", "老师"}, "学校"},
        {"german", {"Straße", "STRAẞE", "großen"}, "großen"},
        {"greek", {"θάλασσα", "παππούς"}, "θάλασσα"},
        {"greek_capitals", {"ΤΗΣ", "της", "ΆΝΘΡΩΠΟΣ", "δρόμος"}, "θάλασσας"},
        {"hebrew", {"בכפר", "הבית"}, "בכפר"},
        {"hindi", {"गाँव", "नदी"}, "गाँव"},
        {"japanese", {"祖母", "海辺"}, "海辺"},
        {"korean", {"할머니의", "부엌이"}, "떠오른다"},
        {"polish", {"jeziorem", "dziadek"}, "jeziorem"},
        {"russian", {"сад", "деда"}, "сад"},
        {"thai", {"คลอง", "ยาย"}, "คลอง"},
        {"turkish", {"HAKKI", "hakkı", "VARDIR", "İnsan", "ılık"}, "hakkı"},
        {"vietnamese", {"trường", "con"}, "trường"},
        {"vietnamese_published", {"quyền", "người"}, "quyền"},
    };
    return texts;
}

inline const TSearchedText* SearchedText(const std::string& name) {
    for (const TSearchedText& t : SearchedTexts())
        if (name == t.name)
            return &t;
    return nullptr;
}

// The text in upper case, unit by unit (the corpus keeps to the BMP).
inline std::u16string UpperText(std::u16string text) {
    for (char16_t& c : text)
        c = static_cast<char16_t>(u_toupper(c));
    return text;
}

// The word (UTF-8) as the count keys it.
inline std::u16string UpperCased(const std::string& utf8, bool turkish = false) {
    return CountWords(utf8, turkish).frequency.begin()->first;
}

} // namespace kn::test_support
