#include "tindral/StartWizardC.h"

#include "core/input/shared_chosen_files.h"
#include "core/shell/kvane_minimal.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_types_mini.h"
#include "platform/rtl/sysutils.h"
#include "platform/suite/Kvane_error_dlgs_1.h"
#include "platform/win/messages.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "tindral/frame/BaseWizards.h"
#include "tindral/frame/multi_tool_base.h"

#include <algorithm>

namespace kn {
namespace {

constexpr std::uint16_t kChooseTextsCommand = 1240;
constexpr std::int32_t kMaxWordChars = 80;

UnicodeString WordOf(const eightywidechar& word) {
    return UnicodeString(word, std::find(word, word + kMaxWordChars, u'\0'));
}

void SetWord(eightywidechar& word, const UnicodeString& text) {
    const std::size_t n = std::min<std::size_t>(text.size(), kMaxWordChars);
    std::fill(word, word + kMaxWordChars + 1, u'\0');
    std::copy_n(text.begin(), n, word);
}

TButton* NewButton(TForm* form, const char16_t* name, const char16_t* caption, int left, int top) {
    auto* button = new TButton(form);
    button->SetName(name);
    button->SetCaption(caption);
    button->SetParent(form);
    button->SetBounds(left, top, 150, 28);
    return button;
}

TLabel* NewLabel(TForm* form, const char16_t* name, int top) {
    auto* label = new TLabel(form);
    label->SetName(name);
    label->SetParent(form);
    label->SetBounds(16, top, 460, 22);
    return label;
}

} // namespace

TFormKNWizard::TFormKNWizard(TComponent* owner) : TTMSStyleableRepositoryForm(owner) {}

TFormStartWizardC::TFormStartWizardC(TComponent* owner, HWND main_window)
    : TFormKNWizard(owner), main_window_(main_window) {
    SetName(u"FormStartWizardC");
    SetCaption(u"Getting Started...");
    SetBounds(120, 120, 500, 260);
    LabelTexts = NewLabel(this, u"LabelTexts", 12);
    LabelMake = NewLabel(this, u"LabelMake", 36);
    ButtonChooseTexts = NewButton(this, u"ButtonChooseTexts", u"Choose Text Files", 16, 64);
    ButtonChooseTexts->SetOnClick(TNotifyEvent(this, &TFormStartWizardC::ChooseTextsClick));
    ComboBoxSearchWord = new TComboBox(this);
    ComboBoxSearchWord->SetName(u"ComboBoxSearchWord");
    ComboBoxSearchWord->SetParent(this);
    ComboBoxSearchWord->SetBounds(16, 110, 300, 28);
    ButtonHelp = NewButton(this, u"ButtonHelp", u"Help", 180, 200);
    ButtonOK = NewButton(this, u"ButtonOK", u"OK", 336, 200);
    ButtonOK->SetOnClick(TNotifyEvent(this, &TFormStartWizardC::OKClick));
    SetOnShow(TNotifyEvent(this, &TFormStartWizardC::FormShown));
    SetupFormInputAids(this);
    GetConcSaveRec(fchoices);
    TTextsett_rec32 text_settings{};
    GetTextSettings(text_settings);
    WizardSearchWordItems =
        std::make_unique<TSearchWordItems>(text_settings.ignore_tags, text_settings.language_info.lcid, true);
    LoadHistory();
    DoCreate();
}

TFormStartWizardC::~TFormStartWizardC() {
    if (!fhistory_saved)
        SaveHistoryLists();
}

UnicodeString TFormStartWizardC::SearchWordHistoryFile() {
    const char16_t* folder = GetUserReadWriteFolder();
    return UnicodeString(folder != nullptr ? folder : u"") + u"/recent_search_words.txt";
}

void TFormStartWizardC::LoadHistory() {
    TStringList& items = ComboBoxSearchWord->Items();
    const UnicodeString file = SearchWordHistoryFile();
    if (FileExists(file)) {
        try {
            items.LoadFromFile(file);
        } catch (const std::exception&) {
            items.Clear();
        }
    }
    const UnicodeString stored = Trim(WordOf(fchoices.zudedevance_word));
    if (!stored.empty() && items.IndexOf(stored) < 0)
        items.Insert(0, stored);
    if (items.Count() > 0) {
        SetWord(fchoices.zudedevance_word, items[0]);
        SetConcSaveRecSearchword(fchoices.zudedevance_word);
    }
    ComboBoxSearchWord->SetText(WordOf(fchoices.zudedevance_word));
}

void TFormStartWizardC::SaveHistoryLists() {
    fhistory_saved = true;
    const UnicodeString file = SearchWordHistoryFile();
    try {
        ComboBoxSearchWord->Items().SaveToFile(file, teUnicode);
    } catch (const std::exception&) {
        Kvane_error_dlgs_1::FailedToSave(file);
    }
}

void TFormStartWizardC::FormShown(TObject*) {
    ShowTextsState();
    ReadyToFuss = true;
}

void TFormStartWizardC::ShowTextsState() {
    if (fChosenFiles == nullptr)
        return;
    fhistory_saved = false;
    GetConcSaveRec(fchoices);
    UnicodeString word = WordOf(fchoices.zudedevance_word);
    if (word.empty() && ComboBoxSearchWord->Items().Count() > 0)
        word = ComboBoxSearchWord->Items()[0];
    ComboBoxSearchWord->SetText(word);
    ButtonOK->SetEnabled(false);
    LabelMake->SetEnabled(false);
    LabelTexts->SetEnabled(true);
    ButtonChooseTexts->SetEnabled(true);
    const std::int32_t count = fChosenFiles->FileCount();
    if (count > 0) {
        ButtonOK->SetEnabled(true);
        LabelMake->SetEnabled(true);
        UnicodeString text = Format(u"You have %.0n text file(s) chosen", {static_cast<double>(count)});
        if (count == 1) {
            text += u" (" + fChosenFiles->FullFilename(0) + u")";
            LabelMake->SetCaption(Format(u"Make a %s based on it", {UnicodeString(u"zudedevance")}));
        } else {
            LabelMake->SetCaption(
                Format(u"You can make one %s based on these files...", {UnicodeString(u"zudedevance")}));
        }
        LabelTexts->SetCaption(text);
        ButtonChooseTexts->SetCaption(u"Change Selection");
    } else {
        LabelTexts->SetCaption(Format(u"To make a %s, you need to choose one or more text files.",
                                      {UnicodeString(u"zudedevance")}));
        LabelMake->SetCaption(u"");
        ButtonChooseTexts->SetCaption(u"Choose Texts Now");
    }
}

bool TFormStartWizardC::GatherChoices() {
    WizardSearchWordItems->Clear();
    const UnicodeString typed = Trim(ComboBoxSearchWord->Text());
    ComboBoxSearchWord->SetText(typed);
    SetWord(fchoices.zudedevance_word, typed);
    if (typed.empty())
        return false;
    if (global_keeping_log)
        AddToLogFile(ComboBoxSearchWord->Name() + u": " + typed);
    WizardSearchWordItems->AddedSearchWords(typed);
    TStringList& history = ComboBoxSearchWord->Items();
    const int at = history.IndexOf(typed);
    if (at != 0) {
        if (at > 0)
            history.Delete(at);
        history.Insert(0, typed);
    }
    return true;
}

void TFormStartWizardC::OKClick(TObject*) {
    SWBatch = false;
    if (!GatherChoices())
        return;
    fchoices.context_exact_gap_required = 0;
    SetConcSaveRec(fchoices);
    PostMessage(main_window_, kMsgStartZudedevance, 0, lt_zudedevance_list);
    Close();
}

void TFormStartWizardC::ChooseTextsClick(TObject*) {
    BringControllerForward();
    SetActiveChildToolWindow(tt_tindral, Handle());
    PostControllerCommand(kChooseTextsCommand);
}

} // namespace kn
