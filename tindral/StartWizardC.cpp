/*
 * Takes the user from choosing texts to starting a run, by way of search, context and exclusion
 * words, horizons, lemmas and batch mode. The choices collect in fchoices, a local copy of shared
 * settings: GatherChoices fills it from the controls, RefreshChosenList shows the result, and
 * OKClick stores it and posts the start message to the main window. Leaving a box, changing the
 * page or clicking an option also gathers, and the flags ReadyToFuss, showing_page_, closing_down_
 * and FPopupActive hold this back while the form itself is at work. The word boxes have history
 * files, read at construction and saved by the destructor at the latest.
 */
#include "tindral/StartWizardC.h"

#include "components/styledlist/components_and_ControlsU_base.h"
#include "components/styledlist/tool_imagelist_master.h"
#include "core/input/shared_chosen_files.h"
#include "core/shell/kvane_minimal.h"
#include "core/shell/ui/tool_data_module.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_string_functions_numbers.h"
#include "genpack1/my_types_mini.h"
#include "genpack3/file_editing.h"
#include "lemmatiser/lemmatiser.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/message_box.h"
#include "platform/ui/qt/menu_extras.h"
#include "platform/ui/qt/place_control.h"
#include "platform/win/messages.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "tindral/StartWizardC_logic.h"
#include "tindral/frame/BaseWizards.h"
#include "tindral/frame/multi_tool_base.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <algorithm>
#include <functional>

