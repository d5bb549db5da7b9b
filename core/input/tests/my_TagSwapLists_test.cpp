// The user's markup files and the tag swap files: parsing keep, exclude and
// entity lines, writing the swap files and reading them back, here and in a
// second process, and refusing damaged swap files.
#include "core/input/my_TagSwapLists.h"
#include "core/input/tests/tag_swap_dump.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/TMS_utils.h"
#include "genpack1/colour_utils.h"
#include "platform/testing/script_copies.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/ui/message_box.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// Handed to posix_spawn so that the partner process runs with this process's environment.
extern char** environ;

namespace kn {
namespace my_tagswaplists_test {

namespace fs = std::filesystem;
constexpr uint32_t kEnglish = 0x0809;
constexpr uint16_t k1252 = 1252;

// Copies the integer's bytes as they lie in memory, so the order is little-endian on a
// little-endian machine: -3 gives FD FF FF FF.
std::string Le32(int32_t v) {
    std::string s(4, '\0');
    std::memcpy(s.data(), &v, 4);
    return s;
}
// A string as the swap files hold it: the count of UTF-16 units, not bytes, then the units with no
// terminator. "<i>" gives a count of 3 and six bytes, ten in all.
std::string StreamString(std::u16string_view s) {
    return Le32(int32_t(s.size())) + std::string(reinterpret_cast<const char*>(s.data()), s.size() * 2);
}

// Shared ground for the list tests: user files go into the fixture's folder, while swap files are
// read and written at the path the list itself names, so a test can inspect or damage exactly the
// file that LoadFromTempFile opens.
class TagSwapListsTest : public TempFileFixture {
protected:
    TagSwapListsTest() : TempFileFixture(u"tag_swap_lists") {}

    // Writes a user file (UTF-8 without a signature) and reads it into the list.
    bool ReadUserFile(TBaseSwapList& list, const std::string& utf8) {
        Write(u"user.txt", utf8);
        return list.ReadFromUserSpecifiedFile(Path(u"user.txt"));
    }
    static std::string SwapFileBytes(TBaseSwapList& list) {
        std::ifstream in(Utf16ToUtf8(list.TempFilename()), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void WriteSwapFile(TBaseSwapList& list, const std::string& bytes) {
        // The stream is a temporary, so the file is flushed and closed by the end of this
        // statement, before a test loads it.
        std::ofstream(Utf16ToUtf8(list.TempFilename()), std::ios::binary) << bytes;
    }

    // Answers the message boxes the lists raise from a queue filled by the test, and records what
    // was shown. It is a member, so each test starts with its own.
    MessageBoxTestMode boxes;
};

TEST_F(TagSwapListsTest, KeepFileLinesGiveTagsColoursDescriptionsAndPartners) {
    boxes.QueueAnswer(mrNo);
    TTagsToKeepList keep(kEnglish, k1252);
    // Seven entries are expected: emph, c, hi, a, b and the q pair. The comma inside the quotes of
    // the a tag does not split it, while the one after it does. The comment line, <x and note add
    // nothing.
    ASSERT_TRUE(ReadUserFile(keep, "<emph> /color=\"Dark Grey\" /description \"stress\"\n"
                                   "<c> /colour=\"Cream\"\n"
                                   "<hi rend=bold> /description \"highlight\" /colour=\"red ON yellow\"\n"
                                   "<a href=\"x,y\">, <b>\n"
                                   "; a comment, <notatag>\n"
                                   "<x\n"
                                   "note\n"
                                   "<q>\r\n</q>\n"));
    ASSERT_EQ(keep.Count(), 7);
    const TStoredTagRec emph = keep.Tag(0);
    EXPECT_EQ(emph.tag, u"<emph>");
    EXPECT_EQ(emph.foreground_colour, 0xA9A9A9);
    // A line that names a single colour sets the foreground only; the background stays the default
    // of the current style.
    EXPECT_EQ(emph.background_colour, GetABaseTMSBackgroundColour(Global_TMSStyle));
    EXPECT_EQ(emph.description, u"stress");
    EXPECT_EQ(keep.Tag(1).foreground_colour, 0xF0FFFF);
    const TStoredTagRec hi = keep.Tag(2);
    EXPECT_EQ(hi.tag, u"<hi rend=bold>");
    // The word ON, in capitals here, parts foreground from background, and the colour names are
    // found whatever their case.
    EXPECT_EQ(hi.foreground_colour, NameToWebColour(u"Red"));
    EXPECT_EQ(hi.background_colour, NameToWebColour(u"Yellow"));
    EXPECT_EQ(hi.description, u"highlight");
    EXPECT_EQ(keep.Tag(3).tag, u"<a href=\"x,y\">");
    EXPECT_EQ(keep.Tag(4).tag, u"<b>");
    EXPECT_EQ(keep.Tag(4).foreground_colour, GetABaseTMSTextColour_TAGS(Global_TMSStyle));
    // <x and note both fail to become entries, yet together they count as one bad line, and only
    // note raises a question.
    EXPECT_EQ(keep.BadLines(), 1);
    const auto shown = boxes.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].Text.find(u"include note?"), UnicodeString::npos);

