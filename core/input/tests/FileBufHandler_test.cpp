/*
 * Tests the buffer reader from outside: small or generated texts go to a temporary folder, a
 * processor derived from TBufferProcessor reads them, and the chunks it received are compared with
 * text decoded in one piece. A reading has two passes in fixed order, SetupTheBuffer and then
 * ReadAndProcess; ProcessOneText runs a whole reading and reports duds to the holder. The holder
 * carries the settings in and the file-change record out, and lives through a whole test, so one
 * reading can leave marks for the next. Expected texts end in one extra blank, which the reader
 * adds after the last character.
 */
#include "core/input/FileBufHandler.h"
#include "core/shell/kvane_minimal_progress.h"
#include "genpack1/Kdef_runwide.h"
#include "genpack1/file_utils.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_types_mini.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/testing/utf16_bytes.h"
#include "platform/ui/message_box.h"
#include "platform/win/char_classes.h"
#include "platform/win/codepages.h"
#include "platform/zip/zip_archive.h"
#include "sharedbuf/sharedbuf.h"

#include <array>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <numeric>
#include <random>
#include <thread>
#include <unistd.h>

namespace kn {
namespace {

// The partner of the tests: piece-one's holder plus what the reader asks of it.
class TestHolder : public TKNBaseHolder, public TBufferHolderPartner {
public:
    // The holder is its own base holder, so the Must_Use_Unicode a test sets or checks is the same
    // field that a reading may switch on.
    TKNBaseHolder& BaseHolder() override { return *this; }
    const TTextsett_rec32& HolderTextSettings() const override { return settings; }
    T1ChosenFileAlteredFields& filechanges() override { return changes; }
    void OnDudFile(const UnicodeString& name) override { duds.push_back(name); }

    TTextsett_rec32 settings{};
    // Filled in by a reading with format, size, signature and wanted state. It belongs to the
    // holder and not to the processor, so it describes the latest text read.
    T1ChosenFileAlteredFields changes{};
    // Names of texts that could not be used, in the order reported. A test that reads several
    // texts clears the list itself before counting.
    std::vector<UnicodeString> duds;
};

// Keeps every chunk it is given, as text and kinds.
class CaptureProcessor : public TBufferProcessor {
public:
    using TBufferProcessor::TBufferProcessor;

    // The switches go off after the base set-up and before the reading pass, so that the pass
    // finds them off. With raw false the values of the base class stand, which the tests of header
    // cutting and word joining need.
    int32_t SetupTheBuffer() override {
        const int32_t result = TBufferProcessor::SetupTheBuffer();
        if (raw) { // the decoded text exactly as read
            Removing_Punctuation = false;
            Has_ignoreTags = false;
            Cutting_Header = false;
            SetMarking_Text_Elements(false);
        }
        return result;
    }
    // Runs once the kinds of the chunk exist and before ProcessAChunkOfFile copies them, so the
    // effect of the cut shows in the captured kinds.
    bool ExtraPreProcessing() override {
        if (cut_lower_case)
            CutLowerCaseWords();
        return true;
    }
    // Copies text, kinds and start position, because the reader goes on to reuse its memory for
    // later chunks and texts. Returning true tells the reader to carry on.
    bool ProcessAChunkOfFile(int32_t, int32_t, int32_t) override {
        const int32_t n = ValidBufferCharacters;
        // The character size decides which list grows: wide for UTF-16, narrow for one-byte text.
        // Tests rely on the other list staying empty to tell which mode was used.
        if (CharSize() == 2)
            wide.emplace_back(static_cast<const char16_t*>(StartOfText), static_cast<size_t>(n));
        else
            narrow.emplace_back(static_cast<const char*>(StartOfText), static_cast<size_t>(n));
        // There is one kind for each character, so n serves as the length of both arrays and an
        // index into the text is also an index into the kinds.
        kinds.emplace_back(Wchar_Kinds(), Wchar_Kinds() + n);
        // A position in bytes within the file, also for UTF-16 text, where it is not a count of
        // characters.
        starts.push_back(StartReadingFromByte);
        return true;
    }
    std::u16string JoinedWide() const {
        std::u16string all;
        for (const auto& c : wide)
            all += c;
        return all;
    }
    std::string JoinedNarrow() const {
        std::string all;
        for (const auto& c : narrow)
            all += c;
        return all;
    }

    // Must be set before SetupTheBuffer, the one place that looks at it.
    bool raw = true;
    bool cut_lower_case = false;
    std::vector<std::u16string> wide;
    std::vector<std::string> narrow;
    std::vector<std::vector<uint16_t>> kinds;
    std::vector<int64_t> starts;
};

// Gives each test default global settings, a holder for English in code page 1252 and a tag
// handler. Tests that need other settings change them after this set-up and before making their
// processor.
class BufferReaderTest : public TempFileFixture {
protected:
    BufferReaderTest() : TempFileFixture(u"core_input_reader") {}

    void SetUp() override {
        TempFileFixture::SetUp();
        SetupSharedbufSharing();
        // The defaults come before GetTextSettings below, so that the holder's copy starts from
        // them and not from what an earlier test left in the shared settings.
        SetAllDefaults();
        SetConvertTextFileOptions(0);
        SetDevoDoreClusterTag(u"");
        GetTextSettings(holder.settings);
        holder.settings.language_info.win_codepage = 1252;
        holder.settings.Language_Requires_Unicode = 0;
        holder.SetLCID(1033);
        tags = std::make_unique<TTextTagHandler>(1033, 1252);
        // The tool is a global, so the old value is kept here and put back in TearDown; otherwise
        // later tests would run under this one's tool.
        saved_tool_ = current_tool_var;
        current_tool_var = tt_zuruvizo;
    }
    void TearDown() override {
        // Logging stops before the fixture is torn down, because the log file lies in the
        // fixture's folder.
        global_keeping_log = false;
        current_tool_var = saved_tool_;
        tags.reset();
        TempFileFixture::TearDown();
    }

    // The processor borrows the holder and the tag handler from the fixture, so it must be gone
    // before TearDown resets tags; a local unique_ptr in the test sees to that. A zipnum of 0 is
    // used for plain files and 1 or more for zip members.
    std::unique_ptr<CaptureProcessor> Make(const UnicodeString& name, int32_t zipnum = 0) {
        return std::make_unique<CaptureProcessor>(&holder, true, false, false, lt_word_list, nullptr, name,
                                                  zipnum, 0, 0, tags.get(), nullptr, nullptr);
    }
    // Sets up and reads the whole text; the result of ReadAndProcess.
    int32_t ReadWhole(CaptureProcessor& p) {
        // A set-up that fails gives -1, which differs from the results of ReadAndProcess that the
        // tests expect, so a failed check shows which pass went wrong.
        if (p.SetupTheBuffer() != 1)
            return -1;
        return p.ReadAndProcess(1);
    }
    void StartLog() {
        SetLogFilename(Path(u"log.txt"));
        global_keeping_log = true;
    }
    std::string LogText() {
        const std::string bytes = Read(u"log.txt");
        // The log is written as UTF-16, so its bytes are copied into two-byte units before
        // conversion. Dividing by two drops an odd last byte, which keeps the copy within both
        // buffers.
        std::u16string text(bytes.size() / 2, u'\0');
        std::memcpy(text.data(), bytes.data(), text.size() * 2);
        return Utf16ToUtf8(text);
    }