namespace kn {
namespace {

constexpr std::uint16_t kChooseTextsCommand = 1240;
constexpr std::uint16_t kReloadChosenTextsCommand = 1241;
// A stored word has room for 80 units and a closing null, which is why SetWord clears 81 places.
constexpr std::int32_t kMaxWordChars = 80;
constexpr std::int32_t kOKPicture = 140;
constexpr std::int32_t kHelpPicture = 144;
constexpr std::int32_t kHelpContext = 2070;
constexpr int kExactMiddle = kExactListItems / 2; // R1
// Marks the menu items that paste one character, so that they can be counted and dropped without
// touching the Paste item.
constexpr intptr_t kCharItemTag = 1;
// The stop values serve as item indexes too, so the list has to hold them from 0 up to
// coll_stop_text in order.
constexpr int kStopAtItems = coll_stop_text + 1;

constexpr const char16_t* kExamples = u"Examples:\n"
                                      u"book finds book only\n"
                                      u"book* finds book, books, booked, booking ...\n"
                                      u"book* a hotel finds book a hotel, booked a hotel ...\n"
                                      u"==New== finds New (capital N) only\n"
                                      u"Paris/Moscow/New York finds any of the three";

// Reads up to the first null, or all 80 units when there is none among them.
UnicodeString WordOf(const eightywidechar& word) {
    return UnicodeString(word, std::find(word, word + kMaxWordChars, u'\0'));
}

// Cuts the text at 80 units and clears the whole array first. Without the clearing, "books" copied
// over "booking" would leave "booksng", and a word of full length might have no closing null.
void SetWord(eightywidechar& word, const UnicodeString& text) {
    const std::size_t n = std::min<std::size_t>(text.size(), kMaxWordChars);
    std::fill(word, word + kMaxWordChars + 1, u'\0');
    std::copy_n(text.begin(), n, word);
}

UnicodeString InFolder(const char16_t* name) {
    // Tested for null because a string cannot be built from a null pointer.
    const char16_t* folder = GetUserReadWriteFolder();
    return UnicodeString(folder != nullptr ? folder : u"") + u"/" + name;
}

// Zero entries among the marks are skipped, so the text is not searched for a null character.
bool HoldsMarkupCharacter(const UnicodeString& text, const TIgnore_tag& marks) {
    return std::any_of(marks.begin(), marks.end(),
                       [&](char16_t c) { return c != 0 && text.find(c) != UnicodeString::npos; });
}

// Gives the UTF-16 form: one unit below 0x10000, otherwise a surrogate pair. For 0x1F600 the
// remainder is 0xF600; its upper bits give 0x3D and so 0xD83D, its lower ten bits 0x200 and so
// 0xDE00.
UnicodeString CharacterText(char32_t c) {
    if (c < 0x10000)
        return UnicodeString(1, static_cast<char16_t>(c));
    c -= 0x10000;
    return UnicodeString{static_cast<char16_t>(0xD800 + (c >> 10)),
                         static_cast<char16_t>(0xDC00 + (c & 0x3FF))};
}

// Passes the events of a widget to a handler and lets them go on.
class TEventHook : public QObject {
public:
    // The hook is a child of the object it watches, so Qt deletes it with that object if the
    // wizard has not done so before.
    TEventHook(QObject* watched, std::function<void(QEvent*)> handler)
        : QObject(watched), handler_(std::move(handler)) {
        watched->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        handler_(event);
        // Returning true would stop the event here, and the watched editor would no longer react
        // to it.
        return false;
    }

private:
    std::function<void(QEvent*)> handler_;
};

// Builds the items in a list of its own and hands them over in one step, so the control's list
// changes once and not n times.
void FillList(TStringList& list, int n, UnicodeString (*text)(int)) {
    TStringList items;
    for (int i = 0; i < n; ++i)
        items.Add(text(i));
    list.Assign(items);
}

} // namespace

TFormKNWizard::TFormKNWizard(TComponent* owner) : TTMSStyleableRepositoryForm(owner) {}

// The order matters. BuildPages makes the controls, fchoices has to be filled before the histories
// and horizon lists read it, and the word lists must exist before a control is set whose handler
// can end in GatherChoices. The hooks come last, so that selecting the first page does not count
// as a move by the user.
TFormStartWizardC::TFormStartWizardC(TComponent* owner, HWND main_window)
    : TFormKNWizard(owner), main_window_(main_window) {
    SetName(u"FormStartWizardC");
    SetCaption(u"Getting Started...");
    SetBounds(120, 120, 520, 500);
    BuildPages();
    ButtonHelp = PlaceControl<TButton>(this, u"ButtonHelp", 100, 450, 120, 30);
    ButtonHelp->SetCaption(u"Help");
    ButtonHelp->SetOnClick(TNotifyEvent(this, &TFormStartWizardC::HelpClick));
    ButtonCancel = PlaceControl<TButton>(this, u"ButtonCancel", 240, 450, 120, 30);
    ButtonCancel->SetCaption(u"Cancel");
    ButtonCancel->SetOnClick(TNotifyEvent(this, &TFormStartWizardC::CancelClick));
    ButtonOK = PlaceControl<TButton>(this, u"ButtonOK", 380, 450, 120, 30);
    ButtonOK->SetCaption(u"OK");
    ButtonOK->SetOnClick(TNotifyEvent(this, &TFormStartWizardC::OKClick));
    ButtonOK->SetDefault(true);
    SetImagesAndNumberForButton(ButtonHelp, kHelpPicture);
    SetImagesAndNumberForButton(ButtonOK, kOKPicture);
    PopupMenu1 = new TPopupMenu(this);
    PasteItem = new TMenuItem(this);
    PasteItem->SetCaption(u"Paste");
    PasteItem->SetOnClick(TNotifyEvent(this, &TFormStartWizardC::PasteClick));
    PopupMenu1->Items()->Add(PasteItem);
    SetOnShow(TNotifyEvent(this, &TFormStartWizardC::FormShown));
    SetupFormInputAids(this);

    GetConcSaveRec(fchoices);
    TTextsett_rec32 text_settings{};
    GetTextSettings(text_settings);
    const TIgnore_tag& marks = text_settings.ignore_tags;
    const std::uint32_t lcid = text_settings.language_info.lcid;
    WizardSearchWordItems = std::make_unique<TSearchWordItems>(marks, lcid, true);
    WizardContextWordItems = std::make_unique<TContextWordItems>(marks, lcid, true);
    WizardExclusionWordItems = std::make_unique<TExclusionWordItems>(marks, lcid, true);
    WizardTagContextWordItems = std::make_unique<TTagContextWordItems>(marks, lcid, true);
    // LoadHistories pairs these entries by position with the stored words, so the order search,
    // context, exclusion has to be the same in both places.
    boxes_ = {TBox{ComboBoxSearchWord, &SearchWordHistoryFile, true},
              TBox{ComboBoxContext, &ContextWordHistoryFile, true},
              TBox{ComboBoxExclusion, &ExclusionWordHistoryFile, true}};
    LoadHistories();
    CheckBoxLemmas->SetChecked(fchoices.auto_lemmatise_collocs != 0);
    ComboBoxSearchWord->SetText(WordOf(fchoices.zudedevance_word));
    const char16_t* sw_file = GetZudedevanceSWFilename();
    EditSWFile->SetText(sw_file != nullptr ? sw_file : u"");
    FillHorizonLists();
    PageControl1->SetActivePageIndex(wp_texts);
    HookBoxEvents();
    DoCreate();
}

TFormStartWizardC::~TFormStartWizardC() {
    // Set before anything is taken down: a box that loses the focus on the way would otherwise
    // gather choices from a form being destroyed.
    closing_down_ = true;
    // The connections and hooks call back into the wizard. The child widgets go later, in the base
    // class, when the wizard's own members no longer exist, so these links have to be cut here.
    for (const QMetaObject::Connection& connection : hook_connections_)
        QObject::disconnect(connection);
    for (QObject* hook : event_hooks_)
        delete hook;
    // Skipped when the histories were saved after the last showing; ShowTextsState lowers the flag
    // again.
    if (!fhistory_saved)
        SaveHistoryLists();
}

void TFormStartWizardC::BuildPages() {
    PageControl1 = PlaceControl<TAdvOfficePager>(this, u"PageControl1", 8, 8, 504, 300);
    const char16_t* const captions[] = {u"Texts", u"Search Word", u"Advanced", u"Batch"};
    const char16_t* const names[] = {u"TabTexts", u"TabSearchWord", u"TabAdvanced", u"TabBatch"};
    for (int i = 0; i < 4; ++i) {
        // The captions and names follow the order of the wp_ page constants, which are used as
        // indexes into Pages.
        Pages[i] = PlaceControl<TAdvOfficePage>(PageControl1, this, names[i], 0, 0, 500, 270);
        Pages[i]->SetCaption(captions[i]);
        PageControl1->AddAdvPage(Pages[i]);
    }
    const TNotifyEvent change(this, &TFormStartWizardC::BoxChange);
    const TNotifyEvent horizon(this, &TFormStartWizardC::HorizonClick);
    const TNotifyEvent radio(this, &TFormStartWizardC::RadioClick);

    TAdvOfficePage* texts = Pages[wp_texts];
    LabelTexts = PlaceControl<TLabel>(texts, this, u"LabelTexts", 16, 12, 460, 22);
    LabelMake = PlaceControl<TLabel>(texts, this, u"LabelMake", 16, 40, 460, 22);
    ButtonChooseTexts = PlaceControl<TButton>(texts, this, u"ButtonChooseTexts", 16, 72, 170, 28);
    ButtonChooseTexts->SetCaption(u"Choose Text Files");
    ButtonChooseTexts->SetOnClick(TNotifyEvent(this, &TFormStartWizardC::ChooseTextsClick));
    ListBoxTexts = PlaceControl<TListBox>(texts, this, u"ListBoxTexts", 16, 108, 468, 150);

    TAdvOfficePage* search = Pages[wp_search_word];
    MemoExamples = PlaceControl<TMemo>(search, this, u"MemoExamples", 8, 8, 484, 110);
    MemoExamples->SetText(kExamples);
    MemoExamples->SetReadOnly(true);
    ComboBoxSearchWord = PlaceControl<TComboBox>(search, this, u"ComboBoxSearchWord", 8, 128, 300, 28);
    ComboBoxSearchWord->SetOnChange(change);
    auto* file_group = PlaceControl<TLabel>(search, this, u"LabelSWFile", 8, 166, 480, 22);
    file_group->SetCaption(u"or get search-words from a file");
    EditSWFile = PlaceControl<TElFileNameEdit>(search, this, u"EditSWFile", 8, 192, 300, 28);
    ButtonLoadSWFile = PlaceControl<TButton>(search, this, u"ButtonLoadSWFile", 316, 192, 80, 28);
    ButtonLoadSWFile->SetCaption(u"Load");
    ButtonLoadSWFile->SetOnClick(TNotifyEvent(this, &TFormStartWizardC::LoadSWFileClick));
    ButtonEditSWFile = PlaceControl<TButton>(search, this, u"ButtonEditSWFile", 404, 192, 80, 28);
    ButtonEditSWFile->SetCaption(u"Edit");
    ButtonEditSWFile->SetOnClick(TNotifyEvent(this, &TFormStartWizardC::EditSWFileClick));

    TAdvOfficePage* advanced = Pages[wp_advanced];
    auto* context_group = PlaceControl<TLabel>(advanced, this, u"LabelContext", 8, 4, 480, 20);
    context_group->SetCaption(u"context word(s) && context search horizons");
    ComboBoxContext = PlaceControl<TComboBox>(advanced, this, u"ComboBoxContext", 8, 26, 200, 26);
    ComboBoxContext->SetOnChange(change);
    RadioSpan = PlaceControl<TRadioButton>(advanced, this, u"RadioSpan", 216, 26, 80, 24);
    RadioSpan->SetCaption(u"a span");
    RadioExact = PlaceControl<TRadioButton>(advanced, this, u"RadioExact", 300, 26, 80, 24);
    RadioExact->SetCaption(u"exact");
    ListLeftHorizon = PlaceControl<TListBox>(advanced, this, u"ListLeftHorizon", 8, 58, 70, 110);
    ListLeftHorizon->SetHint(u"max. 25 to left of search word");
    ListRightHorizon = PlaceControl<TListBox>(advanced, this, u"ListRightHorizon", 84, 58, 70, 110);
    ListRightHorizon->SetHint(u"max. 25 to right of search word");
    ListExact = PlaceControl<TListBox>(advanced, this, u"ListExact", 160, 58, 70, 110);
    ListExact->SetHint(u"one position only");
    for (TListBox* list : {ListLeftHorizon, ListRightHorizon, ListExact})
        list->SetOnClick(horizon);
    ComboBoxStopContext = PlaceControl<TComboBox>(advanced, this, u"ComboBoxStopContext", 240, 58, 160, 26);
    ComboBoxStopContext->SetHint(u"context word blocker");
    ComboBoxStopContext->SetOnChange(TNotifyEvent(this, &TFormStartWizardC::ComboBoxStopContextChange));
    auto* exclusion_group = PlaceControl<TLabel>(advanced, this, u"LabelExclusion", 8, 176, 480, 20);
    exclusion_group->SetCaption(u"exclude if search is or context contains:");
    ComboBoxExclusion = PlaceControl<TComboBox>(advanced, this, u"ComboBoxExclusion", 8, 198, 200, 26);
    ComboBoxExclusion->SetOnChange(change);
    auto* lemma_group = PlaceControl<TLabel>(advanced, this, u"LabelLemmas", 240, 176, 240, 20);
    lemma_group->SetCaption(u"lemma handling");
    CheckBoxLemmas = PlaceControl<TCheckBox>(advanced, this, u"CheckBoxLemmas", 240, 198, 200, 24);
    CheckBoxLemmas->SetCaption(u"lemma list search");
    CheckBoxLemmas->SetOnClick(radio);

    TAdvOfficePage* batch = Pages[wp_batch];
    RadioOne = PlaceControl<TRadioButton>(batch, this, u"RadioOne", 16, 16, 200, 24);
    RadioOne->SetCaption(u"One");
    RadioTextBatch = PlaceControl<TRadioButton>(batch, this, u"RadioTextBatch", 16, 48, 200, 24);
    RadioTextBatch->SetCaption(u"Text Batch");
    RadioSWBatch = PlaceControl<TRadioButton>(batch, this, u"RadioSWBatch", 16, 80, 200, 24);
    RadioSWBatch->SetCaption(u"SW Batch");
    LabelBatch = PlaceControl<TLabel>(batch, this, u"LabelBatch", 16, 116, 460, 22);
    LabelBatch->SetCaption(u"one zudedevance per text, or one per search word");
    // Ticked before the handlers are attached: RadioClick runs GatherChoices, which uses word
    // lists the constructor has not made at this point.
    RadioOne->SetChecked(true);
    for (TRadioButton* button : {RadioSpan, RadioExact, RadioOne, RadioTextBatch, RadioSWBatch})
        button->SetOnClick(radio);

    // Placed on the form and not on a page, so the summary stays in view whichever page is open.
    // The pager ends at 308 and this list starts at 316.
    ListBoxChosen = PlaceControl<TListBox>(this, u"ListBoxChosen", 8, 316, 504, 126);
}

void TFormStartWizardC::FillHorizonLists() {
    FillList(ListLeftHorizon->Items(), kHorizonListItems, &LeftHorizonText);
    FillList(ListRightHorizon->Items(), kHorizonListItems, &RightHorizonText);
    FillList(ListExact->Items(), kExactListItems, &ExactListText);
    ListExact->SetItemIndex(kExactMiddle);
    TStringList stops;
    for (int i = 0; i < kStopAtItems; ++i)
        stops.Add(CollocateStopAtStr(static_cast<std::uint8_t>(i)));
    ComboBoxStopContext->Items().Assign(stops);
    // The stored horizon is itself the index to select: a to_left of 5 picks item 5. HorizonClick
    // stores the index back in the same way, so the lists must stay in counting order.
    ListLeftHorizon->SetItemIndex(fchoices.context_horizons.to_left);
    ListRightHorizon->SetItemIndex(fchoices.context_horizons.to_right);
    ComboBoxStopContext->SetItemIndex(fchoices.context_stop_at);
}

UnicodeString TFormStartWizardC::SearchWordHistoryFile() {
    return InFolder(u"recent_search_words.txt");
}
UnicodeString TFormStartWizardC::ContextWordHistoryFile() {
    return InFolder(u"recent_context_words.txt");
}
UnicodeString TFormStartWizardC::ExclusionWordHistoryFile() {
    return InFolder(u"recent_exclusion_words.txt");
}

void TFormStartWizardC::LoadHistories() {
    const UnicodeString stored[] = {WordOf(fchoices.zudedevance_word),
                                    WordOf(fchoices.zudedevance_context_word),
                                    WordOf(fchoices.exclusion_word)};
    for (std::size_t i = 0; i < boxes_.size(); ++i) {
        TStringList& items = boxes_[i].box->Items();
        const UnicodeString file = boxes_[i].history_file();
        if (FileExists(file)) {
            try {
                items.LoadFromFile(file);
            } catch (const std::exception&) {
                // A file that cannot be read counts as an empty history, and nothing read before
                // the failure is kept.
                items.Clear();
            }
        }
        const UnicodeString word = Trim(stored[i]);
        // The stored word goes on top unless the history has it already; then it keeps its place,
        // so there is no duplicate.
        if (!word.empty() && items.IndexOf(word) < 0)
            items.Insert(0, word);
    }
    TStringList& searches = ComboBoxSearchWord->Items();
    // The top of the history becomes the current search word, in the local copy and in the shared
    // settings alike. With an empty history both stay as they were.
    if (searches.Count() > 0) {
        SetWord(fchoices.zudedevance_word, searches[0]);
        SetConcSaveRecSearchword(fchoices.zudedevance_word);
    }
}

void TFormStartWizardC::SaveHistoryLists() {
    // Set before the loop, so that the destructor does not try again after a failed save.
    fhistory_saved = true;
    for (const TBox& box : boxes_) {
        const UnicodeString file = box.history_file();
        try {
            box.box->Items().SaveToFile(file, teUnicode);
        } catch (const std::exception&) {
            // Reported file by file while the loop goes on, so one failure does not cost the other
            // histories.
            Kvane_error_dlgs_1::FailedToSave(file);
        }
    }
}

void TFormStartWizardC::FormShown(TObject*) {
    RadioSpan->SetChecked(true);
    ShowTextsState();
    RefreshChosenList(false);
    // Raised last. Until then CheckTagCharacters asks nothing and PageChanged gathers nothing, so
    // text the form puts into its boxes for the first showing is not treated as typed.
    ReadyToFuss = true;
}

// Shows the wizard with or without chosen texts, after reading the shared settings again. The
// controls that depend on texts are switched off first and then on as the texts allow, so the
// result does not depend on what was shown before.
void TFormStartWizardC::ShowTextsState() {
    if (fChosenFiles == nullptr)
        return;
    // A new showing can add words, so the histories are due for saving again.
    fhistory_saved = false;
    AddAnySingleCharsToPopupMenu();
    GetConcSaveRec(fchoices);
    UnicodeString word = WordOf(fchoices.zudedevance_word);
    if (word.empty() && ComboBoxSearchWord->Items().Count() > 0)
        word = ComboBoxSearchWord->Items()[0];
    ComboBoxSearchWord->SetText(word);
    ListLeftHorizon->SetItemIndex(fchoices.context_horizons.to_left);
    ListRightHorizon->SetItemIndex(fchoices.context_horizons.to_right);
    ComboBoxStopContext->SetItemIndex(fchoices.context_stop_at);
    ButtonOK->SetEnabled(false);
    LabelMake->SetEnabled(false);
    LabelBatch->SetEnabled(false);
    LabelTexts->SetEnabled(true);
    ButtonChooseTexts->SetEnabled(true);
    const std::int32_t count = fChosenFiles->FileCount();
    TStringList names;
    for (std::int32_t i = 0; i < count; ++i)
        names.Add(fChosenFiles->FullFilename(i));
    ListBoxTexts->Items().Assign(names);
    const UnicodeString kind = u"zudedevance";
    if (count > 0) {
        ShowPage(wp_search_word);
        ButtonOK->SetEnabled(true);
        LabelMake->SetEnabled(true);
        // The count is passed as a double because %n formats a floating-point value; .0 leaves out
        // the decimals.
        UnicodeString text = Format(u"You have %.0n text file(s) chosen", {static_cast<double>(count)});
        if (count == 1) {
            text += u" (" + fChosenFiles->FullFilename(0) + u")";
            LabelMake->SetCaption(Format(u"Make a %s based on it", {kind}));
        } else {
            LabelBatch->SetEnabled(true);
            LabelMake->SetCaption(Format(u"You can make one %s based on these files...", {kind}));
        }
        LabelTexts->SetCaption(text);
        ButtonChooseTexts->SetCaption(u"&Change Selection");
    } else {
        LabelTexts->SetCaption(Format(u"To make a %s, you need to choose one or more text files.", {kind}));
        LabelMake->SetCaption(u"");
        ButtonChooseTexts->SetCaption(u"&Choose Texts Now");
        ShowPage(wp_texts);
    }
}

void TFormStartWizardC::CheckTagCharacters(TBox& box) {
    const UnicodeString text = box.box->Text();
    // The question is for text changed in a box that is in use. Text already dealt with in an
    // earlier pass has its flag lowered and goes through.
    if (!ReadyToFuss || !box.box->Enabled() || !box.box->Visible() || !box.modified || text.empty())
        return;
    // Lowered before the question is put: the dialog may take the focus from the box, and BoxExit
    // would then gather again and come back here. With the flag still up, the same question would
    // be asked twice.
    box.modified = false;
    TTextsett_rec32 text_settings{};
    GetTextSettings(text_settings);
    if (!HoldsMarkupCharacter(text, text_settings.ignore_tags))
        return;
    // Yes sets zudedevancing_tags and keeps the text as typed; any other answer has the text
    // rewritten by QuoteTagMarkChars. GatherChoices therefore reads the boxes after this check,
    // not before.
    if (Kvane_error_dlgs_1::ChangeTagOpenMarks(this, text) == Kvane_error_dlgs_1::kAnswerYes)
        fchoices.zudedevancing_tags = 1;
    else
        box.box->SetText(QuoteTagMarkChars(text));
}

// Brings the controls into fchoices and the word lists. False means there is nothing to search for
// yet, neither a typed word nor words from a file; the three words are copied to fchoices even
// then, but the context and exclusion flags and the summary stay as they were. OKClick is the one
// caller that uses the result, since an incomplete form is normal while it is being filled in.
bool TFormStartWizardC::GatherChoices() {
    // Typed words are gathered anew at each call, so the old ones go first; an edited word would
    // otherwise stand beside its earlier form. Words from a file are kept.
    if (!WizardSearchWordItems->FromAFile())
        WizardSearchWordItems->Clear();
    for (TBox& box : boxes_)
        box.box->SetText(Trim(box.box->Text()));
    for (TBox& box : boxes_)
        CheckTagCharacters(box);
    fchoices.auto_lemmatise_collocs = CheckBoxLemmas->Checked() ? 1 : 0;
    const UnicodeString typed = ComboBoxSearchWord->Text();
    const UnicodeString context = ComboBoxContext->Text();
    const UnicodeString exclusion = ComboBoxExclusion->Text();
    SetWord(fchoices.zudedevance_word, typed);
    SetWord(fchoices.zudedevance_context_word, context);
    SetWord(fchoices.exclusion_word, exclusion);
    const bool from_file = WizardSearchWordItems->FromAFile() && WizardSearchWordItems->Count() > 0;
    if (typed.empty() && !from_file)
        return false;
    // The box is disabled while a file supplies the words, and its text then takes no part in the
    // search or the history.
    if (ComboBoxSearchWord->Enabled()) {
        if (global_keeping_log)
            AddToLogFile(ComboBoxSearchWord->Name() + u": " + typed);
        WizardSearchWordItems->AddedSearchWords(typed);
        TStringList& history = ComboBoxSearchWord->Items();
        const int at = history.IndexOf(typed);
        // Moves the word to the top without doubling it. With "cat", "dog" in the history, typing
        // "dog" finds it at 1, deletes it there and inserts it at 0; a new word gives -1 and is
        // just inserted; a word already on top is left alone.
        if (at != 0) {
            if (at > 0)
                history.Delete(at);
            history.Insert(0, typed);
        }
    }
    // Words from a file can bring context words of their own, so a context may be wanted while the
    // context box is empty.
    fchoices.with_context = !context.empty() || WizardSearchWordItems->HasAnyContextWords ? 1 : 0;
    if (fchoices.with_context != 0) {
        WizardContextWordItems->require_one_context_word_position = fchoices.context_exact_gap_required != 0;
        if (ComboBoxStopContext->ItemIndex() >= 0)
            fchoices.context_stop_at = static_cast<std::uint8_t>(ComboBoxStopContext->ItemIndex());
        if (!context.empty())
            WizardContextWordItems->AddedSearchWords(context);
    }
    fchoices.with_exclusion = exclusion.empty() ? 0 : 1;
    if (!exclusion.empty())
        WizardExclusionWordItems->AddedSearchWords(exclusion);
    RefreshChosenList(true);
    return true;
}

// Adds the lemma forms of the typed words as further search words, marked as automatic. Without a
// loaded lemma list nothing is added.
void TFormStartWizardC::AddLemmaVariants() {
    if (!EnsureLemmaListLoaded())
        return;
    const UnicodeString typed = ComboBoxSearchWord->Text();
    // Collected first and added after the loop, because adding inside it would lengthen the very
    // list being walked through.
    std::vector<UnicodeString> variants;
    for (int i = 0; i < WizardSearchWordItems->Count(); ++i) {
        // Forms added by an earlier pass are not looked up again; otherwise repeated refreshes
        // would add variants of variants.
        if (WizardSearchWordItems->GetAutoLemmaAdded(i))
            continue;
        const TSearch_word_format_rec rec = WizardSearchWordItems->GetSWR(i);
        if (rec.typed_in_text.empty() || typed.find(rec.typed_in_text) == UnicodeString::npos)
            continue;
        const char16_t* found = LemmaVariantsOf(tt_tindral, rec.typed_in_text.c_str(), u"\t");
        UnicodeString joined = found != nullptr ? found : u"";
        std::size_t start = 0;
        while (start < joined.size()) {
            // The end of the text closes the last form. In "go", tab, "went" the first tab is at 2
            // and gives "go"; from 3 on no tab is found, so the size, 7, is taken and gives
            // "went". Start then becomes 8 and the loop ends. Two tabs in a row give no empty
            // form.
            const std::size_t tab = std::min(joined.find(u'\t', start), joined.size());
            if (tab > start)
                variants.push_back(joined.substr(start, tab - start));
            start = tab + 1;
        }
    }
    for (const UnicodeString& variant : variants)
        WizardSearchWordItems->AddedSearchWords(variant, true);
}

// Marks the pages that hold a choice, so that it can be seen from another page. The captions are
// rebuilt from their plain text; adding to the current caption would pile up badges.
void TFormStartWizardC::ShowBadges() {
    auto badge = [](bool on) { return on ? BadgeString(1) : UnicodeString(); };
    const bool texts = fChosenFiles != nullptr && fChosenFiles->FileCount() > 0;
    const bool advanced =
        CheckBoxLemmas->Checked() || !ComboBoxContext->Text().empty() || !ComboBoxExclusion->Text().empty();
    const bool batch = RadioTextBatch->Checked() || RadioSWBatch->Checked();
    Pages[wp_texts]->SetCaption(u"Texts" + badge(texts));
    Pages[wp_advanced]->SetCaption(u"Advanced" + badge(advanced));
    Pages[wp_batch]->SetCaption(u"Batch" + badge(batch));
}

// Brings the summary up to date and clears the word lists whose boxes are empty. Callers pass
// false for with_lemmas when the form is shown, a file is loaded or cleared, or the context or
// exclusion box changes, and so spare the lemma look-up.
void TFormStartWizardC::RefreshChosenList(bool with_lemmas) {
    ListBoxChosen->Items().Clear();
    // An empty search box says nothing about words from a file, so those stay.
    if (ComboBoxSearchWord->Text().empty() && !WizardSearchWordItems->FromAFile())
        WizardSearchWordItems->Clear();
    if (ComboBoxContext->Text().empty())
        WizardContextWordItems->Clear();
    if (ComboBoxExclusion->Text().empty())
        WizardExclusionWordItems->Clear();
    // Comes before the words are collected below, so that the added forms are listed as well.
    if (with_lemmas && CheckBoxLemmas->Checked() && GetLemmaMatchStopWanted(tt_tindral, 0))
        AddLemmaVariants();
    std::vector<TChosenSearchWord> words;
    for (int i = 0; i < WizardSearchWordItems->Count(); ++i) {
        const TSearch_word_format_rec rec = WizardSearchWordItems->GetSWR(i);
        words.push_back({rec.typed_in_text, rec.sw_context_needed});
    }
    ShowBadges();
    const UnicodeString context = ComboBoxContext->Text();
    // BoxChange gets here without GatherChoices, so a context word just typed may not be in its
    // list yet. The index test keeps the same text from being added again.
    if (!words.empty() && !context.empty() && WizardContextWordItems->TypeInIndexOf(context) < 0)
        WizardContextWordItems->AddedSearchWords(context);
    const UnicodeString horizon =
        HorizonListing(RadioExact->Checked(), fchoices.context_exact_gap_required, fchoices.context_horizons);
    TStringList lines;
    for (const UnicodeString& line : ChosenListLines(words, context, horizon, ComboBoxExclusion->Text()))
        lines.Add(line);
    ListBoxChosen->Items().Assign(lines);
}

TFormStartWizardC::TBox* TFormStartWizardC::BoxOf(TObject* sender) {
    for (TBox& box : boxes_)
        if (box.box == sender)
            return &box;
    return nullptr;
}

// Sends the word to the shared settings at each change, while fchoices gets it later from
// GatherChoices. The flag set here is what lets CheckTagCharacters put its question. The last
// branch needs no test, as boxes_ holds just three boxes.
void TFormStartWizardC::BoxChange(TObject* Sender) {
    TBox* box = BoxOf(Sender);
    if (box == nullptr)
        return;
    box->modified = true;
    Tsearch_word32 word{};
    SetWord(word, box->box->Text());
    if (box->box == ComboBoxSearchWord)
        SetConcSaveRecSearchword(word);
    else if (box->box == ComboBoxContext)
        SetConcSaveRecContextword(word);
    else
        SetConcSaveRecExclusionword(word);
    RefreshChosenList(box->box == ComboBoxSearchWord);
}

// Serves all three lists. A click in a list also ticks the radio button it belongs to, so the user
// need not choose between span and exact first.
void TFormStartWizardC::HorizonClick(TObject* Sender) {
    if (Sender == ListExact) {
        RadioExact->SetChecked(true);
        const int index = ListExact->ItemIndex();
        if (index >= 0) {
            const std::int32_t gap = ExactGapOfCode(ExactListCode(index));
            // The gap and the horizons are set together, so that both describe the same position.
            fchoices.context_exact_gap_required = gap;
            fchoices.context_horizons = HorizonsOfExactGap(gap);
        }
    } else {
        RadioSpan->SetChecked(true);
        if (Sender == ListLeftHorizon && ListLeftHorizon->ItemIndex() >= 0)
            fchoices.context_horizons.to_left = static_cast<std::int16_t>(ListLeftHorizon->ItemIndex());
        if (Sender == ListRightHorizon && ListRightHorizon->ItemIndex() >= 0)
            fchoices.context_horizons.to_right = static_cast<std::int16_t>(ListRightHorizon->ItemIndex());
    }
    // Needed after the values are in place: the tick above may have gathered already through
    // RadioClick, but with the old horizons.
    GatherChoices();
}

void TFormStartWizardC::RadioClick(TObject*) {
    GatherChoices();
}

void TFormStartWizardC::LoadSWFileClick(TObject*) {
    // The caption is the button's state: "Load" reads the file, while "Clear 12" drops the 12
    // words read from it. Whoever changes these texts has to change this test too.
    if (ButtonLoadSWFile->Caption().find(u"Clear") != UnicodeString::npos) {
        ButtonLoadSWFile->SetCaption(u"Load");
        WizardSearchWordItems->Clear();
        ComboBoxSearchWord->SetEnabled(true);
        RefreshChosenList(false);
        return;
    }
    const UnicodeString file = EditSWFile->Text();
    if (file.empty() || !FileExists(file))
        return;
    // Cleared first, so the list holds words from the file alone. If the load fails or finds
    // nothing, the search box stays enabled for typing.
    WizardSearchWordItems->Clear();
    ListBoxChosen->Items().Clear();
    if (!WizardSearchWordItems->LoadFromFile(file, fchoices.entries_wanted_per_sw) ||
        WizardSearchWordItems->Count() == 0)
        return;
    // The disabled box is what later tells GatherChoices to leave its text out and ShowPage not to
    // give it the focus.
    ComboBoxSearchWord->SetEnabled(false);
    // Kept in the shared settings, from which the constructor fills the file box.
    SetZudedevanceSWFilename(file.c_str());
    ButtonLoadSWFile->SetCaption(u"Clear " + IntToStr(WizardSearchWordItems->Count()));
    RefreshChosenList(false);
}

void TFormStartWizardC::EditSWFileClick(TObject*) {
    const char16_t* folder = GetUserReadWriteFolder();
    TryToEdit(Handle(), EditSWFile->Text(), folder != nullptr ? folder : u"");
}

// With nothing selected the index is -1, which is raised to 0. The value is then read back, so
// fchoices agrees with what the shared settings hold. Just this field is taken over, as fchoices
// may carry other choices not stored yet.
void TFormStartWizardC::ComboBoxStopContextChange(TObject*) {
    SetConcSaveRecContextStopAt(
        static_cast<Tcollocates_stop_at>(std::max(0, ComboBoxStopContext->ItemIndex())));
    TConcSettingsRec32 stored{};
    GetConcSaveRec(stored);
    fchoices.context_stop_at = stored.context_stop_at;
}

// The order counts: gather, adjust for a span, store, and then tell the main window to start,
// because the message carries the batch flag and list kind but not the settings. With no search
// word the wizard stays open and nothing is sent.
void TFormStartWizardC::OKClick(TObject*) {
    SWBatch = false;
    if (!GatherChoices())
        return;
    // A click on a span list or on the span button leaves the gap of an earlier exact choice in
    // fchoices, and GatherChoices has just set the flag from that gap. Both are dropped here,
    // before the settings are stored.
    if (RadioSpan->Checked()) {
        WizardContextWordItems->require_one_context_word_position = false;
        fchoices.context_exact_gap_required = 0;
    }
    SetConcSaveRec(fchoices);
    std::uint32_t batch = 0;
    if (RadioTextBatch->Checked())
        batch = 1;
    // Both kinds of batch send 1 in the message; SWBatch tells the batch by search word from the
    // one by text.
    if (RadioSWBatch->Checked()) {
        SWBatch = true;
        batch = 1;
    }
    PostMessage(main_window_, kMsgStartZudedevance, batch, lt_zudedevance_list);
    Close();
}

void TFormStartWizardC::ChooseTextsClick(TObject*) {
    // The chooser lives in the controller: without one nothing would answer.
    if (!ControllerRunningOrStarted())
        return;
    BringControllerForward();
    // Done before the command goes out, so that the window to be answered is already known when
    // the chooser reports back to WndProc.
    SetActiveChildToolWindow(tt_tindral, Handle());
    // A controller that runs but cannot be reached (gone meanwhile, or
    // frozen with its queue full) would otherwise leave the button doing
    // nothing.
    if (!PostControllerCommand(kChooseTextsCommand))
        MessageBox(Tool_Name(tt_shell) + u" does not answer, so the texts cannot be chosen now. Close " +
                       Tool_Name(tt_shell) + u" and start it again.",
                   StripHotkey(ButtonChooseTexts->Caption()), MB_ICONWARNING);
}

void TFormStartWizardC::HelpClick(TObject*) {
    if (TDataModuleKorvane* data_module = ToolDataModule())
        data_module->HandleAHelpFileChoice(kHelpContext);
}

// Closes without SetConcSaveRec, so choices held just in fchoices, such as a clicked horizon, are
// not stored.
void TFormStartWizardC::CancelClick(TObject*) {
    Close();
}

void TFormStartWizardC::keyPressEvent(QKeyEvent* event) {
    // Plain Escape cancels; with a modifier key it goes on to the base class like other keys.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        CancelClick(nullptr);
        return;
    }
    TFormKNWizard::keyPressEvent(event);
}

