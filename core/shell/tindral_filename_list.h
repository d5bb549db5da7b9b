// The source texts of a zudedevance: one row per text with its full file
// name, whether the file is still there, its words and hits, size, date,
// format and the number it had when the zudedevance was made. The
// zudedevance holder saves the list after its settings and maps the file
// numbers stored in its lines to rows through it.
//
// Row stream (the list's stored version decides the reading):
//   8    filestatus, 3 padding bytes, words_in_source_file
//   name from version 11 a stream string with the program's folder as its
//        macro; up to version 10 a short string and nothing more
//   112  from version 12: TTindralFilenameEntryAdditionalRec, raw
#pragma once

#include "core/shell/work_derived.h"
#include "genpack1/Kdef.h"
#include "genpack1/Kdef_selection.h"
#include "genpack1/file_utils.h"
#include "genpack1/file_utils_folders.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kn {

#pragma pack(push, 1)
// The first 8 bytes of a row, stored as they are.
struct TTindralFilenameEntryHead {
    std::uint8_t filestatus; // TKNFilestatus
    std::uint8_t padding[3];
    std::int32_t words_in_source_file; // -1 until known
};
// Everything after the head and the name, stored raw.
struct TTindralFilenameEntryAdditionalRec {
    std::int32_t version; // version of the text file's record
    std::uint8_t spare_IsUTF16;
    std::uint8_t StillInZudedevance; // Boolean: lines of this text are still in the zudedevance
    std::uint8_t spare2;
    std::uint8_t spare3;
    std::uint8_t KindOfFile; // TKNFileFormat
    std::uint8_t padding1[7];
    double TextualDateAndTime; // Julian date
    std::int32_t hits_this_file;
    std::uint8_t padding2[4];
    std::int64_t file_size;
    std::int32_t zero_based_filename_num; // the original file number
    std::uint8_t spare[68];
};
#pragma pack(pop)
static_assert(sizeof(TTindralFilenameEntryHead) == 8 &&
              offsetof(TTindralFilenameEntryHead, words_in_source_file) == 4);
static_assert(sizeof(TTindralFilenameEntryAdditionalRec) == 112 &&
              offsetof(TTindralFilenameEntryAdditionalRec, StillInZudedevance) == 5 &&
              offsetof(TTindralFilenameEntryAdditionalRec, KindOfFile) == 8 &&
              offsetof(TTindralFilenameEntryAdditionalRec, TextualDateAndTime) == 16 &&
              offsetof(TTindralFilenameEntryAdditionalRec, hits_this_file) == 24 &&
              offsetof(TTindralFilenameEntryAdditionalRec, file_size) == 32 &&
              offsetof(TTindralFilenameEntryAdditionalRec, zero_based_filename_num) == 40 &&
              offsetof(TTindralFilenameEntryAdditionalRec, spare) == 44);

// The head with the name, which lives in memory only and is stored apart.
struct TTindralFilenameEntryRecOld : TTindralFilenameEntryHead {
    UnicodeString full_filename;
};

// A whole row record; value-initialising it zero-fills every field.
struct TTindralFilenameEntryRecPlus : TTindralFilenameEntryRecOld, TTindralFilenameEntryAdditionalRec {};

class TTindralFilenamelist;

class TTindralFilenameEntry : public TKNBaseListObject {
public:
    // A text found by a run: status fs_exists, words not yet known.
    TTindralFilenameEntry(TKNBaseLemmaMatchCapableList* AParent, std::int64_t ASize,
                          const UnicodeString& AFullFilname, double ATextualDateAndTime,
                          std::int32_t aVersion, TKNFileFormat aKindOfFile, std::int32_t filenum);
    // CreateCopy: the record copied whole.
    TTindralFilenameEntry(TKNBaseLemmaMatchCapableList* AParent, const TTindralFilenameEntryRecPlus& e);
    // A blank row for reading.
    explicit TTindralFilenameEntry(TKNBaseLemmaMatchCapableList* AParent);

    void ZeroTheDataRec() override;
    // The owner's NumericalData of the cell.
    TNumberDisplayAndSinglesRec GetAValueAsSingle(std::int32_t row, std::int32_t column) override;
    // Sets the full file name whatever the column.
    void SetAWordAsString(std::int32_t row, std::int32_t column, const UnicodeString& text) override;
    bool ReadFromStream(TStream& stream) override;
    bool SaveToStream(TStream& stream) override;
    const void* MainWordAsPointer() override { return fData.full_filename.c_str(); }

    const UnicodeString& FullFilename() const { return fData.full_filename; }
    void SetFullFilename(const UnicodeString& name) { fData.full_filename = name; }
    const TTindralFilenameEntryRecPlus& EntryRec() const { return fData; }
    void SetEntryRec(const TTindralFilenameEntryRecPlus& e) { fData = e; }
    // A status byte read from a file that names no status counts as unknown.
    TKNFilestatus filestatus() const {
        return fData.filestatus <= fs_moved ? static_cast<TKNFilestatus>(fData.filestatus) : fs_unknown;
    }
    void Setfilestatus(TKNFilestatus value) { fData.filestatus = value; }

