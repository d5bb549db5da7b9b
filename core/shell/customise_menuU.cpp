/*
 * Works out which command tags a list window offers, as a set computed afresh on each call.
 * MenuTagsForTool goes to Full, which gets the list type's row from Row and then applies
 * WithLemmaRule; Row calls back to Full for types that build on another type's finished set. Row
 * starts from CommonMenuTagsForTool, so the answer follows current_tool_var and the next-version
 * switch as they are at that moment. ListTypeMenuGroup and TMenuTagsMetOnce stand apart: one folds
 * list types into layout groups, the other remembers the tags met during one walk.
 */
#include "core/shell/customise_menuU.h"

#include "genpack1/Kdef_timing.h"
#include "genpack1/my_types_mini.h"

namespace kn {

namespace {

// The commands of most list types, beyond the common ones.
constexpr TMenu_tag_set kBaseExtras = Tags(
    "0-6, 8, 10-15, 17, 21, 22, 24, 26, 28, 29, 33, 37, 54, 60-65, 69, 71, 78-83, 85, 91, 103, 110, 111, "
    "164, 166, 170, 176-178, 180, 184, 186, 194, 198");
// The commands of the key-word lists beyond the base.
constexpr TMenu_tag_set kKeyWordExtras =
    Tags("7, 23, 25, 38-42, 50, 52, 72, 90, 96-99, 105-108, 114, 126, 127, "
         "156-158, 179, 193, 209, 219-221, 223");
// What the aligner and the viewer leave out of the base.
constexpr TMenu_tag_set kAlignerLeavesOut = Tags("4-6, 8, 10-15, 24, 28, 37, 54, 66, 69, 81, 180, 194");
// Marking, joining and lemma commands: gained by lemmatisable list types,
// lost by the others (the aligner and the viewer keep what their row gives).
constexpr TMenu_tag_set kLemmaGains = Tags("18-20, 47, 167, 208");
// 48 is here but not among the gains: a lemmatisable type has it only if its row gave it, as the
// word list's row does, while the types that lose these tags lose it even then.
constexpr TMenu_tag_set kLemmaLosses = Tags("18-20, 47, 48, 167, 208");
// The list types without a document of their own lose these from the common set.
constexpr TMenu_tag_set kNoDocument = Tags("24, 28, 164");

// Runs after the row is complete, so a tag such as 20 written into the row of a type that is not
// lemmatisable is taken out again. The three types named below are the exception; without it their
// rows could not offer 20.
TMenu_tag_set WithLemmaRule(TKorvaneList list_type, TMenu_tag_set set) {
    if (LemmatisableListTypes.Contains(list_type))
        return set + kLemmaGains;
    if (list_type != lt_aligner_list && list_type != lt_aligner_plaintext_list && list_type != lt_viewer_list)
        return set - kLemmaLosses;
    return set;
}

// The base brings 194 in, so it is taken out first and put back for the two grids that have it. A
// grid of any other kind gets neither 89 nor 194.
TMenu_tag_set WordListRow(TMenu_tag_set base, TGrid_alternatives grid) {
    TMenu_tag_set set =
        base +
        Tags("7, 23, 25, 40, 42, 48-50, 52, 53, 67, 72, 90, 93, 104-108, 114, 156-158, 162, 175, 179, "
             "193, 201, 209, 210, 219-221, 223") -
        Tags("194");
    if (grid == grid_freq_order)
        set = set + Tags("89, 194");
    else if (grid == grid_alph_order)
        set = set + Tags("89, 96-99, 112, 126, 127, 194, 202");
    return set;
}

// Declared ahead because Row and Full call each other. The recursion ends because each chain leads
// to the word list or the keyword list, whose rows call no other; the longest runs from the
// relationship list through the index list to the word list.
TMenu_tag_set Full(TKorvaneList list_type, TGrid_alternatives grid);

// The row of a list type, before its own lemma rule.
TMenu_tag_set Row(TKorvaneList list_type, TGrid_alternatives grid) {
    const TMenu_tag_set common = CommonMenuTagsForTool();
    const TMenu_tag_set base = common + kBaseExtras;
    switch (list_type) {
    case lt_word_list:
        return WordListRow(base, grid);
    case lt_keyword_list:
    case lt_clump_list:
    case lt_link_list:
    case lt_kw_cluster_list:
        return base + kKeyWordExtras;
    case lt_KW_plot_list:
        return base + kKeyWordExtras + Tags("46, 195");
    case lt_KW_database_list:
        // The inner call has already applied the keyword list's lemma rule and the outer Full
        // applies this type's own on top, so lemma tags gained inside go again if this type is not
        // lemmatisable.
        return Full(lt_keyword_list, grid) + Tags("45, 58, 105-108, 175, 211") - Tags("164");
    case lt_detailed_consistency_relations_list:
        return Full(lt_word_list, grid);
    case lt_detailed_consistency_list:
        return Tags("53, 194, 195") + (Full(lt_word_list, grid) + Tags("105-108, 196") - Tags("104"));
    case lt_collocate_list:
        return base +
               Tags("7, 25, 34, 38, 44, 52, 53, 96-99, 105, 108, 114, 126, 127, 150, 155-158, 179, 193, 209, "
                    "210, "
                    "219-221, 223") -
               Tags("194");
    case lt_KWDB_timeline_list:
    case lt_conc_timeline_list:
        return base + Tags("30, 31, 58, 199, 200") - Tags("194");
    case lt_zudedevance_list:
        return base +
               Tags("30, 31, 34, 39, 40, 42, 44, 58, 73, 75, 77, 86, 87, 95, 100, 101, 105, 108, 112, 114, "
                    "117-121, 138, 141-143, 154, 163, 165, 175, 181-183, 197, 199, 200");
    case lt_zudedevance_plot_list:
        return base + Tags("39, 46, 55, 58, 105-108, 114, 195") - Tags("194");
    case lt_zudedevance_cluster_list:
        return base + Tags("42, 58, 179");
    case lt_zudedevance_pattern_list:
        return base + Tags("44, 58, 150, 155, 179") - Tags("194");
    case lt_associate_list:
        return Full(lt_keyword_list, grid) + Tags("43");
    case lt_filename_list:
        return base - Tags("10-15, 194") + Tags("17, 23, 40, 58, 185");
    case lt_statistics_list:
        return base + Tags("105-108, 162, 185, 195") - Tags("194");
    case lt_aligner_list:
        // The base already includes the common commands, so this subtraction also removes 8, 66
        // and 69, which come from there.
        return base - kAlignerLeavesOut + Tags("17, 20, 23, 32, 70, 73, 130");
    case lt_aligner_plaintext_list:
        return base - kAlignerLeavesOut + Tags("17, 20, 23, 32, 70, 73") - Tags("2");
    case lt_viewer_list:
        return base - kAlignerLeavesOut + Tags("17, 20, 23, 32, 70, 73");
    case lt_devodore_index_list:
        // The operators run from left to right, so 164 and 201 are taken out of the word list's
        // set. 194 is added here because that set holds it for two grid kinds only.
        return Tags("38, 42, 50, 53, 151, 175, 194") + Full(lt_word_list, grid) - Tags("164, 201");
    case lt_index_relationship_list:
        return Full(lt_devodore_index_list, grid);
    case lt_none_in_use: {
        TMenu_tag_set set = common - kNoDocument;
        if (current_tool_var == tt_viewer_aligner)
            set = set - Tags("2, 6, 8, 10-15, 37, 54, 66, 69, 81, 180");
        return set;
    }
    case lt_notes:
        return Tags("26") + common - kNoDocument;
    case lt_source_text:
        return Tags("2, 4, 22, 26, 40, 57") + common - kNoDocument;
    case lt_concgram_list:
        return Tags("0, 2, 3, 22, 24, 26, 28, 38, 51, 60-65, 71, 80, 81, 91, 103, 160") +
               (common - Tags("164"));
    case lt_markup_list:
    case lt_sections_list:
    case lt_bol7:
        return {};
    case lt_chargram_list:
        return base + Tags("44, 50, 96, 98, 99, 126, 127, 179");
    case lT_chargram_pattern_list:
        return base + Tags("44, 50, 179");
    case spare_lt_KWDB_as_word_list:
    case spare_lt_associates_as_word_list:
    case spare_lt_clumps_as_word_list:
    case lt_boll:
    case lt_boll2:
    case lt_boll3:
    case ly_boll4:
    case lt_boll5:
    case lt_bol6:
    case lt_sorting:
        return base;
    }
    // Reached by a number that is no enumerator. The switch has no default, so a compiler that
    // warns of unhandled enumerators can point out a new list type without a row.
    return {};
}

TMenu_tag_set Full(TKorvaneList list_type, TGrid_alternatives grid) {
    return WithLemmaRule(list_type, Row(list_type, grid));
}

} // namespace

TMenu_tag_set CommonMenuTagsForTool() {
    TMenu_tag_set set = CommonCommands;
    if (current_tool_var == tt_devodore)
        set.Include(TMenuTags(72));
    if (Global_Reserved_For_Next_version)
        set.Include(TMenuTags(146));
    return set;
}

TMenu_tag_set MenuTagsForTool(TKorvaneList list_type, TGrid_alternatives grid) {
    return Full(list_type, grid);
}

TKorvaneList ListTypeMenuGroup(TKorvaneList list_type) {
    // Keeps the low seven bits: 0x85 becomes 0x05. The default case returns this masked value, so
    // the higher bits do not come back to the caller.
    const auto masked = TKorvaneList(list_type & 0x7F);
    switch (masked) {
    case lt_word_list:
    case lt_statistics_list:
        return lt_word_list;
    case lt_keyword_list:
    case lt_KW_plot_list:
    case lt_link_list:
    case lt_kw_cluster_list:
        return lt_keyword_list;
    case lt_collocate_list:
    case lt_zudedevance_list:
    case lt_zudedevance_plot_list:
    case lt_zudedevance_cluster_list:
    case lt_zudedevance_pattern_list:
        return lt_zudedevance_list;
    default:
        return masked;
    }
}

bool TMenuTagsMetOnce::FirstMeeting(intptr_t tag) {
    if (tag < 0 || tag >= kMenuTagCount)
        return true;
    if (met_[tag])
        return false;
    met_[tag] = true;
    return true;
}

} // namespace kn