    EXPECT_EQ(keep.Tag(5).tag, u"<q>");
    EXPECT_EQ(keep.TagType(5), on_tag);
    // Partners are indexes into the list and point at each other: 5 is <q> and 6 is </q>. A tag
    // without a partner and an index outside the list both give -1.
    EXPECT_EQ(keep.Partner(5), 6);
    EXPECT_EQ(keep.TagType(6), off_tag);
    EXPECT_EQ(keep.Partner(6), 5);
    EXPECT_EQ(keep.Partner(0), -1);
    EXPECT_EQ(keep.Partner(99), -1);
}

// A tag file of Greek tags reads alike in UTF-8 (with or without the
// signature) and UTF-16 of either order.
TEST_F(TagSwapListsTest, GreekTagsAreTakenWholeFromEveryEncoding) {
    for (const auto& copy : test_support::EncodedCopies("<κεφ>\r\n</κεφ>\r\n<β>\r\n")) {
        Write(u"greek.txt", copy.bytes);
        // Code page 1252 has no Greek letters, so these tags can only come out right if the
        // encoding is found from the file's bytes and the list's code page is not applied.
        TTagsToKeepList keep(kEnglish, k1252);
        ASSERT_TRUE(keep.ReadFromUserSpecifiedFile(Path(u"greek.txt"))) << copy.encoding;
        ASSERT_EQ(keep.Count(), 3) << copy.encoding;
        EXPECT_EQ(keep.Tag(0).tag, u"<κεφ>") << copy.encoding;
        EXPECT_EQ(keep.Partner(0), 1) << copy.encoding;
        EXPECT_EQ(keep.Tag(2).tag, u"<β>") << copy.encoding;
    }
}

TEST_F(TagSwapListsTest, KeepItemAnsweredYesIsAddedAndOptionWithoutClosingQuoteIsDropped) {
    boxes.QueueAnswer(mrYes);
    TTagsToKeepList keep(kEnglish, k1252);
    // The first item has no angle brackets and is kept only because of the queued Yes. The second
    // is a proper tag, but its option never closes the quote, so the whole line is dropped and not
    // just the option.
    ASSERT_TRUE(ReadUserFile(keep, "note\n<g> /color=\"grey\n"));
    ASSERT_EQ(keep.Count(), 1);
    EXPECT_EQ(keep.Tag(0).tag, u"note");
    // Two bad lines are counted although the file gave an entry, so entries and bad lines need not
    // add up to the number of lines.
    EXPECT_EQ(keep.BadLines(), 2);
}

TEST_F(TagSwapListsTest, GreyNamesAreSpelledGray) {
    TTagsToKeepList keep(kEnglish, k1252);
    ASSERT_TRUE(
        ReadUserFile(keep, "<a> /color=\"Grey\"\n<b> /color=\"grey\"\n<c> /color=\"Dollar Green\"\n"));
    ASSERT_EQ(keep.Count(), 3);
    EXPECT_EQ(keep.Tag(0).foreground_colour, NameToWebColour(u"Gray"));
    EXPECT_EQ(keep.Tag(1).foreground_colour, NameToWebColour(u"Gray"));
    EXPECT_EQ(keep.Tag(2).foreground_colour, ColourFromRGB(0xC0DCC0));
}

TEST_F(TagSwapListsTest, MissingOrTinyUserFilesLeaveTheListAsItWas) {
    TTagsToKeepList keep(kEnglish, k1252);
    keep.AddTextItem(u"<p>");
    EXPECT_FALSE(keep.ReadFromUserSpecifiedFile(Path(u"absent.txt")));
    // A one-byte file counts as read, unlike an absent one, but adds nothing. The <p> added
    // beforehand shows that neither case empties the list.
    EXPECT_TRUE(ReadUserFile(keep, "x"));
    EXPECT_EQ(keep.Count(), 1);
}

TEST_F(TagSwapListsTest, ExcludeLinesNeedASlash) {
    TTagsToDeleteList exclude(kEnglish, k1252);
    ASSERT_TRUE(
        ReadUserFile(exclude, "<note>*</note> /description \"notes\"\n<b>\n<x>*</x> /description \"open\n"));
    ASSERT_EQ(exclude.Count(), 1);
    EXPECT_EQ(exclude.Tag(0).tag, u"<note>*</note>");
    EXPECT_EQ(exclude.Tag(0).description, u"notes");
    // The entry covers the opening tag, whatever lies between, and the closing tag, so it has a
    // type of its own and no partner entry is needed.
    EXPECT_EQ(exclude.Tag(0).tag_type, on_middle_and_off_again_tag);
    EXPECT_EQ(exclude.BadLines(), 2);
}

TEST_F(TagSwapListsTest, EntityLinesGiveOneEntryInEachNotation) {
    // One answer for each of the two bad lines at the end of the file, since each raises its own
    // warning.
    boxes.QueueAnswers({mrOk, mrOk});
    TTagsToTranslateList entities(kEnglish, k1252);
    // The same character in three notations: a decimal code, a CHR call, and the letter itself as
    // the UTF-8 bytes C3 A9. All three must give 233.
    ASSERT_TRUE(ReadUserFile(entities, "&eacute; #233\n&eacute; {CHR(233)}\n&eacute; \xC3\xA9\nx\n#12\n"));
    ASSERT_EQ(entities.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(entities.Translation(i).long_form, u"&eacute;") << i;
        EXPECT_EQ(entities.Translation(i).short_form, 233) << i;
        EXPECT_NE(entities.Translation(i).short_C1 & 0x0102, 0) << "a lower-case letter";
    }
    EXPECT_EQ(entities.BadLines(), 2);
    const auto shown = boxes.Transcript();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].Title, u"Warning");
    EXPECT_EQ(shown[0].Text, u"x is not acceptable for a character entities tag");
    EXPECT_EQ(shown[1].Text, u"#12 is not acceptable for a character entities tag");
}

