// The zudedevancer's changes to a grid cell before it is painted or shown as
// status-bar text. The grid calls these for every cell it paints, so they
// read only the row already fetched and the holder's settings, and rebuild a
// line's runs only for the line column.
#include "core/zudedevance/collocate_list.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "core/zudedevance/zudedevance_list.h"
#include "genpack1/Print_utilities.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "tindral/TindralF.h"

#include <algorithm>

namespace kn {
namespace {

// Compared with the first entry of TrebleSort in TagCellColour; under this sort the status bar can
// show an entry's highlight count.
constexpr std::uint8_t kSortOnHighlightedCollocate = 28;

// On screen the answer is false whatever the printer preferences say. For printer or preview
// output, a missing cell manager or print organiser also counts as colour printing.
bool PrintingInMonochrome(const TKN_Grid& grid) {
    if (grid.OutputMode() != pra_printer && grid.OutputMode() != pra_print_preview)
        return false;
    const TKNGridCellHandler* cells = grid.CellManager();
    const TPrinterOrganiser* printer = cells != nullptr ? cells->PrintOrganiser() : nullptr;
    return printer != nullptr && printer->IniPreferences.monochrome != 0;
}

} // namespace

// Gives back the sender only when it is one of this form's own grids and both a holder and a
// current list exist. GridDataTweak and the methods it calls rely on this and use Holder() and
// CurrentKNList() without testing them for null again.
TKN_Grid* TFormTindral::OwnGridWithList(TObject* Sender) const {
    auto* grid = dynamic_cast<TKN_Grid*>(Sender);
    if (grid == nullptr || Holder() == nullptr || grid->CurrentKNList() == nullptr)
        return nullptr;
    return std::find(Grids.begin(), Grids.end(), grid) != Grids.end() ? grid : nullptr;
}

void TFormTindral::GridDataTweak(TObject* Sender, int TrueColumn, int, int DataRow, TGrid_alternatives Kind,
                                 TGrid_data_rec& Data) {
    TKN_Grid* grid = OwnGridWithList(Sender);
    if (grid == nullptr)
        return;
    // The same callback serves painting and status-bar text, and this flag of the list tells them
    // apart. It is read once here and handed down, so the cell methods need not ask the list.
    const bool for_status_bar = grid->CurrentKNList()->DataIsForStatusbar;
    switch (Kind) {
    case grid_zudedevance:
        GridTweak_Zudedevance(*grid, TrueColumn, Data, DataRow, for_status_bar);
        break;
    case grid_collocates:
        GridTweak_Collocates(*grid, TrueColumn, Data, for_status_bar);
        break;
    case grid_patterns:
        TweakPatternCell(Data, TrueColumn, DataRow, for_status_bar);
        break;
    case grid_conc_plot:
        // The plot positions as text come with the plot details dialog.
        break;
    case grid_conc_timeline:
        if (TrueColumn > 0 && DataRow >= 0 && for_status_bar)
            Data.word_details[dgso_main] = TimelineDetailsText(Data.timeline_data);
        break;
    case grid_filenames:
        TweakFilenameCell(Data);
        break;
    default:
        break;
    }
}

// Column 1 is the line itself and gets its coloured runs; columns 2 and 3 can take the background
// of a saved tag. Heading rows, with a negative DataRow, and cells that hold no string are left as
// they came.
void TFormTindral::GridTweak_Zudedevance(TKN_Grid& Grid, int Column, TGrid_data_rec& Data, int DataRow,
                                         bool ForStatusBar) {
    auto* list = dynamic_cast<TZudedevanceList*>(Grid.CurrentKNList());
    T_WholeTindralHolder* holder = Holder();
    if (list == nullptr || DataRow < 0 || Data.data_type != ddt_string)
        return;
    const TConcSettingsRec32& settings = holder->Settings();
    switch (Column) {
    case 1: {
        // This is a reference to the list's own run list, refilled in place for each line painted.
        // Data.colourfontList points at it below, so what the cell sees lasts until the next line
        // is rebuilt.
        TExtraFontList& runs = list->MainExtraFontList();
        // Rebuild is given the address of line_colours_, a member of the form, and so works
        // without a copy. If the grid has no cell manager, the colours fetched last time stay in
        // use.
        if (const TKNGridCellHandler* cells = Grid.CellManager())
            line_colours_ = cells->GetWordHandling4ColourDetails();
        line_runs_.Rebuild(list->SortAndTagPosList(),
                           {&line_colours_, &holder->ArrayOfSavedTags(), settings.conc_colouring_options},
                           PrintingInMonochrome(Grid), runs);
        // In sentence-only display the cell asks for more text as long as the entry last fetched
        // has not found both ends of its sentence.
        Data.MoreDataNeeded = settings.conc_display_setting.Contains(conc_sentence_only) &&
                              list->last_TindralEntry != nullptr &&
                              !list->last_TindralEntry->fData.found_both_ends_of_sentence;
        // Rebuild leaves the runs unsorted and adds a centre word's tag run last, although it
        // starts before the word, so the sort has to come after it.
        runs.SortOnStartpoints();
        Data.wordsAndTagDisplayer = const_cast<TSortAndTagMergedList*>(&list->SortAndTagPosList());
        Data.colourfontList = &runs;
        break;
    }
    case 2:
        // While the search word is blanked, this column gets neither a tag colour nor a highlight
        // count.
        if (settings.blanking == 0)
            TagCellColour(*list, Data, DataRow, ForStatusBar);
        break;
    case 3:
        if (list->last_TindralEntry != nullptr && !list->last_TindralEntry->TagContextAsString().empty())
            TagCellColour(*list, Data, DataRow, ForStatusBar);
        break;
    default:
        break;
    }
}

// Does one of two jobs: for the status bar it may fill in a highlight count, and for painting it
// sets the background. The status-bar path returns before any colour is touched.
void TFormTindral::TagCellColour(TZudedevanceList& List, TGrid_data_rec& Data, int DataRow,
                                 bool ForStatusBar) {
    T_WholeTindralHolder* holder = Holder();
    if (ForStatusBar) {
        // Text already in the main slot is kept, and a count of 0 writes nothing.
        if (holder->Settings().TrebleSort[0] == kSortOnHighlightedCollocate &&
            Data.word_details[dgso_main].empty()) {
            const std::int32_t highlights = List.ZudedevanceEntryHighlightNumber(DataRow);
            if (highlights > 0)
                Data.word_details[dgso_main] = IntToStr(highlights);
        }
        return;
    }
    const auto& tags = holder->ArrayOfSavedTags();
    // Tag numbers start at 1, so tag 3 reads tags[2]. A number of 0, or one beyond the saved tags,
    // leaves the heading colours unchanged.
    if (Data.tag_number1Based > 0 && Data.tag_number1Based <= static_cast<std::int32_t>(tags.size())) {
        Data.GridHeading.has_custom_colours = 1;
        Data.GridHeading.user_specified_background =
            tags[static_cast<std::size_t>(Data.tag_number1Based - 1)].stored.background_colour;
    }
}

void TFormTindral::GridTweak_Collocates(TKN_Grid& Grid, int Column, TGrid_data_rec& Data, bool ForStatusBar) {
    auto* list = dynamic_cast<TCollocateList*>(Grid.CurrentKNList());
    if (list == nullptr)
        return;
    // Zeroed before it is filled. The zero-frequency choice comes from this shared record, while
    // the other choices come from the collocate list, the caller and a constant, so that
    // TweakCollocateCell needs no form or list.
    TConcSettingsRec32 shared{};
    GetConcSaveRec(shared);
    TCollocateCellState state;
    state.most_frequent_marked = list->CollocSettings.current_most_frequent;
    state.relationships_computed = list->saved_relationships_computed;
    state.show_zero_frequencies = shared.show_colloc_0Freq != 0;
    state.for_status_bar = ForStatusBar;
    state.first_position_column = kCollocFirstPositionalColumn;
    TweakCollocateCell(Data, Column, state);
}

} // namespace kn
