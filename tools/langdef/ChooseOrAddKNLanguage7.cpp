/*
 * Runs the window in which the user picks the suite's languages and sets font, size and word rules
 * for each. Langs holds the chosen languages and feeds the virtual list ListChosen, while the
 * vector available stands behind ListAvailable. Selecting a row copies its record into the detail
 * controls, and an edit there is written back to Langs and, if it concerns the suite's own
 * language, to the shared settings. Two flags keep these directions apart: Resetting while the
 * controls are being filled, all_set_up while edits may be stored. Closing the window publishes
 * the language names and then tells the controller.
 */
#include "tools/langdef/ChooseOrAddKNLanguage7.h"

#include "components/styledlist/tool_imagelist_master.h"
#include "core/shell/kvane_minimal.h"
#include "core/shell/ui/tool_data_module.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/My_TMSStyleBase.h"
#include "genpack1/TMS_utils.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_types.h"
#include "genpack3/application_utilities.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "korvane/font_stuff.h"
#include "platform/rtl/shortcut.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/message_dialog.h"
#include "platform/ui/qt/graphics.h"
#include "platform/ui/qt/help_contexts.h"
#include "platform/ui/qt/menu_extras.h"
#include "platform/ui/qt/qt_text.h"
#include "platform/win/programs.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "tindral/frame/CharsetFromLanguageIdU.h"
#include "tindral/frame/multi_tool_base.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDrag>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace kn {

namespace {

constexpr std::int32_t kHelpContext = 4280;
constexpr std::int32_t kNewLanguageHelpContext = 4290;
// The controller refills its language box on this command.
constexpr std::uint16_t kLanguagesChanged = 560;
constexpr int kDefaultFontSize = 10;
// The two language lists' top, their least height, the height of the row
// below them and the gap above and below that row.
constexpr int kListsTop = 242;
constexpr int kLeastListHeight = 100;
constexpr int kBottomRowHeight = 80;
constexpr int kRowGap = 6;
constexpr std::uint32_t kMsgHelpRequest = 0x0490;
// What a drag from "available languages" carries: only the source matters.
const char* const kLanguagesMime = "application/x-korvane-languages";

bool IsLogging() {
    return global_keeping_log;
}

// Shows a message box centred on the form and returns its modal result, which callers compare with
// mrOk, mrYes or mrNo. The help context goes into the request and comes back through the Help
// callback.
int AskDialog(void* form, const UnicodeString& text, TMsgDlgType kind, TMsgDlgButtons buttons,
              std::int32_t help) {
    MessageDialogRequest request;
    request.CentreOn = form;
    request.Text = text;
    request.Kind = kind;
    request.ButtonSet = buttons;
    request.HelpContext = help;
    // The help hook is looked up when the callback runs, not when the box is built, and with no
    // hook set the call does nothing.
    request.Help = [](std::int32_t context) {
        if (Global_HelpProc)
            Global_HelpProc(context);
    };
    return ShowMessageDialog(request).ModalResult;
}

// Builds one menu item, owned by the form and placed under parent. The form has to be a
// TFormChooseLangs, because the handler is bound through an unchecked static_cast. A null click
// gives an item with no handler, as for the File and Edit headings.
TMenuItem* AddMenuItem(TForm* form, TMenuItem* parent, const char16_t* name, const char16_t* caption, int tag,
                       void (TFormChooseLangs::*click)(TObject*)) {
    auto* item = new TMenuItem(form);
    item->SetName(name);
    item->SetCaption(caption);
    item->SetTag(tag);
    if (click != nullptr)
        item->SetOnClick(TNotifyEvent(static_cast<TFormChooseLangs*>(form), click));
    parent->Add(item);
    return item;
}

// Makes a control of type T which the form owns and parent displays. The two differ for controls
// inside a group box, whose left and top then count from that group's corner.
template <typename T>
T* Place(TForm* form, TWinControl* parent, const char16_t* name, int left, int top, int width, int height) {
    auto* control = new T(form);
    control->SetName(name);
    control->SetParent(parent);
    control->SetBounds(left, top, width, height);
    return control;
}

} // namespace

// ---------------------------------------------------------------------------
// TAvailableLanguagesList

TAvailableLanguagesList::TAvailableLanguagesList(TComponent* owner) : TListBox(owner) {
    List()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Qt delivers an item view's mouse events to its viewport, not to the view itself, so the
    // filter that detects drags has to sit there.
    List()->viewport()->installEventFilter(this);
}

// QListWidget::item gives null for an index outside the list, so such an index reads as not
// selected.
bool TAvailableLanguagesList::Selected(int index) const {
    const QListWidgetItem* item = List()->item(index);
    return item != nullptr && item->isSelected();
}

void TAvailableLanguagesList::SetSelected(int index, bool selected) {
    if (QListWidgetItem* item = List()->item(index))
        item->setSelected(selected);
}

void TAvailableLanguagesList::ClearSelection() {
    List()->clearSelection();
}

void TAvailableLanguagesList::SetItemColours(int index, TColor text, TColor background) {
    if (QListWidgetItem* item = List()->item(index)) {
        item->setForeground(ToQColor(text));
        item->setBackground(ToQColor(background));
    }
}

// Reads the colour back from the item's foreground brush; an index with no item gives 0.
TColor TAvailableLanguagesList::ItemTextColour(int index) const {
    const QListWidgetItem* item = List()->item(index);
    if (item == nullptr)
        return 0;
    const QColor colour = item->foreground().color();
    // Red goes in the low byte, green in the next and blue in the third. Red 255, green 128, blue
    // 0 gives 255 + 128 * 256 = 33023.
    return static_cast<TColor>(colour.red() | colour.green() << 8 | colour.blue() << 16);
}

