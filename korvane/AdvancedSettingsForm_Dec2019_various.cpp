// The advanced settings window's "Various", "Cache" (the proxy),
// "Clipboard etc." and "Text conversion" sub-pages: each loads once, the
// first time it is shown, and stores on every change of one of its
// controls, telling the tools (233) when a stored value changed.
#include "genpack1/Kdef.h"
#include "genpack1/general_plotU.h"
#include "genpack3/ui/recursive_utils.h"
#include "korvane/AdvancedSettingsForm_Dec2019.h"
#include "korvane/AdvancedSettingsForm_Dec2019_place.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/file_dialogs.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace kn {
namespace {

using advanced_settings::Place;
using advanced_settings::PlaceCheckBox;
using advanced_settings::PlaceNamed;
using advanced_settings::PlaceSpin;

constexpr int kNoLimitLow = INT_MIN;
constexpr int kNoLimitHigh = INT_MAX;

// The position in this array is the number under which a filter is read and stored:
// ClipboardPageSettings passes its loop index to GetUseUserFilter and SetUseUserFilter.
// BuildClipboardPage uses the same index for kFilterNames, so both arrays must keep the same
// order, or a box would be tied to another tool's stored value.
const std::array<const char16_t*, 3> kFilterCaptions = {u"Filter in Voxtal", u"Filter in Tindral",
                                                        u"Filter in Prominor"};
const std::array<const char16_t*, 3> kFilterNames = {u"CheckBoxFilterVoxtal", u"CheckBoxFilterTindral",
                                                     u"CheckBoxFilterProminor"};
constexpr int kTindral = 1;

} // namespace

// "Various"

void TFormKorvaneAdvancedSettings::BuildVariousPage(TWinControl* page) {
    CheckBoxRememberSortRow = PlaceCheckBox(page, u"CheckBoxRememberSortRow", u"remember sort row", 8, 8);
    CheckBoxUNCNetwork = PlaceCheckBox(page, u"CheckBoxUNCNetwork",
                                       u"include network folders when checking files exist", 8, 32);
    CheckBoxNoPromptIfResorted =
        PlaceCheckBox(page, u"CheckBoxNoPromptIfResorted", u"no prompt if only resorted", 8, 56);
    CheckBoxWLCompareBothWays =
        PlaceCheckBox(page, u"CheckBoxWLCompareBothWays", u"WL compare both ways", 8, 80);
    CheckBoxSeparateConcXLSX =
        PlaceCheckBox(page, u"CheckBoxSeparateConcXLSX", u"separate zudedevance in XLSX", 8, 104);
    CheckBoxSaveTextFileData =
        PlaceCheckBox(page, u"CheckBoxSaveTextFileData", u"save text file data", 8, 128);
    CheckBoxPromptSaveRunConc = PlaceCheckBox(
        page, u"CheckBoxPromptSaveRunConc", u"prompt to save zudedevances computed from other Tools", 8, 152);
    CheckBoxPromptSaveGeneral =
        PlaceCheckBox(page, u"CheckBoxPromptSaveGeneral", u"prompt to save (in general)", 8, 176);
    CheckBoxRequirePrecomposed =
        PlaceCheckBox(page, u"CheckBoxRequirePrecomposed", u"require precomposed characters", 8, 200);
    CheckBoxAutoSave = PlaceCheckBox(page, u"CheckBoxAutoSave", u"auto-save data", 8, 232);
    SpinEditAutoSaveMinutes =
        PlaceSpin(page, u"SpinEditAutoSaveMinutes", u"(minutes)", 8, 256, 0, 1'000'000, 1);

    GroupBoxPlotting = PlaceNamed<TGroupBox>(page, u"GroupBoxPlotting", 420, 8, 440, 220);
    GroupBoxPlotting->SetCaption(u"Plotting");
    SpinEditPlotEntries = PlaceSpin(GroupBoxPlotting, u"SpinEditPlotEntries", u"max entries to process", 8,
                                    20, kNoLimitLow, kNoLimitHigh, 100);
    SpinEditPlotContext = PlaceSpin(GroupBoxPlotting, u"SpinEditPlotContext", u"context string length", 220,
                                    20, kNoLimitLow, kNoLimitHigh, 5);
    CheckBoxComputeContext =
        PlaceCheckBox(GroupBoxPlotting, u"CheckBoxComputeContext", u"compute context strings", 8, 80);
    CheckBoxHoverContext =
        PlaceCheckBox(GroupBoxPlotting, u"CheckBoxHoverContext", u"hover shows context strings", 8, 104);
    CheckBoxUniformPlot = PlaceCheckBox(GroupBoxPlotting, u"CheckBoxUniformPlot", u"uniform plot", 8, 128);

    GroupBoxMovingWindow = PlaceNamed<TGroupBox>(page, u"GroupBoxMovingWindow", 420, 240, 440, 160);
    GroupBoxMovingWindow->SetCaption(u"Moving Window");
    SpinEditMWWindowSize =
        PlaceSpin(GroupBoxMovingWindow, u"SpinEditMWWindowSize", u"window size", 8, 20, 100, 1'000'000, 100);
    SpinEditMWGrammarWords = PlaceSpin(GroupBoxMovingWindow, u"SpinEditMWGrammarWords", u"max. grammar words",
                                       220, 20, kNoLimitLow, kNoLimitHigh, 1);
    SpinEditMWLowFrequency =
        PlaceSpin(GroupBoxMovingWindow, u"SpinEditMWLowFrequency", u"low frequency filter", 8, 80, 1, 100, 1);
    SpinEditMWRuns =
        PlaceSpin(GroupBoxMovingWindow, u"SpinEditMWRuns", u"processing runs", 220, 80, 1, 100, 1);
}

