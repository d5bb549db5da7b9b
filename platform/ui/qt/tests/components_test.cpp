/*
 * Checks owners that keep, name and free their components, controls that move between parents,
 * events that pair an object with a method, and forms that open, close and answer. Ownership and
 * parenthood are tested apart: the owner given to a constructor lists and frees a component, while
 * SetParent decides where a control sits. Small listener types count the calls they get, and the
 * tests compare those counts. Where a modal form is played with a real loop, the user's action is
 * queued before ShowModal, because that call returns only after the form has closed.
 */
#include "platform/ui/qt/forms.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/tests/test_app.h"

#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

namespace kn {
namespace {

// Counts the calls it gets and remembers the last sender.
struct Listener {
    int calls = 0;
    TObject* sender = nullptr;
    void Clicked(TObject* s) {
        ++calls;
        sender = s;
    }
    // Has the signature of Clicked and serves only as a second method to compare events by.
    void Other(TObject*) {}
};

TEST(Components, OwnerKeepsItsComponentsInOrderAndFindsThemByNameWithoutCase) {
    App();
    TForm form(nullptr);
    auto* a = new TCheckBox(&form);
    auto* b = new TMainMenu(&form);
    auto* c = new TEdit(&form);
    a->SetName(u"CheckBoxZip");
    c->SetName(u"EditWord");
    ASSERT_EQ(form.ComponentCount(), 3);
    EXPECT_EQ(form.Components(0), a);
    EXPECT_EQ(form.Components(1), b);
    EXPECT_EQ(form.Components(2), c);
    EXPECT_EQ(form.FindComponent(u"checkboxzip"), a);
    EXPECT_EQ(form.FindComponent(u"EditWord"), c);
    EXPECT_EQ(form.FindComponent(u"Nothing"), nullptr);
    // The menu was never named, so an empty name must not find it.
    EXPECT_EQ(form.FindComponent(u""), nullptr);
    EXPECT_EQ(a->Owner(), &form);
    EXPECT_EQ(a->QtObject()->objectName(), QStringLiteral("CheckBoxZip"));
    // Three components have the indices 0 to 2; the one after them throws instead of answering
    // null.
    EXPECT_THROW(form.Components(3), EListError);
}

TEST(Components, AnOwnerRefusesASecondComponentOfTheSameName) {
    App();
    TForm form(nullptr);
    auto* a = new TEdit(&form);
    auto* b = new TEdit(&form);
    a->SetName(u"Edit1");
    // The names differ only in case, which is enough for a clash, as FindComponent could not tell
    // them apart.
    EXPECT_THROW(b->SetName(u"EDIT1"), EComponentError);
    // A refused name must leave the old one, here the empty one, in place.
    EXPECT_EQ(b->Name(), u"");
    // Renaming to its own name and leaving names empty are fine.
    EXPECT_NO_THROW(a->SetName(u"Edit1"));
    EXPECT_NO_THROW(new TEdit(&form));
    // Components of another owner may share the name.
    TForm other(nullptr);
    auto* c = new TEdit(&other);
    EXPECT_NO_THROW(c->SetName(u"Edit1"));
    // ... but may not move to an owner that has it.
    EXPECT_THROW(form.InsertComponent(c), EComponentError);
    // The refused move must leave the old owner in charge, or the edit would be freed by nobody or
    // by two.
    EXPECT_EQ(c->Owner(), &other);
}

TEST(Components, FreeingAnOwnerFreesWhatItOwnsAndAFreedComponentLeavesItsOwner) {
    App();
    // A QPointer turns null by itself when its object is destroyed, so it tells of the deletion
    // without touching freed memory.
    QPointer<QObject> menu_item;
    QPointer<QObject> edit;
    {
        TForm form(nullptr);
        auto* menu = new TMainMenu(&form);
        auto* item = new TMenuItem(&form);
        menu->Items()->Add(item);
        menu_item = item;
        edit = new TEdit(&form);
        auto* gone = new TEdit(&form);
        // A component deleted directly must strike itself off the owner's list, or the form would
        // delete it again at the end of the block.
        delete gone;
        // The menu, its item and the first edit remain.
        EXPECT_EQ(form.ComponentCount(), 3);
        // The menu frees its items with itself, and they leave the form.
        delete menu;
        EXPECT_TRUE(menu_item.isNull());
        EXPECT_EQ(form.ComponentCount(), 1);
    }
    EXPECT_TRUE(edit.isNull());
}

TEST(Components, TagHoldsAPointer) {
    App();
    TForm form(nullptr);
    int target = 0;
    // The tag must be as wide as a pointer; a 32-bit one would lose the upper half of the address
    // on a 64-bit system.
    form.SetTag(reinterpret_cast<intptr_t>(&target));
    EXPECT_EQ(reinterpret_cast<int*>(form.Tag()), &target);
}

TEST(NotifyEvents, CopiesKeepObjectAndMethodAndCompareByBoth) {
    Listener one;
    Listener two;
    const TNotifyEvent event(&one, &Listener::Clicked);
    const TNotifyEvent copy = event;
    EXPECT_TRUE(copy == event);
    EXPECT_EQ(copy.Data(), &one);
    EXPECT_FALSE(TNotifyEvent(&two, &Listener::Clicked) == event);
    EXPECT_FALSE(TNotifyEvent(&one, &Listener::Other) == event);
    // SameCode looks at the method alone, so another object with the same method matches, and the
    // same object with another method does not.
    EXPECT_TRUE(TNotifyEvent(&two, &Listener::Clicked).SameCode(event));
    EXPECT_FALSE(TNotifyEvent(&one, &Listener::Other).SameCode(event));
    EXPECT_FALSE(TNotifyEvent() == event);
    EXPECT_FALSE(static_cast<bool>(TNotifyEvent()));

    TObject sender;
    copy(&sender);
    // WithData gives the same method bound to another object and leaves the event itself as it
    // was: the call reaches two, and one stays at a single call.
    event.WithData (&two)(&sender);
    EXPECT_EQ(one.calls, 1);
    EXPECT_EQ(one.sender, &sender);
    EXPECT_EQ(two.calls, 1);
    TNotifyEvent()(&sender); // an empty event does nothing
}

TEST(Controls, ParentKeepsChildrenInOrderAndFreesThem) {
    App();
    TForm form(nullptr);
    auto* panel = new TPanel(&form);
    panel->SetParent(&form);
    auto* box = new TCheckBox(&form);
    auto* edit = new TEdit(&form);
    box->SetParent(panel);
    edit->SetParent(panel);
    ASSERT_EQ(panel->ControlCount(), 2);
    EXPECT_EQ(panel->Controls(0), box);
    EXPECT_EQ(panel->Controls(1), edit);
    // Qt's parent is the panel's client widget, which is the one to ask for when looking at the
    // widget tree.
    EXPECT_EQ(box->Widget()->parentWidget(), panel->ClientWidget());
    // The form is found through the panel, as the box is not directly on it at this point.
    EXPECT_EQ(GetParentForm(box), &form);

    // Moving the box must also take it off the panel's list; the form then holds the panel and the
    // box.
    box->SetParent(&form);
    EXPECT_EQ(panel->ControlCount(), 1);
    EXPECT_EQ(form.ControlCount(), 2);

    // All three controls are owned by the form, but the edit sits on the panel. Deleting the panel
    // therefore takes two components off the form's list, and the moved box survives.
    delete panel; // frees the edit with it
    EXPECT_EQ(form.ComponentCount(), 1);
    EXPECT_EQ(form.Components(0), box);
    EXPECT_EQ(form.ControlCount(), 1);
}

TEST(Controls, BoundsVisibleAndEnabledStayAsSetAcrossAMove) {
    App();
    TForm form(nullptr);
    TPanel* panel = new TPanel(&form);
    auto* edit = new TEdit(&form);
    // Place and switches are set before the edit has any parent, and must outlast the moves below.
    edit->SetBounds(10, 20, 120, 24);
    edit->SetVisible(false);
    edit->SetEnabled(false);
    edit->SetParent(panel);
    EXPECT_EQ(edit->Left(), 10);
    EXPECT_EQ(edit->Top(), 20);
    EXPECT_EQ(edit->Width(), 120);
    EXPECT_EQ(edit->Height(), 24);
    EXPECT_FALSE(edit->Visible());
    EXPECT_FALSE(edit->Enabled());
    edit->SetVisible(true);
    edit->SetParent(&form);
    // Visible tells the control's own switch, not whether it can be seen: the form around it is
    // still hidden.
    EXPECT_TRUE(edit->Visible());
    EXPECT_FALSE(form.Visible());
    // Without a parent a control keeps its switch but is no window.
    edit->SetParent(nullptr);
    EXPECT_TRUE(edit->Visible());
    EXPECT_FALSE(edit->isVisible());
}

TEST(Controls, ParentFontFollowsTheParentUntilAFontIsSet) {
    App();
    TForm form(nullptr);
    TFont big;
    big.Name = u"Serif";
    big.Size = 14;
    form.SetFont(big);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    EXPECT_EQ(edit->Font().Size, 14);
    TFont small = big;
    small.Size = 7;
    // Setting a font of its own switches ParentFont off; switching it on again below brings back
    // the parent's size 14.
    edit->SetFont(small);
    EXPECT_FALSE(edit->ParentFont());
    EXPECT_EQ(edit->Font().Size, 7);
    edit->SetParentFont(true);
    EXPECT_EQ(edit->Font().Size, 14);
}

TEST(Controls, HintShowsOnlyWithShowHint) {
    App();
    TEdit edit(nullptr);
    edit.SetHint(u"type a word");
    EXPECT_TRUE(edit.toolTip().isEmpty());
    edit.SetShowHint(true);
    EXPECT_EQ(edit.toolTip(), QStringLiteral("type a word"));
}

// Counts its create, show and close events and has one button that answers mrOk. The handlers are
// set before DoCreate runs, so that the create event finds its handler. What Closing answers is
// chosen by the test through close_action.
class FormEvents : public TForm {
public:
    explicit FormEvents(TComponent* owner) : TForm(owner) {
        SetOnCreate(TNotifyEvent(this, &FormEvents::Created));
        SetOnShow(TNotifyEvent(this, &FormEvents::Shown));
        SetOnClose(TCloseEvent(this, &FormEvents::Closing));
        ok = new TButton(this);
        ok->SetParent(this);
        ok->SetModalResult(mrOk);
        DoCreate();
    }
    void Created(TObject*) { ++created; }
    void Shown(TObject*) { ++shown; }
    void Closing(TObject*, TCloseAction& action) {
        ++closing;
        action = close_action;
    }
    TButton* ok;
    int created = 0;
    int shown = 0;
    int closing = 0;
    // caHide lets the form close; a test sets caNone to have it refuse.
    TCloseAction close_action = caHide;
};

TEST(Forms, ShowModalAnswersTheResultOfTheButtonPressed) {
    App();
    FormEvents form(nullptr);
    // The timer fires inside the loop that ShowModal runs; a click made before the call would come
    // too early and one after it would never be reached.
    QTimer::singleShot(0, [&] { form.ok->Click(); });
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(form.created, 1);
    EXPECT_EQ(form.shown, 1);
    // A form closed by its button's result passes through OnClose too.
    EXPECT_EQ(form.closing, 1);
}

TEST(Forms, InTestModeShowModalTakesTheScriptedAnswerWithoutAWindow) {
    App();
    FormEvents form(nullptr);
    form.SetCaption(u"Page setup");
    MessageBoxTestMode test_mode;
    // One answer for each ShowModal below. The scripted time-out comes back to the caller as
    // mrCancel.
    test_mode.QueueAnswers({mrOk, mrScriptedTimeOut});
    EXPECT_EQ(form.ShowModal(), mrOk);
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_FALSE(form.Visible());
    // No window appears, yet the show and close events run on both calls, so the form's handlers
    // are tested as well.
    EXPECT_EQ(form.shown, 2);
    EXPECT_EQ(form.closing, 2);
    EXPECT_EQ(form.created, 1);
    const std::vector<ShownMessageBox> shown = test_mode.Transcript();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].Title, u"Page setup");
    EXPECT_EQ(shown[0].Answer, mrOk);
}