// Turns a press followed by a long enough move into a drag. The press is only noted and still
// reaches the list, so selecting by mouse works as usual.
bool TAvailableLanguagesList::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        press_at_ = static_cast<QMouseEvent*>(event)->position().toPoint();
    } else if (event->type() == QEvent::MouseMove) {
        const auto* move = static_cast<QMouseEvent*>(event);
        // The distance is the sum of the horizontal and vertical moves. With a start distance of
        // 10, going from (10, 10) to (16, 15) gives 6 + 5 = 11 and starts a drag, provided the
        // left button is down and something is selected.
        if ((move->buttons() & Qt::LeftButton) &&
            (move->position().toPoint() - press_at_).manhattanLength() >= QApplication::startDragDistance() &&
            !List()->selectedItems().isEmpty()) {
            auto* drag = new QDrag(this);
            auto* data = new QMimeData;
            data->setData(kLanguagesMime, QByteArray());
            drag->setMimeData(data);
            // Blocks until the drag ends, so the form's eventFilter handles the drop inside this
            // call. Returning true afterwards keeps the finished move from the list, which could
            // otherwise take it as a change of selection.
            drag->exec(Qt::CopyAction);
            return true;
        }
    }
    return TListBox::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// TFormChooseLangs

TFormChooseLangs::TFormChooseLangs(TComponent* owner) : TUtilitiesBaseRepositoryForm(owner) {
    SetName(u"FormChooseLangs");
    SetCaption(u"Languages & Fonts");
    SetHelpContext(*this, kHelpContext);
    SetBounds(0, 0, 760, 600);
    // Controls and menus are built before DoCreate, since DoCreateStuff uses MainMenu1,
    // LoadCustomData1 and both language lists.
    MakeControls();
    MakeMenus();
    DoCreate();
}

TFormChooseLangs::~TFormChooseLangs() {
    // The chosen list's parts outlive this part of the window.
    for (QWidget* child : ListChosen->findChildren<QWidget*>())
        child->removeEventFilter(this);
}

void TFormChooseLangs::MakeControls() {
    RadioGroupStatus = Place<TRadioGroup>(this, this, u"RadioGroupStatus", 8, 4, 360, 60);
    RadioGroupStatus->Items().Add(u"main language");
    RadioGroupStatus->Items().Add(u"available language");
    RadioGroupStatus->SetOnClick(TNotifyEvent(this, &TFormChooseLangs::RadioGroupStatusClick));

    GroupLanguage = Place<TGroupBox>(this, this, u"GroupLanguage", 8, 68, 740, 150);
    GroupLanguage->SetCaption(u"Language");
    GroupFont = Place<TGroupBox>(this, GroupLanguage, u"GroupFont", 8, 20, 360, 120);
    GroupFont->SetCaption(u"Font");
    FontBox = Place<TComboBox>(this, GroupFont, u"FontBox", 8, 20, 220, 24);
    FontBox->SetOnChange(TNotifyEvent(this, &TFormChooseLangs::DetailChanged));
    SizeEdit = Place<TElSpinEdit>(this, GroupFont, u"SizeEdit", 240, 20, 60, 24);
    SizeEdit->SetMinValue(8);
    SizeEdit->SetMaxValue(30);
    // The starting size is set before the change handler is attached, so it does not arrive in
    // DetailChanged as an edit.
    SizeEdit->SetValue(kDefaultFontSize);
    SizeEdit->SetOnChange(TNotifyEvent(this, &TFormChooseLangs::DetailChanged));
    LabelSample = Place<TLabel>(this, GroupFont, u"LabelSample", 8, 52, 340, 60);
    LabelSample->SetCaption(u"Sample Text");

    GroupTreatment = Place<TGroupBox>(this, GroupLanguage, u"GroupTreatment", 376, 20, 356, 120);
    GroupTreatment->SetCaption(u"Treatment");
    Place<TLabel>(this, GroupTreatment, u"LabelSymbols", 8, 22, 130, 20)->SetCaption(u"symbols within word");
    EditSymbols = Place<TEdit>(this, GroupTreatment, u"EditSymbols", 140, 20, 100, 24);
    EditSymbols->SetOnChange(TNotifyEvent(this, &TFormChooseLangs::DetailChanged));
    // The three word-rule boxes differ in name, caption and top alone. They share DetailChanged,
    // which rereads all the detail controls and so need not know which box was clicked.
    auto check = [this](const char16_t* name, const char16_t* caption, int top) {
        auto* box = Place<TCheckBox>(this, GroupTreatment, name, 8, top, 330, 22);
        box->SetCaption(caption);
        box->SetOnClick(TNotifyEvent(this, &TFormChooseLangs::DetailChanged));
        return box;
    };
    CheckAtStart = check(u"CheckAtStart", u"allow at start of word", 46);
    CheckAtEnd = check(u"CheckAtEnd", u"allow to right end of word", 68);
    CheckHyphens = check(u"CheckHyphens", u"hyphens allowed in words", 90);

    Place<TLabel>(this, this, u"LabelAvailable", 8, 222, 200, 18)->SetCaption(u"available languages");
    ListAvailable = Place<TAvailableLanguagesList>(this, this, u"ListAvailable", 8, kListsTop, 230, 220);
    SetHelpContext(*ListAvailable, kNewLanguageHelpContext);
    ButtonAdd = Place<TButton>(this, this, u"ButtonAdd", 244, 330, 40, 28);
    ButtonAdd->SetCaption(u">>");
    ButtonAdd->SetOnClick(TNotifyEvent(this, &TFormChooseLangs::ButtonAddClick));
    Place<TLabel>(this, this, u"LabelChosen", 290, 222, 200, 18)->SetCaption(u"chosen languages");
    ListChosen = Place<TVirtualListView>(this, this, u"ListChosen", 290, kListsTop, 458, 220);
    ListChosen->SetViewStyle(vsReport);
    ListChosen->SetColumns(
        {{u"Name", 200}, {u"Status", 60}, {u"Font", 100}, {u"Size", 30}, {u"Word-letters", 68}});
    // The list keeps no texts of its own: each row is read from Langs when it is asked for. A
    // change to Langs therefore shows after a repaint, and a change in the number of languages
    // also needs SetItemsCount. A row outside Langs leaves data untouched.
    ListChosen->SetOnData([this](int32_t row, TListRowData& data) {
        if (row < 0 || row >= Langs.Count())
            return;
        const choose_langs::TChosenRow texts = choose_langs::ChosenRowTexts(Langs.Items(row).data);
        data.Caption = texts.name;
        // The order has to match the columns that follow Name: Status, Font, Size, Word-letters.
        data.SubItems = {texts.status, texts.font, texts.size, texts.word_letters};
    });
    ListChosen->SetOnSelectItem(TNotifyEvent(this, &TFormChooseLangs::ListChosenSelectItem));
    ListChosen->SetOnDragOver(TDragOverEvent(this, &TFormChooseLangs::ListChosenDragOver));
    ListChosen->SetOnDragDrop(TDragDropEvent(this, &TFormChooseLangs::ListChosenDragDrop));
    // A mouse drag from "available languages" is dropped as DropFrom does.
    for (QWidget* child : ListChosen->findChildren<QWidget*>()) {
        // Qt sends drag events to the widget under the pointer, so the list's inner widgets must
        // each accept drops and carry the filter. The destructor takes the filters off again.
        child->setAcceptDrops(true);
        child->installEventFilter(this);
    }

    // The starting top follows from the lists: 242 + 220 high + a gap of 6 = 468. AlignControls
    // later moves this row with the window's height.
    ListFontInfo = Place<TListBox>(this, this, u"ListFontInfo", 8, 468, 440, kBottomRowHeight);
    GroupNewLanguage = Place<TGroupBox>(this, this, u"GroupNewLanguage", 456, 468, 292, kBottomRowHeight);
    GroupNewLanguage->SetCaption(u"New language");
    EditNewName = Place<TEdit>(this, GroupNewLanguage, u"EditNewName", 8, 24, 200, 24);
    ButtonNewOK = Place<TButton>(this, GroupNewLanguage, u"ButtonNewOK", 216, 22, 60, 28);
    ButtonNewOK->SetCaption(u"OK");
    ButtonNewOK->SetOnClick(TNotifyEvent(this, &TFormChooseLangs::NewLanguageOKClick));

    // These items act on Langs.CurrentLangNum, which ListChosenSelectItem sets to the selected
    // row. The first two share their handlers with the Edit menu.
    PopupChosen = new TPopupMenu(this);
    PopupChosen->SetName(u"PopupChosen");
    PopupSetAsMain = AddMenuItem(this, PopupChosen->Items(), u"PopupSetAsMain", u"set as #1 default (**)", 21,
                                 &TFormChooseLangs::SetAsMainClick);
    PopupSetAsAlternative =
        AddMenuItem(this, PopupChosen->Items(), u"PopupSetAsAlternative", u"set as an alternative (*)", 22,
                    &TFormChooseLangs::SetAsSubsidiaryClick);
    PopupDelete = AddMenuItem(this, PopupChosen->Items(), u"PopupDelete", u"delete", 23,
                              &TFormChooseLangs::DeleteClick);
    ListChosen->SetPopupMenu(PopupChosen);
}

