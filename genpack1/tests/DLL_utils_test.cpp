/*
 * Checks how FindLibraryFunction loads a library and binds one of its exports into a Tlibrary_rec,
 * and how CloseLibraryFunction releases it. The fixture gives each test a temporary folder for
 * plug-in copies and a log file, since a refusal has to show both in the record and in the log.
 * Two test plug-ins share an export name but answer 42 and 7, so the number returned tells whose
 * code was bound. The tests cover lookup by name and by path, refusals by mode, owner or form of
 * name, and several libraries held at once.
 */
#include "genpack1/DLL_utils.h"
#include "genpack1/logging_utilities.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/win/instance.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace kn {
namespace {

namespace fs = std::filesystem;

using AnswerFn = int (*)();

fs::path BinFolder() {
    // The plug-ins are looked for beside the running test binary, so the working directory does
    // not matter.
    return fs::read_symlink("/proc/self/exe").parent_path();
}
fs::path PluginFile() {
    return BinFolder() / "libkn_test_plugin.so";
}
// Answers 7 where the first answers 42, and has an export of its own.
fs::path SecondPluginFile() {
    return BinFolder() / "libkn_test_plugin_second.so";
}

class LibraryBinding : public UniqueTempFolderFixture {
protected:
    LibraryBinding() : UniqueTempFolderFixture("dll") {}
    void SetUp() override {
        UniqueTempFolderFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be asked
        // for here before folder_ is used.
        if (HasFatalFailure())
            return;
        log_ = folder_ / "log.txt";
        SetLogFilename(Utf8ToUtf16(log_.string()));
        global_keeping_log = true;
    }
    void TearDown() override {
        // Logging is switched off and the name cleared before the base tears down, because the log
        // lies inside the temporary folder.
        global_keeping_log = false;
        SetLogFilename(u"");
        UniqueTempFolderFixture::TearDown();
    }

    // A copy of the test library with the given mode bits.
    UnicodeString CopyOfPlugin(const std::string& name, fs::perms mode, const fs::path& from = PluginFile()) {
        const fs::path copy = folder_ / name;
        fs::copy_file(from, copy);
        // Replaces the whole mode, so neither the umask nor the mode of the source file has a say
        // in what the test sees.
        fs::permissions(copy, mode);
        return Utf8ToUtf16(copy.string());
    }

    // Decodes the log as UTF-16 with the low byte first, starting at byte 2 to pass the byte order
    // mark: bytes 16 04 become U+0416. The casts to unsigned char keep bytes from 80 upwards from
    // being sign-extended. A log that cannot be opened reads as empty.
    bool LogMentions(const std::u16string& text) {
        std::ifstream in(log_, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::u16string logged;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            logged.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                                   static_cast<unsigned char>(bytes[i + 1]) << 8));
        return logged.find(text) != std::u16string::npos;
    }

    void ExpectRefused(const UnicodeString& library) {
        Tlibrary_rec rec;
        rec.Hinst = 1234; // stale values must be cleared
        rec.FPointer = &rec;
        // The test plug-ins do export this function, so for a copy of one a null FPointer comes
        // from the library being refused, not from a missing export.
        FindLibraryFunction(library, u"kn_test_plugin_answer", rec);
        EXPECT_EQ(rec.Hinst, 0u) << Utf16ToUtf8(library);
        EXPECT_EQ(rec.FPointer, nullptr) << Utf16ToUtf8(library);
        EXPECT_TRUE(LogMentions(library + u" not loaded: ")) << Utf16ToUtf8(library);
    }

    // The answer of the library's entry point; -1 when it has none.
    static int AnswerOf(const Tlibrary_rec& rec) {
        // The cast holds only for exports of the form int(), and -1 is none of the answers the
        // plug-ins give (42, 7 and 2).
        return rec.FPointer ? reinterpret_cast<AnswerFn>(rec.FPointer)() : -1;
    }

    fs::path log_;
};

