// The result holder: the common head of saved result files, older heads and
// key-words settings layouts, the safe save, and the holder's operations.
#include "core/shell/korvaneholder.h"
#include "core/shell/kvane_minimal.h"
#include "core/shell/tests/full_stream.h"
#include "core/shell/tests/shell_fixture.h"
#include "genpack1/Kdef_runwide.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/Print_utilities.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_types.h"
#include "genpack1/my_types_mini.h"
#include "genpack3/headingsU.h"
#include "platform/rtl/classes.h"
#include "platform/ui/message_box.h"
#include "platform/zip/zip_archive.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace kn {
namespace korvaneholder_test {

// A main list without rows of its own.
class TBareList : public TKNEldestSister {
public:
    // The grid type is the same for whatever list type is asked for, so tests can create lists of
    // several types through CreateKNList without further setup.
    TBareList(TKNBaseHolder* holder, TKorvaneList type)
        : TKNEldestSister(holder, grid_zudedevance, type, 0) {}
    // Clear runs before the base class destructor starts, while the TKNEldestSister part is still
    // whole.
    ~TBareList() override { Clear(); }
};

using test_support::TSafeFileStreamFullAfter;
using test_support::TStreamFullAfter;

// Each TTestHolder starts from these values, as does the bare holder in the copying test. Whatever
// is not named here stays zero, which later checks such as the one on is_32_version build on.
TTextsett_rec32 SomeTextSettings() {
    TTextsett_rec32 settings{};
    settings.language_info.lcid = 1033;
    settings.max_texts = 50;
    return settings;
}

// A tool holder in small: one main list, and the notes, text settings and
// colours as its sections.
class TTestHolder : public TKorvaneholder {
public:
    // The callback captures this and writes to entries_known, a member that is constructed after
    // the base class. It must therefore not be called while the base constructor runs.
    explicit TTestHolder(TKorvaneList main_type = lt_zudedevance_list)
        : TKorvaneholder(
              nullptr, [this](std::int32_t n) { entries_known.push_back(n); }, SomeTextSettings(), false,
              false, nullptr, nullptr),
          main(CreateKNList<TBareList>(this, main_type)) {
        MainFile.ListType = main_type;
        // Called in the constructor body because main exists by now and the call reaches the
        // override below. During the base constructor a virtual call would have stopped at the
        // base version.
        RebuildBaseListList();
    }

    void RebuildBaseListList() override {
        // The base class rebuilds its part first and main is added behind it. In these holders
        // main ends up as the single entry, so Items(1) is null in PropertiesKeepTheirRules.
        TKorvaneholder::RebuildBaseListList();
        KNBaseLists().Add(main.get(), OnGetCentreOfMainForm());
    }
    TKNEldestSister* EldestSister() override { return main.get(); }
    // The count goes to the holder before the base class writes the extra block that contains it.
    // The && chain fixes the order of the sections and stops at the first one that fails;
    // ReadWholeFromStream must keep the same order.
    bool SaveToStream(TStream& s) override {
        SetKorvaneHolderMainListCount(main_entries);
        return TKorvaneholder::SaveToStream(s) && SavedNotes(s) && SavedTextSettings(s) && SavedColours(s);
    }
    // Mirrors SaveToStream section by section. The version number passed to ReadColours is
    // evaluated last, after the base class has taken it from the extra block of this very stream.
    bool ReadWholeFromStream(TStream& s) override {
        return TKorvaneholder::ReadWholeFromStream(s) && ReadNotes(s) && ReadTextSettings(s) &&
               ReadColours(s, KorvaneHolderVersionNumber());
    }
    // Gives the tests access to the colour bytes, of which they fill and compare the first 192.
    std::uint8_t* Colours() { return vestigial_spare; }

