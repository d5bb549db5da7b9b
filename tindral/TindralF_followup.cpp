// Follow-ups of a zudedevance: the search handed over on the command line,
// the collocate or pattern word shown in this zudedevance or computed as a
// new one by another zudedevancer through a request file.
#include "core/input/shared_chosen_files.h"
#include "core/shell/communicate_with_tindral.h"
#include "core/shell/kvane_minimal.h"
#include "core/shell/kvane_minimal_progress.h"
#include "core/shell/tindral_filename_list.h"
#include "core/shell/ui/ToolPagesU_ui.h"
#include "core/shell/ui/generalInput_dlgU_ui.h"
#include "core/shell/ui/kvane_minimal_progress_ui.h"
#include "core/zudedevance/collocate_list.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "core/zudedevance/zudedevance_list.h"
#include "core/zudedevance/zudedevance_patterns.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/locale_utilities.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_Unicodenew.h"
#include "genpack1/my_string_functions.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "platform/rtl/sysutils.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "suite/Kvane_error_dlgs_1.h"
#include "tindral/StartWizardC.h"
#include "tindral/TindralF.h"
#include "tindral/TindralF_followup_logic.h"
#include "tindral/frame/multi_tool_base.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace kn {
namespace {

// Carries a search from one window to another and builds the lines it asks for. A word travels
// through temp string slot 1 and an optional context word through slot 2; a clicked grid cell
// travels through pending_highlight_, which AskShowOrCompute either applies to the present lines
// or turns into a request file. On the receiving end, ZudedevanceForOtherTool shows the first
// request in the wizard and settings, then MadeRequestedLines runs the requests one after another.
// Commands to the controller are posted last, once the words, texts and settings they rely on are
// stored.
constexpr std::uint16_t kZudedevanceCommand = 50;
constexpr std::int32_t kSortOnHighlightedCollocate = 28;
constexpr std::int32_t kSortOnSearchWord = 5;

// A number outside the list gives an empty string, so the dialog's topic then has no word after
// "of" and nothing else fails.
UnicodeString SearchWordOfNumber(T_WholeTindralHolder& holder, std::int32_t n) {
    TSearchWordItems& words = holder.SWs();
    if (n < 0 || n >= words.Count())
        return {};
    // The pointer is tested before the cast, since a string cannot be built from a null pointer.
    const void* typed = words.TypedInWord(n, true);
    return typed != nullptr ? AnsiUpperCase(static_cast<const char16_t*>(typed)) : UnicodeString();
}

} // namespace

// Takes the word from slot 1 and, if WithContext is set, the context word from slot 2. Settings
// and wizard lists are filled before ComputeZudedevance runs, so a later change to either must
// stay above that call.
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
        // The lists are emptied before the new word goes in, so that exclusion, context and tag
        // words of an earlier search do not narrow this one.
        Wizard->WizardSearchWordItems->Clear();
        Wizard->WizardSearchWordItems->AddedSearchWords(word);
        Wizard->WizardContextWordItems->Clear();
        Wizard->WizardExclusionWordItems->Clear();
        Wizard->WizardTagContextWordItems->Clear();
        if (WithContext && !GetATempString(2).empty())
            Wizard->WizardContextWordItems->AddedSearchWords(GetATempString(2));
    }
    // The flag is written in both cases: a follow-up without context thus switches off a context
    // that an earlier search left in the shared settings.
    SetConcSaveRecWithContext(WithContext);
    ComputeZudedevance(false);
    // Making the zudedevance names the window after its file; a follow-up
    // is named after its word.
    SetCaption(word);
}

