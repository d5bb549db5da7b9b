// The line store: lines read back as kept, long lists spread over several
// blocks, and a block goes back to the system only once its last line is
// freed and no store fills it, in whatever order the two happen; rows
// made in a store among its lines.
#include "core/zudedevance/zudedevance_entry.h"
#include "core/zudedevance/zudedevance_line_store.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace kn {
namespace {

TEST(ZudedevanceLineStoreTest, ABlockStaysWhileALineOrTheStoreHoldsItInEitherOrder) {
    const std::size_t before = TZudedevanceLineStore::BlocksInUse();
    const std::u16string wide = u"a caf\u00e9";
    void* narrow_line = nullptr;
    void* wide_line = nullptr;
    {
        TZudedevanceLineStore store;
        // An 8-bit line of odd length before a UTF-16 one.
        narrow_line = store.Kept("the cats", 9);
        wide_line = store.Kept(wide.c_str(), (wide.size() + 1) * 2);
        ASSERT_NE(narrow_line, nullptr);
        ASSERT_NE(wide_line, nullptr);
        EXPECT_STREQ(static_cast<const char*>(narrow_line), "the cats");
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide_line) % alignof(char16_t), 0u);
        EXPECT_EQ(std::u16string(static_cast<const char16_t*>(wide_line)), wide);
        EXPECT_EQ(TZudedevanceLineStore::BlocksInUse(), before + 1);
        EXPECT_TRUE(TZudedevanceLineStore::Release(narrow_line));
        // The store still fills the block.
        EXPECT_EQ(TZudedevanceLineStore::BlocksInUse(), before + 1);
    }
    // The store is gone; the wide line still holds its block.
    EXPECT_EQ(TZudedevanceLineStore::BlocksInUse(), before + 1);
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(wide_line)), wide);
    EXPECT_TRUE(TZudedevanceLineStore::Release(wide_line));
    EXPECT_EQ(TZudedevanceLineStore::BlocksInUse(), before);
}

TEST(ZudedevanceLineStoreTest, ManyFullLinesSpreadOverBlocksAndEachReadsBackItsOwnText) {
    const std::size_t before = TZudedevanceLineStore::BlocksInUse();
    constexpr int kLines = 3000;
    std::vector<void*> lines;
    {
        TZudedevanceLineStore store;
        std::string line(1003, ' ');
        for (int i = 0; i < kLines; ++i) {
            const std::string number = std::to_string(i);
            line.replace(0, number.size(), number);
            line.back() = static_cast<char>('a' + i % 26);
            lines.push_back(store.Kept(line.c_str(), line.size() + 1));
            ASSERT_NE(lines.back(), nullptr);
        }
        // 1,004 bytes a line: about two thousand lines a block, not one
        // block per line nor one heap block per line.
        EXPECT_EQ(TZudedevanceLineStore::BlocksInUse(), before + 2);
    }
    for (int i = 0; i < kLines; ++i) {
        const auto* text = static_cast<const char*>(lines[static_cast<std::size_t>(i)]);
        const std::string number = std::to_string(i);
        ASSERT_EQ(std::strlen(text), 1003u) << i;
        EXPECT_EQ(std::string(text, number.size()), number) << i;
        EXPECT_EQ(text[1002], static_cast<char>('a' + i % 26)) << i;
    }
    for (void* line : lines)
        EXPECT_TRUE(TZudedevanceLineStore::Release(line));
    EXPECT_EQ(TZudedevanceLineStore::BlocksInUse(), before);
}

TEST(ZudedevanceLineStoreTest, TheStoreLeavesHeapLinesAndLinesTooLongForABlockToTheirOwners) {
    auto heap_line = std::make_unique<char[]>(16);
    EXPECT_FALSE(TZudedevanceLineStore::Release(heap_line.get()));
    EXPECT_FALSE(TZudedevanceLineStore::Release(nullptr));
    TZudedevanceLineStore store;
    const std::string huge(std::size_t{2} << 20, 'x');
    EXPECT_EQ(store.Kept(huge.c_str(), huge.size() + 1), nullptr);
    EXPECT_EQ(store.Kept(nullptr, 4), nullptr);
}

