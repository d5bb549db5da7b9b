/*
 * Tests the cutting of text files into pieces at separator lines, from the small parts up to the
 * page. A typed separator is translated into a prefix and a rest with wildcards, and a line that
 * fits it ends one piece or begins the next. The pieces go into a folder named after the file, and
 * rows about them into a result list. The TextSplitter tests call the splitter directly with
 * settings_, which must be set before Split; the page tests fill in the form, queue answers for
 * expected boxes and press the button.
 */
#include "genpack1/my_types_mini.h"
#include "platform/testing/allocation_tracking.h"
#include "platform/testing/file_size_limit.h"
#include "tools/filekit/file_utilitiesU_split.h"
#include "tools/filekit/file_utilitiesU_split_text.h"
#include "tools/filekit/tests/filekit_test_support.h"

#include <filesystem>

namespace kn {
namespace {

namespace fs = std::filesystem;
using file_utilities::IsSeparatorLine;
using file_utilities::TranslatedSeparator;
using test_support::FileUtilitiesFixture;

TEST(SplitSeparator, WildcardsDecideWhichLinesSeparateTexts) {
    struct Case {
        const char16_t* separator;
        const char16_t* line;
        bool separates;
    };
    // A # needs at least one digit, so an id without a number does not fit. The match starts at
    // the first character of the line, which a leading space spoils, and upper and lower case
    // differ. What follows a complete match does not matter.
    const Case cases[] = {
        {u"<text id=#>", u"<text id=12>", true},
        {u"<text id=#>", u"<text id=>", false},
        {u"<text id=#>", u"<text id=12", false}, // the rest ">" is missing
        {u"<text id=#>", u" <text id=12>", false},
        // After a number the next wildcard is compared after its last digit.
        {u"<doc #^>", u"<doc 12a>", true},
        {u"<doc #^>", u"<doc 12>", false},
        {u"<doc #^>", u"<doc 1a>", true},
        // A quoted wildcard stands for itself.
        {u"\"#\"chapter", u"#chapter 4", true},
        {u"\"#\"chapter", u"1chapter 4", false},
        {u"<p ?>", u"<p ,>", true},
        {u"<p ?>", u"<p  >", false},
        {u"<t*", u"<t anything at all", true},
        {u"<text>", u"<text> and more", true},
        {u"<text>", u"<TEXT>", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsSeparatorLine(c.line, TranslatedSeparator(c.separator)), c.separates)
            << Utf16ToUtf8(c.separator) << " / " << Utf16ToUtf8(c.line);
}

TEST(SplitSeparator, ThePrefixRunsToTheFirstWildcardAndTheRestKeepsThePlainCharactersAfterIt) {
    // The # ends the prefix and is not part of the rest. In the second separator the quoted # is
    // plain text, so the prefix loses the quotes and runs on to the ^, which leaves x as the rest.
    const file_utilities::TSplitSeparator separator = TranslatedSeparator(u"<text id=#>");
    EXPECT_EQ(separator.prefix, u"<text id=");
    EXPECT_EQ(separator.rest, u">");
    const file_utilities::TSplitSeparator quoted = TranslatedSeparator(u"\"#\"chapter ^x");
    EXPECT_EQ(quoted.prefix, u"#chapter ");
    EXPECT_EQ(quoted.rest, u"x");
    EXPECT_EQ(file_utilities::SeparatorProblem(u""), u"Choose an end of text separator");
    // A separator that began with a wildcard would have an empty prefix; each of the four
    // wildcards is refused in first place.
    for (const char16_t* typed : {u"*x", u"#x", u"?x", u"^x"})
        EXPECT_EQ(file_utilities::SeparatorProblem(typed),
                  u"The end of text separator may not start with *,#,? or ^");
    EXPECT_EQ(file_utilities::SeparatorProblem(u"<x"), u"");
}

TEST(SplitPieceFolder, TheStemLosesItsDotsAndTheExtensionIsKeptApart) {
    // The underscore keeps ab.txt and abt.xt apart, which would both become abtxt if the dots were
    // just dropped. A name ending in a dot has an empty extension and gets no underscore.
    const std::pair<const char16_t*, const char16_t*> cases[] = {{u"corpus.big.txt", u"corpusbig_txt"},
                                                                 {u"ab.txt", u"ab_txt"},
                                                                 {u"abt.xt", u"abt_xt"},
                                                                 {u"plain", u"plain"},
                                                                 {u"ends.", u"ends"},
                                                                 {u"a.b.c", u"ab_c"}};
    for (const auto& [file, folder] : cases)
        EXPECT_EQ(file_utilities::PieceFolderName(file), folder) << Utf16ToUtf8(file);
}

// 30 lines "line 1" to "line 30", with the separator "<text>" as lines 8
// and 19.
std::string BigCorpus() {
    std::string text;
    for (int i = 1; i <= 30; ++i)
        text += (i == 8 || i == 19 ? std::string("<text>") : "line " + std::to_string(i)) + "\r\n";
    return text;
}

// Lines first to last of the corpus (1-based), as a piece holds them.
std::string CorpusLines(int first, int last) {
    std::string text;
    for (int i = first; i <= last; ++i)
        text += (i == 8 || i == 19 ? std::string("<text>") : "line " + std::to_string(i)) + "\r\n";
    return text;
}

// Works on the splitter without the window. Sources lie in src and pieces go to dst, so whatever
// is found below dst was written by the splitter.
class TextSplitter : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = TempFolder() + "/text_splitter";
        // A run that was broken off may have left pieces behind, which Pieces would count as new
        // ones.
        fs::remove_all(root_);
        fs::create_directories(root_ + "/src");
        fs::create_directories(root_ + "/dst");
        settings_.source_folder = Utf8ToUtf16(root_ + "/src");
        settings_.destination = Utf8ToUtf16(root_ + "/dst");
        settings_.separator = TranslatedSeparator(u"<text>");
        settings_.bracket_first_line = false;
    }
    void TearDown() override { fs::remove_all(root_); }
    std::string Write(const std::string& name, const std::string& bytes) {
        const fs::path path = root_ + "/src/" + name;
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    std::int32_t Split(const std::string& name, TStringList& results) {
        // A new splitter for each call takes settings_ as they are at that moment, so a test
        // changes the settings between calls and nothing held in an earlier splitter carries over.
        file_utilities::TTextSplitter splitter(settings_);
        return splitter.SplitOneFile(Utf8ToUtf16(root_ + "/src/" + name), results);
    }
    // The pieces written below the destination, name and bytes.
    std::map<std::string, std::string> Pieces() const {
        // The map orders the pieces by name, so a comparison does not depend on the order in which
        // the folder is read. Names are relative to dst and include the sub-folders.
        std::map<std::string, std::string> pieces;
        for (const auto& entry : fs::recursive_directory_iterator(root_ + "/dst"))
            if (entry.is_regular_file())
                pieces[fs::relative(entry.path(), root_ + "/dst").string()] =
                    test_support::ReadWholeFile(entry.path().string());
        return pieces;
    }
    static std::vector<UnicodeString> Lines(const TStringList& list) {
        std::vector<UnicodeString> lines;
        for (int i = 0; i < list.Count(); ++i)
            lines.push_back(list[i]);
        return lines;
    }

    std::string root_;
    file_utilities::TSplitSettings settings_;
};

TEST_F(TextSplitter, PiecesFollowTheSeparatorLinesTheSplitSideAndTheSizeLimits) {
    struct Case {
        bool split_after;
        std::int32_t min_lines;
        std::map<std::string, std::string> pieces;
    };
    const Case cases[] = {
        {true,
         5,
         {{"corpusbig_txt/0001.txt", CorpusLines(1, 8)},
          {"corpusbig_txt/0002.txt", CorpusLines(9, 19)},
          {"corpusbig_txt/0003.txt", CorpusLines(20, 30)}}},
        {false,
         5,
         {{"corpusbig_txt/0000.txt", CorpusLines(1, 7)},
          {"corpusbig_txt/0001.txt", CorpusLines(8, 18)},
          {"corpusbig_txt/0002.txt", CorpusLines(19, 30)}}},
        // The first section is too short: its lines begin the next piece.
        {true,
         10,
         {{"corpusbig_txt/0001.txt", CorpusLines(1, 19)}, {"corpusbig_txt/0002.txt", CorpusLines(20, 30)}}},
    };
    Write("corpus.big.txt", BigCorpus());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.split_after) + " " + std::to_string(c.min_lines));
        // Clears the pieces of the case before, which have the same folder and file names; the
        // splitter makes the destination again.
        fs::remove_all(root_ + "/dst");
        settings_.split_after = c.split_after;
        settings_.min_lines = c.min_lines;
        TStringList results;
        EXPECT_EQ(Split("corpus.big.txt", results), static_cast<std::int32_t>(c.pieces.size()));
        EXPECT_EQ(Pieces(), c.pieces);
    }
    settings_.split_after = true;
    settings_.min_lines = 5;
    TStringList results;
    Split("corpus.big.txt", results);
    // The count of lines comes first and then a row for each piece, with its first and last line
    // counted from 1.
    EXPECT_EQ(Lines(results),
              (std::vector<UnicodeString>{u"corpus.big.txt: 30 lines", u"Chunk (1) line 1 to 8",
                                          u"Chunk (2) line 9 to 19", u"Chunk (3) line 20 to 30"}));
}

