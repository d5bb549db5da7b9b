/*
 * Drives the Rename page of the file utilities window through its own controls and checks what
 * ends up on disk. A test writes files, fills the page, presses the find button and then the
 * rename button, with the answers to the message boxes queued before the click that asks for them.
 * Finding comes first, because it collects the files and enables renaming. Results are read back
 * from the folder, the memo and the box texts.
 */
#include "platform/win/file_services.h"
#include "tools/filekit/tests/filekit_test_support.h"

#include <set>

namespace kn {
namespace {

namespace fs = std::filesystem;
using test_support::FileUtilitiesFixture;

struct TRenameCase {
    std::vector<std::string> files;
    std::string mask;
    int start = 0;
    std::string name_template;
    std::string new_format = "yyyy_mm_dd";
    std::set<std::string> renamed;
};

class FileRenamer : public FileUtilitiesFixture {
protected:
    void SetUp() override {
        FileUtilitiesFixture::SetUp();
        ShowPage(u"Rename");
    }
    // Sets all five inputs but presses nothing. The table test reuses one window, so a field left
    // unset would still hold the previous row's value.
    void Fill(const std::string& folder, const std::string& mask, int start, const std::string& name_template,
              const std::string& new_format = "yyyy_mm_dd") {
        form_->RenameFolderEdit->SetText(U(folder));
        form_->NewNameMaskEdit->SetText(Utf8ToUtf16(mask));
        form_->StartNumberSpin->SetValue(start);
        form_->NewNameTemplateEdit->SetText(Utf8ToUtf16(name_template));
        form_->NewDateFormatEdit->SetText(Utf8ToUtf16(new_format));
    }
    // Compared as a whole, the set also catches an old name left behind; directory_iterator gives
    // no fixed order.
    std::set<std::string> Names(const std::string& folder) const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(Path(folder)))
            names.insert(entry.path().filename().string());
        return names;
    }
    // Both buttons write here: after a find it holds the paths and a count, after a rename only
    // the result lines.
    std::vector<UnicodeString> Memo() const {
        std::vector<UnicodeString> lines;
        for (int i = 0; i < form_->RenameMemo->Lines().Count(); ++i)
            lines.push_back(form_->RenameMemo->Lines()[i]);
        return lines;
    }
};

// The # marks are a zero-padded counter: KV#### from 7 gives KV0007. A mask without # yields the
// bare number, so ABC from 9 gives 9 and 10. In a template ~ skips a character while ^ and A keep
// one: ~~~^^ on vol07b keeps 07, which follows ED002 to make ED00207. In the last row N1.txt still
// exists when its own turn comes, so counting moves on to N2 and z.txt gets N3.
TEST_F(FileRenamer, MaskAndTemplateMakeTheNewNames) {
    const std::vector<TRenameCase> cases = {
        {{"a.txt", "b.txt", "c.txt"},
         "KV####",
         7,
         "",
         "yyyy_mm_dd",
         {"KV0007.txt", "KV0008.txt", "KV0009.txt"}},
        {{"a.txt", "b.txt"}, "ABC", 9, "", "yyyy_mm_dd", {"9.txt", "10.txt"}},
        {{"vol07b.txt"}, "ED###", 2, "~~~^^", "yyyy_mm_dd", {"ED00207.txt"}},
        {{"abcdefgh.txt"}, "", 0, "AA~~", "yyyy_mm_dd", {"ab.txt"}},
        {{"memo1998_11_30.txt"}, "", 0, "~~~~^^^^^^^^^^", "dd_mm_yyyy", {"30_11_1998.txt"}},
        // A name equal to the old one is taken.
        {{"N1.txt", "z.txt"}, "N#", 1, "", "yyyy_mm_dd", {"N2.txt", "N3.txt"}},
    };
    for (std::size_t c = 0; c < cases.size(); ++c) {
        const TRenameCase& item = cases[c];
        const std::string folder = "case" + std::to_string(c);
        for (const std::string& file : item.files)
            Write(folder + "/" + file, file);
        Fill(folder, item.mask, item.start, item.name_template, item.new_format);
        form_->FindRenamesButton->Click();
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(mrOk);
        form_->RenameButton->Click();
        EXPECT_EQ(Names(folder), item.renamed) << "case " << c;
        EXPECT_EQ(Memo(), std::vector<UnicodeString>{u"finished"}) << "case " << c;
        // An accepted mask settles the matter, so the row with both a mask and a template is asked
        // about the mask alone.
        const UnicodeString question =
            item.mask.empty() ? u"OK to use " + Utf8ToUtf16(item.name_template) + u" as a template?"
                              : u"OK to use " + Utf8ToUtf16(item.mask) + u" as a mask?";
        EXPECT_EQ(Texts(boxes), std::vector<UnicodeString>{question}) << "case " << c;
    }
}

TEST_F(FileRenamer, MoveByDatePutsTheFileInItsYearAndMonthFolderWithThatDate) {
    Write("memos/memo1998_11_30.txt", "memo");
    Fill("memos", "", 0, "~~~~^^^^^^^^^^", "dd_mm_yyyy");
    form_->MoveByDateCheck->SetChecked(true);
    form_->FindRenamesButton->Click();
    MessageBoxTestMode boxes;
    boxes.QueueAnswers({mrOk, mrYes});
    form_->RenameButton->Click();
    const std::string moved = Path("memos/1998/11/30_11_1998.txt");
    EXPECT_EQ(Read(moved), "memo");
    EXPECT_FALSE(Exists("memos/memo1998_11_30.txt"));
    EXPECT_EQ(LocalDay(moved), (std::vector<int>{1998, 11, 30}));
    EXPECT_EQ(Texts(boxes), (std::vector<UnicodeString>{u"OK to use ~~~~^^^^^^^^^^ as a template?",
                                                        u"OK to Use year and month to move files?"}));
}