void TFormChooseLangs::MakeMenus() {
    MainMenu1 = new TMainMenu(this);
    MainMenu1->SetName(u"MainMenu1");
    TMenuItem* file = AddMenuItem(this, MainMenu1->Items(), u"File1", u"&File", 0, nullptr);
    LoadCustomData1 = AddMenuItem(this, file, u"LoadCustomData1", u"Load custom data", 11,
                                  &TFormChooseLangs::LoadCustomDataClick);
    Save1 = AddMenuItem(this, file, u"Save1", u"Save", 12, &TFormChooseLangs::SaveClick);
    Exit1 = AddMenuItem(this, file, u"Exit1", u"E&xit", 13, &TFormChooseLangs::ExitClick);
    SetMenuItemShortCut(*Exit1, TextToShortCut(u"Alt+X"));
    TMenuItem* edit = AddMenuItem(this, MainMenu1->Items(), u"Edit1", u"&Edit", 0, nullptr);
    EditNewLanguage1 = AddMenuItem(this, edit, u"EditNewLanguage1", u"Edit/New language", 14,
                                   &TFormChooseLangs::EditNewLanguageClick);
    SetMenuItemShortCut(*EditNewLanguage1, TextToShortCut(u"Alt+E"));
    // Never enabled: deleting goes through the chosen list's pop-up menu.
    Delete1 = AddMenuItem(this, edit, u"Delete1", u"Delete", 15, nullptr);
    Delete1->SetEnabled(false);
    SetAsMain1 = AddMenuItem(this, edit, u"SetAsMain1", u"Set as #1 default (**)", 16,
                             &TFormChooseLangs::SetAsMainClick);
    SetAsSubsidiary1 = AddMenuItem(this, edit, u"SetAsSubsidiary1", u"Set as subsidiary default (*)", 17,
                                   &TFormChooseLangs::SetAsSubsidiaryClick);
    Help1 = AddMenuItem(this, MainMenu1->Items(), u"Help1", u"&Help", 18, &TFormChooseLangs::HelpClick);
    SetMenu(MainMenu1);
}

