// The search-and-replace window offscreen over a real result grid of a
// list made in the test, answered hit by hit through its own buttons.
#include "components/gridcells/tests/grid_test_support.h"
#include "core/shell/ui/SearchAndReplaceUMar2012_ui.h"
#include "core/shell/ui/tests/menu_test_support.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/ZivUdaVu.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/message_box.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace kn {
namespace {

// A word list whose every data row shows a text the test gives, in
// whichever column the grid asks for.
class TSearchTestList : public test_support::TGridTestList {
public:
    // The keys of texts are display rows counted from 1, whereas rows is the number of data rows
    // handed to the base class.
    TSearchTestList(int32_t rows, std::map<int32_t, UnicodeString> texts)
        : TGridTestList(lt_word_list, grid_freq_order, rows), texts_(std::move(texts)) {}
    TGrid_data_rec DrawgridDataRec(std::int32_t column, std::int32_t& row, TGrid_alternatives kind) override {
        // The call goes straight to TKNSister, past TGridTestList, and fills the rest of the
        // record. row is passed by reference, so the check and the lookup below use whatever value
        // this call leaves in it.
        TGrid_data_rec d = TKNSister::DrawgridDataRec(column, row, kind);
        if (row < 0)
            return d;
        // The display row: the heading is row 0.
        const auto it = texts_.find(row + 1);
        d.data_type = ddt_string;
        // With texts {5, "dog days"}, data row 4 looks up key 5 and shows "dog days", while data
        // row 0 looks up key 1 and shows "none". The filler contains none of the words the tests
        // search for, so unlisted rows give no hit.
        d.word_details[dgso_main] = it != texts_.end() ? it->second : UnicodeString(u"none");
        return d;
    }

private:
    std::map<int32_t, UnicodeString> texts_;
};

// One hit as the dialog reported it.
struct Hit {
    int32_t row;
    UnicodeString context;
    // Read from the dialog's context box inside the hit callback, so it is the selection as it
    // stood when the hit was reported.
    UnicodeString selected;
};

class SearchReplace : public test_support::MenuRecordFixture {
protected:
    // The shared settings are saved before they are overwritten, and the window is built last,
    // when the message box mode, the screen size and the grid are already in place.
    void SetUp() override {
        MenuRecordFixture::SetUp();
        saved_format_ = UserDefaultFormatSettings;
        // Default format settings keep number texts such as "56,789" independent of what an
        // earlier test or the machine has set.
        UserDefaultFormatSettings = TFormatSettings{};
        saved_confirm_ = autosearch_confirm;
        // Most runs here rely on waiting at a hit, so confirming starts switched on. The Yes All
        // test leaves this global false, which is why it is saved and put back.
        autosearch_confirm = true;
        // A grid shows nothing while a list is being made elsewhere.
        saved_busy_ = Global_Busy_Dont_Show_Data;
        Global_Busy_Dont_Show_Data = false;
        boxes = std::make_unique<MessageBoxTestMode>();
        // The placement test calculates with these numbers: 1280 wide, 800 high, and 30 kept free
        // at the bottom.
        Screen.SetFixedSize(1280, 800, 30);
        fixture = std::make_unique<test_support::TGridFixture>();
        dialog = std::make_unique<TSearchReplaceDlg>(nullptr);
    }
    // The dialog was given a plain pointer to the grid, and the grid is bound to the list by
    // reference, so they are destroyed in that order: dialog, grid, list. The globals are put back
    // afterwards.
    void TearDown() override {
        dialog.reset();
        fixture.reset();
        list.reset();
        Screen.SetFixedSize(0, 0, 0);
        boxes.reset();
        autosearch_confirm = saved_confirm_;
        Global_Busy_Dont_Show_Data = saved_busy_;
        UserDefaultFormatSettings = saved_format_;
        MenuRecordFixture::TearDown();
    }

    // A word list whose display row r shows texts[r] (others "none").
    void MakeList(int32_t rows, std::map<int32_t, UnicodeString> texts) {
        // Bind takes the list by reference, so the fixture owns it and keeps it alive until the
        // grid is gone.
        list = std::make_unique<TSearchTestList>(rows, std::move(texts));
        fixture->handler.SetCurrentGrid(fixture->grid.get());
        fixture->Bind(*list);
        fixture->grid->SetCol(1);
    }