// One method goes both ways, so that each control is paired with its stored value in one place.
// With load true it fills the page and returns; with load false it reads the controls back, hands
// them to the setters and tells the tools if something changed. A new control needs a line in both
// halves, or, for a plain flag, one row in the table.
void TFormKorvaneAdvancedSettings::VariousPageSettings(bool load, TObject*) {
    struct TFlagRow {
        TCheckBox* box;
        bool (*get)();
        bool (*set)(bool);
    };
    // Each row ties a check box to the getter that fills it and the setter that stores it. The
    // rows are built on each call from the box members, so BuildVariousPage must have run before.
    // The setters return whether the value changed, which the store half collects.
    const TFlagRow flags[] = {
        {CheckBoxRememberSortRow, GetRememberSortRow, SetRememberSortRow},
        {CheckBoxUNCNetwork, GetUNCNetworkFilesChecking, SetUNCNetworkFilesChecking},
        {CheckBoxNoPromptIfResorted, GetNoPromptAfterSort, SetNoPromptAfterSort},
        {CheckBoxSeparateConcXLSX, GetConcSaveAsSeparateColumns, SetConcSaveAsSeparateColumns},
        {CheckBoxSaveTextFileData, GetPostProcessSaveFilenames, SetPostProcessSaveFilenames},
        {CheckBoxAutoSave, GetAutoSave, SetAutoSave},
        {CheckBoxPromptSaveRunConc, GetAskWhetherToSaveRunConcData, SetAskWhetherToSaveRunConcData},
        {CheckBoxPromptSaveGeneral, GetAskWhetherToSaveModifiedData, SetAskWhetherToSaveModifiedData},
    };
    // Both records are fetched before the branch because both halves need them. Loading shows
    // their fields; storing overwrites just the fields that have a control and writes the record
    // back, so any other field keeps its current value.
    TGeneralPlotSettings plot{};
    GetPlotSettings(plot);
    TMovingWindowSettings moving{};
    GetMovingWindowSettings(moving);
    if (load) {
        // Filling a control can fire its change event, and VariousChange would then store the page
        // while some controls are still unfilled. The flag makes that nested call return early. It
        // goes up before the handlers are attached and comes down after the last value is set.
        Global_BusySetting_Components = true;
        TryToSetOnClickOrChange(*this, *SubPages[asp_various],
                                TNotifyEvent(this, &TFormKorvaneAdvancedSettings::VariousChange));
        for (const TFlagRow& row : flags)
            row.box->SetChecked(row.get());
        CheckBoxWLCompareBothWays->SetChecked(GetZuruvizoHandleAmount() != 0);
        TTextsett_rec32 text{};
        GetTextSettings(text);
        CheckBoxRequirePrecomposed->SetChecked(text.RequirePrecomposedCharacters != 0);
        SpinEditAutoSaveMinutes->SetValue(GetAutoSaveMinutes());
        SpinEditPlotEntries->SetValue(plot.max_source_entries);
        SpinEditPlotContext->SetValue(plot.context_len);
        CheckBoxComputeContext->SetChecked(plot.include_context_strings_in_compute != 0);
        CheckBoxHoverContext->SetChecked(plot.hover_show_context_strings != 0);
        CheckBoxUniformPlot->SetChecked(plot.uniform_plot != 0);
        SpinEditMWWindowSize->SetValue(moving.window_size);
        SpinEditMWGrammarWords->SetValue(moving.max_grammar_words);
        SpinEditMWLowFrequency->SetValue(moving.low_frequency_filter);
        SpinEditMWRuns->SetValue(moving.Processing_runs);
        Global_BusySetting_Components = false;
        return;
    }
    if (Global_BusySetting_Components)
        return;
    bool changed = false;
    // The setter stands left of the ||, so it runs for each row whatever changed holds. Written
    // the other way round, the first true would short-circuit the rest: if row 2 had changed, rows
    // 3 to 8 would not be stored. The lines below keep the same order for the same reason.
    for (const TFlagRow& row : flags)
        changed = row.set(row.box->Checked()) || changed;
    changed = SetZuruvizoHandleAmount(CheckBoxWLCompareBothWays->Checked() ? KW_each_word_in_both
                                                                           : KW_each_word_in_little) ||
              changed;
    changed = SetTextSettingsRequirePrecomposedCharacters(CheckBoxRequirePrecomposed->Checked()) || changed;
    changed = SetAutoSaveMinutes(SpinEditAutoSaveMinutes->Value()) || changed;
    plot.max_source_entries = SpinEditPlotEntries->Value();
    plot.context_len = SpinEditPlotContext->Value();
    plot.include_context_strings_in_compute = CheckBoxComputeContext->Checked();
    plot.hover_show_context_strings = CheckBoxHoverContext->Checked();
    plot.uniform_plot = CheckBoxUniformPlot->Checked();
    changed = SetPlotSettings(plot) || changed;
    moving.window_size = SpinEditMWWindowSize->Value();
    moving.max_grammar_words = SpinEditMWGrammarWords->Value();
    moving.low_frequency_filter = SpinEditMWLowFrequency->Value();
    moving.Processing_runs = SpinEditMWRuns->Value();
    changed = SetMovingWindowSettings(moving) || changed;
    TellToolsIfChanged(changed);
}

