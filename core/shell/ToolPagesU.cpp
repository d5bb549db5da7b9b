/*
 * Decides how menu items and pages suit the tool, list and grid in use, without touching any menu
 * itself. TakeNewMenuFitting tells a caller whether the list type or grid has changed since the
 * last fitting. FitMenuItemForList then works out one item from its tag and the given facts, and
 * returns visibility, caption and check state for the caller to apply. Visibility starts from the
 * command set, and the special cases can only narrow it, never show an item the set leaves out.
 */
#include "core/shell/ToolPagesU.h"

#include "core/shell/customise_menuU.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/my_types.h"
#include "platform/rtl/sysutils.h"

namespace kn {

namespace {

namespace gr1 = GeneralRuntime1Const;

// Menu commands whose fitting depends on more than the command set.
constexpr intptr_t kClusters = 42;
constexpr intptr_t kRuler = 46;
constexpr intptr_t kRelationships = 53;
constexpr intptr_t kSpecificToThisTool = 66;
constexpr intptr_t kShowRelatedTexts = 75;
constexpr intptr_t kSavePlaceholder = 79;
constexpr intptr_t kMovingWindow = 151;
constexpr intptr_t kExportData = 175;
constexpr intptr_t kActiveColumn = 207;
// Sub-menu holders the aligner shows only for aligner lists.
constexpr intptr_t kAlignerOnlyHolder = -4;

constexpr char16_t kMainControllerSettings[] = u"%s Main Controller Settings";
constexpr char16_t kActiveColumnCaption[] = u"Active: column %d (%s)";
constexpr char16_t kListIsNotLoaded[] = u"list is not loaded";

// The caption of the save placeholder: the name of a list type, in tool 4
// none (nothing changes).
bool SavePlaceholderCaption(const TMenuFitFacts& facts, UnicodeString& caption, bool& visible) {
    // Two tools replace one list type with another before naming it: a keyword list gets the word
    // list's name in the first, a plain-text aligner list the viewer list's in the second. Other
    // types are named after their menu group.
    switch (facts.tool) {
    case tt_devodore:
        caption = ListTypeAsString(facts.list_type == lt_keyword_list ? lt_word_list
                                                                      : ListTypeMenuGroup(facts.list_type));
        return true;
    case tt_viewer_aligner:
        caption = ListTypeAsString(facts.list_type == lt_aligner_plaintext_list
                                       ? lt_viewer_list
                                       : ListTypeMenuGroup(facts.list_type));
        return true;
    case tt_KNconcgram:
        // False tells the caller to keep the present caption; visibility is left alone too.
        return false;
    default:
        caption = ListTypeAsString(ListTypeMenuGroup(facts.list_type));
        // Only this branch ties visibility to the data type; in the tools above the item stays as
        // the command set has it.
        visible = visible && ListTypeToFileDataType(facts.list_type) == kvane_only_data;
        return true;
    }
}

} // namespace

// True means the menu must be fitted now. The new pair is recorded at once, so a second call with
// the same list and grid gives false. A record not yet fitted gives true whatever its other fields
// hold.
bool TakeNewMenuFitting(TMenuFittingRec& last, TKorvaneList list_type, TGrid_alternatives grid) {
    if (last.fitted && last.for_list == list_type && last.for_grid == grid)
        return false;
    last.for_list = list_type;
    last.for_grid = grid;
    last.fitted = true;
    return true;
}

const std::array<UnicodeString, kStyleNameCount>& StyleNames() {
    // Filled on the first call and kept for the life of the program, so the returned reference
    // stays valid. The order fixes the index of each style.
    static const std::array<UnicodeString, kStyleNameCount> names = {
        gr1::KN_TMSStyleBlue(),
        gr1::KN_TMSStylePink(),
        gr1::KN_TMSStyleOlive(),
        gr1::KN_TMSStyleVeryLightBlue(),
        gr1::KN_TMSStyleLightBlue(),
        gr1::KN_TMSStyleBlueAndGrey(),
        gr1::KN_TMSStyleBlueAndYellow(),
        gr1::KN_TMSStyleSilverAndYellow(),
        gr1::KN_TMSStyleDarkGreyAndYellow(),
        gr1::KN_TMSStyleMidGreyAndYellow(),
        gr1::KN_TMSStyleLightGreyAndYellow(),
        gr1::KN_TMSStyleGreyAndGreen(),
        gr1::KN_TMSStyleGrey(),
    };
    return names;
}

TMenuItemFit FitMenuItemForList(intptr_t tag, bool in_command_set, const TMenuFitFacts& facts) {
    TMenuItemFit fit;
    fit.visible = in_command_set;
    const bool word_list_tool = facts.tool == tt_devodore;
    switch (tag) {
    case kClusters:
    case kRelationships:
        // The word list tool offers these two for an index list only; other tools follow the
        // command set.
        fit.visible = fit.visible && (!word_list_tool || facts.list_type == lt_devodore_index_list);
        break;
    case kRuler:
        // Passes on whether the command set holds the ruler, leaving the visibility as it is.
        fit.offers_ruler = fit.visible;
        break;
    case kSpecificToThisTool:
        // The caption is set even when the item is hidden.
        fit.new_caption = true;
        fit.caption = Format(kMainControllerSettings, {Tool_Name(facts.tool)});
        break;
    case kShowRelatedTexts:
        fit.visible = fit.visible && facts.tool == tt_tindral && facts.has_media_tags;
        break;
    case kSavePlaceholder:
        // The helper may change both caption and visibility, and its result says whether the
        // caption counts.
        fit.new_caption = SavePlaceholderCaption(facts, fit.caption, fit.visible);
        break;
    case kMovingWindow:
        fit.visible = fit.visible && Global_Reserved_For_Next_version;
        break;
    case kExportData:
        fit.visible = fit.visible && (!word_list_tool || facts.list_type == lt_KW_database_list ||
                                      facts.list_type == lt_devodore_index_list);
        break;
    case kActiveColumn:
        if (facts.has_list) {
            fit.new_caption = true;
            // Columns count from 0 in the facts and from 1 for the user: set_column 2 with heading
            // "Freq" reads "Active: column 3 (Freq)".
            fit.caption = Format(kActiveColumnCaption, {facts.set_column + 1, facts.set_column_heading});
        } else {
            fit.visible = false;
        }
        break;
    case kAlignerOnlyHolder:
        // Tools other than the aligner keep this holder whatever the list type.
        fit.visible = fit.visible && (facts.tool != tt_viewer_aligner || facts.list_type == lt_aligner_list);
        break;
    default:
        break;
    }
    // Worked out last, once visibility is final, so a hidden item is never checkable.
    fit.checkable = fit.visible && HasTag(CheckableMenuItems, static_cast<int>(tag));
    return fit;
}

bool GridKindTakesRuler(TGrid_alternatives grid) {
    // Just the plot and timeline grids listed here take a ruler; another kind gives false until it
    // is added.
    return grid == grid_conc_plot || grid == grid_conc_timeline || grid == grid_kw_plot ||
           grid == grid_KWDB_Timeline;
}

UnicodeString ListLoadedMessage(bool loaded) {
    return loaded ? GeneralRuntime2Const::KNListIsLoaded() : UnicodeString(kListIsNotLoaded);
}

} // namespace kn
