// Requests that a tool hands to the zudedevancer: the words to show in
// context, optionally at known positions in known texts, written to a
// hand-over file in the private temporary folder that the zudedevancer
// reads to rebuild its list of texts and jump to the positions.
//
// The ".tell_tindral" file (little-endian; stream strings are an int32 count
// of UTF-16 units and the units):
//   40   TTindralInclusionsRec
//   only with include_stats: the statistics list in its own stream form, a
//        TTindralFilenamelist when called_by is the zudedevancer, else a
//        TKNStatsList
//   4    int32 item count N, then N items, each:
//        36   TTindralInfoRecStored
//        with include_context_words: int32 count, one stream string each
//        with include_jumps: int32 count, 8 bytes per jump (TTindralJumpTo),
//             sorted by byte_position before writing
//        the three strings of word_details
#pragma once

#include "core/input/my_TagSwapLists.h"
#include "core/input/shared_chosen_files.h"
#include "core/shell/work_derived.h"
#include "genpack1/KNBaseHolderUnit.h"
#include "genpack1/Kdef.h"
#include "genpack1/Useful_classes.h"
#include "genpack1/my_types.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace kn {

#pragma pack(push, 1)
struct TTindralJumpTo {
    std::int32_t file_number;    // the text's row in the request's statistics list
    std::uint32_t byte_position; // position in that text
};
// The stored head of a request; the rest of TTindralInfoRec lives in
// memory and is written field by field.
struct TTindralInfoRecStored {
    std::int32_t tag_number1Based;
    std::uint8_t spares[20];
    std::uint8_t spares_b[3];
    std::uint8_t case_sensitivity; // TCaseSensitivity
    std::int32_t instances_to_find;
    std::int32_t n_texts_to_get;
};
struct TTindralInclusionsRec {
    std::int32_t context_exact_gap;
    Tdouble_smallint context_hors;
    std::uint8_t spares[16];
    std::int32_t version_numero;
    std::uint8_t called_by; // tool_type
    std::uint8_t padding1;
    char16_t drive_letter;
    std::uint8_t spareB[3];
    std::uint8_t free_stats; // Boolean: the list owns the statistics list it was given
    std::uint8_t include_context_words;
    std::uint8_t include_stats;
    std::uint8_t include_jumps;
    std::uint8_t padding2;
};
#pragma pack(pop)
static_assert(sizeof(TTindralJumpTo) == 8 && offsetof(TTindralJumpTo, byte_position) == 4);
static_assert(sizeof(TTindralInfoRecStored) == 36 && offsetof(TTindralInfoRecStored, spares_b) == 24 &&
              offsetof(TTindralInfoRecStored, case_sensitivity) == 27 &&
              offsetof(TTindralInfoRecStored, instances_to_find) == 28 &&
              offsetof(TTindralInfoRecStored, n_texts_to_get) == 32);
static_assert(sizeof(TTindralInclusionsRec) == 40 && offsetof(TTindralInclusionsRec, context_hors) == 4 &&
              offsetof(TTindralInclusionsRec, spares) == 8 &&
              offsetof(TTindralInclusionsRec, version_numero) == 24 &&
              offsetof(TTindralInclusionsRec, called_by) == 28 &&
              offsetof(TTindralInclusionsRec, drive_letter) == 30 &&
              offsetof(TTindralInclusionsRec, free_stats) == 35 &&
              offsetof(TTindralInclusionsRec, include_context_words) == 36 &&
              offsetof(TTindralInclusionsRec, include_stats) == 37 &&
              offsetof(TTindralInclusionsRec, include_jumps) == 38);

class TTindralJumpToHolder {
public:
    TTindralJumpToHolder() = default;
    explicit TTindralJumpToHolder(const TTindralJumpTo& d) : data(d) {}
    TTindralJumpTo data{};
};

// Owns its holders.
class TTindralJumpToList : public TList {
public:
    ~TTindralJumpToList() override;

