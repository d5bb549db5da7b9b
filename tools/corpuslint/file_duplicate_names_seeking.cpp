/*
 * Walks one or two folder trees, turns the files found into records and reports the runs that
 * share a name or, in a date-sorted search of one tree, a date. SeekNamesDuplicatesIn drives it:
 * set up the iterators, walk, collect, sort, then go through the first list record by record and
 * hand each run to Report. The sort must come before the runs, because they are gathered from
 * neighbouring records. The seeker's own comparisons read one shared base record, so the base has
 * to be set before they are called. Stop ends the search between two records, not inside a run.
 */
#include "tools/corpuslint/file_duplicate_names_seeking.h"

#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/my_ruZadav.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/file_services.h"

#include <algorithm>
#include <optional>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace kn {
namespace {

// Neither flag set means equal, so callers pass two strict comparisons and get exactly -1, 0 or 1.
std::int16_t Ordered(bool less, bool more) {
    return less ? -1 : (more ? 1 : 0);
}

// The device and inode of the record's file; nothing when it is gone.
using TFileIdentity = std::pair<dev_t, ino_t>;
// stat follows symbolic links, so a link and its target give the same pair, as do two hard links
// to one file. The inode alone would not do: two devices can use the same number.
std::optional<TFileIdentity> IdentityOf(const TDupNamesRec& rec) {
    struct stat st {};
    if (stat(Utf16ToUtf8(rec.dir + rec.sr.ShortName).c_str(), &st) != 0)
        return std::nullopt;
    return TFileIdentity{st.st_dev, st.st_ino};
}

// The run without the members that are another name of a file met before
// them in it, or of `base`: a name spelled twice, a symbolic link or a
// folder reached twice is one file, never its own duplicate.
std::unique_ptr<T1LongintList> OneNamePerFile(const TDupNamesRecList& list, const T1LongintList& run,
                                              const TDupNamesRec* base) {
    // Identities already kept, searched linearly. Starting with the base's own identity keeps a
    // folder-2 path that leads back to the folder-1 file out of the report.
    std::vector<TFileIdentity> met;
    if (base != nullptr)
        if (const std::optional<TFileIdentity> own = IdentityOf(*base))
            met.push_back(*own);
    auto files = std::make_unique<T1LongintList>();
    for (std::int32_t m = 0; m < run.Count(); ++m) {
        const std::optional<TFileIdentity> identity = IdentityOf(list.Rec(run.GetAValue(m)));
        if (identity && std::find(met.begin(), met.end(), *identity) != met.end())
            continue;
        // A file whose identity cannot be read is neither matched nor remembered, but it stays in
        // the result.
        if (identity)
            met.push_back(*identity);
        files->AddOne(run.GetAValue(m));
    }
    return files;
}

} // namespace

// ---------------------------------------------------------------------------
// The record list

void TDupNamesRecList::Add(const TDupNamesRec& rec) {
    auto holder = std::make_unique<TDupNamesSearchRecHolder>();
    holder->data = rec;
    items_.push_back(std::move(holder));
}

// Ordinal order by the same `<` that FoundExactSameName halves the list with; the two must stay in
// step or the lookup misses names. Being stable, the sort leaves files of one name in the order
// they were collected.
void TDupNamesRecList::SortByName() {
    std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) {
        return a->data.sr.ShortName < b->data.sr.ShortName;
    });
}

void TDupNamesRecList::SortByDate() {
    std::stable_sort(items_.begin(), items_.end(),
                     [](const auto& a, const auto& b) { return a->data.sr.DateTime < b->data.sr.DateTime; });
}

// Binary search. Among several records of one name it returns whichever the halving meets first,
// not the first of them, which is why ListOfAllSameShortFName spreads out in both directions from
// the index it is given. An empty list gives -1 at once, since `high` starts at -1.
std::int32_t TDupNamesRecList::FoundExactSameName(const UnicodeString& aName) const {
    std::int32_t low = 0, high = Count() - 1;
    while (low <= high) {
        const std::int32_t middle = low + (high - low) / 2;
        const UnicodeString& name = Rec(middle).sr.ShortName;
        if (name == aName)
            return middle;
        if (name < aName)
            low = middle + 1;
        else
            high = middle - 1;
    }
    return -1;
}