    std::unique_ptr<TBareList> main;
    // Stands in for the row count, as main has no rows of its own; SaveToStream hands it to the
    // holder.
    std::int32_t main_entries = 0;
    // Bytes the save stream accepts before it fails; a negative number means an ordinary stream
    // without a limit. Zero is a real limit and fails at the first byte.
    std::int64_t stream_room = -1;
    // Collects the main list counts reported through the callback, in order, so a test can see
    // both the value and how often it was reported.
    std::vector<std::int32_t> entries_known;

protected:
    // SaveToFile gets its stream from here, which lets a test make a save fail at a chosen byte
    // without filling a disk.
    std::unique_ptr<TSafeFileStream> NewSaveStream(const UnicodeString& fname,
                                                   TOldFileKeeping old_file) override {
        if (stream_room < 0)
            return TKorvaneholder::NewSaveStream(fname, old_file);
        return std::make_unique<TSafeFileStreamFullAfter>(fname, old_file, stream_room);
    }
};

// Copies the memory of the record as it lies, so it suits plain records without pointers. Records
// are created with {} by the callers, so fields they do not set are zero in the bytes.
template <class T> std::string BytesOf(const T& record) {
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

// Copies rather than casting, because offsets such as 57 and 113 are not aligned for a 32-bit
// integer. There is no bounds check: the caller must know that four bytes follow the offset.
std::int32_t IntAt(const std::string& bytes, std::size_t at) {
    std::int32_t v = 0;
    std::memcpy(&v, bytes.data() + at, sizeof v);
    return v;
}

std::string IntBytes(std::int32_t v) {
    return std::string(reinterpret_cast<const char*>(&v), sizeof v);
}

// Replaces the earlier content and rewinds, since Write leaves the position behind the last byte.
// One stream can so serve several reads in a row.
void LoadStream(TMemoryStream& stream, const std::string& bytes) {
    stream.Clear();
    stream.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    stream.SetPosition(0);
}

// A check record of the zudedevancer with the extra-data marker.
std::string ZudedevanceHead() {
    // The signature takes the first 16 bytes. The type text follows with its length in front: 13
    // at offset 16 and the characters from 17. Element 40 of that array is offset 56, the last
    // byte of the 57-byte record, and holds a tab (9) when an extra block follows.
    TCheckSignature check{};
    check.signature = CurrentSignature[tt_tindral];
    const std::string text = "Zudedevance32";
    check.type_of_data[0] = static_cast<std::uint8_t>(text.size());
    std::memcpy(check.type_of_data + 1, text.data(), text.size());
    check.type_of_data[40] = 9;
    return BytesOf(check);
}

// Keeps the first 464 bytes of the record, the part that versions 17 and 19 share. What follows is
// left to the caller: 20 spare bytes for version 17, or a length and a name for version 19.
std::string ExtraBlock(std::int32_t version, std::int32_t main_count) {
    TKorvaneHolderExtraStuff extra{};
    extra.KorvaneHolderVersion = version;
    extra.main_list_count = main_count;
    return BytesOf(extra).substr(0, 464);
}

// Placed behind a record to give a reader something to run into: if it takes too much, the stream
// position ends beyond the expected end instead of stopping at the end of the data.
constexpr std::int32_t kSentinel = 0x5EED;

class KorvaneholderTest : public test_support::ShellFixture {
protected:
    // The tool is chosen after the base fixture is ready, so nothing done there can replace it.
    // The signature, the last file name and the progress message in the tests below are those of
    // tt_tindral.
    void SetUp() override {
        ShellFixture::SetUp();
        current_tool_var = tt_tindral;
    }
    // Counts the direct entries of the test folder, whatever their names, which makes a forgotten
    // temporary file show up as one entry too many.
    std::size_t EntriesInFolder() const {
        const auto it = std::filesystem::directory_iterator(Utf16ToUtf8(Path(u"")));
        return static_cast<std::size_t>(std::distance(begin(it), end(it)));
    }
};

// ---------------------------------------------------------------------------
// The head of a saved result file

TEST_F(KorvaneholderTest, TheHeadHoldsTheCheckRecordTheExtraBlockAndTheParentName) {
    TTestHolder holder;
    holder.SaveAParentFilenameInExtraStuff(u"/corpus/parent.lst");
    holder.main_entries = 42;
    ASSERT_TRUE(holder.SaveToFile(Path(u"r.tdr"), 600, 1024, 120));

    const std::string bytes = Read(u"r.tdr");
    // An ASSERT, because the reads below are not bounds-checked. The last one ends at byte 561:
    // offset 525 plus 18 characters of two bytes.
    ASSERT_GT(bytes.size(), 600u);
    // Four little-endian integers: 36, -120, 600 and 1024. The resolution is stored negative, and
    // CheckDPI gives it back as 120. The explicit length 16 is needed because the literal contains
    // zero bytes, which would otherwise end the string.
    EXPECT_EQ(bytes.substr(0, 16),
              std::string("\x24\x00\x00\x00\x88\xFF\xFF\xFF\x58\x02\x00\x00\x00\x04\x00\x00", 16));
    EXPECT_EQ(bytes[16], '\x0D');
    EXPECT_EQ(bytes.substr(17, 13), "Zudedevance32");
    EXPECT_EQ(bytes[56], '\x09');
    // The extra block begins right after the 57-byte check record, with its version as the first
    // integer.
    EXPECT_GE(IntAt(bytes, 57), 19);
    // The main list count lies 56 bytes into the extra block: 57 + 56 = 113.
    EXPECT_EQ(IntAt(bytes, 113), 42);
    const std::u16string parent = u"/corpus/parent.lst";
    // The name starts behind the 464 fixed bytes, at 57 + 464 = 521. Its length counts UTF-16
    // units, here 18, not bytes.
    EXPECT_EQ(IntAt(bytes, 521), static_cast<std::int32_t>(parent.size()));
    EXPECT_EQ(bytes.substr(525, parent.size() * 2),
              std::string(reinterpret_cast<const char*>(parent.data()), parent.size() * 2));

    TTestHolder reader;
    // A second holder does the reading, so the values checked below can only have come from the
    // file.
    const T2_BooleanRec read = reader.ReadWholeFromFile(Path(u"r.tdr"), tt_tindral);
    EXPECT_TRUE(read.b1 && read.b2);
    EXPECT_EQ(reader.ExtraStuffParentFilename(), parent);
    EXPECT_EQ(reader.OpenedFilename, Path(u"r.tdr"));
    EXPECT_EQ(reader.MainFile.ListType, lt_zudedevance_list);
    EXPECT_EQ(reader.CheckHeight(), 600);
    EXPECT_EQ(reader.CheckWidth(), 1024);
    EXPECT_EQ(reader.CheckDPI(), 120);
    EXPECT_EQ(reader.entries_known, std::vector<std::int32_t>{42});
}

TEST_F(KorvaneholderTest, AFileOfAnotherToolIsRefusedAndForgotten) {
    TTestHolder holder;
    ASSERT_TRUE(holder.SaveToFile(Path(u"r.tdr"), 600, 1024, 120));
    TTestHolder reader;
    // The file was saved for tt_tindral and is asked for as tt_devodore. The refusal must come
    // before the main list count is reported, which is why entries_known has to stay empty.
    const T2_BooleanRec read = reader.ReadWholeFromFile(Path(u"r.tdr"), tt_devodore);
    EXPECT_FALSE(read.b1);
    EXPECT_FALSE(read.b2);
    EXPECT_EQ(reader.OpenedFilename, u"");
    EXPECT_TRUE(reader.entries_known.empty());
}

TEST_F(KorvaneholderTest, ASavedFileIsOfVersion19EvenAfterAVersion17FileWasRead) {
    TTestHolder holder;
    TMemoryStream old;
    // A complete version 17 head and nothing more: 57 bytes of check record, 464 of extra block
    // and 20 spare bytes.
    LoadStream(old, ZudedevanceHead() + ExtraBlock(17, 0) + std::string(20, '\0'));
    ASSERT_TRUE(holder.StartReadFromStream(old));
    // The qualified call skips the override of TTestHolder, which would go on to look for notes,
    // text settings and colours that this stream does not have.
    ASSERT_TRUE(holder.TKorvaneholder::ReadWholeFromStream(old));
    ASSERT_EQ(holder.KorvaneHolderVersionNumber(), 17);

    // The holder still remembers version 17 here. Writing that number over the current layout
    // would make later readers look for the old one, so the save must put in its own version.
    ASSERT_TRUE(holder.SaveToFile(Path(u"r.tdr"), 600, 1024, 120));
    EXPECT_GE(IntAt(Read(u"r.tdr"), 57), 19);
}

TEST_F(KorvaneholderTest, AFileWithoutTheTabMarkerHasNoExtraBlock) {
    TTestHolder holder;
    // A name left from earlier use, so that the empty name expected below proves that reading a
    // file without an extra block resets the old values.
    holder.SaveAParentFilenameInExtraStuff(u"earlier");
    std::string head = ZudedevanceHead();
    head[56] = 0;
    TMemoryStream stream;
    LoadStream(stream, head + IntBytes(kSentinel));
    ASSERT_TRUE(holder.StartReadFromStream(stream));
    ASSERT_TRUE(holder.TKorvaneholder::ReadWholeFromStream(stream));
    // The position stays right behind the check record: the integer after it is not taken for the
    // start of an extra block.
    EXPECT_EQ(stream.Position(), 57);
    EXPECT_EQ(holder.KorvaneHolderVersionNumber(), 0);
    EXPECT_EQ(holder.KorvaneHolderMainListCount(), 0);
    EXPECT_EQ(holder.ExtraStuffParentFilename(), u"");
}

// ---------------------------------------------------------------------------
// Older extra blocks

TEST_F(KorvaneholderTest, AVersion17ExtraBlockIs484BytesWithoutAParentName) {
    TMemoryStream stream;
    // The spare bytes are 0x7F rather than zero. A reader that took them for a name length would
    // get a huge number instead of a harmless empty name.
    LoadStream(stream, ExtraBlock(17, 5) + std::string(20, '\x7F') + IntBytes(kSentinel));
    TKorvaneHolderExtraStuffHolder extra;
    ASSERT_TRUE(extra.ReadFromStream(stream));
    // 464 shared bytes and 20 spare ones; the sentinel behind them is left unread.
    EXPECT_EQ(stream.Position(), 484);
    EXPECT_EQ(extra.KorvaneHolderVersion(), 17);
    EXPECT_EQ(extra.MainListCount(), 5);
    EXPECT_EQ(extra.parent_filename, u"");
}

// The blocks fail at successive stages: inside the 464 bytes, inside the 20 spare bytes of version
// 17, at the missing name length, and at a length that cannot be right. For 1000000 characters
// just two bytes are left, so the length has to be checked against the stream.
TEST_F(KorvaneholderTest, ACutOrDamagedExtraBlockReadsFalse) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"cut in the record", ExtraBlock(19, 0).substr(0, 300)},
        {"version 17 cut in its spare bytes", ExtraBlock(17, 0) + std::string(10, '\0')},
        {"version 19 without its name", ExtraBlock(19, 0)},
        {"a name longer than the bytes left", ExtraBlock(19, 0) + IntBytes(1000000) + "ab"},
        {"a negative name length", ExtraBlock(19, 0) + IntBytes(-3)},
    };
    for (const auto& c : cases) {
        TMemoryStream stream;
        LoadStream(stream, c.bytes);
        TKorvaneHolderExtraStuffHolder extra;
        EXPECT_FALSE(extra.ReadFromStream(stream)) << c.what;
    }
}

