// Follow-ups of a zudedevance: the search handed over on the command line,
// the collocate or pattern word shown in this zudedevance or computed as a
// new one by another zudedevancer through a request file.
#include "core/shell/communicate_with_tindral.h"
#include "core/shell/kvane_minimal.h"
#include "core/shell/tindral_filename_list.h"
#include "core/shell/ui/ToolPagesU_ui.h"
#include "core/shell/ui/generalInput_dlgU_ui.h"
#include "core/zudedevance/collocate_list.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "core/zudedevance/zudedevance_list.h"
#include "core/zudedevance/zudedevance_patterns.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_Unicodenew.h"
#include "platform/rtl/sysutils.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "tindral/StartWizardC.h"
#include "tindral/TindralF.h"
#include "tindral/TindralF_followup_logic.h"
#include "tindral/frame/multi_tool_base.h"

#include <algorithm>

namespace kn {
namespace {

constexpr std::uint16_t kZudedevanceCommand = 50;
constexpr std::int32_t kSortOnHighlightedCollocate = 28;
constexpr std::int32_t kSortOnSearchWord = 5;

UnicodeString SearchWordOfNumber(T_WholeTindralHolder& holder, std::int32_t n) {
    TSearchWordItems& words = holder.SWs();
    if (n < 0 || n >= words.Count())
        return {};
    const void* typed = words.TypedInWord(n, true);
    return typed != nullptr ? AnsiUpperCase(static_cast<const char16_t*>(typed)) : UnicodeString();
}

} // namespace

void TFormTindral::FollowUpSearch(bool WithContext) {
    const UnicodeString word = GetATempString(1);
    if (global_keeping_log)
        AddToLogFile(Format(u"Follow-up search_word=%s", {word}));
    if (ChosenTexts != nullptr)
        ReloadChosenTexts(*ChosenTexts);
    if (WithContext) {
        Tsearch_word32 context{};
        StringToSearch_word_type32(GetATempString(2), context);
        SetConcSaveRecContextword(context);
    }
    if (Wizard != nullptr) {
        Wizard->WizardSearchWordItems->Clear();
        Wizard->WizardSearchWordItems->AddedSearchWords(word);
        Wizard->WizardContextWordItems->Clear();
        if (WithContext && !GetATempString(2).empty())
            Wizard->WizardContextWordItems->AddedSearchWords(GetATempString(2));
    }
    SetConcSaveRecWithContext(WithContext);
    ComputeZudedevance(false);
    // Making the zudedevance names the window after its file; a follow-up
    // is named after its word.
    SetCaption(word);
}

void TFormTindral::HHighlightCollocate(TObject* Sender) {
    TKN_Grid* grid = OwnGridWithList(Sender);
    if (grid == nullptr || grid->Row() <= 0)
        return;
    T_WholeTindralHolder& holder = *Holder();
    TKNSister& list = *grid->CurrentKNList();
    const std::int32_t row = grid->RowToKNBaseListRow();
    if (row < 0 || row >= list.Count())
        return;
    const int column = list.Original_Column(grid->Col());
    UnicodeString position;
    THighlightCellAction action = hca_nothing;
    std::int32_t sw_number = 0;
    if (auto* collocates = dynamic_cast<TCollocateList*>(&list)) {
        std::int32_t data_row = row + 1; // the list counts the heading as row 0
        const TGrid_data_rec cell = collocates->DrawgridDataRec(grid->Col(), data_row, grid->KindOfDisplay());
        TCollocateCellClick click;
        click.column = column;
        click.has_set_column = collocates->CollocSettings.current_has_set_column;
        click.value = cell.n_and_disp.computed_value;
        click.collocate = collocates->GetSomeWordAsString(row, 1);
        click.sw_number = sw_number = collocates->Entry(row)->data.main.searchw_number;
        click.joined_entry = collocates->Entry(row)->HasJoined();
        click.colloc_horizons = holder.Settings().colloc_horizons;
        // A lemma's variants are listed in a window of the frame's grid
        // dialogs, which come with them.
        action = CollocateHighlightFromCell(click, pending_highlight_, position);
    } else if (auto* patterns = dynamic_cast<TPatternsList*>(&list)) {
        sw_number = patterns->Entry(row)->data.sw_number;
        std::int32_t data_row = row + 1; // the list counts the heading as row 0
        const TGrid_data_rec cell = patterns->DrawgridDataRec(grid->Col(), data_row, grid->KindOfDisplay());
        action = PatternHighlightFromCell(column, cell.word_details[dgso_main], pending_highlight_, position);
    }
    if (action == hca_ask)
        AskShowOrCompute(sw_number, position);
}

void TFormTindral::AskShowOrCompute(std::int32_t SearchWordNumber, const UnicodeString& PositionText) {
    T_WholeTindralHolder& holder = *Holder();
    if (follow_up_dialog_ == nullptr) {
        follow_up_dialog_ = new TGeneralInputDlg(this);
        follow_up_dialog_->offering_alternatives = true;
        follow_up_dialog_->SetCaption(u"Choose");
    }
    TGeneralInputDlg& dialog = *follow_up_dialog_;
    const UnicodeString search_word = SearchWordOfNumber(holder, SearchWordNumber);
    dialog.SetTopic(
        Format(u"%s as %s collocate of %s", {pending_highlight_.colloc_w, PositionText, search_word}));
    dialog.AdvGlowButtonOption1->SetCaption(u"Show");
    dialog.AdvGlowButtonOption2->SetCaption(u"Compute");
    const UnicodeString prompt =
        Format(u"Do you want to %s or %s?",
               {UnicodeString(u"show in this zudedevance"), UnicodeString(u"compute a new zudedevance")});
    if (!dialog.GetAlternative(prompt, 4930) || dialog.BotaoPressed == 0)
        return;
    holder.ZudedevanceList().ClearHighlightRec();
    if (dialog.BotaoPressed == 1)
        ShowCollocateInLines(pending_highlight_);
    else
        RequestFollowUpZudedevance(pending_highlight_, search_word);
}

void TFormTindral::ShowCollocateInLines(const TZudedevanceHighlightRec& Highlight) {
    T_WholeTindralHolder& holder = *Holder();
    TZudedevanceList& lines = holder.ZudedevanceList();
    lines.HighlightRec = Highlight;
    lines.HighlightRec.active = true;
    lines.SetThreeSorts(kSortOnHighlightedCollocate, kSortOnSearchWord, kSortOnSearchWord);
    lines.SetSortAscending(main_sort, false);
    lines.CompleteResort(0);
    // The lines that hold the collocate there come first: the grid goes to
    // the first line after them.
    std::int32_t first_after = 0;
    if (lines.Count() > 0) {
        const std::int32_t top = lines.HighlightedCollocateCount(*lines.Entry(0), main_sort);
        while (first_after < lines.Count() &&
               lines.HighlightedCollocateCount(*lines.Entry(first_after), main_sort) == top)
            ++first_after;
    }
    // The page is shown first: showing it sets the grid to its first row.
    AdvOfficePager1->SetActivePageIndex(0);
    TKN_Grid* grid = Grids[0];
    const std::int32_t last = std::max(grid->RowCount() - 1, 1);
    const std::int32_t row = std::clamp(first_after + 1, 1, last);
    grid->SetRow(row);
    grid->SetTopRow(std::max(row - grid->VisibleRowCount(), 1));
    grid->update();
}

bool TFormTindral::RequestFollowUpZudedevance(const TZudedevanceHighlightRec& Highlight,
                                              const UnicodeString& SearchWord) {
    T_WholeTindralHolder& holder = *Holder();
    TTellTindralList requests(tt_tindral, tt_tindral);
    requests.TellTindralStats = &holder.TextFilesWithSearchWord();
    requests.inclusions.free_stats = 0;
    if (requests.CheckWhetherAllFilesExist() <= 0)
        return false;
    TTindralInfoRec request;
    requests.inclusions.called_by = tt_tindral;
    requests.inclusions.include_stats = requests.TellTindralStats != nullptr ? 1 : 0;
    request.word_details[dgso_main] = SearchWord;
    request.instances_to_find = Highlight.instances;
    SetConcSaveRecSkipPunctuation(true);
    const TFollowupContext context =
        FollowupContextFromHighlight(Highlight, holder.Settings().context_horizons);
    requests.inclusions.context_hors = context.context_hors;
    requests.inclusions.context_exact_gap = context.context_exact_gap;
    if (!Highlight.colloc_w.empty()) {
        requests.inclusions.include_context_words = 1;
        request.context_words = std::make_unique<TContextWideStringList>();
        request.context_words->Add(Highlight.colloc_w);
    }
    requests.Add(new TTindralInfoClass(request, &requests));
    if (requests.Count() > 0 && requests.SavedToTempfile()) {
        SetTextSettings(holder.TextSettings());
        PostControllerCommand(kZudedevanceCommand);
    }
    return true;
}

} // namespace kn