// Prepares the window in a fixed order: the check for another running copy, the stored list, the
// current language, then the controls that display them. A later step reads what an earlier one
// has set.
void TFormChooseLangs::DoCreateStuff(TObject* Sender) {
    // A second copy hands over to the first and ends before it tells the
    // controller of a window.
    Instance.OnMaxInstancesReached = [](HWND) { AppToFront(Tool_Name(tt_language_chooser)); };
    try {
        // Loaded returning false marks this copy as turned away. If it throws, the assignment does
        // not take place and the error is just logged.
        turned_away_ = !Instance.Loaded(Handle(), ProgramFileName());
    } catch (const EInstanceControl& error) {
        AddToLogFile(Utf8ToUtf16(error.what()));
    }
    if (turned_away_) {
        // QCoreApplication::exit has no effect before the event loop runs, so the call is queued
        // to be the loop's work once it starts. The rest of the set-up is skipped, and DoShowStuff
        // and closeEvent test turned_away_ for the same reason.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        return;
    }
    TUtilitiesBaseRepositoryForm::DoCreateStuff(Sender);
    all_set_up = false;
    Resetting = false;
    SetImagesForListOfMenuItems(*MainMenu1);
    if (IsLogging())
        AddToLogFile(u"creating language chooser form ..");
    LoadCustomData1->SetEnabled(FileExists(LanguageChoicesFile()));
    StartFontStuff();

    // The result of the load is not tested here, whereas LoadCustomDataClick reports either
    // outcome to the user. The current row is looked up last, once KeepSuiteLanguage has worked on
    // the list, because it is an index into that list.
    choose_langs::LoadLanguageList(Langs, LanguageChoicesFile());
    choose_langs::KeepSuiteLanguage(Langs, SuiteLanguage());
    Langs.SetCurrentNumToPreferred();
    // A negative number means that no language is marked as preferred. The suite's current
    // language is then looked up by name, and that name is kept so that DoShowStuff can tell the
    // user. If the name is not in the list either, the number stays outside the list, which is why
    // users of CurrentLangNum test its range first.
    if (Langs.CurrentLangNum < 0) {
        TTextsett_rec32 settings{};
        GetTextSettings(settings);
        const UnicodeString name = FixedWideText(settings.language_info.nome);
        if (Langs.Count() > 0)
            Langs.CurrentLangNum = Langs.IndexOfLanguageName(name);
        no_preferred_note_language_ = name;
        if (IsLogging())
            AddToLogFile(u"Current Language name= " + name);
    }
    // The available languages come first, because ResizeChosenList also colours them and needs
    // both the vector and the list items in place.
    FillAvailableLanguages();
    ResizeChosenList();
    ApplyDetailEdits(true);
    if (IsLogging())
        AddToLogFile(u"created language chooser form");
}

void TFormChooseLangs::DoShowStuff(TObject* Sender) {
    if (turned_away_)
        return;
    TUtilitiesBaseRepositoryForm::DoShowStuff(Sender);
    SelectCurrentRow();
    // Selecting the row runs ListChosenSelectItem, which sets modificado. Clearing the flag
    // afterwards keeps the mere opening of the window from counting as an edit.
    modificado = false;
    // The zero timer puts the note off until control is back in the event loop, so the message box
    // does not hold up the showing of the window.
    if (!no_preferred_note_language_.empty())
        QTimer::singleShot(0, this, [this] { ShowNoPreferredLanguageNote(); });
}

void TFormChooseLangs::ShowNoPreferredLanguageNote() {
    // Taking the name out leaves the member empty, so the note appears at most once however often
    // the window is shown.
    const UnicodeString language = std::exchange(no_preferred_note_language_, UnicodeString());
    if (language.empty() || !isVisible())
        return;
    // A message box stands in front of the active window.
    raise();
    activateWindow();
    // Lets the pending raise and activation events be handled before the message box blocks this
    // method.
    QCoreApplication::processEvents();
    Kvane_error_dlgs_1::NoPreferredLanguageButSetTo(this, language);
}

void TFormChooseLangs::StatusPanelClicked(TObject*, std::int32_t PanelIndex) {
    // Panel 0 is the help button; the others do nothing here.
    if (PanelIndex == 0)
        HelpClick(this);
}

void TFormChooseLangs::RegisterWithAppStyler(bool Registering) {
    TUtilitiesBaseRepositoryForm::RegisterWithAppStyler(Registering);
}

void TFormChooseLangs::ConnectStatusBarClick() {
    TUtilitiesBaseRepositoryForm::ConnectStatusBarClick();
    SetHelpContext(*this, kHelpContext);
}

// Controller commands and help requests are answered here with a result of 0 and do not reach the
// base class; other messages go on to it.
void TFormChooseLangs::WndProc(TMessage& Message) {
    if (Message.Msg == kMsgCommand) {
        DecodeControllerCommand(Message);
        Message.Result = 0;
        return;
    }
    if (Message.Msg == kMsgHelpRequest) {
        // WParam carries the requested help context, which the data module maps to the best one it
        // has. Without a data module the request is still answered, but no help opens.
        if (TDataModuleKorvane* dm = ToolDataModule())
            dm->HandleAHelpFileChoice(dm->GetTheBestHelpContext(static_cast<std::int32_t>(Message.WParam)));
        Message.Result = 0;
        return;
    }
    TUtilitiesBaseRepositoryForm::WndProc(Message);
}

// A null folder is passed on as an empty string, since building a UnicodeString from a null
// pointer would not be valid.
UnicodeString TFormChooseLangs::LanguageChoicesFile() const {
    const char16_t* folder = GetUserReadWriteFolder();
    return choose_langs::LanguageChoicesFileName(folder != nullptr ? UnicodeString(folder) : UnicodeString());
}

// Items are added in the vector's order, so item i of ListAvailable stands for available[i].
// ColourLists and AddSelectedAvailableLanguages depend on that match; sorting or filtering just
// one of the two would break them.
void TFormChooseLangs::FillAvailableLanguages() {
    available = choose_langs::AvailableLanguages();
    ListAvailable->Items().Clear();
    for (const choose_langs::TAvailableLanguage& language : available)
        ListAvailable->Items().Add(language.name);
    ListAvailable->ClearSelection();
}