TEST_F(TextSplitter, ASeparatorOnTheFirstLineNeverClosesAPieceAndEmptyLinesAreSkippedAtAPiecesStart) {
    Write("t.txt", "<text>\r\na\r\nb\r\nc\r\nd\r\n<text>\r\n\r\n\r\ne\r\nf\r\ng\r\nh\r\ni\r\n");
    TStringList results;
    EXPECT_EQ(Split("t.txt", results), 2);
    EXPECT_EQ(Pieces(), (std::map<std::string, std::string>{
                            {"t_txt/0001.txt", "<text>\r\na\r\nb\r\nc\r\nd\r\n<text>\r\n"},
                            {"t_txt/0002.txt", "e\r\nf\r\ng\r\nh\r\ni\r\n"}}));
}

TEST_F(TextSplitter, TitlesBracketsAndSubFoldersNameAndShapeThePieces) {
    Write("sub/corpus.big.txt", BigCorpus());
    settings_.title_lines = 2;
    settings_.bracket_first_line = true;
    TStringList results;
    // The sub-folder of the source is repeated below the destination, with the folder for the
    // pieces inside it.
    EXPECT_EQ(Split("sub/corpus.big.txt", results), 3);
    const std::map<std::string, std::string> pieces = Pieces();
    // The first line of the piece goes in front of its number in the file name. The entry is
    // asserted first because at() throws for a missing name.
    ASSERT_EQ(pieces.count("sub/corpusbig_txt/line 9 0002.txt"), 1u) << pieces.begin()->first;
    EXPECT_EQ(pieces.at("sub/corpusbig_txt/line 9 0002.txt"), "<line 9>\r\n" + CorpusLines(10, 19));
    EXPECT_EQ(pieces.count("sub/corpusbig_txt/line 1 0001.txt"), 1u);

    fs::remove_all(root_ + "/dst");
    settings_.title_lines = 0;
    // The spaces around the title are trimmed before the brackets are put on, and without title
    // lines the file name is the number alone.
    Write("b.txt", "  Title  \r\nx\r\ny\r\nz\r\nw\r\n<text>\r\n1\r\n2\r\n3\r\n4\r\n5\r\n");
    Split("b.txt", results);
    EXPECT_EQ(Pieces().at("b_txt/0001.txt"), "<Title>\r\nx\r\ny\r\nz\r\nw\r\n<text>\r\n");
}