void TFormKorvaneAdvancedSettings::VariousChange(TObject* Sender) {
    VariousPageSettings(false, Sender);
}

// "Cache"

void TFormKorvaneAdvancedSettings::BuildCachePage(TWinControl* page) {
    CheckBoxUseProxy = PlaceCheckBox(page, u"CheckBoxUseProxy", u"Use a proxy server", 8, 8);
    Place<TLabel>(page, 8, 40, 200, 18)->SetCaption(u"Server");
    EditProxyServer = PlaceNamed<TEdit>(page, u"EditProxyServer", 8, 58, 400, 24);
    SpinEditProxyPort = PlaceSpin(page, u"SpinEditProxyPort", u"Port", 420, 40, 0, 1'000'000, 1);
    Place<TLabel>(page, 8, 90, 200, 18)->SetCaption(u"proxy username");
    EditProxyUsername = PlaceNamed<TEdit>(page, u"EditProxyUsername", 8, 108, 300, 24);
    Place<TLabel>(page, 8, 140, 200, 18)->SetCaption(u"proxy password");
    EditProxyPassword = PlaceNamed<TElEdit>(page, u"EditProxyPassword", 8, 158, 300, 24);
    // The password is a secret: it is never shown.
    EditProxyPassword->SetPasswordChar(u'*');
}

// Loading copies the shared proxy record into the fields; storing builds a new record from the
// fields and hands it to SetProxySettings, whose answer decides whether the tools are told. The
// record ppts is not local to the method, so it is read afresh in both directions before use.
void TFormKorvaneAdvancedSettings::ProxyPageSettings(bool load, TObject*) {
    if (load) {
        Global_BusySetting_Components = true;
        TryToSetOnClickOrChange(*this, *SubPages[asp_cache],
                                TNotifyEvent(this, &TFormKorvaneAdvancedSettings::ProxyChange));
        GetProxySettings(ppts);
        const UnicodeString server = FixedWideText(ppts.server);
        EditProxyServer->SetText(server);
        EditProxyUsername->SetText(FixedWideText(ppts.username));
        EditProxyPassword->SetText(FixedWideText(ppts.password));
        // No stored flag is read for this box: a server name in the record is what counts as using
        // a proxy. When the name is empty, the port field is left as it is.
        CheckBoxUseProxy->SetChecked(!server.empty());
        if (!server.empty())
            SpinEditProxyPort->SetValue(ProxyPortShown(FixedWideText(ppts.portnumber)));
        Global_BusySetting_Components = false;
        return;
    }
    if (Global_BusySetting_Components || !CheckBoxUseProxy->Checked())
        return;
    // The record is read again so that ProxyFromPage starts from the current shared values and not
    // from those of the last load, which may have been replaced since.
    GetProxySettings(ppts);
    ppts = ProxyFromPage(ppts, EditProxyServer->Text(), SpinEditProxyPort->Value(), EditProxyUsername->Text(),
                         EditProxyPassword->Text());
    TellToolsIfChanged(SetProxySettings(ppts));
}

