/*
 * Runs the pairscan program as a child process under a scripted driver and checks the report it
 * writes, its transcript and the messages it sends. The test first writes a word list and a driver
 * script into the fixture's folder; the script names the input and output files, while the
 * environment names the script and the transcript. The report is read after the program has ended,
 * and ResultLines reduces it to the rows that are compared.
 */
#include "tindral/frame/tests/child_program_fixture.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

using test_support::PumpUntil;
using test_support::ReadWholeFile;

class PairscanProgramTest : public test_support::UtilityProgramFixture {
protected:
    PairscanProgramTest() : UtilityProgramFixture("pairscan_program") {}

    // The report's lines between its two asterisk lines, as UTF-8.
    std::vector<std::string> ResultLines(const std::string& name) const {
        const std::string bytes = ReadWholeFile(folder_ + "/" + name);
        EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
        UnicodeString text;
        // Each pair of bytes is joined low byte first, starting behind the two-byte mark; an odd
        // byte at the end is left out. The unsigned casts matter: a byte such as 0xE9 held in a
        // signed char would widen to a negative number and fill the high half with ones.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                          (static_cast<unsigned char>(bytes[i + 1]) << 8));
        std::vector<std::string> lines;
        bool inside = false;
        std::size_t start = 0;
        for (std::size_t end; (end = text.find(u"\r\n", start)) != UnicodeString::npos; start = end + 2) {
            const std::string line = Utf16ToUtf8(text.substr(start, end - start));
            if (line == "**************************") {
                // The second asterisk line ends the search, so text after it never reaches the
                // result.
                if (inside)
                    return lines;
                inside = true;
            } else if (inside) {
                lines.push_back(line);
            }
        }
        ADD_FAILURE() << "no closing asterisks";
        return lines;
    }
};

TEST_F(PairscanProgramTest, TheNineWordsGiveTheirPairsAndTheControllerHearsOfTheWindow) {
    Write(
        "w.txt",
        "hat\t15\r\nhit\t3\r\nhut\t6\r\nheat\t4\r\nhats\t2\r\nsilt\t7\r\nslit\t9\r\nbolt\t2\r\nbelt\t3\r\n");
    Write("driver.txt", "type ElFileNameEditInput " + folder_ + "/w.txt\n" + "type ElFileNameEditOutput " +
                            folder_ + "/out.txt\n" +
                            "page Rules\n"
                            "type SpinEditMinLength 1\n"
                            "type SpinEditMaxFreq 100\n"
                            "press Compute\n"
                            "type ElSpinEditRowStart 1\n"
                            "press OK\n"
                            "wait-status 10 7 lines of output 30\n"
                            "close\n");
    StartProgram("pairscan", {},
                 {"KORVANE_DIALOG_TRANSCRIPT=" + folder_ + "/transcript.txt",
                  "KORVANE_TEST_DRIVER=" + folder_ + "/driver.txt"});
    // An ASSERT, so that the report of a program that has not ended is not read.
    ASSERT_TRUE(WaitForEnd()) << Transcript();
    EXPECT_EQ(ExitStatus(), 0) << Transcript();
    EXPECT_EQ(Transcript().find("failed"), std::string::npos) << Transcript();
    // Nine words give seven rows: heat and hats appear as Insert partners of hat but have no row
    // of their own, while the 1-letter and Swap pairs are listed from both sides.
    EXPECT_EQ(ResultLines("out.txt"),
              (std::vector<std::string>{
                  "1\that\t(15)\thit(3)[1-letter],hut(6)[1-letter],hats(2)[Insert],heat(4)[Insert]",
                  "2\thit\t(3)\that(15)[1-letter],hut(6)[1-letter]",
                  "3\thut\t(6)\that(15)[1-letter],hit(3)[1-letter]",
                  "4\tbelt\t(3)\tbolt(2)[1-letter]",
                  "5\tbolt\t(2)\tbelt(3)[1-letter]",
                  "6\tsilt\t(7)\tslit(9)[Swap]",
                  "7\tslit\t(9)\tsilt(7)[Swap]",
              }));
    // The second value packs two numbers: 7 in the high 16 bits and 4601 in the low ones, 458752 +
    // 4601 = 463353.
    EXPECT_TRUE(PumpUntil([&] { return Find(0x401, 4601u | (7u << 16)).has_value(); }));
    EXPECT_TRUE(PumpUntil([&] { return Find(0x401, 4600u | (7u << 16)).has_value(); }));
}

} // namespace
} // namespace kn
