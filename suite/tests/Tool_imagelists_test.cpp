/*
 * Checks that a command number leads to one entry of the picture table, whatever the image height,
 * and that numbers outside the table give -1.
 */
#include "suite/Tool_imagelists.h"

#include <gtest/gtest.h>
#include <set>

namespace kn {
namespace {

using namespace Tool_imagelists;

TEST(ToolImagelists, ACommandHasTheSamePictureAtEveryHeight) {
    for (int number : {1, 140, 168, 300}) {
        const int index = ImageListMainNum(number, 16);
        EXPECT_GE(index, 0) << number;
        for (int height : {20, 24, 32, 48, 128})
            EXPECT_EQ(ImageListMainNum(number, height), index) << number << " at " << height;
    }
}

TEST(ToolImagelists, EachNumberOfTheTableFindsItsOwnEntryAndOthersNone) {
    const auto pictures = MainPictures();
    std::set<int> numbers;
    for (size_t i = 0; i < pictures.size(); ++i) {
        // insert reports false for a number already seen. With a duplicate, the lookup below could
        // reach only one of the two entries.
        EXPECT_TRUE(numbers.insert(pictures[i].number).second) << pictures[i].number << " twice";
        EXPECT_EQ(ImageListMainNum(pictures[i].number, 24), int(i));
        EXPECT_LE(std::char_traits<char>::length(pictures[i].letters), 3u) << pictures[i].number;
    }
    for (int number : {-1, 0, 2, 305, 344, 100000})
        EXPECT_EQ(ImageListMainNum(number, 16), -1) << number;
}

} // namespace
} // namespace kn
