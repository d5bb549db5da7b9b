// The duplicate-contents search of the corpus checker: texts of a folder
// tree that are the same or nearly the same whatever their names, found
// pair by pair and gathered in groups, each with the member to keep. No
// window is needed: the page hands in its file list and callbacks.
#pragma once

#include "genpack1/Useful_classes.h"
#include "genpack1/basic_types.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kn {

class TEditView;
class TFileDuplicateContentsSeeker;

// The pairs of one search in the order found: head index, duplicate index
// (both in the searched list), head tokens, duplicate tokens, token
// differences, type differences.
class TDupContentsFilesList : public T6LongintList {};
// The members of one group, head first: index in the seeker's `fnames`,
// tokens, token differences, type differences. The head's entry carries
// the differences of the group's first duplicate.
class TDupContentsDataList : public T4LongintList {};

struct TDupContentListAndInt {
    std::unique_ptr<TDupContentsDataList> dup_contents_list;
    // The position within the group of the member to keep.
    std::int32_t which_to_keep = 0;
};

class TDupContentsListAndIntHolder {
public:
    TDupContentListAndInt data;
    std::int32_t WhichToKeep() const { return data.which_to_keep; }
    void SetWhichToKeep(std::int32_t value) { data.which_to_keep = value; }
};

enum TDupContentsSort : std::uint8_t {
    dcs_head_file,
    dcs_token_count,
    dcs_token_diff,
    dcs_type_diff,
    dcs_keep
};

// The groups of a search.
class TDuplicateContentsListWithKeepInt {
public:
    explicit TDuplicateContentsListWithKeepInt(TFileDuplicateContentsSeeker* aPai) : pai(aPai) {}

    TDupContentsSort sort_system = dcs_token_diff;

    void Clear() { groups_.clear(); }
    std::int32_t Count() const { return static_cast<std::int32_t>(groups_.size()); }
    void Add(std::unique_ptr<TDupContentsListAndIntHolder> group) { groups_.push_back(std::move(group)); }
    // The group's members; nullptr out of range.
    const TDupContentsDataList* GetGroup(std::int32_t index) const;
    // -1 out of range.
    std::int32_t GetWhichToKeep(std::int32_t index) const;
    // Ignored out of range.
    void SetWhichToKeep(std::int32_t index, std::int32_t value);
    // The member's full name, after the head preceded by "···· "; empty past
    // the group's end.
    UnicodeString DupContentsFilename(std::int32_t index, std::int32_t sub_index) const;
    UnicodeString DupContentsTokenCountAsText(std::int32_t index, std::int32_t sub_index) const;
    UnicodeString DupContentsTokensAsText(std::int32_t index, std::int32_t sub_index) const;
    UnicodeString DupContentsTypesAsText(std::int32_t index, std::int32_t sub_index) const;
    // One line per member: name, tokens, token and type differences, tab
    // separated; lines joined by CR LF.
    UnicodeString ALineAsText(std::int32_t index) const;
    // Sorts the groups by sort_system.
    void Sort();

private:
    UnicodeString NumberAsText(std::int32_t index, std::int32_t sub_index, TMultiLongintSize column) const;

    TFileDuplicateContentsSeeker* pai;
    std::vector<std::unique_ptr<TDupContentsListAndIntHolder>> groups_;
};

class TFileDuplicateContentsSeeker {
public:
    TFileDuplicateContentsSeeker();

    // Every grouped file once, with its folder and search record.
    TFolderEfficientFileStringlist fnames;
    // For each displayed row, the number of its group.
    std::vector<std::int32_t> row_to_toplist_numbers;
    TDuplicateContentsListWithKeepInt dup_contents_top_list;
    // The processor seconds the last search spent on near duplicates: the
    // probes of each text, finding them in the others and comparing the
    // words of texts that differ. The rest of its time went on reading the
    // files and grouping exact copies.
    double near_duplicates_cpu_seconds = 0;

    void Clear();
    // The search over `files` in list order; the number of pairs found.
    // `time_edit` (may be nullptr) shows the estimated time to go,
    // `found_label` the running count. Lengths are compared in the
    // characters each file holds (in whatever encoding), so that copies of
    // one text in UTF-8 and UTF-16 are of one length.
    std::int32_t SeekDuplicateContents(std::int32_t date_diff, std::int32_t tags_span,
                                       std::int32_t start_percent,
                                       const TFolderEfficientFileStringlist& files,
                                       const UnicodeString& head_folder, TStringList& empty_files,
                                       TEditView* time_edit, TMessageStringEvent found_label,
                                       TMessageStringEvent OnMessage, TProgressChangedFunct OnMainProgress,
                                       TProgressChangedFunct OnItemProgress, bool use_dates, bool same_folder,
                                       float length_diff_percent, float words_diff_percent);
    void Sort(TDupContentsSort how);
    // Keeps the member shown at display row ARow in its group.
    void SetKeepNumber(std::int32_t ARow);
    UnicodeString AsText() const;
    // Empty out of range.
    UnicodeString FilenameOfIndex(std::int32_t i) const;
    // -1 out of range.
    std::int32_t GroupOfRow(std::int32_t row) const;
    void RebuildRowIndex();
};

// A new list of the files, largest first by their sizes on disk (64-bit),
// equal sizes oldest first.
std::unique_ptr<TFolderEfficientFileStringlist>
SortedBySizeThenDate(const TFolderEfficientFileStringlist& files);

} // namespace kn
