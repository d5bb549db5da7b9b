/*
 * Tests a named shared memory block that starts with a four-byte size word, and a string list that
 * writes itself into such a block and reads itself back. The first tests open several maps of one
 * name inside this process; the later ones start a partner program that opens the same block,
 * writes a report file and waits for a go file. Many tests reuse the name X, so they depend on a
 * block vanishing once its last holder has closed it.
 */
#include "genpack1/My_streammemlists.h"
#include "genpack1/tests/string_memlist.h"
#include "platform/rtl/exceptions.h"
#include "platform/win/instance.h"
#include "platform/win/programs.h"
#include "platform/win/shared_memory.h"
#include "platform/win/tests/cross_process.h"

#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kn {
namespace {

using test_support::FileExists;
using test_support::ProcessGone;
using test_support::TStringMemList;
using test_support::WaitUntil;

// The value the partner leaves at offset 8 of a block it opens; the partner program has to use the
// same one.
constexpr int32_t kPartnerMark = 0x0BADF00D;

// Linux shows shared memory objects as files under /dev/shm. The prefix has to equal the one
// TFlexibleSizeMap puts before a name, or the tests would look at a different object.
std::string ObjectPathOf(const UnicodeString& name) {
    return "/dev/shm" + SharedMemoryObjectName(Utf16ToUtf8(u"sharedbuf_compartilhar" + name));
}

// Keeps just the permission bits. If stat fails, the test is marked failed but goes on, and the
// zeroed struct gives mode 0.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777;
}

TEST(TFlexibleSizeMap, CreatorWritesTheSizeWordUnderThePrefixedName) {
    TFlexibleSizeMap map(u"X", 100);
    ASSERT_NE(map.Base(), nullptr);
    EXPECT_EQ(map.MapName(), u"sharedbuf_compartilharX");
    EXPECT_EQ(map.MapSize(), 100);
    EXPECT_EQ(map.GetMemL(0), 100);
    struct stat info {};
    ASSERT_EQ(stat(ObjectPathOf(u"X").c_str(), &info), 0);
    // The object is four bytes longer than MapSize: 100 asked for plus the size word.
    EXPECT_EQ(info.st_size, 104);
}

TEST(TFlexibleSizeMap, ReadsStopAtMapSize) {
    TFlexibleSizeMap map(u"X", 100);
    // Reads are cut at MapSize, 100, not at the end of the 104-byte view: 8 bytes from 96 yield 4.
    // Position ends at index plus the bytes copied, even when nothing is copied, so index -1
    // leaves it at -1.
    const struct {
        int32_t index, count, copied, position;
    } cases[] = {
        {90, 50, 10, 100}, {100, 4, 0, 100}, {-1, 4, 0, -1}, {0, -3, 0, 0}, {96, 8, 4, 100}, {4, 8, 8, 12},
    };
    for (const auto& c : cases) {
        uint8_t buffer[64] = {};
        EXPECT_EQ(map.ReadFromMemmap(buffer, c.index, c.count), c.copied) << c.index << "," << c.count;
        EXPECT_EQ(map.Position(), c.position) << c.index << "," << c.count;
    }
}

TEST(TFlexibleSizeMap, WritesInsideTheViewLandAndWritesPastItRaise) {
    TFlexibleSizeMap map(u"X", 100);
    const uint8_t bytes[4] = {1, 2, 3, 4};
    map.WriteToMemmap(bytes, 100, 4); // the last bytes of the 104-byte view
    EXPECT_EQ(map.Position(), 104);
    EXPECT_EQ(map.GetMemL(100), 0x04030201);
    // Writes may use the whole view, but 101 + 4 is 105, one byte too far, and the write raises
    // instead of being shortened as a read is.
    EXPECT_THROW(map.WriteToMemmap(bytes, 101, 4), EWriteError);
    EXPECT_THROW(map.WriteToMemmap(bytes, -1, 1), EWriteError);
    EXPECT_THROW(map.SetMemL(101, 1), EWriteError);
    EXPECT_THROW(map.SetMemL(-4, 1), EWriteError);
    // A write of no bytes is accepted even beyond the view, and it still moves the position.
    map.WriteToMemmap(bytes, 200, 0);
    EXPECT_EQ(map.Position(), 200);
}