TEST_F(LibraryBinding, SuiteLibraryByItsTableNameBindsTheFunction) {
    ASSERT_TRUE(fs::exists(PluginFile()));
    Tlibrary_rec rec;
    FindLibraryFunction(u"kn_test_plugin.dll", u"kn_test_plugin_answer", rec);
    // Fatal, as the pointer is called two lines further down.
    ASSERT_NE(rec.Hinst, 0u);
    ASSERT_NE(rec.FPointer, nullptr);
    EXPECT_EQ(reinterpret_cast<AnswerFn>(rec.FPointer)(), 42);
    EXPECT_TRUE(CloseLibraryFunction(rec));
    EXPECT_EQ(rec.Hinst, 0u);
    EXPECT_EQ(rec.FPointer, nullptr);
    // The first close zeroed the record, so a second one finds nothing to release and reports
    // false.
    EXPECT_FALSE(CloseLibraryFunction(rec));
}

TEST_F(LibraryBinding, LibraryWithoutTheExportStaysLoadedWithoutAFunction) {
    Tlibrary_rec rec;
    // Loading and binding succeed separately: Hinst is set though FPointer is null. A caller must
    // therefore test FPointer before calling, and still close the record. The upper-case extension
    // is accepted too.
    FindLibraryFunction(u"kn_test_plugin.DLL", u"DevodoreChangeWord", rec);
    EXPECT_NE(rec.Hinst, 0u);
    EXPECT_EQ(rec.FPointer, nullptr);
    EXPECT_TRUE(CloseLibraryFunction(rec));
}

TEST_F(LibraryBinding, MissingLibraryLeavesBothFieldsZero) {
    ExpectRefused(u"kn_missing_plugin.dll");
}

TEST_F(LibraryBinding, AbsolutePathToAPrivateCopyLoads) {
    // Others may read this copy but only its owner may write it (mode 0644), and that is enough
    // for it to load.
    const UnicodeString copy = CopyOfPlugin("filter.so", fs::perms::owner_read | fs::perms::owner_write |
                                                             fs::perms::group_read | fs::perms::others_read);
    Tlibrary_rec rec;
    FindLibraryFunction(copy, u"kn_test_plugin_answer", rec);
    ASSERT_NE(rec.FPointer, nullptr);
    EXPECT_EQ(reinterpret_cast<AnswerFn>(rec.FPointer)(), 42);
    EXPECT_TRUE(CloseLibraryFunction(rec));
}

TEST_F(LibraryBinding, UnsafeOrUnclearNamesAreRefusedAndLogged) {
    const fs::perms rw = fs::perms::owner_read | fs::perms::owner_write;
    // Owner read and write alone is accepted elsewhere in these tests, so the one added write bit
    // is what causes each of these two refusals.
    ExpectRefused(CopyOfPlugin("group_writable.so", rw | fs::perms::group_write));
    ExpectRefused(CopyOfPlugin("others_writable.so", rw | fs::perms::others_write));
    ExpectRefused(Utf8ToUtf16(folder_.string())); // a folder
    ExpectRefused(u"bin/libkn_test_plugin.so");   // relative path
    ExpectRefused(u"./kn_test_plugin.dll");       // relative path to a suite name
    ExpectRefused(u"libkn_test_plugin.so");       // bare name that is no suite library
    ExpectRefused(u"");
}

