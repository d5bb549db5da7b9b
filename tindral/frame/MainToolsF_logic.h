// The parts of the tool main window that need no window: the question
// whether to save modified data before they are closed, where a grid stands
// after a jump to a row, and merging the data with a saved list.
#pragma once

#include "genpack1/Kdef.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace kn {

class TKorvaneholder;

// Answers of the save question, as the message boxes number them.
inline constexpr int kSaveNothingAsked = 1;
inline constexpr int kSaveCancel = 2;
inline constexpr int kSaveYes = 6;
inline constexpr int kSaveNo = 7;

// The save question before modified data are closed. Nothing modified, or
// the shared setting off: kSaveNothingAsked without asking. Otherwise the
// answer of `ask`; after Yes `save` runs, and a save that does not succeed
// turns the answer into kSaveCancel, so that data are never lost silently.
int SaveQuestionAnswer(bool anything_modified, bool ask_setting, const std::function<int()>& ask,
                       const std::function<bool()>& save);

// The names of the modified list kinds as the save question shows them,
// joined by ", " and the last by " and ".
UnicodeString ModifiedKindsText(const TKorvaneList_set& kinds);

// Whether to offer showing tags as prefixes in a list: only for a list
// that carries tags, while tags are neither excluded from texts nor shown as
// prefixes already (the shared text settings' tag treatment and visibility).
bool TagsAsPrefixWorthOffering(bool list_carries_tags, std::uint8_t tag_treatment,
                               std::uint8_t tag_visibility);

struct TGridRowPlace {
    std::int32_t top_row = 0;
    std::int32_t row = 0;
};

// A jump to a data row: above row 11 the row shows ten rows below the top;
// the current row is the one after it, at most the last row.
TGridRowPlace GoToRowPlace(std::int32_t row, std::int32_t top_row, std::int32_t last_row);

// Whether merging with the chosen file would merge the data with their own
// file: the same name, or another spelling of it (a relative name, a link).
bool MergeTakesOwnFile(const UnicodeString& chosen, const UnicodeString& own);

// Reads the list saved in `other` into `second` (a new holder of that file's
// kind; null when none could be made) and merges it into `data`, as tool
// `tool` reads it. False when the file cannot be read or merged. Merged, the
// data carry the procedure in a later note, are suggested the name "<own
// file without extension> and <other>" (also in `caption`) and lose their
// file name, so that the next save asks where to.
bool MergeWithSavedList(TKorvaneholder& data, TKorvaneholder* second, const UnicodeString& other,
                        std::int32_t tool, UnicodeString& caption);

// The headings of a two-column lines window or grid: the first `Width`
// percent wide, the second the rest.
std::vector<TStringAndIntegerRec> MakeTwoColumnHeaders(const UnicodeString& First,
                                                       const UnicodeString& Second, std::int32_t Width);

} // namespace kn