TEST(TFlexibleSizeMap, OffsetAccessorsCheckTheView) {
    TFlexibleSizeMap map(u"X", 100);
    map.SetMemL(100, 77);
    EXPECT_EQ(map.GetMemL(100), 77);
    // An offset out of range reads as 0 where SetMemL would raise, so callers cannot tell it from
    // a stored zero.
    EXPECT_EQ(map.GetMemL(-4), 0);
    EXPECT_EQ(map.GetMemL(101), 0);
    EXPECT_EQ(map.ConvertPointer(0), map.Base());
    EXPECT_EQ(map.ConvertPointer(103), map.Base() + 103);
    EXPECT_EQ(map.ConvertPointer(104), nullptr);
    EXPECT_EQ(map.ConvertPointer(-1), nullptr);
    EXPECT_TRUE(map.HandleException(map.ConvertPointer(99), 99));
    // HandleException measures the index against MapSize, not the view, so 100 is refused although
    // its pointer is valid. The index is checked as well as the pointer, as the -1 below shows.
    EXPECT_FALSE(map.HandleException(map.ConvertPointer(100), 100));
    EXPECT_FALSE(map.HandleException(map.ConvertPointer(5), -1));
}

TEST(TFlexibleSizeMap, SecondOpenerTakesMapSizeFromTheWordWithinTheBlock) {
    // The second opener ignores its own size of 3 and takes the word, limited to 0 and the 100
    // bytes the block was made with. An overwritten word can therefore shrink the map but not
    // extend it past the block.
    const struct { int32_t word, map_size; } cases[] = {{0x00FFFFFF, 100}, {10, 10}, {-5, 0}, {100, 100}};
    for (const auto& c : cases) {
        // Both maps close at the end of each round, so the next case starts with a new block.
        TFlexibleSizeMap first(u"W", 100);
        first.SetMemL(0, c.word);
        TFlexibleSizeMap second(u"W", 3);
        EXPECT_EQ(second.MapSize(), c.map_size) << c.word;
    }
}

TEST(TFlexibleSizeMap, ChecksizeRemakesOnlyAChangedSize) {
    TFlexibleSizeMap map(u"C", 100);
    map.SetMemL(8, 42);
    map.Checksize(100);
    EXPECT_EQ(map.GetMemL(8), 42);
    // A different size closes the block and makes a new one, so the 42 at offset 8 is lost; with
    // the same size above, it was kept.
    map.Checksize(50);
    EXPECT_EQ(map.MapSize(), 50);
    EXPECT_EQ(map.GetMemL(0), 50);
    EXPECT_EQ(map.GetMemL(8), 0);
}

TEST(TFlexibleSizeMap, ChecksizeCannotResizeABlockAnotherHolderKeeps) {
    TFlexibleSizeMap holder(u"C", 20);
    TFlexibleSizeMap map(u"C", 20);
    // The holder keeps the old block alive, so reopening finds it again at 20 bytes. Callers have
    // to look at MapSize after Checksize rather than assume the size they asked for.
    map.Checksize(200);
    EXPECT_EQ(map.MapSize(), 20);
    EXPECT_THROW(map.SetMemL(100, 1), EWriteError);
}

TEST(TFlexibleSizeMap, MapThatCannotBeMadeIsEmptyAndRaisesNothing) {
    const UnicodeString too_long(300, u'n');
    // The name is too long for a block to be made. The constructor does not raise, so failure
    // shows only in a null Base and a MapSize of 0; reads then give nothing and writes raise.
    TFlexibleSizeMap map(too_long, 100);
    EXPECT_EQ(map.Base(), nullptr);
    EXPECT_EQ(map.MapSize(), 0);
    uint8_t buffer[4];
    EXPECT_EQ(map.ReadFromMemmap(buffer, 0, 4), 0);
    EXPECT_EQ(map.GetMemL(0), 0);
    EXPECT_EQ(map.ConvertPointer(0), nullptr);
    EXPECT_THROW(map.WriteToMemmap(buffer, 0, 4), EWriteError);
    TFlexibleSizeMap negative(u"N", -1);
    EXPECT_EQ(negative.Base(), nullptr);
}