// Whether the page at the address is in memory.
bool PageResident(const void* at) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    unsigned char in = 0;
    const auto start = reinterpret_cast<std::uintptr_t>(at) & ~(page - 1);
    return mincore(reinterpret_cast<void*>(start), page, &in) == 0 && (in & 1) != 0;
}

TEST(ZudedevanceLineStoreTest, AStoreLetGoKeepsItsLinesAndGivesBackThePagesPastTheLast) {
    const std::string text(100, 'q');
    void* line = nullptr;
    {
        TZudedevanceLineStore store;
        line = store.Kept(text.c_str(), text.size() + 1);
        ASSERT_NE(line, nullptr);
    }
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const char* past = static_cast<const char*>(line) + 4 * page;
    EXPECT_TRUE(PageResident(line));
    EXPECT_FALSE(PageResident(past));
    EXPECT_EQ(std::string(static_cast<const char*>(line)), text);
    EXPECT_TRUE(TZudedevanceLineStore::Release(line));
}

TEST(ZudedevanceLineStoreTest, AShortListTouchesOnlyThePagesItWritesAndALongOnesNextBlocksAreMadeReady) {
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::string line(1003, 'r');
    std::vector<void*> lines;
    {
        TZudedevanceLineStore store;
        lines.push_back(store.Kept(line.c_str(), line.size() + 1));
        ASSERT_NE(lines.back(), nullptr);
        // The store still fills its first block: the pages past the line
        // were never asked for.
        EXPECT_TRUE(PageResident(lines.back()));
        EXPECT_FALSE(PageResident(static_cast<const char*>(lines.back()) + 16 * page));
#ifdef MADV_POPULATE_WRITE
        const std::size_t blocks = TZudedevanceLineStore::BlocksInUse();
        while (TZudedevanceLineStore::BlocksInUse() == blocks) {
            lines.push_back(store.Kept(line.c_str(), line.size() + 1));
            ASSERT_NE(lines.back(), nullptr);
        }
        // The second block, begun by the last line, is ready far past it.
        EXPECT_TRUE(PageResident(static_cast<const char*>(lines.back()) + 256 * page));
#endif
    }
    for (void* kept : lines)
        EXPECT_TRUE(TZudedevanceLineStore::Release(kept));
}

TEST(ZudedevanceLineStoreTest, RowsMadeAmongOddLinesAreAlignedKeepTheirRecordAndGiveTheirBlockBack) {
    const std::size_t before = TZudedevanceLineStore::BlocksInUse();
    std::vector<TKNBaseListObject*> rows;
    std::vector<void*> lines;
    {
        TZudedevanceLineStore store;
        // Rows and lines of odd lengths until they fill more than one block.
        for (int i = 0; TZudedevanceLineStore::BlocksInUse() <= before + 1; ++i) {
            ASSERT_LT(i, 100000) << "the rows and lines filled no second block";
            const std::string line(static_cast<std::size_t>(2 * (i % 200) + 1),
                                   static_cast<char>('a' + i % 26));
            lines.push_back(store.Kept(line.c_str(), line.size() + 1));
            TTindralEntryRec rec;
            rec.word_num = i;
            auto* row = new (store) TZudedevanceEntry(nullptr, rec);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(row) % alignof(TZudedevanceEntry), 0u) << i;
            rows.push_back(row);
        }
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto* line = static_cast<const char*>(lines[i]);
        ASSERT_EQ(std::strlen(line), 2 * (i % 200) + 1) << i;
        EXPECT_EQ(line[0], static_cast<char>('a' + i % 26)) << i;
        EXPECT_EQ(static_cast<TZudedevanceEntry*>(rows[i])->fData.word_num, static_cast<std::int32_t>(i));
    }
    // Rows are deleted as a list deletes them, through the base class.
    for (TKNBaseListObject* row : rows)
        delete row;
    for (void* line : lines)
        EXPECT_TRUE(TZudedevanceLineStore::Release(line));
    EXPECT_EQ(TZudedevanceLineStore::BlocksInUse(), before);
    // A row made on the heap is freed there.
    TKNBaseListObject* heap_row = new TZudedevanceEntry(nullptr, TTindralEntryRec{});
    EXPECT_FALSE(TZudedevanceLineStore::Release(heap_row));
    delete heap_row;
}

} // namespace
} // namespace kn