TEST_F(LibraryBinding, LibraryOwnedByAnotherUserIsRefused) {
    // No write bit is set for anybody, which leaves the owner as the only ground for refusal.
    const UnicodeString copy =
        CopyOfPlugin("foreign.so", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    // The test runs as root here, so any non-zero id makes the file another user's.
    ASSERT_EQ(chown(Utf16ToUtf8(copy).c_str(), 65534, 65534), 0);
    ExpectRefused(copy);
}

TEST_F(LibraryBinding, LinkToAPrivateLibraryIsJudgedByItsTarget) {
    const UnicodeString target = CopyOfPlugin("target.so", fs::perms::owner_read | fs::perms::owner_write);
    const fs::path link = folder_ / "link.so";
    // On Linux a symbolic link reports mode 0777 itself, so this load succeeds only if the
    // target's mode is the one examined.
    fs::create_symlink(Utf16ToUtf8(target), link);
    Tlibrary_rec rec;
    FindLibraryFunction(Utf8ToUtf16(link.string()), u"kn_test_plugin_answer", rec);
    EXPECT_NE(rec.FPointer, nullptr);
    EXPECT_TRUE(CloseLibraryFunction(rec));

    // The target goes from 0600 to 0620 while the link stays as it was, and the same link must now
    // be refused.
    fs::permissions(Utf16ToUtf8(target), fs::perms::group_write, fs::perm_options::add);
    ExpectRefused(Utf8ToUtf16(link.string()));
}

TEST_F(LibraryBinding, TwoPluginsLoadedByPathAtOnceEachAnswerWithTheirOwnCode) {
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write;
    const UnicodeString first = CopyOfPlugin("first.so", mode);
    const UnicodeString second = CopyOfPlugin("second.so", mode, SecondPluginFile());
    Tlibrary_rec a, b, only_in_a, only_in_b;
    FindLibraryFunction(first, u"kn_test_plugin_answer", a);
    FindLibraryFunction(second, u"kn_test_plugin_answer", b);
    // This export exists in the second plug-in only. The first must load without a function, which
    // shows that the lookup does not stray into the other loaded library.
    FindLibraryFunction(first, u"kn_test_plugin_second_only", only_in_a);
    FindLibraryFunction(second, u"kn_test_plugin_second_only", only_in_b);
    EXPECT_EQ(AnswerOf(a), 42);
    // An answer of 42 here would mean that the second record had been bound to the first plug-in's
    // code.
    EXPECT_EQ(AnswerOf(b), 7);
    EXPECT_NE(b.Hinst, a.Hinst);
    EXPECT_NE(only_in_a.Hinst, 0u);
    EXPECT_EQ(only_in_a.FPointer, nullptr);
    EXPECT_EQ(AnswerOf(only_in_b), 2);
    // Each record is closed for itself, including the one without a function and those that share
    // a library.
    for (Tlibrary_rec* rec : {&a, &b, &only_in_a, &only_in_b})
        EXPECT_TRUE(CloseLibraryFunction(*rec));
}

// A library can stay loaded after one of its records is released (another
// record or a load by its suite name holds it); a plug-in loaded after that
// must still get its own code.
TEST_F(LibraryBinding, APluginLoadedAfterAnotherIsReleasedWhileStillHeldGetsItsOwnCode) {
    const fs::perms mode = fs::perms::owner_read | fs::perms::owner_write;
    const UnicodeString first = CopyOfPlugin("first.so", mode);
    const UnicodeString second = CopyOfPlugin("second.so", mode, SecondPluginFile());
    const UnicodeString third = CopyOfPlugin("third.so", mode, SecondPluginFile());

    Tlibrary_rec a1, a2, b;
    FindLibraryFunction(first, u"kn_test_plugin_answer", a1);
    FindLibraryFunction(first, u"kn_test_plugin_answer", a2);
    // Releases one of two records on the same file, so a2 still holds the library while the second
    // plug-in is loaded.
    EXPECT_TRUE(CloseLibraryFunction(a1));
    FindLibraryFunction(second, u"kn_test_plugin_answer", b);
    EXPECT_EQ(AnswerOf(b), 7);
    EXPECT_EQ(AnswerOf(a2), 42);
    EXPECT_TRUE(CloseLibraryFunction(b));

    Tlibrary_rec by_suite_name, by_path, c;
    FindLibraryFunction(u"kn_test_plugin.dll", u"kn_test_plugin_answer", by_suite_name);
    // The same library is now held by name and by path. Closing by_path leaves by_suite_name
    // holding it when the third copy is loaded, which must answer 7 and not 42.
    FindLibraryFunction(Utf8ToUtf16(PluginFile().string()), u"kn_test_plugin_answer", by_path);
    EXPECT_EQ(AnswerOf(by_path), 42);
    EXPECT_TRUE(CloseLibraryFunction(by_path));
    FindLibraryFunction(third, u"kn_test_plugin_answer", c);
    EXPECT_EQ(AnswerOf(c), 7);
    for (Tlibrary_rec* rec : {&a2, &by_suite_name, &c})
        EXPECT_TRUE(CloseLibraryFunction(*rec));

    // Once nothing holds them any more, the libraries load afresh.
    Tlibrary_rec again;
    FindLibraryFunction(second, u"kn_test_plugin_answer", again);
    EXPECT_EQ(AnswerOf(again), 7);
    EXPECT_TRUE(CloseLibraryFunction(again));
}

} // namespace
} // namespace kn