TEST_F(TextSplitter, PiecesOfMarkedUnicodeTextAreUtf16AndPiecesOfAnsiTextStaySingleByte) {
    // The same text twice, once in UTF-8 behind its mark and once in single bytes without a mark,
    // where the é is the one byte E9.
    const std::string lines = "caf\xC3\xA9\r\nb\r\nc\r\nd\r\ne\r\n<text>\r\nf\r\ng\r\nh\r\ni\r\nj\r\n";
    Write("u.txt", "\xEF\xBB\xBF" + lines);
    Write("a.txt", "caf\xE9\r\nb\r\nc\r\nd\r\ne\r\n<text>\r\nf\r\ng\r\nh\r\ni\r\nj\r\n");
    TStringList results;
    Split("u.txt", results);
    Split("a.txt", results);
    const std::map<std::string, std::string> pieces = Pieces();
    const std::string unicode = pieces.at("u_txt/0001.txt");
    // The mark takes 2 bytes and "café" 4 units of 2, which makes 10; the length is given because
    // of the zero bytes. The literal is cut after the mark, as the c would otherwise be read as a
    // further hex digit of the escape before it.
    EXPECT_EQ(unicode.substr(0, 10), std::string("\xFF\xFE"
                                                 "c\0a\0f\0\xE9\0",
                                                 10));
    EXPECT_EQ(pieces.at("a_txt/0001.txt"), "caf\xE9\r\nb\r\nc\r\nd\r\ne\r\n<text>\r\n");
}

