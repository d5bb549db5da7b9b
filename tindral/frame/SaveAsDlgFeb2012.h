// The "Save As" dialog: the user picks a file, a format and the rows and
// columns of a result grid to export; the dialog fills ExportSettings and
// writes nothing itself. One dialog serves a whole process, so the last
// choices carry over to the next export.
#pragma once

#include "components/styledlist/baseTMSStyleable_F.h"
#include "platform/ui/qt/lmd_controls.h"
#include "platform/ui/qt/tms_controls.h"
#include "tindral/frame/SaveAsDlgFeb2012_logic.h"

namespace kn {

class TSaveAsTxtDlgFeb2012 : public TTMSStyleableRepositoryForm {
public:
    explicit TSaveAsTxtDlgFeb2012(TComponent* owner);

    std::int32_t AllColumnsSpecified = 0;
    std::int32_t AllRowsSpecified = 0;
    std::int32_t extra_headers = 0;
    std::int32_t SaveAsConcCharacters = 0;
    TKNExportSettings ExportSettings;
    TGridRect selection{};
    TKorvaneList ListType() const { return flist_type; }

    // The file edit's dialog: its filter, 1-based filter index and default
    // extension (without its dot).
    UnicodeString Filter;
    int FilterIndex = 1;
    UnicodeString DefaultExt;

    TLabel* LabelFile = nullptr;
    TElFileNameEdit* FileEdit = nullptr;
    TButton* ButtonBrowse = nullptr;
    TGroupBox* GroupFormat = nullptr;
    TCheckBox* ChkbxNumbers = nullptr;
    TCheckBox* ChkbxHeadings = nullptr;
    TCheckBox* ChkbxThousands = nullptr;
    TGroupBox* GroupSeparator = nullptr;
    TRadioButton* RadioTab = nullptr;
    TRadioButton* RadioSpecify = nullptr;
    TEdit* EditSeparator = nullptr;
    TGroupBox* GroupRows = nullptr;
    TCheckBox* ChkbxRowsSelection = nullptr;
    TEdit* EditRows = nullptr;
    TGroupBox* GroupColumns = nullptr;
    TCheckBox* ChkbxColumnsSelection = nullptr;
    TEdit* EditColumns = nullptr;
    TCheckBox* ChkbxConcColumns = nullptr;
    TLabel* LabelConcCharacters = nullptr;
    TElSpinEdit* SpinConcCharacters = nullptr;
    TAdvGlowButton* BtnOK = nullptr;
    TAdvGlowButton* BtnHelp = nullptr;

    void SetupSaveAs(std::uint16_t aSaveASCharacters, const UnicodeString& AInitialDir,
                     const TGridRect& ASelection, std::int32_t aColumns, std::int32_t aRows,
                     TGrid_alternatives AGridType, TKorvaneList AListType, std::int32_t Aextra_headers);
    void SetFilterForListType(TKorvaneList aList_type);
    void FormatChange(TObject* Sender);
    void ChkbxClick(TObject* Sender);
    // The modal result stays none while the dialog must stay open.
    void BtnOKClick(TObject* Sender);
    void BtnHelpClick(TObject* Sender);
    // The file dialog of the file edit; the type of the file chosen there
    // is the format.
    void ButtonBrowseClick(TObject* Sender);

    bool ShowOnTaskbar() override { return true; }
    void DoCreateStuff(TObject* Sender) override;

private:
    TSaveAsGridShape Shape() const;
    TKorvaneList flist_type = lt_none_in_use;
    TGrid_alternatives grid_kind_{};
};

} // namespace kn