// To be called whenever the number of languages in Langs changes: it gives the virtual list its
// new row count and recolours the available languages.
void TFormChooseLangs::ResizeChosenList() {
    ListChosen->SetItemsCount(Langs.Count());
    ColourLists();
}

void TFormChooseLangs::ColourLists() {
    const TTMSStyleNumber style = Global_TMSStyle;
    const TColor base_text = GetABaseTMSTextColour(style);
    const TColor base_background = GetABaseTMSBackgroundColour(style);
    const TColor chosen_text = GetABaseTMSTextColour_MOSTFREQUENT(style);
    for (int i = 0; i < static_cast<int>(available.size()); ++i) {
        // Languages are matched by name, so one that has just been added or deleted changes colour
        // on the next call.
        const bool chosen = Langs.IndexOfLanguageName(available[static_cast<std::size_t>(i)].name) >= 0;
        ListAvailable->SetItemColours(i, chosen ? chosen_text : base_text, base_background);
    }
}

// Does nothing when the current number is outside the list, for example when no preferred language
// was found at start.
void TFormChooseLangs::SelectCurrentRow() {
    if (Langs.CurrentLangNum < 0 || Langs.CurrentLangNum >= Langs.Count())
        return;
    // As a click on the row: the row's language is shown.
    ListChosen->SelectRows({Langs.CurrentLangNum});
    ListChosen->SetItemFocused(Langs.CurrentLangNum);
}

// Yields the record being edited: that of the selected row, or the suite's own language when no
// valid row is selected, as on an empty list. It goes by the list's selection and not by
// Langs.CurrentLangNum.
void TFormChooseLangs::GetEditedLanguageDetails(Tfixed_lang_details32& details) const {
    const int row = ListChosen->ItemIndex();
    if (Langs.Count() > 0 && row >= 0 && row < Langs.Count()) {
        details = Langs.GetALingua(row);
        return;
    }
    TTextsett_rec32 settings{};
    GetTextSettings(settings);
    details = settings.language_info;
}

Tfixed_lang_details32 TFormChooseLangs::SuiteLanguage() {
    TTextsett_rec32 settings{};
    GetTextSettings(settings);
    return settings.language_info;
}

void TFormChooseLangs::PushLanguageDetails(const Tfixed_lang_details32& details) {
    // Another language's details stay in the list until it becomes the
    // main one: the suite goes on reading texts in its own language.
    if (!choose_langs::IsSuiteLanguage(details, SuiteLanguage()))
        return;
    const Tfixed_lang_details32 copy = details;
    SetLangDetails(copy);
}

// Writes back to the row that GetEditedLanguageDetails reads. With no valid row the details came
// from the suite's settings, so there is nothing in Langs to update.
void TFormChooseLangs::StoreDetailsOfSelected(const Tfixed_lang_details32& details) {
    const int row = ListChosen->ItemIndex();
    if (row >= 0 && row < Langs.Count())
        Langs.SetALingua(row, details);
}

void TFormChooseLangs::ClearDetailControls() {
    // Resetting the controls may fire their change handlers. With all_set_up false,
    // ApplyDetailEdits(false) returns at once, so these blank values are not stored as the
    // language's settings.
    all_set_up = false;
    CheckAtStart->SetChecked(false);
    CheckAtEnd->SetChecked(false);
    CheckHyphens->SetChecked(false);
    LabelSample->SetCaption(u"");
    SizeEdit->SetValue(kDefaultFontSize);
    all_set_up = true;
}

// Copies the edited language's record into the detail controls. Resetting is held true throughout,
// so handlers fired by these assignments return without storing anything, and a nested call ends
// at the first test.
void TFormChooseLangs::ShowEditedLanguageDetails() {
    if (Resetting)
        return;
    Resetting = true;
    Tfixed_lang_details32 details{};
    GetEditedLanguageDetails(details);
    // The index follows the order in which MakeControls added the buttons: 0 for the main
    // language, 1 for an available one. Any other preference gives -1, which leaves both buttons
    // unmarked.
    RadioGroupStatus->SetItemIndex(details.preference == lang_rank_2        ? 1
                                   : details.preference == lang_a_preferida ? 0
                                                                            : -1);
    const choose_langs::TDetailControls shown = choose_langs::ControlsOfDetails(details);
    CheckHyphens->SetChecked(shown.hyphens_allowed);
    CheckAtEnd->SetChecked(shown.allow_at_end);
    CheckAtStart->SetChecked(shown.allow_at_start);
    EditSymbols->SetText(shown.symbols_within_word);
    SizeEdit->SetValue(shown.size);
    // The language id leads to a charset and that to a slot in the font lists. The combo has to be
    // filled before the sample is drawn, because the sample takes its font name from it. With no
    // font selected, the group's caption and the sample stay as they are.
    FillFontCombo(FontCharsetSlot(CharsetFromLanguageId(details.lcid)), details);
    if (FontBox->ItemIndex() >= 0) {
        GroupLanguage->SetCaption(FixedWideText(details.nome));
        TFont font;
        font.Name = FontBox->Text();
        font.Size = SizeEdit->Value();
        LabelSample->SetFont(font);
        LabelSample->SetCaption(font.Name);
    }
    font_info.Clear();
    font_info.Add(choose_langs::FontInfoHeading(details));
    for (int i = 0; i < FontBox->Items().Count(); ++i)
        font_info.Add(FontBox->Items()[i]);
    ListFontInfo->SetEnabled(false);
    ListFontInfo->Items().Assign(font_info);
    if (auto* lines = ListFontInfo->findChild<QListWidget*>(); lines != nullptr && lines->count() > 0)
        lines->item(0)->setForeground(ToQColor(GetABaseTMSTextColour_MOSTFREQUENT(Global_TMSStyle)));
    ListFontInfo->SetEnabled(true);
    Resetting = false;
}

UnicodeString TFormChooseLangs::DesktopFont() {
    return DesktopFontFamily();
}

