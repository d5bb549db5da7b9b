// ISO 639 names to primary language numbers.
#include "tindral/frame/Iso639LanguagesU.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

// Letter case makes no difference: de, DE and De all give 7. A name that is not known, an empty
// one and one with a letter outside ASCII give 0.
TEST(LanguageIdFromIso639Name, FindsKnownNamesInAnyCaseAndGivesZeroOtherwise) {
    struct Case {
        const char16_t* name;
        int primary;
    } const cases[] = {
        {u"de", 7}, {u"DE", 7},  {u"De", 7}, {u"en", 9}, {u"ar", 1}, {u"ru", 25},
        {u"zh", 4}, {u"he", 13}, {u"xx", 0}, {u"zz", 0}, {u"", 0},   {u"d\u00E9", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageIdFromIso639Name(c.name), c.primary) << std::u16string(c.name).size();
}

} // namespace
} // namespace kn