void TFormStartWizardC::WndProc(TMessage& Message) {
    // Command messages end here, even those with a code not handled below; other messages go to
    // the base class.
    if (Message.Msg == kMsgCommand) {
        const std::uint16_t code = MessageFromCallingProgram(Message).code_and_tool.code;
        if (code == kCommandSingleChars)
            AddAnySingleCharsToPopupMenu();
        // The chooser tells the window that asked for texts, which is this
        // wizard while it is open; the main window owns the chosen texts and
        // shows the wizard again with them. A wizard cancelled meanwhile
        // stays closed: the texts chosen are read again at the next start.
        else if (code == kReloadChosenTextsCommand && isVisible())
            PostMessage(main_window_, Message.Msg, Message.WParam, Message.LParam);
        return;
    }
    TFormKNWizard::WndProc(Message);
}

// Offers the character from GetTempOne32char as a menu item, with the newest on top.
void TFormStartWizardC::AddAnySingleCharsToPopupMenu() {
    const std::int32_t ch = GetTempOne32char();
    // The menu must not change while it is open, because its actions refer to these items.
    if (ch == 0 || FPopupActive)
        return;
    // CharItemClick takes the character back from the end of this caption, so nothing may follow
    // it. The caption also serves to find a character that is already offered.
    const UnicodeString caption = Format(u"Paste %s", {CharacterText(static_cast<char32_t>(ch))});
    TMenuItem* root = PopupMenu1->Items();
    int char_items = 0;
    for (int i = 0; i < root->Count(); ++i) {
        if (root->Items(i)->Tag() != kCharItemTag)
            continue;
        if (root->Items(i)->Caption() == caption)
            return;
        ++char_items;
    }
    // The oldest characters go, so that the new one makes at most 14; the
    // other items stay.
    for (int i = root->Count() - 1; i >= 0 && char_items >= kMaxCharItems; --i)
        if (root->Items(i)->Tag() == kCharItemTag) {
            // New items go in at the top, so walking up from the end meets the oldest first, and a
            // deletion does not move the items still to be visited.
            root->Delete(i);
            --char_items;
        }
    auto* item = new TMenuItem(this);
    item->SetTag(kCharItemTag);
    item->SetCaption(caption);
    item->SetOnClick(TNotifyEvent(this, &TFormStartWizardC::CharItemClick));
    root->Insert(0, item);
}

