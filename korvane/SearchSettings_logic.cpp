/*
 * Turns the number of words to skip into label text, with -1 and 0 as special cases.
 */
#include "korvane/SearchSettings_logic.h"

namespace kn {

UnicodeString HitsSkipLabel(std::int32_t words) {
    if (words == -1)
        return u"(no hits get skipped)";
    if (words == 0)
        return u"within the same word";
    return u"words past last hit";
}

} // namespace kn