TEST_F(TagSwapListsTest, OnlyTheFirstFiveBadEntityLinesShowAWarning) {
    boxes.QueueAnswers({mrOk, mrOk, mrOk, mrOk, mrOk});
    TTagsToTranslateList entities(kEnglish, k1252);
    // Six lines have no entity form, and the seventh has a negative code. All seven are counted,
    // but the warnings stop after five, so five answers are enough.
    ASSERT_TRUE(ReadUserFile(entities, "a\nb\nc\nd\ne\nf\n&x #-1\n"));
    EXPECT_EQ(entities.BadLines(), 7);
    EXPECT_EQ(boxes.Transcript().size(), 5u);
    EXPECT_EQ(entities.Count(), 0);
}

TEST_F(TagSwapListsTest, SwapFilesBeginWithTheNegatedCountAndVersion) {
    TTagsToKeepList keep(kEnglish, k1252);
    for (const char16_t* t : {u"<a>", u"<b>", u"<c>"})
        keep.AddTextItem(t);
    ASSERT_TRUE(keep.SavedToTempfile());
    const std::string bytes = SwapFileBytes(keep);
    // Three entries are stored as -3, bytes FD FF FF FF, followed by version 1. The negative sign
    // is what tells a reader that a version follows.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\xFD\xFF\xFF\xFF\x01\x00\x00\x00", 8));
    // Each entry takes 98 bytes: 84 of fixed part, a 4-byte length, 6 bytes for a three-character
    // tag, and the 4-byte length of an empty description. With the 8-byte head the file is 302
    // bytes.
    EXPECT_EQ(bytes.size(), 8 + 3 * (84 + 4 + 6 + 4));
    EXPECT_EQ(fs::path(Utf16ToUtf8(keep.TempFilename())).parent_path(),
              fs::path(Utf16ToUtf8(GeneralRuntime1Const::my_temp_path())).parent_path());
    // The folder must be open to its owner alone. The mask leaves out bits such as set-group-ID,
    // which do not matter here.
    EXPECT_EQ(fs::status(fs::path(Utf16ToUtf8(keep.TempFilename())).parent_path()).permissions() &
                  fs::perms::all,
              fs::perms::owner_all);
}