// ---------------------------------------------------------------------------
// Key-words settings

struct KWCase {
    const char* what;
    std::int32_t holder_version;
    std::string bytes;
    // Stream position expected after a good read. The cases that must fail put zero here and in
    // max_wanted, and their loop compares neither.
    std::int64_t consumed;
    std::int32_t max_wanted;
};

// The oldest layout, 1212 bytes long. Its max_wanted is positive, which sets it apart from the
// later layouts that store a negative number. The value in min_x2 comes out as min_LL_P_value
// after conversion.
std::string Version4KWSettings() {
    TKN4_zuruvizo_settings_type v4{};
    v4.language.lcid = 1046;
    v4.min_x2 = 6.5f;
    v4.max_wanted = 300;
    return BytesOf(v4);
}

// The 2256-byte layout in between. The negative max_wanted keeps it from being taken for the
// oldest layout, and 400 is what a reader must return.
std::string Version5OldKWSettings() {
    TKN_zuruvizo_settings_type_old v5{};
    v5.language.lcid = 1046;
    v5.max_wanted = -400;
    v5.version_number = 3;
    v5.handle_amount = 2;
    return BytesOf(v5);
}

std::string CurrentKWSettings(std::int32_t max_wanted) {
    TKN_zuruvizo_settings_type32 s{};
    s.settings_language.lcid = 1046;
    s.max_wanted = max_wanted;
    s.version_number = 7;
    // The spare bytes where the oldest layout keeps max_wanted: negative, so
    // that a holder of version 4 does not take the record for that layout.
    const std::int32_t marker = -1;
    std::memcpy(reinterpret_cast<char*>(&s) + 640, &marker, sizeof marker);
    return BytesOf(s);
}

// Has just the old font record filled in, with a length byte of 5 and then the five letters
// without a terminator. Reading it under version 5 must carry the font over to new_win_font.
std::string Version5KWSettings() {
    TKN_zuruvizo_settings_type32 s{};
    s.settings_language.lcid = 1046;
    s.settings_language.old_win_font.fontsize = 11;
    s.settings_language.old_win_font.fontname[0] = 5;
    std::memcpy(s.settings_language.old_win_font.fontname + 1, "Arial", 5);
    s.max_wanted = -500;
    return BytesOf(s);
}