// Collects the slot's fonts without blank names. A slot with no list gives an empty vector.
std::vector<UnicodeString> TFormChooseLangs::FontNamesOfSlot(int list_index) {
    std::vector<UnicodeString> names;
    if (const TStringList* fonts = FontListOfSlot(list_index))
        for (int i = 0; i < fonts->Count(); ++i)
            if (!(*fonts)[i].empty())
                names.push_back((*fonts)[i]);
    return names;
}

// Passed to AddAvailableLanguages as the way to find a font for a language that is being added. It
// names no wanted font, so the choice rests on the slot's fonts and the desktop font.
UnicodeString TFormChooseLangs::FontForNewLanguage(std::uint32_t lcid) {
    const std::vector<UnicodeString> names = FontNamesOfSlot(FontCharsetSlot(CharsetFromLanguageId(lcid)));
    const int chosen = choose_langs::FontToSelect(names, UnicodeString(), DesktopFont());
    // A script with no font of its own is drawn in the desktop's font.
    return chosen >= 0 ? names[static_cast<std::size_t>(chosen)] : DesktopFont();
}

void TFormChooseLangs::FillFontCombo(int list_index, const Tfixed_lang_details32& details) {
    FontBox->Items().Clear();
    // The names and the combo are filled by the same rule, which skips blank entries, because the
    // index chosen from names is used directly in the combo. From a list of blank, A, B both hold
    // A, B, and index 1 is B in each. Objects still needs the unfiltered index i.
    const std::vector<UnicodeString> names = FontNamesOfSlot(list_index);
    if (const TStringList* fonts = FontListOfSlot(list_index))
        for (int i = 0; i < fonts->Count(); ++i)
            if (!(*fonts)[i].empty())
                FontBox->Items().AddObject((*fonts)[i], fonts->Objects(i));
    const int chosen =
        choose_langs::FontToSelect(names, FixedWideText(details.new_win_font.fontname), DesktopFont());
    // A negative result clears the combo's selection, and the user is then told that this language
    // has no font.
    FontBox->SetItemIndex(chosen);
    if (chosen < 0)
        Kvane_error_dlgs_1::NoFontsAvailableForLanguage(this, FixedWideText(details.nome));
}

// With reset true it goes from record to controls: they are cleared and filled again. With reset
// false it goes from controls to record, and returns at once while all_set_up is false.
void TFormChooseLangs::ApplyDetailEdits(bool reset) {
    if (reset) {
        ClearDetailControls();
        ShowEditedLanguageDetails();
        all_set_up = true;
        return;
    }
    if (!all_set_up)
        return;
    Tfixed_lang_details32 details{};
    // Starts from the stored record and not from an empty one, so fields that have no control
    // here, such as name and language id, are carried over unchanged.
    GetEditedLanguageDetails(details);
    // Closed while the controls are read and the record is stored, so that a handler fired
    // meanwhile cannot start a second pass.
    all_set_up = false;
    choose_langs::TDetailControls controls;
    controls.size = SizeEdit->Value();
    controls.font = FontBox->ItemIndex() >= 0 ? FontBox->Text() : UnicodeString();
    controls.allow_at_start = CheckAtStart->Checked();
    controls.allow_at_end = CheckAtEnd->Checked();
    controls.symbols_within_word = EditSymbols->Text();
    controls.hyphens_allowed = CheckHyphens->Checked();
    // Writes the control values into details and reports whether that changed anything. Without a
    // change, modificado, Langs and the shared settings are left alone.
    const bool changed = choose_langs::ApplyDetailControls(controls, details);
    // The sample follows the size and font whether or not they changed.
    TFont font;
    font.Name = FixedWideText(details.new_win_font.fontname);
    font.Size = details.new_win_font.fontsize;
    LabelSample->SetFont(font);
    LabelSample->SetCaption(font.Name);
    if (changed) {
        modificado = true;
        PushLanguageDetails(details);
        // Langs must hold the new record before the repaint, because the rows are read from it.
        StoreDetailsOfSelected(details);
        ListChosen->Repaint();
    }
    all_set_up = true;
}

void TFormChooseLangs::DetailChanged(TObject*) {
    if (!Resetting)
        ApplyDetailEdits(false);
}

// Adds the languages selected in ListAvailable; both the >> button and a drop on the chosen list
// end here. The selected entries are gathered first and handed over in one call, which returns how
// many were added.
void TFormChooseLangs::AddSelectedAvailableLanguages() {
    if (Resetting)
        return;
    TTextsett_rec32 settings{};
    GetTextSettings(settings);
    std::vector<choose_langs::TAvailableLanguage> chosen;
    for (int i = 0; i < static_cast<int>(available.size()); ++i)
        if (ListAvailable->Selected(i))
            chosen.push_back(available[static_cast<std::size_t>(i)]);
    ClearDetailControls();
    const int added =
        choose_langs::AddAvailableLanguages(Langs, settings.language_info, chosen, &FontForNewLanguage);
    // The row count and colours are brought up to date before the details are shown, so the list
    // already matches Langs.
    ResizeChosenList();
    if (added > 0) {
        ShowEditedLanguageDetails();
        ApplyDetailEdits(false);
        // Set here as well, because ApplyDetailEdits sets the flag only when a control value
        // differs from the record, and an added language is itself a change to save.
        modificado = true;
    }
    ListChosen->Repaint();
}

void TFormChooseLangs::ButtonAddClick(TObject*) {
    AddSelectedAvailableLanguages();
}

void TFormChooseLangs::ListChosenDragOver(TObject*, TObject* Source, int, int, bool& Accept) {
    // Any list box is accepted as a source. The drop handler does not use the source, but adds
    // what is selected in ListAvailable.
    Accept = dynamic_cast<TCustomListBox*>(Source) != nullptr;
}

void TFormChooseLangs::ListChosenDragDrop(TObject*, TObject*, int, int) {
    AddSelectedAvailableLanguages();
}