// The partner's exit code, or -1 when it did not end within ten seconds.
int RunPartner(const std::string& out_file) {
    // The partner program is looked for beside the running test program, so the current directory
    // does not matter.
    std::string exe = (fs::read_symlink("/proc/self/exe").parent_path() / "kn_partner_tag_swap").string();
    std::string arg = out_file;
    // posix_spawn wants writable strings and a null at the end of the array, hence the std::string
    // copies.
    char* argv[] = {exe.data(), arg.data(), nullptr};
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ) != 0)
        return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // WNOHANG makes waitpid return 0 at once while the partner still runs, so the loop can
        // watch the deadline. A partner ended by a signal has no exit code and gives -1.
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, SIGKILL);
    // A killed child must still be waited for, or it would stay behind as a zombie. This wait may
    // block, since SIGKILL cannot be ignored.
    waitpid(pid, nullptr, 0);
    return -1;
}

TEST_F(TagSwapListsTest, AnotherProcessReadsTheSwapFilesFieldForField) {
    boxes.QueueAnswer(mrNo);
    TTagsToKeepList keep(kEnglish, k1252);
    // The entries are chosen to differ in their fields: colour, description, a bare option, a
    // media option, a pair of partners and a Greek tag, so that a field lost on the way shows up
    // in the dump.
    ASSERT_TRUE(ReadUserFile(keep,
                             "<emph> /color=\"Dark Grey\" /description \"stress\" /tagstring_only\n"
                             "<pb> /play media\n<q>\n</q>\n<\xCE\xB1\xCE\xB2> /description \"Greek\"\n"));
    TTagsToDeleteList exclude(kEnglish, k1252);
    ASSERT_TRUE(ReadUserFile(exclude, "<note>*</note> /description \"notes\"\n<del></del>\n"));
    TTagsToTranslateList translate(kEnglish, k1252);
    ASSERT_TRUE(ReadUserFile(translate, "&eacute; #233\n&mdash; {CHR(8212)}\n&amp; &\n"));
    // The counts are checked first, because two empty lists would also give equal dumps.
    ASSERT_EQ(keep.Count(), 5);
    ASSERT_EQ(exclude.Count(), 2);
    ASSERT_EQ(translate.Count(), 3);
    ASSERT_TRUE(keep.SavedToTempfile());
    ASSERT_TRUE(exclude.SavedToTempfile());
    ASSERT_TRUE(translate.SavedToTempfile());

    // The partner is told only where to write its dump, so it must find the three swap files by
    // itself. They have to be saved before it starts.
    ASSERT_EQ(RunPartner(Utf16ToUtf8(Path(u"dump.txt"))), 0);
    EXPECT_EQ(Read(u"dump.txt"), DumpSwapLists(keep, exclude, translate));
}