void TFormStartWizardC::PopupMenu1Popup(TObject*) {
    UnicodeString text;
    if (ClipboardText(text) && !text.empty())
        PasteItem->SetCaption(u"Paste");
}

// An open menu can take the focus away, so the box it was opened for comes first. When no box has
// the focus the search word box is the target.
TComboBox* TFormStartWizardC::FocusedBox() {
    if (popup_box_ != nullptr)
        return popup_box_;
    for (const TBox& box : boxes_)
        if (box.box->Widget()->isAncestorOf(QApplication::focusWidget()))
            return box.box;
    return ComboBoxSearchWord;
}

// Inserts at the cursor, replacing a selection, where the box has a line editor; otherwise the
// text goes to the end. BoxChange is called directly, so the shared settings and the summary
// follow in both cases.
void TFormStartWizardC::InsertIntoBox(TComboBox* box, const UnicodeString& text) {
    if (auto* combo = box->Widget()->findChild<QComboBox*>();
        combo != nullptr && combo->lineEdit() != nullptr)
        combo->lineEdit()->insert(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())));
    else
        box->SetText(box->Text() + text);
    BoxChange(box);
}

void TFormStartWizardC::CharItemClick(TObject* Sender) {
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (item == nullptr || item->Caption().empty())
        return;
    const UnicodeString& caption = item->Caption();
    // The character is the caption's last; a supplementary one takes two units.
    const std::size_t units =
        caption.size() >= 2 && caption.back() >= 0xDC00 && caption.back() <= 0xDFFF ? 2 : 1;
    // "Paste é" with a one-unit é has 7 units, so the cut starts at 6. Taking one unit of a
    // surrogate pair would insert half a character.
    InsertIntoBox(FocusedBox(), caption.substr(caption.size() - units));
}

