#include "genpack3/kdef_default_consts.h"

#include <gtest/gtest.h>

namespace kn::Kdef_default_consts {
namespace {

TEST(DefaultZudedevanceSort, IsLeftOneThenRightOneTwice) {
    Ttreble_sort sort{0, 0, 0};
    SetConcSortToDefault(sort);
    EXPECT_EQ(sort, (Ttreble_sort{4, 6, 6}));
}

} // namespace
} // namespace kn::Kdef_default_consts
