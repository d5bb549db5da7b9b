/*
 * Works out from plain values and callbacks what a tool window does when data are closed, when a
 * grid jumps to a row and when a saved list is merged in. The functions share no state: results go
 * back by value, except that the merge changes the holder and the caption it is given.
 * MergeWithSavedList does not check whether the chosen file is the data's own, so a caller has to
 * ask MergeTakesOwnFile first.
 */
#include "tindral/frame/MainToolsF_logic.h"

#include "core/shell/korvaneholder.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "platform/rtl/sysutils.h"
#include "tindral/frame/multi_tool_base_files.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace kn {

namespace {

// The kinds of list a user may have changed, as the save question names
// them; a kind without a name here is called "list".
UnicodeString ListKindName(TKorvaneList kind) {
    switch (kind) {
    case lt_word_list:
        return u"word list";
    case lt_keyword_list:
        return u"key words";
    case lt_KW_database_list:
        return u"key-words database";
    case lt_collocate_list:
        return u"collocates";
    case lt_zudedevance_list:
        return u"zudedevance";
    case lt_KW_plot_list:
    case lt_zudedevance_plot_list:
        return u"plot";
    case lt_zudedevance_cluster_list:
    case lt_kw_cluster_list:
        return u"clusters";
    case lt_zudedevance_pattern_list:
        return u"patterns";
    case lt_filename_list:
        return u"filenames";
    case lt_link_list:
        return u"links";
    case lt_statistics_list:
        return u"statistics";
    case lt_KWDB_timeline_list:
    case lt_conc_timeline_list:
        return u"timeline";
    case lt_aligner_list:
    case lt_aligner_plaintext_list:
        return u"aligned text";
    case lt_devodore_index_list:
        return u"index";
    case lt_notes:
        return u"notes";
    case lt_source_text:
        return u"source text";
    default:
        return u"list";
    }
}

} // namespace

bool TagsAsPrefixWorthOffering(bool list_carries_tags, std::uint8_t tag_treatment,
                               std::uint8_t tag_visibility) {
    return list_carries_tags && tag_treatment != wltt_exclude_tags && tag_visibility != wltd_tags_as_prefix;
}

// Once the question is due, an empty `ask` or `save` counts as Cancel. No (7) is passed back as it
// is and `save` does not run; Yes (6) becomes 2 when `save` returns false.
int SaveQuestionAnswer(bool anything_modified, bool ask_setting, const std::function<int()>& ask,
                       const std::function<bool()>& save) {
    if (!anything_modified || !ask_setting)
        return kSaveNothingAsked;
    const int answer = ask ? ask() : kSaveCancel;
    if (answer != kSaveYes)
        return answer;
    return save && save() ? kSaveYes : kSaveCancel;
}

UnicodeString ModifiedKindsText(const TKorvaneList_set& kinds) {
    std::vector<UnicodeString> names;
    // Walks the kinds in enum order, so the sentence does not depend on the order in which the
    // lists were changed.
    for (int k = 0; k < kListTypeCount; ++k) {
        const auto kind = static_cast<TKorvaneList>(k);
        if (!kinds.Contains(kind))
            continue;
        // Two kinds may share a name; it is shown once.
        const UnicodeString name = ListKindName(kind);
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    // Read as a sentence: "the zudedevance, plot and notes".
    UnicodeString text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // With three names, i = 1 adds a comma and i = 2, the last, adds " and ". An empty set
        // gives an empty text.
        if (i > 0)
            text += i + 1 == names.size() ? u" and " : u", ";
        text += names[i];
    }
    return text;
}

TGridRowPlace GoToRowPlace(std::int32_t row, std::int32_t top_row, std::int32_t last_row) {
    TGridRowPlace place{top_row, 0};
    // Row 40 of 100 gives top row 30 and current row 41; row 11 keeps the old top and gives 12.
    // Row 100 would give 101 and is held at 100.
    if (row > 11)
        place.top_row = row - 10;
    place.row = std::min(row + 1, last_row);
    return place;
}

bool MergeTakesOwnFile(const UnicodeString& chosen, const UnicodeString& own) {
    return chosen == own || NameTheSameFile(chosen, own);
}

bool MergeWithSavedList(TKorvaneholder& data, TKorvaneholder* second, const UnicodeString& other,
                        std::int32_t tool, UnicodeString& caption) {
    if (second == nullptr)
        return false;
    // Taken before the merge, so that the note and the caption name the file the data had before
    // MergeWith worked on the holder.
    const UnicodeString own = data.MainFile.filename;
    try {
        if (second->ReadWholeFromFile(other, tool).b1 == 0 || !data.MergeWith(*second, other))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    data.AddOneLaterNote(Format(GeneralRuntime1Const::KNProcedureEquals(),
                                {Format(GeneralRuntime1Const::KNMergeXwithY(), {other, own})}),
                         u"");
    // Only the extension of the own name goes; a folder in it stays, and `other` is added whole.
    caption = ChangeFileExt(own, u"") + GeneralRuntime2Const::KNAnd() + other;
    data.SuggestedFilename = caption;
    data.MainFile.filename.clear();
    return true;
}

std::vector<TStringAndIntegerRec> MakeTwoColumnHeaders(const UnicodeString& First,
                                                       const UnicodeString& Second, std::int32_t Width) {
    // A Width of 30 leaves 70 for the second column, so Width has to lie between 0 and 100.
    return {{First, Width}, {Second, 100 - Width}};
}

} // namespace kn
