/*
 * Offers three ways of changing source texts: inserting Set values, marking search phrases and
 * undoing changes recorded in a log. The Set and Search-phrase pages note which kind was chosen
 * and close with OK, leaving the entered values in the controls; the Undo page does its work here,
 * through UndoLoggedChanges. LoadUndoList fills undo_lines_ and the check list together, and the
 * handlers of that page depend on both having the same order. Picking by date turns the calendar's
 * value into the log's stamp text and compares the two.
 */
#include "tindral/ModifySourceTextsF.h"

#include "core/zudedevance/zudedevance_source_texts.h"
#include "genpack1/registry_utils.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/place_control.h"
#include "sharedbuf/sharedbuf_accessors.h"

#include <QDate>
#include <QDateTimeEdit>
#include <cmath>

namespace kn {
namespace {

// These are the positions in which the constructor adds the pages, so a change of that order has
// to be made here too.
constexpr std::int32_t kSetPage = 0;
constexpr std::int32_t kSearchPhrasePage = 1;
constexpr std::int32_t kUndoPage = 2;
// Fields of a log line.
constexpr std::int32_t kWhoField = 1;
constexpr std::int32_t kDateField = 2;
// The dates of the last lines of the log shown in the label.
constexpr std::size_t kDatesShown = 5;

TAdvOfficePage* NewPage(TAdvOfficePager* pager, TComponent* owner, const char16_t* name,
                        std::u16string_view caption) {
    auto* page = new TAdvOfficePage(owner);
    page->SetName(name);
    page->SetParent(pager);
    page->SetCaption(caption);
    pager->AddAdvPage(page);
    return page;
}

template <class T>
T* Captioned(TWinControl* parent, TComponent* owner, const char16_t* name, std::u16string_view caption,
             int left, int top, int width, int height) {
    T* control = PlaceControl<T>(parent, owner, name, left, top, width, height);
    control->SetCaption(caption);
    return control;
}

// A TDateTime counts whole days and holds the time as a fraction of a day, so the two parts can be
// added: 18:00 adds 0.75. Seconds are taken as 0.
TDateTime FromQt(const QDateTime& when) {
    const QDate d = when.date();
    const QTime t = when.time();
    return EncodeDate(static_cast<std::uint16_t>(d.year()), static_cast<std::uint16_t>(d.month()),
                      static_cast<std::uint16_t>(d.day())) +
           EncodeTime(static_cast<std::uint16_t>(t.hour()), static_cast<std::uint16_t>(t.minute()), 0, 0);
}

QDateTime ToQt(TDateTime when) {
    std::uint16_t y = 0, m = 0, d = 0;
    DecodeDate(when, y, m, d);
    const double fraction = when - std::floor(when);
    // Rounded to whole minutes: 0.75 gives 1080, which is 18:00. Just before midnight the rounding
    // can reach 1440; the remainder makes that 0, as QTime has no hour 24.
    const int minutes = static_cast<int>(std::lround(fraction * 24 * 60)) % (24 * 60);
    return QDateTime(QDate(y, m, d), QTime(minutes / 60, minutes % 60));
}

} // namespace

TFormModifySourceTexts::TFormModifySourceTexts(TComponent* owner) : TTMSStyleableRepositoryForm(owner) {
    SetName(u"FormModifySourceTexts");
    SetCaption(u"Modify Source Texts");
    SetBounds(200, 200, 520, 340);
    AdvOfficePager1 = PlaceControl<TAdvOfficePager>(this, u"AdvOfficePager1", 0, 0, 520, 340);
    TAdvOfficePage* set_page = NewPage(AdvOfficePager1, this, u"AdvOfficePagerSet", u"Set");
    TAdvOfficePage* sw_page = NewPage(AdvOfficePager1, this, u"AdvOfficePagerSW", u"Search-phrase");
    TAdvOfficePage* undo_page = NewPage(AdvOfficePager1, this, u"AdvOfficePagerUndo", u"Undo");
    const UnicodeString initials = Registry_Current_User_Initials();

    auto* set_group =
        Captioned<TGroupBox>(set_page, this, u"ElGroupBoxSET", u"Insert Set value", 8, 8, 490, 200);
    PlaceControl<TLabel>(set_group, this, u"ElLabelInitialsSET", 12, 28, 180, 20)
        ->SetCaption(u"your initials (optional)");
    ElEditInitialsSET = PlaceControl<TEdit>(set_group, this, u"ElEditInitialsSET", 200, 26, 80, 22);
    ElCheckBoxDateSET = Captioned<TCheckBox>(set_group, this, u"ElCheckBoxDateSET", u"add time && date stamp",
                                             12, 60, 220, 22);
    ElPopupButtonSET = Captioned<TButton>(set_group, this, u"ElPopupButtonSET", u"OK", 12, 100, 90, 28);
    ElPopupButtonSET->SetOnClick(TNotifyEvent(this, &TFormModifySourceTexts::OkSetClick));

    auto* sw_group = Captioned<TGroupBox>(sw_page, this, u"ElGroupBoxSW", u"Mark the search-word or phrase",
                                          8, 8, 490, 200);
    PlaceControl<TLabel>(sw_group, this, u"ElLabelSW", 12, 28, 180, 20)->SetCaption(u"replace spaces with ");
    ElEditSW = PlaceControl<TEdit>(sw_group, this, u"ElEditSW", 200, 26, 80, 22);
    ElEditSW->SetText(u"_");
    PlaceControl<TLabel>(sw_group, this, u"ElLabelInitialsSW", 12, 58, 180, 20)->SetCaption(u"your initials");
    ElEditInitialsSW = PlaceControl<TEdit>(sw_group, this, u"ElEditInitialsSW", 200, 56, 80, 22);
    ElCheckBoxDateSW =
        Captioned<TCheckBox>(sw_group, this, u"ElCheckBoxDateSW", u"add time && date stamp", 12, 90, 220, 22);
    ElPopupButtonSW = Captioned<TButton>(sw_group, this, u"ElPopupButtonSW", u"OK", 12, 130, 90, 28);
    ElPopupButtonSW->SetOnClick(TNotifyEvent(this, &TFormModifySourceTexts::OkSWClick));

    ElLabel4 = PlaceControl<TLabel>(undo_page, this, u"ElLabel4", 8, 8, 200, 20);
    ElListBoxUndo = PlaceControl<TCheckListBox>(undo_page, this, u"ElListBoxUndo", 8, 32, 490, 180);
    ElCheckBoxUndoInitials =
        Captioned<TCheckBox>(undo_page, this, u"ElCheckBoxUndoInitials", u"only by", 8, 220, 80, 22);
    ElEditUndoInitials = PlaceControl<TEdit>(undo_page, this, u"ElEditUndoInitials", 92, 220, 80, 22);
    ElCheckBoxUndoDate =
        Captioned<TCheckBox>(undo_page, this, u"ElCheckBoxUndoDate", u"at", 190, 220, 50, 22);
    // A plain Qt widget, parented to the page's own widget, which therefore deletes it.
    Calendar = new QDateTimeEdit(undo_page->Widget());
    Calendar->setObjectName(QStringLiteral("Calendar"));
    Calendar->setCalendarPopup(true);
    Calendar->setGeometry(244, 220, 160, 22);
    ElPopupButtonUndo = Captioned<TButton>(undo_page, this, u"ElPopupButtonUndo", u"Undo", 408, 216, 90, 28);
    ElCheckBoxUndoInitials->SetOnClick(TNotifyEvent(this, &TFormModifySourceTexts::UndoInitialsClick));
    ElCheckBoxUndoDate->SetOnClick(TNotifyEvent(this, &TFormModifySourceTexts::UndoDateClick));
    ElPopupButtonUndo->SetOnClick(TNotifyEvent(this, &TFormModifySourceTexts::UndoClick));
    // The calendar is also the context of the connection, so the connection ends with it. Where
    // the code sets the date itself it uses a QSignalBlocker, to keep that change from arriving
    // here as the user's choice.
    QObject::connect(Calendar, &QDateTimeEdit::dateTimeChanged, Calendar,
                     [this](const QDateTime& when) { ChooseUndoDate(FromQt(when)); });

    for (TEdit* edit : {ElEditInitialsSET, ElEditInitialsSW, ElEditUndoInitials})
        edit->SetText(initials);
    ElCheckBoxDateSET->SetChecked(true);
    ElCheckBoxDateSW->SetChecked(true);
    const TDateTime now = Now();
    {
        const QSignalBlocker quiet(Calendar);
        Calendar->setDateTime(ToQt(now));
    }
    ElLabel4->SetCaption(ThenAsInteger(now));
    modify_source_texts_logfullfilename =
        IncludeTrailingPathDelimiter(GetUserReadWriteFolder()) + u"modified_source_texts_log.txt";
    SetOnShow(TNotifyEvent(this, &TFormModifySourceTexts::FormShow));
    DoCreate();
}

void TFormModifySourceTexts::SetModification_Wanted(TModifySourceTexts value) {
    Modification_Wanted = value;
    switch (value) {
    case mst_set:
        AdvOfficePager1->SetActivePageIndex(kSetPage);
        break;
    case mst_search_word:
        AdvOfficePager1->SetActivePageIndex(kSearchPhrasePage);
        break;
    case mst_undo:
        AdvOfficePager1->SetActivePageIndex(kUndoPage);
        // Loaded at once and not left to FormShow, so the list is also right when the dialog is
        // already open.
        LoadUndoList();
        break;
    case mst_none:
        break;
    }
}

void TFormModifySourceTexts::FormShow(TObject*) {
    if (ActivePage() == kUndoPage)
        LoadUndoList();
}

void TFormModifySourceTexts::LoadUndoList() {
    // The raw lines are kept because the list shows them through LogLineShown, while the field
    // tests and the undo need the original text. Item i of the list stands for undo_lines_[i], so
    // neither may be sorted or filtered without the other.
    undo_lines_ = UndoableLogLines(modify_source_texts_logfullfilename);
    TStringList& items = ElListBoxUndo->Items();
    items.Clear();
    for (const UnicodeString& line : undo_lines_)
        items.Add(LogLineShown(line));
    const std::size_t first = undo_lines_.size() > kDatesShown ? undo_lines_.size() - kDatesShown : 0;
    for (std::size_t i = first; i < undo_lines_.size(); ++i) {
        const UnicodeString stamp = LogParameters(undo_lines_[i], u"\t", kDateField);
        // A line whose stamp can be read overwrites the label and the calendar, so the latest
        // readable one wins. An unreadable last line leaves the date of the one before it.
        try {
            const TDateTime when = IntegerStrToDayAndTime(stamp);
            ElLabel4->SetCaption(ThenAsInteger(when));
            // Without the blocker the new date would run ChooseUndoDate, which with the "at" box
            // ticked sets the label and check marks of its own in the middle of this loop.
            const QSignalBlocker quiet(Calendar);
            Calendar->setDateTime(ToQt(when));
        } catch (const std::exception&) {
            // A stamp that is no date leaves the label as it was.
        }
    }
    // Done last, so a reload drops any earlier selection.
    for (int i = 0; i < items.Count(); ++i)
        ElListBoxUndo->SetChecked(i, true);
}

// Sets all items, not just the matches, so a new choice replaces the former one. "only by" and
// "at" therefore do not combine: the one used last decides. The whole field has to be equal; part
// of a stamp is no match.
void TFormModifySourceTexts::CheckItemsWithField(std::int32_t field, const UnicodeString& text) {
    for (std::size_t i = 0; i < undo_lines_.size(); ++i)
        ElListBoxUndo->SetChecked(static_cast<int>(i), LogParameters(undo_lines_[i], u"\t", field) == text);
}

void TFormModifySourceTexts::UndoInitialsClick(TObject*) {
    // Cleared even when the box has just been unticked, which leaves nothing checked and does not
    // bring back the full selection.
    for (std::size_t i = 0; i < undo_lines_.size(); ++i)
        ElListBoxUndo->SetChecked(static_cast<int>(i), false);
    if (ElCheckBoxUndoInitials->Checked())
        CheckItemsWithField(kWhoField, ElEditUndoInitials->Text());
}

void TFormModifySourceTexts::UndoDateClick(TObject*) {
    for (std::size_t i = 0; i < undo_lines_.size(); ++i)
        ElListBoxUndo->SetChecked(static_cast<int>(i), false);
    if (ElCheckBoxUndoDate->Checked())
        ChooseUndoDate(FromQt(Calendar->dateTime()));
}

void TFormModifySourceTexts::ChooseUndoDate(TDateTime date) {
    // The calendar can be changed while the box is off; UndoDateClick reads the date from it when
    // the box is ticked.
    if (!ElCheckBoxUndoDate->Checked())
        return;
    const UnicodeString stamp = ThenAsInteger(date);
    ElLabel4->SetCaption(stamp);
    CheckItemsWithField(kDateField, stamp);
}

void TFormModifySourceTexts::UndoClick(TObject*) {
    // Reset before the attempt, so that a failure leaves 0 and not the count of an earlier undo.
    undone = 0;
    std::vector<UnicodeString> chosen;
    for (std::size_t i = 0; i < undo_lines_.size(); ++i)
        if (ElListBoxUndo->Checked(static_cast<int>(i)))
            chosen.push_back(undo_lines_[i]);
    try {
        undone = UndoLoggedChanges(modify_source_texts_logfullfilename, chosen);
    } catch (const std::exception& e) {
        ShowMessageBox(Caption(), Utf8ToUtf16(e.what()), Buttons(mbOK), TMsgDlgIcon::Error);
    }
    // Runs after a failure as well, and after the chosen lines have been copied, because it
    // replaces undo_lines_.
    LoadUndoList();
    // Set after a failure too: the dialog closes with OK either way, and `undone` tells how much
    // was undone.
    Modification_Wanted = mst_undo;
    SetModalResult(mrOk);
}

void TFormModifySourceTexts::OkSetClick(TObject*) {
    Modification_Wanted = mst_set;
    SetModalResult(mrOk);
}

void TFormModifySourceTexts::OkSWClick(TObject*) {
    Modification_Wanted = mst_search_word;
    SetModalResult(mrOk);
}

} // namespace kn