// Version 4 alone does not settle the layout: three record sizes occur under it, so the reader has
// to decide from the content. From version 5 on, the cases use the 2664-byte record.
TEST_F(KorvaneholderTest, KeyWordsSettingsOfEachHolderVersionAreReadInTheirLayout) {
    const KWCase cases[] = {
        {"version 4, the oldest layout", 4, Version4KWSettings(), 1212, 300},
        {"version 4, the fifth-version layout", 4, Version5OldKWSettings(), 2256, 400},
        {"version 4, the current layout", 4, CurrentKWSettings(-250), 2664, 250},
        {"version 5", 5, Version5KWSettings(), 2664, 500},
        {"version 6", 6, CurrentKWSettings(-250), 2664, 250},
    };
    for (const auto& c : cases) {
        // A new holder for each case, because SetKorvaneHolderVersionNumber does not lower a
        // version that is already set.
        TTestHolder holder;
        holder.SetKorvaneHolderVersionNumber(c.holder_version);
        TMemoryStream stream;
        LoadStream(stream, c.bytes + IntBytes(kSentinel));
        TKN_zuruvizo_settings_type32 settings{};
        ASSERT_TRUE(holder.KWSettingsRead(stream, settings)) << c.what;
        // Checks that exactly one record was taken. Reading version 4 data as the current layout,
        // for example, would ask for 2664 bytes where 1212 belong to the record.
        EXPECT_EQ(stream.Position(), c.consumed) << c.what;
        EXPECT_EQ(settings.max_wanted, c.max_wanted) << c.what;
        EXPECT_EQ(settings.settings_language.lcid, 1046u) << c.what;
    }
}

TEST_F(KorvaneholderTest, OldKeyWordsLayoutsAreConverted) {
    TTestHolder holder;
    holder.SetKorvaneHolderVersionNumber(4);
    TMemoryStream stream;
    TKN_zuruvizo_settings_type32 settings{};

    LoadStream(stream, Version4KWSettings());
    ASSERT_TRUE(holder.KWSettingsRead(stream, settings));
    EXPECT_FLOAT_EQ(settings.min_LL_P_value, 6.5f);

    // The same stream and settings record are used again, so the reader has to overwrite what the
    // previous layout left in them.
    LoadStream(stream, Version5OldKWSettings());
    ASSERT_TRUE(holder.KWSettingsRead(stream, settings));
    EXPECT_EQ(settings.handle_amount, 2);

    TTestHolder version5;
    version5.SetKorvaneHolderVersionNumber(5);
    LoadStream(stream, Version5KWSettings());
    ASSERT_TRUE(version5.KWSettingsRead(stream, settings));
    EXPECT_EQ(settings.settings_language.new_win_font.fontsize, 11);
    EXPECT_EQ(std::u16string(settings.settings_language.new_win_font.fontname), u"Arial");
}

// The cuts are 1000 of 1212 bytes, 2500 of 2664, and 2663 of 2664, the last being a single byte
// short. A partly filled record must not be reported as read.
TEST_F(KorvaneholderTest, ShortKeyWordsSettingsReadFalse) {
    const KWCase cases[] = {
        {"version 4 cut in the oldest layout", 4, Version4KWSettings().substr(0, 1000), 0, 0},
        {"version 4 cut in the current layout", 4, CurrentKWSettings(-1).substr(0, 2500), 0, 0},
        {"version 6 cut", 6, CurrentKWSettings(-1).substr(0, 2663), 0, 0},
    };
    for (const auto& c : cases) {
        TTestHolder holder;
        holder.SetKorvaneHolderVersionNumber(c.holder_version);
        TMemoryStream stream;
        LoadStream(stream, c.bytes);
        TKN_zuruvizo_settings_type32 settings{};
        EXPECT_FALSE(holder.KWSettingsRead(stream, settings)) << c.what;
    }
}

// The stored number is minus the absolute value, and at least one in size: 250 becomes -250, -30
// stays, and 0 becomes -1. Zero therefore does not survive a round trip but returns as 1.
TEST_F(KorvaneholderTest, MaxWantedIsStoredNegativeAndReadPositive) {
    const struct {
        std::int32_t in_memory, stored, read;
    } cases[] = {{250, -250, 250}, {0, -1, 1}, {-30, -30, 30}};
    for (const auto& c : cases) {
        TTestHolder holder;
        holder.SetKorvaneHolderVersionNumber(19);
        TKN_zuruvizo_settings_type32 settings{};
        settings.max_wanted = c.in_memory;
        // Below 7 on purpose, so that the 7 found in the saved bytes must have been put there by
        // the save.
        settings.version_number = 3;
        TMemoryStream stream;
        ASSERT_TRUE(holder.KWSettingsSaved(stream, settings));
        ASSERT_EQ(stream.Size(), 2664);
        const std::string bytes(static_cast<const char*>(stream.Memory()), 2664);
        EXPECT_EQ(IntAt(bytes, 1048), c.stored) << c.in_memory;
        EXPECT_EQ(IntAt(bytes, 1592), 7) << "version raised to 7";
        EXPECT_EQ(bytes[2], 1) << "is_32_version";
        // Sign and version are changed in the saved bytes alone; the record passed in keeps its
        // own number.
        EXPECT_EQ(settings.max_wanted, c.in_memory) << "the caller's value stays";

        stream.SetPosition(0);
        TKN_zuruvizo_settings_type32 back{};
        ASSERT_TRUE(holder.KWSettingsRead(stream, back));
        EXPECT_EQ(back.max_wanted, c.read) << c.in_memory;
    }
}