TEST_F(TextSplitter, AFileWithoutSeparatorLinesGivesNoPieceAndSaysSo) {
    std::string text;
    for (int i = 0; i < 12; ++i)
        text += "plain\r\n";
    Write("x.txt", text);
    TStringList results;
    // No piece is written, not even one with the whole text, and the second row names the
    // separator that was looked for.
    EXPECT_EQ(Split("x.txt", results), 0);
    EXPECT_TRUE(Pieces().empty());
    EXPECT_EQ(Lines(results),
              (std::vector<UnicodeString>{u"x.txt: 12 lines", u"x.txt: 12 lines (<text> not found)"}));
}

// The splitter holds a file as its bytes and its lines as offsets; the
// lines must be those the suite's text list reads from the same file.
TEST(SplitSourceText, LinesAreTheTextListsForEveryBreakAndMark) {
    // The 17 bytes are eight whole units and the first half of a ninth, so the text ends in an odd
    // byte. The given length cuts off the CR at the end of the literal.
    const std::string utf16_be_body = std::string("\0a\0\r\0\n\0\r\0b\0\n\0\0\0c\0\r", 17);
    // Some literals are split after an escape because a letter such as b, c or e would be taken as
    // one more hex digit. The first case needs its length of 14 for the zero byte inside it.
    const std::pair<const char*, std::string> cases[] = {
        {"CR LF, LF, CR, zero and an empty last line", std::string("a\r\nb\nc\rd\0e\r\n\r\n", 14)},
        {"CR CR LF and LF CR", "a\r\r\nb\n\rc"},
        {"no break at the end", "one\r\ntwo"},
        {"only breaks", "\r\n\n\r\r\n"},
        {"a single CR at the end", "x\r"},
        {"nothing", ""},
        {"ANSI letters", "caf\xE9\r\n\xFC"
                         "ber"},
        {"UTF-8 with its mark", "\xEF\xBB\xBF"
                                "caf\xC3\xA9\r\n\r\n\xE6\x97\xA5\n"},
        {"the UTF-8 mark alone", "\xEF\xBB\xBF"},
        {"UTF-16 LE with an odd last byte", Utf16LeWithMark(u"a\r\nb\rc\n") + "x"},
        {"UTF-16 BE", "\xFE\xFF" + utf16_be_body},
    };
    const std::string folder = TempFolder() + "/split_source_text";
    fs::create_directories(folder);
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const std::string path = folder + "/t.txt";
        // The stream is a temporary and closes at the end of this statement, so both readers below
        // find the whole text on disk.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        TPossiblyDodgyTextStringlist list;
        list.LoadFromFile(Utf8ToUtf16(path));
        file_utilities::TSplitSourceText text;
        text.LoadFromFile(Utf8ToUtf16(path));
        // Asserted and not just expected, because the loop reads both by the same index and must
        // not run past the shorter one.
        ASSERT_EQ(text.Count(), list.Count());
        for (int i = 0; i < list.Count(); ++i) {
            EXPECT_EQ(text.Line(i), list[i]) << i;
            EXPECT_EQ(text.IsEmpty(i), list[i].empty()) << i;
        }
        // Marked must hold for either UTF-16 mark as well as for texts the list calls SignedUTF8,
        // so the first two bytes are looked at here.
        const bool utf16_mark = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
        EXPECT_EQ(text.Marked(), list.SignedUTF8 || utf16_mark);
    }
    fs::remove_all(folder);
}