TEST(TMyStreamMemList, CopyWritesTheTotalThenEachItem) {
    TStringMemList list(u"L");
    list.AddString(u"ab");
    list.AddString(u"c");
    ASSERT_TRUE(list.CopyToMemmap());
    EXPECT_EQ(list.memmap->MapSize(), 18);
    // The total counts itself: 4 + (4 + 4) + (4 + 2) = 18. Each item is a length in bytes, not
    // characters, followed by its UTF-16 text with the low byte first.
    const uint8_t expected[18] = {18, 0, 0, 0, 4, 0, 0, 0, 'a', 0, 'b', 0, 2, 0, 0, 0, 'c', 0};
    EXPECT_EQ(std::memcmp(list.memmap->Base(), expected, 18), 0);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_FALSE(list.data_only_in_memmap);

    // The first list has to stay alive here, because its map keeps the block in being for the
    // reader.
    TStringMemList reader(u"L");
    EXPECT_TRUE(reader.LoadFromMemmap());
    EXPECT_EQ(reader.Joined(), "ab|c");
}

TEST(TMyStreamMemList, MoveEmptiesTheListAndLoadBringsItBack) {
    TStringMemList list(u"L");
    list.AddString(u"\u00e9t\u00e9");
    ASSERT_TRUE(list.MoveToMemmap());
    EXPECT_EQ(list.Count(), 0);
    // The flag records that the block now holds the sole copy of the items; loading clears it.
    EXPECT_TRUE(list.data_only_in_memmap);
    EXPECT_TRUE(list.LoadFromMemmap());
    EXPECT_FALSE(list.data_only_in_memmap);
    EXPECT_EQ(list.Joined(), "\xc3\xa9t\xc3\xa9");
}

TEST(TMyStreamMemList, EmptyListCopiesAndLoadsAsEmpty) {
    TStringMemList list(u"L");
    EXPECT_TRUE(list.CopyToMemmap());
    // With no items, the total is just the four bytes of the word itself.
    EXPECT_EQ(list.memmap->GetMemL(0), 4);
    // Loading replaces what the list holds, so this item has to be gone afterwards.
    list.AddString(u"old");
    EXPECT_TRUE(list.LoadFromMemmap());
    EXPECT_EQ(list.Count(), 0);
}

TEST(TMyStreamMemList, LengthOfZeroEndsTheListEarly) {
    TFlexibleSizeMap map(u"E", 30);
    const uint8_t items[] = {4, 0, 0, 0, 'a', 0, 'b', 0, 0, 0, 0, 0, 2, 0, 0, 0, 'c', 0};
    // Writing from offset 4 leaves the size word at 30, so the total is valid. The zero length at
    // offset 12 ends the list, and the "c" behind it is not loaded.
    map.WriteToMemmap(items, 4, sizeof items);
    TStringMemList list(u"E");
    EXPECT_TRUE(list.LoadFromMemmap());
    EXPECT_EQ(list.Joined(), "ab");
}

