#include "platform/win/masks.h"

#include <unicode/uchar.h>

namespace kn {

namespace {

bool SameIgnoringCase(char16_t a, char16_t b) {
    return a == b || u_foldCase(a, U_FOLD_CASE_DEFAULT) == u_foldCase(b, U_FOLD_CASE_DEFAULT);
}

// The rest of the mask from m on can match an empty rest of the name.
bool MatchesNothing(std::u16string_view mask, size_t m) {
    while (m < mask.size() && mask[m] == u'*')
        ++m;
    if (m == mask.size())
        return true;
    return mask.substr(m) == u".*";
}

} // namespace

bool PathMatchSpecW(std::u16string_view name, std::u16string_view mask) {
    // Greedy matching with one backtrack point (the last star): each star only
    // ever extends its run, so the work stays within name × mask steps.
    size_t n = 0, m = 0;
    size_t star = std::u16string_view::npos, star_n = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == u'*') {
            star = m++;
            star_n = n;
        } else if (m < mask.size() && (mask[m] == u'?' || SameIgnoringCase(mask[m], name[n]))) {
            ++m;
            ++n;
        } else if (star != std::u16string_view::npos) {
            m = star + 1;
            n = ++star_n;
        } else {
            return false;
        }
    }
    return MatchesNothing(mask, m);
}

} // namespace kn
