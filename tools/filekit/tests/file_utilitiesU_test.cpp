/*
 * Exercises the file utilities window page by page: start-up and status bar, file comparison,
 * counting and deleting, chunking and restoring, and word highlighting. Tests type paths into the
 * real edits, click the real buttons and then look at captions, the message panel, recorded
 * message boxes and the files on disk. Answers are queued before the click that raises the boxes,
 * since the question is asked during it. The chunker tests lean on a chain: a copy fills in the
 * first chunk's name, and a restore starts from that name.
 */
#include "components/styledlist/My_StyledTMSComponents_lists.h"
#include "genpack1/Kdef_timing.h"
#include "platform/testing/file_size_limit.h"
#include "platform/testing/scoped_env.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "tools/filekit/tests/filekit_test_support.h"

#include <QCoreApplication>
#include <random>
#include <set>
#include <sys/stat.h>

namespace kn {
namespace {

namespace fs = std::filesystem;
using test_support::FileUtilitiesFixture;

class FileUtilitiesWindow : public FileUtilitiesFixture {};

TEST_F(FileUtilitiesWindow, OpensOnDatesTheFirstTimeAndOnThePageLastUsedLater) {
    EXPECT_EQ(form_->Caption(), u"Korvane File Utilities");
    ASSERT_EQ(form_->PageControl1->AdvPageCount(), 12);
    EXPECT_EQ(form_->PageControl1->AdvPages(form_->PageControl1->ActivePageIndex())->Caption(), u"Dates");
    ShowPage(u"Joiner");
    // Destroying the old window first matters: assigning the new one directly would construct it
    // while the old one still lived, which is not how a later start goes.
    form_.reset();
    form_ = std::make_unique<TFormFileUtilities>(nullptr);
    form_->Show();
    EXPECT_EQ(form_->PageControl1->AdvPages(form_->PageControl1->ActivePageIndex())->Caption(), u"Joiner");
    EXPECT_EQ(form_->ActivePageHelpContext(), 4670);
}

TEST_F(FileUtilitiesWindow, TheStatusBarGivesThePagesHelpAndRaisesTheStopStateByOne) {
    std::vector<std::int32_t> asked;
    const THelpProc saved = Global_HelpProc;
    Global_HelpProc = [&asked](std::int32_t context) { asked.push_back(context); };
    for (const char16_t* page : {u"Compare 2 Files", u"Find Holes"}) {
        ShowPage(page);
        form_->AdvOfficeStatusBar1PanelClick(form_.get(), tusp_help);
    }
    Global_HelpProc = saved;
    EXPECT_EQ(asked, (std::vector<std::int32_t>{4160, 5630}));
    form_->AdvOfficeStatusBar1PanelClick(form_.get(), tusp_stop);
    EXPECT_EQ(global_panic_state, panic_stop_at_EOF);
    form_->AdvOfficeStatusBar1PanelClick(form_.get(), tusp_stop);
    EXPECT_EQ(global_panic_state, panic_stop_asap);
}

class FileUtilitiesCompare : public FileUtilitiesFixture {
protected:
    void Compare(const std::string& a, const std::string& b) {
        form_->File1Edit->SetText(U(a));
        form_->File2Edit->SetText(U(b));
        form_->CompareButton->Click();
    }
    // The four result boxes in order. The tests below show the first ticked for two 4-byte files
    // and clear for 10 bytes against 8, the second clear when the bytes differ, and the third
    // clear when one file's mode is changed to 0600.
    std::vector<bool> Results() const {
        std::vector<bool> checked;
        for (int i = 0; i < 4; ++i)
            checked.push_back(form_->ResultsGroup->ItemChecked(i));
        return checked;
    }
};

TEST_F(FileUtilitiesCompare, APerfectDuplicateOffersBothDeletesAndDeleteFile1MovesItToTheTrash) {
    Write("a.txt", "same bytes");
    // A true copy: same bytes, mode and time, another file.
    fs::copy_file(Path("a.txt"), Path("b.txt"));
    fs::last_write_time(Path("b.txt"), fs::last_write_time(Path("a.txt")));
    ShowPage(u"Compare 2 Files");
    Compare("a.txt", "b.txt");
    EXPECT_EQ(form_->File2Edit->InitialDir(), Utf8ToUtf16(root_ + "/"));
    EXPECT_EQ(Results(), std::vector<bool>(4, true));
    EXPECT_EQ(MessagePanel(), u"perfect duplicates");
    EXPECT_EQ(form_->MatchLabel->Caption(), u"first 100.00 % match");
    EXPECT_TRUE(form_->DeleteFile1Button->Enabled());
    EXPECT_TRUE(form_->DeleteFile2Button->Enabled());

    // Leaving the page withdraws both delete buttons, so a delete can't act on an old comparison;
    // the files have to be compared again below before the button works.
    ShowPage(u"Joiner");
    EXPECT_FALSE(form_->DeleteFile1Button->Enabled());
    EXPECT_FALSE(form_->DeleteFile2Button->Enabled());

    ShowPage(u"Compare 2 Files");
    Compare("a.txt", "b.txt");
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrOk);
    form_->DeleteFile1Button->Click();
    EXPECT_EQ(Texts(boxes), std::vector<UnicodeString>{u"Delete " + U("a.txt") + u"?"});
    EXPECT_FALSE(Exists("a.txt"));
    EXPECT_EQ(Read(Trash() + "/a.txt"), "same bytes");
    EXPECT_EQ(Read(Path("b.txt")), "same bytes");
}

TEST_F(FileUtilitiesCompare, OneFileUnderTwoNamesIsTheSameFileAndOffersNoDelete) {
    Write("a.txt", "one file");
    fs::create_symlink(Path("a.txt"), Path("link.txt"));
    fs::create_hard_link(Path("a.txt"), Path("hard.txt"));
    const std::pair<const char*, const char*> pairs[] = {{"a.txt", "a.txt"},
                                                         {"a.txt", "./a.txt"},
                                                         {"a.txt", "link.txt"},
                                                         {"link.txt", "a.txt"},
                                                         {"hard.txt", "a.txt"}};
    ShowPage(u"Compare 2 Files");
    for (const auto& [first, second] : pairs) {
        SCOPED_TRACE(std::string(first) + " / " + second);
        Compare(first, second);
        EXPECT_EQ(Results(), std::vector<bool>(4, true));
        EXPECT_EQ(MessagePanel(), u"the same file");
        EXPECT_FALSE(form_->DeleteFile1Button->Enabled());
        EXPECT_FALSE(form_->DeleteFile2Button->Enabled());
    }
}

TEST_F(FileUtilitiesCompare, DifferentFilesShowTheirShareOfMatchingBytesAndAMissingFileClearsTheResult) {
    Write("a.txt", "abcd");
    Write("b.txt", "abXd");
    Compare("a.txt", "b.txt");
    // Three of the four positions agree, c against X being the odd one: 3 / 4 is 75.00 %.
    EXPECT_EQ(form_->MatchLabel->Caption(), u"first 75.00 % match");
    EXPECT_EQ(MessagePanel(), u"a.txt and b.txt differ");
    // Written in the same way a moment apart: only the contents differ.
    EXPECT_TRUE(Results()[0]);
    EXPECT_FALSE(Results()[1]);
    EXPECT_TRUE(Results()[2]);
    EXPECT_FALSE(form_->DeleteFile1Button->Enabled());

    fs::copy_file(Path("a.txt"), Path("c.txt"));
    fs::last_write_time(Path("c.txt"), fs::last_write_time(Path("a.txt")));
    Compare("a.txt", "c.txt");
    // The button has to be enabled at this point, or the check that a missing file disables it
    // would prove nothing.
    ASSERT_TRUE(form_->DeleteFile1Button->Enabled());
    Compare("a.txt", "missing.txt");
    EXPECT_EQ(form_->MatchLabel->Caption(), u"");
    EXPECT_EQ(Results(), std::vector<bool>(4, false));
    EXPECT_FALSE(form_->DeleteFile1Button->Enabled());
    EXPECT_FALSE(form_->DeleteFile2Button->Enabled());
}

// The files are 10 and 8 bytes long, yet match fully once carriage returns and line feeds are
// skipped. Such a match is no duplicate, and the result boxes stay clear.
TEST_F(FileUtilitiesCompare, FilesThatDifferOnlyInTheirLineBreaksMatchWithTheLineBreaksIgnored) {
    Write("dos.txt", "one\r\ntwo\r\n");
    Write("unix.txt", "one\ntwo\n");
    chmod(Path("unix.txt").c_str(), 0600);
    Compare("dos.txt", "unix.txt");
    EXPECT_EQ(form_->MatchLabel->Caption(),
              u"first 100.00 % match\n(carriage-returns and line-breaks ignored)");
    EXPECT_FALSE(Results()[0]);
    EXPECT_FALSE(Results()[1]);
    EXPECT_FALSE(Results()[2]);
}

class FileUtilitiesCount : public FileUtilitiesFixture {
protected:
    void SetUp() override {
        FileUtilitiesFixture::SetUp();
        for (const char* name : {"tree/a.txt", "tree/sub/b.txt", "tree/sub/deeper/c.txt", "tree/page.htm"})
            Write(name, "text");
        ShowPage(u"Count and/or Delete");
        form_->CountRootEdit->SetText(U("tree"));
        form_->CountSubFoldersCheck->SetChecked(true);
    }
};

TEST_F(FileUtilitiesCount, CountReportsTheMatchingFilesOfTheTreeAndAnEmptyMaskDoesNothing) {
    // No answer is queued for the empty mask, since neither button may show a box; the transcript
    // proves it.
    MessageBoxTestMode boxes;
    form_->CountMaskEdit->SetText(u"");
    form_->CountButton->Click();
    form_->DeleteNowButton->Click();
    EXPECT_TRUE(boxes.Transcript().empty());

    form_->CountMaskEdit->SetText(u"*.txt");
    boxes.QueueAnswer(mrOk);
    form_->CountButton->Click();
    EXPECT_EQ(Texts(boxes), std::vector<UnicodeString>{u"3 files to process"});
}

// A No to the first question ends the run there. With Yes and OK three boxes appear: two
// questions, then the report of 3 deleted. The mask spares page.htm, and the matching files from
// all three levels land in the trash.
TEST_F(FileUtilitiesCount, DeleteNowAsksTwiceThenMovesTheMatchingFilesToTheTrash) {
    MessageBoxTestMode boxes;
    form_->CountMaskEdit->SetText(u"*.txt");
    boxes.QueueAnswers({mrNo});
    form_->DeleteNowButton->Click();
    EXPECT_TRUE(Exists("tree/a.txt"));

    boxes.ClearTranscript();
    boxes.QueueAnswers({mrYes, mrOk, mrOk});
    form_->DeleteNowButton->Click();
    const std::vector<UnicodeString> texts = Texts(boxes);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_NE(texts[0].find(u"delete *.txt text files in " + U("tree") + u" and all sub-folders of it"),
              UnicodeString::npos)
        << Utf16ToUtf8(texts[0]);
    EXPECT_EQ(texts[2], u"3 deleted");
    for (const char* leaf : {"a.txt", "b.txt", "c.txt"})
        EXPECT_TRUE(InTrash(leaf)) << leaf;
    EXPECT_FALSE(Exists("tree/a.txt"));
    EXPECT_FALSE(Exists("tree/sub/deeper/c.txt"));
    EXPECT_TRUE(Exists("tree/page.htm"));
}

class FileUtilitiesChunker : public FileUtilitiesFixture {
protected:
    void SetUp() override {
        FileUtilitiesFixture::SetUp();
        ShowPage(u"File Chunker");
        // The size counts units of 1024 bytes, so a chunk holds 102400. A file of 250000 bytes
        // makes three chunks: two full ones and a last one of 45200.
        form_->ChunkSizeSpin->SetValue(100);
        fs::create_directories(Path("chunks"));
        fs::create_directories(Path("restored"));
    }
    // Repeatable test data. Because 251 is prime, the values run through 0 to 250 once before
    // repeating: 0, 138, 25 and so on. 102400 is no multiple of 251, so the three chunks of a
    // 250000-byte file start at different points of the cycle and a swap of two would change the
    // restored bytes.
    static std::string Bytes(std::size_t n) {
        std::string bytes(n, '\0');
        for (std::size_t i = 0; i < n; ++i)
            bytes[i] = static_cast<char>((i * 7919) % 251);
        return bytes;
    }
    void Copy(const std::string& file, const std::string& folder) {
        // An empty name must reach the edit as empty text; U would turn it into a path.
        form_->ChunkFileEdit->SetText(file.empty() ? UnicodeString() : U(file));
        form_->ChunkFolderEdit->SetText(U(folder));
        form_->ChunkCopyButton->Click();
    }
};

// A file of exactly one chunk size is refused as well, since it must be bigger. When two
// conditions fail they share one box, joined by && on a new line.
TEST_F(FileUtilitiesChunker, CopyRefusesWhatItCannotChunkWithOneLineForEachFailedCondition) {
    MessageBoxTestMode boxes;
    Write("exact.bin", Bytes(102400));
    boxes.QueueAnswers({mrOk, mrOk});
    Copy("exact.bin", "chunks");
    Copy("", "nowhere");
    EXPECT_EQ(Texts(boxes), (std::vector<UnicodeString>{u"file isn't bigger than chunk size",
                                                        u"no file specified\n&& \"" + U("nowhere") +
                                                            u"\" isn't a folder"}));
    EXPECT_TRUE(fs::is_empty(Path("chunks")));
}

TEST_F(FileUtilitiesChunker, ChunksRestoreTheSameBytesElsewhereAndAMissingChunkIsAProblem) {
    const std::string original = Bytes(250000);
    Write("big.bin", original);
    for (const bool compress : {false, true}) {
        SCOPED_TRACE(compress ? "compressed" : "plain");
        // Both rounds use the same folder, so the plain chunks are cleared away before the
        // compressed ones are counted.
        fs::remove_all(Path("chunks"));
        fs::create_directories(Path("chunks"));
        fs::remove(Path("restored/big.bin"));
        MessageBoxTestMode boxes;
        form_->CompressCheck->SetChecked(compress);
        Copy("big.bin", "chunks");
        EXPECT_EQ(MessagePanel(), u"3 chunks created in " + U("chunks"));
        const UnicodeString first = form_->FirstChunkEdit->Text();
        ASSERT_FALSE(first.empty());
        EXPECT_EQ(ExtractFilePath(first), U("chunks") + u"/");

        form_->RestoreToEdit->SetText(U("restored"));
        form_->RestoreButton->Click();
        EXPECT_TRUE(boxes.Transcript().empty());
        EXPECT_EQ(MessagePanel(), u"chunks restored as " + U("restored/big.bin"));
        EXPECT_EQ(Read(Path("restored/big.bin")), original);

        fs::remove(Path("restored/big.bin"));
        std::vector<fs::path> chunks;
        for (const auto& entry : fs::directory_iterator(Path("chunks")))
            chunks.push_back(entry.path());
        // Directory order is not fixed. Sorted, the entry at index 1 is the middle chunk, so the
        // gap lies inside the set while the first chunk, where restoring starts, is still there.
        std::sort(chunks.begin(), chunks.end());
        ASSERT_EQ(chunks.size(), 3u);
        fs::remove(chunks[1]);
        boxes.QueueAnswer(mrOk);
        form_->RestoreButton->Click();
        EXPECT_EQ(Texts(boxes), std::vector<UnicodeString>{u"problem restoring " + first});
        EXPECT_FALSE(Exists("restored/big.bin"));
    }
}

TEST_F(FileUtilitiesChunker, ADamagedChunkIsAProblemToo) {
    Write("big.bin", Bytes(250000));
    Copy("big.bin", "chunks");
    const UnicodeString first = form_->FirstChunkEdit->Text();
    {
        // Opening for both input and output keeps the existing contents, so two bytes change and
        // the length does not; the damage can only be noticed from the contents. The block closes
        // the stream, and so writes it out, before the restore reads the chunk.
        std::fstream chunk(Utf16ToUtf8(first), std::ios::binary | std::ios::in | std::ios::out);
        chunk.seekp(1000);
        chunk.put('\x55');
        chunk.seekp(1001);
        chunk.put('\x66');
    }
    MessageBoxTestMode boxes;
    boxes.QueueAnswer(mrOk);
    form_->RestoreToEdit->SetText(U("restored"));
    form_->RestoreButton->Click();
    EXPECT_EQ(Texts(boxes), std::vector<UnicodeString>{u"problem restoring " + first});
}

TEST_F(FileUtilitiesChunker, RestoringOverAFileOfTheSameNameAsksAndKeepsThatFile) {
    const std::string original = Bytes(250000);
    Write("big.bin", original);
    Copy("big.bin", "chunks");
    Write("restored/big.bin", "mine");
    form_->RestoreToEdit->SetText(U("restored"));
    struct Step {
        int answer;
        // The restored file and where the user's own file is afterwards.
        const char* restored_as;
        const char* mine_at;
    };
    // The steps build on each other and must keep this order. Cancel restores nothing; No leaves
    // the user's file and restores as big (2).bin; Yes gives the name to the restored file and
    // moves the user's file to big (3).bin, because (2) is taken by then. That makes three files
    // in the end.
    const Step steps[] = {{mrCancel, nullptr, "restored/big.bin"},
                          {mrNo, "restored/big (2).bin", "restored/big.bin"},
                          {mrYes, "restored/big.bin", "restored/big (3).bin"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.answer);
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(step.answer);
        form_->RestoreButton->Click();
        const std::vector<UnicodeString> texts = Texts(boxes);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_TRUE(texts[0].starts_with(U("restored/big.bin") + u" exists already."))
            << Utf16ToUtf8(texts[0]);
        EXPECT_EQ(Read(Path(step.mine_at)), "mine");
        if (step.restored_as != nullptr) {
            EXPECT_EQ(Read(Path(step.restored_as)), original);
            EXPECT_EQ(MessagePanel(), u"chunks restored as " + U(step.restored_as));
        }
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(Path("restored")), fs::directory_iterator()), 3);
}

