// The language chooser's one window, "Languages & Fonts": the installation's
// languages are chosen from those the system knows or made from the current
// one, one is marked as the main language and others as alternatives, and
// each language's font, size and word rules are edited. The rules live in
// ChooseOrAddKNLanguage7_logic; the window shows them and reacts.
#pragma once

#include "genpack3/LinguasNoSistemaU.h"
#include "platform/rtl/graphics_colors.h"
#include "platform/ui/qt/lmd_controls.h"
#include "platform/ui/qt/std_controls.h"
#include "platform/ui/qt/virtual_list_view.h"
#include "tindral/frame/UtilitiesBaseRepositoryF.h"
#include "tindral/frame/instance_control.h"
#include "tools/langdef/ChooseOrAddKNLanguage7_logic.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kn {

// "available languages": several entries may be selected, and the
// selection can be dragged onto "chosen languages".
class TAvailableLanguagesList : public TListBox {
    Q_OBJECT
public:
    explicit TAvailableLanguagesList(TComponent* owner);
    bool Selected(int index) const;
    void SetSelected(int index, bool selected);
    void ClearSelection();
    // The colours an entry is drawn in.
    void SetItemColours(int index, TColor text, TColor background);
    TColor ItemTextColour(int index) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPoint press_at_;
};

class TFormChooseLangs : public TUtilitiesBaseRepositoryForm {
public:
    explicit TFormChooseLangs(TComponent* owner);
    ~TFormChooseLangs() override;

    // The lines of the font information list.
    TStringList font_info;
    TStringList lowers;
    // The controls are being filled from a language: edits are ignored.
    bool Resetting = false;
    // The controls show a language: edits are applied only then.
    bool all_set_up = false;
    // Changes not yet saved.
    bool modificado = false;

    // The installation's languages as the window edits them.
    TLinguaKvane Langs;
    // The entries of "available languages", in the list's order.
    std::vector<choose_langs::TAvailableLanguage> available;
    // At most one copy of the program runs.
    TadpInstanceControl Instance;

    TRadioGroup* RadioGroupStatus = nullptr;
    TGroupBox* GroupLanguage = nullptr;
    TGroupBox* GroupFont = nullptr;
    TComboBox* FontBox = nullptr;
    TLabel* LabelSample = nullptr;
    TElSpinEdit* SizeEdit = nullptr;
    TGroupBox* GroupTreatment = nullptr;
    TEdit* EditSymbols = nullptr;
    TCheckBox* CheckAtStart = nullptr;
    TCheckBox* CheckAtEnd = nullptr;
    TCheckBox* CheckHyphens = nullptr;
    TAvailableLanguagesList* ListAvailable = nullptr;
    TButton* ButtonAdd = nullptr;
    TVirtualListView* ListChosen = nullptr;
    TListBox* ListFontInfo = nullptr;
    TGroupBox* GroupNewLanguage = nullptr;
    TEdit* EditNewName = nullptr;
    TButton* ButtonNewOK = nullptr;
    TMainMenu* MainMenu1 = nullptr;
    TMenuItem* LoadCustomData1 = nullptr;
    TMenuItem* Save1 = nullptr;
    TMenuItem* Exit1 = nullptr;
    TMenuItem* EditNewLanguage1 = nullptr;
    TMenuItem* Delete1 = nullptr;
    TMenuItem* SetAsMain1 = nullptr;
    TMenuItem* SetAsSubsidiary1 = nullptr;
    TMenuItem* Help1 = nullptr;
    TPopupMenu* PopupChosen = nullptr;
    TMenuItem* PopupSetAsMain = nullptr;
    TMenuItem* PopupSetAsAlternative = nullptr;
    TMenuItem* PopupDelete = nullptr;

    void DoCreateStuff(TObject* Sender) override;
    void DoShowStuff(TObject* Sender) override;
    TForm* GetChildForm() override { return this; }
    // The window keeps no settings file of its own.
    UnicodeString TheIniName() override { return u""; }
    void StatusPanelClicked(TObject* Sender, std::int32_t PanelIndex) override;
    void RegisterWithAppStyler(bool Registering) override;
    void ConnectStatusBarClick() override;
    // Commands from the controller (1350 ends the program) and help
    // requests (0x0490, with the context in the first parameter).
    void WndProc(TMessage& Message) override;

    void GetEditedLanguageDetails(Tfixed_lang_details32& details) const;
    // The language the suite works in: the shared text settings' language.
    static Tfixed_lang_details32 SuiteLanguage();
    // Passes the details to the shared settings when they are the suite's
    // language's.
    void PushLanguageDetails(const Tfixed_lang_details32& details);
    void StoreDetailsOfSelected(const Tfixed_lang_details32& details);
    void ClearDetailControls();
    void ShowEditedLanguageDetails();
    void FillFontCombo(int list_index, const Tfixed_lang_details32& details);
    // The family of the desktop's default font.
    static UnicodeString DesktopFont();
    // The non-empty names of the slot's font list.
    static std::vector<UnicodeString> FontNamesOfSlot(int list_index);
    // The font a language added from "available languages" starts with: the
    // one its script's font box would select without a font of its own.
    static UnicodeString FontForNewLanguage(std::uint32_t lcid);
    void ApplyDetailEdits(bool reset);
    void AddSelectedAvailableLanguages();
    void SetPreferenceOfCurrent(Tlang_preference p);
    // The question on closing; false keeps the window open.
    void FormCloseQuery(TObject* Sender, bool& CanClose);

    // Menu commands and buttons.
    void LoadCustomDataClick(TObject* Sender);
    void SaveClick(TObject* Sender);
    void ExitClick(TObject* Sender);
    void EditNewLanguageClick(TObject* Sender);
    void SetAsMainClick(TObject* Sender);
    void SetAsSubsidiaryClick(TObject* Sender);
    void DeleteClick(TObject* Sender);
    void HelpClick(TObject* Sender);
    void NewLanguageOKClick(TObject* Sender);
    void ButtonAddClick(TObject* Sender);
    void RadioGroupStatusClick(TObject* Sender);
    void ListChosenSelectItem(TObject* Sender);
    void DetailChanged(TObject* Sender);
    void ListChosenDragOver(TObject* Sender, TObject* Source, int X, int Y, bool& Accept);
    void ListChosenDragDrop(TObject* Sender, TObject* Source, int X, int Y);

    // Whether this start was turned away because another copy runs.
    bool TurnedAway() const { return turned_away_; }
    UnicodeString LanguageChoicesFile() const;

protected:
    void AlignControls() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void MakeControls();
    void MakeMenus();
    void FillAvailableLanguages();
    // Chosen languages stand out in "available languages"; the heading of
    // the font information list stands out from the font names.
    void ColourLists();
    void ResizeChosenList();
    void SelectCurrentRow();
    bool SaveLanguages();
    // Tells of the language set for want of a preferred one, once the
    // window is on the screen and in front, so that the note stands in
    // front of it rather than before any window, behind the controller.
    void ShowNoPreferredLanguageNote();

    bool turned_away_ = false;
    // The language named by the note still to show; empty for none.
    UnicodeString no_preferred_note_language_;
};

} // namespace kn