    // Each hit is recorded, then `answer` decides what the user does.
    void SetUpDialog(bool replacing, std::function<void(const Hit&)> answer) {
        // Stays empty for a plain search, so Setup then receives no replacement handler at all.
        TReplacementWantedEvent on_replace;
        if (replacing)
            on_replace = [this](void*, int32_t, int32_t row, const UnicodeString& replacement) {
                // Records the text as the dialog hands it over, which is the whole new cell text
                // and not just the replacement word: "a dog" arrives as "a cat".
                replaced.emplace_back(row, replacement);
            };
        dialog->Setup(
            replacing, on_replace, nullptr, nullptr, nullptr,
            [this, answer](void*, int32_t, const TSearchFound_Rec&, const UnicodeString& context, int32_t,
                           int32_t row, int32_t) {
                hits.push_back({row, context, dialog->ElEditContextWhereFound->SelText()});
                // The reference passed on points into hits and may dangle once another hit is
                // added. An answer that acts later has to copy what it needs, as the tests do with
                // hits.size().
                answer(hits.back());
            },
            fixture->grid.get());
    }

    // Runs the request typed into the shown window; a run still waiting
    // after many seconds is cancelled so that the test fails, not hangs.
    void Search(const UnicodeString& typed) {
        dialog->Show();
        dialog->ElComboBoxSearch->SetText(typed);
        // The timer is local, so it is destroyed when Search returns and cannot cancel a later
        // run.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [this] {
            // Set before the click, because cancelling lets the run end and the check after
            // ButtonOK's click reads this flag.
            timed_out = true;
            dialog->ButtonCancel->Click();
        });
        guard.start(20000);
        // This click does not return until the whole run is over, waits included. Whatever answers
        // a hit must therefore be scheduled from the hit callback, and the lines after a Search
        // call see the finished state.
        dialog->ButtonOK->Click();
        EXPECT_FALSE(timed_out) << "the run waited for an answer never given";
    }

    // A zero timer fires when events are next processed, which is after the hit callback has
    // returned and the run has begun to wait. A click made directly in the callback would come
    // before there is a wait to answer.
    void Later(std::function<void()> step) { QTimer::singleShot(0, std::move(step)); }

    std::unique_ptr<MessageBoxTestMode> boxes;
    std::unique_ptr<test_support::TGridFixture> fixture;
    std::unique_ptr<TSearchTestList> list;
    std::unique_ptr<TSearchReplaceDlg> dialog;
    std::vector<Hit> hits;
    std::vector<std::pair<int32_t, UnicodeString>> replaced;
    bool timed_out = false;

private:
    TFormatSettings saved_format_;
    bool saved_confirm_ = true;
    bool saved_busy_ = false;
};

TEST_F(SearchReplace, ASearchWaitsAtEachHitStartsAgainFromTheTopAndEndsOnCancel) {
    MakeList(12, {{2, u"a dog"}, {5, u"dog days"}, {9, u"hot dog"}});
    SetUpDialog(false, [this](const Hit&) {
        // Copied now, so that the delayed step decides by the hit it was scheduled for.
        const size_t n = hits.size();
        Later([this, n] {
            // The run is waiting here.
            EXPECT_FALSE(dialog->ButtonPressed) << n;
            // The answers are Skip at hit 1 (row 2), Yes at hit 2 (row 5), Skip at hit 3 (row 9)
            // and Cancel at hit 4. In a plain search both Yes and Skip move on to the next hit.
            if (n == 4)
                dialog->ButtonCancel->Click();
            else if (n % 2 == 0)
                dialog->ButtonYes->Click();
            else
                dialog->ButtonSkip->Click();
        });
    });
    Search(u"dog");
    std::vector<int32_t> rows;
    for (const Hit& hit : hits)
        rows.push_back(hit.row);
    // The second 2 is the first hit of the next pass: after row 9 the run goes back to the top
    // without asking, as the empty transcript below confirms.
    EXPECT_EQ(rows, (std::vector<int32_t>{2, 5, 9, 2}));
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->BusyInSearch);
    EXPECT_TRUE(boxes->Transcript().empty());
}

