/*
 * Runs the window in which a text date is put together and handed to the caller's callbacks.
 * SetOptions decides which parts can be used, and each click handler checks its callback, calls it
 * and then repaints the grid. The delicacy combo sets the shared timeline basis and lets
 * DelicacyChosen rewrite and lock the date edits. ShowTextFileDatesForStatistics reuses one window
 * per owner, so options and grid are set afresh at each opening.
 */
#include "tindral/frame/TextFileDateAndTimeF.h"

#include "platform/rtl/sysutils.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/qt/help_contexts.h"
#include "platform/ui/qt/place_control.h"
#include "sharedbuf/sharedbuf_accessors.h"

namespace kn {
namespace {

constexpr std::int32_t kHelpTopic = 4770;

template <class T>
T* Captioned(TWinControl* parent, TComponent* owner, const char16_t* name, std::u16string_view caption,
             int left, int top, int width, int height) {
    T* control = PlaceControl<T>(parent, owner, name, left, top, width, height);
    control->SetCaption(caption);
    return control;
}

// Places a label and a spin edit on one row and returns only the edit; the label takes the edit's
// name plus "Label", so the two names differ under the same owner. The limits are set before the
// start value, which should lie between them.
TAdvSpinEdit* Spin(TWinControl* parent, TComponent* owner, const char16_t* name, std::u16string_view caption,
                   int top, int least, int most, int start) {
    PlaceControl<TLabel>(parent, owner, (UnicodeString(name) + u"Label").c_str(), 12, top + 2, 170, 20)
        ->SetCaption(caption);
    auto* spin = PlaceControl<TAdvSpinEdit>(parent, owner, name, 190, top, 90, 22);
    spin->SetMinValue(least);
    spin->SetMaxValue(most);
    spin->SetValue(start);
    return spin;
}

} // namespace

TFormTextFileDateAndTime::TFormTextFileDateAndTime(TComponent* owner) : TTMSStyleableRepositoryForm(owner) {
    // ShowTextFileDatesForStatistics finds an existing window by this name, so the two strings
    // must stay equal.
    SetName(u"FormTextFileDateAndTime");
    SetCaption(u"Text file Date and Time");
    SetBounds(200, 200, 420, 380);
    PlaceControl<TLabel>(this, u"LabelListFile", 8, 8, 200, 20)->SetCaption(u"file with list of dates");
    EditListFile = PlaceControl<TEdit>(this, u"EditListFile", 8, 30, 320, 22);
    ButtonBrowse = Captioned<TButton>(this, this, u"ButtonBrowse", u"...", 334, 30, 30, 22);
    ButtonSetDatesFromList =
        Captioned<TButton>(this, this, u"ButtonSetDatesFromList", u"Set dates from List", 8, 60, 150, 28);
    ButtonReRead = Captioned<TButton>(this, this, u"ButtonReRead", u"Re-read disk", 166, 60, 110, 28);
    ButtonHelp = Captioned<TButton>(this, this, u"ButtonHelp", u"Help", 284, 60, 80, 28);
    GroupBoxSelected =
        Captioned<TGroupBox>(this, this, u"GroupBoxSelected", u"Selected Files", 8, 100, 400, 270);
    PlaceControl<TLabel>(GroupBoxSelected, this, u"LabelDelicacy", 12, 26, 170, 20)->SetCaption(u"Delicacy ");
    ComboBoxDelicacy = PlaceControl<TComboBox>(GroupBoxSelected, this, u"ComboBoxDelicacy", 190, 24, 190, 22);
    // Items go in by table order, because DelicacyChange uses the combo's index directly as an
    // index into the same table.
    for (const TTimelineBasisItem& item : TimelineBasisItems())
        ComboBoxDelicacy->Items().Add(item.caption);
    SpinEditYear = Spin(GroupBoxSelected, this, u"SpinEditYear", u"year (-4000 to +4000)", 56, kLeastTextYear,
                        kMostTextYear, 0);
    SpinEditMonth = Spin(GroupBoxSelected, this, u"SpinEditMonth", u"month", 86, 1, 12, 1);
    SpinEditDay = Spin(GroupBoxSelected, this, u"SpinEditDay", u"day", 116, 1, 31, 1);
    SpinEditHour = Spin(GroupBoxSelected, this, u"SpinEditHour", u"hour", 146, 0, 23, 12);
    ButtonChangeSelected = Captioned<TButton>(GroupBoxSelected, this, u"ButtonChangeSelected",
                                              u"Change selected files", 12, 186, 180, 28);
    ComboBoxDelicacy->SetOnChange(TNotifyEvent(this, &TFormTextFileDateAndTime::DelicacyChange));
    ButtonChangeSelected->SetOnClick(TNotifyEvent(this, &TFormTextFileDateAndTime::ChangeSelectedFilesClick));
    ButtonReRead->SetOnClick(TNotifyEvent(this, &TFormTextFileDateAndTime::ReReadClick));
    ButtonSetDatesFromList->SetOnClick(TNotifyEvent(this, &TFormTextFileDateAndTime::SetDatesFromListClick));
    ButtonBrowse->SetOnClick(TNotifyEvent(this, &TFormTextFileDateAndTime::BrowseClick));
    SetHelpContext(*this, kHelpTopic);
    SetHelpContext(*ButtonHelp, kHelpTopic);
    // Starts without callbacks, which hides the "Selected Files" group and disables two buttons
    // until a caller gives real ones. It touches these controls, so it has to follow their
    // creation.
    SetOptions({}, {}, {});
    DoCreate();
}

void TFormTextFileDateAndTime::SetOptions(TOnReReadButton AOnReReadButtonPressed,
                                          TOnSetDatesFromList AOnSetDatesFromList,
                                          TOnTellSelectedNewDate AOnTellSelectedNewDate) {
    fOnReReadButtonPressed = std::move(AOnReReadButtonPressed);
    fOnSetDatesFromList = std::move(AOnSetDatesFromList);
    fOnTellSelectedNewDate = std::move(AOnTellSelectedNewDate);
    // The old grid may belong to an earlier caller, so it is dropped with the old callbacks;
    // SetAGrid must therefore be called after SetOptions, not before.
    grid = nullptr;
    GroupBoxSelected->SetVisible(static_cast<bool>(fOnTellSelectedNewDate));
    ButtonReRead->SetEnabled(static_cast<bool>(fOnReReadButtonPressed));
    ButtonSetDatesFromList->SetEnabled(static_cast<bool>(fOnSetDatesFromList));
}

void TFormTextFileDateAndTime::DelicacyChange(TObject*) {
    const int index = ComboBoxDelicacy->ItemIndex();
    const auto& items = TimelineBasisItems();
    // The combo reports -1 when no item is selected; the basis and the edits then stay as they
    // are.
    if (index < 0 || index >= static_cast<int>(items.size()))
        return;
    plotbasis = items[static_cast<std::size_t>(index)].basis;
    // The basis goes to the shared setting as soon as it is picked, not only when the files are
    // changed.
    SetTimeLinePlotBase(plotbasis);
    const TDelicacyLayout layout = DelicacyChosen(
        {SpinEditYear->Value(), SpinEditMonth->Value(), SpinEditDay->Value(), SpinEditHour->Value()},
        plotbasis, GetTimeLinePlotBaseRounding());
    // The values are written back even to edits that are about to be locked, so the date shown is
    // the one ChosenJulianDate will use. Picking "years", for instance, shows month 7, day 1 and
    // hour 12 with all three disabled.
    SpinEditYear->SetValue(layout.date.year);
    SpinEditMonth->SetValue(layout.date.month);
    SpinEditDay->SetValue(layout.date.day);
    SpinEditHour->SetValue(layout.date.hour);
    SpinEditMonth->SetEnabled(layout.month_enabled);
    SpinEditDay->SetEnabled(layout.day_enabled);
    SpinEditHour->SetEnabled(layout.hour_enabled);
    year_step_ = layout.year_step;
}

double TFormTextFileDateAndTime::ChosenJulianDate() const {
    // The kn:: prefix is needed: inside the class the bare name finds this member, which takes no
    // arguments and hides the free function.
    return kn::ChosenJulianDate(
        {SpinEditYear->Value(), SpinEditMonth->Value(), SpinEditDay->Value(), SpinEditHour->Value()});
}

void TFormTextFileDateAndTime::RepaintGrid() {
    // The grid is optional and not owned; whoever set it must clear or replace it before the grid
    // is destroyed.
    if (grid != nullptr)
        grid->Widget()->update();
}

void TFormTextFileDateAndTime::ChangeSelectedFilesClick(TObject*) {
    // The basis is stored before the callback runs, so a callback that reads the shared setting
    // sees the one this date was made with. It is tlpb_unknown as long as no delicacy was picked.
    SetTimeLinePlotBase(plotbasis);
    if (fOnTellSelectedNewDate)
        fOnTellSelectedNewDate(this, ChosenJulianDate());
    RepaintGrid();
}

void TFormTextFileDateAndTime::ReReadClick(TObject*) {
    if (fOnReReadButtonPressed)
        fOnReReadButtonPressed(this);
    RepaintGrid();
}

void TFormTextFileDateAndTime::SetDatesFromListClick(TObject*) {
    const UnicodeString name = EditListFile->Text();
    // A name that is not an existing file ends the click without a message, callback or repaint.
    if (!fOnSetDatesFromList || !FileExists(name))
        return;
    fOnSetDatesFromList(this, name);
    RepaintGrid();
}

void TFormTextFileDateAndTime::BrowseClick(TObject*) {
    TOpenDialog dialog;
    dialog.Filter = u"Text files (*.txt)|*.txt|All files (*.*)|*.*|";
    dialog.FileName = EditListFile->Text();
    // The edit changes only when the file dialog is confirmed; cancelling keeps the typed name.
    if (dialog.Execute())
        EditListFile->SetText(dialog.FileName);
}

TFormTextFileDateAndTime* ShowTextFileDatesForStatistics(TComponent* owner, TWinControl* grid,
                                                         TOnReReadButton on_re_read,
                                                         TOnSetDatesFromList on_set_dates_from_list) {
    TFormTextFileDateAndTime* form = nullptr;
    // The cast gives null if another kind of component has this name, and a new window is made
    // then. Without an owner there is no lookup, so each call makes a new window.
    if (owner != nullptr)
        form = dynamic_cast<TFormTextFileDateAndTime*>(owner->FindComponent(u"FormTextFileDateAndTime"));
    if (form == nullptr)
        form = new TFormTextFileDateAndTime(owner);
    form->SetOptions(std::move(on_re_read), std::move(on_set_dates_from_list), {});
    // Has to follow SetOptions, which sets the grid to null. Show does not wait for the window to
    // close, so the grid and everything the callbacks capture must stay alive after this function
    // returns.
    form->SetAGrid(grid);
    form->Show();
    return form;
}

} // namespace kn
