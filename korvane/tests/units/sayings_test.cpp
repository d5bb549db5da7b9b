/*
 * Writes SAYINGS.TXT into a temporary folder, loads it and steps through the sayings with
 * NextSayingText, which gives a dated message once the age passes the limit. Loading picks a
 * random start, so the seed has to be fixed before LoadFromFolder is called.
 */
#include "korvane/sayings.h"
#include "platform/rtl/random.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/temp_file_fixture.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

class Sayings : public TempFileFixture {
protected:
    Sayings() : TempFileFixture(u"sayings") {}
    void TearDown() override {
        // The fixed seed lives outside the fixture, so it is dropped here even when an assertion
        // ends a test early.
        SetFixedRandomizeSeed(std::nullopt);
        TempFileFixture::TearDown();
    }
};

TEST_F(Sayings, ARandomSayingStartsAndTheLabelMovesOnWrapping) {
    Write(u"SAYINGS.TXT", "one\r\ntwo\r\nthree\r\n");
    SetFixedRandomizeSeed(7);
    TSayings sayings;
    ASSERT_TRUE(sayings.LoadFromFolder(folder_));
    ASSERT_EQ(sayings.Count(), 3);
    const int start = sayings.Current();
    ASSERT_GE(start, 0);
    ASSERT_LT(start, 3);
    // The same seed picks the same saying.
    TSayings again;
    again.LoadFromFolder(folder_);
    EXPECT_EQ(again.Current(), start);

    const UnicodeString order[] = {u"one", u"two", u"three"};
    for (int step = 1; step <= 4; ++step)
        EXPECT_EQ(NextSayingText(sayings, kSayingsAgeLimit, Now()), order[(start + step) % 3]) << step;
}

TEST_F(Sayings, AnOldProgramSaysWhenItDatesFrom) {
    Write(u"SAYINGS.TXT", "only\r\n");
    TSayings sayings;
    sayings.LoadFromFolder(folder_);
    EXPECT_EQ(NextSayingText(sayings, kSayingsAgeLimit + 1, EncodeDate(2026, 3, 9)),
              u"This version dates from March 2026");
    EXPECT_EQ(sayings.Current(), 0);
}

TEST_F(Sayings, NoFileMeansNoSayings) {
    TSayings sayings;
    sayings.SetCurrent(5);
    // A missing file still counts as a successful load, and the earlier position 5 goes back to 0.
    EXPECT_TRUE(sayings.LoadFromFolder(folder_));
    EXPECT_EQ(sayings.Current(), 0);
    EXPECT_EQ(NextSayingText(sayings, 0, Now()), u"");
}

} // namespace
} // namespace kn
