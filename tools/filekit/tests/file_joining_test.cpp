#include "platform/rtl/utf16_bytes.h"
#include "platform/testing/script_copies.h"
#include "platform/zip/zip_archive.h"
#include "tools/filekit/tests/filekit_test_support.h"

namespace kn {
namespace {

namespace fs = std::filesystem;
using test_support::FileUtilitiesFixture;

// The "Joiner" page, driven as a user fills it in and presses "Join now".
class FileUtilitiesJoiner : public FileUtilitiesFixture {
protected:
    void SetUp() override {
        FileUtilitiesFixture::SetUp();
        fs::create_directories(Path("src"));
        fs::create_directories(Path("dst"));
        ShowPage(u"Joiner");
        form_->EotEdit->SetText(u"=== # ===");
        form_->JoinSourceEdit->SetText(U("src"));
        form_->JoinDestEdit->SetText(U("dst"));
        form_->JoinMaskEdit->SetText(u"*.txt");
        form_->SameStructureCheck->SetChecked(false);
    }
    // Joins; the texts of the boxes shown.
    std::vector<UnicodeString> Join() {
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(mrOk);
        form_->JoinButton->Click();
        return Texts(boxes);
    }
    std::vector<std::string> DestinationFiles() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(Path("dst")))
            names.push_back(fs::relative(entry.path(), Path("dst")).string() +
                            (entry.is_directory() ? "/" : ""));
        std::sort(names.begin(), names.end());
        return names;
    }
};

// 7-bit text is the same in every form; the signed UTF-8 text makes the
// file UTF-8, and the UTF-16 text is written in it as UTF-8.
TEST_F(FileUtilitiesJoiner, EachTextFollowsItsNumberedEndOfTextLineWithCrLfInTheFormOfTheTextsRead) {
    Write("src/1.txt", "first text\r\n");
    Write("src/2.txt", "\xEF\xBB\xBF"
                       "caf\xC3\xA9 au lait\r\nsecond line\r\n");
    Write("src/3.txt", std::string("\xFF\xFEt\0h\0r\0e\0e\0", 12));
    EXPECT_EQ(Join(), std::vector<UnicodeString>{u"3 joined"});
    EXPECT_EQ(DestinationFiles(), std::vector<std::string>{"0.txt"});
    EXPECT_EQ(Read(Path("dst/0.txt")),
              "=== 1 ===\r\nfirst text\r\n=== 2 ===\r\ncaf\xC3\xA9 au lait\r\nsecond line\r\n"
              "=== 3 ===\r\nthree\r\n");
}

// Texts of every script, in every encoding, come out whole: the joiner file
// takes the form of its texts (a UTF-16 file with its mark, a UTF-8 file
// with the signature its first text had) and reads back as their text.
TEST_F(FileUtilitiesJoiner, TextsInEveryScriptAndEncodingAreJoinedWhole) {
    const auto& samples = test_support::ScriptSamples();
    for (const std::string encoding : {"utf8", "utf8sig", "utf16le", "utf16be"}) {
        SCOPED_TRACE(encoding);
        fs::remove_all(Path("src"));
        fs::remove_all(Path("dst"));
        fs::create_directories(Path("src"));
        fs::create_directories(Path("dst"));
        std::string expected;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const std::string text = std::string(samples[i].line) + "\r\n";
            for (const auto& copy : test_support::EncodedCopies(text))
                if (copy.encoding == encoding)
                    Write("src/" + std::to_string(i) + ".txt", copy.bytes);
            expected += "=== " + std::to_string(i + 1) + " ===\r\n" + text;
        }
        EXPECT_EQ(Join(),
                  std::vector<UnicodeString>{IntToStr(static_cast<int>(samples.size())) + u" joined"});
        const std::string joined = Read(Path("dst/0.txt"));
        for (const auto& copy : test_support::EncodedCopies(expected)) {
            if (copy.encoding == encoding) {
                EXPECT_EQ(joined, copy.bytes);
            }
        }
    }
}

// The maximum size counts the bytes written: two UTF-16 texts of 3,000
// characters (6,000 bytes each) do not fit one joiner file of 10 KB.
TEST_F(FileUtilitiesJoiner, TheMaximumSizeCountsTheBytesWritten) {
    const std::u16string cyrillic(3000, u'\u0434');
    Write("src/a.txt", std::string(kUtf16LeMark) + Utf16LeBytes(cyrillic));
    Write("src/b.txt", std::string(kUtf16LeMark) + Utf16LeBytes(cyrillic));
    form_->MaxSizeSpin->SetValue(10);
    EXPECT_EQ(Join(), std::vector<UnicodeString>{u"2 joined"});
    EXPECT_EQ(DestinationFiles(), (std::vector<std::string>{"0.txt", "1.txt"}));
    EXPECT_EQ(Read(Path("dst/1.txt")),
              std::string(kUtf16LeMark) + Utf16LeBytes(u"=== 2 ===\r\n" + cyrillic + u"\r\n"));
}