TEST(Forms, ClosingAModalFormAnswersCancelAndOnCloseCanRefuse) {
    App();
    FormEvents form(nullptr);
    form.close_action = caNone;
    QTimer::singleShot(0, [&] {
        form.Close(); // refused: the form stays
        EXPECT_TRUE(form.Visible());
        form.close_action = caHide;
        form.Close();
    });
    // No button was pressed, so the close that was let through answers mrCancel. Both attempts,
    // the refused one too, ran OnClose.
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_EQ(form.closing, 2);
    EXPECT_EQ(form.created, 1);
}

TEST(Forms, ShowRunsOnCreateOnceAndOnShow) {
    App();
    FormEvents form(nullptr);
    form.SetCaption(u"Concord");
    form.Show();
    EXPECT_TRUE(form.Visible());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Concord"));
    form.Close();
    EXPECT_FALSE(form.Visible());
    // Closing with caHide only hides the form, so it can be shown again: OnShow runs a second time
    // and OnCreate does not.
    form.Show();
    EXPECT_EQ(form.created, 1);
    EXPECT_EQ(form.shown, 2);
}

TEST(Forms, ActivatingAFormRunsOnActivate) {
    App();
    FormEvents form(nullptr);
    struct Counter {
        int calls = 0;
        void Run(TObject*) { ++calls; }
    } activated;
    form.SetOnActivate(TNotifyEvent(&activated, &Counter::Run));
    form.Show();
    form.activateWindow();
    // The activation arrives as an event, so the loop has to run before the count is read.
    QApplication::processEvents();
    EXPECT_EQ(activated.calls, 1);
}