    TTindralJumpToHolder* Holder(int index) const { return static_cast<TTindralJumpToHolder*>(Items(index)); }
    // The distinct file numbers in order of first appearance.
    std::unique_ptr<T1LongintList> Filenumbers() const;
    // The count, then the jumps, sorted first by position (as unsigned)
    // when there are two or more.
    bool SaveToStream(TStream& stream);
    // Replaces the jumps by those read, in the order read; false when the
    // count does not fit the bytes left or a jump is cut short.
    bool ReadFromStream(TStream& stream);

protected:
    void Notify(void* item, TListNotification action) override;
};

class TContextWideStringList : public TStringList {};

// One request; its lists are owned. Copies are deep.
struct TTindralInfoRec : TTindralInfoRecStored {
    TTindralInfoRec();
    TTindralInfoRec(const TTindralInfoRec& other);
    TTindralInfoRec& operator=(const TTindralInfoRec& other);
    TTindralInfoRec(TTindralInfoRec&&) noexcept = default;
    TTindralInfoRec& operator=(TTindralInfoRec&&) noexcept = default;
    ~TTindralInfoRec() = default;

    // The word and its two neighbouring parts as the requesting list shows
    // them.
    TPalavraStr word_details;
    std::unique_ptr<TContextWideStringList> context_words;
    std::unique_ptr<TTindralJumpToList> jumplist;
};

class TTindralInfoClass : public TInterToolListObj {
public:
    // CreateBlank: empty owned lists.
    explicit TTindralInfoClass(TBaseInterToolList* APertenceA);
    // Create: a copy of the record.
    TTindralInfoClass(const TTindralInfoRec& e, TBaseInterToolList* APertenceA);

    // Frees both lists.
    void ClearLists();

    TTindralInfoRec data;
};

class TTellTindralList : public TBaseInterToolList {
public:
    TTellTindralList(tool_type AcreateTool, tool_type AuseTool);
    ~TTellTindralList() override;

    TTindralInfoClass* Item(int index) const { return static_cast<TTindralInfoClass*>(Items(index)); }

    // The private temporary folder, the creating tool's display name, "_",
    // the using tool's display name and ".tell_tindral".
    UnicodeString TempFilename() override;
    bool SavedPreliminaries(TStream& Stream) override;
    bool ReadPreliminaries(TStream& Stream) override;
    bool SavedAnItem(TStream& Stream, int index) override;
    bool ReadAnItem(TStream& Stream, int index) override;

    // The texts the request names, as a new choice for the creating tool
    // (empty without statistics); every file's jumps end sorted. Errors of
    // the choice raise "Text filename handling error".
    std::unique_ptr<TKNFileDetails> OtherToolRequestFiles();
    // The same for the jumps of one list only.
    std::unique_ptr<TKNFileDetails> SubSetOfOtherToolRequestFiles(const TTindralJumpToList& aJumplist);
    // Adds the text of statistics row `row` to files unless it is there
    // already, with the position when it is not -1; a row outside the list
    // or whose text is no longer available is skipped.
    void AddRequestedFile(TKNFileDetails& files, std::int32_t row, bool add_position, std::int32_t position);
    // -1 without statistics; the number of texts still there when all are,
    // else after a warning 0 (none, or the user cancels) or that number.
    std::int32_t CheckWhetherAllFilesExist();

    // The owner of a statistics list read from a file.
    std::unique_ptr<TKNBaseHolder> fCreateToolHolder;
    // The statistics sent with the request: a TKNStatsList or, from the
    // zudedevancer, its TTindralFilenamelist. One set by a caller is freed
    // with the list when free_stats is set; one read from a file always is.
    TKNBaseLemmaMatchCapableList* TellTindralStats = nullptr;
    TTindralInclusionsRec inclusions{};

protected:
    TInterToolListObj* EntriesClass() override { return new TTindralInfoClass(this); }

private:
    std::unique_ptr<TKNFileDetails> NewRequestFiles() const;
    void AddJumps(TKNFileDetails& files, const TTindralJumpToList& jumps);
    void ReleaseStats(bool caller_list_owned);

    std::unique_ptr<TKNBaseLemmaMatchCapableList> fReadStats;
};

} // namespace kn