TEST_F(SearchReplace, ASecondHitInTheRowOfThePreviousOneDoesNotWait) {
    MakeList(6, {{3, u"dog eat dog"}});
    // Answers are given only where the run is to wait: at a pass's first hit
    // and at a hit in another row. A wait at the row's second hit would get
    // no answer, and the guard would end the run as failed.
    int answers = 0;
    SetUpDialog(false, [&](const Hit& hit) {
        // Hit 1 has no predecessor and counts as a new row. Hit 2 has row 3 again and is the
        // pass's second, so it gets no answer. Hit 3 is in row 3 too, but hits_this_search is back
        // to 1, so it is answered.
        const bool new_row = hits.size() < 2 || hits[hits.size() - 2].row != hit.row;
        if (!new_row && dialog->hits_this_search != 1)
            return;
        ++answers;
        // The first answer skips on to the rest of the row and the next pass; the second cancels,
        // which ends the run.
        Later([this, first = answers == 1] {
            if (first)
                dialog->ButtonSkip->Click();
            else
                dialog->ButtonCancel->Click();
        });
    });
    Search(u"dog");
    // At least three hits are needed to prove that the run went past both words in the row and
    // reached the second pass.
    ASSERT_GE(hits.size(), 3u);
    EXPECT_EQ(hits[0].row, 3);
    EXPECT_EQ(hits[1].row, 3);
    EXPECT_EQ(answers, 2) << "one wait in the row, then one at the second pass";
}

TEST_F(SearchReplace, AHitShowsItsRowNumberAndTextWithTheWordSelected) {
    // The row number is above 999 so that the thousands separator shows in the context text.
    MakeList(56790, {{56789, u"a dog"}});
    SetUpDialog(false, [this](const Hit&) { Later([this] { dialog->ButtonCancel->Click(); }); });
    Search(u"dog");
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].row, 56789);
    EXPECT_EQ(hits[0].context, u"Row 56,789: a dog");
    EXPECT_EQ(hits[0].selected, u"dog");
    EXPECT_EQ(fixture->grid->Row(), 56789);
}

TEST_F(SearchReplace, WithoutConfirmingEveryHitIsReplacedAtOnceAndOKComesBack) {
    MakeList(8, {{1, u"a dog"}, {4, u"dog"}, {7, u"big dog"}});
    // The answer does nothing, so this run can finish only if no hit waits; a single wait would
    // last until the guard cancels it and fails the test.
    SetUpDialog(true, [](const Hit&) {});
    dialog->Show();
    // Search calls Show a second time, and both the cleared check box and the replacement text
    // have to survive that.
    dialog->AdvOfficeCheckBoxConfirm->SetChecked(false);
    dialog->ElComboBoxReplace->SetText(u"cat");
    Search(u"dog");
    // Only the matched part changes and the text around it is kept, so "big dog" becomes "big
    // cat".
    EXPECT_EQ(replaced,
              (std::vector<std::pair<int32_t, UnicodeString>>{{1, u"a cat"}, {4, u"cat"}, {7, u"big cat"}}));
    EXPECT_TRUE(dialog->ButtonOK->Enabled());
    EXPECT_EQ(dialog->Caption(), u"Search and replace");
}

TEST_F(SearchReplace, YesAllReplacesTheRestWithoutAsking) {
    MakeList(8, {{1, u"a dog"}, {4, u"dog"}, {7, u"big dog"}});
    int answers = 0;
    SetUpDialog(true, [&](const Hit&) {
        // The counter goes up at each hit but only the first one clicks. Hits 2 and 3 still reach
        // the callback, hence three answers below, yet they must not wait.
        if (++answers == 1)
            Later([this] { dialog->ButtonAll->Click(); });
    });
    dialog->ElComboBoxReplace->SetText(u"cat");
    Search(u"dog");
    // The button changes the shared setting and not just this run, so confirming stays off
    // afterwards.
    EXPECT_FALSE(autosearch_confirm);
    EXPECT_EQ(replaced.size(), 3u);
    EXPECT_EQ(answers, 3);
}