void TFormStartWizardC::PasteClick(TObject*) {
    UnicodeString text;
    if (ClipboardText(text))
        InsertIntoBox(FocusedBox(), text);
}

} // namespace kn

namespace kn {

void TFormStartWizardC::HookBoxEvents() {
    for (const TBox& box : boxes_) {
        TComboBox* control = box.box;
        auto* combo = control->Widget()->findChild<QComboBox*>();
        if (combo == nullptr)
            continue;
        // In an editable combo box the inner line editor gets the focus and the right clicks, so
        // the hooks have to sit there and not on the combo box.
        QWidget* editor = combo->lineEdit() != nullptr ? static_cast<QWidget*>(combo->lineEdit()) : combo;
        // Qt emits customContextMenuRequested under this policy; with the default one the editor
        // would show its own menu.
        editor->setContextMenuPolicy(Qt::CustomContextMenu);
        hook_connections_.push_back(QObject::connect(
            editor, &QWidget::customContextMenuRequested, this, [this, control, editor](QPoint at) {
                const std::unique_ptr<QMenu> menu = BoxPopupMenu(control);
                menu->exec(editor->mapToGlobal(at));
            }));
        // Opening the popup menu takes the focus as well. FPopupActive, raised by BoxPopupMenu
        // before the menu is shown, keeps that from counting as leaving the box.
        event_hooks_.push_back(new TEventHook(editor, [this, control](QEvent* event) {
            if (event->type() == QEvent::FocusOut && !FPopupActive)
                BoxExit(control);
        }));
    }
    if (auto* tabs = PageControl1->findChild<QTabWidget*>())
        hook_connections_.push_back(
            QObject::connect(tabs, &QTabWidget::currentChanged, this, [this](int) { PageChanged(); }));
}

void TFormStartWizardC::ShowPage(TWizardPage page) {
    // The page change is signalled during the call below, and the flag tells PageChanged that it
    // came from the code and not from the user.
    showing_page_ = true;
    PageControl1->SetActivePageIndex(page);
    showing_page_ = false;
    // The word is typed at once, over the last one; the examples are only
    // read.
    if (page == wp_search_word && ComboBoxSearchWord->Enabled())
        if (auto* box = ComboBoxSearchWord->Widget()->findChild<QComboBox*>()) {
            box->setFocus();
            if (box->lineEdit() != nullptr)
                box->lineEdit()->selectAll();
        }
}

// Builds a new Qt menu from the items of PopupMenu1. The flag and the box are set here and reset
// when the menu is destroyed, so the caller has to keep the menu alive until the choice has been
// made; FocusedBox needs the box for that long.
std::unique_ptr<QMenu> TFormStartWizardC::BoxPopupMenu(TComboBox* Box) {
    FPopupActive = true;
    popup_box_ = Box;
    PopupMenu1Popup(PopupMenu1);
    auto menu = std::make_unique<QMenu>();
    // The popup ends with its menu.
    QObject::connect(menu.get(), &QObject::destroyed, this, [this] {
        FPopupActive = false;
        popup_box_ = nullptr;
    });
    TMenuItem* root = PopupMenu1->Items();
    for (int i = 0; i < root->Count(); ++i) {
        TMenuItem* item = root->Items(i);
        QAction* action = menu->addAction(
            QString::fromUtf16(item->Caption().data(), static_cast<qsizetype>(item->Caption().size())));
        // The item is the context of the connection, so once it is deleted the action no longer
        // calls it.
        QObject::connect(action, &QAction::triggered, item, [item] { item->Click(); });
    }
    return menu;
}

// The visibility test leaves out a loss of focus that comes after the wizard has been hidden.
void TFormStartWizardC::BoxExit(TObject* Sender) {
    if (!closing_down_ && BoxOf(Sender) != nullptr && isVisible())
        GatherChoices();
}

// Gathers when the user changes the page, but not while ShowPage switches it, before the first
// showing is complete, or during destruction.
void TFormStartWizardC::PageChanged() {
    if (!closing_down_ && !showing_page_ && ReadyToFuss)
        GatherChoices();
}

} // namespace kn