// "Yes" over a name that is a link sets the link itself aside and makes the
// restored file a new file of the name: the file the link leads to is the
// user's and keeps its bytes, and a link leading nowhere makes no file there.
TEST_F(FileUtilitiesChunker, RestoringOverALinkSetsTheLinkAsideAndNeverWritesThroughIt) {
    const std::string original = Bytes(250000);
    Write("orig/notes.txt", original);
    Copy("orig/notes.txt", "chunks");
    Write("elsewhere/mine.txt", "mine");
    form_->RestoreToEdit->SetText(U("restore"));
    // The targets are relative to the link's own folder. The second one does not exist, and a
    // check that follows links would then report the name as free and skip the question; opening
    // it for writing would create nothing.txt at the far end.
    for (const char* leads_to : {"../elsewhere/mine.txt", "../elsewhere/nothing.txt"}) {
        SCOPED_TRACE(leads_to);
        fs::remove_all(Path("restore"));
        fs::create_directories(Path("restore"));
        fs::create_symlink(leads_to, Path("restore/notes.txt"));
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(mrYes);
        form_->RestoreButton->Click();
        ASSERT_EQ(Texts(boxes).size(), 1u);
        EXPECT_EQ(MessagePanel(), u"chunks restored as " + U("restore/notes.txt"));
        EXPECT_FALSE(fs::is_symlink(Path("restore/notes.txt")));
        // Compared inside EXPECT_TRUE so that a failure does not print 250000 bytes twice.
        EXPECT_TRUE(Read(Path("restore/notes.txt")) == original) << "not the restored bytes";
        ASSERT_TRUE(fs::is_symlink(Path("restore/notes (2).txt")));
        EXPECT_EQ(fs::read_symlink(Path("restore/notes (2).txt")), leads_to);
        EXPECT_EQ(Read(Path("elsewhere/mine.txt")), "mine");
        EXPECT_FALSE(Exists("elsewhere/nothing.txt"));
        EXPECT_EQ(std::distance(fs::directory_iterator(Path("restore")), fs::directory_iterator()), 2);
    }
}