// In the second pass too, where the run no longer counts as busy.
TEST_F(SearchReplace, OKWhileARunWaitsMeansNext) {
    MakeList(8, {{2, u"a dog"}, {5, u"dog"}});
    SetUpDialog(false, [this](const Hit&) {
        // Hits 1 and 2 are skipped, which completes the first pass. Hit 3 is row 2 of the second
        // pass and is answered with OK, which must lead to row 5 as hit 4, where Cancel ends the
        // run.
        Later([this, n = hits.size()] {
            if (n == 3)
                dialog->ButtonOK->Click();
            else if (n == 4)
                dialog->ButtonCancel->Click();
            else
                dialog->ButtonSkip->Click();
        });
    });
    Search(u"dog");
    std::vector<int32_t> rows;
    for (const Hit& hit : hits)
        rows.push_back(hit.row);
    EXPECT_EQ(rows, (std::vector<int32_t>{2, 5, 2, 5})) << "no second run started inside the first";
    EXPECT_FALSE(dialog->Running());
}

TEST_F(SearchReplace, EnterInTheSearchBoxActsAsOK) {
    MakeList(6, {{3, u"a dog"}});
    SetUpDialog(false, [this](const Hit&) { Later([this] { dialog->ButtonCancel->Click(); }); });
    dialog->Show();
    dialog->ElComboBoxSearch->SetText(u"dog");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    // sendEvent delivers the key at once to the line edit inside the combo box and does not take
    // ownership, so an event on the stack is fine. The search runs within this call, and the hit
    // is already recorded when it returns.
    QApplication::sendEvent(dialog->ElComboBoxSearch->findChild<QLineEdit*>(), &enter);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].row, 3);
    EXPECT_EQ(dialog->Caption(), u"Search");
    EXPECT_TRUE(dialog->ShowOnTaskbar());
}

TEST_F(SearchReplace, TheTextFirstAmongTheSearchWordsReusesTheRequest) {
    dialog->BuildRequest(u"dog");
    ASSERT_EQ(dialog->fsearch_items.size(), 1u);
    // The count after the first "dog" is the base line. Repeating "dog" adds nothing, "cat" adds
    // one, and going back to "dog" adds nothing again, which gives words + 1 at the end.
    const int32_t words = dialog->sworditems().Count();
    dialog->BuildRequest(u"dog");
    EXPECT_EQ(dialog->sworditems().Count(), words);
    EXPECT_EQ(dialog->fsearch_items.size(), 1u);
    dialog->BuildRequest(u"cat");
    EXPECT_EQ(dialog->fsearch_items[0].typed_in_text, u"cat");
    // Typed again, an older word becomes the request once more.
    dialog->BuildRequest(u"dog");
    ASSERT_EQ(dialog->fsearch_items.size(), 1u);
    EXPECT_EQ(dialog->fsearch_items[0].typed_in_text, u"dog");
    EXPECT_EQ(dialog->sworditems().Count(), words + 1);
}

TEST_F(SearchReplace, AnEmptyRequestHidesTheWindowAndAsksForAChoice) {
    MakeList(4, {});
    SetUpDialog(false, [](const Hit&) {});
    // Queued before the search because the message box opens inside the OK click, when the test
    // has no chance to answer it.
    boxes->QueueAnswer(mrOk);
    Search(u"");
    EXPECT_FALSE(dialog->isVisible());
    const auto shown = boxes->Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].Text.find(u"Search"), UnicodeString::npos) << Utf16ToUtf8(shown[0].Text);
}

TEST_F(SearchReplace, AWordFoundNowhereSaysSoWithTheWordInQuotes) {
    MakeList(4, {{2, u"a dog"}});
    SetUpDialog(false, [](const Hit&) {});
    boxes->QueueAnswer(mrOk);
    Search(u"zebra");
    EXPECT_TRUE(hits.empty());
    const auto shown = boxes->Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].Text.find(u"\"zebra\""), UnicodeString::npos) << Utf16ToUtf8(shown[0].Text);
}

TEST_F(SearchReplace, SetupPlacesTheWindowAtTheScreensBottomRight) {
    MakeList(4, {});
    SetUpDialog(false, [](const Hit&) {});
    // The window keeps a margin of 10 from the right edge and from the reserved strip below. A
    // window 400 wide and 300 high would stand at Left 1280 - 400 - 10 = 870 and Top 800 - 300 -
    // 30 - 10 = 460.
    EXPECT_EQ(dialog->Left(), 1280 - dialog->Width() - 10);
    EXPECT_EQ(dialog->Top(), 800 - dialog->Height() - 30 - 10);
    EXPECT_TRUE(dialog->IsAKNAdvStringGrid);
    EXPECT_FALSE(dialog->IsATextStringGrid);
    EXPECT_EQ(Global_SearchColumn, 1);
}

