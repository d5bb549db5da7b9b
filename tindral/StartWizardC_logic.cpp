/*
 * Converts between three ways of naming an item of the exact-position list: its index, the code it
 * carries and its signed gap from the centre. It also turns gaps and spans into display text and
 * puts together the lines of the chosen list. The functions are pure and keep no state.
 */
#include "tindral/StartWizardC_logic.h"

namespace kn {
namespace {

constexpr std::int32_t kCentre = 50;
constexpr std::int32_t kSideItems = 30;
constexpr std::int32_t kCodeBase = 550;
constexpr std::int32_t kGapBase = 500;

} // namespace

std::int32_t ExactListPosition(int index) {
    // The centre, 50, is skipped: index 29 gives 49 and index 30 gives 51.
    return index < kSideItems ? kCentre - kSideItems + index : kCentre + 1 + (index - kSideItems);
}

std::int32_t ExactListCode(int index) {
    return kCodeBase - ExactListPosition(index);
}

UnicodeString ExactListText(int index) {
    return ZudedevanceSpanStr(static_cast<std::uint8_t>(ExactListPosition(index)));
}

std::int32_t ExactGapOfCode(std::int32_t code) {
    // Code 530 gives gap -30, the same as position 20 minus the centre. That holds only while
    // kGapBase equals kCodeBase minus kCentre.
    return kGapBase - code;
}

int ExactListIndexOfGap(std::int32_t gap) {
    // Gap -30 gives item 0 and -1 gives 29; 1 gives 30 and 30 gives 59. Gap 0 matches neither
    // range.
    if (gap >= -kSideItems && gap <= -1)
        return kSideItems + gap;
    if (gap >= 1 && gap <= kSideItems)
        return kSideItems - 1 + gap;
    return -1;
}

Tdouble_smallint HorizonsOfExactGap(std::int32_t gap) {
    Tdouble_smallint horizons{};
    // A gap of 0 takes the second branch and leaves both sides 0.
    if (gap > 0)
        horizons.to_right = static_cast<std::int16_t>(gap);
    else
        horizons.to_left = static_cast<std::int16_t>(-gap);
    return horizons;
}

UnicodeString LeftHorizonText(int index) {
    return ZudedevanceSpanStr(static_cast<std::uint8_t>(kCentre - index));
}

UnicodeString RightHorizonText(int index) {
    return ZudedevanceSpanStr(static_cast<std::uint8_t>(kCentre + index));
}

UnicodeString HorizonListing(bool exact, std::int32_t gap, const Tdouble_smallint& horizons) {
    if (exact)
        return u" @ " + ZudedevanceSpanStr(static_cast<std::uint8_t>(kCentre + gap));
    return u" " + LeftHorizonText(horizons.to_left) + u"\u2026" + RightHorizonText(horizons.to_right);
}

std::vector<UnicodeString> ChosenListLines(const std::vector<TChosenSearchWord>& search_words,
                                           const UnicodeString& context_word, const UnicodeString& horizon,
                                           const UnicodeString& exclusion_word) {
    std::vector<UnicodeString> lines;
    for (const TChosenSearchWord& word : search_words) {
        lines.push_back(word.typed);
        if (!word.own_context.empty())
            lines.push_back(word.own_context);
    }
    // Without search words a context or exclusion word is not listed, so the result is empty.
    if (search_words.empty())
        return lines;
    if (!context_word.empty())
        lines.push_back(context_word + horizon);
    if (!exclusion_word.empty()) {
        lines.push_back(u"excluding:");
        lines.push_back(u"(" + exclusion_word + u")");
    }
    return lines;
}

} // namespace kn