TEST_F(TextSplitter, ALargeFileIsHeldAsItsBytesNotAsAStringPerLine) {
    // Short lines, where a string per line costs most beside the bytes.
    std::string text;
    // Each hundredth line is a separator, the very last one included, so 200000 lines give exactly
    // 2000 pieces with nothing left over.
    for (int i = 0; i < 200000; ++i)
        text += (i % 100 == 99 ? std::string("<text>") : "w" + std::to_string(i % 10)) + "\r\n";
    Write("big.txt", text);
    TStringList results;
    // Opened after the test's text is built and written, so that this work is not done inside the
    // measured scope.
    test_support::PeakAllocationScope peak;
    EXPECT_EQ(Split("big.txt", results), 2000);
    // At its most: the bytes once (with a terminating zero), the first unit
    // of each line in 32 bits, the names of the pieces made (what is held
    // still) and working room for a piece on its way and the names' list
    // growing, well short of a second copy of the bytes or a decoded copy
    // of the whole text.
    const std::int64_t names = std::max<std::int64_t>(0, peak.Held());
    // Room for what is needed for a while only. Half the text is the allowance, so that a second
    // full copy of the bytes would go over the limit.
    const std::size_t piece_on_its_way = text.size() / 2;
    // The text is 198000 lines of 4 bytes and 2000 of 8, or 808000 bytes. With 800000 for the line
    // starts and 404000 of working room the limit is 2012001 bytes plus the names.
    EXPECT_LE(peak.Peak(), text.size() + 1 + 200000 * sizeof(std::uint32_t) +
                               static_cast<std::size_t>(names) + piece_on_its_way)
        << "the names hold " << names << " bytes";
}

// The page, along the road a user takes.
class FileUtilitiesSplitter : public FileUtilitiesFixture {
protected:
    void SetUp() override {
        FileUtilitiesFixture::SetUp();
        ShowPage(u"Splitter");
        // The destination exists beforehand because the page asks before it makes a missing one,
        // and that box would upset the tests that expect none.
        fs::create_directories(Path("dst"));
        // These tests split after the separator unless they say otherwise.
        form_->SplitAfterCheck->SetChecked(true);
        form_->BracketFirstLineCheck->SetChecked(false);
    }
    // The page's source "src", destination "dst" and separator "<text>",
    // typed as a user does.
    void FillThePageWithSrcDstAndTextSeparator() {
        form_->SplitSourceEdit->SetText(U("src"));
        form_->SplitDestEdit->SetText(U("dst"));
        form_->SplitSeparatorEdit->SetText(u"<text>");
    }
    // "Split now" over the filled page, which must show no box.
    void SplitSrcIntoDstShowingNoBox() {
        FillThePageWithSrcDstAndTextSeparator();
        // Must be in place before the click, so that a box is recorded in the transcript for the
        // check below.
        MessageBoxTestMode boxes;
        form_->SplitButton->Click();
        EXPECT_TRUE(boxes.Transcript().empty());
    }
    std::vector<UnicodeString> ResultsList() const {
        std::vector<UnicodeString> lines;
        for (int i = 0; i < form_->SplitResultsList->Items().Count(); ++i)
            lines.push_back(form_->SplitResultsList->Items()[i]);
        return lines;
    }
};

TEST_F(FileUtilitiesSplitter, SplitNowWritesThePiecesAndListsThemUnderFinished) {
    Write("src/corpus.big.txt", BigCorpus());
    SplitSrcIntoDstShowingNoBox();
    EXPECT_EQ(ResultsList(),
              (std::vector<UnicodeString>{u"finished", u"corpus.big.txt: 30 lines", u"Chunk (1) line 1 to 8",
                                          u"Chunk (2) line 9 to 19", u"Chunk (3) line 20 to 30"}));
    EXPECT_EQ(Read(Path("dst/corpusbig_txt/0002.txt")), CorpusLines(9, 19));
    // The label keeps the last folder handled, here the first of one.
    EXPECT_EQ(form_->SplitFolderLabel->Caption(), u"(1/1) " + U("src"));
}