// Two aligned texts, English and French, the French one a line shorter:
// its rows interleave as English 0, French 0, English 1, French 1, ...
TEST_F(SearchReplace, OverATextGridOnlyTheRowsOfTheChosenLanguageAreSearched) {
    TTextStringGridVirtual text_grid(nullptr);
    text_grid.resize(500, 400);
    const auto fill = [&](int slot, std::initializer_list<const char16_t*> lines, const char16_t* name) {
        TStringList& list = *text_grid.StringlistFromArray(slot);
        for (const char16_t* line : lines)
            list.Add(line);
        Tfixed_lang_details32 language{};
        // Both texts get the same lcid, so the list box entry checked below is told apart by its
        // name alone.
        language.lcid = 1033;
        language.new_win_font.fontsize = 10;
        SetFixedWideText(language.nome, name);
        text_grid.StringArray[static_cast<size_t>(slot)].lang_and_fname_RTL.language = language;
    };
    fill(0, {u"a dog", u"no", u"the dog"}, u"English");
    fill(1, {u"un chien", u"le chien"}, u"French");
    text_grid.SetupTheStrings(2, true, true);
    for (const auto& [language, word, expected] : {std::tuple{0, u"dog", std::vector<int32_t>{0, 4}},
                                                   std::tuple{1, u"chien", std::vector<int32_t>{1, 3}}}) {
        hits.clear();
        // Setup is called directly because SetUpDialog passes the fixture's own grid. The selected
        // text is not checked here and stays empty.
        dialog->Setup(
            false, nullptr, nullptr, nullptr, nullptr,
            [this](void*, int32_t, const TSearchFound_Rec&, const UnicodeString& context, int32_t,
                   int32_t row, int32_t) {
                hits.push_back({row, context, {}});
                const size_t n = hits.size();
                Later([this, n] {
                    // Each language has two matching rows, so cancelling at the second hit ends
                    // the run before it starts again from the top. This count is why hits is
                    // cleared for each language.
                    if (n == 2)
                        dialog->ButtonCancel->Click();
                    else
                        dialog->ButtonSkip->Click();
                });
            },
            &text_grid);
        dialog->SetLanguageToSearch(language);
        dialog->Show();
        ASSERT_EQ(dialog->ElListBox1->Items().Count(), 2);
        EXPECT_EQ(dialog->ElListBox1->Items()[1], u"French");
        EXPECT_EQ(dialog->ElListBox1->ItemIndex(), language);
        Search(word);
        std::vector<int32_t> rows;
        for (const Hit& hit : hits)
            rows.push_back(hit.row);
        EXPECT_EQ(rows, expected) << language;
    }
    EXPECT_TRUE(dialog->IsATextStringGrid);
    EXPECT_EQ(Global_SearchColumn, 1);
}

class FilenameReplace : public test_support::MenuRecordFixture {};

TEST_F(FilenameReplace, TheLabelFollowsTheChoiceAndTheCallerReadsTheAnswers) {
    TFormSearchAndReplaceFilename dialog(nullptr);
    UnicodeString label_at_show;
    // Scheduled before ShowModal, which blocks until the form closes, so these steps run inside
    // its event loop.
    QTimer::singleShot(0, [&] {
        label_at_show = dialog.ElLabel1->Caption();
        dialog.ElRadioGroup1->SetItemIndex(1);
        // The click handler is called by hand, so the label check does not depend on whether
        // setting the index triggers it.
        dialog.ElRadioGroup1Click(&dialog);
        dialog.ElEditSearch->SetText(u"old");
        dialog.ElEditReplacement->SetText(u"new");
        dialog.ElPopupButtonOK->Click();
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_EQ(label_at_show, u"Path to the file");
    EXPECT_EQ(dialog.ElLabel1->Caption(), u"Filename");
    EXPECT_EQ(dialog.SearchText(), u"old");
    EXPECT_EQ(dialog.ReplacementText(), u"new");
    EXPECT_FALSE(dialog.PathOnly());
    // A disabled group means there is no choice between the two, so the label names both, although
    // item 1 is still the selected one.
    dialog.ElRadioGroup1->SetEnabled(false);
    dialog.ElRadioGroup1Click(&dialog);
    EXPECT_EQ(dialog.ElLabel1->Caption(), u"Path and Filename");
}

} // namespace
} // namespace kn
