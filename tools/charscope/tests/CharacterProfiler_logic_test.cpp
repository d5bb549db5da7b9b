#include "platform/testing/allocation_tracking.h"
#include "tools/charscope/CharacterProfiler_logic.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace kn {
namespace {

TEST(TCharGramTree, ARepeatedChargramIsCountedWithoutAllocatingAndListedByUnitsThenPosition) {
    TCharGramTree tree;
    const std::u16string text = u"abab";
    tree.Add(std::u16string_view(text).substr(0, 2), word_medial);
    tree.Add(std::u16string_view(text).substr(1, 2), word_initial);
    tree.Add(std::u16string_view(text).substr(0, 2), word_initial);
    {
        test_support::AllocationScope allocations;
        for (int i = 0; i < 100; ++i)
            tree.Add(std::u16string_view(text).substr(2, 2), word_medial);
        EXPECT_EQ(allocations.Count(), 0u);
    }
    TCharGramList list;
    tree.InOrderInto(list);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.items[0].chargram, u"ab");
    EXPECT_EQ(list.items[0].word_position, word_initial);
    EXPECT_EQ(list.items[1].chargram, u"ab");
    EXPECT_EQ(list.items[1].word_position, word_medial);
    EXPECT_EQ(list.items[1].freq, 101);
    EXPECT_EQ(list.items[2].chargram, u"ba");
    EXPECT_EQ(list.total_chargrams, 103);
}

TEST(TCharGramList, HeadingsSortByChargramByPositionOrByCountAndASecondClickTurnsTheOrder) {
    TCharGramList list;
    list.items = {{u"b", 1, word_final}, {u"a", 3, word_medial}, {u"c", 3, word_initial}};
    auto order = [&] {
        UnicodeString out;
        for (const TCharGramRec& rec : list.items)
            out += rec.chargram;
        return out;
    };
    list.SortByColumn(1);
    EXPECT_EQ(order(), u"abc");
    list.SortByColumn(1);
    EXPECT_EQ(order(), u"cba");
    list.SortByColumn(4);
    EXPECT_EQ(order(), u"cab");
    list.SortByColumn(2);
    EXPECT_EQ(order(), u"acb");
}

TEST(TCharacterProfiler, FontCheckListsCodesFrom256NotViewableAndStopsWithEtcPast100Characters) {
    TCharacterProfiler profiler;
    std::vector<bool> viewable(65536, true);
    profiler.character_data[0x100] = 1;
    profiler.character_data[0x0101] = 1;
    EXPECT_EQ(profiler.CharactersNotViewable(viewable), u"");
    viewable[0x0101] = false;
    EXPECT_EQ(profiler.CharactersNotViewable(viewable), u"$0101 ");
    for (int code = 0x4E00; code < 0x4E00 + 30; ++code) {
        profiler.character_data[static_cast<std::size_t>(code)] = 1;
        viewable[static_cast<std::size_t>(code)] = false;
    }
    const UnicodeString list = profiler.CharactersNotViewable(viewable);
    // Seventeen codes pass 100 characters.
    EXPECT_EQ(list.size(), 17u * 6u + 4u);
    EXPECT_EQ(list.substr(list.size() - 10), u"$4E0F etc.");
}

TEST(TCharacterProfiler, ConvertingABigEndianTextWritesItLittleEndianWithTheMarkAndKeepsTheOriginal) {
    const std::string folder = std::filesystem::temp_directory_path().string() + "/charscope_logic";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string original("\xFE\xFF\0a\0\x01\0b", 8);
    std::ofstream(folder + "/t.txt", std::ios::binary) << original;
    TCharacterProfiler profiler;
    TCharDataRec control;
    control.code_number = 1;
    control.code_name = u"\x01";
    control.replacement = u"+";
    profiler.ConversionCharDataList.items.push_back(control);
    ASSERT_TRUE(profiler.ConvertOneText(Utf8ToUtf16(folder + "/t.txt")));
    std::ifstream in(folder + "/t.chars_converted.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              std::string("\xFF\xFE"
                          "a\0+\0b\0",
                          8));
    std::ifstream kept(folder + "/t.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), std::istreambuf_iterator<char>()), original);
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace kn
