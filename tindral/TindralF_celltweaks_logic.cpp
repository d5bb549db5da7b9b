// Coloured runs of a zudedevance line and the small cell changes of the
// analysis grids.
#include "tindral/TindralF_celltweaks_logic.h"

#include "core/zudedevance/collocate_list.h"
#include "genpack1/file_utils_folders.h"
#include "platform/rtl/sysutils.h"

namespace kn {
namespace {

// The run list keeps no holder of ours when it is freed: holders in it are
// its own, those taken out are ours.
void SetColourSet(TExtraFontRec& run, const TMyCanvasColourRecAndTypeface& set) {
    // Colours and both typefaces are replaced, while applies_to and the switch positions stay.
    // Rebuild can therefore call this several times on one run, and the last call decides.
    run.colour_rec = set.colourset;
    run.default_typeface = set.default_typeface;
    run.highlight_typeface = set.highlight_typeface;
}

// Tags and collocate highlights have no case here and would come out as normal text; Rebuild gives
// those two their colours itself.
TWordHandling4Colours RoleOf(std::uint8_t applies_to) {
    switch (applies_to) {
    case efc_context_word:
        return wh_contextword;
    case efc_sort1:
        return wh_mainsort;
    case efc_sort2:
        return wh_secondsort;
    case efc_sort3:
        return wh_thirdSort;
    default:
        return wh_normal_text;
    }
}

// Where a run of a word or tag at `position` begins and ends by the
// colouring wanted.
void SetExtent(TExtraFontRec& run, const TSortAndTagMergedRec& rec, std::int32_t position,
               TConcColouringOptionsSet colouring) {
    // Take position 10, a visible tag of 4 and words of 6. Colouring tags alone gives 10 to 14,
    // words alone 14 to 20, both 10 to 20, and neither gives 10 to 10, an empty run that Rebuild
    // drops.
    const bool tags = colouring.Contains(conc_colour_tags);
    run.switch_on_at_char = position;
    run.switch_off_at_char = position;
    if (tags && !rec.hide_the_tag)
        run.switch_off_at_char = position + rec.tag_length;
    if (colouring.Contains(conc_colour_words)) {
        run.switch_off_at_char = position + rec.tag_length + rec.words_length;
        if (!tags)
            run.switch_on_at_char = position + rec.tag_length;
    }
}

} // namespace

// On false `colours` is left untouched, and on true just the text and background entries change,
// so the caller should fill it with a fallback set first.
bool SavedTagColours(const std::vector<TVisibleTagRec>& tags, std::int32_t tag_number1Based,
                     TMyCanvasColourRec& colours) {
    if (tag_number1Based < 1 || tag_number1Based > static_cast<std::int32_t>(tags.size()))
        return false;
    const TVisibleTagRec& tag = tags[static_cast<std::size_t>(tag_number1Based - 1)];
    if (tag.sem_colorir)
        return false;
    colours.colours[tct_text] = tag.stored.foreground_colour;
    colours.colours[tct_background] = tag.stored.background_colour;
    return true;
}

// Deletes the spare holders only; those handed back through Append belong to the run list they
// were added to.
TLineRunBuilder::~TLineRunBuilder() {
    for (TExtraFontHolder* holder : spare_)
        delete holder;
}

// Extract takes a holder out without freeing it, and from then on spare_ owns it. Null entries are
// removed but not kept, which is why Append can use a spare holder without a null test.
void TLineRunBuilder::Recycle(TExtraFontList& runs) {
    while (runs.Count() > 0) {
        auto* holder = static_cast<TExtraFontHolder*>(runs.Last());
        runs.Extract(holder);
        if (holder != nullptr)
            spare_.push_back(holder);
    }
    runs.sorted = false;
    runs.insert_space_between_words = false;
}

void TLineRunBuilder::Append(TExtraFontList& runs, const TExtraFontRec& run) {
    if (spare_.empty()) {
        runs.AddOne(run);
        return;
    }
    TExtraFontHolder* holder = spare_.back();
    spare_.pop_back();
    // The whole record is overwritten, so nothing of the run this holder carried before shows up
    // in the new line.
    holder->data = run;
    runs.Add(holder);
    // Recycle cleared this flag, so a reused holder has to raise it again; one run with a typeface
    // of its own is enough for the whole list.
    if (!run.default_typeface.Empty() || !run.highlight_typeface.Empty())
        runs.insert_space_between_words = true;
}

void TLineRunBuilder::Rebuild(const TSortAndTagMergedList& layout, const TLineRunSettings& settings,
                              bool monochrome, TExtraFontList& runs) {
    // Comes before the early return, so that a monochrome printout ends with an empty list and not
    // with the runs of the line painted before.
    Recycle(runs);
    if (monochrome || settings.colours == nullptr)
        return;
    const TWordHandling4ColourRecsArray& colours = *settings.colours;
    static const std::vector<TVisibleTagRec> kNoTags;
    const std::vector<TVisibleTagRec>& tags = settings.saved_tags ? *settings.saved_tags : kNoTags;
    // Holds the separate tag run of a centre word until the loop is done. There is room for one,
    // so a later tagged centre word would replace an earlier one.
    TExtraFontRec pending{};
    pending.switch_on_at_char = -1;
    for (int i = 0; i < layout.Count(); ++i) {
        const TSortAndTagMergedRec rec = layout.GetADataRec(i);
        TExtraFontRec run = rec.colour_rec;
        SetColourSet(run, colours[wh_normal_text]);
        // string_position counts from 1 and runs count from 0, so a record at 1 starts its run at
        // 0.
        const std::int32_t position = rec.string_position - 1;
        bool tag_before_word = false;
        if (run.applies_to == efc_tag) {
            SetColourSet(run, colours[wh_tags]);
            // Starts as a copy of the general tag colours, because SavedTagColours fills in two
            // entries and the rest must still hold something sensible.
            TMyCanvasColourRec own = run.colour_rec;
            if (SavedTagColours(tags, rec.Tag_number_1Based, own))
                run.colour_rec = own;
        } else {
            // The main sort word in the centre span is the search word, so it takes the
            // search-word colours instead of those of the main sort. A collocate highlight takes
            // them too.
            const bool centre = run.applies_to == efc_sort1 && rec.span_lugar == span_Centre;
            SetColourSet(run, colours[RoleOf(run.applies_to)]);
            if (centre || run.applies_to == efc_colloc_highlight)
                SetColourSet(run, colours[wh_searchword]);
            TMyCanvasColourRec own = colours[wh_tags].colourset;
            // A centre word whose tag has its own colours is split in two. With position 40, tag
            // length 5 and word length 7, the pending tag run covers 40 to 45 and the word keeps
            // 45 to 52.
            if (centre && rec.tag_length >= 1 && SavedTagColours(tags, rec.Tag_number_1Based, own)) {
                pending = run;
                pending.applies_to = efc_tag;
                SetColourSet(pending, colours[wh_tags]);
                pending.colour_rec = own;
                pending.switch_on_at_char = position;
                pending.switch_off_at_char = position + rec.tag_length;
                tag_before_word = true;
            }
        }
        // A record marked is_pre_SW_EMPTY is coloured for its tag alone, whatever the user's
        // colouring options are.
        const TConcColouringOptionsSet colouring =
            rec.is_pre_SW_EMPTY ? TConcColouringOptionsSet{conc_colour_tags} : settings.colouring;
        SetExtent(run, rec, position, colouring);
        // Keeps the word's run off the characters the pending tag run covers. In the example above
        // a run from 40 to 52 becomes 45 to 52; with tags alone coloured it becomes 45 to 45 and
        // is dropped by the next test.
        if (tag_before_word && run.switch_on_at_char < position + rec.tag_length)
            run.switch_on_at_char = position + rec.tag_length;
        if (run.switch_on_at_char < run.switch_off_at_char && (!rec.hide_the_tag || !colouring.Empty()))
            Append(runs, run);
    }
    // The pending run starts at -1 until a tagged centre word sets it; a tag
    // at the very start of the line is a run like any other.
    if (pending.switch_on_at_char >= 0 && pending.switch_on_at_char < pending.switch_off_at_char)
        Append(runs, pending);
}

void TweakCollocateCell(TGrid_data_rec& cell, std::int32_t column, const TCollocateCellState& state) {
    if (cell.data_type != ddt_number)
        return;
    // Done before the test for zero, so the mark applies to cells with a real count as well.
    // Column 0 is left out.
    if (column > 0 && state.most_frequent_marked)
        cell.SpecialColourOrFontWanted = true;
    // From here on the cell holds a 0, and what is left to decide is whether that 0 means
    // something.
    if (cell.n_and_disp.computed_value != 0)
        return;
    // A statistic of 0 before the relationships have been computed is no result, so it is shown as
    // not applicable, and the status bar says why. Once they are computed, a 0 here falls through
    // to the next test.
    if (column >= csc_first_statistic && column <= csc_last_statistic && !state.relationships_computed) {
        SetDataRecStringNonApplicable(cell);
        if (state.for_status_bar)
            cell.word_details[dgso_main] = Format(u"not yet %s", {u"computed"});
        return;
    }
    // The status bar still gives the plain 0; it is the painted cell alone that goes blank.
    if (!state.show_zero_frequencies && column >= state.first_position_column && !state.for_status_bar) {
        cell.n_and_disp.computed_value = kBlankCellValue;
        SetDataRecStringNonApplicable(cell);
    }
}

void TweakPatternCell(TGrid_data_rec& cell, std::int32_t column, std::int32_t data_row, bool for_status_bar) {
    if (column <= 0 || data_row < 0 || !for_status_bar)
        return;
    // Added to the text already in the slot, hence the leading space.
    cell.word_details[dgso_main] += u" " + UnicodeString(u"frequency") +
                                    Format(u": %0.n", {static_cast<double>(cell.n_and_disp.computed_value)});
}

void TweakFilenameCell(TGrid_data_rec& cell) {
    if (cell.FileStatus == fs_unknown)
        cell.GridHeading.ShowAsApproximate = 1;
}

} // namespace kn
