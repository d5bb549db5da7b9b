/*
 * Checks that each list kind maps to its process name and to a text naming its file, and that file
 * names pass through unchanged.
 */
#include "genpack1/LemmaStopMatchTypes.h"

#include <gtest/gtest.h>
#include <vector>

namespace kn {
namespace {

TEST(LemmaStopMatchTypes, KindsHaveProcessNamesAndFileTexts) {
    struct Case {
        std::uint8_t kind;
        const char16_t* name;
        const char16_t* file_text;
    };
    // Kind 4 matches none of the named kinds and gives empty texts, even though a file name is
    // passed.
    const std::vector<Case> cases = {
        {as_lemma, u"lemmas", u"lemmas file x.txt"},
        {as_match, u"match list", u"match list file x.txt"},
        {as_stop, u"stop list", u"stop list file x.txt"},
        {as_relation, u"relation list", u"relation list file x.txt"},
        {4, u"", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LemmaStopMatchTypes::LemmaMatchStopnames_of_processes(c.kind), c.name);
        EXPECT_EQ(LemmaStopMatchTypes::LemmaMatchStopFileTypeStr(c.kind, u"x.txt"), c.file_text);
    }
}

// Used as a format, the %s would ask for an argument that is not there.
TEST(LemmaStopMatchTypes, FileNamesWithPercentSignsAreNotTakenAsFormats) {
    EXPECT_EQ(LemmaStopMatchTypes::LemmaMatchStopFileTypeStr(as_stop, u"100%s.txt"),
              u"stop list file 100%s.txt");
}

} // namespace
} // namespace kn