TEST_F(KorvaneholderTest, KeyWordsSettingsSavedIntoAFullStreamGiveFalse) {
    TTestHolder holder;
    // Room for 2000 of the 2664 bytes, so the write breaks off inside the record.
    TStreamFullAfter stream(2000);
    TKN_zuruvizo_settings_type32 settings{};
    EXPECT_FALSE(holder.KWSettingsSaved(stream, settings));
}

// ---------------------------------------------------------------------------
// Sections

TEST_F(KorvaneholderTest, NotesTextSettingsAndColoursComeBackFromTheFile) {
    TTestHolder holder;
    holder.MainNotes().Add(u"first line");
    holder.MainNotes().Add(u"\tdetail");
    // A pattern other than zero, so that a colour section that was skipped in writing or reading
    // would be noticed.
    std::fill_n(holder.Colours(), 192, std::uint8_t{0xA5});
    ASSERT_TRUE(holder.SaveToFile(Path(u"r.tdr"), 600, 1024, 96));

    TTestHolder reader;
    ASSERT_TRUE(reader.ReadWholeFromFile(Path(u"r.tdr"), tt_tindral).b1);
    ASSERT_EQ(reader.MainNotes().Count(), 2);
    EXPECT_EQ(reader.MainNotes()[1], u"\tdetail");
    EXPECT_EQ(reader.TextSettings().max_texts, 50);
    // SomeTextSettings leaves this flag at zero; the holder's own code has to set it by the time
    // the settings are back.
    EXPECT_EQ(reader.TextSettings().language_info.is_32_version, 1);
    EXPECT_TRUE(
        std::all_of(reader.Colours(), reader.Colours() + 192, [](std::uint8_t b) { return b == 0xA5; }));
}

TEST_F(KorvaneholderTest, AFileCutInItsSectionsReadsFalse) {
    TTestHolder holder;
    ASSERT_TRUE(holder.SaveToFile(Path(u"r.tdr"), 600, 1024, 96));
    const std::string whole = Read(u"r.tdr");
    // The colours are written last, so taking 100 bytes off the end leaves the head intact and
    // lets the read fail late. Even then the file name must not be kept.
    Write(u"cut.tdr", whole.substr(0, whole.size() - 100));
    TTestHolder reader;
    const T2_BooleanRec read = reader.ReadWholeFromFile(Path(u"cut.tdr"), tt_tindral);
    EXPECT_FALSE(read.b1);
    EXPECT_FALSE(read.b2);
    EXPECT_EQ(reader.OpenedFilename, u"");
}

TEST_F(KorvaneholderTest, StoredTextSettingsTakeTheUsersPresentFontOnlyInTheSameLanguage) {
    TTextsett_rec32 shared{};
    // Fetches the shared record first and changes two things in it, so the other shared settings
    // stay as they were.
    GetTextSettings(shared);
    shared.language_info.lcid = 1033;
    SetARecFontname(shared.language_info.new_win_font, u"Present");
    SetTextSettings(shared);
    // With 1033 the stored language equals the shared one and the present font wins. With 1046
    // they differ, and the stored font stays because the user's font was chosen for another
    // language.
    for (const std::uint32_t stored_lcid : {1033u, 1046u}) {
        TTestHolder writer;
        Tfixed_lang_details32 language{};
        language.lcid = stored_lcid;
        SetARecFontname(language.new_win_font, u"Stored");
        language.new_win_font.fontsize = 12;
        writer.SetTextSettings_Language(language);
        TMemoryStream stream;
        ASSERT_TRUE(writer.SavedTextSettings(stream));
        stream.SetPosition(0);
        TTestHolder reader;
        // The section is read on its own, without a head that would supply the version, so it is
        // set by hand.
        reader.SetKorvaneHolderVersionNumber(19);
        ASSERT_TRUE(reader.ReadTextSettings(stream));
        EXPECT_EQ(std::u16string(reader.TextSettings().language_info.new_win_font.fontname),
                  stored_lcid == 1033 ? u"Present" : u"Stored")
            << stored_lcid;
    }
}

// ---------------------------------------------------------------------------
// Safe save

TEST_F(KorvaneholderTest, SavingOverAFileKeepsThePreviousBytesAsItsBakCopy) {
    Write(u"r.tdr", "the previous result");
    Write(u"r.bak", "an older copy");
    TTestHolder holder;
    holder.MainNotes().Add(u"new");
    ASSERT_TRUE(holder.SaveToFile(Path(u"r.tdr"), 600, 1024, 96));
    // The backup holds the file just replaced; the older copy that had the same name is gone.
    EXPECT_EQ(Read(u"r.bak"), "the previous result");
    TTestHolder reader;
    ASSERT_TRUE(reader.ReadWholeFromFile(Path(u"r.tdr"), tt_tindral).b1);
    EXPECT_EQ(reader.MainNotes()[0], u"new");
    // The result and its backup. A third entry would be a temporary file left behind.
    EXPECT_EQ(EntriesInFolder(), 2u);
}

// The file is streamed to disk through a buffer, and its check record is
// written again at the start once the sections are known: a result larger
// than the buffer must come out byte for byte as the sections make it.
TEST_F(KorvaneholderTest, ASavedFileLargerThanTheWriteBufferHoldsExactlyTheBytesOfItsSections) {
    for (const int notes : {1, 16000}) {
        TTestHolder holder;
        holder.main_entries = notes;
        for (int i = 0; i < notes; ++i)
            holder.MainNotes().Add(u"note number " + IntToStr(i) + u" of the saved result");
        // The reference is made in memory, by the same two steps in the same order: check record
        // first, then the sections. The holder is then saved again to disk, so saving must not
        // change what it saves.
        TMemoryStream made;
        ASSERT_TRUE(holder.StartSaveToFile(made, 600, 1024, 96) && holder.SaveToStream(made));
        ASSERT_TRUE(holder.SaveToFile(Path(u"big.tdr"), 600, 1024, 96));
        const std::string saved = Read(u"big.tdr");
        if (notes > 1) {
            // Makes sure the large case does its job: with more than two buffers' worth of data,
            // the start of the file has left the buffer by the time the check record is rewritten.
            EXPECT_GT(saved.size(), 2 * TSafeFileStream::kBufferBytes);
        }
        EXPECT_EQ(saved,
                  std::string(static_cast<const char*>(made.Memory()), static_cast<std::size_t>(made.Size())))
            << notes;
    }
}

