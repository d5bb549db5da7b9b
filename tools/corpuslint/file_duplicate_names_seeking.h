// The duplicate-names search of the corpus checker: files of the same name
// within one folder tree, or in a second tree compared with a first,
// optionally of the same size or date too. No window is needed: the results
// go to callbacks.
#pragma once

#include "genpack1/Useful_classes.h"
#include "genpack1/basic_types.h"
#include "platform/rtl/ustring.h"
#include "suite/file_and_dir_iterator.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kn {

class TFileDuplicateNamesSeeker;

// A file found: its search record with its name, and its folder with a
// trailing delimiter, both as they are on disk. `size` is the file's size
// as the file system gives it (the record's 32-bit size turns negative from
// 2 GiB on).
struct TDupNamesRec {
    TMySearchRec sr;
    UnicodeString dir;
    std::int64_t size = 0;
};

class TDupNamesSearchRecHolder {
public:
    TDupNamesRec data;
};

using TDuplicatesNamesCompareFunct = Delegate<std::int16_t(const TDupNamesRec& rec)>;
using TDuplicatesNamesCompareSizesFunct = Delegate<std::int16_t(std::int64_t size)>;
using TDuplicateNamesCompareDatesFunct = Delegate<std::int16_t(TDateTime date)>;
using TBaseCompareSetEvent = Delegate<void(const TDupNamesRec& rec)>;
using TDuplicatesStatusEvent = Delegate<void(const UnicodeString& status)>;
using TDuplicatesHandleEvent =
    Delegate<bool(std::int32_t show_order, std::int32_t n_duplicates, const TDupNamesRec& rec)>;

class TDupNamesRecList {
public:
    explicit TDupNamesRecList(TFileDuplicateNamesSeeker* aPai) : pai(aPai) {}

    TDuplicatesNamesCompareFunct FonCompare;
    TDuplicatesNamesCompareSizesFunct FonCompareSize;
    TDuplicateNamesCompareDatesFunct FonCompareDate;
    bool must_be_same_date = false;
    bool must_be_same_size = false;

    void Clear() { items_.clear(); }
    std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
    void Add(const TDupNamesRec& rec);
    const TDupNamesRec& Rec(std::int32_t i) const { return items_[static_cast<std::size_t>(i)]->data; }
    // Sorted by name (ordinal, ascending), or by date.
    void SortByName();
    void SortByDate();
    // In a list sorted by name, the index of a record of exactly that name,
    // or -1.
    std::int32_t FoundExactSameName(const UnicodeString& aName) const;
    // Record i becomes the seeker's base; the run of its neighbours of the
    // same name, less those of another date or size when these must match.
    std::unique_ptr<T1LongintList> ListOfAllSameShortFName(std::int32_t i);
    // i and the records after it while each has the date of the one before.
    std::unique_ptr<T1LongintList> ListOfAllSameDate(std::int32_t i) const;

private:
    TFileDuplicateNamesSeeker* pai;
    std::vector<std::unique_ptr<TDupNamesSearchRecHolder>> items_;
};

class TFileDuplicateNamesSeeker {
public:
    // Compare methods not given are the seeker's own: names exactly, sizes
    // and dates against the base's.
    TFileDuplicateNamesSeeker(TDuplicatesHandleEvent AOnDuplicatesHandle, TDuplicatesStatusEvent AOnFoundDir,
                              TProgressChangedFunct AOnProgressShow,
                              TDuplicatesNamesCompareFunct aOnCompare = nullptr,
                              TDuplicatesNamesCompareSizesFunct aOnCompareSizes = nullptr,
                              TDuplicateNamesCompareDatesFunct aOnCompareDates = nullptr,
                              TBaseCompareSetEvent aOnBaseCompareSet = nullptr);

    const TDupNamesRec& BaseCompare() const { return fbase_compare; }
    void SetBaseCompare(const TDupNamesRec& value);

    TDuplicatesStatusEvent OnDuplicatesStatus;
    TDuplicatesHandleEvent OnDuplicatesHandle;
    TProgressChangedFunct OnProgressShow;
    TBaseCompareSetEvent OnBaseCompareSet;

    TDupNamesRecList DupRecNamesList1{this};
    TDupNamesRecList DupRecNamesList2{this};
    TFileAndDirIterator Iterator1;
    TFileAndDirIterator Iterator2;
    std::int32_t RedundantDuplicatesFound = 0;
    bool Processing_files = false;

    void SeekNamesDuplicatesIn(const UnicodeString& folder1, const UnicodeString& folder2,
                               const UnicodeString& dirsExcludeMask, const UnicodeString& AFileMask,
                               TDuplicatesNamesCompareFunct CompareFunct, bool use_folder1_only,
                               bool aMust_be_same_size, bool aMust_be_same_date, bool aSortOnDate,
                               bool search_sub_folders1, bool search_sub_folders2);
    void Stop();

    // The seeker's own comparisons against the base.
    std::int16_t CompareName(const TDupNamesRec& rec);
    std::int16_t CompareSize(std::int64_t size);
    std::int16_t CompareDate(TDateTime date);

private:
    void Collect(TFileAndDirIterator& iterator, TDupNamesRecList& list);
    // Reports each member of a run; every member from `first_counted` on
    // adds one to the count.
    void Report(const TDupNamesRecList& list, const T1LongintList& run, std::int32_t first_counted);
    void SetUpIterator(TFileAndDirIterator& iterator, const UnicodeString& folder,
                       const UnicodeString& excluded, const UnicodeString& mask, bool sub_folders);

    TDupNamesRec fbase_compare;
    bool sort_on_date = false;
    bool using_folder1_only = false;
};

} // namespace kn