void TFormKorvaneAdvancedSettings::ProxyChange(TObject* Sender) {
    ProxyPageSettings(false, Sender);
}

// "Clipboard etc."

void TFormKorvaneAdvancedSettings::BuildClipboardPage(TWinControl* page) {
    Place<TLabel>(page, 8, 8, 300, 18)->SetCaption(u"User library (.so) file name");
    EditUserDLL = PlaceNamed<TEdit>(page, u"EditUserDLL", 8, 26, 400, 24);
    // This field gets its handler when the page is built, and AUserDLLChange stores the whole page
    // just as the shared handler does. While the page loads, the busy flag keeps the filled-in
    // name from being stored back.
    EditUserDLL->SetOnChange(TNotifyEvent(this, &TFormKorvaneAdvancedSettings::AUserDLLChange));
    for (std::size_t i = 0; i < CheckBoxUserFilter.size(); ++i)
        CheckBoxUserFilter[i] =
            PlaceCheckBox(page, kFilterNames[i], kFilterCaptions[i], 8, 56 + static_cast<int>(i) * 24);
    // Voxtal's and Prominor's boxes keep a handler of their own, which
    // stores nothing: their state goes with the page's next store.
    CheckBoxUserFilter[0]->SetOnClick(
        TNotifyEvent(this, &TFormKorvaneAdvancedSettings::AAdvancedSettingChange));
    CheckBoxUserFilter[2]->SetOnClick(
        TNotifyEvent(this, &TFormKorvaneAdvancedSettings::AAdvancedSettingChange));
    Place<TLabel>(page, 8, 136, 300, 18)->SetCaption(u"Temp folder when zipping etc.");
    EditTempZipFolder = PlaceNamed<TEdit>(page, u"EditTempZipFolder", 8, 154, 370, 24);
    ButtonChooseTempZipFolder = Place<TAdvGlowButton>(page, 382, 154, 26, 24);
    ButtonChooseTempZipFolder->SetCaption(u"...");
    ButtonChooseTempZipFolder->SetOnClick(
        TNotifyEvent(this, &TFormKorvaneAdvancedSettings::ButtonChooseTempZipFolderClick));
    SpinEditClipboardCharacters =
        PlaceSpin(page, u"SpinEditClipboardCharacters", u"characters", 420, 136, 10, 990, 10);
    RadioGroupPercentColumns = PlaceNamed<TRadioGroup>(page, u"RadioGroupPercentColumns", 8, 190, 300, 100);
    RadioGroupPercentColumns->SetCaption(u"% columns");
    // The order of the items carries meaning: ClipboardPageSettings turns the item index into the
    // stored value by adding 2. A unit inserted in the middle would shift the meaning of values
    // already stored.
    for (const char16_t* item : {u"per 100 words", u"per 1000 words", u"per million words"})
        RadioGroupPercentColumns->Items().Add(item);
    CheckGroupClipboard = PlaceNamed<TElCheckGroup>(page, u"CheckGroupClipboard", 320, 190, 300, 130);
    CheckGroupClipboard->SetCaption(u"when copying, include");
    // These four items match, by position, the four entries of the array that
    // ClipboardSettingsBoxesOf returns and SetClipboardBoxes takes.
    for (const char16_t* item :
         {u"picture of selected area", u"editable text", u"number column", u"heading row"})
        CheckGroupClipboard->Items().Add(item);
}