TEST_F(KorvaneholderTest, ASaveFailingPartwayLeavesThePreviousFileAndNoTemporaryFile) {
    Write(u"r.tdr", "the previous result");
    // The stream fills up inside the check record, or after the head inside
    // the text-settings section.
    for (const std::int64_t room : {0, 30, 700}) {
        // The rooms of 0 and 30 bytes end inside the 57-byte check record. 700 lies beyond the
        // head, which without a parent name takes 57 + 464 + 4 = 525 bytes.
        TTestHolder holder;
        holder.stream_room = room;
        EXPECT_FALSE(holder.SaveToFile(Path(u"r.tdr"), 600, 1024, 96)) << room;
        EXPECT_EQ(Read(u"r.tdr"), "the previous result") << room;
        // One entry means that neither a temporary file nor a backup was made by the failed save.
        EXPECT_EQ(EntriesInFolder(), 1u) << room;
    }
}

TEST_F(KorvaneholderTest, ATargetUnderARegularFileGivesFalse) {
    Write(u"plain", "a file, not a folder");
    TTestHolder holder;
    // The parent of the target is a file, so no folder can be opened or created there. The save
    // must answer false rather than throw.
    EXPECT_FALSE(holder.SaveToFile(Path(u"plain/r.tdr"), 600, 1024, 96));
    EXPECT_EQ(Read(u"plain"), "a file, not a folder");
}

TEST_F(KorvaneholderTest, ANameWithoutExtensionGetsTheMainListTypesExtension) {
    TTestHolder holder;
    // The list type comes from MainFile.ListType, which the TTestHolder constructor sets; for
    // lt_zudedevance_list the extension is tdr.
    ASSERT_TRUE(holder.SaveToFile(Path(u"result"), 600, 1024, 96));
    EXPECT_TRUE(std::filesystem::exists(Utf16ToUtf8(Path(u"result.tdr"))));
}

// ---------------------------------------------------------------------------
// Holder operations

TEST_F(KorvaneholderTest, ModificationsMatterUnlessTheyAreSortingWithoutPrompt) {
    const TListModificationsSet sorting{mod_sorting};
    const struct {
        TListModificationsSet set;
        bool no_prompt_after_sort;
        bool matters;
    } cases[] = {
        {{}, false, false},
        {sorting, false, true},
        {sorting, true, false},
        {{mod_deleting}, true, true},
        {{mod_sorting, mod_edited}, true, true},
    };
    TTestHolder holder;
    for (const auto& c : cases) {
        // The option is a shared setting outside the holder, so one holder can serve the whole
        // table. It excuses a set that holds sorting alone: sorting together with an edit still
        // matters.
        SetNoPromptAfterSort(c.no_prompt_after_sort);
        EXPECT_EQ(holder.DoesListModifiedMatter(c.set), c.matters) << c.no_prompt_after_sort;
    }
}

TEST_F(KorvaneholderTest, ModifiedListsNameTheListsWhoseChangesMatterAndResultsFileHandledClearsThem) {
    SetNoPromptAfterSort(true);
    TTestHolder holder;
    auto stats = CreateKNList<TBareList>(&holder, lt_statistics_list);
    auto sorting = CreateKNList<TBareList>(&holder, lt_filename_list);
    // The lists remain owned by the unique pointers here; the holder gets plain pointers to go
    // through.
    holder.KNBaseLists().Add(stats.get(), nullptr);
    holder.KNBaseLists().Add(sorting.get(), nullptr);
    holder.main->ListModified.Include(mod_edited);
    stats->ListModified.Include(mod_deleting);
    sorting->ListModified.Include(mod_sorting);

    const TKorvaneList_set modified = holder.ModifiedLists();
    // The file name list is absent because it was merely sorted and the option above silences
    // that.
    EXPECT_EQ(modified, (TKorvaneList_set{lt_zudedevance_list, lt_statistics_list}));

    // Set before ResultsFileHandled, which records this name as the last file of the current tool.
    holder.OpenedFilename = Path(u"r.tdr");
    holder.ResultsFileHandled(true);
    EXPECT_TRUE(holder.ModifiedLists().Empty());
    // Checked separately, as ModifiedLists would not name this list even if its sorting mark were
    // still there.
    EXPECT_TRUE(sorting->ListModified.Empty());
    EXPECT_EQ(UnicodeString(GetLastMainToolFileName(tt_tindral)), Path(u"r.tdr"));
}

