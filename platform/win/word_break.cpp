#include "platform/win/word_break.h"

#include <algorithm>
#include <memory>
#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utext.h>
#include <unicode/utf16.h>

namespace kn {
namespace {

// Below the first unit of those blocks no unit is such a letter; most texts
// hold no unit above it, and a block of units is told so at once (the loop
// that finds its highest unit is vectorised).
constexpr char16_t kFirstDictionaryUnit = 0x0E00;
constexpr size_t kUnitsABlock = 64;

char16_t HighestUnit(const char16_t* units, size_t count) {
    char16_t highest = 0;
    for (size_t i = 0; i < count; ++i)
        highest = std::max(highest, units[i]);
    return highest;
}

// Units of the blocks those scripts use (the Han of the supplementary planes
// by their lead surrogates); a unit outside them is never such a letter.
bool MayBeDictionaryUnit(char16_t u) {
    if (u < kFirstDictionaryUnit)
        return false;
    return u <= 0x0EFF ||                  // Thai, Lao
           (u >= 0x1000 && u <= 0x109F) || // Myanmar
           (u >= 0x1780 && u <= 0x17FF) || // Khmer
           (u >= 0x19E0 && u <= 0x19FF) || // Khmer symbols
           (u >= 0x3005 && u <= 0x3007) || // iteration and closing marks, zero
           (u >= 0x3021 && u <= 0x3035) || // Hangzhou numerals, kana repeat marks
           (u >= 0x3040 && u <= 0x30FF) || // Hiragana, Katakana
           (u >= 0x31F0 && u <= 0x31FF) || // Katakana extensions
           (u >= 0x3400 && u <= 0x4DBF) || // Han extension A
           (u >= 0x4E00 && u <= 0x9FFF) || // Han
           (u >= 0xA9E0 && u <= 0xA9FF) || // Myanmar extension B
           (u >= 0xAA60 && u <= 0xAA7F) || // Myanmar extension A
           (u >= 0xF900 && u <= 0xFAFF) || // Han compatibility
           (u >= 0xFF66 && u <= 0xFF9F) || // half-width Katakana
           (u >= 0xD840 && u <= 0xD8BF);   // Han of planes 2 and 3
}

// A letter or mark of one of those scripts (by its script extensions, so the
// prolonged sound mark and the voicing marks of kana count).
bool IsDictionaryLetter(UChar32 c) {
    if ((U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK)) == 0)
        return false;
    for (const UScriptCode script : {USCRIPT_HAN, USCRIPT_HIRAGANA, USCRIPT_KATAKANA, USCRIPT_THAI,
                                     USCRIPT_LAO, USCRIPT_KHMER, USCRIPT_MYANMAR})
        if (uscript_hasScript(c, script))
            return true;
    return false;
}

bool StartsDictionaryLetter(std::u16string_view text, size_t at, size_t& next) {
    next = at;
    if (!MayBeDictionaryUnit(text[at]))
        return false;
    UChar32 c = 0;
    U16_NEXT(text.data(), next, text.size(), c);
    return IsDictionaryLetter(c);
}

// One word-break iterator for each thread: making one costs far more than
// cutting a run.
icu::BreakIterator* WordBreaker() {
    thread_local std::unique_ptr<icu::BreakIterator> breaker = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return breaker.get();
}

// A letter or digit outside those scripts: a word of its own where it
// touches a run of them ("Linux" in "用Linux系统", "3" in "3月") or is
// joined to it by a hyphen, as the dictionary break cuts there.
bool IsOtherWordCharacter(UChar32 c) {
    return (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_N_MASK)) != 0 && !IsDictionaryLetter(c);
}

bool OtherWordCharacterBefore(std::u16string_view text, size_t at) {
    if (at == 0)
        return false;
    UChar32 c = 0;
    U16_PREV(text.data(), 0, at, c);
    return IsOtherWordCharacter(c);
}