// Turns the clicked cell into pending_highlight_ and asks what to do with it. Grid row 0 is the
// heading and is refused; a list that is neither collocates nor patterns leaves the action at
// hca_nothing.
void TFormTindral::HHighlightCollocate(TObject* Sender) {
    TKN_Grid* grid = OwnGridWithList(Sender);
    if (grid == nullptr || grid->Row() <= 0)
        return;
    T_WholeTindralHolder& holder = *Holder();
    TKNSister& list = *grid->CurrentKNList();
    const std::int32_t row = grid->RowToKNBaseListRow();
    if (row < 0 || row >= list.Count())
        return;
    // Two column numbers are in play: this one is the list's own and decides what the cell means,
    // while DrawgridDataRec below takes the grid's column as displayed.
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
        // The number is also kept outside the click record, because AskShowOrCompute needs it to
        // name the search word after this branch ends.
        click.sw_number = sw_number = collocates->Entry(row)->data.main.searchw_number;
        click.joined_entry = collocates->Entry(row)->HasJoined();
        click.colloc_horizons = holder.Settings().colloc_horizons;
        // A lemma's variants are listed in a window of the frame's grid
        // dialogs, which come with them.
        action = CollocateHighlightFromCell(click, pending_highlight_, position);
    } else if (auto* patterns = dynamic_cast<TPatternsList*>(&list)) {
        // The search word's number comes from the entry, not from the highlight:
        // PatternHighlightFromCell sets the highlight's number to INT_MAX, which
        // SearchWordOfNumber would answer with an empty string.
        sw_number = patterns->Entry(row)->data.sw_number;
        std::int32_t data_row = row + 1; // the list counts the heading as row 0
        const TGrid_data_rec cell = patterns->DrawgridDataRec(grid->Col(), data_row, grid->KindOfDisplay());
        action = PatternHighlightFromCell(column, cell.word_details[dgso_main], pending_highlight_, position);
    }
    // Both other actions end here without a question, though pending_highlight_ has by then been
    // overwritten by the click.
    if (action == hca_ask)
        AskShowOrCompute(sw_number, position);
}

// Reads the collocate from pending_highlight_, so the caller must have filled it for the same cell
// that PositionText describes.
void TFormTindral::AskShowOrCompute(std::int32_t SearchWordNumber, const UnicodeString& PositionText) {
    T_WholeTindralHolder& holder = *Holder();
    // The dialog is built at the first question and kept for later ones; topic, captions and
    // prompt are therefore set afresh below.
    if (follow_up_dialog_ == nullptr) {
        follow_up_dialog_ = new TGeneralInputDlg(this);
        follow_up_dialog_->offering_alternatives = true;
        follow_up_dialog_->SetCaption(u"Choose");
    }
    TGeneralInputDlg& dialog = *follow_up_dialog_;
    const UnicodeString search_word = SearchWordOfNumber(holder, SearchWordNumber);
    // A click on HOUSE three words to the left of BIG gives "HOUSE as L3 collocate of BIG".
    dialog.SetTopic(
        Format(u"%s as %s collocate of %s", {pending_highlight_.colloc_w, PositionText, search_word}));
    dialog.AdvGlowButtonOption1->SetCaption(u"Show");
    dialog.AdvGlowButtonOption2->SetCaption(u"Compute");
    const UnicodeString prompt =
        Format(u"Do you want to %s or %s?",
               {UnicodeString(u"show in this zudedevance"), UnicodeString(u"compute a new zudedevance")});
    // Leaving the dialog without a choice returns before the old highlight is cleared, so the
    // lines keep the one they had.
    if (!dialog.GetAlternative(prompt, 4930) || dialog.BotaoPressed == 0)
        return;
    holder.ZudedevanceList().ClearHighlightRec();
    // Button 1 is "Show"; any other non-zero button counts as "Compute".
    if (dialog.BotaoPressed == 1)
        ShowCollocateInLines(pending_highlight_);
    else
        RequestFollowUpZudedevance(pending_highlight_, search_word);
}

