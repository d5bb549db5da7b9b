// The journal of an update and the recovery the controller runs at its
// start, on a program folder P, a data folder S and a folder E of the
// user's elsewhere, all of the test's own.
#include "korvane/update_journal.h"
#include "platform/rtl/sha256.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/temp_file_fixture.h"

#include <filesystem>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kn {
namespace {

namespace fs = std::filesystem;

constexpr char kId[] = "0123456789abcdef";

class UpdateJournal : public TempFileFixture {
protected:
    UpdateJournal() : TempFileFixture(u"update_journal") {}
    void SetUp() override {
        TempFileFixture::SetUp();
        for (const char* folder :
             {"P/.verwatch-staging-0123456789abcdef", "S/.verwatch-staging-0123456789abcdef", "E"})
            fs::create_directories(Full(folder));
        Write(u"P/libkwic.so", "old library");
        Write(u"P/.verwatch-staging-0123456789abcdef/0.new", "new library");
        Write(u"S/.verwatch-staging-0123456789abcdef/1.new", "new list");
        Write(u"E/mine.txt", "the user's own");
        library_ = Identity("P/.verwatch-staging-0123456789abcdef/0.new");
        list_ = Identity("S/.verwatch-staging-0123456789abcdef/1.new");
        old_library_ = Identity("P/libkwic.so").inode;
    }
    void TearDown() override {
        SetUpdateStepHook({});
        TempFileFixture::TearDown();
    }
    std::string Full(const std::string& name) const { return Utf16ToUtf8(Path(Utf8ToUtf16(name))); }
    bool Exists(const std::string& name) const { return fs::exists(fs::symlink_status(Full(name))); }
    TFileIdentity Identity(const std::string& name) const {
        struct stat st {};
        lstat(Full(name).c_str(), &st);
        return {static_cast<std::uint64_t>(st.st_ino), st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
    }
    TJournalRoot Root(const std::string& folder) const {
        struct stat st {};
        stat(Full(folder).c_str(), &st);
        return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino), Full(folder)};
    }

    // The library replaced and a list new to the data folder, as the
    // version checker journals them.
    TUpdateJournal Journal(TJournalState state) const {
        TUpdateJournal journal;
        journal.id = kId;
        journal.state = state;
        journal.roots = {Root("P"), Root("S")};
        journal.folders = {{0, "."}, {1, "."}};
        journal.files = {{0, "libkwic.so", library_, old_library_}, {1, "new list.txt", list_, 0}};
        return journal;
    }
    void WriteJournal(const std::string& text) const {
        Write(u"P/.verwatch-journal", text);
        chmod(Full("P/.verwatch-journal").c_str(), 0600);
    }
    // The library moved in, its old file kept by its second name.
    void LibraryMoved() const {
        ASSERT_EQ(
            link(Full("P/libkwic.so").c_str(), Full("P/.verwatch-staging-0123456789abcdef/0.old").c_str()),
            0);
        ASSERT_EQ(
            rename(Full("P/.verwatch-staging-0123456789abcdef/0.new").c_str(), Full("P/libkwic.so").c_str()),
            0);
    }
    void ListMoved() const {
        ASSERT_EQ(rename(Full("S/.verwatch-staging-0123456789abcdef/1.new").c_str(),
                         Full("S/new list.txt").c_str()),
                  0);
    }
    TUpdateRecovery Recover() const { return RecoverInterruptedUpdate(Path(u"P/")); }
    bool NoLeftovers() const {
        return !Exists("P/.verwatch-journal") && !Exists("P/.verwatch-staging-0123456789abcdef") &&
               !Exists("S/.verwatch-staging-0123456789abcdef");
    }
    // Every entry of the test's folder, links not followed: its inode. The
    // lock file a recovery makes is no change.
    std::map<std::string, ino_t> Entries() const {
        std::map<std::string, ino_t> entries;
        for (const auto& entry : fs::recursive_directory_iterator(Utf16ToUtf8(folder_))) {
            if (entry.path().filename() == kUpdateLockName)
                continue;
            struct stat st {};
            lstat(entry.path().c_str(), &st);
            entries[entry.path().string()] = st.st_ino;
        }
        return entries;
    }

    TFileIdentity library_;
    TFileIdentity list_;
    std::uint64_t old_library_ = 0;
};

