// The journal of an update and the recovery the controller runs at its
// start, on a program folder and a data folder of the test's own.
#include "korvane/update_journal.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/temp_file_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace kn {
namespace {

namespace fs = std::filesystem;

class UpdateJournal : public TempFileFixture {
protected:
    UpdateJournal() : TempFileFixture(u"update_journal") {}
    void SetUp() override {
        TempFileFixture::SetUp();
        for (const char16_t* folder : {u"P/.verwatch-staging-aaaaaa", u"S/.verwatch-staging-bbbbbb"})
            fs::create_directories(Utf16ToUtf8(Path(folder)));
    }
    std::string P(const char* name) const { return Utf16ToUtf8(Path(u"P/")) + name; }
    std::string S(const char* name) const { return Utf16ToUtf8(Path(u"S/")) + name; }
    bool Exists(std::u16string_view name) const {
        return fs::exists(fs::symlink_status(Utf16ToUtf8(Path(name))));
    }

    // Two files, the library replaced and the text new, as the version
    // checker journals them.
    TUpdateJournal Journal(TJournalState state) const {
        TUpdateJournal journal;
        journal.state = state;
        journal.program_folder = Utf16ToUtf8(Path(u"P"));
        journal.staging_folders = {P(".verwatch-staging-aaaaaa"), S(".verwatch-staging-bbbbbb")};
        journal.files = {
            {P("libkwic.so"), P(".verwatch-staging-aaaaaa/0.new"), P(".verwatch-staging-aaaaaa/0.old"), true},
            {S("new list.txt"), S(".verwatch-staging-bbbbbb/1.new"), S(".verwatch-staging-bbbbbb/1.old"),
             false},
        };
        return journal;
    }
    // Both files moved in; the library's old file kept by its second name.
    void BothMoved() {
        Write(u"P/libkwic.so", "new library");
        Write(u"P/.verwatch-staging-aaaaaa/0.old", "old library");
        Write(u"S/new list.txt", "new list");
    }
    TUpdateRecovery Recover() const { return RecoverInterruptedUpdate(Path(u"P/")); }
    bool NoLeftovers() const {
        return !Exists(u"P/.verwatch-journal") && !Exists(u"P/.verwatch-staging-aaaaaa") &&
               !Exists(u"S/.verwatch-staging-bbbbbb");
    }
};

TEST_F(UpdateJournal, IsReadBackAsWrittenAndNamesNoPlaceOutsideItsStagingFolders) {
    TUpdateJournal journal = Journal(TJournalState::undoing);
    journal.files[1].target = S("a name\nwith % and\tblanks");
    const std::string text = UpdateJournalText(journal);
    TUpdateJournal read;
    ASSERT_TRUE(ParseUpdateJournal(text, read));
    EXPECT_EQ(UpdateJournalText(read), text);
    EXPECT_EQ(read.files[1].target, journal.files[1].target);

    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string changed = text;
        changed.replace(changed.find(from), from.size(), to);
        return changed;
    };
    const struct {
        const char* what;
        std::string bytes;
    } refused[] = {
        {"cut off before its end", text.substr(0, text.size() - 4)},
        {"another state", replaced("state undoing", "state done")},
        {"no word on the old file", replaced("file old ", "file ")},
        {"a staging folder of another name", replaced(".verwatch-staging-aaaaaa\n", "elsewhere-aaaaaa\n")},
        {"a new file outside the staging folders", replaced(".verwatch-staging-aaaaaa/0.new", "0.new")},
        {"an old file in a folder it does not name", replaced("aaaaaa/0.old", "cccccc/0.old")},
        {"a staging folder not beside its file", replaced(P("libkwic.so"), "/etc/libkwic.so")},
        {"a broken escape", replaced("%0A", "%0")},
        {"lines after the end", text + "end\n"},
        {"empty", ""},
    };
    for (const auto& c : refused) {
        TUpdateJournal kept = Journal(TJournalState::moving);
        EXPECT_FALSE(ParseUpdateJournal(c.bytes, kept)) << c.what;
        EXPECT_EQ(UpdateJournalText(kept), UpdateJournalText(Journal(TJournalState::moving))) << c.what;
    }
}

TEST_F(UpdateJournal, TheControllersStartFinishesOrUndoesAnUpdateFromItsJournal) {
    const struct {
        const char* what;
        TJournalState state;
        const char* library;
        bool new_list;
        const char16_t* message;
    } cases[] = {
        {"cut off before the text was moved", TJournalState::moving, "new library", true,
         u"An update that was cut off was finished: its 2 files are in place."},
        {"cut off while putting back", TJournalState::undoing, "old library", false,
         u"An update that was cut off could not be finished and was undone: the files it had replaced are "
         u"back."},
    };
    for (const auto& c : cases) {
        Write(u"P/libkwic.so", "new library");
        Write(u"P/.verwatch-staging-aaaaaa/0.old", "old library");
        Write(u"S/.verwatch-staging-bbbbbb/1.new", "new list");
        ASSERT_TRUE(WriteUpdateJournal(Path(u"P/"), Journal(c.state)));
        const TUpdateRecovery recovery = Recover();
        EXPECT_TRUE(recovery.found) << c.what;
        EXPECT_TRUE(recovery.whole) << c.what;
        EXPECT_EQ(recovery.message, c.message) << c.what;
        EXPECT_EQ(Read(u"P/libkwic.so"), c.library) << c.what;
        EXPECT_EQ(Exists(u"S/new list.txt"), c.new_list) << c.what;
        EXPECT_TRUE(NoLeftovers()) << c.what;
        fs::remove(Utf16ToUtf8(Path(u"S/new list.txt")));
        SetUp();
    }
}