// Sizes grow with the stored resolution: 600 at 192 gives 600 * 192 / 96 = 1200. One that does not
// fit comes out as three quarters of the screen, so 600 on a screen of 400 gives 300. The damaged
// size times 192 exceeds 32 bits, yet must end at 3000.
TEST_F(KorvaneholderTest, TheStoredWindowSizeIsOfferedOnlyWhenBothDimensionsAreKnown) {
    const struct {
        std::int32_t height, width, pixels, screen_max;
        bool is_height;
        TIntegerAndBooleanRec expected;
    } cases[] = {
        {0, 1024, 96, 4000, true, {0, 0, {}}},
        {600, 0, 96, 4000, false, {0, 0, {}}},
        {600, 1024, 96, 4000, true, {600, 1, {}}},
        {600, 1024, 96, 4000, false, {1024, 1, {}}},
        {600, 1024, 192, 4000, true, {1200, 1, {}}},
        {600, 1024, 96, 400, true, {300, 1, {}}},
        // A damaged size that overflows when scaled is still held to the screen.
        {2000000000, 1024, 192, 4000, true, {3000, 1, {}}},
    };
    for (const auto& c : cases) {
        TTestHolder holder;
        TMemoryStream stream;
        // Starting a save places the sizes in the holder's own check record, so no file has to be
        // read back before asking for them.
        ASSERT_TRUE(holder.StartSaveToFile(stream, c.height, c.width, c.pixels));
        const TIntegerAndBooleanRec got = holder.TryToGetClientHeightOrWidth(c.screen_max, c.is_height);
        EXPECT_EQ(got.b, c.expected.b) << c.height << "x" << c.width;
        // Without a known size the number in the answer has no meaning and is not compared.
        if (c.expected.b) {
            EXPECT_EQ(got.value, c.expected.value) << c.height << "x" << c.width << " at " << c.pixels;
        }
    }
}

TEST_F(KorvaneholderTest, SettingsFromTheControllerRefreshTheHolderAndTheListsColumns) {
    TTextsett_rec32 shared{};
    GetTextSettings(shared);
    shared.max_texts = 0;
    shared.language_info.lcid = 1031;
    SetTextSettings(shared);
    SetDefaultColumnVisible(lt_zudedevance_list, 3, false);
    // Both tags refresh the text settings, and a max_texts of 0 becomes 2147483647, that is, no
    // limit. Tag 233 also clears the colour mark and applies the default column visibility; tag 1
    // leaves both alone.
    for (const std::int32_t tag : {233, 1}) {
        TTestHolder holder;
        holder.main->SetGridHeadings(CopyOfBaseHeadings(lt_zudedevance_list));
        // Shown here while the default hides it, so the result tells whether the defaults were
        // applied.
        holder.main->GridHeadings()->SetVisible(3, true);
        holder.ColoursHaveChanged = true;
        holder.UpdateSettingsFromTextbuf(tag, holder.main.get(), lt_zudedevance_list);
        EXPECT_EQ(holder.TextSettings().max_texts, 2147483647) << tag;
        EXPECT_EQ(holder.TextSettings().language_info.lcid, 1031u) << tag;
        EXPECT_EQ(holder.ColoursHaveChanged, tag != 233) << tag;
        EXPECT_EQ(holder.main->GridHeadings()->GetVisible(3), tag != 233) << tag;
    }
}

TEST_F(KorvaneholderTest, ScriptProgressGoesToTheSharedRecordAndToTheOwnWindow) {
    TTestHolder holder;
    holder.HandleScriptProgress(3, 9);
    T2Longint pair{};
    GetTemp2Longint(pair);
    EXPECT_EQ(pair.n1, 3);
    EXPECT_EQ(pair.n2, 9);
    // The numbers are in the shared record at once, but the message travels through the queue, so
    // the test has to let messages be handled until it arrives.
    ASSERT_TRUE(test_support::WaitUntil([&] {
        MyYieldProcess();
        return !received_.empty();
    }));
    // The tool stands in the upper 16 bits of the first parameter and the command number in the
    // lower 16.
    EXPECT_EQ(received_, (std::vector<test_support::Received>{
                             {kMsgCommand, (std::uint32_t{tt_tindral} << 16) | 5640u, std::int32_t(own_)}}));
}

TEST_F(KorvaneholderTest, CopyingUnicodeSettingsNeedsAMainListOnBothSides) {
    TTestHolder unicode;
    unicode.main->SetTextFormat(fc_UTF16);
    TTestHolder holder;
    holder.main->SetTextFormat(fc_ANSI);
    holder.CopyUnicodeSettingsFrom(unicode);
    EXPECT_EQ(holder.main->TextFormat(), fc_UTF16);

    // A plain TKorvaneholder, not a TTestHolder, so it has no main list to offer.
    TKorvaneholder bare(nullptr, nullptr, SomeTextSettings(), false, false, nullptr, nullptr);
    using Pair = std::pair<TKorvaneholder*, TKorvaneholder*>;
    // The holder without a main list is first the target and then the source; either must throw.
    for (const auto& [target, source] : {Pair{&bare, &unicode}, Pair{&holder, &bare}}) {
        try {
            target->CopyUnicodeSettingsFrom(*source);
            ADD_FAILURE() << "no assertion";
        } catch (const std::logic_error& e) {
            EXPECT_STREQ(e.what(), "No Elder Sister");
        }
    }
}

TEST_F(KorvaneholderTest, ZipFilesAddTheirMembersBeyondTheFirstToTheFilesToProcess) {
    {
        TZipArchive zip;
        zip.Create(Path(u"three.zip"));
        zip.AddMember(u"a.txt", "a");
        zip.AddMember(u"b.txt", "b");
        zip.AddMember(u"c.txt", "c");
        // Closed, and destroyed at the end of the block, before the holder opens the same archive
        // to count its members.
        zip.Close();
    }
    Write(u"plain.txt", "text");
    TStringList names;
    names.Add(Path(u"three.zip"));
    names.Add(Path(u"plain.txt"));
    names.Add(Path(u"missing.zip"));
    TTestHolder holder;
    // The total starts with one for each name, and the check corrects it by the members of the
    // archives it finds.
    holder.SetTotalFilesToProcess(3);
    holder.CheckAllFnamesForZippedEntries(names);
    // 3 names: the zip's two further members count, the missing zip none.
    EXPECT_EQ(holder.TotalFilesToProcess(), 3 + 2 - 1);
}

