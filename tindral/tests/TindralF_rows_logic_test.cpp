/*
 * Checks helpers for the rows without making a window: tidying of media markers, the start of an
 * excerpt, and the decision whether a line's source file should be read again. That decision works
 * on state its caller keeps between calls, namely the missing files, the number of attempts and
 * the last file. RereadFixture holds this state and supplies callbacks for file existence and for
 * the question to the user.
 */
#include "platform/rtl/sysutils.h"
#include "tindral/TindralF_rows_logic.h"

#include <gtest/gtest.h>
#include <set>

namespace kn {
namespace {

TEST(TindralRowsLogic, RelatedLinesLoseTheirMediaMarkers) {
    // "<***><start=" shrinks to "<" and any other "<start=" to ">", while "<***>" without a start
    // stays as it is.
    const struct {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"<***><start=0.5>a p<start=3>q", u"<0.5>a p>3>q"},
        {u"<start=1><start=2>", u">1>>2>"},
        {u"plain <***> text", u"plain <***> text"},
        {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TidyRelatedLine(c.in), UnicodeString(c.out));
}

TEST(TindralRowsLogic, ExcerptStartsAtMostTwoHundredCharactersBeforeTheMarker) {
    // The values fit steps of 20 taken while the position is above 21, ten at most: 45 goes to 25
    // and 5, 41 stops at 21, and 300 ends at 100.
    const struct {
        std::int32_t found;
        std::int32_t start;
    } cases[] = {{45, 5}, {250, 50}, {22, 2}, {21, 21}, {0, 0}, {300, 100}, {41, 21}, {42, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(RelatedExcerptStart(c.found), c.start) << c.found;
}

struct RereadFixture {
    TStringList dud;
    std::uint32_t attempts = 0;
    UnicodeString last;
    std::set<UnicodeString> present;
    int questions = 0;

    bool Check(const UnicodeString& name, std::int32_t chars, bool go_on = true) {
        return SourceFileNeededAndAvailable(
            name, chars, {&dud, &attempts, &last},
            [&](const UnicodeString& f) { return present.count(f) > 0; },
            [&](std::uint32_t attempt, std::uint32_t most) {
                ++questions;
                // The question carries the number of the attempt about to be made, one more than
                // those already counted.
                EXPECT_EQ(attempt, attempts + 1);
                EXPECT_EQ(most, 3u);
                return go_on;
            });
    }
};

TEST(TindralRowsLogic, OnlyLinesShorterThanFiveThousandCharactersAreReread) {
    RereadFixture f;
    f.present.insert(u"/texts/a.txt");
    // The file exists, so the length alone refuses it: 5000 is already too long.
    EXPECT_FALSE(f.Check(u"/texts/a.txt", 5000));
    EXPECT_TRUE(f.Check(u"/texts/a.txt", 4999));
    EXPECT_EQ(f.last, u"/texts/a.txt");
    EXPECT_EQ(f.questions, 0);
}

TEST(TindralRowsLogic, MissingSourceTextsAskThreeQuestionsAtMostAndAreRemembered) {
    RereadFixture f;
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(f.Check(u"/gone/" + IntToStr(i) + u".txt", 10));
    EXPECT_EQ(f.questions, 3);
    EXPECT_EQ(f.dud.Count(), 5);
    // A text known to be missing is not looked for again, even if it is back.
    f.present.insert(u"/gone/0.txt");
    EXPECT_FALSE(f.Check(u"/gone/0.txt", 10));
    EXPECT_EQ(f.dud.Count(), 5);
    // Names differing only in case are different files.
    f.present.insert(u"/GONE/0.txt");
    EXPECT_TRUE(f.Check(u"/GONE/0.txt", 10));
}

TEST(TindralRowsLogic, AnAnswerThatStopsDoesNotCountAsAnAttempt) {
    RereadFixture f;
    EXPECT_FALSE(f.Check(u"/gone/a.txt", 10, false));
    EXPECT_FALSE(f.Check(u"/gone/b.txt", 10, false));
    EXPECT_EQ(f.attempts, 0u);
    // Both questions were numbered 1, because a refusal leaves the counter at 0.
    EXPECT_EQ(f.questions, 2);
}

} // namespace
} // namespace kn
