/*
 * Checks the detector that flags damaged text files, by a size test and, when asked to be
 * thorough, by comparing digraph frequencies with reference texts. Each run sets the reference
 * files first, then calls CheckForCrap on a file list, and reads the flagged files and their
 * verdicts from weird_files. Progress calls are recorded by the fixture and message boxes are
 * captured, so tests can also pin down what is reported and when. Two helpers feed the comparison
 * directly with hand-made profiles.
 */
#include "platform/rtl/sysutils.h"
#include "platform/rtl/utf16_bytes.h"
#include "platform/testing/script_copies.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/ui/message_box.h"
#include "tools/corpuslint/file_crap_detector.h"

#include <gtest/gtest.h>
#include <vector>

namespace kn {
namespace {

class FileCrapDetectorTest : public TempFileFixture {
protected:
    FileCrapDetectorTest() : TempFileFixture(u"crap_detector") {}

    // The progress calls of a check, as "1:<percent>" and "2:<percent>".
    std::vector<std::string> calls;
    // Returns true in every case, as does Percent2, so no test here exercises a callback that
    // answers false.
    bool Percent1(std::int32_t p) {
        calls.push_back("1:" + std::to_string(p));
        return true;
    }
    bool Percent2(std::int32_t p) {
        calls.push_back("2:" + std::to_string(p));
        return true;
    }
    // Binds the two recorders to this fixture, so `calls` gathers the progress of every check made
    // in one test.
    void Check(TFileCrapDetector& detector, TFolderEfficientFileStringlist& files, bool thoroughly) {
        detector.CheckForCrap(files, thoroughly,
                              TProgressChangedFunct::Of<&FileCrapDetectorTest::Percent1>(this),
                              TProgressChangedFunct::Of<&FileCrapDetectorTest::Percent2>(this));
    }
};

TEST_F(FileCrapDetectorTest, SizeTestFlagsTextsMuchShorterThanTheirFiles) {
    struct Case {
        const char* name;
        std::string bytes;
        const char16_t* verdict;
    };
    // Lengths are given where the bytes hold zeros, which would otherwise end the string. The
    // UTF-16 mark stands in a literal of its own because the "a" after \xFE would be read as a
    // further hex digit. In utf16zero.txt the text stops at the zero unit: "a" and a line end make
    // 3. The UTF-8 file has 18 bytes and 13 units, and is still not flagged.
    const Case cases[] = {
        // Cut short by a zero byte.
        {"zero.txt", std::string("abc\0defgh\r\n", 11), u"File-size 11 but text-length 5"},
        {"plain.txt", "ab\r\ncd\r\n", u""},
        {"utf16zero.txt",
         std::string("\xFF\xFE"
                     "a\0\0\0b\0\r\0\n\0",
                     12),
         u"File-size 12 but text-length 3"},
        {"utf16.txt",
         std::string("\xFF\xFE"
                     "a\0b\0\r\0\n\0",
                     10),
         u""},
        // A healthy UTF-8 file decodes to fewer units than it has bytes.
        {"utf8.txt", "\xEF\xBB\xBFh\xC3\xA9llo w\xC3\xB6rld\r\n", u""},
    };
    TFolderEfficientFileStringlist files;
    for (const Case& c : cases) {
        Write(Utf8ToUtf16(c.name), c.bytes);
        files.Add(Path(Utf8ToUtf16(c.name)));
    }
    Write(u"good.txt", "Some good text.\r\n");
    MessageBoxTestMode boxes;
    TFileCrapDetector detector;
    detector.SetReferenceFiles(Path(u"good.txt"));
    // Not thorough, so the verdicts come from the size test alone.
    Check(detector, files, false);
    EXPECT_TRUE(boxes.Transcript().empty());
    for (const Case& c : cases) {
        const int line = detector.weird_files.IndexOf(Path(Utf8ToUtf16(c.name)));
        // A file missing from weird_files passed; it is given an empty verdict to compare with the
        // table.
        const UnicodeString verdict = line < 0 ? UnicodeString() : detector.weird_files.Verdict(line);
        EXPECT_EQ(verdict, UnicodeString(c.verdict)) << c.name;
    }
    // Makes sure that nothing beyond the two files with a zero is listed.
    EXPECT_EQ(detector.weird_files.Count(), 2);
}

// Clean copies of a text, in UTF-8 with and without the signature and in
// UTF-16 of either order, pass both tests against the text itself.
TEST_F(FileCrapDetectorTest, CleanCopiesInEveryEncodingPassAgainstTheirText) {
    MessageBoxTestMode boxes;
    for (const auto& sample : test_support::ScriptSamples()) {
        SCOPED_TRACE(sample.script);
        const std::string text = std::string(sample.line) + "\r\n" + sample.line + "\r\n";
        // The reference is always UTF-16 with its mark, whichever encoding the copies have, and is
        // rewritten for each script.
        Write(u"reference.txt", std::string(kUtf16LeMark) + Utf16LeBytes(Utf8ToUtf16(text)));
        TFolderEfficientFileStringlist files;
        for (const auto& copy : test_support::EncodedCopies(text)) {
            const UnicodeString name = Utf8ToUtf16(std::string(sample.script) + "_" + copy.encoding + ".txt");
            Write(name, copy.bytes);
            files.Add(Path(name));
        }
        TFileCrapDetector detector;
        detector.SetReferenceFiles(Path(u"reference.txt"));
        Check(detector, files, true);
        // Verdict(0) is read for the failure message only if there is an entry.
        EXPECT_EQ(detector.weird_files.Count(), 0) << Utf16ToUtf8(
            detector.weird_files.Count() ? detector.weird_files[0] + u": " + detector.weird_files.Verdict(0)
                                         : u"");
    }
    EXPECT_TRUE(boxes.Transcript().empty());
}

// The reference has AB 3, BA 3 and AC 1, seven in all; the file has AB, "B " and AD once each. AB
// is 1/3 = 0.33 of the file against 3/7 = 0.43 of the reference, so too few, while AD and "B " do
// not occur in the reference at all. BA and AC are absent from the verdict because only the
// digraphs of the walked profile, here the file's, are listed.
TEST_F(FileCrapDetectorTest, DigraphVerdictListsTooManyThenTooFewByTheWalkedProfile) {
    Write(u"ref.txt", "ABABABAC");
    Write(u"file.txt", "AB AD");
    MessageBoxTestMode boxes;
    TFileCrapDetector detector;
    detector.min_digraphs = 1;
    detector.SetReferenceFiles(Path(u"ref.txt"));
    TFolderEfficientFileStringlist files;
    files.Add(Path(u"file.txt"));
    Check(detector, files, true);
    ASSERT_EQ(detector.weird_files.Count(), 1);
    EXPECT_EQ(detector.weird_files.Verdict(0), u"Too many:  AD B Too few: (0.33) AB");
}

// A profile with `count` occurrences of "AB" among 1,000 counted digraphs.
sample_array ProfileWithAB(std::int32_t count) {
    sample_array profile;
    profile.Tree = std::make_unique<TDigraphTree>(nullptr, 1);
    for (std::int32_t i = 0; i < count; ++i)
        profile.Tree->CountPair(u'A', u'B');
    for (std::int32_t i = count; i < 1000; ++i)
        profile.Tree->CountPair(u'X', u'Y');
    // The pairs went straight into the tree, so the total has to be set by hand; shares are worked
    // out from it.
    profile.digraphs = 1000;
    profile.Tree->MakeResults();
    return profile;
}

TEST_F(FileCrapDetectorTest, ADifferenceIsOneBeyondTheTolerance) {
    TFileCrapDetector detector;
    detector.digraph_frequency_variation_per_mille = 20;
    const sample_array file = ProfileWithAB(100);
    // The file has AB at 100 per mille and the tolerance is 20: a reference at 119 is 19 away and
    // passes, one at 121 is 21 away and differs.
    const struct {
        std::int32_t reference_ab;
        bool differs;
    } cases[] = {{119, false}, {121, true}};
    for (const auto& c : cases) {
        const sample_array reference = ProfileWithAB(c.reference_ab);
        // The detector is reused, so both texts are emptied to keep one case from reading what
        // another left.
        detector.too_many_str.clear();
        detector.too_few_str.clear();
        const double share = detector.ShareOfDifferingDigraphs(file, reference);
        // XY differs by as much as AB does, in the other direction.
        EXPECT_EQ(share > 0, c.differs) << c.reference_ab;
        if (c.differs) {
            // On a tie the reference is walked, and the directions follow it.
            EXPECT_EQ(detector.too_many_str, u"(0.12) AB");
            // XY makes up 879 of the reference's 1,000, shown as 0.88, against 900 in the file.
            EXPECT_EQ(detector.too_few_str, u"(0.88) XY");
        }
    }
}

TEST_F(FileCrapDetectorTest, AnEmptyListGivesNoVerdictsAndEndsBothProgressesAt100) {
    Write(u"good.txt", "Some good text.\r\n");
    TFileCrapDetector detector;
    detector.SetReferenceFiles(Path(u"good.txt"));
    TFolderEfficientFileStringlist files;
    Check(detector, files, true);
    EXPECT_EQ(detector.weird_files.Count(), 0);
    // With no files there is no step to report, yet each progress still gets its final 100, so a
    // progress bar is not left short.
    EXPECT_EQ(calls, (std::vector<std::string>{"1:100", "2:100"}));
}

TEST_F(FileCrapDetectorTest, AFileThatVanishedAfterListingIsSkippedSilently) {
    Write(u"good.txt", "Some good text.\r\n");
    Write(u"bin.dat", std::string("abc\0defgh\r\n", 11));
    // Has the same bytes as bin.dat, so it would be flagged too if it could still be read.
    Write(u"gone.dat", std::string("abc\0defgh\r\n", 11));
    TFolderEfficientFileStringlist files;
    files.Add(Path(u"gone.dat"));
    files.Add(Path(u"bin.dat"));
    std::filesystem::remove(Utf16ToUtf8(Path(u"gone.dat")));
    MessageBoxTestMode boxes;
    TFileCrapDetector detector;
    detector.SetReferenceFiles(Path(u"good.txt"));
    Check(detector, files, false);
    EXPECT_TRUE(boxes.Transcript().empty());
    ASSERT_EQ(detector.weird_files.Count(), 1);
    EXPECT_EQ(detector.weird_files[0], Path(u"bin.dat"));
    // The vanished file keeps its place in the count: two files give 0 and 50 before the final
    // 100. The second progress ends at 100 although the thorough test was not asked for.
    EXPECT_EQ(calls, (std::vector<std::string>{"1:0", "1:50", "1:100", "2:100"}));
}

TEST_F(FileCrapDetectorTest, AMissingReferenceIsReportedAndTheCheckRebuildsItOnceMore) {
    Write(u"bin.dat", std::string("abc\0defgh\r\n", 11));
    TFolderEfficientFileStringlist files;
    files.Add(Path(u"bin.dat"));
    MessageBoxTestMode boxes;
    // One answer for each box expected below.
    boxes.QueueAnswers({mrOk, mrOk, mrOk});
    TFileCrapDetector detector;
    detector.SetReferenceFiles(Path(u"missing.txt"));
    EXPECT_FALSE(detector.reference_setup);
    Check(detector, files, false);
    const auto shown = boxes.Transcript();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_NE(shown[0].Text.find(Path(u"missing.txt")), UnicodeString::npos);
    EXPECT_NE(shown[1].Text.find(u"too short or imperfect"), UnicodeString::npos);
    // The third box repeats the first, as the check tries the missing reference again. It then
    // gives up, leaving no verdicts and making no progress calls, even though bin.dat would fail
    // the size test.
    EXPECT_EQ(shown[2].Text, shown[0].Text);
    EXPECT_EQ(detector.weird_files.Count(), 0);
    EXPECT_TRUE(calls.empty());
}

TEST_F(FileCrapDetectorTest, ReferenceFilesWithoutADigraphGiveTheTooShortMessageAlone) {
    // No letter here is followed by a letter or a space: "a" meets a full stop and "b" the line
    // end. The file itself can be read, so no box about a missing file comes first.
    Write(u"digits.txt", "1.2.3 a.b\r\n");
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrOk);
    TFileCrapDetector detector;
    detector.SetReferenceFiles(Path(u"digits.txt"));
    const auto shown = boxes.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].Text.find(u"too short or imperfect"), UnicodeString::npos);
    EXPECT_FALSE(detector.reference_setup);
}

} // namespace
} // namespace kn
