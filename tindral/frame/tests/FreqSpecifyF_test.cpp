// The frequency of a search phrase: reading and writing its line.
#include "core/shell/ui/tests/menu_test_support.h"
#include "tindral/frame/FreqSpecifyF.h"

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <gtest/gtest.h>
#include <memory>

namespace kn {
namespace {

class FreqSpecifyTest : public test_support::MenuRecordFixture {
protected:
    void SetUp() override {
        MenuRecordFixture::SetUp();
        form_ = std::make_unique<TFormFreqSpecify>(nullptr);
        // Emptied first so that the four lines take indices 0 to 3, which the tests rely on.
        form_->ClearListbox();
        // A line is a phrase, an equals sign and its frequency. The shorter "red" comes after "red
        // tape", so a lookup by prefix would stop at index 0 and give 7 instead of 3.
        for (const char16_t* line : {u"red tape=7", u"by and large=42", u"kick off=lots", u"red=3"})
            form_->ListBoxPhrases->Items().Add(line);
    }
    void TearDown() override {
        form_.reset();
        MenuRecordFixture::TearDown();
    }
    std::unique_ptr<TFormFreqSpecify> form_;
};

TEST_F(FreqSpecifyTest, KnownFrequencyReadsTheWholePhrasesLine) {
    struct Case {
        const char16_t* phrase;
        int frequency;
        int selected;
    } const cases[] = {
        {u"red tape", 7, 0},
        {u"by and large", 42, 1},
        {u"kick off", 0, 2}, // listed without a number
        {u"red", 3, 3},      // not taken for "red tape"
    };
    // KnownFrequency does more than return a number: it also puts the frequency in the spin edit
    // and selects the phrase's line, which OK later relies on.
    for (const Case& c : cases) {
        form_->current_search_phrase = c.phrase;
        EXPECT_EQ(form_->KnownFrequency(), c.frequency) << std::u16string(c.phrase).size();
        EXPECT_EQ(form_->SpinFrequency->Value(), c.frequency);
        EXPECT_EQ(form_->ListBoxPhrases->ItemIndex(), c.selected);
    }
    // Looking up listed phrases, even one without a usable number, adds no line.
    EXPECT_EQ(form_->ListBoxPhrases->Items().Count(), 4);
}

TEST_F(FreqSpecifyTest, ANewPhraseIsAddedBareAndOKWritesItsFrequency) {
    form_->current_search_phrase = u"in spite of";
    // An unlisted phrase is appended without an equals sign, selected, and reported as 0.
    EXPECT_EQ(form_->KnownFrequency(), 0);
    ASSERT_EQ(form_->ListBoxPhrases->Items().Count(), 5);
    EXPECT_EQ(form_->ListBoxPhrases->Items()[4], u"in spite of");
    EXPECT_EQ(form_->ListBoxPhrases->ItemIndex(), 4);

    form_->SpinFrequency->SetValue(120);
    // OK rewrites the phrase's line in place, so the bare text becomes "in spite of=120", the next
    // lookup finds 120 and the other lines keep their values.
    form_->ButtonOKClick(nullptr);
    EXPECT_EQ(form_->ListBoxPhrases->Items()[4], u"in spite of=120");
    EXPECT_EQ(form_->KnownFrequency(), 120);
    EXPECT_EQ(form_->ListBoxPhrases->Items()[0], u"red tape=7");
}

TEST_F(FreqSpecifyTest, ArrowKeysStepByTensAndPagesByHundreds) {
    // The keys are handled by the Qt spin box inside the control, so the events go to that child.
    // The assertion stops the test before a missing child could be used.
    auto* spin = form_->SpinFrequency->findChild<QDoubleSpinBox*>();
    ASSERT_NE(spin, nullptr);
    form_->SpinFrequency->SetValue(0);
    // The values run on from one press to the next, starting at 0. The last page down starts from
    // 10 and stops at 0 instead of going to -90.
    const struct {
        Qt::Key key;
        int value;
    } presses[] = {{Qt::Key_Up, 10},    {Qt::Key_Up, 20},       {Qt::Key_PageUp, 120},
                   {Qt::Key_Down, 110}, {Qt::Key_PageDown, 10}, {Qt::Key_PageDown, 0}};
    for (const auto& press : presses) {
        QKeyEvent down(QEvent::KeyPress, press.key, Qt::NoModifier);
        // sendEvent delivers at once and does not take ownership, so the event can live on the
        // stack and the new value can be read on the next line.
        QCoreApplication::sendEvent(spin, &down);
        EXPECT_EQ(form_->SpinFrequency->Value(), press.value) << press.key;
    }
}

} // namespace
} // namespace kn