bool OtherWordCharacterAt(std::u16string_view text, size_t at) {
    if (at >= text.size())
        return false;
    UChar32 c = 0;
    U16_NEXT(text.data(), at, text.size(), c);
    return IsOtherWordCharacter(c);
}

// The hyphens that join the words on either side of them.
bool IsJoiningHyphen(char16_t u) {
    return u == u'-' || u == 0x2010 || u == 0x2011;
}

// Whether a run starting at `at` is joined to a word of another script
// before it, touching or across a hyphen ("Linux-内核").
bool JoinedToAWordBefore(std::u16string_view text, size_t at) {
    return OtherWordCharacterBefore(text, at) ||
           (at > 0 && IsJoiningHyphen(text[at - 1]) && OtherWordCharacterBefore(text, at - 1));
}

// Whether a run ending at `end` is joined to a word of another script or a
// number after it, touching or across a hyphen ("返回-1").
bool JoinedToAWordAfter(std::u16string_view text, size_t end) {
    return OtherWordCharacterAt(text, end) ||
           (end < text.size() && IsJoiningHyphen(text[end]) && OtherWordCharacterAt(text, end + 1));
}

} // namespace

bool HoldsDictionaryScript(std::u16string_view text) {
    for (size_t block = 0; block < text.size(); block += kUnitsABlock) {
        const size_t end = std::min(text.size(), block + kUnitsABlock);
        if (HighestUnit(text.data() + block, end - block) < kFirstDictionaryUnit)
            continue;
        for (size_t i = block; i < end; ++i) {
            size_t next = 0;
            if (StartsDictionaryLetter(text, i, next))
                return true;
        }
    }
    return false;
}

bool SeparatedDictionaryWords(std::u16string_view text, std::u16string& out, std::vector<int32_t>* origins) {
    icu::BreakIterator* breaker = WordBreaker();
    if (breaker == nullptr)
        return false;
    bool separated = false;
    size_t copied = 0; // units of `text` already in `out`
    const auto copy_to = [&](size_t to) {
        if (!separated)
            return;
        out.append(text.substr(copied, to - copied));
        if (origins != nullptr)
            for (size_t i = copied; i < to; ++i)
                origins->push_back(static_cast<int32_t>(i));
        copied = to;
    };
    // A separator before the unit `at`, the cuts coming in the text's order.
    const auto cut_before = [&](size_t at) {
        if (!separated) {
            separated = true;
            out.clear();
            if (origins != nullptr)
                origins->clear();
            copied = 0;
        }
        copy_to(at);
        out.push_back(kDictionaryWordSeparator);
        if (origins != nullptr)
            origins->push_back(static_cast<int32_t>(at));
    };
    for (size_t i = 0; i < text.size();) {
        size_t next = 0;
        if (!StartsDictionaryLetter(text, i, next)) {
            i = next > i ? next : i + 1;
            continue;
        }
        // The run of such letters from i.
        size_t end = next;
        while (end < text.size() && StartsDictionaryLetter(text, end, next))
            end = next;
        if (JoinedToAWordBefore(text, i))
            cut_before(i);
        UErrorCode status = U_ZERO_ERROR;
        UText* run = utext_openUChars(nullptr, reinterpret_cast<const UChar*>(text.data() + i),
                                      static_cast<int64_t>(end - i), &status);
        if (U_SUCCESS(status)) {
            breaker->setText(run, status);
            for (int32_t cut = breaker->next();
                 U_SUCCESS(status) && cut != icu::BreakIterator::DONE && cut < static_cast<int32_t>(end - i);
                 cut = breaker->next())
                cut_before(i + static_cast<size_t>(cut));
        }
        utext_close(run);
        if (JoinedToAWordAfter(text, end))
            cut_before(end);
        i = end;
    }
    if (!separated)
        return false;
    copy_to(text.size());
    if (origins != nullptr)
        origins->push_back(static_cast<int32_t>(text.size()));
    return true;
}

} // namespace kn