// Gives the current language a new rank, for the radio buttons as well as both menus. The record
// is read by CurrentLangNum but stored by the list's selection, so the two have to be the same
// row, which ListChosenSelectItem brings about.
void TFormChooseLangs::SetPreferenceOfCurrent(Tlang_preference p) {
    if (Langs.CurrentLangNum < 0 || Langs.CurrentLangNum >= Langs.Count())
        return;
    Tfixed_lang_details32 details = Langs.GetALingua(Langs.CurrentLangNum);
    choose_langs::SetPreferenceOfCurrent(Langs, details, p);
    // Stored first, then passed to the suite. A new main language goes straight to SetLangDetails,
    // since PushLanguageDetails would drop it for not yet being the suite's language.
    StoreDetailsOfSelected(details);
    // The main language is the suite's from now on.
    if (p == lang_a_preferida)
        SetLangDetails(details);
    else
        PushLanguageDetails(details);
    modificado = true;
    ListChosen->Repaint();
}

void TFormChooseLangs::RadioGroupStatusClick(TObject*) {
    // ShowEditedLanguageDetails sets the radio index itself. Without this test, just displaying a
    // language could change its rank.
    if (Resetting)
        return;
    SetPreferenceOfCurrent(RadioGroupStatus->ItemIndex() == 0 ? lang_a_preferida : lang_rank_2);
    ListChosen->Repaint();
}

void TFormChooseLangs::SetAsMainClick(TObject*) {
    SetPreferenceOfCurrent(lang_a_preferida);
}

void TFormChooseLangs::SetAsSubsidiaryClick(TObject*) {
    SetPreferenceOfCurrent(lang_rank_2);
}

void TFormChooseLangs::ListChosenSelectItem(TObject*) {
    if (Resetting)
        return;
    const int row = ListChosen->ItemIndex();
    if (row < 0 || row >= Langs.Count())
        return;
    // Set before the details are shown, so that the menus, deletion and a new language's basis all
    // refer to the row the user sees.
    Langs.CurrentLangNum = row;
    ShowEditedLanguageDetails();
    // Stores what the controls now hold if it differs from the record, for instance when the combo
    // settled on another font than the one recorded.
    ApplyDetailEdits(false);
    // The selected language is the basis for a new one, so its id appears in the caption: 1033
    // gives "new language (basis ID 1033)".
    GroupNewLanguage->SetCaption(
        Format(u"new language (basis ID %d)", {static_cast<std::int64_t>(Langs.Items(row).data.lcid)}));
    modificado = true;
    Invalidate();
}

void TFormChooseLangs::NewLanguageOKClick(TObject*) {
    if (Resetting)
        return;
    // The trimmed name is the one checked and added. It is also put back in the box, so the user
    // sees exactly what will be used.
    const UnicodeString name = Trim(EditNewName->Text());
    EditNewName->SetText(name);
    // Checked before the confirmation, so the user is not asked to approve a name that would then
    // be refused.
    if (choose_langs::NameInUse(Langs, name)) {
        AskDialog(this, choose_langs::NameInUseWarning(name), mtWarning, Buttons(mbOK, mbHelp),
                  kNewLanguageHelpContext);
        return;
    }
    // The new language is based on the current row or, if there is none, on the details now being
    // edited.
    Tfixed_lang_details32 current{};
    if (Langs.CurrentLangNum >= 0 && Langs.CurrentLangNum < Langs.Count())
        current = Langs.GetALingua(Langs.CurrentLangNum);
    else
        GetEditedLanguageDetails(current);
    if (!Kvane_error_dlgs_2::OKToDoX(this, choose_langs::NewLanguageAction(FixedWideText(current.nome)),
                                     kNewLanguageHelpContext))
        return;
    choose_langs::AddNewLanguage(Langs, current, name);
    // AddNewLanguage has changed Langs, so the virtual list needs its new row count before it is
    // repainted.
    ResizeChosenList();
    ListChosen->Repaint();
    ShowEditedLanguageDetails();
    ApplyDetailEdits(false);
    modificado = true;
}

// Only puts a suggested text in the name box, based on the current language or on an empty name if
// there is none. Nothing is added until NewLanguageOKClick runs.
void TFormChooseLangs::EditNewLanguageClick(TObject*) {
    UnicodeString current;
    if (Langs.CurrentLangNum >= 0 && Langs.CurrentLangNum < Langs.Count())
        current = FixedWideText(Langs.Items(Langs.CurrentLangNum).data.nome);
    EditNewName->SetText(choose_langs::BasedOnText(current));
}

void TFormChooseLangs::DeleteClick(TObject*) {
    if (Langs.CurrentLangNum < 0 || Langs.CurrentLangNum >= Langs.Count())
        return;
    // The name is copied out first, because the question and the removal both need it and the
    // removal goes by name, not by row.
    const UnicodeString name = FixedWideText(Langs.Items(Langs.CurrentLangNum).data.nome);
    // Any answer but OK, including closing the box, leaves the list as it was.
    if (AskDialog(this, Format(u"Delete %s?", {name}), mtConfirmation, Buttons(mbOK, mbCancel, mbHelp),
                  kHelpContext) != mrOk)
        return;
    modificado = true;
    Langs.RemoveALanguage(name);
    // Besides the row count this renews the colours, so a deleted language goes back to the
    // ordinary colour among the available ones.
    ResizeChosenList();
    ListChosen->SetFocus();
    ListChosen->Repaint();
}

void TFormChooseLangs::HelpClick(TObject*) {
    if (TDataModuleKorvane* dm = ToolDataModule())
        dm->HandleAHelpFileChoice(kHelpContext);
}