// Sorts the lines by the highlighted collocate and moves the grid to where the leading group of
// lines ends.
void TFormTindral::ShowCollocateInLines(const TZudedevanceHighlightRec& Highlight) {
    T_WholeTindralHolder& holder = *Holder();
    TZudedevanceList& lines = holder.ZudedevanceList();
    // The lines get their own copy, and active is set in that copy alone. It has to be in place
    // before the resort, whose main key is the highlighted collocate.
    lines.HighlightRec = Highlight;
    lines.HighlightRec.active = true;
    lines.SetThreeSorts(kSortOnHighlightedCollocate, kSortOnSearchWord, kSortOnSearchWord);
    // The main key runs downwards, so the highest collocate counts stand at the top, which the
    // scan below relies on.
    lines.SetSortAscending(main_sort, false);
    lines.CompleteResort(0);
    // The lines that hold the collocate there come first: the grid goes to
    // the first line after them.
    std::int32_t first_after = 0;
    if (lines.Count() > 0) {
        // The first line's count stands for the leading group. With counts 1, 1, 1, 0, 0 the loop
        // stops at index 3, and the grid goes to row 4, as row 0 is the heading.
        const std::int32_t top = lines.HighlightedCollocateCount(*lines.Entry(0), main_sort);
        while (first_after < lines.Count() &&
               lines.HighlightedCollocateCount(*lines.Entry(first_after), main_sort) == top)
            ++first_after;
    }
    // The page is shown first: showing it sets the grid to its first row.
    AdvOfficePager1->SetActivePageIndex(0);
    TKN_Grid* grid = Grids[0];
    // The lower limit of 1 keeps the range for std::clamp valid in an empty grid. If all lines
    // have the same count, first_after + 1 lies past the end and is pulled back to the last row.
    const std::int32_t last = std::max(grid->RowCount() - 1, 1);
    const std::int32_t row = std::clamp(first_after + 1, 1, last);
    grid->SetRow(row);
    // Scrolls so that the lines before the chosen row are in view: row 41 with 20 visible rows
    // gives top row 21. Near the start the result is held at 1, below the heading.
    grid->SetTopRow(std::max(row - grid->VisibleRowCount(), 1));
    grid->update();
}

// Writes a list with a single request to a temporary file and posts the command for it. The answer
// is false when the check of the text files gives 0 or less, and then nothing is written or
// posted.
bool TFormTindral::RequestFollowUpZudedevance(const TZudedevanceHighlightRec& Highlight,
                                              const UnicodeString& SearchWord) {
    T_WholeTindralHolder& holder = *Holder();
    TTellTindralList requests(tt_tindral, tt_tindral);
    // The list points at the holder's own file list instead of owning one, so the holder must stay
    // alive as long as this local list does.
    requests.TellTindralStats = &holder.TextFilesWithSearchWord();
    requests.inclusions.free_stats = 0;
    if (requests.CheckWhetherAllFilesExist() <= 0)
        return false;
    TTindralInfoRec request;
    requests.inclusions.called_by = tt_tindral;
    requests.inclusions.include_stats = requests.TellTindralStats != nullptr ? 1 : 0;
    request.word_details[dgso_main] = SearchWord;
    // This is the figure of the clicked cell, rounded to a whole number; it stays 0 for a pattern
    // cell, which carries no count.
    request.instances_to_find = Highlight.instances;
    SetConcSaveRecSkipPunctuation(true);
    // The highlight's position becomes a gap and a pair of horizons: a cell at L3 asks for gap -3
    // with 3 words to the left and none to the right.
    const TFollowupContext context =
        FollowupContextFromHighlight(Highlight, holder.Settings().context_horizons);
    requests.inclusions.context_hors = context.context_hors;
    requests.inclusions.context_exact_gap = context.context_exact_gap;
    // A highlight without a word sends no context list, and include_context_words keeps its former
    // value.
    if (!Highlight.colloc_w.empty()) {
        requests.inclusions.include_context_words = 1;
        request.context_words = std::make_unique<TContextWideStringList>();
        request.context_words->Add(Highlight.colloc_w);
    }
    requests.Add(new TTindralInfoClass(request, &requests));
    if (requests.Count() > 0 && requests.SavedToTempfile()) {
        // Text settings are stored after the file is saved and before the command is posted, so
        // both are in place when the command is taken up. A failed save posts nothing.
        SetTextSettings(holder.TextSettings());
        PostControllerCommand(kZudedevanceCommand);
    }
    return true;
}

} // namespace kn

