/*
 * Checks number, text, time, path and file helpers against fixed results, the running program's
 * own file and real files in a temporary folder. Tests that count or answer message boxes create a
 * MessageBoxTestMode first, queue the answers, make the call and then read the transcript. The
 * batch counter and DriveBits outlive a single call, so a test sets them before it relies on their
 * value.
 */
#include "genpack1/ZivUdaVu.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/ui/message_box.h"
#include "platform/win/instance.h"
#include "platform/win/locale.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>

namespace kn {
namespace {

namespace fs = std::filesystem;

TFormatSettings English() {
    return TFormatSettings{};
}

class ZivUdaVuFiles : public UniqueTempFolderFixture {
protected:
    ZivUdaVuFiles() : UniqueTempFolderFixture("ziv") {}

    // An empty name gives the folder with a trailing slash, since appending an empty path adds
    // just the separator. The disk space test passes that form.
    UnicodeString Name(const std::string& name) const { return Utf8ToUtf16((folder_ / name).string()); }
    void Write(const std::string& name, const std::string& bytes) const {
        // The unnamed stream is closed at the end of the statement, so the bytes are in the file
        // before the tested call opens it.
        std::ofstream(folder_ / name, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(folder_ / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

// 16777217 is 2^24 + 1, which a 32-bit float cannot hold: a conversion through float would show
// 16,777,216. INT64_MIN has no positive counterpart in 64 bits, so its digits cannot come from
// simply negating it.
TEST(IntToDecStr, ShowsTheExactCountWithThousandsSeparators) {
    const struct {
        int64_t value;
        const char16_t* shown;
    } cases[] = {
        {0, u"0"},
        {999, u"999"},
        {1000, u"1,000"},
        {1234567, u"1,234,567"},
        {16777217, u"16,777,217"},
        {123456789, u"123,456,789"},
        {-1234, u"-1,234"},
        {INT32_MIN, u"-2,147,483,648"},
        {INT64_MAX, u"9,223,372,036,854,775,807"},
        {INT64_MIN, u"-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IntToDecStr(English(), c.value), c.shown);
        // Values that fit in 32 bits also go through the overload that takes its arguments in the
        // opposite order; both must show the same text.
        if (c.value >= INT32_MIN && c.value <= INT32_MAX) {
            EXPECT_EQ(IntToDecStr(static_cast<int32_t>(c.value), English()), c.shown);
        }
    }
    TFormatSettings german;
    german.ThousandSeparator = u'.';
    german.DecimalSeparator = u',';
    EXPECT_EQ(IntToDecStr(1234567, german), u"1.234.567");
}

TEST(RealToDecStr, UsesThePatternWithTwoDecimals) {
    // The pattern writes no zero before the separator. The sample values are exact in binary, so
    // float rounding cannot change the two decimals.
    EXPECT_EQ(RealToDecStr(English(), 0.5f), u".50");
    EXPECT_EQ(RealToDecStr(English(), 1234.5f), u"1,234.50");
    EXPECT_EQ(RealToDecStr(English(), -2.25f), u"-2.25");
    TFormatSettings german;
    german.ThousandSeparator = u'.';
    german.DecimalSeparator = u',';
    EXPECT_EQ(RealToDecStr(german, 1234.5f), u"1.234,50");
}

// The position of a pair matters: inside the text it gains one ampersand, at the very end it stays
// as it is.
TEST(DoubleAnyAmpersands, DoublesLoneAmpersandsOnly) {
    const struct {
        const char16_t* text;
        const char16_t* doubled;
    } cases[] = {{u"A&B", u"A&&B"}, {u"A&&B", u"A&&&B"}, {u"&", u"&&"}, {u"A&", u"A&&"},
                 {u"A&&", u"A&&"},  {u"", u""},          {u"AB", u"AB"}};
    for (const auto& c : cases)
        EXPECT_EQ(DoubleAnyAmpersands(c.text), c.doubled) << Utf16ToUtf8(c.text);
}

TEST(AttributesToStr, LettersComeInTheOrderRASHD) {
    constexpr uint32_t read_only = 0x01, hidden = 0x02, system = 0x04, folder = 0x10, archive = 0x20;
    // The letters follow a fixed order, not the order of the bits: folder is a lower bit than
    // archive, yet its letter comes last.
    EXPECT_EQ(AttributesToStr(read_only | hidden | folder), u"rhd");
    EXPECT_EQ(AttributesToStr(folder | hidden | system | archive | read_only), u"rashd");
    EXPECT_EQ(AttributesToStr(0), u"");
}

TEST(ZivUdaVuCharacters, OrdinaryDigitsAreAsciiOnlyDecimalDigitsAnyScript) {
    EXPECT_TRUE(IsOrdinaryNumberChar(u'7'));
    EXPECT_FALSE(IsOrdinaryNumberChar(u'\u0663')); // Arabic-Indic three
    EXPECT_TRUE(IsADigitChar(u'\u0663'));
    EXPECT_TRUE(IsADigitChar(u'0'));
    EXPECT_FALSE(IsADigitChar(u'a'));
    EXPECT_FALSE(IsADigitChar(u'\u00BD')); // one half is a number, not a digit
}

TEST(ZivUdaVuCasing, FollowsTheLocaleAndKeepsTheArgument) {
    const UnicodeString text = u"istanbul";
    EXPECT_EQ(Uppercase(0x041F, text), u"\u0130STANBUL");
    EXPECT_EQ(Uppercase(0x0409, text), u"ISTANBUL");
    EXPECT_EQ(text, u"istanbul");
    EXPECT_EQ(Lowercase(0x041F, u"I"), u"\u0131");
    // The sharp s stays as it is instead of becoming SS, so the result has as many units as the
    // argument.
    EXPECT_EQ(Uppercase(u"stra\u00dfe \u00e9"), u"STRA\u00dfE \u00c9");
    EXPECT_EQ(Lowercase(u"\u00c9A"), u"\u00e9a");

    char16_t buffer[] = u"izmir";
    // The change is made in the caller's array, which has room for the five letters and the zero
    // and no more.
    UppercaseIt(0x041F, buffer);
    EXPECT_EQ(UnicodeString(buffer), u"\u0130ZM\u0130R");
    LowercaseIt(0x041F, buffer);
    EXPECT_EQ(UnicodeString(buffer), u"izmir");
}

TEST(StrSwapByteOrder, SwapsUpToTheFirstZeroUnit) {
    // The unit after the zero lies outside the string and has to keep its value, while 0x4100
    // before it becomes 0x0041.
    char16_t text[] = {0x4100, 0x4200, 0x0000, 0x4300};
    StrSwapByteOrder(text);
    EXPECT_EQ(text[0], 0x0041);
    EXPECT_EQ(text[1], 0x0042);
    EXPECT_EQ(text[2], 0x0000);
    EXPECT_EQ(text[3], 0x4300);
}

TEST(StrLScanW, FindsWithinTheCount) {
    const char16_t text[] = u"abcabc";
    EXPECT_EQ(StrLScanW(text, u'c', 6), text + 2);
    // A count of 2 covers just a and b, so the c at index 2 is out of reach.
    EXPECT_EQ(StrLScanW(text, u'c', 2), nullptr);
    EXPECT_EQ(StrLScanW(text, u'x', 6), nullptr);
    EXPECT_EQ(StrLScanW(text, u'c', 0x10000), text); // low 16 bits of the count are 0
    EXPECT_EQ(StrLScanW(nullptr, u'c', 6), nullptr);
}

TEST(ZivUdaVuDrives, ThereAreNoDriveLetters) {
    // All bits are set beforehand to show that the call itself clears them.
    DriveBits = 0xFFFFFFFF;
    EXPECT_FALSE(ValidDriveW(u'C'));
    EXPECT_EQ(DriveBits, 0u);
    EXPECT_FALSE(ValidDrive(u'A'));
    EXPECT_FALSE(Fixed_Drive(u"/"));
}

TEST(ZivUdaVuLocale, CodePagesAndMeasurements) {
    EXPECT_EQ(LCIDToCodePage(0x0419), 1251u);
    EXPECT_EQ(LCIDToCodePage(0x0409), 1252u);
    EXPECT_EQ(LCIDToCodePage(0x0439), SystemAnsiCodePage()); // Hindi has no 8-bit code page
    EXPECT_EQ(UserDefaultMeasurements(0x0409), 0);
    EXPECT_EQ(UserDefaultMeasurements(0x0407), 1);
}

TEST(ZivUdaVuBooleans, TrueAndFalseTextsIgnoringCase) {
    EXPECT_EQ(BooleanToStr(true), u"true");
    EXPECT_EQ(BooleanToStr(false), u"false");
    EXPECT_TRUE(StrToBoolean(u"TRUE"));
    EXPECT_FALSE(StrToBoolean(u"yes"));
}

TEST(ZivUdaVuTimes, SecondsOfTheDay) {
    // 1 * 3600 + 2 * 60 + 3 is 3723, and the 600 milliseconds round it up to 3724.
    EXPECT_EQ(TodaysTimeInSeconds(EncodeDate(2020, 5, 17) + EncodeTime(1, 2, 3, 600)), 3724);
    // Whole days are dropped.
    const int32_t elapsed = SecondsElapsedSince(Now() - 2 - 10.0 / SecsPerDay);
    EXPECT_GE(elapsed, 10);
    // The upper bound leaves room for rounding and for the time that passes between the two
    // readings of the clock.
    EXPECT_LE(elapsed, 12);
}

TEST(ZivUdaVuTimes, BuildDateIsTheProgramFilesLastWrite) {
    struct stat st {};
    // On Linux this link leads to the running program, so stat gives the time of the test
    // program's own file.
    ASSERT_EQ(stat("/proc/self/exe", &st), 0);
    const TDateTime built = Compilation_DateTime();
    EXPECT_EQ(built, FileDateToDateTime(st.st_mtime));
    EXPECT_LE(built, Now());
    EXPECT_EQ(Compilation_Year(), FormatDateTime(u"yyyy", built));
    EXPECT_FALSE(Compilation_DateAndTime().empty());
}

TEST(ZivUdaVuPaths, NormalisedPathIsFullWithoutTrailingDelimiter) {
    EXPECT_EQ(NormalisedPath(u"/a/b/../c/"), u"/a/c");
    EXPECT_EQ(NormalisedPath(u"ab/"), u"ab/"); // 3 characters or fewer: unchanged
    // A relative path is completed from the current folder, so the expected text has to be built
    // at run time.
    EXPECT_EQ(NormalisedPath(u"x/./y"), Utf8ToUtf16(fs::current_path().string()) + u"/x/y");

    // Room for 260 characters and the closing zero. The path of 301 characters below is cut to 260
    // instead of running past the array.
    char16_t out[261];
    NormalisedPathW(u"/" + UnicodeString(300, u'a'), out);
    EXPECT_EQ(std::char_traits<char16_t>::length(out), 260u);
    NormalisedPathW(u"/tmp/x/", out);
    EXPECT_EQ(UnicodeString(out), u"/tmp/x");
    EXPECT_EQ(out[260], 0);
}

TEST(ZivUdaVuPaths, WildCardsAndFolders) {
    EXPECT_TRUE(FileNameHasWildCards(u"*.txt"));
    EXPECT_TRUE(FileNameHasWildCards(u"a?.txt"));
    EXPECT_FALSE(FileNameHasWildCards(u"a.txt"));
    EXPECT_TRUE(sIsADirectory(u"/tmp"));
    EXPECT_FALSE(sIsADirectory(u"/proc/self/exe"));
}

TEST_F(ZivUdaVuFiles, SubFoldersComeDepthFirstInTheirOwnCase) {
    for (const char* sub : {"Beta/Delta", "Beta/Charlie", "alpha", ".hidden/inner"})
        fs::create_directories(folder_ / sub);
    Write("file.txt", "x");
    // The link leads back to the root, so following it would never end. Neither list below
    // contains it, nor the hidden folder.
    fs::create_directory_symlink(folder_, folder_ / "loop");
    const UnicodeString root = Utf8ToUtf16(folder_.string());

    const auto flat = ListOfSubFolders(root, false);
    // The root itself comes first. Beta stands before alpha because capitals sort before small
    // letters; an order that ignored case would turn them round.
    EXPECT_EQ(flat->Text(), root + u"\r\n" + root + u"/Beta\r\n" + root + u"/alpha\r\n");

    const auto deep = ListOfSubFolders(root, true);
    EXPECT_EQ(deep->Text(), root + u"\r\n" + root + u"/Beta\r\n" + root + u"/Beta/Charlie\r\n" + root +
                                u"/Beta/Delta\r\n" + root + u"/alpha\r\n");
}

TEST_F(ZivUdaVuFiles, ForcedToBeNewFileNumbersFromTheBatchCounter) {
    Write("report.txt", "r");
    SetBatchFileStartNumberTo(0);
    UnicodeString name = Name("report.txt");
    // The name is changed in place: report.txt exists, so the counter goes from 0 to 1 and its
    // three-digit form is put before the extension.
    EXPECT_TRUE(ForcedToBeNewFile(name));
    EXPECT_EQ(name, Name("report_001.txt"));
    EXPECT_EQ(GetBatchFileStartNumber(), 1);

    Write("report_001.txt", "r");
    SetBatchFileStartNumberTo(0);
    name = Name("report.txt");
    ForcedToBeNewFile(name);
    // With report_001.txt taken as well, the next number is added to the name already numbered,
    // not to the one first given.
    EXPECT_EQ(name, Name("report_001_002.txt"));

    // The counter carries on across calls.
    name = Name("report.txt");
    ForcedToBeNewFile(name);
    EXPECT_EQ(name, Name("report_003.txt"));
}

TEST_F(ZivUdaVuFiles, ForcedToBeNewFileOnANameWithoutExtension) {
    Write("notes", "n");
    SetBatchFileStartNumberTo(0);
    UnicodeString name = Name("notes");
    ForcedToBeNewFile(name);
    EXPECT_EQ(name, Name("notes_001."));

    name = Name("fresh");
    ForcedToBeNewFile(name);
    // A name without an extension gets a closing dot even when it is free and needs no number.
    EXPECT_EQ(name, Name("fresh."));
}

TEST_F(ZivUdaVuFiles, ForcedToBeNewFileNumbersTheNameNotTheFolder) {
    // The dot in the folder's name must not be taken for the start of the file's extension, or the
    // number would land inside the folder name.
    fs::create_directory(folder_ / "batch.out");
    Write("batch.out/notes", "n");
    SetBatchFileStartNumberTo(998);
    UnicodeString name = Name("batch.out/notes");
    ForcedToBeNewFile(name);
    EXPECT_EQ(name, Name("batch.out/notes_999."));
    Write("batch.out/notes_999", "n");
    name = Name("batch.out/notes");
    ForcedToBeNewFile(name);
    // Three digits are a minimum width, so 999 is followed by 1000 and does not wrap.
    EXPECT_EQ(name, Name("batch.out/notes_1000."));
}

TEST(ZivUdaVuBatchCounter, NegativeStartBecomesZero) {
    SetBatchFileStartNumberTo(-5);
    EXPECT_EQ(GetBatchFileStartNumber(), 0);
}

TEST_F(ZivUdaVuFiles, OverwriteAnsweredYesKeepsABackup) {
    Write("a.txt", "old bytes");
    Write("a.bak", "older backup");
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrYes);
    EXPECT_TRUE(CheckedForOverWrite(Name("a.txt")));
    // The backup holds the bytes of the file about to be overwritten; the earlier a.bak is
    // replaced.
    EXPECT_EQ(Read("a.bak"), "old bytes");
    const auto shown = boxes.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text, u"Overwrite " + Name("a.txt") + u" (with backup)?");
    EXPECT_EQ(shown[0].ButtonSet, mbYesNo);
}

TEST_F(ZivUdaVuFiles, OverwriteAnsweredNoMakesNoCopy) {
    Write("a.txt", "old bytes");
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrNo);
    EXPECT_FALSE(CheckedForOverWrite(Name("a.txt")));
    EXPECT_FALSE(fs::exists(folder_ / "a.bak"));
}

TEST_F(ZivUdaVuFiles, OverwriteOfAMissingFileAsksNothing) {
    MessageBoxTestMode boxes;
    EXPECT_TRUE(CheckedForOverWrite(Name("new.txt")));
    EXPECT_TRUE(boxes.Transcript().empty());
}

TEST_F(ZivUdaVuFiles, OverwriteIsRefusedWhenNoBackupCanBeMade) {
    Write("a.txt", "old bytes");
    // A folder with the backup's name keeps the copy from being written. The call then answers
    // false in spite of the yes, and a.txt is left intact.
    fs::create_directory(folder_ / "a.bak");
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrYes);
    EXPECT_FALSE(CheckedForOverWrite(Name("a.txt")));
    EXPECT_EQ(Read("a.txt"), "old bytes");
}

TEST_F(ZivUdaVuFiles, LittleDiskSpaceAsksBeforeProceeding) {
    MessageBoxTestMode boxes;
    // An empty path is refused and a missing folder is let through, both without a box.
    EXPECT_FALSE(ProceedIfLittleDiskSpace(u"", 0));
    EXPECT_TRUE(ProceedIfLittleDiskSpace(Name(""), 0));
    EXPECT_TRUE(ProceedIfLittleDiskSpace(Name("missing/folder"), INT64_MAX));
    EXPECT_TRUE(boxes.Transcript().empty());

    // No disk has INT64_MAX free, so both calls have to ask, and the answers are used up in the
    // order queued.
    boxes.QueueAnswers({mrOk, mrCancel});
    EXPECT_TRUE(ProceedIfLittleDiskSpace(Name(""), INT64_MAX));
    EXPECT_FALSE(ProceedIfLittleDiskSpace(Name(""), INT64_MAX));
    const auto shown = boxes.Transcript();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].Title, u"Confirmation");
    EXPECT_EQ(shown[0].ButtonSet, mbOKCancel);
    EXPECT_EQ(shown[0].Icon, TMsgDlgIcon::Question);
    const UnicodeString& text = shown[0].Text;
    EXPECT_EQ(text.substr(0, 5), u"Only ");
    const UnicodeString tail = u"Mb space left on " + Name("") + u" -- Proceed?";
    // At least one character must stand between the two fixed parts. The free space differs by
    // machine, so its digits are not compared.
    ASSERT_GT(text.size(), tail.size() + 5);
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

} // namespace
} // namespace kn
