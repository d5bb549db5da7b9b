// The getting-started wizard of the zudedevancer: whether texts are chosen,
// and the search word; OK hands the choice to the main window through the
// shared settings and one posted message. The other pages (context words,
// exclusion, lemmas, batches) come with the rest of the wizard.
#pragma once

#include "components/styledlist/baseTMSStyleable_F.h"
#include "genpack1/Kdef.h"
#include "genpack1/search_engines_do.h"
#include "platform/ui/qt/std_controls.h"

#include <memory>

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

class TFormStartWizardC : public TFormKNWizard {
public:
    // `main_window` receives the start message.
    TFormStartWizardC(TComponent* owner, HWND main_window);
    ~TFormStartWizardC() override;

    TLabel* LabelTexts = nullptr;
    TLabel* LabelMake = nullptr;
    TButton* ButtonChooseTexts = nullptr;
    TComboBox* ComboBoxSearchWord = nullptr;
    TButton* ButtonOK = nullptr;
    TButton* ButtonHelp = nullptr;

    std::unique_ptr<TSearchWordItems> WizardSearchWordItems;
    bool SWBatch = false;

    // The labels, buttons and search box for the chosen texts.
    void ShowTextsState();
    // The search words of the box, parsed; true when there is one.
    bool GatherChoices();
    // "recent_search_words.txt" in the user's read-write folder.
    static UnicodeString SearchWordHistoryFile();
    void SaveHistoryLists();
    void OKClick(TObject* Sender);
    void ChooseTextsClick(TObject* Sender);

private:
    void LoadHistory();
    void FormShown(TObject* Sender);
    HWND main_window_;
    TConcSettingsRec32 fchoices{};
    bool fhistory_saved = false;
};

} // namespace kn