// The clipboard record is read in both directions: loading spreads it over the check group,
// storing puts the ticks into the fresh copy and writes that back. The other settings of the page
// each have a getter and a setter of their own.
void TFormKorvaneAdvancedSettings::ClipboardPageSettings(bool load, TObject*) {
    TKNClipboardSettings clipboard{};
    GetClipboardSettings(clipboard);
    if (load) {
        Global_BusySetting_Components = true;
        TryToSetOnClickOrChange(*this, *SubPages[asp_clipboard],
                                TNotifyEvent(this, &TFormKorvaneAdvancedSettings::AClipboardEtcChange));
        EditUserDLL->SetText(GetUserDLLFileName());
        for (std::size_t i = 0; i < CheckBoxUserFilter.size(); ++i)
            CheckBoxUserFilter[i]->SetChecked(GetUseUserFilter(static_cast<std::int32_t>(i)));
        EditTempZipFolder->SetText(GetTempZipFolder());
        SpinEditClipboardCharacters->SetValue(GetConcCharactersForTextOnly());
        // Stored units start at 2, item indexes at 0. A stored 2 selects "per 100 words", 3 "per
        // 1000 words" and 4 "per million words".
        RadioGroupPercentColumns->SetItemIndex(static_cast<int>(GetDisplayWordsPerMillion()) - 2);
        const std::array<bool, 4> boxes = ClipboardSettingsBoxesOf(clipboard);
        for (std::size_t i = 0; i < boxes.size(); ++i)
            CheckGroupClipboard->SetItemChecked(static_cast<int>(i), boxes[i]);
        Global_BusySetting_Components = false;
        return;
    }
    if (Global_BusySetting_Components)
        return;
    bool changed = SetUserDLLFileName(EditUserDLL->Text().c_str());
    for (std::size_t i = 0; i < CheckBoxUserFilter.size(); ++i)
        changed = SetUseUserFilter(CheckBoxUserFilter[i]->Checked(), static_cast<std::int32_t>(i)) || changed;
    changed = SetTempZipFolder(EditTempZipFolder->Text().c_str()) || changed;
    changed = SetConcCharactersForTextOnly(SpinEditClipboardCharacters->Value()) || changed;
    // With no item selected the index is below 0, and unit + 2 would store a value that is no
    // unit. The range check leaves the stored unit untouched in that case; index 1 is stored as 3.
    const int unit = RadioGroupPercentColumns->ItemIndex();
    if (unit >= 0 && unit <= 2)
        changed = SetDisplayWordsPerMillion(static_cast<std::uint8_t>(unit + 2)) || changed;
    std::array<bool, 4> boxes{};
    for (std::size_t i = 0; i < boxes.size(); ++i)
        boxes[i] = CheckGroupClipboard->ItemChecked(static_cast<int>(i));
    // The ticks must be in the record before SetClipboardSettings is called, as that call gets
    // nothing but the record.
    SetClipboardBoxes(clipboard, boxes);
    changed = SetClipboardSettings(clipboard) || changed;
    TellToolsIfChanged(changed);
}

void TFormKorvaneAdvancedSettings::AUserDLLChange(TObject* Sender) {
    ClipboardPageSettings(false, Sender);
}

void TFormKorvaneAdvancedSettings::AClipboardEtcChange(TObject* Sender) {
    ClipboardPageSettings(false, Sender);
}

// A chosen folder goes into the field, whose change stores the page.
void TFormKorvaneAdvancedSettings::ButtonChooseTempZipFolderClick(TObject*) {
    TFileDialogRequest request;
    request.Title = u"Temp folder when zipping etc.";
    request.Mode = TFileDialogMode::PickFolder;
    request.InitialDir = EditTempZipFolder->Text();
    const UnicodeString folder = ShowFileDialog(request);
    // An empty answer must not reach the field, because its change handler would then store an
    // empty folder over the present one.
    if (!folder.empty())
        EditTempZipFolder->SetText(folder);
}

void TFormKorvaneAdvancedSettings::AAdvancedSettingChange(TObject* Sender) {
    AdvancedPageSetup(false, Sender);
}

// "Text conversion"

void TFormKorvaneAdvancedSettings::BuildTextConversionPage(TWinControl* page) {
    CheckBoxConvertAutomatically =
        PlaceCheckBox(page, u"CheckBoxConvertAutomatically", u"Convert automatically", 8, 8);
    // Clear of the list beside it.
    CheckBoxConvertAutomatically->SetWidth(300);
    CheckGroupConvert = PlaceNamed<TElCheckGroup>(page, u"CheckGroupConvert", 8, 36, 300, 80);
    // The position decides the option bit: item 0 is bit 1 and item 1 is bit 2, bit 0 being the
    // check box above. New items belong at the end, so that stored bits keep their meaning.
    for (const char16_t* item : {u"Convert into temp folder", u"Confirm each one"})
        CheckGroupConvert->Items().Add(item);
    Place<TLabel>(page, 320, 8, 200, 18)->SetCaption(u"Colours in detail");
    ListBoxColoursInDetail =
        PlaceNamed<TOwnerDrawListBox>(page, u"ListBoxColoursInDetail", 320, 26, 360, 240);
    ListBoxColoursInDetail->SetItemHeight(20);
    ListBoxColoursInDetail->SetOnDrawItem(
        TDrawItemEvent(this, &TFormKorvaneAdvancedSettings::ListBoxColoursInDetailDrawItem));
}