TEST_F(FileUtilitiesChunker, AChunkNameWhoseNumbersDoNotFitIsAProblemNotACrash) {
    form_->RestoreToEdit->SetText(U("restored"));
    // Twenty nines exceed the largest 64-bit value, in both numbers or in the total alone.
    // 4294967296 is 2 to the 32nd, which cut to 32 bits would become 0. The last name has numbers
    // that fit but a total of zero, so chunk 1 lies outside the set.
    for (const char* leaf : {"big.bin.chunk99999999999999999999of99999999999999999999",
                             "big.bin.chunk00000000000000000001of99999999999999999999",
                             "big.bin.chunk0000000001of4294967296", "big.bin.chunk001of000"}) {
        SCOPED_TRACE(leaf);
        Write(std::string("chunks/") + leaf, "not a chunk");
        form_->FirstChunkEdit->SetText(U(std::string("chunks/") + leaf));
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(mrOk);
        form_->RestoreButton->Click();
        EXPECT_EQ(Texts(boxes),
                  std::vector<UnicodeString>{u"problem restoring " + U(std::string("chunks/") + leaf)});
    }
    EXPECT_TRUE(fs::is_empty(Path("restored")));
}

TEST_F(FileUtilitiesChunker, AChunkingThatFailsHalfWayLeavesTheEarlierSetWhole) {
    // Compressed, the first chunk of the new version is small and its second
    // (random bytes) is not: a limit between them stops the run there.
    const std::string earlier(250000, 'a');
    // The first chunk takes 102400 bytes: 100000 times b and 2400 random ones, which compress to
    // far less than the 50000-byte limit set below. The second is random throughout and can't
    // shrink below it. The fixed seed gives the same bytes on each run.
    std::string later(100000, 'b');
    std::mt19937 random(7);
    while (later.size() < earlier.size())
        later += static_cast<char>(random() & 0xFF);
    form_->CompressCheck->SetChecked(true);
    Write("big.bin", earlier);
    Copy("big.bin", "chunks");
    const UnicodeString first = form_->FirstChunkEdit->Text();
    ASSERT_FALSE(first.empty());
    const auto listing = [this] {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(Path("chunks")))
            names.insert(entry.path().filename().string());
        return names;
    };
    const std::set<std::string> earlier_set = listing();
    ASSERT_EQ(earlier_set.size(), 3u);

    Write("big.bin", later);
    {
        // The limit covers the copy alone. Restoring writes a 250000-byte file, which it would
        // stop too.
        ScopedFileSizeLimit limit(50000);
        Copy("big.bin", "chunks");
    }
    EXPECT_EQ(MessagePanel(), u"0 chunks created in " + U("chunks"));
    EXPECT_EQ(listing(), earlier_set);
    // Puts back the name noted from the earlier run, so the restore does not depend on what the
    // failed run left in the edit.
    form_->FirstChunkEdit->SetText(first);
    form_->RestoreToEdit->SetText(U("restored"));
    form_->RestoreButton->Click();
    EXPECT_EQ(Read(Path("restored/big.bin")), earlier);

    // Whole, the new set takes the names.
    fs::remove(Path("restored/big.bin"));
    Copy("big.bin", "chunks");
    // The names are the same because the file name and the number of chunks are; only the restore
    // below shows that the contents are now those of the later version.
    EXPECT_EQ(listing(), earlier_set);
    form_->RestoreButton->Click();
    EXPECT_EQ(Read(Path("restored/big.bin")), later);
}