TEST(TMyStreamMemList, ATotalBeyondTheBlockIsDamageAndLeavesTheBlockAsItIs) {
    TStringMemList list(u"T");
    list.AddString(u"ab");
    list.AddString(u"c");
    ASSERT_TRUE(list.CopyToMemmap());
    ASSERT_EQ(list.memmap->ViewSize(), 22);
    // 23 is the first total past the 22-byte block, and totals below 4 do not even cover the size
    // word. Those near INT32_MAX would overflow if code added 4 to them before comparing.
    for (const int32_t total : {23, 0x10000, INT32_MAX - 4, INT32_MAX, 3, 0, -1, INT32_MIN}) {
        list.memmap->SetMemL(0, total);
        list.AddString(u"old");
        EXPECT_FALSE(list.LoadFromMemmap()) << total;
        // A refused load still empties the list, so old items cannot pass for loaded ones.
        EXPECT_EQ(list.Count(), 0) << total;
        ASSERT_NE(list.memmap->Base(), nullptr) << total;
        EXPECT_EQ(list.memmap->ViewSize(), 22) << total;
        struct stat info {};
        ASSERT_EQ(stat(ObjectPathOf(u"T").c_str(), &info), 0);
        EXPECT_EQ(info.st_size, 22) << total;
        EXPECT_EQ(list.memmap->GetMemL(4), 4) << "the first item is still there after " << total;
    }
    // The whole block is a list's room: a total up to it reads.
    list.memmap->SetMemL(0, 18);
    EXPECT_TRUE(list.LoadFromMemmap());
    EXPECT_EQ(list.Joined(), "ab|c");
}

TEST(TMyStreamMemList, MapBelowFourBytesLoadsNothing) {
    TFlexibleSizeMap small(u"S", 2);
    TStringMemList list(u"S");
    list.AddString(u"old");
    // The block's total of 2 cannot cover the size word, so loading fails, yet the list is emptied
    // all the same.
    EXPECT_FALSE(list.LoadFromMemmap());
    EXPECT_EQ(list.Count(), 0);
}

// A run of the partner program, which reports what it found and holds its
// map open until released.
class MemmapPartner {
public:
    explicit MemmapPartner(std::vector<UnicodeString> arguments) {
        // Numbers the files of each run, so a go file left by one partner does not release the
        // next at once.
        static int runs = 0;
        const std::string base = TempFolder() + "/memmap" + std::to_string(++runs);
        result_ = base + ".result";
        go_ = base + ".go";
        arguments.push_back(Utf8ToUtf16(result_));
        arguments.push_back(Utf8ToUtf16(go_));
        // By the Windows convention, results above 32 mean the program started. The wait also ends
        // if the partner dies, so the result file is checked again afterwards.
        started_ = StartProgram(u"kn_partner_memmap.exe", arguments, &pid_) > 32 &&
                   WaitUntil([&] { return FileExists(result_) || ProcessGone(pid_); }) && FileExists(result_);
    }
    // Lets the partner go before the test's own maps close, so that the
    // last closer is this process and no block outlives the test.
    ~MemmapPartner() {
        // A partner that was not started has pid_ 0 and is left alone; one that does not leave
        // when released is killed.
        if (pid_ > 0 && !ProcessGone(pid_) && !Release())
            Kill();
    }
    bool Started() const { return started_; }
    // Returns what follows "key=" up to the line end: in "MapSize=100" that is the 3 characters
    // after position 8. A missing key gives "?", so a comparison fails and shows it.
    std::string Report(const std::string& key) const {
        const std::string text = test_support::ReadWholeFile(result_);
        const size_t at = text.find(key + "=");
        return at == std::string::npos
                   ? "?"
                   : text.substr(at + key.size() + 1, text.find('\n', at) - at - key.size() - 1);
    }
    bool Release() {
        test_support::WriteFileWhole(go_, "");
        return WaitUntil([&] { return ProcessGone(pid_); });
    }
    // Call this only with a started partner: with pid_ still 0, kill would signal this process's
    // own group.
    bool Kill() {
        kill(pid_, SIGKILL);
        return WaitUntil([&] { return ProcessGone(pid_); });
    }

private:
    std::string result_, go_;
    pid_t pid_ = 0;
    bool started_ = false;
};