std::unique_ptr<T1LongintList> TDupNamesRecList::ListOfAllSameShortFName(std::int32_t i) {
    auto run = std::make_unique<T1LongintList>();
    if (i < 0 || i >= Count())
        return run;
    // Must come before the comparisons below: the seeker's own compare methods take only the other
    // record and read this base for the rest.
    pai->SetBaseCompare(Rec(i));
    // Grows the run outwards from i until a neighbour differs on either side. With names a, b, b,
    // b, c and i = 2, `first` stops at 1 and `last` at 3.
    std::int32_t first = i, last = i;
    while (first > 0 && FonCompare(Rec(first - 1)) == 0)
        --first;
    while (last + 1 < Count() && FonCompare(Rec(last + 1)) == 0)
        ++last;
    // Date and size are checked only after the ends are known, so a member that fails them is left
    // out without cutting the run short. Sizes 5, 7, 5 under one name with the first as base give
    // members 0 and 2.
    for (std::int32_t k = first; k <= last; ++k) {
        if (must_be_same_date && FonCompareDate(Rec(k).sr.DateTime) != 0)
            continue;
        if (must_be_same_size && FonCompareSize(Rec(k).size) != 0)
            continue;
        run->AddOne(k);
    }
    return run;
}

// Looks forward only, so i should be the first record of its date. Names, sizes and the
// `must_be_same` flags play no part here, and the base is left alone. A date that no later
// neighbour shares gives a run of one.
std::unique_ptr<T1LongintList> TDupNamesRecList::ListOfAllSameDate(std::int32_t i) const {
    auto run = std::make_unique<T1LongintList>();
    if (i < 0 || i >= Count())
        return run;
    run->AddOne(i);
    for (std::int32_t k = i + 1; k < Count() && Rec(k).sr.DateTime == Rec(k - 1).sr.DateTime; ++k)
        run->AddOne(k);
    return run;
}

// ---------------------------------------------------------------------------
// The seeker

TFileDuplicateNamesSeeker::TFileDuplicateNamesSeeker(TDuplicatesHandleEvent AOnDuplicatesHandle,
                                                     TDuplicatesStatusEvent AOnFoundDir,
                                                     TProgressChangedFunct AOnProgressShow,
                                                     TDuplicatesNamesCompareFunct aOnCompare,
                                                     TDuplicatesNamesCompareSizesFunct aOnCompareSizes,
                                                     TDuplicateNamesCompareDatesFunct aOnCompareDates,
                                                     TBaseCompareSetEvent aOnBaseCompareSet)
    : OnDuplicatesStatus(AOnFoundDir), OnDuplicatesHandle(AOnDuplicatesHandle),
      OnProgressShow(AOnProgressShow), OnBaseCompareSet(aOnBaseCompareSet) {
    // Both lists get the same delegates. The fallbacks are bound to this seeker, so either list
    // compares against the one `fbase_compare`.
    for (TDupNamesRecList* list : {&DupRecNamesList1, &DupRecNamesList2}) {
        list->FonCompare =
            aOnCompare ? aOnCompare
                       : TDuplicatesNamesCompareFunct::Of<&TFileDuplicateNamesSeeker::CompareName>(this);
        list->FonCompareSize =
            aOnCompareSizes
                ? aOnCompareSizes
                : TDuplicatesNamesCompareSizesFunct::Of<&TFileDuplicateNamesSeeker::CompareSize>(this);
        list->FonCompareDate =
            aOnCompareDates
                ? aOnCompareDates
                : TDuplicateNamesCompareDatesFunct::Of<&TFileDuplicateNamesSeeker::CompareDate>(this);
    }
    if (AOnFoundDir)
        Iterator1.OnFolderExamined = AOnFoundDir;
}

// The base is stored before the event fires, so a handler that calls BaseCompare() already sees
// the new record.
void TFileDuplicateNamesSeeker::SetBaseCompare(const TDupNamesRec& value) {
    fbase_compare = value;
    if (OnBaseCompareSet)
        OnBaseCompareSet(value);
}