TEST_F(UpdateJournal, IsReadBackAsWrittenWithCanonicalNamesOnly) {
    TUpdateJournal journal = Journal(TJournalState::undoing);
    journal.files[1].target = "a name\nwith % and\tblanks";
    const std::string text = UpdateJournalText(journal);
    TUpdateJournal read;
    ASSERT_TRUE(ParseUpdateJournal(text, read));
    EXPECT_EQ(UpdateJournalText(read), text);
    EXPECT_EQ(read.files[1].target, journal.files[1].target);

    for (const char* name : {"a", "temp/a", "a b/c.txt"})
        EXPECT_TRUE(IsCanonicalUpdateName(name)) << name;
    for (const char* name : {"", ".", "./b", "a/./b", "a//b", "a/", "/a", "..", "a/../b", ".verwatch-journal",
                             "temp/.verwatch-staging-0123456789abcdef/0.old"})
        EXPECT_FALSE(IsCanonicalUpdateName(name)) << name;
    EXPECT_EQ(BesideName("history_list.txt"), "history_list.new.txt");
    EXPECT_EQ(BesideName("temp/verwatch"), "temp/verwatch.new");
    EXPECT_EQ(BesideName("sub/English.stp", 2), "sub/English.new2.stp");
    // Names that would pass 255 bytes: the start kept, a digest of the whole
    // name, the mark and the extension; an extension too long for that is
    // cut with the rest.
    const std::string long_stem(251, 'a');
    const std::string long_extension = "a." + std::string(250, 'e');
    const struct {
        std::string name;
        std::string beside;
    } long_names[] = {
        {"sub/" + long_stem + ".stp",
         "sub/" + long_stem.substr(0, 230) + "~" + Sha256Hex(long_stem + ".stp").substr(0, 16) + ".new.stp"},
        {long_extension,
         long_extension.substr(0, 234) + "~" + Sha256Hex(long_extension).substr(0, 16) + ".new"},
    };
    for (const auto& c : long_names) {
        EXPECT_EQ(BesideName(c.name), c.beside) << c.name;
        EXPECT_TRUE(IsCanonicalUpdateName(BesideName(c.name))) << c.name;
    }
}