TEST(MemmapAcrossProcesses, PartnerOpensTheSameBlockAndItsWritesAreSeen) {
    // Held by pointer so that the map can be closed in the middle of the test.
    auto map = std::make_unique<TFlexibleSizeMap>(u"X", 100);
    ASSERT_EQ(map->MapSize(), 100);
    ASSERT_EQ(map->GetMemL(0), 100);
    EXPECT_EQ(ModeOf(ObjectPathOf(u"X")), 0600u);
    EXPECT_EQ(ModeOf(SharedMemoryLockPath("sharedbuf_compartilharX")), 0600u);

    // The partner asks for 7 bytes but has to report the 100 of the existing block.
    MemmapPartner partner({u"open", u"X", u"7"});
    ASSERT_TRUE(partner.Started());
    EXPECT_EQ(partner.Report("MapSize"), "100");
    EXPECT_EQ(map->GetMemL(8), kPartnerMark);
    uint8_t buffer[64];
    EXPECT_EQ(map->ReadFromMemmap(buffer, 90, 50), 10);
    EXPECT_EQ(map->ReadFromMemmap(buffer, 100, 4), 0);
    EXPECT_EQ(map->ReadFromMemmap(buffer, -1, 4), 0);

    // Partner and map both have to be gone before the name is opened again, or the new map would
    // find the old 100-byte block with the mark still in it.
    ASSERT_TRUE(partner.Release());
    map.reset();
    TFlexibleSizeMap fresh(u"X", 50);
    EXPECT_EQ(fresh.MapSize(), 50);
    EXPECT_EQ(fresh.GetMemL(8), 0);
}

TEST(MemmapAcrossProcesses, PartnerClampsAnOverwrittenSizeWord) {
    TFlexibleSizeMap map(u"X", 100);
    map.SetMemL(0, 0x00FFFFFF);
    MemmapPartner partner({u"open", u"X", u"100"});
    ASSERT_TRUE(partner.Started());
    EXPECT_EQ(partner.Report("MapSize"), "100");
    // The partner's read at 96 stops at 100, which leaves 4 bytes.
    EXPECT_EQ(partner.Report("Read96"), "4");
}

TEST(MemmapAcrossProcesses, KilledHolderLeavesNoBlockBehind) {
    MemmapPartner partner({u"open", u"X", u"30"});
    ASSERT_TRUE(partner.Started());
    ASSERT_EQ(partner.Report("MapSize"), "30");
    // SIGKILL lets no destructor run, so the partner cannot close its block. The next opener still
    // has to get a new one of 100 bytes, not the 30-byte one with the mark.
    ASSERT_TRUE(partner.Kill());
    TFlexibleSizeMap map(u"X", 100);
    EXPECT_EQ(map.MapSize(), 100);
    EXPECT_EQ(map.GetMemL(8), 0);
}

TEST(MemmapAcrossProcesses, OtherInstanceCannotSeeTheBlock) {
    TFlexibleSizeMap map(u"X", 100);
    const UnicodeString other = Utf8ToUtf16(InstanceName() + "-i2");
    // Under another instance name, X means a separate block: the partner gets its own 50 bytes,
    // and its write does not show up here.
    MemmapPartner partner({u"--instance", other, u"open", u"X", u"50"});
    ASSERT_TRUE(partner.Started());
    EXPECT_EQ(partner.Report("MapSize"), "50");
    EXPECT_EQ(partner.Report("Wrote"), "1");
    EXPECT_EQ(map.GetMemL(8), 0);
    EXPECT_TRUE(partner.Release());
}

TEST(MemmapAcrossProcesses, PartnerLoadsTheListCopiedHere) {
    TStringMemList list(u"L");
    list.AddString(u"ab");
    list.AddString(u"c");
    ASSERT_TRUE(list.CopyToMemmap());
    ASSERT_EQ(list.memmap->GetMemL(0), 18);
    // The list above stays alive while the partner loads, since its map holds the block.
    MemmapPartner partner({u"load", u"L", u"-"});
    ASSERT_TRUE(partner.Started());
    EXPECT_EQ(partner.Report("Loaded"), "1");
    EXPECT_EQ(partner.Report("Items"), "ab|c");
}

} // namespace
} // namespace kn
