/*
 * Runs the dialog that asks how a grid is saved to a file: name, format, rows, columns, separator
 * and number style. The constructor places the controls and sets defaults; SetupSaveAs must follow
 * before the dialog is used, as it stores the grid's shape, the selection and the list type that
 * later steps read. A change of format goes through FormatChange and a click on a check box
 * through ChkbxClick, and both rewrite texts the user sees. BtnOKClick gathers the controls into
 * ExportSettings, which holds the result when the dialog ends with mrOk.
 */
#include "tindral/frame/SaveAsDlgFeb2012.h"

#include "components/styledlist/tool_imagelist_master.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/kdef_mini.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/qt/place_control.h"
#include "platform/win/messages.h"
#include "suite/Kvane_error_dlgs_1.h"

namespace kn {

namespace {

constexpr std::int32_t kOKPicture = 140;
constexpr std::int32_t kHelpPicture = 144;
// The tool frame's help request.
constexpr std::uint32_t kMsgHelpRequest = 1168;

} // namespace

TSaveAsTxtDlgFeb2012::TSaveAsTxtDlgFeb2012(TComponent* owner) : TTMSStyleableRepositoryForm(owner) {
    SetName(u"SaveAsTxtDlgFeb2012");
    resize(520, 400);
    const TNotifyEvent box_click(this, &TSaveAsTxtDlgFeb2012::ChkbxClick);

    LabelFile = PlaceControl<TLabel>(this, u"LabelFile", 8, 12, 40, 20);
    LabelFile->SetCaption(u"file:");
    FileEdit = PlaceControl<TElFileNameEdit>(this, u"FileEdit", 50, 8, 420, 24);
    ButtonBrowse = PlaceControl<TButton>(this, u"ButtonBrowse", 476, 8, 36, 24);
    ButtonBrowse->SetCaption(u"...");
    ButtonBrowse->SetOnClick(TNotifyEvent(this, &TSaveAsTxtDlgFeb2012::ButtonBrowseClick));

    GroupFormat = PlaceControl<TGroupBox>(this, u"GroupFormat", 8, 40, 250, 200);
    GroupFormat->SetCaption(u"Format");
    ChkbxNumbers = PlaceControl<TCheckBox>(GroupFormat, this, u"ChkbxNumbers", 8, 20, 230, 22);
    ChkbxNumbers->SetCaption(u"include numbers");
    ChkbxHeadings = PlaceControl<TCheckBox>(GroupFormat, this, u"ChkbxHeadings", 8, 44, 230, 22);
    ChkbxHeadings->SetCaption(u"include headings");
    ChkbxThousands = PlaceControl<TCheckBox>(GroupFormat, this, u"ChkbxThousands", 8, 68, 230, 22);
    ChkbxThousands->SetCaption(u"separate thousands");
    GroupSeparator = PlaceControl<TGroupBox>(GroupFormat, this, u"GroupSeparator", 8, 96, 232, 96);
    GroupSeparator->SetCaption(u"column separator");
    RadioTab = PlaceControl<TRadioButton>(GroupSeparator, this, u"RadioTab", 8, 20, 100, 22);
    RadioTab->SetCaption(u"tab");
    RadioSpecify = PlaceControl<TRadioButton>(GroupSeparator, this, u"RadioSpecify", 8, 48, 100, 22);
    RadioSpecify->SetCaption(u"specify:");
    EditSeparator = PlaceControl<TEdit>(GroupSeparator, this, u"EditSeparator", 112, 48, 60, 22);

    GroupRows = PlaceControl<TGroupBox>(this, u"GroupRows", 266, 40, 246, 80);
    GroupRows->SetCaption(u"Rows");
    ChkbxRowsSelection = PlaceControl<TCheckBox>(GroupRows, this, u"ChkbxRowsSelection", 8, 20, 220, 22);
    ChkbxRowsSelection->SetCaption(u"selection only");
    EditRows = PlaceControl<TEdit>(GroupRows, this, u"EditRows", 8, 46, 228, 24);
    GroupColumns = PlaceControl<TGroupBox>(this, u"GroupColumns", 266, 126, 246, 114);
    GroupColumns->SetCaption(u"Columns");
    ChkbxColumnsSelection =
        PlaceControl<TCheckBox>(GroupColumns, this, u"ChkbxColumnsSelection", 8, 20, 220, 22);
    ChkbxColumnsSelection->SetCaption(u"selection only");
    EditColumns = PlaceControl<TEdit>(GroupColumns, this, u"EditColumns", 8, 46, 228, 24);
    ChkbxConcColumns = PlaceControl<TCheckBox>(GroupColumns, this, u"ChkbxConcColumns", 8, 78, 228, 22);
    ChkbxConcColumns->SetCaption(u"separate zudedevance columns");

    LabelConcCharacters = PlaceControl<TLabel>(this, u"LabelConcCharacters", 8, 252, 120, 40);
    LabelConcCharacters->SetCaption(u"zudedevance\r\n characters");
    SpinConcCharacters = PlaceControl<TElSpinEdit>(this, u"SpinConcCharacters", 132, 256, 100, 24);
    SpinConcCharacters->SetMinValue(0);
    SpinConcCharacters->SetMaxValue(10000);

    BtnOK = PlaceControl<TAdvGlowButton>(this, u"BtnOK", 312, 356, 96, 30);
    BtnOK->SetCaption(u"OK");
    BtnOK->SetOnClick(TNotifyEvent(this, &TSaveAsTxtDlgFeb2012::BtnOKClick));
    BtnHelp = PlaceControl<TAdvGlowButton>(this, u"BtnHelp", 416, 356, 96, 30);
    BtnHelp->SetCaption(u"&Help");
    BtnHelp->SetOnClick(TNotifyEvent(this, &TSaveAsTxtDlgFeb2012::BtnHelpClick));

    // One handler serves the six boxes and tells them apart by Sender. The loop has to stand after
    // the last box is placed, since it uses their pointers.
    for (TCheckBox* box : {ChkbxNumbers, ChkbxHeadings, ChkbxThousands, ChkbxRowsSelection,
                           ChkbxColumnsSelection, ChkbxConcColumns})
        box->SetOnClick(box_click);
    // Defaults for a first use. SetupSaveAs copies them into the controls, so a caller with
    // remembered settings has to put them into ExportSettings before that call.
    ExportSettings.separate_thousands = true;
    ExportSettings.include_numbers = true;
    ExportSettings.include_heading_row = true;
    ExportSettings.separator = u"\t";
    DoCreate();
}

// Uses BtnOK and BtnHelp, so it must not run before the constructor has placed them. The caption
// set here lasts until FormatChange writes one that fits the format.
void TSaveAsTxtDlgFeb2012::DoCreateStuff(TObject* Sender) {
    TTMSStyleableRepositoryForm::DoCreateStuff(Sender);
    AddAFormStyler(this);
    SetImagesAndNumberForButton(BtnOK, kOKPicture);
    SetImagesAndNumberForButton(BtnHelp, kHelpPicture);
    SetCaption(u"Save As");
}

// Gathers the stored measures of the grid for the helper functions. The default texts and the
// check on OK both use it, so they judge rows and columns by the same limits.
TSaveAsGridShape TSaveAsTxtDlgFeb2012::Shape() const {
    TSaveAsGridShape shape;
    shape.columns = AllColumnsSpecified;
    shape.rows = AllRowsSpecified;
    shape.extra_headers = extra_headers;
    shape.selection = selection;
    shape.tool = current_tool_var;
    return shape;
}

// The order matters: the shape, the extra headers and the selection must be stored before Shape()
// is used for the default texts, and the list type before FormatChange looks up the extension and
// the caption.
void TSaveAsTxtDlgFeb2012::SetupSaveAs(std::uint16_t aSaveASCharacters, const UnicodeString& AInitialDir,
                                       const TGridRect& ASelection, std::int32_t aColumns, std::int32_t aRows,
                                       TGrid_alternatives AGridType, TKorvaneList AListType,
                                       std::int32_t Aextra_headers) {
    if (!AInitialDir.empty())
        FileEdit->SetInitialDir(AInitialDir);
    const TSaveAsGridShape shape =
        SaveAsShapeForGrid(aColumns, aRows, AGridType, Aextra_headers, ASelection, current_tool_var);
    AllRowsSpecified = shape.rows;
    AllColumnsSpecified = shape.columns;
    SaveAsConcCharacters = aSaveASCharacters;
    ChkbxNumbers->SetChecked(ExportSettings.include_numbers);
    extra_headers = Aextra_headers;
    ChkbxHeadings->SetCaption(extra_headers < 1 ? u"include heading row"
                                                : u"include heading and any rows above");
    ChkbxHeadings->SetChecked(ExportSettings.include_heading_row);
    ChkbxThousands->SetChecked(ExportSettings.separate_thousands);
    SetFilterForListType(AListType);
    const bool zudedevance = AListType == lt_zudedevance_list;
    // The character count and the separate columns have a meaning for this one list kind; for
    // other kinds the controls stay visible but disabled.
    SpinConcCharacters->SetEnabled(zudedevance);
    ChkbxConcColumns->SetEnabled(zudedevance);
    ChkbxConcColumns->SetChecked(ExportSettings.export_conc_columns_separated);
    // The edit keeps the last character chosen, while TAB is what is shown
    // chosen.
    if (ExportSettings.separator != u"\t") {
        RadioSpecify->SetChecked(true);
        EditSeparator->SetText(ExportSettings.separator);
    }
    RadioTab->SetChecked(true);
    SpinConcCharacters->SetValue(SaveAsConcCharacters);
    // FilterIndex counts from 1, as file dialogs do, and the format from 0: format 2 is index 3.
    FilterIndex = ExportSettings.FilterFormat + 1;
    selection = ASelection;
    // Both "selection only" boxes start from the same test, whether the selection covers several
    // rows.
    const bool spans = SaveAsSelectionSpansRows(selection);
    ChkbxRowsSelection->SetChecked(spans);
    ChkbxColumnsSelection->SetChecked(spans);
    // Written after the boxes are set, because the texts depend on whether headings and numbers
    // are included.
    EditRows->SetText(SaveAsDefaultRowText(Shape(), spans, ChkbxHeadings->Checked()));
    EditColumns->SetText(SaveAsDefaultColumnText(Shape(), spans, ChkbxNumbers->Checked()));
    // The name goes in before FormatChange, which reads it from the edit and fits it to the
    // format.
    FileEdit->SetText(ExportSettings.full_filename);
    FormatChange(this);
    // A suggested name without a folder leaves the start folder as it was.
    if (const UnicodeString folder = ExtractFilePath(ExportSettings.full_filename); !folder.empty())
        FileEdit->SetInitialDir(folder);
}

// Keeps the list type beside the filter made from it: FilterIndex can be turned into a format only
// together with both.
void TSaveAsTxtDlgFeb2012::SetFilterForListType(TKorvaneList aList_type) {
    flist_type = aList_type;
    Filter = SaveAsFilterForListType(aList_type);
}

// Brings the default extension, the file name and the caption into line with FilterIndex, which
// must be at least 1, as 0 would wrap to format 255. The format goes into ExportSettings at once,
// before the user has pressed OK.
void TSaveAsTxtDlgFeb2012::FormatChange(TObject*) {
    const std::uint8_t format = static_cast<std::uint8_t>(FilterIndex - 1);
    ExportSettings.FilterFormat = static_cast<TSave_as_format>(format);
    DefaultExt =
        WithoutDotDefaultExt(DefaultExtFromSaveASFormat(static_cast<TSave_as_format>(format), flist_type));
    FileEdit->SetText(SaveAsFileNameForFormat(FileEdit->Text(), format, flist_type));
    SetCaption(SaveAsCaptionForFormat(format, flist_type));
}

// Numbers affect the column text and headings the row text, so each edit is rebuilt from its own
// pair of boxes. The rebuilt default replaces whatever the user had typed there. The two remaining
// boxes change no text and are read on OK.
void TSaveAsTxtDlgFeb2012::ChkbxClick(TObject* Sender) {
    if (Sender == ChkbxNumbers || Sender == ChkbxColumnsSelection)
        EditColumns->SetText(
            SaveAsDefaultColumnText(Shape(), ChkbxColumnsSelection->Checked(), ChkbxNumbers->Checked()));
    else if (Sender == ChkbxHeadings || Sender == ChkbxRowsSelection)
        EditRows->SetText(
            SaveAsDefaultRowText(Shape(), ChkbxRowsSelection->Checked(), ChkbxHeadings->Checked()));
}

void TSaveAsTxtDlgFeb2012::BtnOKClick(TObject*) {
    // Done first, so that the name collected below already fits the format.
    FormatChange(this);
    SaveAsConcCharacters = SpinConcCharacters->Value();
    TSaveAsChoices choices;
    choices.file_name = FileEdit->Text();
    choices.initial_dir = FileEdit->InitialDir();
    choices.format = static_cast<std::uint8_t>(FilterIndex - 1);
    choices.include_numbers = ChkbxNumbers->Checked();
    choices.include_headings = ChkbxHeadings->Checked();
    choices.separate_thousands = ChkbxThousands->Checked();
    choices.rows_selection_only = ChkbxRowsSelection->Checked();
    choices.columns_selection_only = ChkbxColumnsSelection->Checked();
    choices.conc_columns_separated = ChkbxConcColumns->Checked();
    choices.tab_chosen = RadioTab->Checked();
    choices.separator_text = EditSeparator->Text();
    choices.row_text = EditRows->Text();
    choices.column_text = EditColumns->Text();
    try {
        // `choices` may come back corrected, which is why the headings, the row text and the
        // separator are copied from it into the controls afterwards.
        CollectSaveAsSettings(choices, Shape(), ExportSettings);
    } catch (const EConvertError& error) {
        // A row or column list too long to hold: the user may type another.
        SetModalResult(mrNone);
        Kvane_error_dlgs_1::InformationMessage(this, error.Message);
        return;
    }
    if (ChkbxHeadings->Checked() != choices.include_headings) {
        // The box is set before the row text: should that run ChkbxClick, its default text is then
        // overwritten by the collected one.
        ChkbxHeadings->SetChecked(choices.include_headings);
        EditRows->SetText(choices.row_text);
    }
    EditSeparator->SetText(choices.separator_text);
    // When no full name could be made, the edit keeps what was typed, without the spaces around
    // it, for the user to mend.
    FileEdit->SetText(ExportSettings.full_filename.empty() ? Trim(FileEdit->Text())
                                                           : ExportSettings.full_filename);

    if (ExportSettings.full_filename.empty()) {
        SetModalResult(mrNone);
        Kvane_error_dlgs_1::ProvideAFilenameOrCancel(this);
        return;
    }
    // The question about overwriting is put only for a file that exists; a refusal returns to the
    // dialog with the choices intact.
    if (FileExists(ExportSettings.full_filename) && !CheckedForOverWrite(ExportSettings.full_filename)) {
        SetModalResult(mrNone);
        return;
    }
    SetModalResult(mrOk);
}

void TSaveAsTxtDlgFeb2012::BtnHelpClick(TObject*) {
    // Posted and not sent, so the click returns without waiting for the help to open.
    PostMessage(global_own_HWnd, kMsgHelpRequest, kSaveAsHelpContext, 0);
}

void TSaveAsTxtDlgFeb2012::ButtonBrowseClick(TObject*) {
    TSaveDialog dialog;
    dialog.Title = Caption();
    dialog.Filter = Filter;
    dialog.FilterIndex = FilterIndex;
    dialog.DefaultExt = DefaultExt;
    dialog.InitialDir = FileEdit->InitialDir();
    dialog.FileName = FileEdit->Text();
    // Cancelling leaves the name, the format and the caption as they were.
    if (!dialog.Execute())
        return;
    FileEdit->SetText(dialog.FileName);
    // The format is worked out from the name chosen, with the format in use so far passed along.
    // The helper counts from 0, hence the 1 taken off and added again. FormatChange must come
    // after both the name and the index are set, since it reads them.
    FilterIndex =
        SaveAsFormatOfFileName(dialog.FileName, flist_type, static_cast<std::uint8_t>(FilterIndex - 1)) + 1;
    FormatChange(this);
}

} // namespace kn