// Cancel at the second question drops the whole rename, not just the move, although the template
// was already accepted. The memo still says finished.
TEST_F(FileRenamer, CancellingTheMoveQuestionRenamesNothing) {
    Write("memos/memo1998_11_30.txt", "memo");
    Fill("memos", "", 0, "~~~~^^^^^^^^^^", "dd_mm_yyyy");
    form_->MoveByDateCheck->SetChecked(true);
    form_->FindRenamesButton->Click();
    MessageBoxTestMode boxes;
    boxes.QueueAnswers({mrOk, mrCancel});
    form_->RenameButton->Click();
    EXPECT_EQ(Names("memos"), std::set<std::string>{"memo1998_11_30.txt"});
    EXPECT_EQ(Memo(), std::vector<UnicodeString>{u"finished"});
}

// AA~~ turns both abxx and abyy into ab. A template has no counter to try a next name, so the
// second file stays as it was and gets a memo line.
TEST_F(FileRenamer, ATemplateNameThatIsTakenKeepsTheOldNameAndIsListed) {
    Write("t/abxx.txt", "x");
    Write("t/abyy.txt", "y");
    Fill("t", "", 0, "AA~~");
    form_->FindRenamesButton->Click();
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrOk);
    form_->RenameButton->Click();
    EXPECT_EQ(Names("t"), (std::set<std::string>{"ab.txt", "abyy.txt"}));
    EXPECT_EQ(Read(Path("t/ab.txt")), "x");
    EXPECT_EQ(Memo(), (std::vector<UnicodeString>{U("t/abyy.txt") + u" not renamed!", u"finished"}));
}

TEST_F(FileRenamer, ADeclinedMaskLeavesTheNamesToTheTemplate) {
    Write("t/abxx.txt", "x");
    Fill("t", "KV##", 0, "AA~~");
    form_->FindRenamesButton->Click();
    MessageBoxTestMode boxes;
    boxes.QueueAnswers({mrCancel, mrOk});
    form_->RenameButton->Click();
    EXPECT_EQ(Names("t"), std::set<std::string>{"ab.txt"});
    EXPECT_EQ(Texts(boxes),
              (std::vector<UnicodeString>{u"OK to use KV## as a mask?", u"OK to use AA~~ as a template?"}));
}

// Names that are not UTF-8 are found, listed apart from a name that looks
// alike and renamed, each file keeping its own contents.
TEST_F(FileRenamer, NamesThatAreNotUtf8AreListedApartAndRenamed) {
    // The lone byte E9 is not valid UTF-8, while EF BF BD encodes U+FFFD, the character lossy
    // decoders put in for bad bytes. Decoded that way, the first two names would look the same and
    // the first file could no longer be reached by its name.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"a\xE9.txt", "latin-1"},
        {"a\xEF\xBF\xBD.txt", "replacement character"},
        {"caf\xE9.txt", "caf"},
    };
    for (const auto& [name, bytes] : files)
        Write("n/" + name, bytes);
    Fill("n", "KV#", 1, "");
    form_->FindRenamesButton->Click();
    EXPECT_EQ(Memo(), (std::vector<UnicodeString>{U("n/a\xE9.txt"), U("n/a\xEF\xBF\xBD.txt"),
                                                  U("n/caf\xE9.txt"), u"3 files"}));
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrOk);
    form_->RenameButton->Click();
    EXPECT_EQ(Names("n"), (std::set<std::string>{"KV1.txt", "KV2.txt", "KV3.txt"}));
    std::set<std::string> contents;
    for (const char* name : {"n/KV1.txt", "n/KV2.txt", "n/KV3.txt"})
        contents.insert(Read(Path(name)));
    EXPECT_EQ(contents, (std::set<std::string>{"latin-1", "replacement character", "caf"}));
}

// Goes through three states: no folder chosen, a fresh listing, and a stale one. The vanished
// a.txt uses up no number, so b and c become KV1 and KV2.
TEST_F(FileRenamer, FindFilesListsTheFilesAndEnablesRenameAndAFileGoneSinceIsPassedOver) {
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrOk);
    form_->FindRenamesButton->Click();
    EXPECT_EQ(Texts(boxes), std::vector<UnicodeString>{u"Choose a drive & folder, please"});
    EXPECT_FALSE(form_->RenameButton->Enabled());

    for (const char* file : {"f/a.txt", "f/b.txt", "f/c.txt"})
        Write(file, "text");
    Fill("f", "KV#", 1, "");
    form_->FindRenamesButton->Click();
    EXPECT_EQ(Memo(), (std::vector<UnicodeString>{U("f/a.txt"), U("f/b.txt"), U("f/c.txt"), u"3 files"}));
    EXPECT_TRUE(form_->RenameButton->Enabled());

    fs::remove(Path("f/a.txt"));
    boxes.QueueAnswer(mrOk);
    form_->RenameButton->Click();
    EXPECT_EQ(Names("f"), (std::set<std::string>{"KV1.txt", "KV2.txt"}));
    EXPECT_EQ(Memo(), std::vector<UnicodeString>{u"finished"});
}

} // namespace
} // namespace kn