TEST_F(UpdateJournal, AnOldFilesCopyCutOffHalfwayIsMadeAgainBeforeItsNameIsReplaced) {
    // Where the file system has no hard links the old library's second name is a copy, and the cut
    // came while it was written: the name still holds the whole old file. The text's name has
    // meanwhile been taken by a file of the user's, so the finishing fails and all is put back.
    Write(u"P/libkwic.so", "old library");
    Write(u"P/.verwatch-staging-aaaaaa/0.new", "new library");
    Write(u"P/.verwatch-staging-aaaaaa/0.old", "old li");
    Write(u"S/.verwatch-staging-bbbbbb/1.new", "new list");
    Write(u"S/new list.txt", "the user's list");
    ASSERT_TRUE(WriteUpdateJournal(Path(u"P/"), Journal(TJournalState::moving)));
    const TUpdateRecovery recovery = Recover();
    EXPECT_TRUE(recovery.whole);
    EXPECT_EQ(recovery.message, u"An update that was cut off could not be finished and was undone: the files "
                                u"it had replaced are back.");
    EXPECT_EQ(Read(u"P/libkwic.so"), "old library");
    EXPECT_EQ(Read(u"S/new list.txt"), "the user's list");
    EXPECT_TRUE(NoLeftovers());
}

TEST_F(UpdateJournal, AnOldFileThatCannotBePutBackIsNamedWithWhereItIsKept) {
    BothMoved();
    // The library's name now holds a folder that a file cannot replace.
    fs::remove(Utf16ToUtf8(Path(u"P/libkwic.so")));
    fs::create_directories(Utf16ToUtf8(Path(u"P/libkwic.so/sub")));
    ASSERT_TRUE(WriteUpdateJournal(Path(u"P/"), Journal(TJournalState::undoing)));
    const TUpdateRecovery recovery = Recover();
    EXPECT_TRUE(recovery.found);
    EXPECT_FALSE(recovery.whole);
    EXPECT_NE(recovery.message.find(Utf8ToUtf16(P("libkwic.so")) + u" (the old file is kept as " +
                                    Utf8ToUtf16(P(".verwatch-staging-aaaaaa/0.old")) + u")"),
              UnicodeString::npos)
        << Utf16ToUtf8(recovery.message);
    EXPECT_EQ(Read(u"P/.verwatch-staging-aaaaaa/0.old"), "old library") << "kept where the message says";
    EXPECT_TRUE(Exists(u"P/.verwatch-journal")) << "for the next start";
    EXPECT_FALSE(Exists(u"S/new list.txt")) << "what could be undone was";
}

TEST_F(UpdateJournal, StagingFoldersWithoutAJournalGoAndAnUnreadableJournalChangesNothing) {
    // The data folder's staging folder alone: another program folder, sharing the data folder, may
    // be installing into it or have its update cut off with a journal of its own.
    Write(u"S/.verwatch-staging-bbbbbb/1.new", "new list");
    fs::remove_all(Utf16ToUtf8(Path(u"P/.verwatch-staging-aaaaaa")));
    TUpdateRecovery recovery = Recover();
    EXPECT_FALSE(recovery.found);
    EXPECT_EQ(recovery.message, u"");
    EXPECT_EQ(Read(u"S/.verwatch-staging-bbbbbb/1.new"), "new list");

    Write(u"P/.verwatch-staging-aaaaaa/0.new", "new library");
    fs::create_directories(Utf16ToUtf8(Path(u"P/temp/.verwatch-staging-cccccc")));
    fs::create_directories(Utf16ToUtf8(Path(u"P/.verwatch-staging-long-name")));
    recovery = Recover();
    EXPECT_TRUE(recovery.found);
    EXPECT_EQ(recovery.message,
              u"An update that was cut off before it changed any file left its unfinished copy "
              u"behind; the copy was removed.");
    EXPECT_FALSE(Exists(u"P/.verwatch-journal"));
    EXPECT_FALSE(Exists(u"P/.verwatch-staging-aaaaaa"));
    EXPECT_FALSE(Exists(u"P/temp/.verwatch-staging-cccccc"));
    EXPECT_TRUE(Exists(u"P/.verwatch-staging-long-name")) << "no staging folder of the installer's";
    EXPECT_EQ(Read(u"S/.verwatch-staging-bbbbbb/1.new"), "new list") << "no journal of this folder names it";

    SetUp();
    BothMoved();
    Write(u"P/.verwatch-journal", "korvane update journal 1\nstate moving\nfile /etc/passwd\n");
    recovery = Recover();
    EXPECT_FALSE(recovery.whole);
    EXPECT_TRUE(recovery.message.starts_with(u"The record of an update that was cut off, " +
                                             Path(u"P/.verwatch-journal") + u", cannot be read"))
        << Utf16ToUtf8(recovery.message);
    EXPECT_EQ(Read(u"P/.verwatch-staging-aaaaaa/0.old"), "old library");
    EXPECT_EQ(Read(u"P/libkwic.so"), "new library");
}