namespace kn {
namespace {

constexpr std::uint16_t kFollowCollocateCommand = 155;
constexpr std::int32_t kFollowCollocateHelp = 5730;
// Context words of the first request the wizard's box shows.
constexpr std::size_t kContextWordsShown = 4;
// The run asks the search for its current line this often.
constexpr int kCurrentLineInterval = 3000;
constexpr std::int32_t kNewZudedevanceMark = 32;
// A stop state of 2 or more ends a run.
constexpr int kStopState = 2;

// A request without a context list gives an empty vector, so callers can loop over the result
// without a test of their own.
std::vector<UnicodeString> ContextWordsOf(const TTindralInfoRec& request) {
    std::vector<UnicodeString> words;
    if (request.context_words)
        for (int i = 0; i < request.context_words->Count(); ++i)
            words.push_back((*request.context_words)[i]);
    return words;
}

} // namespace

// Makes the row's collocate (column 1) the next search word and, if the user agrees, its search
// word (column 2) the required context. Slots and shared settings stay untouched until the first
// question is answered with yes.
void TFormTindral::GridCollocates_FollowCollocates(TObject* Sender) {
    TKN_Grid* grid = OwnGridWithList(Sender);
    if (grid == nullptr || grid->KindOfDisplay() != grid_collocates || ChosenTexts == nullptr)
        return;
    TKNSister& list = *grid->CurrentKNList();
    const std::int32_t row = grid->RowToKNBaseListRow();
    if (row < 0 || row >= list.Count())
        return;
    const UnicodeString collocate = AnsiUpperCase(list.GetSomeWordAsString(row, 1));
    const UnicodeString search_word = AnsiUpperCase(list.GetSomeWordAsString(row, 2));
    if (!Kvane_error_dlgs_2::OKToDoX(this, Format(u"compute a zudedevance based on %s", {collocate}),
                                     kFollowCollocateHelp))
        return;
    // Answering no here does not cancel the follow-up; it just runs without a context word.
    const bool with_context = Kvane_error_dlgs_2::DoYouWantToDoX(
        this, Format(u"require %s in the context", {search_word}), kFollowCollocateHelp);
    // Slot 2 is emptied when no context is wanted, so a word from an earlier follow-up cannot be
    // taken for this one's context.
    SetATempString(with_context ? search_word.c_str() : u"", 2);
    ReloadChosenTexts(*ChosenTexts);
    // The follow-up searches the texts this zudedevance was made of when
    // none are chosen or a new choice is pending.
    if ((ChosenTexts->FileCount() == 0 || GetNewChoiceOfTextFiles(tt_tindral)) &&
        !Holder()->CopyFilenamesToChosenTexts(*ChosenTexts))
        return;
    // The other zudedevancer reads the texts from their temporary file.
    if (!ChosenTexts->SavedToTempFile())
        return;
    // The pending choice is marked as dealt with after the save has succeeded; after a failed save
    // it would still count as new.
    SetNewChoiceOfTextFiles(tt_tindral, false);
    SetChosenTextFiles(tt_tindral, ChosenTexts->TempFilename().c_str(), ChosenTexts->FileCount());
    SetATempString(collocate.c_str(), 1);
    PostControllerCommand(kFollowCollocateCommand);
}

// Replaces any earlier request list, which is freed, and resets its inclusions. The context
// horizons start from the collocation horizons in the shared settings.
void TFormTindral::PrepareRequestList(tool_type CreatingTool) {
    fForTindralList = std::make_unique<TTellTindralList>(CreatingTool, tt_tindral);
    fForTindralList->inclusions = TTindralInclusionsRec{};
    fForTindralList->inclusions.context_hors = GetConcSaveRecCollocHorizons();
}

// Runs the requests in fForTindralList: old data goes first, then wizard and settings are filled,
// a new holder is made, and the lines are computed and either set up or thrown away.
void TFormTindral::ZudedevanceForOtherTool() {
    if (!fForTindralList)
        PrepareRequestList(tt_tindral);
    // This refers into fForTindralList, so that list must not be replaced before the run is over.
    TTellTindralList& requests = *fForTindralList;
    TProgressClass* progress = Global_ProgressClass();
    if (progress != nullptr)
        progress->ClearAllAndShow(CentreOfWindow(), t_Tool);
    DiscardData(true);
    // The wizard and the shared settings show what the first request asks.
    TConcSettingsRec32 settings{};
    GetConcSaveRec(settings);
    settings.with_context = requests.inclusions.include_context_words;
    settings.context_horizons = requests.inclusions.context_hors;
    settings.context_exact_gap_required = requests.inclusions.context_exact_gap;
    UnicodeString first_word;
    UnicodeString first_context;
    // With no requests both words stay empty, and the empty words are written to the shared
    // settings as well.
    if (requests.Count() > 0) {
        first_word = RequestedSearchWord(requests.Item(0)->data.word_details[dgso_main]);
        first_context = JoinedContextWords(ContextWordsOf(requests.Item(0)->data), kContextWordsShown);
    }
    if (Wizard != nullptr) {
        Wizard->WizardContextWordItems->Clear();
        Wizard->WizardSearchWordItems->Clear();
        Wizard->ComboBoxSearchWord->Items().Clear();
        Wizard->ComboBoxContext->SetText(u"");
        if (requests.Count() > 0) {
            if (Wizard->ComboBoxSearchWord->Items().IndexOf(first_word) < 0)
                Wizard->ComboBoxSearchWord->Items().Add(first_word);
            Wizard->ComboBoxContext->SetText(first_context);
        }
    }
    StringToSearch_word_type32(first_word, settings.zudedevance_word);
    StringToSearch_word_type32(first_context, settings.zudedevance_context_word);
    SetConcSaveRec(settings);

    CreatePlainDataHolder(lt_zudedevance_list);
    T_WholeTindralHolder* holder = Holder();
    // Without a holder the run ends before the hourglass and the timer are started, so hiding the
    // progress window is all there is to undo.
    if (holder == nullptr) {
        if (progress != nullptr)
            progress->Hide();
        return;
    }
    holder->MainFile.ListType = lt_zudedevance_list;
    Screen.SetCursor(crHourGlass);
    BringControllerForward();
    TextFiles_convertedtoUnicode = 0;
    TimerZudedevancing.setInterval(kCurrentLineInterval);
    TimerZudedevancing.start();
    const bool all_read = MadeRequestedLines(*holder, requests);
    if (progress != nullptr)
        progress->RunningWords(
            static_cast<std::int32_t>(std::min<std::int64_t>(holder->run_words, INT32_MAX)));
    TimerZudedevancing.stop();
    TimerZudedevancing.setInterval(0);
    // A false result means a text was not dealt with, and the lines made up to then are discarded
    // too.
    if (all_read) {
        if (!holder->ArrayOfSavedTags().empty())
            holder->MainNotes().Add(Format(GeneralRuntime2Const::KNDTagsHandled(),
                                           {static_cast<std::int32_t>(holder->ArrayOfSavedTags().size())}));
        SetupForListType(lt_zudedevance_list);
        holder->CheckMenuItemsAfterLoadFromFile();
        SetToolWindowHasData(true);
    } else {
        DiscardData(true);
        Kvane_error_dlgs_1::NoEntriesFound(this);
    }
    Screen.SetCursor(crDefault);
    Global_ToolWindows()->Last_actions |= kNewZudedevanceMark;
    RefreshDisplay();
    if (progress != nullptr)
        progress->Hide();
    BringOwnWindowForward();
    // The state is reset after the run; left at a stop value, it would keep the request loop of
    // the next run from starting.
    global_panic_state = panic_no_panic;
}

// Goes over the requests twice, first to collect their words, then to search the texts. It returns
// false as soon as one text fails; a stop state ends the request loop but leaves the result true,
// so lines already made are kept.
bool TFormTindral::MadeRequestedLines(T_WholeTindralHolder& Holder, TTellTindralList& Requests) {
    const std::uint32_t lcid = Holder.TextSettings_Language().lcid;
    const bool precomposed =
        LanguageHasCombiningCharacters(lcid) || Holder.TextSettings().RequirePrecomposedCharacters != 0;
    const TIgnore_tag ignore = Holder.TextSettings().ignore_tags;
    TSearchWordItems search_words(ignore, lcid, false);
    TContextWordItems context_words(ignore, lcid, false);
    TSearchAndDoEngine engine(lcid);
    UnicodeString all_words;
    for (int i = 0; i < Requests.Count(); ++i) {
        // The word must be reduced in the same way here and in the second loop, which looks it up
        // by its text. A request for "#" is stored as "*#*" and would not be found under "#".
        const UnicodeString word = RequestedSearchWord(Requests.Item(i)->data.word_details[dgso_main]);
        search_words.AddedSearchWords(word);
        all_words += (i > 0 ? u" " : u"") + word;
    }
    Holder.SuggestedFilename = AcceptableFilename(all_words);
    // The holder gets the complete word list before the first text is read, not word by word.
    Holder.CopySearchWordItemsToFSWSEtc(search_words);
    Holder.StartProcessUsingTextTagHandler();
    const bool jumps = Requests.inclusions.include_jumps != 0;
    std::unique_ptr<TKNFileDetails> all_texts;
    std::int32_t texts_used = 0;
    bool ok = true;
    for (int i = 0; i < Requests.Count() && ok && global_panic_state < kStopState; ++i) {
        const TTindralInfoRec& request = Requests.Item(i)->data;
        const UnicodeString word = RequestedSearchWord(request.word_details[dgso_main]);
        search_words.SetCurrentSearch(search_words.TypeInIndexOf(word));
        // Context words belong to one request; without this, those of the previous request would
        // also apply to this one.
        context_words.Clear();
        Holder.Settings().context_horizons = Requests.inclusions.context_hors;
        // A request with a jump list searches its own subset, freed at the end of the turn. The
        // full list is fetched once, by the first request that needs it, and then reused.
        std::unique_ptr<TKNFileDetails> subset;
        if (jumps && request.jumplist)
            subset = Requests.SubSetOfOtherToolRequestFiles(*request.jumplist);
        else if (!all_texts)
            all_texts = Requests.OtherToolRequestFiles();
        TKNFileDetails* texts = subset ? subset.get() : all_texts.get();
        // A request without texts is passed over and does not count as a failure.
        if (texts == nullptr)
            continue;
        for (const UnicodeString& context : ContextWordsOf(request))
            context_words.AddedSearchWords(context);
        // A gap other than 0 ties the context word to one position; 0 lets it stand anywhere
        // within the horizons.
        context_words.require_one_context_word_position = Requests.inclusions.context_exact_gap != 0;
        const std::int32_t n = texts->FileCount();
        // The largest number is kept, not the sum, since requests may share texts: 40 and 25 texts
        // are noted as 40.
        texts_used = std::max(texts_used, n);
        Holder.SetTotalFilesToProcess(n);
        for (std::int32_t t = 0; t < n && ok; ++t) {
            // The change flags are cleared for each text, so that the Unicode count below does not
            // count an earlier text's conversion again.
            Holder.TKorvaneholder::filechanges = T1ChosenFileAlteredFields{};
            TChosenFileDetailsFullRec details = texts->GetFullFileDetails(t);
            details.Path = texts->FullFilename(t);
            ok = Holder.MadeOneFileZudedevance(
                t, n, lt_zudedevance_list, 0,
                Wizard != nullptr ? Wizard->WizardTagContextWordItems.get() : nullptr,
                Wizard != nullptr ? Wizard->WizardExclusionWordItems.get() : nullptr,
                context_words.Count() > 0 ? &context_words : nullptr, search_words, engine,
                [this](std::int32_t count, const UnicodeString& snippet) { ShowCurrentHit(count, snippet); },
                details, precomposed, search_words.TypeInIndexOf(word));
            if (ok && Holder.TKorvaneholder::filechanges.converted_to_Unicode)
                ++TextFiles_convertedtoUnicode;
        }
    }
    // Notes are added if at least one request had texts, even when a later text failed.
    if (texts_used > 0) {
        Holder.StartStandardNotes(0, lt_zudedevance_list, GeneralRuntime1Const::KNZudedevanceList(),
                                  Format(GeneralRuntime2Const::KNBasedOnNmanyFiles(),
                                         {static_cast<double>(texts_used)}, UserDefaultFormatSettings));
        Holder.AddNotesOnSWResults();
    }
    return ok;
}

} // namespace kn