// This page keeps its settings in the bits of a single byte. Loading tests the bits one by one;
// storing reads the boxes into a list and lets ConvertOptionsFromBoxes build the byte again.
void TFormKorvaneAdvancedSettings::TextConversionPageSettings(bool load, TObject*) {
    if (load) {
        Global_BusySetting_Components = true;
        const TNotifyEvent change(this, &TFormKorvaneAdvancedSettings::TextConversionChange);
        CheckBoxConvertAutomatically->SetOnClick(change);
        CheckGroupConvert->SetOnClick(change);
        const std::uint8_t options = GetConvertTextFileOptions();
        // Only set bits tick a box; the boxes of clear bits stay as they are.
        if (ConvertOptionSet(options, 0))
            CheckBoxConvertAutomatically->SetChecked(true);
        // Item k belongs to bit k + 1. For options of 5, which is bits 0 and 2, the check box is
        // ticked and so is item 1, "Confirm each one", while item 0 is not touched. The byte has
        // room for seven items beside the check box.
        for (int k = 0; k < CheckGroupConvert->Items().Count(); ++k)
            if (ConvertOptionSet(options, k + 1))
                CheckGroupConvert->SetItemChecked(k, true);
        Global_BusySetting_Components = false;
        return;
    }
    if (Global_BusySetting_Components)
        return;
    std::vector<bool> items;
    for (int k = 0; k < CheckGroupConvert->Items().Count(); ++k)
        items.push_back(CheckGroupConvert->ItemChecked(k));
    TellToolsIfChanged(
        SetConvertTextFileOptions(ConvertOptionsFromBoxes(CheckBoxConvertAutomatically->Checked(), items)));
}

void TFormKorvaneAdvancedSettings::TextConversionChange(TObject* Sender) {
    TextConversionPageSettings(false, Sender);
}

void TFormKorvaneAdvancedSettings::BuildColoursInDetail() {
    TStringList rows;
    // The object slot of each row carries the colour itself, cast to a pointer, and not the
    // address of anything. It must not be dereferenced or freed; ListBoxColoursInDetailDrawItem
    // casts it back the same way.
    for (const TColourDetailRow& row : ColoursInDetailRows(Global_TMSStyle))
        rows.AddObject(row.text, reinterpret_cast<void*>(static_cast<std::intptr_t>(row.colour)));
    ListBoxColoursInDetail->Items().Assign(rows);
}

void TFormKorvaneAdvancedSettings::ListBoxColoursInDetailDrawItem(TWinControl*, int Index, TRect Rect,
                                                                  TOwnerDrawState) {
    TTextCanvas& canvas = *ListBoxColoursInDetail->ItemCanvas();
    canvas.SetBrushColor(clWhite);
    canvas.FillRect(Rect);
    const auto colour =
        static_cast<TColor>(reinterpret_cast<std::intptr_t>(ListBoxColoursInDetail->Items().Objects(Index)));
    // A framed box of the colour, so that a white or pale colour shows too.
    const int side = std::max(8, Rect.Bottom - Rect.Top - 4);
    // The side is the row height less 4, and 8 at least. In a row 20 high at Left 0 and Top 0 it
    // is 16, which gives a box from 4 to 36 across and from 2 to 18 down, twice as wide as it is
    // high.
    const TRect box{Rect.Left + 4, Rect.Top + 2, Rect.Left + 4 + 2 * side, Rect.Top + 2 + side};
    canvas.SetBrushColor(clBlack);
    canvas.FillRect(box);
    // The black box is filled first and the colour laid over it one pixel smaller on each side,
    // which leaves a black frame one pixel wide. The order cannot be swapped, or the black would
    // cover the colour.
    canvas.SetBrushColor(colour);
    canvas.FillRect(TRect{box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1});
    canvas.SetBrushColor(clWhite);
    canvas.SetFontColor(clBlack);
    TRect text_rect{box.Right + 6, Rect.Top, Rect.Right, Rect.Bottom};
    canvas.DrawText(ListBoxColoursInDetail->Items().Strings(Index), text_rect,
                    DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

} // namespace kn