// Keeps the senders in the order of their clicks. A sender that is no menu item is kept as null
// and so fails the comparison.
struct MenuClicks {
    std::vector<TMenuItem*> clicked;
    void Clicked(TObject* sender) { clicked.push_back(dynamic_cast<TMenuItem*>(sender)); }
};

TEST(Forms, TheMainMenuShowsInTheMenuBarAndItsActionsClickTheItems) {
    App();
    TForm form(nullptr);
    auto* menu = new TMainMenu(&form);
    auto* file = new TMenuItem(&form);
    file->SetCaption(u"File");
    menu->Items()->Add(file);
    const char16_t* captions[] = {u"Open", u"-", u"Hidden", u"Save"};
    MenuClicks clicks;
    for (const char16_t* caption : captions) {
        auto* item = new TMenuItem(&form);
        item->SetCaption(caption);
        // The string view makes this a comparison of characters; two bare pointers would be
        // compared by address.
        item->SetVisible(caption != std::u16string_view(u"Hidden"));
        item->SetOnClick(TNotifyEvent(&clicks, &MenuClicks::Clicked));
        file->Add(item);
    }
    form.SetMenu(menu);
    const QList<QAction*> top = form.menuBar()->actions();
    ASSERT_EQ(top.size(), 1);
    // With its access key (Alt+F).
    EXPECT_EQ(top[0]->text(), QStringLiteral("&File"));
    const QList<QAction*> shown = top[0]->menu()->actions();
    // Of the four items the hidden one is left out, which leaves Open, the separator and Save.
    // Save is thus action 2 in Qt's menu but still item 3 of the file menu.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_TRUE(shown[1]->isSeparator());
    shown[2]->trigger();
    EXPECT_EQ(clicks.clicked, std::vector<TMenuItem*>{file->Items(3)});
}

} // namespace
} // namespace kn