TEST_F(TagSwapListsTest, OldFormatSwapFileIsReadWithTwelveByteFixedParts) {
    TTagsToKeepList keep(kEnglish, k1252);
    // A positive count marks the old form: no version follows, and each fixed part is four single
    // bytes and two 4-byte colours, 12 bytes in place of 84.
    std::string bytes = Le32(2);
    for (const char16_t* tag : {u"<i>", u"</i>"}) {
        // The length is given because the third byte is zero and would otherwise end the string
        // after two bytes.
        bytes += std::string("\x01\x01\x00\x01", 4) + Le32(0x112233) + Le32(0x445566);
        bytes += StreamString(tag) + StreamString(u"old");
    }
    WriteSwapFile(keep, bytes);
    ASSERT_TRUE(keep.LoadFromTempFile());
    ASSERT_EQ(keep.Count(), 2);
    EXPECT_EQ(keep.Version(), 0);
    for (int i = 0; i < 2; ++i) {
        const TStoredTagRec t = keep.Tag(i);
        // Both entries are on_tag, even </i>, because the type is taken from the stored byte and
        // not worked out again from the text.
        EXPECT_EQ(t.tag_type, on_tag);
        EXPECT_EQ(int(t.partner), 1);
        EXPECT_EQ(t.isMediaTag, 1);
        EXPECT_EQ(t.foreground_colour, 0x112233);
        EXPECT_EQ(t.background_colour, 0x445566);
        // 144 hex digits are 72 bytes, the difference between 84 and 12. The old form does not
        // hold them, so they must read as zero.
        EXPECT_EQ(FixedBytesHex(&t.added, sizeof t.added), std::string(144, '0'));
        EXPECT_EQ(t.description, u"old");
    }
    EXPECT_EQ(keep.Tag(1).tag, u"</i>");
}

TEST_F(TagSwapListsTest, DamagedSwapFilesGiveFalseAndKeepWhatWasRead) {
    TTagsToKeepList keep(kEnglish, k1252);
    keep.AddTextItem(u"<a>");
    ASSERT_TRUE(keep.SavedToTempfile());
    // Dropping the 8-byte head leaves the bytes of one sound entry, to be set behind false counts.
    const std::string one_entry = SwapFileBytes(keep).substr(8);
    // The last column is the number of entries read whole before the damage; a half-read entry
    // must not stay in the list. The lowest 32-bit count is a case of its own because its negation
    // does not fit in 32 bits, and 0x7FFFFFFF units would be a string of nearly 4 GB.
    const struct {
        const char* what;
        std::string bytes;
        int entries_kept;
    } cases[] = {
        {"a count promising a million entries", Le32(-1000000) + Le32(1) + one_entry, 1},
        {"the lowest count", Le32(INT32_MIN) + Le32(1) + one_entry, 1},
        {"a string longer than the file",
         Le32(-2) + Le32(1) + one_entry + std::string(84, '\0') + Le32(0x7FFFFFFF), 1},
        {"a negative string length", Le32(-1) + Le32(1) + std::string(84, '\0') + Le32(-5), 0},
        {"a cut fixed part", Le32(-1) + Le32(1) + std::string(40, '\0'), 0},
        {"no version", Le32(-1), 0},
        {"three bytes", std::string(3, '\0'), 0},
    };
    for (const auto& c : cases) {
        WriteSwapFile(keep, c.bytes);
        // The same list is used for each case, so a kept count of 1 also shows that the entries of
        // the case before were cleared.
        EXPECT_FALSE(keep.LoadFromTempFile()) << c.what;
        EXPECT_EQ(keep.Count(), c.entries_kept) << c.what;
    }
    fs::remove(Utf16ToUtf8(keep.TempFilename()));
    // The last case left the list empty, so this one entry accounts for the count of 1 below.
    keep.AddTextItem(u"<z>");
    EXPECT_FALSE(keep.LoadFromTempFile());
    EXPECT_EQ(keep.Count(), 1) << "a missing swap file leaves the list as it was";
}

