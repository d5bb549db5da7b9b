// The getting-started wizard of the zudedevancer: whether texts are chosen,
// the search word (typed, or a file of search words), an optional context
// word with its horizons or exact position, an optional exclusion word, the
// lemma option and the choice between one zudedevance and a batch. OK hands
// the choice to the main window through the shared settings and one posted
// message.
#pragma once

#include "components/styledlist/baseTMSStyleable_F.h"
#include "genpack1/Kdef.h"
#include "genpack1/search_engines_do.h"
#include "platform/ui/qt/lmd_controls.h"
#include "platform/ui/qt/menu_extras.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/tms_controls.h"

#include <QMetaObject>
#include <array>
#include <memory>
#include <vector>

class QKeyEvent;
class QMenu;

namespace kn {

class TKNFileDetails;

// The wizard base of the program's wizards: the chosen texts it shows, and
// whether its first show has ended.
class TFormKNWizard : public TTMSStyleableRepositoryForm {
public:
    explicit TFormKNWizard(TComponent* owner);
    TKNFileDetails* ChosenFiles() const { return fChosenFiles; }
    void SetChosenFiles(TKNFileDetails* files) { fChosenFiles = files; }
    bool ReadyToFuss = false;

protected:
    TKNFileDetails* fChosenFiles = nullptr;
};

// The message the wizard posts to the main window on OK: wParam 0 one
// zudedevance, 1 a batch; lParam the zudedevance list type.
inline constexpr std::uint32_t kMsgStartZudedevance = 0x56F;
// The command of another program that offers a character for the popup.
inline constexpr std::uint16_t kCommandSingleChars = 4620;
// Character items kept in the popup below a new one.
inline constexpr int kMaxCharItems = 14;

class TFormStartWizardC : public TFormKNWizard {
public:
    // `main_window` receives the start message.
    TFormStartWizardC(TComponent* owner, HWND main_window);
    ~TFormStartWizardC() override;

    // The pages, in order.
    enum TWizardPage { wp_texts, wp_search_word, wp_advanced, wp_batch };

    TAdvOfficePager* PageControl1 = nullptr;
    std::array<TAdvOfficePage*, 4> Pages{};
    // Texts.
    TLabel* LabelTexts = nullptr;
    TLabel* LabelMake = nullptr;
    TButton* ButtonChooseTexts = nullptr;
    // The chosen texts, one full name a row.
    TListBox* ListBoxTexts = nullptr;
    // Search word.
    TMemo* MemoExamples = nullptr;
    TComboBox* ComboBoxSearchWord = nullptr;
    TElFileNameEdit* EditSWFile = nullptr;
    TButton* ButtonLoadSWFile = nullptr;
    TButton* ButtonEditSWFile = nullptr;
    // Advanced.
    TComboBox* ComboBoxContext = nullptr;
    TRadioButton* RadioSpan = nullptr;
    TRadioButton* RadioExact = nullptr;
    TListBox* ListLeftHorizon = nullptr;
    TListBox* ListRightHorizon = nullptr;
    TListBox* ListExact = nullptr;
    TComboBox* ComboBoxStopContext = nullptr;
    TComboBox* ComboBoxExclusion = nullptr;
    TCheckBox* CheckBoxLemmas = nullptr;
    // Batch.
    TRadioButton* RadioOne = nullptr;
    TRadioButton* RadioTextBatch = nullptr;
    TRadioButton* RadioSWBatch = nullptr;
    TLabel* LabelBatch = nullptr;
    // Below the pages.
    TListBox* ListBoxChosen = nullptr;
    TButton* ButtonOK = nullptr;
    TButton* ButtonCancel = nullptr;
    TButton* ButtonHelp = nullptr;
    TPopupMenu* PopupMenu1 = nullptr;
    TMenuItem* PasteItem = nullptr;

    std::unique_ptr<TSearchWordItems> WizardSearchWordItems;
    std::unique_ptr<TContextWordItems> WizardContextWordItems;
    std::unique_ptr<TExclusionWordItems> WizardExclusionWordItems;
    std::unique_ptr<TTagContextWordItems> WizardTagContextWordItems;
    bool SWBatch = false;
    bool FPopupActive = false;

    // The choices as the wizard holds them, until OK stores them.
    const TConcSettingsRec32& Choices() const { return fchoices; }

    // The labels, buttons and boxes for the chosen texts.
    void ShowTextsState();
    // The boxes' words parsed into the lists; true when there is something
    // to search.
    bool GatherChoices();
    void RefreshChosenList(bool with_lemmas);
    // "recent_search_words.txt", "recent_context_words.txt" and
    // "recent_exclusion_words.txt" in the user's read-write folder.
    static UnicodeString SearchWordHistoryFile();
    static UnicodeString ContextWordHistoryFile();
    static UnicodeString ExclusionWordHistoryFile();
    void SaveHistoryLists();
    // A character from another program of the suite becomes the popup's
    // top item.
    void AddAnySingleCharsToPopupMenu();

    // Handlers, as the controls call them.
    void OKClick(TObject* Sender);
    void ChooseTextsClick(TObject* Sender);
    void HelpClick(TObject* Sender);
    // Cancel, or Escape: the wizard closes and nothing runs.
    void CancelClick(TObject* Sender);
    void BoxChange(TObject* Sender);
    void HorizonClick(TObject* Sender);
    void RadioClick(TObject* Sender);
    void LoadSWFileClick(TObject* Sender);
    void EditSWFileClick(TObject* Sender);
    void ComboBoxStopContextChange(TObject* Sender);
    void PopupMenu1Popup(TObject* Sender);
    void CharItemClick(TObject* Sender);
    void PasteClick(TObject* Sender);
    // The popup a right-click on a box opens: its items, whose insertions
    // go into that box. The menu runs while FPopupActive is set.
    std::unique_ptr<QMenu> BoxPopupMenu(TComboBox* Box);
    // Leaving a box, or the user's choice of another page, gathers the
    // choices.
    void BoxExit(TObject* Sender);
    void PageChanged();

protected:
    void WndProc(TMessage& Message) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct TBox {
        TComboBox* box;
        UnicodeString (*history_file)();
        bool modified;
    };
    void BuildPages();
    void FillHorizonLists();
    void LoadHistories();
    void FormShown(TObject* Sender);
    void CheckTagCharacters(TBox& box);
    void AddLemmaVariants();
    void ShowBadges();
    TBox* BoxOf(TObject* sender);
    // The box the popup's insertion goes to: the focused one, else the
    // search box.
    TComboBox* FocusedBox();
    void InsertIntoBox(TComboBox* box, const UnicodeString& text);
    // Right-clicks and focus changes of the boxes, and the pager's page
    // changes, reach the handlers above.
    void HookBoxEvents();
    // Shows a page without gathering the choices.
    void ShowPage(TWizardPage page);
    TComboBox* popup_box_ = nullptr;
    bool showing_page_ = false;
    // Set while the wizard goes: its pages and boxes report changes then,
    // which the hooks, undone first, no longer pass on.
    bool closing_down_ = false;
    std::vector<QMetaObject::Connection> hook_connections_;
    std::vector<QObject*> event_hooks_;

    HWND main_window_;
    TConcSettingsRec32 fchoices{};
    bool fhistory_saved = false;
    std::array<TBox, 3> boxes_{};
};

} // namespace kn
