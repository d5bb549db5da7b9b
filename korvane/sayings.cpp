/*
 * Hands out lines of a text file in turn from a random start, or a dated message once the program
 * is old enough.
 */
#include "korvane/sayings.h"

#include "platform/rtl/random.h"
#include "platform/rtl/sysutils.h"

#include <exception>

namespace kn {

bool TSayings::LoadFromFolder(const UnicodeString& folder) {
    const UnicodeString file = IncludeTrailingPathDelimiter(folder) + kSayingsFileName;
    current_ = 0;
    if (!FileExists(file))
        return true;
    try {
        lines_.LoadFromFile(file);
    } catch (const std::exception&) {
        lines_.Clear();
        current_ = 0;
        return false;
    }
    Randomize();
    current_ = Random(lines_.Count());
    return true;
}

UnicodeString TSayings::Next() {
    if (lines_.Count() == 0)
        return {};
    // With three lines, 1 moves to 2 and 2 wraps to 0; an index set out of range also restarts at
    // 0.
    current_ = current_ + 1 < lines_.Count() && current_ >= 0 ? current_ + 1 : 0;
    return lines_[current_];
}

UnicodeString NextSayingText(TSayings& sayings, std::int32_t version_age_days, TDateTime compiled) {
    // Day 180 still gives a saying; from day 181 the list no longer advances.
    if (version_age_days <= kSayingsAgeLimit)
        return sayings.Next();
    return Format(u"This version dates from %s", {FormatDateTime(u"mmmm yyyy", compiled)});
}

} // namespace kn