// Reads the saved choices again and reports success or failure. In both cases the lists and detail
// controls are rebuilt afterwards, so ListAvailable does not stay empty after a failed load.
void TFormChooseLangs::LoadCustomDataClick(TObject*) {
    ListAvailable->Items().Clear();
    const UnicodeString file = LanguageChoicesFile();
    if (choose_langs::LoadLanguageList(Langs, file)) {
        AskDialog(this, Format(u"%s loaded", {file}), mtInformation, mbOKOnly, 0);
    } else {
        AskDialog(this, Format(GeneralRuntime2Const::KNXNotFoundOrFaulty(), {file}), mtError,
                  Buttons(mbOK, mbHelp), kHelpContext);
    }
    // Refilled as at creation, and the chosen list takes the new count.
    FillAvailableLanguages();
    ResizeChosenList();
    ApplyDetailEdits(true);
}

// Saves Langs to the choices file and tells the user how it went. The details being edited are
// passed to the suite first, so its settings and the file agree on its own language.
bool TFormChooseLangs::SaveLanguages() {
    Tfixed_lang_details32 details{};
    GetEditedLanguageDetails(details);
    PushLanguageDetails(details);
    const UnicodeString file = LanguageChoicesFile();
    bool saved = false;
    try {
        // An exception is logged and leaves saved false, so it ends in the same failure message as
        // a false result.
        saved = Langs.SavedToFile(file);
    } catch (const std::exception& error) {
        AddToLogFile(Utf8ToUtf16(error.what()));
    }
    if (saved) {
        // Cleared only after a successful save; after a failure the changes still count as unsaved
        // and closing can ask about them.
        modificado = false;
        Kvane_error_dlgs_1::SavedOK(this, file);
    } else {
        Kvane_error_dlgs_1::FailedToSave(file);
    }
    return saved;
}

void TFormChooseLangs::SaveClick(TObject*) {
    SaveLanguages();
}

void TFormChooseLangs::ExitClick(TObject*) {
    Close();
}

void TFormChooseLangs::FormCloseQuery(TObject*, bool& CanClose) {
    CanClose = true;
    // The question depends on whether a main language exists and whether there are unsaved
    // changes. An empty question means there is nothing to ask, and the window may close.
    const UnicodeString question =
        choose_langs::CloseQuestion(choose_langs::HasMainLanguage(Langs), modificado);
    if (question.empty())
        return;
    switch (AskDialog(this, question, mtConfirmation, Buttons(mbYes, mbNo, mbCancel, mbHelp), kHelpContext)) {
    case mrYes:
        SaveLanguages();
        break;
    case mrNo:
        break;
    // Cancel and any other way out of the box keep the window open. No closes it without saving.
    default:
        CanClose = false;
        break;
    }
}

void TFormChooseLangs::closeEvent(QCloseEvent* event) {
    // A copy that was turned away skips the question and sends nothing, since it never loaded a
    // list and the first copy is still at work.
    if (!turned_away_) {
        bool can_close = true;
        FormCloseQuery(this, can_close);
        if (!can_close) {
            event->ignore();
            return;
        }
        // The names are published before the command is posted, because the controller refills its
        // language box in answer to it and would otherwise read the old names.
        SetNamesOfFavouriteLanguages(Langs.GetNamesOfALLLanguages().c_str());
        PostControllerCommand(kLanguagesChanged);
    }
    TUtilitiesBaseRepositoryForm::closeEvent(event);
}

bool TFormChooseLangs::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop) {
        // Drag-enter and drag-move events both derive from QDropEvent, so one cast serves all
        // three types.
        auto* drop = static_cast<QDropEvent*>(event);
        if (drop->mimeData()->hasFormat(kLanguagesMime)) {
            // Enter and move have to be accepted too, or Qt would not deliver the drop. Drags
            // without the private format go on to the base class.
            drop->acceptProposedAction();
            if (type == QEvent::Drop) {
                // The position is relative to the inner widget that received the event.
                const QPoint at = drop->position().toPoint();
                ListChosen->DropFrom(ListAvailable, at.x(), at.y());
            }
            return true;
        }
    }
    return TUtilitiesBaseRepositoryForm::eventFilter(watched, event);
}

void TFormChooseLangs::AlignControls() {
    TUtilitiesBaseRepositoryForm::AlignControls();
    // Covers a call that comes before MakeControls is done. GroupNewLanguage is made after the two
    // lists and the add button, so once it exists they do too.
    if (ListFontInfo == nullptr || GroupNewLanguage == nullptr)
        return;
    // The bottom row (the font list and "New language") stays just above the
    // status bar and the two language lists take the room left between, so
    // that on a small screen the status bar, with its Help, covers nothing.
    const int row_top = std::max(kListsTop + kLeastListHeight + kRowGap,
                                 AdvOfficeStatusBar1->Top() - kBottomRowHeight - kRowGap);
    // With the status bar at 560 the row's top is 560 - 80 - 6 = 474. At 400 that would give 314,
    // so the minimum of 242 + 100 + 6 = 348 is used instead.
    ListFontInfo->SetBounds(ListFontInfo->Left(), row_top, ListFontInfo->Width(), kBottomRowHeight);
    GroupNewLanguage->SetBounds(GroupNewLanguage->Left(), row_top, GroupNewLanguage->Width(),
                                kBottomRowHeight);
    // The lists end one gap above the bottom row: a row top of 474 gives 474 - 6 - 242 = 226, and
    // the minimum of 348 gives exactly 100. A button 28 high is then centred at 242 + (226 - 28) /
    // 2 = 341.
    const int list_height = row_top - kRowGap - kListsTop;
    ListAvailable->SetBounds(ListAvailable->Left(), kListsTop, ListAvailable->Width(), list_height);
    ListChosen->SetBounds(ListChosen->Left(), kListsTop, ListChosen->Width(), list_height);
    ButtonAdd->SetBounds(ButtonAdd->Left(), kListsTop + (list_height - ButtonAdd->Height()) / 2,
                         ButtonAdd->Width(), ButtonAdd->Height());
}

} // namespace kn