    TestHolder holder;
    std::unique_ptr<TTextTagHandler> tags;
    tool_type saved_tool_ = tt_devodore;
};

// ---------------------------------------------------------------------------
// UTF-8 across chunk boundaries

// About 5 MB of UTF-8 drawn from `pieces`, with "€" starting at byte
// 2,097,151 so that the first load tears it. Without blanks the text is one
// long run around the boundary.
std::string GeneratedUtf8(const std::vector<std::string>& pieces, bool blanks_near_boundary) {
    // The fixed seed makes the same text on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string text;
    // Adds whole pieces until the size is reached, so it can overshoot: the longest piece has 10
    // bytes and a line end 2, which makes 11 bytes too many at worst. Callers must leave room for
    // that.
    auto add_until = [&](size_t size, bool blanks) {
        while (text.size() < size) {
            text += pieces[random() % pieces.size()];
            if (blanks)
                text += random() % 9 == 0 ? "\r\n" : " ";
        }
    };
    constexpr size_t kEuroAt = 2097151;
    add_until(kEuroAt - 30000, true);
    // Stops 40 bytes short. With the overshoot the text is at most kEuroAt - 29 long, which leaves
    // the padding below a positive length; a smaller margin could make that unsigned subtraction
    // wrap round.
    add_until(kEuroAt - 40, blanks_near_boundary);
    text.append(kEuroAt - 8 - text.size(), 'z');
    // These are six letters and a two-byte character, 8 bytes in all, before the euro sign. With
    // the padding ending at kEuroAt - 8 the euro's first byte falls exactly on kEuroAt, the last
    // byte of a load of 2,097,152 bytes, and its other two bytes fall in the next load.
    text += "abcdef\xC3\xA9\xE2\x82\xAC";
    add_until(kEuroAt + 30000, blanks_near_boundary);
    add_until(5000000, true);
    return text;
}

// The joined chunks equal the decoded text, with the kinds a pass after
// decoding would write (UTF-16 mode), or in code page 1252 (one-byte mode).
template <class Processor>
void ExpectChunksAreTheDecodedText(const Processor& p, const std::u16string& decoded, bool unicode) {
    // The text is compared after joining, so the check does not depend on where the reader cut.
    // The kinds are worked out again chunk by chunk, which holds only for raw readings, since
    // pre-processing changes kinds.
    if (unicode) {
        EXPECT_TRUE(p.JoinedWide() == decoded);
        for (size_t k = 0; k < p.wide.size(); ++k) {
            std::vector<uint16_t> kinds(p.wide[k].size());
            ClassifyUTF16(p.wide[k].data(), kinds.size(), kinds.data());
            EXPECT_EQ(p.kinds[k], kinds) << "chunk " << k;
        }
    } else {
        // An ASSERT leaves just this helper, not the calling test. No code page text is compared
        // if the reader went over to UTF-16 by itself.
        ASSERT_TRUE(p.wide.empty());
        EXPECT_TRUE(p.JoinedNarrow() == UnicodeToCodePage(1252, decoded));
    }
}

struct Utf8Case {
    const char* name;
    bool unicode;
    bool blanks_near_boundary;
};

class Utf8BoundaryTest : public BufferReaderTest, public testing::WithParamInterface<Utf8Case> {};

TEST_P(Utf8BoundaryTest, JoinedChunksGiveTheWholeDecodedTextWhateverTheTornCharacter) {
    const Utf8Case& c = GetParam();
    // The one-byte cases use only characters that code page 1252 has, so the expected text can be
    // converted without loss. The UTF-16 cases mix characters of one to four bytes, the last
    // becoming a surrogate pair.
    const std::vector<std::string> pieces =
        // Three-byte characters from Hangul, which is written with spaces:
        // a run of Han would be parted into its words.
        c.unicode ? std::vector<std::string>{"caf\xC3\xA9", "\xD0\xB6\xD0\xB8\xD0\xB7\xD0\xBD\xD1\x8C",
                                             "\xED\x95\x9C\xEA\xB5\xAD", "\xF0\x9F\x98\x80", "word"}
                  : std::vector<std::string>{"caf\xC3\xA9", "ni\xC3\xB1o",
                                             "\xC3\xBC"
                                             "ber",
                                             "\xE2\x82\xAC", "word"};
    const std::string file = GeneratedUtf8(pieces, c.blanks_near_boundary);
    // Guards the generator: if a changed piece moved the euro sign off the boundary, the test
    // would still pass without tearing anything.
    ASSERT_EQ(file.substr(2097151, 3), "\xE2\x82\xAC");
    Write(u"big.txt", file);
    holder.Must_Use_Unicode = c.unicode;
    auto p = Make(Path(u"big.txt"));
    ASSERT_EQ(ReadWhole(*p), 1);
    EXPECT_EQ(holder.changes.OriginalFormat, fc_UTF8);
    // About 5,000,000 bytes in loads of at most 2,097,152 need three chunks or more, so at least
    // two boundaries are crossed.
    EXPECT_GE(p->starts.size(), 3u);
    const std::u16string decoded = Utf8ToUtf16(file) + u" ";
    ExpectChunksAreTheDecodedText(*p, decoded, c.unicode);
}

INSTANTIATE_TEST_SUITE_P(Chunks, Utf8BoundaryTest,
                         testing::Values(Utf8Case{"Utf16Lines", true, true},
                                         Utf8Case{"Utf16LongRun", true, false},
                                         Utf8Case{"OneByteLines", false, true},
                                         Utf8Case{"OneByteLongRun", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BufferReaderTest, AsciiTextWithOneTornEuroAtTheBoundaryIsUtf8) {
    // The line ends at 50, 110, 170 and so on keep the first load ordinary ASCII. The only sign of
    // UTF-8 is the first byte of the euro sign in the load's last place, which by itself could
    // also be a character of code page 1252.
    std::string file(2097151, 'a');
    for (size_t i = 50; i < file.size(); i += 60)
        file[i] = '\n';
    file += "\xE2\x82\xAC";
    file += std::string(100000, 'b');
    Write(u"ascii.txt", file);
    auto p = Make(Path(u"ascii.txt"));
    ASSERT_EQ(ReadWhole(*p), 1);
    EXPECT_EQ(holder.changes.OriginalFormat, fc_UTF8);
    EXPECT_TRUE(p->JoinedNarrow() == UnicodeToCodePage(1252, Utf8ToUtf16(file) + u" "));
}

struct AsciiStartCase {
    const char* name;
    bool unicode;
    bool utf8_earlier_in_the_chunk; // else the torn "é" is the chunk's only UTF-8
};

class AsciiStartTest : public BufferReaderTest, public testing::WithParamInterface<AsciiStartCase> {};

// The first chunk is ASCII (so the text is judged ASCII) and cut at its one
// line end near the load's end; the second chunk's load ends inside "é".
TEST_P(AsciiStartTest, ALaterChunkTornInsideUtf8IsDecodedAsUtf8) {
    const AsciiStartCase& c = GetParam();
    // The second chunk is to begin 100 bytes before the end of the first load, at the line end
    // placed there. Its own load is then a full kChunkBytes counted from that point.
    constexpr size_t kSecondStarts = kChunkBytes - 100;
    std::string file(kChunkBytes, 'a');
    // The regular line ends stop 20,000 bytes before the end of the load, which leaves the one at
    // kSecondStarts as the nearest place to cut.
    for (size_t i = 50; i < kChunkBytes - 20000; i += 60)
        file[i] = '\n';
    // No blank or control after the line end within the first load.
    std::string second(200, 'b');
    // The 200 bytes reach 100 bytes past the first load's end, so the load has no later break than
    // this line end. The cut falls before it, and the line end itself opens the second chunk.
    second[0] = '\n';
    // Stops at 200 bytes below the chunk size. One turn adds 15 bytes at most, so the text is
    // still shorter than kChunkBytes - 4 and the resize below lengthens it instead of cutting a
    // character in two.
    for (int word = 0; second.size() < kChunkBytes - 200; ++word) {
        second += c.utf8_earlier_in_the_chunk && word % 500 == 0 ? "caf\xC3\xA9 au lait" : "plain words";
        second += word % 7 == 0 ? "\r\n" : " ";
    }
    second.resize(kChunkBytes - 4, 'x');
    // The word starts at kChunkBytes - 4, so its three letters and C3 fill the last four places
    // and A9 is left for the following load.
    second += "caf\xC3\xA9"; // C3 is the load's last byte
    // Replaces the last 100 bytes of the first load and extends the file with the rest of second,
    // so offsets within second become file offsets by adding kSecondStarts.
    file.replace(kSecondStarts, std::string::npos, second);
    ASSERT_EQ(static_cast<uint8_t>(file[kSecondStarts + kChunkBytes - 1]), 0xC3);
    file += " and more text\r\n";
    Write(u"ascii_start.txt", file);
    holder.Must_Use_Unicode = c.unicode;
    auto p = Make(Path(u"ascii_start.txt"));
    ASSERT_EQ(ReadWhole(*p), 1);
    // The format is that of the first chunk and stays so, although a later chunk turns out to hold
    // UTF-8 and is decoded as such.
    EXPECT_EQ(holder.changes.OriginalFormat, fc_ASCII);
    ASSERT_GE(p->starts.size(), 2u);
    EXPECT_EQ(p->starts[1], static_cast<int64_t>(kSecondStarts));
    const std::u16string decoded = Utf8ToUtf16(file) + u" ";
    ExpectChunksAreTheDecodedText(*p, decoded, c.unicode);
}

INSTANTIATE_TEST_SUITE_P(Chunks, AsciiStartTest,
                         testing::Values(AsciiStartCase{"Utf16WithUtf8Earlier", true, true},
                                         AsciiStartCase{"Utf16TornCharacterAlone", true, false},
                                         AsciiStartCase{"OneByteWithUtf8Earlier", false, true},
                                         AsciiStartCase{"OneByteTornCharacterAlone", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Encodings

TEST_F(BufferReaderTest, EncodingsAreFoundAndDecoded) {
    // The field unicode is the mode before reading. Two cases start in one-byte mode and still
    // expect wide text, because a UTF-16 file switches the holder over. In the last case E9 is
    // followed by a blank and so cannot be UTF-8; it is decoded through the holder's code page
    // 1252.
    struct Case {
        const char* name;
        std::string bytes;
        bool unicode;
        TKNFileFormat original;
        std::u16string text;
    } cases[] = {
        {"big-endian mark", "\xFE\xFF" + Utf16BeBytes(u"ab c\u0436 dd"), false, fc_UTF16_BigEndian,
         u"ab c\u0436 dd "},
        {"little-endian unmarked", Utf16LeBytes(u"Hello world, \u0436\u0438\u0437\u043d\u044c"), false,
         fc_UTF16, u"Hello world, \u0436\u0438\u0437\u043d\u044c "},
        {"UTF-8 signature", "\xEF\xBB\xBFh\xC3\xA9llo there", true, fc_UTF8, u"h\u00e9llo there "},
        {"1252 byte in UTF-16 mode", "caf\xE9 au lait", true, fc_ANSI, u"caf\u00e9 au lait "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Write(u"enc.txt", c.bytes);
        // Set anew for each case, since the reading before it left the mode switched on.
        holder.Must_Use_Unicode = c.unicode;
        auto p = Make(Path(u"enc.txt"));
        ASSERT_EQ(ReadWhole(*p), 1);
        EXPECT_EQ(holder.changes.OriginalFormat, c.original);
        EXPECT_EQ(holder.changes.ResultingFormat, fc_UTF16);
        ASSERT_EQ(p->wide.size(), 1u);
        EXPECT_TRUE(p->wide[0] == c.text) << Utf16ToUtf8(p->wide[0]);
        EXPECT_TRUE(holder.Must_Use_Unicode);
    }
}

// A text is opened once: the reading pass reads the file the size pass
// found, though another file took its name in between; a processor given
// another text between the passes opens that one.
TEST_F(BufferReaderTest, TheReadingPassReadsTheFileTheSizePassOpened) {
    Write(u"one.txt", "alpha beta");
    Write(u"other.txt", "gamma delta epsilon");
    holder.Must_Use_Unicode = false;
    auto p = Make(Path(u"one.txt"));
    ASSERT_EQ(p->SetupTheBuffer(), 1);
    // The rename puts another file under the name while the set-up still has the first one open.
    // Reading by name now would give the longer text, so the result shows which file was used.
    std::filesystem::rename(Utf16ToUtf8(Path(u"other.txt")), Utf16ToUtf8(Path(u"one.txt")));
    ASSERT_EQ(p->ReadAndProcess(1), 1);
    EXPECT_EQ(p->JoinedNarrow(), "alpha beta ");

    // The size is measured once too: text added after the set-up waits
    // for the next reading of the file.
    Write(u"growing.txt", "alpha beta");
    auto r = Make(Path(u"growing.txt"));
    ASSERT_EQ(r->SetupTheBuffer(), 1);
    // The new content starts with the same ten bytes, so a reader that keeps to the size it
    // measured returns the old text, and one that measured again would return six more characters.
    Write(u"growing.txt", "alpha beta gamma");
    ASSERT_EQ(r->ReadAndProcess(1), 1);
    EXPECT_EQ(r->JoinedNarrow(), "alpha beta ");
    EXPECT_EQ(holder.changes.Complete_File_size, 10);

    Write(u"two.txt", "iota kappa");
    auto q = Make(Path(u"one.txt"));
    ASSERT_EQ(q->SetupTheBuffer(), 1);
    // Changing the name drops the file opened by the set-up: the reading pass opens the new name,
    // though no second SetupTheBuffer was called.
    q->SetFullFilename(Path(u"two.txt"));
    ASSERT_EQ(q->ReadAndProcess(1), 1);
    EXPECT_EQ(q->JoinedNarrow(), "iota kappa ");
}

TEST_F(BufferReaderTest, UTF8SignatureIsSkippedInOneByteMode) {
    Write(u"signed.txt", "\xEF\xBB\xBFna\xC3\xAFve");
    auto p = Make(Path(u"signed.txt"));
    ASSERT_EQ(ReadWhole(*p), 1);
    EXPECT_EQ(holder.changes.UTFSigned, 1);
    // The three signature bytes are counted here but appear neither in the text nor as characters
    // of code page 1252.
    EXPECT_EQ(holder.changes.file_Signature_bytes, 3);
    ASSERT_EQ(p->narrow.size(), 1u);
    EXPECT_EQ(p->narrow[0], "na\xEFve ");
}

// ---------------------------------------------------------------------------
// Cutting at line ends

struct CutCase {
    const char* name;
    bool utf16;
    int tab_back;   // distance of a TAB from the load's end, 0 for none
    int blank_back; // distance of a blank from the load's end, 0 for none
    // How many characters at the end of the load are left to the next chunk. With 500 the TAB
    // stands 500 from the end and becomes the first character of the second chunk.
    int expected_cut;
};

class LineEndCutTest : public BufferReaderTest, public testing::WithParamInterface<CutCase> {};

TEST_P(LineEndCutTest, NextChunkStartsWithTheFirstDroppedCharacter) {
    const CutCase& c = GetParam();
    const int unit = c.utf16 ? 2 : 1;
    // The two-byte mark is part of the first load, so the UTF-16 cases have one character less:
    // (2,097,152 - 2) / 2 = 1,048,575.
    const size_t load_chars = (kChunkBytes - (c.utf16 ? 2 : 0)) / unit; // after the mark
    std::u16string text(load_chars + 3000, u'x');
    // The line ends stop 20,000 characters before the end of the load, out of the reader's reach,
    // so that only the TAB or blank of the case can be chosen.
    for (size_t i = 0; i < load_chars - 20000; i += 70)
        text[i] = u'\n';
    if (c.tab_back > 0)
        text[load_chars - c.tab_back] = u'\t';
    if (c.blank_back > 0)
        text[load_chars - c.blank_back] = u' ';
    // A recognisable last character. When nothing is within reach the cut still drops one
    // character, and the second chunk must then begin with this Q.
    text[load_chars - 1] = u'Q';
    Write(u"cut.txt", c.utf16 ? "\xFF\xFE" + Utf16LeBytes(text) : Utf16ToUtf8(text));
    auto p = Make(Path(u"cut.txt"));
    ASSERT_EQ(ReadWhole(*p), 1);
    const std::u16string first = c.utf16 ? p->wide.at(0) : Utf8ToUtf16(p->narrow.at(0));
    const std::u16string second = c.utf16 ? p->wide.at(1) : Utf8ToUtf16(p->narrow.at(1));
    EXPECT_EQ(first.size(), load_chars - c.expected_cut);
    EXPECT_EQ(second.front(), text[load_chars - c.expected_cut]);
    // Nothing may be lost or doubled at the cut, wherever it falls.
    EXPECT_TRUE(first + second == text + u" ");
}

// A TAB wins over a blank even when it is much farther back, 500 against 3. A blank 10,000 back is
// too far, so the cut falls before the last character, as it does with no break at all.
INSTANTIATE_TEST_SUITE_P(Cuts, LineEndCutTest,
                         testing::Values(CutCase{"TabBeatsBlank", false, 500, 3, 500},
                                         CutCase{"BlankAlone", false, 0, 3, 3},
                                         CutCase{"NothingWithinReach", false, 0, 10000, 1},
                                         CutCase{"Utf16TabBeatsBlank", true, 500, 3, 500},
                                         CutCase{"Utf16NothingWithinReach", true, 0, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BufferReaderTest, EachChunkIsLoggedWithItsNumberAndTheTotal) {
    std::string file;
    // Each line has 24 bytes, so the file ends at 5,000,016 bytes, which makes three chunks of at
    // most 2,097,152 bytes.
    while (file.size() < 5000000)
        file += "one line of plain text\r\n";
    Write(u"three.txt", file);
    StartLog();
    auto p = Make(Path(u"three.txt"));
    ASSERT_EQ(ReadWhole(*p), 1);
    const std::string log = LogText();
    const std::string name = Utf16ToUtf8(Path(u"three.txt"));
    for (int i = 1; i <= 3; ++i)
        EXPECT_NE(log.find(name + " chunk " + std::to_string(i) + " of 3 ********"), std::string::npos)
            << log;
    EXPECT_EQ(p->narrow.size(), 3u);
    EXPECT_EQ(p->JoinedNarrow(), file + " ");
}

// ---------------------------------------------------------------------------
// Sizes, zip members, HTML

TEST_F(BufferReaderTest, TextsOfThreeGibibytesKeepTheirSizeAndWindows) {
    const std::string name = Utf16ToUtf8(Path(u"sparse.txt"));
    const int fd = ::open(name.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    // More than a signed 32-bit number can hold (2,147,483,647), so a size or position narrowed on
    // its way through the reader would show up here.
    constexpr int64_t kSize = 3221225472;
    constexpr int64_t kWindow = 3221219840; // 3,221,220,000 rounded down to 256
    // Sets the length without writing the content, so on file systems with sparse files the three
    // gibibytes take almost no room. Only the 11 bytes below are real data; the rest reads as
    // zeros.
    ASSERT_EQ(::ftruncate(fd, kSize), 0);
    ASSERT_EQ(::pwrite(fd, "hello world", 11, kWindow), 11);
    ::close(fd);

    StartLog();
    auto p = Make(Path(u"sparse.txt"));
    ASSERT_EQ(p->SetupTheBuffer(), 1);
    EXPECT_EQ(holder.changes.Complete_File_size, kSize);
    // 3,221,225,472 / 2,097,152 = 1536 exactly, with no part chunk left over.
    EXPECT_EQ(p->ChunksToDo(), 1536);
    p->SetReadTheWholeFile(false);
    // Chosen between the passes: the size is known from the set-up, and the reading pass then
    // takes a single window. The start is rounded down to a multiple of 256, so the captured
    // position is 160 bytes lower than the one asked for.
    p->StartReadingFromByte = 3221220000;
    ASSERT_EQ(p->ReadAndProcess(1), 1);
    ASSERT_EQ(p->starts.size(), 1u) << LogText();
    EXPECT_EQ(p->starts[0], kWindow);
    EXPECT_EQ(p->narrow[0].substr(0, 11), "hello world") << LogText();
}

TEST_F(BufferReaderTest, ZipMemberIsOneUncutChunkAndServesPartialReads) {
    std::string member;
    // Larger than one load of 2,097,152 bytes, so a plain file of this size would be split; the
    // zip member must still arrive whole.
    while (member.size() < 3000000)
        member += "a zipped line " + std::to_string(member.size()) + "\n";
    {
        TZipArchive zip;
        zip.Create(Path(u"texts.zip"));
        zip.AddMember(u"big.txt", member);
        zip.Close();
    }
    const UnicodeString name = Path(u"texts.zip") + u"\\big.txt";
    auto whole = Make(name, 1);
    ASSERT_EQ(ReadWhole(*whole), 1);
    EXPECT_EQ(holder.changes.Within_a_Zip, 1);
    ASSERT_EQ(whole->narrow.size(), 1u);
    EXPECT_EQ(whole->narrow[0], member + " ");

    auto part = Make(name, 1);
    ASSERT_EQ(part->SetupTheBuffer(), 1);
    // A window works on the unpacked text of the member: 5000 rounded down to a multiple of 256 is
    // 19 * 256 = 4864, and the chunk holds 9998 characters from there plus the added blank.
    part->SetReadTheWholeFile(false);
    part->StartReadingFromByte = 5000;
    ASSERT_EQ(part->ReadAndProcess(1), 1);
    EXPECT_EQ(part->starts.at(0), 4864);
    EXPECT_EQ(part->narrow.at(0), member.substr(4864, 9998) + " ");
}

// A zip member is opened once as well: the reading pass reads the archive
// the size pass opened, though another archive took its name in between.
TEST_F(BufferReaderTest, TheReadingPassReadsTheArchiveTheSizePassOpened) {
    auto make_zip = [this](const UnicodeString& name, const std::string& text) {
        TZipArchive zip;
        zip.Create(Path(name));
        zip.AddMember(u"member.txt", text);
        zip.Close();
    };
    make_zip(u"first.zip", "first member text");
    make_zip(u"second.zip", "second");
    auto p = Make(Path(u"first.zip") + u"\\member.txt", 1);
    ASSERT_EQ(p->SetupTheBuffer(), 1);
    // The archive that takes the name has a member of the same name but with a shorter text, so
    // opening it again would succeed and give the wrong words.
    std::filesystem::rename(Utf16ToUtf8(Path(u"second.zip")), Utf16ToUtf8(Path(u"first.zip")));
    ASSERT_EQ(p->ReadAndProcess(1), 1);
    EXPECT_EQ(p->JoinedNarrow(), "first member text ");
}

TEST_F(BufferReaderTest, HtmlTextIsReadInUnicodeWithItsReferencesReplaced) {
    Write(u"page.txt", "<HTML> a &ast;&ast; b");
    auto p = Make(Path(u"page.txt"));
    ASSERT_EQ(ReadWhole(*p), 1);
    // The mode was not asked for by the test. HTML turns it on, since a reference can stand for a
    // character outside the code page. The tag itself stays in the text, and only the references
    // are replaced.
    EXPECT_TRUE(holder.Must_Use_Unicode);
    EXPECT_EQ(holder.changes.HTML_text, 1);
    ASSERT_EQ(p->wide.size(), 1u);
    EXPECT_TRUE(p->wide[0] == u"<HTML> a ** b ") << Utf16ToUtf8(p->wide[0]);
}

// An empty text is read, as a text without words; only a text that cannot
// be opened fails the set-up and is a dud file.
TEST_F(BufferReaderTest, AnEmptyTextIsReadAndOnlyOneThatCannotBeOpenedIsADudFile) {
    Write(u"empty.txt", "");
    struct Case {
        const char16_t* name;
        std::int32_t result;
        bool dud;
    };
    // Both cases end without chunks, so the difference lies in the result and the dud list: 1 and
    // no dud for the empty text, 0 and the full path for the missing one.
    for (const Case& c : {Case{u"empty.txt", 1, false}, Case{u"missing.txt", 0, true}}) {
        SCOPED_TRACE(Utf16ToUtf8(c.name));
        holder.duds.clear();
        StartLog();
        auto p = Make(Path(c.name));
        TChosenFileDetailsFullRec details;
        EXPECT_EQ(ProcessOneText(*p, holder, 1, details), c.result);
        EXPECT_EQ(LogText().find("SetupTheBuffer failed") != std::string::npos, c.dud);
        ASSERT_EQ(holder.duds.size(), c.dud ? 1u : 0u);
        if (c.dud) {
            EXPECT_TRUE(holder.duds[0] == Path(c.name));
        }
        EXPECT_TRUE(p->narrow.empty());
        EXPECT_TRUE(p->wide.empty());
    }
}

TEST_F(BufferReaderTest, ScrambledTextsAreUnscrambledChunkByChunk) {
    struct Case {
        const char* name;
        size_t characters;
    } cases[] = {{"short", 40}, {"three chunks", 2600000}};
    // 40 characters fit in one chunk, while 2,600,000 make about 5,200,000 bytes in UTF-16 and so
    // three chunks. The joined text is right only if the unscrambling carries on correctly from
    // one chunk to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::u16string plain;
        for (int line = 0; plain.size() < c.characters; ++line)
            plain += u"line " + Utf8ToUtf16(std::to_string(line)) + u" \u00e9t\u00e9 \u0436\r\n";
        // The key goes into the saved file's making alone; the processor below is given nothing
        // but the file name.
        ASSERT_TRUE(SavedTextAsStream(TextFileContentsEsculhambado(plain, u"a key of my own"),
                                      Path(u"secret.KNencrypted")));
        auto p = Make(Path(u"secret.KNencrypted"));
        ASSERT_EQ(ReadWhole(*p), 1);
        EXPECT_TRUE(p->JoinedWide() == plain + u" ");
    }
}

TEST_F(BufferReaderTest, PrecomposedFormIsWantedAndJoinersStayInsideWords) {
    // Built by hand instead of with Make, because the second flag, which asks for the precomposed
    // form, must be true here.
    Write(u"nfc.txt", "\xFF\xFE" + Utf16LeBytes(u"cafe\u0301 a\u200Db c\u200Cd"));
    auto p = std::make_unique<CaptureProcessor>(&holder, true, true, false, lt_word_list, nullptr,
                                                Path(u"nfc.txt"), 0, 0, 0, tags.get(), nullptr, nullptr);
    ASSERT_EQ(ReadWhole(*p), 1);
    ASSERT_EQ(p->wide.size(), 1u);
    EXPECT_TRUE(p->wide[0] == u"caf\u00e9 a\u200Db c\u200Cd ");
    // Positions count after composing: e and its accent have become one character, so the first
    // joiner is at 6, not 7, and the second at 10. Each keeps a kind of its own instead of parting
    // the word.
    EXPECT_EQ(p->kinds[0][6], 512);
    EXPECT_EQ(p->kinds[0][10], 768);
}

TEST_F(BufferReaderTest, ChunksEndingBeforeTheFirstJumpToPositionAreSkipped) {
    std::string file;
    while (file.size() < 5000000)
        file += "one line of plain text\r\n";
    Write(u"jump.txt", file);
    T1LongintList jumps;
    // The positions are added out of order on purpose: the lowest one, 3,000,000, must decide what
    // is skipped, not the first added.
    jumps.AddOne(4500000);
    jumps.AddOne(3000000);
    auto p = std::make_unique<CaptureProcessor>(&holder, true, false, false, lt_word_list, &jumps,
                                                Path(u"jump.txt"), 0, 0, 0, tags.get(), nullptr, nullptr);
    ASSERT_EQ(ReadWhole(*p), 1);
    // The file makes three chunks, starting at 0 and near 2,097,152 and 4,194,304. The first ends
    // before 3,000,000 and is skipped; the other two are handed on.
    ASSERT_EQ(p->starts.size(), 2u);
    EXPECT_GT(p->starts[0], 2000000);
    // The lowest jump is kept relative to the start of the chunk last read. It is negative here,
    // about -1,190,000, because the position lies in the chunk before.
    EXPECT_EQ(Global_LowestJumpTo, 3000000 - p->starts[1]);
}

TEST_F(BufferReaderTest, MissingZipMemberIsADudFileWithAReason) {
    {
        TZipArchive zip;
        zip.Create(Path(u"one.zip"));
        zip.AddMember(u"a.txt", "some text");
        zip.Close();
    }
    auto p = Make(Path(u"one.zip") + u"\\b.txt", 2);
    TChosenFileDetailsFullRec details;
    EXPECT_EQ(ProcessOneText(*p, holder, 1, details), 0);
    EXPECT_EQ(holder.duds.size(), 1u);
    EXPECT_FALSE(p->FailureReason.empty());
}

// A zip archive of one member whose directory entry and local header
// declare `declared` bytes, whatever the member inflates to.
std::string ZipDeclaring(const std::string& member, uint32_t declared, const UnicodeString& name) {
    TZipArchive zip;
    zip.Create(name);
    zip.AddMember(u"m.txt", member);
    zip.Close();
    std::string bytes;
    {
        // The stream is closed at the end of this block, before the caller writes the changed
        // bytes back under the same name.
        TFileStream in(name, fmOpenRead);
        bytes.resize(static_cast<size_t>(in.Size()));
        in.ReadBuffer(bytes.data(), in.Size());
    }
    // Copies the number in the machine's own byte order, which matches the zip format only on
    // little-endian machines.
    auto put = [&](size_t at) { std::memcpy(bytes.data() + at, &declared, 4); };
    put(22); // local header: uncompressed size
    // The size stands in two places, and both are changed so that they agree with each other and
    // only the unpacked data contradicts them. The first match is enough, as the archive has one
    // member and so one directory entry.
    const size_t central = bytes.find("PK\x01\x02");
    put(central + 24);
    return bytes;
}

TEST_F(BufferReaderTest, ZipMemberInflatingPastItsDeclaredSizeIsADamagedDudFile) {
    const std::string member(3000000, 'a');
    // ZipDeclaring finishes first and has read its archive into memory, so the same name can be
    // used for the altered one.
    Write(u"bomb.zip", ZipDeclaring(member, 100, Path(u"bomb.zip")));
    auto p = Make(Path(u"bomb.zip") + u"\\m.txt", 1);
    TChosenFileDetailsFullRec details;
    EXPECT_EQ(ProcessOneText(*p, holder, 1, details), 0);
    EXPECT_EQ(holder.duds.size(), 1u);
    // The check comes before any chunk is passed on, so a tool does not get the first part of a
    // text that later proves damaged.
    EXPECT_TRUE(p->narrow.empty()) << "nothing of a damaged member is handed on";
    EXPECT_NE(Utf16ToUtf8(p->FailureReason).find("damaged"), std::string::npos)
        << Utf16ToUtf8(p->FailureReason);
}

TEST_F(BufferReaderTest, ZipMemberAboveTheCapIsADudFileWithItsReason) {
    {
        TZipArchive zip;
        zip.Create(Path(u"large.zip"));
        zip.AddMember(u"big.txt", std::string(5000, 'w'));
        zip.Close();
    }
    auto p = Make(Path(u"large.zip") + u"\\big.txt", 1);
    // One byte below the member's 5000, set on the processor before the reading starts.
    p->MaxZipMemberBytes = 4999;
    TChosenFileDetailsFullRec details;
    EXPECT_EQ(ProcessOneText(*p, holder, 1, details), 0);
    EXPECT_EQ(holder.duds.size(), 1u);
    EXPECT_NE(Utf16ToUtf8(p->FailureReason).find("limit of 4999 bytes"), std::string::npos)
        << Utf16ToUtf8(p->FailureReason);

    auto at_cap = Make(Path(u"large.zip") + u"\\big.txt", 1);
    // The limit is inclusive: a member of exactly 5000 bytes is still read.
    at_cap->MaxZipMemberBytes = 5000;
    EXPECT_EQ(ProcessOneText(*at_cap, holder, 2, details), 1);
}

TEST_F(BufferReaderTest, BuffersShrinkBackAfterAnOversizedZipMember) {
    std::string member;
    // Each line has 20 bytes and 18 characters, so the whole is 12,000,000 bytes and becomes
    // 10,800,000 characters, or 21,600,000 bytes in UTF-16, far above the ordinary size below.
    while (member.size() < 12000000)
        member += "a zipped line \xC3\xA9t\xC3\xA9\n";
    {
        TZipArchive zip;
        zip.Create(Path(u"huge.zip"));
        zip.AddMember(u"huge.txt", member);
        zip.Close();
    }
    holder.Must_Use_Unicode = true;
    auto p = Make(Path(u"huge.zip") + u"\\huge.txt", 1);
    ASSERT_EQ(ReadWhole(*p), 1);
    ASSERT_EQ(p->wide.size(), 1u);
    EXPECT_TRUE(p->wide[0] == Utf8ToUtf16(member) + u" ");
    // This memory belongs to the reader and not to the processor, so it outlives a reading;
    // without shrinking, one huge member would hold its room from then on.
    const TReaderMemory& memory = ProcessReaderMemory();
    // One full load in two-byte characters plus 65,536 bytes to spare: 2 * 2,097,152 + 65,536 =
    // 4,259,840 bytes. The two-byte buffers are doubled to compare bytes with bytes; ansi has one
    // byte for each element.
    constexpr size_t kOrdinaryChunk = 2 * static_cast<size_t>(kChunkBytes) + 65536;
    EXPECT_LE(memory.chunk.capacity() * 2, kOrdinaryChunk);
    EXPECT_LE(memory.unic_str.capacity() * 2, kOrdinaryChunk);
    EXPECT_LE(memory.kinds.capacity() * 2, kOrdinaryChunk);
    EXPECT_LE(memory.ansi.capacity(), kOrdinaryChunk);

    // An ordinary text after it reads as before.
    Write(u"after.txt", "caf\xC3\xA9 after");
    auto after = Make(Path(u"after.txt"));
    ASSERT_EQ(ReadWhole(*after), 1);
    EXPECT_TRUE(after->wide.at(0) == u"caf\u00e9 after ");
}

// What a reading of one text gives a tool: its result, the file-change
// record and every chunk's text, kinds and details.
struct TReadingOutcome {
    int32_t result = 0;
    // The record is kept as bytes so that the defaulted comparison covers all its fields,
    // including ones added to it later.
    std::array<uint8_t, sizeof(T1ChosenFileAlteredFields)> changes{};
    std::vector<std::u16string> wide;
    std::vector<std::string> narrow;
    std::vector<std::vector<uint16_t>> kinds;
    TTagsFoundArray markers{};
    bool media = false;
    int dud_files = 0;
    // Compares member by member, so a new field of this struct takes part in the test once the
    // lambda that fills it is extended.
    bool operator==(const TReadingOutcome&) const = default;
};

// Texts of every encoding, form and markup, short and long, one after
// another through the memory the reader keeps from text to text on its
// thread: each must read as it does on a thread of its own, whose memory is
// fresh. Read in both orders, so that a long text's leftovers lie under
// every short one and the other way round.
TEST_F(BufferReaderTest, TextsReadInTurnReadAsEachDoesAlone) {
    // Just long enough to leave more behind in the reader's memory than the short texts overwrite.
    // The numbers, tags and decomposed letters make the pre-processing write there as well.
    std::string long_utf8;
    while (long_utf8.size() < 40000)
        long_utf8 += "a longer line, caf\xC3\xA9 \xE2\x82\xAC 5.5 <b>tagged</b> e\xCC\x81t\xC3\xA9\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        bool unicode;
        bool raw;
    } cases[] = {
        {"long UTF-8, decomposed letters, tags", long_utf8, true, false},
        {"short 1252 in one-byte mode", "caf\xE9 <i>au</i> lait", false, false},
        {"UTF-16LE marked", "\xFF\xFE" + Utf16LeBytes(u"ab c\u0436 <x>dd</x>"), false, false},
        {"UTF-16BE marked", "\xFE\xFF" + Utf16BeBytes(u"big \u0436 end"), false, true},
        {"HTML with references", "<html> a &amp; b &ast;", false, true},
        {"empty", "", true, true},
        {"short UTF-8 as read", "h\xC3\xA9llo", true, true},
        {"ASCII in one-byte mode", "plain words, 1,000 of them", false, false},
        {"gone before it is read", "words", true, true},
    };
    std::vector<UnicodeString> names;
    for (size_t i = 0; i < std::size(cases); ++i) {
        names.push_back(u"turn" + IntToStr(static_cast<int32_t>(i)) + u".txt");
        Write(names.back(), cases[i].bytes);
    }
    // Removes the file of the last case, so "gone before it is read" must stay at the end of the
    // table.
    std::filesystem::remove(Utf16ToUtf8(Path(names.back())));
    auto read = [&](size_t i) {
        // The mode and the dud list are reset because the holder is shared by all readings and the
        // one before may have changed both.
        holder.Must_Use_Unicode = cases[i].unicode;
        holder.duds.clear();
        auto p = Make(Path(names[i]));
        p->raw = cases[i].raw;
        TChosenFileDetailsFullRec details{};
        TReadingOutcome outcome;
        outcome.result = ProcessOneText(*p, holder, 1, details);
        std::memcpy(outcome.changes.data(), &holder.changes, sizeof holder.changes);
        outcome.wide = p->wide;
        outcome.narrow = p->narrow;
        outcome.kinds = p->kinds;
        outcome.markers = p->BufferDetailsRec.Arr_OfTextMarkersFound;
        outcome.media = p->BufferDetailsRec.HasMediaTags;
        outcome.dud_files = static_cast<int>(holder.duds.size());
        return outcome;
    };
    std::vector<TReadingOutcome> alone(std::size(cases));
    // Each thread is joined before the next starts, so the shared holder and the captured i are
    // used by one thread at a time. A new thread starts with fresh reader memory, which makes
    // these outcomes the standard for the rest.
    for (size_t i = 0; i < std::size(cases); ++i)
        std::thread([&] { alone[i] = read(i); }).join();
    // The numbers are places in the table above: 5 is the empty text, 8 the removed one and 0 the
    // long one. They guard against outcomes that agree only because nothing was read, and must
    // follow any change in the table's order.
    EXPECT_EQ(alone[5].result, 1);
    EXPECT_EQ(alone[5].dud_files, 0);
    EXPECT_EQ(alone[8].dud_files, 1);
    EXPECT_FALSE(alone[0].wide.empty());

    std::vector<size_t> order(std::size(cases));
    std::iota(order.begin(), order.end(), size_t{0});
    // Both passes run on the test's own thread and so share one reader memory. Going forwards and
    // then backwards puts each text after a different neighbour.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i : order) {
            SCOPED_TRACE(std::string(cases[i].name) + (pass == 0 ? ", in order" : ", reversed"));
            EXPECT_TRUE(read(i) == alone[i]);
        }
        std::reverse(order.begin(), order.end());
    }
}

// Saves every chunk it is given into a memory stream.
class SavingProcessor : public CaptureProcessor {
public:
    using CaptureProcessor::CaptureProcessor;
    bool ProcessAChunkOfFile(int32_t f, int32_t chunk, int32_t n) override {
        CaptureProcessor::ProcessAChunkOfFile(f, chunk, n);
        // Puts a value in the marker table that a plain text would not produce, so the round trip
        // shows that the table is really saved and restored.
        BufferDetailsRec.Arr_OfTextMarkersFound[2] = 5;
        return SaveBufferToStream(saved, chunk);
    }
    TMemoryStream saved;
};

TEST_F(BufferReaderTest, SavedBuffersReadBackWholeAndDamagedOnesAreRefused) {
    Write(u"save.txt", "\xFF\xFE" + Utf16LeBytes(u"saved text \u0436 here"));
    auto p = std::make_unique<SavingProcessor>(&holder, true, false, false, lt_word_list, nullptr,
                                               Path(u"save.txt"), 0, 0, 0, tags.get(), nullptr, nullptr);
    ASSERT_EQ(ReadWhole(*p), 1);
    const std::string bytes(static_cast<const char*>(p->saved.Memory()),
                            static_cast<size_t>(p->saved.Size()));

    TestHolder other;
    // Nothing is opened under this name; the processor gets its buffer from the stream alone, and
    // a separate holder shows what the stream brings back.
    auto back = std::make_unique<CaptureProcessor>(&other, true, false, false, lt_word_list, nullptr, u"x", 0,
                                                   0, 0, tags.get(), nullptr, nullptr);
    TMemoryStream in;
    in.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    in.SetPosition(0);
    ASSERT_TRUE(back->ReadBufferFromStream(in, 0));
    EXPECT_EQ(std::memcmp(&other.changes, &holder.changes, sizeof holder.changes), 0);
    // The mode comes from the saved buffer too: a reader that kept its own would take the two-byte
    // text for one-byte text.
    EXPECT_TRUE(other.Must_Use_Unicode);
    EXPECT_TRUE(std::u16string(static_cast<const char16_t*>(back->StartOfText),
                               static_cast<size_t>(back->ValidBufferCharacters)) == p->wide.at(0));
    EXPECT_EQ(back->CurrentStreamSize, static_cast<int64_t>(bytes.size()));
    EXPECT_EQ(back->BufferDetailsRec.Arr_OfTextMarkersFound[2],
              p->BufferDetailsRec.Arr_OfTextMarkersFound[2]);

    // A kind count promising more than the stream holds.
    std::string damaged = bytes;
    // The count of kinds follows 44 bytes of leading fields and the text at two bytes a character.
    // The text has 18 characters with the added blank, so the count stands at 44 + 36 = 80.
    const size_t kinds_at = 40 + 4 + 2 * static_cast<size_t>(back->ValidBufferCharacters);
    // Twice this count is 4,294,967,264 bytes, which overflows 32 bits, so the reader must compare
    // it with what the stream holds in a wider type before it sets memory aside.
    const int32_t huge = 0x7FFFFFF0;
    std::memcpy(damaged.data() + kinds_at, &huge, 4);
    TMemoryStream bad;
    bad.WriteBuffer(damaged.data(), static_cast<int64_t>(damaged.size()));
    bad.SetPosition(0);
    EXPECT_FALSE(back->ReadBufferFromStream(bad, 0));

    // A class array shorter than the text is refused; one as long is read.
    const int32_t n = back->ValidBufferCharacters;
    int32_t saved_kinds = 0;
    std::memcpy(&saved_kinds, bytes.data() + kinds_at, 4);
    ASSERT_GE(saved_kinds, n);
    // All that follows the kinds is kept and put back unchanged, so the streams built below differ
    // from the good one in nothing but the kinds.
    const std::string rest = bytes.substr(kinds_at + 4 + 2 * static_cast<size_t>(saved_kinds));
    // One kind too few, none, a negative count, and exactly enough. Only the last covers every
    // character and may be read.
    for (const int32_t kinds : {n - 1, 0, -1, n}) {
        SCOPED_TRACE(kinds);
        std::string shorter = bytes.substr(0, kinds_at);
        shorter.append(reinterpret_cast<const char*>(&kinds), 4);
        // A negative count is written as it is but has no bytes of its own, hence the lower bound
        // of 0 for the number copied.
        shorter.append(bytes, kinds_at + 4, 2 * static_cast<size_t>(std::max(kinds, 0)));
        shorter += rest;
        TMemoryStream in_short;
        in_short.WriteBuffer(shorter.data(), static_cast<int64_t>(shorter.size()));
        in_short.SetPosition(0);
        EXPECT_EQ(back->ReadBufferFromStream(in_short, 0), kinds >= n);
    }
}

// ---------------------------------------------------------------------------
// Pre-processing

struct SelectionCase {
    const char* name;
    // Maps a slot number to its rule; slots that are not named get an empty rule.
    std::map<int, std::u16string> rules;
    TFileWantedType wanted;
};

class TextSelectionTest : public BufferReaderTest, public testing::WithParamInterface<SelectionCase> {};

TEST_P(TextSelectionTest, RulesDecideWhetherTheTextIsWanted) {
    const SelectionCase& c = GetParam();
    SetTextSelectingBetween(true);
    // All slots are written, also the empty ones, since the rules are shared settings and an old
    // one would take part in the decision.
    for (int16_t i = 1; i <= kSelectTextSlots; ++i) {
        const auto rule = c.rules.find(i);
        SetTextSelectBetweenContext(i,
                                    StringToTSelectTextFile_RecW(rule == c.rules.end() ? u"" : rule->second));
    }
    Write(u"sel.txt", "Title alpha and beta then gamma text");
    StartLog();
    auto p = Make(Path(u"sel.txt"));
    ASSERT_EQ(ReadWhole(*p), 1);
    EXPECT_EQ(holder.changes.Wanted, c.wanted);
    // Being unwanted is not a failure: the reading still returns 1, but hands on no chunk.
    EXPECT_EQ(p->narrow.size(), c.wanted == cf_unwanted ? 0u : 1u);
    EXPECT_EQ(LogText().find("*** file 1 may not be wanted") != std::string::npos, c.wanted == cf_unwanted);
}

// Within a group one match is enough, as beta in slot 2 shows. A text that meets one group but
// misses another is unwanted, while one that meets none stays unsure. Slot 15 stands apart: used
// alone, it makes the text unwanted when it does not match.
INSTANTIATE_TEST_SUITE_P(
    Rules, TextSelectionTest,
    testing::Values(SelectionCase{"Rule15Matches", {{15, u"gamma"}, {1, u"zeta"}}, cf_unsure},
                    SelectionCase{"OnlyRule15NotMatching", {{15, u"zeta"}}, cf_unwanted},
                    SelectionCase{"Rule2OfFirstGroup", {{1, u"zeta"}, {2, u"beta"}, {3, u"eta"}}, cf_wanted},
                    SelectionCase{"MatchInGroupsTwoAndFour", {{4, u"alpha"}, {11, u"gamma"}}, cf_wanted},
                    SelectionCase{"SecondGroupUnmatched", {{1, u"alpha"}, {5, u"zeta"}}, cf_unwanted},
                    SelectionCase{"NothingMatched", {{1, u"zeta"}, {5, u"omega"}}, cf_unsure}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BufferReaderTest, HeaderIsCutAtTheFirstAlternativeInWrittenOrder) {
    // The order matters: enda comes first in the text but ENDB first in the setting, and the cut
    // follows the setting. The capitals also show that case is ignored.
    SetEndOfDocHeader(u"ENDB;ENDA");
    // The counter is shared and may not start at 0, so only its growth is checked.
    const int32_t cuts = GetTimesEndOfTextHeaderCut();
    Write(u"head.txt", "xx enda yy endb zz");
    auto p = Make(Path(u"head.txt"));
    p->raw = false;
    ASSERT_EQ(ReadWhole(*p), 1);
    ASSERT_EQ(p->narrow.size(), 1u);
    // The header is blanked instead of removed, so later positions still agree with the file. The
    // 14 blanks cover indexes 0 to 13, up to the d of endb; its last letter, at 14, stays.
    EXPECT_EQ(p->narrow[0], "              b zz ");
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(p->kinds[0][i], 0) << i;
    EXPECT_NE(p->kinds[0][14], 0);
    EXPECT_EQ(GetTimesEndOfTextHeaderCut(), cuts + 1);
}

TEST_F(BufferReaderTest, CharactersInsideWordsAndNumbersJoinThem) {
    struct Case {
        // The field at is the index of the joining character in the whole text, tags included: in
        // the cluster case the tag takes 0 to 4 and New 5 to 7, so the blank is at 8.
        std::u16string text;
        size_t at;
        uint16_t kind;
        bool si;
    } cases[] = {
        {u"don't go", 3, kKindForcedLetter, false},
        {u"don\u2019t go", 3, kKindForcedLetter, false},
        {u"pi 3.14 ok", 4, kKindForcedDigit, false},
        {u"a 1,000 b", 3, kKindForcedDigit, false},
        {u"a 1 000 b", 3, kKindForcedDigit, true},
        {u"well-known fact", 4, kKindForcedLetter, false},
        {u"<mwu>New York</mwu> city", 8, kKindForcedLetter, false},
        // Starts of the tag before it, and the tag across eight-unit blocks.
        {u"<m <mw <mwx> ab <mwu>New York</mwu> city", 24, kKindForcedLetter, false},
    };
    SetDevoDoreClusterTag(u"<mwu>");
    holder.Must_Use_Unicode = true;
    holder.settings.language_info.hyphen_breaks_word = 0;
    std::fill(std::begin(holder.settings.language_info.allowable_middle_letters),
              std::end(holder.settings.language_info.allowable_middle_letters), 0);
    holder.settings.language_info.allowable_middle_letters[0] = u'\'';
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.text));
        // The switch for blanks inside numbers is set in the shared settings and not in the
        // holder's copy, and is written for each case so that the one true value does not carry
        // over.
        TTextsett_rec32 shared{};
        GetTextSettings(shared);
        shared.handle_International_System_of_Units_numbers = c.si;
        SetTextSettings(shared);
        Write(u"words.txt", Utf16ToUtf8(c.text));
        auto p = Make(Path(u"words.txt"));
        p->raw = false;
        ASSERT_EQ(ReadWhole(*p), 1);
        EXPECT_EQ(p->kinds.at(0).at(c.at), c.kind);
    }
}

TEST_F(BufferReaderTest, CutLowerCaseWordsLeavesWordsWithACapital) {
    Write(u"cats.txt", "the Cat sat");
    auto p = Make(Path(u"cats.txt"));
    p->cut_lower_case = true;
    ASSERT_EQ(ReadWhole(*p), 1);
    const std::vector<uint16_t>& k = p->kinds.at(0);
    // Indexes 0 to 2 are "the" and 8 to 10 "sat". The capital at 4 spares the whole of "Cat",
    // including its small letters at 5 and 6.
    for (size_t i : {0, 1, 2, 8, 9, 10})
        EXPECT_EQ(k[i], kKindCutWord) << i;
    for (size_t i : {4, 5, 6})
        EXPECT_NE(k[i], kKindCutWord) << i;
}

// ---------------------------------------------------------------------------
// Conversion

TEST_F(BufferReaderTest, YesToAllAsksForConversionAndIsNotAskedAgain) {
    StartKvaneMinimalProgress();
    Write(u"conv.txt", "caf\xC3\xA9 au lait");
    struct Case {
        int answer;
        int32_t result;
        uint8_t options_after;
    } cases[] = {{mrYesToAll, 2, 1}, {mrNo, 1, 5}};
    // Yes to all gives result 2, which asks the caller to convert, hands on no chunk and changes
    // the option from 5 to 1, so that the question is not put again. No reads the text as it is
    // and leaves the option at 5.
    for (const Case& c : cases) {
        SetConvertTextFileOptions(5);
        MessageBoxTestMode boxes;
        // The answer must wait in the queue before the reading pass puts its question; the set-up
        // pass asks nothing, so one answer is enough.
        boxes.QueueAnswer(c.answer);
        auto p = Make(Path(u"conv.txt"));
        ASSERT_EQ(p->SetupTheBuffer(), 1);
        EXPECT_EQ(p->ReadAndProcess(1), c.result);
        EXPECT_EQ(GetConvertTextFileOptions(), c.options_after);
        ASSERT_EQ(boxes.Transcript().size(), 1u);
        EXPECT_EQ(p->wide.size(), c.result == 1 ? 1u : 0u);
    }
}

TEST_F(BufferReaderTest, MidStreamConversionWorksOnACopyInTemp) {
    const std::string original = "caf\xC3\xA9 au lait\r\n";
    Write(u"user.txt", original);
    // With this option nothing is asked: the text is copied, the copy converted, and the reading
    // goes on with the copy within the same call.
    SetConvertTextFileOptions(3);
    TChosenFileDetailsFullRec details;
    details.Path = folder_;
    details.ShortFileName = u"user.txt";
    auto p = Make(Path(u"user.txt"));
    ASSERT_EQ(ProcessOneText(*p, holder, 1, details), 1);
    EXPECT_EQ(Read(u"user.txt"), original);
    EXPECT_EQ(holder.changes.moved_to_temp, 1);
    EXPECT_EQ(holder.changes.converted_to_Unicode, 1);
    // The processor now carries the name of the copy, so later steps that use FullFilename work on
    // that and not on the user's file.
    EXPECT_TRUE(p->FullFilename() == Path(u"TEMP/user.txt")) << Utf16ToUtf8(p->FullFilename());
    // The format is found afresh from the converted copy, so it says UTF-16 although the user's
    // file is UTF-8.
    EXPECT_EQ(holder.changes.OriginalFormat, fc_UTF16);
    ASSERT_EQ(p->wide.size(), 1u);
    EXPECT_TRUE(p->wide[0] == u"caf\u00e9 au lait\r\n ");
}

} // namespace
} // namespace kn