    void SetHits(std::int32_t Value) { fData.hits_this_file = Value; }
    void SetStillInZudedevance(bool Value) { fData.StillInZudedevance = Value ? 1 : 0; }
    // The text as a chosen file: the name part, size and date, wanted, no
    // folder index, the folder part as its path; no jump-to list yet.
    TChosenFileDetailsFullRec DataAsChosenFileRec() const;

    TTindralFilenameEntryRecPlus fData{};

private:
    TTindralFilenamelist* OwnerList() const;
};

class TTindralFilenamelist : public TKNEldestSister {
public:
    TTindralFilenamelist(TKNBaseHolder* APatrao, std::int32_t signature,
                         TKorvaneList AlistType = lt_filename_list);
    ~TTindralFilenamelist() override;

    using TKNEldestSister::Add;
    // The pointer is not used.
    std::int32_t Add(TKNBaseListObject* AObject, void* aptr);

    // Lookups by row or, with based_on_filename_num_original, by the number
    // the text had when the zudedevance was made. A number outside the
    // table is taken as a row; a row outside the list gives a neutral
    // answer and makes the setters do nothing.
    TKNFilestatus GetAFileStatus(std::int32_t n, bool based_on_filename_num_original) const override;
    void SetAFileStatus(std::int32_t n, bool based_on_filename_num_original, TKNFilestatus Value) override;
    bool GetStillInZudedevance(std::int32_t n, bool based_on_filename_num_original) const;
    void SetStillInZudedevance(std::int32_t n, bool based_on_filename_num_original, bool Value);
    void SetWordsInSourceFile(std::int32_t n, bool based_on_filename_num_original, std::int32_t Value);
    void SetHits(std::int32_t n, bool based_on_filename_num_original, std::int32_t Value);
    UnicodeString GetFullFilename(std::int32_t n, bool based_on_filename_num_original) const;
    TTindralFilenameEntryRecPlus GetEntryRec(std::int32_t n, bool based_on_filename_num_original) const;

    // The first row whose name equals fname exactly; -1 when none.
    std::int32_t IndexOfAFilename(const UnicodeString& fname, bool based_on_filename_num_original) const;
    // OriginalFilenumbers := each row's original number, in row order.
    void EnsureOrderTableAllocated();
    // Row n's original number becomes n; ignored when n is not a row.
    void SetOriginalFilenumber(std::int32_t n);

    // Checks every row's file on disk, a missing folder once; network
    // folders only when checkUNC_files. The number of files found.
    std::int32_t FilesStillExisting(bool checkUNC_files);
    std::int32_t FilesStillExisting() override { return FilesStillExisting(true); }
    TtriBool TextFilesStillInPlace() const { return fTextFilesStillInPlace; }

    TGrid_data_rec DrawgridDataRec(std::int32_t column, std::int32_t& row,
                                   TGrid_alternatives grid_kind) override;
    // Replaces the first occurrence of search (any case) in each row's
    // folder, or in its name; the number of rows changed.
    std::int32_t DoAFilenameSearchAndReplace(const UnicodeString& search, const UnicodeString& replace,
                                             bool within_path_only) override;
    // Sorts, then rebuilds OriginalFilenumbers for the new row order.
    void DoASort(std::int32_t ATrueCol, std::int32_t start, std::int32_t finish) override;
    std::int32_t HeaderColumnToSortNeeded(TSortLevel, std::int32_t column) override { return column; }
    bool ReadFromStream(TStream& stream) override;
    void Remove(std::int32_t index) override;
    T3Boolean Set1Sort(TSortLevel level, std::int32_t Value) override;
    bool SaveToStream(TStream& stream) override;
    void SetBase(TKNBaseListObject* P, TSortLevel level) override;
    void SetSortSettingsToDefault(bool clearing) override;
    std::int32_t Find_PosWord(const void* w, TCaseSensitivity case_sensitivity, bool at_start, bool at_end,
                              bool is_number, std::int32_t from_row) override;

    // Each row's original number, in row order.
    std::vector<std::int32_t> OriginalFilenumbers;
    bool OriginalFilenumbersKnown = false;
    // The program's folder while the rows are saved, so that a row does not
    // ask the system for it; empty otherwise.
    const UnicodeString& ProgramFolderWhileSaving() const { return fProgramFolderWhileSaving; }

protected:
    TKNBaseListObject* CreateEntry() override { return new TTindralFilenameEntry(this); }

private:
    // The row meant by n; -1 when there is none.
    std::int32_t RowOf(std::int32_t n, bool based_on_filename_num_original) const;
    // The first row holding each number below the table's size (-1 for
    // none), made again whenever the table has changed.
    const std::vector<std::int32_t>& FirstRowOfNumbers() const;
    mutable std::vector<std::int32_t> first_row_of_number_;
    mutable bool first_row_of_number_stale_ = true;
    TTindralFilenameEntry* EntryAt(std::int32_t n, bool based_on_filename_num_original) const;
    // Full names ignoring ASCII case, then exactly, so that names differing
    // only in case are two files that sort side by side.
    std::int32_t CompareFilenames(void* row);
    std::int32_t CompareWords(void* row);
    std::int32_t CompareDates(void* row);
    std::int32_t ComparePosInFilename(TKNBaseListObject* row, bool at_start, bool at_end, bool is_number);

    TtriBool fTextFilesStillInPlace = quem_sabe;
    UnicodeString fProgramFolderWhileSaving;
};

} // namespace kn