TEST_F(UpdateJournal, AJournalNamingAFolderCutShortByAZeroByteTouchesNothingInIt) {
    // The system reads a name up to its first zero byte: "mine\0/.verwatch-staging-aaaaaa" is the
    // folder "mine" itself for it, whatever the rest of the name says.
    fs::create_directories(Utf16ToUtf8(Path(u"mine")));
    Write(u"mine/thesis.txt", "the user's own text");
    const std::string mine = Utf16ToUtf8(Path(u"mine")) + std::string(1, '\0');
    const std::string staging = mine + "/.verwatch-staging-aaaaaa";
    for (const TJournalState state : {TJournalState::staging, TJournalState::moving}) {
        TUpdateJournal journal;
        journal.state = state;
        journal.program_folder = Utf16ToUtf8(Path(u"P"));
        journal.staging_folders = {staging};
        if (state == TJournalState::moving)
            journal.files = {{mine + "/x", staging + "/0.new", staging + "/0.old", true}};
        const std::string text = UpdateJournalText(journal);
        const char* what = state == TJournalState::moving ? "moving" : "staging";
        EXPECT_FALSE(ParseUpdateJournal(text, journal)) << what;
        Write(u"P/.verwatch-journal", text);
        const TUpdateRecovery recovery = Recover();
        EXPECT_FALSE(recovery.whole) << what;
        EXPECT_TRUE(recovery.message.starts_with(u"The record of an update that was cut off"))
            << what << ": " << Utf16ToUtf8(recovery.message);
        EXPECT_EQ(Read(u"mine/thesis.txt"), "the user's own text") << what;
    }
}

TEST_F(UpdateJournal, AJournalGivingTwoFilesOneSecondNameIsRefusedAndNothingIsPutBack) {
    // A damaged journal (one digit changed) gives the second file the first one's second name:
    // putting back would move the old library over the other library.
    BothMoved();
    Write(u"P/libother.so", "the other library");
    Write(u"P/.verwatch-staging-aaaaaa/2.new", "new other library");
    TUpdateJournal journal = Journal(TJournalState::undoing);
    journal.files.push_back(
        {P("libother.so"), P(".verwatch-staging-aaaaaa/2.new"), P(".verwatch-staging-aaaaaa/0.old"), true});
    const std::string text = UpdateJournalText(journal);
    EXPECT_FALSE(ParseUpdateJournal(text, journal));
    Write(u"P/.verwatch-journal", text);
    const TUpdateRecovery recovery = Recover();
    EXPECT_FALSE(recovery.whole);
    EXPECT_TRUE(recovery.message.starts_with(u"The record of an update that was cut off"))
        << Utf16ToUtf8(recovery.message);
    EXPECT_EQ(Read(u"P/libother.so"), "the other library");
    EXPECT_EQ(Read(u"P/.verwatch-staging-aaaaaa/0.old"), "old library");
}

TEST_F(UpdateJournal, AJournalFoundInAProgramFolderReachedByAnotherNameChangesNothing) {
    // The program folder on a memory stick that was pulled out during the update and is mounted
    // elsewhere now: every name in the journal holds the old place.
    BothMoved();
    ASSERT_TRUE(WriteUpdateJournal(Path(u"P/"), Journal(TJournalState::moving)));
    fs::rename(Utf16ToUtf8(Path(u"P")), Utf16ToUtf8(Path(u"moved")));
    const TUpdateRecovery recovery = RecoverInterruptedUpdate(Path(u"moved/"));
    EXPECT_FALSE(recovery.whole);
    EXPECT_EQ(recovery.message, u"The record of an update that was cut off, " +
                                    Path(u"moved/.verwatch-journal") +
                                    u", was written in the program folder " + Path(u"P") +
                                    u": nothing was changed, and the update's staging folders are kept.");
    EXPECT_EQ(Read(u"moved/.verwatch-staging-aaaaaa/0.old"), "old library");
    EXPECT_EQ(Read(u"moved/libkwic.so"), "new library");
    EXPECT_TRUE(Exists(u"moved/.verwatch-journal"));
}

TEST_F(UpdateJournal, AProgramFolderWithNothingToRecoverSaysNothing) {
    fs::remove_all(Utf16ToUtf8(Path(u"P/.verwatch-staging-aaaaaa")));
    fs::remove_all(Utf16ToUtf8(Path(u"S/.verwatch-staging-bbbbbb")));
    const TUpdateRecovery recovery = Recover();
    EXPECT_FALSE(recovery.found);
    EXPECT_EQ(recovery.message, u"");
}

} // namespace
} // namespace kn