TEST_F(KorvaneholderTest, AfterLoadingOnlyTheStoredTagTreatmentIsChecked) {
    int redone = 0;
    // The hook refers to a local variable, so it is taken out again at the end of the test, before
    // that variable goes away.
    SetRedoMenuItemsCheckStatesHook([&] { ++redone; });
    TTestHolder holder;
    TTextsett_rec32 settings = holder.TextSettings();
    settings.Devodore_tag_treatment = 2;
    holder.SetTextSettings(settings);
    // Sets the opposite of the wanted state: item 2 unchecked and the other three checked. Each of
    // the four must change for the test to pass.
    for (int t = 0; t < 4; ++t)
        SetMenuItemChecked(WLTagTreatment_optionsToTagnumber(static_cast<std::uint8_t>(t)), t != 2);
    holder.CheckMenuItemsAfterLoadFromFile();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(GetMenuItemChecked(WLTagTreatment_optionsToTagnumber(static_cast<std::uint8_t>(t))), t == 2)
            << t;
    EXPECT_EQ(redone, 1);
    SetRedoMenuItemsCheckStatesHook(nullptr);
}

TEST_F(KorvaneholderTest, PropertiesKeepTheirRules) {
    TTestHolder holder;
    TTextsett_rec32 settings{};
    // Zero stands for no limit and is turned into the largest 32-bit number when the settings are
    // stored.
    settings.max_texts = 0;
    holder.SetTextSettings(settings);
    EXPECT_EQ(holder.TextSettings().max_texts, 2147483647);

    holder.SetKorvaneHolderVersionNumber(19);
    // An attempt to go back to an older version is ignored, so the number can rise but not fall
    // through this setter.
    holder.SetKorvaneHolderVersionNumber(4);
    EXPECT_EQ(holder.KorvaneHolderVersionNumber(), 19);

    Tfixed_lang_details32 language{};
    language.lcid = 1049;
    holder.SetTextSettings_Language(language);
    EXPECT_EQ(holder.LCID(), 1049u);

    // Index 0 is main. An index outside the list, on either side, gives null instead of an error.
    EXPECT_EQ(holder.KNBaseLists().Items(1), nullptr);
    EXPECT_EQ(holder.KNBaseLists().Items(-1), nullptr);
}

TEST_F(KorvaneholderTest, AnUnreadableFileIsReportedAndNoted) {
    MessageBoxTestMode boxes;
    // The answer is queued before the box appears, so the test does not wait for a user.
    boxes.QueueAnswer(mrOk);
    TTestHolder holder;
    holder.OnDudFile()(u"/corpus/broken.txt");
    // An ASSERT, because the next line takes the first entry of the transcript.
    ASSERT_EQ(boxes.Transcript().size(), 1u);
    EXPECT_NE(boxes.Transcript()[0].Text.find(u"/corpus/broken.txt"), UnicodeString::npos);
    ASSERT_EQ(holder.dud_compute_files->Count(), 1);
    EXPECT_EQ((*holder.dud_compute_files)[0], u"/corpus/broken.txt");
}

TEST_F(KorvaneholderTest, FreshStandardHeadingsTakeTheDefaultVisibilityAndColumnWidth) {
    // Two neighbouring columns get opposite defaults, so headings that were simply all shown or
    // all hidden would not pass.
    SetDefaultColumnVisible(lt_zudedevance_list, 3, false);
    SetDefaultColumnVisible(lt_zudedevance_list, 4, true);
    SetBaseHeadingsWidth(tt_tindral, 3);
    TKNPrintIniPreferences printer{};
    GetPrinterPrefs(printer);
    // The heading width of 3 is expressed in the printer's units, so the unit has to be fixed for
    // the expected pixel width to be known.
    printer.units = sm_centimetres;
    SetPrinterPrefs(printer);
    TTestHolder holder;
    holder.ResetAllGridHeadings();
    TGridHeaderList* headings = holder.main->GridHeadings();
    ASSERT_NE(headings, nullptr);
    ASSERT_GT(headings->Count(), 4);
    EXPECT_FALSE(headings->custom_list_read);
    EXPECT_FALSE(headings->GetVisible(3));
    EXPECT_TRUE(headings->GetVisible(4));
    EXPECT_EQ(headings->GetPixelSize(1), PixelWidth(sm_centimetres, 3));
}

TEST_F(KorvaneholderTest, FreshCustomisedHeadingsKeepTheirLayoutAndACaseSensitiveListShowsWordsAsTheyCome) {
    const UnicodeString saved_folder = Global_user_ReadWrite_folder;
    // Points the user folder at the test folder, so the customised headings are saved and found
    // there. The former folder is put back once the headings have been loaded.
    Global_user_ReadWrite_folder = Path(u"");
    {
        TGridHeaderList custom(lt_zudedevance_list);
        custom.LoadStandardSet(lt_zudedevance_list);
        custom.SetOutputCase(1, upper_case_output);
        custom.SetPixelSize(1, 222);
        custom.SetVisible(3, true);
        ASSERT_TRUE(custom.SaveAsCustomised(lt_zudedevance_list));
    }
    // The default hides column 3 while the saved layout shows it. The saved layout must win,
    // unlike with the standard headings of the test before.
    SetDefaultColumnVisible(lt_zudedevance_list, 3, false);
    TTestHolder holder;
    // Set before the headings are rebuilt, since it decides how they show words: the upper case
    // saved for column 1 has to give way to as_it_comes_output.
    holder.main->comparing_case_sensitivity = cs_sensitive;
    holder.ResetAllGridHeadings();
    Global_user_ReadWrite_folder = saved_folder;

    TGridHeaderList* headings = holder.main->GridHeadings();
    ASSERT_NE(headings, nullptr);
    ASSERT_TRUE(headings->custom_list_read);
    EXPECT_EQ(headings->GetPixelSize(1), 222);
    EXPECT_TRUE(headings->GetVisible(3));
    for (int c = 0; c < headings->Count(); ++c)
        EXPECT_EQ(headings->GetOutputCase(c), as_it_comes_output) << c;
}

} // namespace korvaneholder_test
} // namespace kn