std::int16_t TFileDuplicateNamesSeeker::CompareName(const TDupNamesRec& rec) {
    const int c = rec.sr.ShortName.compare(fbase_compare.sr.ShortName);
    return Ordered(c<0, c> 0);
}

// A difference squeezed into the 16-bit result would go wrong: sizes 65,536 bytes apart would come
// out as 0, that is, as equal.
std::int16_t TFileDuplicateNamesSeeker::CompareSize(std::int64_t size) {
    return Ordered(size<fbase_compare.size, size> fbase_compare.size);
}

std::int16_t TFileDuplicateNamesSeeker::CompareDate(TDateTime date) {
    return Ordered(date<fbase_compare.sr.DateTime, date> fbase_compare.sr.DateTime);
}

// Clearing the flag makes the main loop end at its next check; a run already being reported is
// still reported to its end.
void TFileDuplicateNamesSeeker::Stop() {
    Iterator1.Stop();
    Iterator2.Stop();
    Processing_files = false;
}

// The iterators are members used again by each search, so what the last one left is cleared before
// the new settings go in.
void TFileDuplicateNamesSeeker::SetUpIterator(TFileAndDirIterator& iterator, const UnicodeString& folder,
                                              const UnicodeString& excluded, const UnicodeString& mask,
                                              bool sub_folders) {
    iterator.Clear(true);
    iterator.SetFileMask(mask);
    iterator.SetIncludeSubFolders(sub_folders);
    iterator.SetHeadDir(ExcludeTrailingPathDelimiter(folder));
    iterator.SetExcludedDirs(excluded);
    iterator.SetReadZipfiles(false);
}

void TFileDuplicateNamesSeeker::Collect(TFileAndDirIterator& iterator, TDupNamesRecList& list) {
    for (std::int32_t f = 0; f < iterator.FolderCount(); ++f) {
        // The delimiter is needed because IdentityOf joins `dir` and the name with nothing between
        // them.
        const UnicodeString dir = IncludeTrailingPathDelimiter(iterator.FolderName(f));
        for (const UnicodeString& full : iterator.fGetOneFolderful(f)) {
            TDupNamesRec rec;
            rec.dir = dir;
            rec.sr.ShortName = ExtractFileName(full);
            // A file gone since the walk is not seen.
            if (!GetFileSizeAndTime(full, rec.size, rec.sr.DateTime))
                continue;
            // Narrowed to the record's 32 bits: 3 GiB becomes -1073741824. Comparisons must
            // therefore use `rec.size`.
            rec.sr.Size = static_cast<std::int32_t>(rec.size);
            list.Add(rec);
        }
    }
}

// Members are numbered from 0 for the handler, whose result is not used. With `first_counted` 1
// the first member counts as the original, so three copies add 2; with 0 the original lies in the
// other list and all three count. The count grows even without a handler.
void TFileDuplicateNamesSeeker::Report(const TDupNamesRecList& list, const T1LongintList& run,
                                       std::int32_t first_counted) {
    for (std::int32_t m = 0; m < run.Count(); ++m) {
        MyYieldProcess();
        if (OnDuplicatesHandle)
            OnDuplicatesHandle(m, run.Count(), list.Rec(run.GetAValue(m)));
        if (m >= first_counted)
            ++RedundantDuplicatesFound;
    }
}