TEST_F(FileUtilitiesJoiner, AJoinerFileIsClosedWhenTheNextTextWouldPassTheMaximumSize) {
    struct Case {
        std::vector<std::size_t> lengths;
        std::vector<std::string> files;
    };
    for (const Case& c : {Case{{6000, 6000, 6000}, {"0.txt", "1.txt", "2.txt"}},
                          // Too long for even an empty file: the number moves on past 0.
                          Case{{12000, 3000}, {"1.txt", "2.txt"}}}) {
        fs::remove_all(Path("src"));
        fs::remove_all(Path("dst"));
        fs::create_directories(Path("dst"));
        for (std::size_t i = 0; i < c.lengths.size(); ++i)
            Write("src/t" + std::to_string(i) + ".txt", std::string(c.lengths[i], 'x') + "\r\n");
        form_->MaxSizeSpin->SetValue(10);
        EXPECT_EQ(Join(),
                  std::vector<UnicodeString>{IntToStr(static_cast<int>(c.lengths.size())) + u" joined"});
        EXPECT_EQ(DestinationFiles(), c.files);
    }
}

TEST_F(FileUtilitiesJoiner, OneFilePerFolderMirrorsTheSourceFoldersOrJoinsAllIntoOne) {
    Write("src/top.txt", "top\r\n");
    Write("src/x/a.txt", "a\r\n");
    Write("src/x/y/b.txt", "b\r\n");
    Write("src/empty/skip.htm", "not a text\r\n");
    form_->OnePerFolderCheck->SetChecked(true);
    form_->SameStructureCheck->SetChecked(true);
    EXPECT_EQ(Join(), std::vector<UnicodeString>{u"3 joined"});
    EXPECT_EQ(DestinationFiles(), (std::vector<std::string>{"0.txt", "x.txt", "x/", "x/y.txt"}));
    EXPECT_EQ(Read(Path("dst/x/y.txt")), "=== 3 ===\r\nb\r\n");
    EXPECT_EQ(Read(Path("dst/0.txt")), "=== 1 ===\r\ntop\r\n");

    fs::remove_all(Path("dst"));
    fs::create_directories(Path("dst"));
    form_->SameStructureCheck->SetChecked(false);
    EXPECT_EQ(Join(), std::vector<UnicodeString>{u"3 joined"});
    EXPECT_EQ(DestinationFiles(), std::vector<std::string>{"0.txt"});
    EXPECT_EQ(Read(Path("dst/0.txt")), "=== 1 ===\r\ntop\r\n=== 2 ===\r\na\r\n=== 3 ===\r\nb\r\n");
}

TEST_F(FileUtilitiesJoiner, AZipMemberIsJoinedLikeAFile) {
    {
        TZipArchive zip;
        zip.Create(U("src/z.zip"));
        zip.AddMember(u"m.txt", "zipped text\r\n");
        zip.Close();
    }
    EXPECT_EQ(Join(), std::vector<UnicodeString>{u"1 joined"});
    EXPECT_EQ(Read(Path("dst/0.txt")), "=== 1 ===\r\nzipped text\r\n");
}

// An 8-bit joiner file that meets a text its code page lacks a character of
// becomes UTF-8, the texts it held already included: none is lost.
TEST_F(FileUtilitiesJoiner, TextsThatCouldNotBeWrittenAreNamedAndNoCharacterIsLost) {
    Write("src/a.txt", "alph\xE1\r\n");
    Write("src/b.txt", "\xEF\xBB\xBF"
                       "\xCE\xA9 omega\r\n");
    fs::create_directories(Path("dst/0.txt"));
    std::vector<UnicodeString> texts = Join();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].substr(0, 9), u"0 joined\n");
    for (const char* name : {"src/a.txt", "src/b.txt"})
        EXPECT_NE(texts[0].find(U(name) + u" could not be written to " + U("dst/0.txt")), UnicodeString::npos)
            << Utf16ToUtf8(texts[0]);

    fs::remove_all(Path("dst/0.txt"));
    EXPECT_EQ(Join(), std::vector<UnicodeString>{u"2 joined"});
    EXPECT_EQ(Read(Path("dst/0.txt")), "=== 1 ===\r\nalph\xC3\xA1\r\n=== 2 ===\r\n\xCE\xA9 omega\r\n");

    // An 8-bit joiner file already on disk is rewritten as UTF-8 when the
    // next join brings a text its code page cannot hold.
    fs::remove_all(Path("dst/0.txt"));
    fs::remove(Path("src/b.txt"));
    EXPECT_EQ(Join(), std::vector<UnicodeString>{u"1 joined"});
    EXPECT_EQ(Read(Path("dst/0.txt")), "=== 1 ===\r\nalph\xE1\r\n");
    fs::remove(Path("src/a.txt"));
    Write("src/c.txt", "\xD0\xB4\xD0\xB0 \xE6\x9D\x83\r\n");
    EXPECT_EQ(Join(), std::vector<UnicodeString>{u"1 joined"});
    EXPECT_EQ(Read(Path("dst/0.txt")),
              "=== 1 ===\r\nalph\xC3\xA1\r\n=== 1 ===\r\n\xD0\xB4\xD0\xB0 \xE6\x9D\x83\r\n");
}

