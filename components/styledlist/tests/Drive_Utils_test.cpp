#include "components/styledlist/Drive_Utils.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

// Paths here carry no drive letters, so no letter ever names a USB volume.
TEST(DriveLetters, NoLetterHasABusTypeAndNoUsbLetterIsListed) {
    for (char16_t letter = u'a'; letter <= u'z'; ++letter)
        EXPECT_EQ(GetBusType(letter), 0);
    TStringList drives;
    drives.Add(u"kept");
    GetUsbDrives(drives);
    ASSERT_EQ(drives.Count(), 1);
    EXPECT_EQ(drives[0], u"kept");
}

} // namespace
} // namespace kn