TEST_F(FileUtilitiesSplitter, AUtf16TextWithEveryKindOfBreakIsCutAtItsLines) {
    // Big-endian, its lines ended by CR, LF, CR LF and a zero.
    const std::u16string text = u"t1\ra\nb\r\nc" + std::u16string(1, u'\0') + u"<text>\r\nx\ny\rz\r\nw\nv";
    // The bytes are put together by hand with the high byte of each unit first, behind the
    // big-endian mark.
    std::string bytes = "\xFE\xFF";
    for (char16_t c : text) {
        bytes += static_cast<char>(c >> 8);
        bytes += static_cast<char>(c & 0xFF);
    }
    Write("src/u.txt", bytes);
    SplitSrcIntoDstShowingNoBox();
    // The text has ten lines: t1, a, b, c, the separator, then x, y, z, w and v. The zero ends the
    // line "c" just as CR or LF would.
    EXPECT_EQ(ResultsList(),
              (std::vector<UnicodeString>{u"finished", u"u.txt: 10 lines", u"Chunk (1) line 1 to 5",
                                          u"Chunk (2) line 6 to 10"}));
    // The pieces are little-endian and their lines end in CR LF whatever the source used; "v",
    // which had no break, gets one too.
    EXPECT_EQ(Read(Path("dst/u_txt/0001.txt")), Utf16LeWithMark(u"t1\r\na\r\nb\r\nc\r\n<text>\r\n"));
    EXPECT_EQ(Read(Path("dst/u_txt/0002.txt")), Utf16LeWithMark(u"x\r\ny\r\nz\r\nw\r\nv\r\n"));
}

TEST_F(FileUtilitiesSplitter, AFileNameWithALineBreakStaysOneRowOfTheResults) {
    Write("src/new\nline.txt", BigCorpus());
    SplitSrcIntoDstShowingNoBox();
    // The rows are read by index, so a name that had been broken in two would show up as an extra
    // row.
    EXPECT_EQ(ResultsList(),
              (std::vector<UnicodeString>{u"finished", u"new\nline.txt: 30 lines", u"Chunk (1) line 1 to 8",
                                          u"Chunk (2) line 9 to 19", u"Chunk (3) line 20 to 30"}));
}

TEST_F(FileUtilitiesSplitter, FilesNeverShareAPieceFolderNorTakeAnEarlierOne) {
    // "a.b.txt" and "ab.txt" want the same folder.
    Write("src/a.b.txt", BigCorpus());
    std::string other = BigCorpus();
    // The search goes on from the same place and still ends, since the capitals no longer match.
    // The replacement has the same length, so sizes taken from CorpusLines can be used to cut this
    // text.
    for (std::size_t at = other.find("line"); at != std::string::npos; at = other.find("line", at))
        other.replace(at, 4, "LINE");
    Write("src/ab.txt", other);
    FillThePageWithSrcDstAndTextSeparator();
    MessageBoxTestMode boxes;
    form_->SplitButton->Click();
    // The first file takes the plain folder name and the second gets a number added; the different
    // letter case shows whose pieces lie in which folder.
    EXPECT_EQ(Read(Path("dst/ab_txt/0001.txt")), CorpusLines(1, 8));
    EXPECT_EQ(Read(Path("dst/ab_txt (2)/0001.txt")), other.substr(0, CorpusLines(1, 8).size()));
    // "finished" and, for each of the two files, a count of lines and three pieces: 1 + 2 * 4 = 9.
    EXPECT_EQ(ResultsList().size(), 9u);
    // A second run leaves the first one's pieces as they are.
    Write("dst/ab_txt/0001.txt", "edited");
    // With ab_txt and its (2) in place the second run goes on to (3) and (4), in the same order of
    // files.
    form_->SplitButton->Click();
    EXPECT_TRUE(boxes.Transcript().empty());
    EXPECT_EQ(Read(Path("dst/ab_txt/0001.txt")), "edited");
    EXPECT_EQ(Read(Path("dst/ab_txt (3)/0001.txt")), CorpusLines(1, 8));
    EXPECT_EQ(Read(Path("dst/ab_txt (4)/0003.txt")), other.substr(CorpusLines(1, 19).size()));
}

