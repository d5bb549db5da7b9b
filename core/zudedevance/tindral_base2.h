// Small lists beside a zudedevance: the texts that were searched and gave
// no hit (saved with the zudedevance), pairs of a line and the file it came
// from (filled when the same passage is looked for in related files), and
// the merge numbers of source files and search words while two
// zudedevances are merged.
//
// Stream form of TUnusedFileList:
//   count    int32: 2,147,483,647 = empty, a version follows;
//            -N = N entries follow after a version; N >= 0 = N entries in
//            the earliest layout, without a version and without names
//   version  int32, only after 2,147,483,647 or a negative count (>= 1)
//   entry    TUnusedFileRecOLd, 56 bytes; then, when the version is above
//            0, the file name as a stream string (int32 count of UTF-16
//            units, then the units)
#pragma once

#include "genpack1/Useful_classes_base.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <cstddef>
#include <cstdint>

namespace kn {

#pragma pack(push, 1)
struct TUnusedFileRecOLd {
    double Juliandate; // the text's date
    std::int32_t wordcount;
    std::uint8_t spare[44]; // zero
};
#pragma pack(pop)
static_assert(sizeof(TUnusedFileRecOLd) == 56 && offsetof(TUnusedFileRecOLd, wordcount) == 8 &&
              offsetof(TUnusedFileRecOLd, spare) == 12);

struct TUnusedFileRec {
    TUnusedFileRecOLd old{};
    UnicodeString filename;
};

class TUnusedFileFrecHolder {
public:
    explicit TUnusedFileFrecHolder(const TUnusedFileRec& e) : data(e) {}
    TUnusedFileRec data;
};

// The texts of a run that gave no line; owns its holders.
class TUnusedFileList : public TList {
public:
    TUnusedFileList() = default;
    ~TUnusedFileList() override;

    // Frees every holder; the version becomes at least 1.
    void Clear() override;
    // Adds a holder with a copy of e; its index.
    std::int32_t AddOne(const TUnusedFileRec& e);
    // A copy of entry n, or a zeroed record when there is none.
    TUnusedFileRec GetEntry(std::int32_t n) const;
    // The first entry whose name equals fname exactly (file names are
    // case-sensitive here); -1 when none.
    std::int32_t IndexOfAFilename(const UnicodeString& fname) const;
    // By file name, in the suite's ordinal string order.
    void SortAlphabetically();
    // True when the count, the version and every 56-byte record went out
    // whole; a failure while writing a name gives false. use_Unicode is
    // not used.
    bool SaveToStream(TStream& Stream, bool use_Unicode);
    // Appends the entries read. False on a short read (reading stops at the
    // first short entry, so the later ones are not added) or a count the
    // bytes left cannot hold (nothing is added). An empty list's version is
    // not kept: the version is 0 afterwards. use_Unicode is not used.
    bool ReadFromStream(TStream& Stream, bool use_Unicode);

    std::int32_t version_num() const { return fversion_num; }
    void Setversion_num(std::int32_t value) { fversion_num = value; }

    TUnusedFileFrecHolder* Holder(std::int32_t n) const {
        return static_cast<TUnusedFileFrecHolder*>(Items(n));
    }

protected:
    // The list owns its holders: one leaving the list is freed.
    void Notify(void* item, TListNotification action) override;

private:
    std::int32_t fversion_num = 1;
};

struct TOtherFilename_Details_Rec {
    UnicodeString aline;
    UnicodeString source_file;
};

class TOtherFileDetailsHolder : public TUsefulBaseListObject {
public:
    TOtherFileDetailsHolder() = default;
    explicit TOtherFileDetailsHolder(const TOtherFilename_Details_Rec& e) : data(e) {}
    TOtherFilename_Details_Rec data;
};

// Lines found in related files with the file each came from.
class TOtherFileDetailsList : public TUsefulBaseList {
public:
    TOtherFileDetailsList();

    // Adds a holder with a copy of e; its index.
    std::int32_t AddOne(const TOtherFilename_Details_Rec& e);
    // Copies item n's record into e when n is an item; otherwise e is left
    // as it was.
    void GetDetails(std::int32_t n, TOtherFilename_Details_Rec& e) const;
};

struct TConcEntryMergeRec {
    std::int32_t merge_num = 0;
    UnicodeString full_filename;
    UnicodeString search_word;
};

class TConcEntryMergeRecHolder {
public:
    explicit TConcEntryMergeRecHolder(const TConcEntryMergeRec& e) : data(e) {}
    TConcEntryMergeRec data;
};

// Which merge number goes with which source file and search word while two
// zudedevances are merged; owns its holders.
class TConcEntryMergeRecList : public TList {
public:
    TConcEntryMergeRecList() = default;
    ~TConcEntryMergeRecList() override;

    void Clear() override;
    std::int32_t AddOne(const TConcEntryMergeRec& e);
    // The first holder whose merge_num is n; -1 when none.
    std::int32_t IndexOfN(std::int32_t n) const;

    TConcEntryMergeRecHolder* Holder(std::int32_t n) const {
        return static_cast<TConcEntryMergeRecHolder*>(Items(n));
    }

protected:
    void Notify(void* item, TListNotification action) override;
};

} // namespace kn