TEST_F(FileUtilitiesJoiner, AJoinThatCannotStartSaysWhy) {
    Write("src/a.htm", "no text file\r\n");
    // Names differing only in case are two folders here.
    fs::create_directories(Path("Src"));
    struct Case {
        const char16_t* eot;
        std::string destination;
        UnicodeString text;
    };
    for (const Case& c : {Case{u"", "dst", u"Choose an end of text separator"},
                          Case{u"=== # ===", "src/", u"source and destination must differ"},
                          Case{u"=== # ===", "dst", u"no files to process"},
                          Case{u"=== # ===", "Src", u"no files to process"}}) {
        form_->EotEdit->SetText(c.eot);
        form_->JoinDestEdit->SetText(U(c.destination));
        EXPECT_EQ(Join(), std::vector<UnicodeString>{c.text});
    }
    EXPECT_TRUE(fs::is_empty(Path("dst")));
    EXPECT_TRUE(fs::is_empty(Path("Src")));
}

// A destination typed that does not exist is named and offered to be made:
// No leaves it missing and says so, Yes makes it and joins into it.
TEST_F(FileUtilitiesJoiner, AMissingDestinationIsNamedAndMadeWhenTheUserSaysYes) {
    Write("src/1.txt", "first text\r\n");
    form_->JoinDestEdit->SetText(U("made/here"));
    MessageBoxTestMode boxes;
    boxes.QueueAnswers({mrNo, mrOk});
    form_->JoinButton->Click();
    const std::vector<UnicodeString> refused = Texts(boxes);
    ASSERT_EQ(refused.size(), 2u);
    EXPECT_NE(refused[0].find(U("made/here")), UnicodeString::npos) << Utf16ToUtf8(refused[0]);
    EXPECT_EQ(refused[1], u"Choose a destination folder");
    EXPECT_FALSE(fs::exists(Path("made")));

    boxes.ClearTranscript();
    boxes.QueueAnswers({mrYes, mrOk});
    form_->JoinButton->Click();
    EXPECT_EQ(Texts(boxes).back(), u"1 joined");
    EXPECT_EQ(Read(Path("made/here/0.txt")), "=== 1 ===\r\nfirst text\r\n");
}

// Joined with the joiner's defaults and split again with the splitter's
// (only the marker typed as the separator): each piece is one text, whole,
// after its own marker line; no piece ends with the next text's marker, and
// no title line is put in brackets.
TEST_F(FileUtilitiesJoiner, JoiningThenSplittingWithTheDefaultsGivesBackTheTexts) {
    const std::vector<std::string> texts = {
        "The Harbour\r\nline two\r\nline three\r\nline four\r\nline five\r\nline six\r\n",
        "Night Song\r\nverse two\r\nverse three\r\nverse four\r\nverse five\r\nverse six\r\n",
        "Letters\r\none\r\ntwo\r\nthree\r\nfour\r\nfive\r\n"};
    for (std::size_t i = 0; i < texts.size(); ++i)
        Write("src/" + std::to_string(i + 1) + ".txt", texts[i]);
    form_->EotEdit->SetText(u"<text #>");
    EXPECT_EQ(Join(), std::vector<UnicodeString>{u"3 joined"});

    ShowPage(u"Splitter");
    form_->SplitSourceEdit->SetText(U("dst/0.txt"));
    form_->SplitDestEdit->SetText(U("pieces"));
    form_->SplitSeparatorEdit->SetText(u"<text");
    MessageBoxTestMode boxes;
    boxes.QueueAnswers({mrYes, mrOk});
    form_->SplitButton->Click();
    std::vector<std::string> pieces;
    for (const auto& entry : fs::recursive_directory_iterator(Path("pieces")))
        if (entry.is_regular_file())
            pieces.push_back(entry.path().string());
    std::sort(pieces.begin(), pieces.end());
    ASSERT_EQ(pieces.size(), texts.size()) << ::testing::PrintToString(pieces);
    for (std::size_t i = 0; i < texts.size(); ++i)
        EXPECT_EQ(Read(pieces[i]), "<text " + std::to_string(i + 1) + ">\r\n" + texts[i]) << pieces[i];
}

} // namespace
} // namespace kn