TEST_F(FileUtilitiesSplitter, ARunThatFailsRemovesEveryPieceItMadeAndSaysSo) {
    Write("src/a.txt", BigCorpus());
    // Its first piece is larger than a file may grow during the run.
    std::string wide;
    // Five lines of 502 bytes and the separator's 8 make a first piece of 2518 bytes, over the
    // limit of 2000 set below.
    for (int i = 1; i <= 12; ++i)
        wide += (i == 6 ? std::string("<text>") : std::string(500, 'w')) + "\r\n";
    Write("src/b.txt", wide);
    // With this folder there the run has to make another one for a.txt. That new folder must be
    // gone at the end and this one kept.
    Write("dst/a_txt/0001.txt", "earlier run");
    FillThePageWithSrcDstAndTextSeparator();
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrOk);
    {
        // The limit covers the click alone and ends with the block. The sources are written before
        // it, as b.txt itself is larger than the limit.
        ScopedFileSizeLimit limit(2000);
        form_->SplitButton->Click();
    }
    const std::vector<UnicodeString> texts = Texts(boxes);
    ASSERT_EQ(texts.size(), 1u);
    // The box names the piece that could not be written. By then the small pieces of a.txt may
    // have been made, and they must go as well.
    EXPECT_NE(texts[0].find(U("dst/b_txt/0001.txt")), UnicodeString::npos) << Utf16ToUtf8(texts[0]);
    EXPECT_TRUE(texts[0].ends_with(u"The split failed: no piece of this run was kept."));
    EXPECT_EQ(ResultsList().front(), u"The split failed: no piece of this run was kept.");
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(Path("dst")))
        left.push_back(fs::relative(entry.path(), Path("dst")).string());
    // The folder is read in no fixed order, so the names are sorted before they are compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"a_txt", "a_txt/0001.txt"}));
    EXPECT_EQ(Read(Path("dst/a_txt/0001.txt")), "earlier run");
}

TEST_F(FileUtilitiesSplitter, MissingSettingsShowOneBoxAndAFolderWithoutSeparatorsEndsNotFound) {
    Write("src/x.txt", "a\r\nb\r\n");
    form_->SplitSourceEdit->SetText(U("src"));
    form_->SplitSeparatorEdit->SetText(u"");
    MessageBoxTestMode boxes;
    // One answer for each of the two clicks that fail. The first click lacks two settings and
    // names both in a single box; the second has a destination but a separator starting with a
    // wildcard.
    boxes.QueueAnswers({mrOk, mrOk});
    form_->SplitButton->Click();
    form_->SplitDestEdit->SetText(U("dst"));
    form_->SplitSeparatorEdit->SetText(u"*x");
    form_->SplitButton->Click();
    EXPECT_EQ(Texts(boxes),
              (std::vector<UnicodeString>{u"Choose a destination folder\nChoose an end of text separator",
                                          u"The end of text separator may not start with *,#,? or ^"}));
    EXPECT_TRUE(fs::is_empty(Path("dst")));

    // The two boxes from above would otherwise still be in the transcript when it is checked for
    // being empty.
    boxes.ClearTranscript();
    form_->SplitSeparatorEdit->SetText(u"<text>");
    form_->SplitButton->Click();
    EXPECT_TRUE(boxes.Transcript().empty());
    // With no separator in the whole folder the heading says so in place of "finished", and the
    // rows of the file follow it.
    EXPECT_EQ(ResultsList(),
              (std::vector<UnicodeString>{u"<text> ****not found in " + U("src") + u" ****",
                                          u"x.txt: 2 lines", u"x.txt: 2 lines (<text> not found)"}));
}

TEST_F(FileUtilitiesSplitter, AMissingDestinationIsMadeWhenTheUserAgrees) {
    Write("src/corpus.big.txt", BigCorpus());
    // The source may be a single file and not just a folder.
    form_->SplitSourceEdit->SetText(U("src/corpus.big.txt"));
    form_->SplitDestEdit->SetText(U("new/dst"));
    form_->SplitSeparatorEdit->SetText(u"<text>");
    MessageBoxTestMode boxes;
    // The Yes answers the question about making the folder. Neither "new" nor "dst" exists yet, so
    // both levels have to be made before the pieces are written.
    boxes.QueueAnswers({mrYes});
    form_->SplitButton->Click();
    ASSERT_EQ(boxes.Transcript().size(), 1u);
    EXPECT_TRUE(Exists("new/dst/corpusbig_txt/0003.txt"));
}

} // namespace
} // namespace kn