class FileUtilitiesHighlighter : public FileUtilitiesFixture {};

TEST_F(FileUtilitiesHighlighter, LoadShowsTheTextWithTheWordsOfTheListHighlighted) {
    Write("source.txt", "The cat saw a dog.\r\nA cat again.\r\n");
    Write("words.txt", "cat\r\ndog\r\n");
    ShowPage(u"Highlighter");
    form_->SourceTextEdit->SetText(U("source.txt"));
    form_->HighlightWordsEdit->SetText(U("words.txt"));
    form_->LoadTextButton->Click();
    ASSERT_NE(form_->FormOneTextFileShower, nullptr);
    const TFormOneTextFileShower& viewer = *form_->FormOneTextFileShower;
    EXPECT_TRUE(viewer.isVisible());
    ASSERT_EQ(viewer.StyledListboxKWs->Items().Count(), 2);
    std::vector<std::pair<UnicodeString, UnicodeString>> hits;
    // The search list keeps its words in capitals, as it matches them.
    for (int i = 0; i < 2; ++i)
        hits.emplace_back(LowerCase(viewer.StyledListboxKWs->Items()[i]), viewer.WordListValueText(i));
    // Sorted so that the order of the word list does not matter. cat occurs twice and dog once,
    // which gives the three highlights checked last.
    std::sort(hits.begin(), hits.end());
    EXPECT_EQ(hits, (std::vector<std::pair<UnicodeString, UnicodeString>>{{u"cat", u"2"}, {u"dog", u"1"}}));
    EXPECT_EQ(viewer.SourceTextRich->HighlightsFoundCount(), 3);
}

TEST_F(FileUtilitiesHighlighter, EditOpensTheWordFileInTheUsersEditor) {
    const std::string record = Path("editor-args.txt");
    Write("bin/kn-editor", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record + "'\n");
    fs::permissions(Path("bin/kn-editor"), fs::perms::owner_all);
    Write("words.txt", "cat\r\n");
    ScopedEnv visual("VISUAL", Path("bin/kn-editor"));
    ShowPage(u"Highlighter");
    form_->HighlightWordsEdit->SetText(U("words.txt"));
    form_->EditWordsButton->Click();
    EXPECT_TRUE(test_support::PumpUntil([&] { return Read(record) == Path("words.txt") + "\n"; }))
        << Read(record);
}

} // namespace
} // namespace kn