TEST_F(TagSwapListsTest, StreamsCarryTheVersionedFormAndReadBackEqual) {
    boxes.QueueAnswer(mrNo);
    TTagsToKeepList keep(kEnglish, k1252);
    ASSERT_TRUE(
        ReadUserFile(keep, "<emph> /color=\"Dark Grey\" /description \"stress\"\n<pb> /play media\n<q>\n"));
    TTagsToTranslateList translate(kEnglish, k1252);
    ASSERT_TRUE(ReadUserFile(translate, "&eacute; #233\n&amp; &\n"));
    TTagsToDeleteList exclude(kEnglish, k1252);
    TMemoryStream stream;
    // The three lists lie one after another in a single stream, so each load must stop exactly
    // where its own data ends, and the loads must come in the same order as the saves.
    ASSERT_TRUE(keep.SaveToStream(stream));
    // This list is empty. Negating 0 gives 0, so the sign cannot show the form here, and the loads
    // that follow would go astray if writer and reader disagreed on its size.
    ASSERT_TRUE(exclude.SaveToStream(stream));
    ASSERT_TRUE(translate.SaveToStream(stream));
    const std::string head(static_cast<const char*>(stream.Memory()), 8);
    EXPECT_EQ(head, Le32(-3) + Le32(1));

    TTagsToKeepList keep2(kEnglish, k1252);
    // Old entries put in beforehand, to show that loading replaces them and does not append.
    keep2.AddTextItem(u"<old>");
    TTagsToDeleteList exclude2(kEnglish, k1252);
    exclude2.AddTextItem(u"<x></x>");
    TTagsToTranslateList translate2(kEnglish, k1252);
    // Writing left the position at the end of the stream, so it must go back before the first
    // load.
    stream.SetPosition(0);
    ASSERT_TRUE(keep2.LoadFromStream(stream));
    ASSERT_TRUE(exclude2.LoadFromStream(stream));
    ASSERT_TRUE(translate2.LoadFromStream(stream));
    EXPECT_EQ(stream.BytesLeft(), 0);
    EXPECT_EQ(keep2.Version(), 1);
    EXPECT_EQ(exclude2.Count(), 0) << "loading empties the list first";
    EXPECT_EQ(DumpSwapLists(keep2, exclude2, translate2), DumpSwapLists(keep, exclude, translate));
}

TEST_F(TagSwapListsTest, AStreamWithAPositiveCountHasNoVersion) {
    // One entry in the old form, as in the old swap file above: a positive count, then the 12-byte
    // fixed part and two strings.
    std::string bytes = Le32(1) + std::string("\x01\x01\x00\x01", 4) + Le32(0x112233) + Le32(0x445566) +
                        StreamString(u"<i>") + StreamString(u"old");
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), int64_t(bytes.size()));
    stream.SetPosition(0);
    TTagsToKeepList keep(kEnglish, k1252);
    ASSERT_TRUE(keep.LoadFromStream(stream));
    EXPECT_EQ(keep.Version(), 0);
    ASSERT_EQ(keep.Count(), 1);
    EXPECT_EQ(keep.Tag(0).tag, u"<i>");
    EXPECT_EQ(keep.Tag(0).background_colour, 0x445566);

    TMemoryStream empty;
    // An empty stream fails but still clears the list, unlike a swap file that is not there, which
    // leaves it alone.
    EXPECT_FALSE(keep.LoadFromStream(empty));
    EXPECT_EQ(keep.Count(), 0);
}

