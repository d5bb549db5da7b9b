/*
 * Checks that CreateFormIfNeeded makes a form only when the reference it is given is null, and
 * that it reports whether a form was there before and is there now. TCountedForm counts its
 * constructions, so a count of 1 after two calls proves that the second made nothing.
 */
#include "core/shell/ui/kvane_minimal_ui.h"
#include "platform/testing/qt_application.h"

#include <gtest/gtest.h>

namespace kn {
namespace {

class TCountedForm : public TForm {
public:
    explicit TCountedForm(TComponent* owner) : TForm(owner) { ++made; }
    static inline int made = 0;
};

TEST(CreateFormIfNeededTest, MakesTheFormOnlyWhileTheReferenceIsEmpty) {
    TestWidgetApplication("core_shell_ui_tests");
    // The counter is static and would carry over if the test ran again in one process.
    TCountedForm::made = 0;
    TCountedForm* form = nullptr;
    const TFormExistence first = CreateFormIfNeeded(form);
    EXPECT_FALSE(first.existed_before);
    EXPECT_TRUE(first.exists_now);
    ASSERT_NE(form, nullptr);
    TCountedForm* const made = form;

    const TFormExistence second = CreateFormIfNeeded(form);
    EXPECT_TRUE(second.existed_before);
    EXPECT_TRUE(second.exists_now);
    EXPECT_EQ(form, made);
    EXPECT_EQ(TCountedForm::made, 1);
    delete form;
}

TEST(CreateFormIfNeededTest, AFormThatCouldNotBeMadeDoesNotExist) {
    TForm* form = nullptr;
    const TFormExistence existence = CreateFormIfNeeded([]() -> TForm* { return nullptr; }, form);
    EXPECT_FALSE(existence.existed_before);
    EXPECT_FALSE(existence.exists_now);
}

} // namespace
} // namespace kn
