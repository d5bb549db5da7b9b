/*
 * Checks that the picture lookup ignores the height and gives -1 on both sides of the table.
 */
#include "platform/suite/Tool_imagelists.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

using namespace Tool_imagelists;

TEST(ToolImagelists, ACommandHasTheSamePictureAtEveryHeight) {
    auto& numbers = ImageListMainNumbers();
    // The table is shared by the whole process, so it is put back at the end for other tests.
    const auto saved = numbers;
    numbers = {5, 0, 12};
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(ImageListMainNum(n, 16), ImageListMainNum(n, 48));
    }
    EXPECT_EQ(ImageListMainNum(2, 24), 12);
    EXPECT_EQ(ImageListMainNum(3, 16), -1);
    EXPECT_EQ(ImageListMainNum(-1, 16), -1);
    numbers = saved;
}

} // namespace
} // namespace kn
