/*
 * Checks two small defaults: a zeroed sort is overwritten with {4, 6, 6}, and a blank setting
 * answer means lang_name with empty text.
 */
#include "genpack3/kdef_default_consts.h"

#include <gtest/gtest.h>

namespace kn::Kdef_default_consts {
namespace {

TEST(DefaultZudedevanceSort, IsLeftOneThenRightOneTwice) {
    Ttreble_sort sort{0, 0, 0};
    SetConcSortToDefault(sort);
    EXPECT_EQ(sort, (Ttreble_sort{4, 6, 6}));
}

TEST(LanguageSettingAnswer, ABlankOneIsTheLanguageNameUnansweredAndACopyKeepsKeyAndAnswer) {
    const Tstruct_and_resposta blank;
    EXPECT_EQ(blank.stru, TLangSaveStruct::lang_name);
    EXPECT_TRUE(blank.resposta.empty());

    Tstruct_and_resposta answer{TLangSaveStruct::font_name, u"Noto Sans"};
    const Tstruct_and_resposta copy = answer;
    // Changing the original after the copy shows that the two do not share their text.
    answer.resposta = u"changed";
    EXPECT_EQ(copy.stru, TLangSaveStruct::font_name);
    EXPECT_EQ(copy.resposta, u"Noto Sans");
}

} // namespace
} // namespace kn::Kdef_default_consts