void TFileDuplicateNamesSeeker::SeekNamesDuplicatesIn(
    const UnicodeString& folder1, const UnicodeString& folder2, const UnicodeString& dirsExcludeMask,
    const UnicodeString& AFileMask, TDuplicatesNamesCompareFunct CompareFunct, bool use_folder1_only,
    bool aMust_be_same_size, bool aMust_be_same_date, bool aSortOnDate, bool search_sub_folders1,
    bool search_sub_folders2) {
    RedundantDuplicatesFound = 0;
    // Set before the walks and not set again later, so a Stop during a walk keeps the main loop
    // from starting.
    Processing_files = true;
    sort_on_date = aSortOnDate;
    using_folder1_only = use_folder1_only;
    for (TDupNamesRecList* list : {&DupRecNamesList1, &DupRecNamesList2}) {
        list->Clear();
        // A comparison given here stays in both lists for later searches that pass none.
        if (CompareFunct)
            list->FonCompare = CompareFunct;
        list->must_be_same_date = aMust_be_same_date;
        list->must_be_same_size = aMust_be_same_size;
    }
    auto status = [this](const UnicodeString& text) {
        if (OnDuplicatesStatus)
            OnDuplicatesStatus(text);
    };
    SetUpIterator(Iterator1, folder1, dirsExcludeMask, AFileMask, search_sub_folders1);
    SetUpIterator(Iterator2, folder2, dirsExcludeMask, AFileMask, search_sub_folders2);
    const std::int32_t found1 = Iterator1.IterateFindingFiles();
    UnicodeString state =
        Format(GeneralRuntime2Const::KNFolderNNmanyFiles(), {1, static_cast<double>(found1)});
    status(state);
    if (!using_folder1_only) {
        const std::int32_t found2 = Iterator2.IterateFindingFiles();
        state +=
            u" ; " + Format(GeneralRuntime2Const::KNFolderNNmanyFiles(), {2, static_cast<double>(found2)});
        status(state);
    }
    Collect(Iterator1, DupRecNamesList1);
    if (!using_folder1_only)
        Collect(Iterator2, DupRecNamesList2);
    // In a one-folder search the second list is empty and sorting it does nothing.
    for (TDupNamesRecList* list : {&DupRecNamesList1, &DupRecNamesList2}) {
        if (sort_on_date)
            list->SortByDate();
        else
            list->SortByName();
    }
    const UnicodeString perfect = GeneralRuntime2Const::KNPerfectDuplicates();
    auto found_text = [&] {
        return Format(GeneralRuntime2Const::KNFunctionNFound(),
                      {perfect, static_cast<double>(RedundantDuplicatesFound)});
    };
    const std::int32_t count1 = DupRecNamesList1.Count();
    std::int32_t i = 0;
    while (i < count1 && Processing_files) {
        // `count1` is above 0 inside the loop, so the division is defined, and the result stays
        // below 100: record 3 of 8 shows 37.
        if (OnProgressShow)
            OnProgressShow(i * 100 / count1);
        status(state + u" " + found_text());
        MyYieldProcess();
        if (using_folder1_only) {
            const std::unique_ptr<T1LongintList> run = sort_on_date
                                                           ? DupRecNamesList1.ListOfAllSameDate(i)
                                                           : DupRecNamesList1.ListOfAllSameShortFName(i);
            // A run of one has no duplicate, so its file is not looked up on disk. The count is
            // tested again afterwards because two names may turn out to be one file.
            if (run->Count() >= 2) {
                const std::unique_ptr<T1LongintList> files = OneNamePerFile(DupRecNamesList1, *run, nullptr);
                if (files->Count() >= 2)
                    Report(DupRecNamesList1, *files, 1);
            }
            // On with the first record after the run.
            i = std::max(i + 1, run->Count() > 0 ? run->GetAValue(run->Count() - 1) + 1 : 0);
            continue;
        }
        const std::int32_t found = DupRecNamesList2.FoundExactSameName(DupRecNamesList1.Rec(i).sr.ShortName);
        if (found >= 0) {
            const std::unique_ptr<T1LongintList> run = DupRecNamesList2.ListOfAllSameShortFName(found);
            const std::unique_ptr<T1LongintList> files =
                OneNamePerFile(DupRecNamesList2, *run, &DupRecNamesList1.Rec(i));
            if (files->Count() > 0) {
                // Gathering the run made a folder-2 record the base. It is set back to the
                // folder-1 file so that handlers compare the reported members with that one.
                SetBaseCompare(DupRecNamesList1.Rec(i));
                Report(DupRecNamesList2, *files, 0);
            }
        }
        // One place on: the next folder-1 name is looked up too.
        ++i;
    }
    status(state + u" " + found_text() + u" (" +
           Format(GeneralRuntime2Const::KNBasedOnNmanyFiles(), {static_cast<double>(count1)}) + u")");
    Processing_files = false;
}

} // namespace kn