TEST_F(TagSwapListsTest, IndexOfFindsEqualEntries) {
    TTagsToKeepList keep(kEnglish, k1252);
    keep.AddTextItem(u"<a>");
    keep.AddTextItem(u"<b> /description \"bold\"");
    // The probe is a separate record, so the search goes by content and not by identity. Changing
    // only its description is enough to make it unknown.
    TStoredTagRec probe = keep.Tag(1);
    EXPECT_EQ(keep.IndexOf(probe), 1);
    probe.description = u"other";
    EXPECT_EQ(keep.IndexOf(probe), -1);
    TTagsToTranslateList translate(kEnglish, k1252);
    translate.AddTextItem(u"&x; y");
    EXPECT_EQ(translate.IndexOf(translate.Translation(0)), 0);
    // An index past the end gives an empty record.
    EXPECT_EQ(translate.Translation(5).long_form, u"");
}

} // namespace my_tagswaplists_test
} // namespace kn

namespace kn {
namespace my_tagswaplists_test {

// A list of numbers handed from one tool to another, with a 2-byte mark as
// its preliminaries.
class NumberItem : public TInterToolListObj {
public:
    using TInterToolListObj::TInterToolListObj;
    int32_t value = 0;
};

// The smallest list that can pass through the base class: a mark, then one 4-byte number for each
// item. The base class calls these overrides while saving and loading and handles the item count
// itself, so each override moves only its own bytes and reports whether all of them went through.
class NumberList : public TBaseInterToolList {
public:
    NumberList() : TBaseInterToolList(tt_devodore, tt_tindral) {}
    bool ReadPreliminaries(TStream& Stream) override {
        char mark[2] = {};
        // Both the length and the letters must match, so a file too short for the mark is refused
        // as well.
        return Stream.Read(mark, 2) == 2 && mark[0] == 'N' && mark[1] == 'L';
    }
    bool ReadAnItem(TStream& Stream, int index) override {
        // Fills an item that is already in the list at this index; the cast holds because
        // EntriesClass and AddNumber create nothing but NumberItem.
        return Stream.Read(&static_cast<NumberItem*>(Items(index))->value, 4) == 4;
    }
    bool SavedPreliminaries(TStream& Stream) override { return Stream.Write("NL", 2) == 2; }
    bool SavedAnItem(TStream& Stream, int index) override {
        return Stream.Write(&static_cast<NumberItem*>(Items(index))->value, 4) == 4;
    }
    // The name is fixed, so every NumberList uses the same file, which is how one list reads what
    // another saved.
    UnicodeString TempFilename() override { return GeneralRuntime1Const::my_temp_path() + u"numbers.tmp"; }
    void AddNumber(int32_t v) {
        auto* item = new NumberItem(this);
        item->value = v;
        Add(item);
    }
    int32_t Number(int i) const { return static_cast<NumberItem*>(Items(i))->value; }

protected:
    // Supplies the blank items for loading. It must return the type that the casts above expect.
    TInterToolListObj* EntriesClass() override { return new NumberItem(this); }
};

TEST(InterToolList, ItemsPassThroughTheFileAndAShortFileFails) {
    NumberList out;
    for (int32_t v : {7, -3, 42})
        out.AddNumber(v);
    ASSERT_TRUE(out.SavedToTempfile());
    NumberList in;
    ASSERT_TRUE(in.ReadFromTempfile());
    ASSERT_EQ(in.Count(), 3);
    EXPECT_EQ(in.Number(0), 7);
    EXPECT_EQ(in.Number(1), -3);
    EXPECT_EQ(in.Number(2), 42);

    const std::string name = Utf16ToUtf8(out.TempFilename());
    // Keeps the 2-byte mark, the 4-byte count, the first number and half of the second. The read
    // must fail, and only the one whole item may remain.
    std::filesystem::resize_file(name, 2 + 4 + 4 + 2);
    NumberList cut;
    EXPECT_FALSE(cut.ReadFromTempfile());
    EXPECT_EQ(cut.Count(), 1);
    std::filesystem::remove(name);
    EXPECT_FALSE(cut.ReadFromTempfile());
}

} // namespace my_tagswaplists_test
} // namespace kn