// Journals that must not be acted on, each put where the recovery looks:
// nothing on the disk changes, and the message says the record stays.
TEST_F(UpdateJournal, AHostileOrForeignJournalChangesNothing) {
    LibraryMoved();
    fs::create_directories(Full("E/.verwatch-staging-0123456789abcdef"));
    Write(u"E/.verwatch-staging-0123456789abcdef/5.old", "the user's own old file");
    const std::string good = UpdateJournalText(Journal(TJournalState::undoing));
    const auto replaced = [&](std::string text, const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    const auto with = [&](TJournalState state, const std::function<void(TUpdateJournal&)>& change) {
        TUpdateJournal journal = Journal(state);
        change(journal);
        return UpdateJournalText(journal);
    };
    const struct {
        const char* what;
        std::string text;
        const char16_t* reason;
    } cases[] = {
        {"an earlier version's journal",
         "korvane update journal 1\nstate moving\nprogram " + Full("P") + "\nend\n",
         u"cannot be read (it was written by an earlier version of the version checker, whose record this "
         u"version does not act on)"},
        {"cut off before its end", good.substr(0, good.size() - 4), u"cannot be read (it is not whole)"},
        {"a file named twice by two names (\"a\", \"./a\")",
         with(TJournalState::undoing,
              [](TUpdateJournal& j) {
                  j.files[1] = j.files[0];
                  j.files[1].target = "./libkwic.so";
              }),
         u"cannot be read (it is damaged)"},
        {"one file's name the other's name beside",
         with(TJournalState::undoing,
              [](TUpdateJournal& j) {
                  j.files[1] = j.files[0];
                  j.files[1].target = "libkwic.new.so";
              }),
         u"cannot be read (it is damaged)"},
        {"a name climbing out", replaced(good, "file 1 new%20list.txt", "file 1 ../E/mine.txt"),
         u"cannot be read (it is damaged)"},
        {"a name with a zero byte", replaced(good, "file 1 new%20list.txt", "file 1 new%00list.txt"),
         u"cannot be read (it is damaged)"},
        {"a file in a folder no staging folder is named for",
         replaced(good, "file 1 new%20list.txt", "file 1 sub/new%20list.txt"),
         u"cannot be read (it is damaged)"},
        {"a staging journal of another folder (its root the data folder)",
         with(TJournalState::staging,
              [&](TUpdateJournal& j) {
                  j.roots = {Root("S")};
                  j.folders = {{0, "."}};
                  j.files = {};
              }),
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteJournal(c.text);
        const std::map<std::string, ino_t> with_journal = Entries();
        const TUpdateRecovery recovery = Recover();
        EXPECT_TRUE(recovery.found);
        EXPECT_FALSE(recovery.whole);
        EXPECT_FALSE(recovery.changed_program_files);
        const UnicodeString start =
            u"The record of an update that was cut off, " + Path(u"P/.verwatch-journal") + u", ";
        EXPECT_TRUE(recovery.message.starts_with(start)) << Utf16ToUtf8(recovery.message);
        // The staging folder that no readable record names holds an old
        // file: it is named after the refusal.
        if (c.reason != nullptr) {
            EXPECT_TRUE(recovery.message.starts_with(
                start + c.reason + u": nothing was changed, and the update's staging folders are kept."))
                << Utf16ToUtf8(recovery.message);
        }
        EXPECT_EQ(Entries(), with_journal) << Utf16ToUtf8(recovery.message);
        EXPECT_EQ(Read(u"E/mine.txt"), "the user's own");
    }
}

// Root's update of a program folder was cut off, and a user who may not
// write that folder starts the controller: the user is told, with who can
// finish it, and nothing there changes.
TEST_F(UpdateJournal, AUserWhoMayNotWriteTheFolderIsToldOfAnUpdateCutOffThere) {
    if (geteuid() != 0)
        GTEST_SKIP() << "another user needs root";
    LibraryMoved();
    WriteJournal(UpdateJournalText(Journal(TJournalState::moving)));
    ASSERT_EQ(chmod(Full("P").c_str(), 0755), 0);
    const std::map<std::string, ino_t> with_journal = Entries();
    int told[2];
    ASSERT_EQ(pipe(told), 0);
    const pid_t user = fork();
    if (user == 0) {
        // The test's folders above are closed to other users: the user
        // reaches P from the folder they are in.
        if (chdir(Utf16ToUtf8(folder_).c_str()) != 0 || setgroups(0, nullptr) != 0 ||
            setresgid(12345, 12345, 12345) != 0 || setresuid(12346, 12346, 12346) != 0)
            _exit(2);
        const TUpdateRecovery recovery = RecoverInterruptedUpdate(u"P/");
        const std::string text =
            (recovery.found && !recovery.whole ? "!" : "") + Utf16ToUtf8(recovery.message);
        _exit(write(told[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(user, &status, 0), user);
    close(told[1]);
    char buffer[4096];
    const ssize_t n = read(told[0], buffer, sizeof buffer);
    close(told[0]);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(
        std::string(buffer, static_cast<std::size_t>(std::max<ssize_t>(n, 0))),
        "!An update of the suite in P was cut off, and you may not write that folder: only its owner "
        "(root) can finish or undo it, by starting Korvane there once. Until then the programs there may "
        "be of two builds.");
    EXPECT_EQ(Entries(), with_journal);
}

// The record of an earlier version, which this one does not act on: the
// message names the staging folders it names (the data folder's holds the
// only copy of a file it replaced) and says what to do with them.
TEST_F(UpdateJournal, AnEarlierVersionsRecordIsNamedWithItsStagingFoldersAndWhatToDo) {
    for (const char* folder : {"P/.verwatch-staging-Ab12Cd", "S/.verwatch-staging-Ef34Gh"})
        fs::create_directories(Full(folder));
    Write(u"P/.verwatch-staging-Ab12Cd/0.old", "the old library");
    Write(u"S/.verwatch-staging-Ef34Gh/1.old", "the old list, its only copy");
    WriteJournal("korvane update journal 1\nstate moving\nfolder " + Full("P/.verwatch-staging-Ab12Cd") +
                 "\nfolder " + Full("S/.verwatch-staging-Ef34Gh") + "\nfile " + Full("P/libkwic.so") + " " +
                 Full("P/.verwatch-staging-Ab12Cd/0.new") + " " + Full("P/.verwatch-staging-Ab12Cd/0.old") +
                 "\nend\n");
    const std::map<std::string, ino_t> with_journal = Entries();
    const TUpdateRecovery recovery = Recover();
    EXPECT_FALSE(recovery.whole);
    EXPECT_EQ(
        recovery.message,
        u"The record of an update that was cut off, " + Path(u"P/.verwatch-journal") +
            u", cannot be read (it was written by an earlier version of the version checker, whose record "
            u"this version does not act on): nothing was changed, and the update's staging folders are "
            u"kept. Its staging folders: " +
            Path(u"P/.verwatch-staging-Ab12Cd") + u"; " + Path(u"S/.verwatch-staging-Ef34Gh") +
            u". In them, each file ending in \".old\" is a file the update replaced, and the \"file\" lines "
            u"of the record give the name it goes back under; put those files back (or install the program "
            u"anew), then delete the staging folders and " +
            Path(u"P/.verwatch-journal") + u" to let updates go on.");
    EXPECT_EQ(Entries(), with_journal);
}

// A journal whose data folder is another folder now (the one it was begun
// with, E here, elsewhere): nothing there is touched, and the program
// folder's part is undone alone.
TEST_F(UpdateJournal, ADataFolderThatIsAnotherFolderNowIsLeftOutAndTheProgramFolderMadeWhole) {
    fs::create_directories(Full("E/.verwatch-staging-0123456789abcdef"));
    Write(u"E/.verwatch-staging-0123456789abcdef/1.old", "the user's own old file");
    LibraryMoved();
    TUpdateJournal journal = Journal(TJournalState::undoing);
    journal.roots[1] = Root("E");
    journal.roots[1].path = Full("S");
    WriteJournal(UpdateJournalText(journal));
    const TUpdateRecovery recovery = Recover();
    EXPECT_TRUE(recovery.whole);
    EXPECT_TRUE(recovery.changed_program_files);
    EXPECT_NE(recovery.message.find(u"The folder " + Path(u"S") +
                                    u", which it also installed into, is not there "
                                    u"any more or is another folder now"),
              UnicodeString::npos)
        << Utf16ToUtf8(recovery.message);
    EXPECT_EQ(Read(u"P/libkwic.so"), "old library");
    EXPECT_EQ(Read(u"E/.verwatch-staging-0123456789abcdef/1.old"), "the user's own old file");
    EXPECT_EQ(Read(u"S/.verwatch-staging-0123456789abcdef/1.new"), "new list") << "nothing of S is touched";
    EXPECT_FALSE(Exists("P/.verwatch-journal"));
}

TEST_F(UpdateJournal, AJournalActsOnlyInTheFolderItWasWrittenIn) {
    // A copy of the program folder made mid-update holds the journal and the
    // staging folder, but is another folder: nothing is done there.
    LibraryMoved();
    WriteJournal(UpdateJournalText(Journal(TJournalState::moving)));
    fs::copy(Full("P"), Full("copy"), fs::copy_options::recursive);
    const std::map<std::string, ino_t> before = Entries();
    const TUpdateRecovery recovery = RecoverInterruptedUpdate(Path(u"copy"));
    EXPECT_FALSE(recovery.whole);
    EXPECT_EQ(recovery.message,
              u"The record of an update that was cut off, " + Path(u"copy/.verwatch-journal") +
                  u", was written for the folder " + Path(u"P") +
                  u", which this is not or which is not there: nothing was changed, and the "
                  u"update's staging folders are kept.");
    EXPECT_EQ(Entries(), before);
    // The folder itself under another name is the folder the journal was
    // written in: its names are relative to it, and the update is finished.
    fs::rename(Full("P"), Full("renamed"));
    EXPECT_EQ(RecoverInterruptedUpdate(Path(u"renamed")).message,
              u"An update that was cut off was finished: its 2 files are in place.");
    EXPECT_EQ(Read(u"renamed/libkwic.so"), "new library");
    EXPECT_EQ(Read(u"S/new list.txt"), "new list");
    EXPECT_EQ(Read(u"copy/libkwic.so"), "new library");
    EXPECT_TRUE(Exists("copy/.verwatch-journal"));
}

// A staging folder the journal names that is a link (to the user's folder
// elsewhere) is no folder of the update's: nothing in it is removed, and
// nothing is moved from it into the program folder.
TEST_F(UpdateJournal, AStagingNameThatIsALinkIsNeverFollowed) {
    fs::remove_all(Full("P/.verwatch-staging-0123456789abcdef"));
    fs::create_directory_symlink("../E", Full("P/.verwatch-staging-0123456789abcdef"));
    Write(u"E/0.new", "a file of the user's");
    TUpdateJournal journal = Journal(TJournalState::moving);
    journal.files = {{0, "libkwic.so", Identity("E/0.new"), old_library_}};
    for (const TJournalState state : {TJournalState::moving, TJournalState::staging}) {
        journal.state = state;
        WriteJournal(UpdateJournalText(journal));
        const std::map<std::string, ino_t> before = Entries();
        const TUpdateRecovery recovery = Recover();
        EXPECT_FALSE(recovery.whole);
        EXPECT_NE(recovery.message.find(u"names the staging folder " +
                                        Path(u"P/.verwatch-staging-0123456789abcdef") +
                                        u", which is not a folder of the update's"),
                  UnicodeString::npos)
            << Utf16ToUtf8(recovery.message);
        EXPECT_EQ(Entries(), before);
        EXPECT_EQ(Read(u"P/libkwic.so"), "old library");
    }
}

TEST_F(UpdateJournal, TheControllersStartFinishesOrUndoesAnUpdateAndAsksForARestart) {
    const struct {
        const char* what;
        TJournalState state;
        const char* library;
        bool new_list;
        const char16_t* message;
    } cases[] = {
        {"cut off before the first move", TJournalState::moving, "new library", true,
         u"An update that was cut off was finished: its 2 files are in place."},
        {"cut off while putting back", TJournalState::undoing, "old library", false,
         u"An update that was cut off could not be finished and was undone: the files it had replaced are "
         u"back."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        if (c.state == TJournalState::undoing)
            LibraryMoved();
        WriteJournal(UpdateJournalText(Journal(c.state)));
        const TUpdateRecovery recovery = Recover();
        EXPECT_TRUE(recovery.found);
        EXPECT_TRUE(recovery.whole);
        EXPECT_TRUE(recovery.changed_program_files);
        EXPECT_EQ(recovery.message, c.message);
        EXPECT_EQ(UpdateRecoveryText(recovery),
                  UnicodeString(c.message) +
                      u" The program that runs is the one from before: close it and start "
                      u"it again before you go on.");
        EXPECT_EQ(Read(u"P/libkwic.so"), c.library);
        EXPECT_EQ(Exists("S/new list.txt"), c.new_list);
        EXPECT_TRUE(NoLeftovers());
    }
    // Only the data folder's file moved: the program that runs is whole.
    SetUp();
    ListMoved();
    TUpdateJournal journal = Journal(TJournalState::undoing);
    journal.files.erase(journal.files.begin());
    WriteJournal(UpdateJournalText(journal));
    const TUpdateRecovery recovery = Recover();
    EXPECT_TRUE(recovery.whole);
    EXPECT_FALSE(recovery.changed_program_files);
    EXPECT_EQ(UpdateRecoveryText(recovery), recovery.message);
}

TEST_F(UpdateJournal, AFinishingWhoseNewFileIsGonePutsBackWhatWasMoved) {
    LibraryMoved();
    fs::remove(Full("S/.verwatch-staging-0123456789abcdef/1.new"));
    WriteJournal(UpdateJournalText(Journal(TJournalState::moving)));
    const TUpdateRecovery recovery = Recover();
    EXPECT_TRUE(recovery.whole);
    EXPECT_EQ(recovery.message,
              u"An update that was cut off could not be finished and was undone: the files it "
              u"had replaced are back.");
    EXPECT_EQ(Read(u"P/libkwic.so"), "old library");
    EXPECT_FALSE(Exists("S/new list.txt"));
    EXPECT_TRUE(NoLeftovers());
}

TEST_F(UpdateJournal, AFileTheUserSavedUnderANameIsNeverTakenForTheUpdates) {
    // The list was moved in, then the user saved their own list under its
    // name; the library's move is undone.
    LibraryMoved();
    ListMoved();
    fs::remove(Full("S/new list.txt"));
    Write(u"S/new list.txt", "the user's list");
    WriteJournal(UpdateJournalText(Journal(TJournalState::undoing)));
    const TUpdateRecovery recovery = Recover();
    EXPECT_TRUE(recovery.whole);
    EXPECT_EQ(Read(u"S/new list.txt"), "the user's list");
    EXPECT_EQ(Read(u"P/libkwic.so"), "old library");
    EXPECT_TRUE(NoLeftovers());
}

TEST_F(UpdateJournal, AnOldFileThatCannotBePutBackIsNamedWithWhereItIsKept) {
    LibraryMoved();
    // The library's name now holds a file of the user's, which stays.
    fs::remove(Full("P/libkwic.so"));
    Write(u"P/libkwic.so", "the user's library");
    WriteJournal(UpdateJournalText(Journal(TJournalState::undoing)));
    const TUpdateRecovery recovery = Recover();
    EXPECT_TRUE(recovery.found);
    EXPECT_FALSE(recovery.whole);
    EXPECT_NE(recovery.message.find(Path(u"P/libkwic.so") + u" (the old file is kept as " +
                                    Path(u"P/.verwatch-staging-0123456789abcdef/0.old") + u")"),
              UnicodeString::npos)
        << Utf16ToUtf8(recovery.message);
    EXPECT_EQ(Read(u"P/.verwatch-staging-0123456789abcdef/0.old"), "old library");
    EXPECT_EQ(Read(u"P/libkwic.so"), "the user's library");
    EXPECT_TRUE(Exists("P/.verwatch-journal")) << "for the next start";
}

// Staging folders no journal names are never removed: one of an earlier
// update that holds a file it replaced is kept and named; one of another
// program folder's installation (this folder being its data folder) is
// left alone.
TEST_F(UpdateJournal, StagingFoldersOfUnknownOriginStayAndOneHoldingAnOldFileIsNamed) {
    fs::remove_all(Full("P/.verwatch-staging-0123456789abcdef"));
    fs::create_directories(Full("P/temp/.verwatch-staging-a1B2c3"));
    Write(u"P/temp/.verwatch-staging-a1B2c3/0.old", "the earlier build's checker");
    Write(u"S/.verwatch-staging-0123456789abcdef/1.new", "another installation's list");
    const std::map<std::string, ino_t> before = Entries();
    TUpdateRecovery recovery = Recover();
    EXPECT_TRUE(recovery.found);
    EXPECT_EQ(recovery.message,
              u"A staging folder that no readable record of this folder names holds files an "
              u"update replaced; it was kept: " +
                  Path(u"P/temp/.verwatch-staging-a1B2c3") + u".");
    recovery = RecoverInterruptedUpdate(Path(u"S/"));
    EXPECT_FALSE(recovery.found);
    EXPECT_EQ(recovery.message, u"");
    EXPECT_EQ(Entries(), before);
}

TEST_F(UpdateJournal, ARecoveryStartedWhileAnotherRunsLooksOnlyOnceItHoldsTheLock) {
    // Two programs start at once: the second's recovery runs whole at the
    // first's first step, before the first holds the lock. The first then
    // finds nothing to do and says nothing.
    LibraryMoved();
    WriteJournal(UpdateJournalText(Journal(TJournalState::moving)));
    TUpdateRecovery second;
    bool started = false;
    SetUpdateStepHook([&] {
        if (started)
            return;
        started = true;
        second = Recover();
    });
    const TUpdateRecovery first = Recover();
    SetUpdateStepHook({});
    EXPECT_EQ(second.message, u"An update that was cut off was finished: its 2 files are in place.");
    EXPECT_TRUE(first.whole);
    EXPECT_EQ(first.message, u"");
    EXPECT_EQ(Read(u"P/libkwic.so"), "new library");
    EXPECT_TRUE(NoLeftovers());

    // While one recovery holds the lock, another leaves the folder alone.
    SetUp();
    LibraryMoved();
    WriteJournal(UpdateJournalText(Journal(TJournalState::moving)));
    {
        const TUpdateFolderLock held(Path(u"P/"));
        ASSERT_TRUE(held.Held());
        second = Recover();
        EXPECT_FALSE(second.found);
        EXPECT_EQ(second.message, u"");
    }
    EXPECT_EQ(Recover().message, u"An update that was cut off was finished: its 2 files are in place.");
}

TEST_F(UpdateJournal, AProgramFolderWithNothingToRecoverSaysNothing) {
    fs::remove_all(Full("P/.verwatch-staging-0123456789abcdef"));
    fs::remove_all(Full("S/.verwatch-staging-0123456789abcdef"));
    const TUpdateRecovery recovery = Recover();
    EXPECT_FALSE(recovery.found);
    EXPECT_EQ(recovery.message, u"");
}

} // namespace
} // namespace kn
