// Pieces shared by the result lists: the stored-list information that travels
// with a saved list, and a reference search over a row array.
#pragma once

#include "genpack1/Kdef.h"
#include "genpack1/Useful_classes.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <cstddef>
#include <cstdint>

namespace kn {

// A string list whose lines each carry a T1LongintList the list owns:
// deleting a line, clearing the list or destroying it frees the lists.
class TStringlistWithIntegerList : public TStringList {
public:
    TStringlistWithIntegerList() = default;
    ~TStringlistWithIntegerList() override;

    void Delete(int index) override;
    void Clear() override;
};

// The first reference in refs[0..count) equal to p, else nullptr.
void* FindPointerInList(void* const* refs, std::int32_t count, const void* p);

#pragma pack(push, 1)
// The 212-byte overspill block of the stored-list information.
struct TOverspillExtraSavedData {
    std::int32_t NodeSearchWordsCount;
    std::uint8_t spare1[164];
    std::uint8_t n_texts_checked;
    std::uint8_t lemmatised;
    std::uint8_t SomeDataMissing;
    std::uint8_t has_words;
    std::uint8_t has_dispersion_data;
    std::uint8_t based_on_clusters;
    std::uint8_t spare2[38];
};
#pragma pack(pop)
static_assert(sizeof(TOverspillExtraSavedData) == 212);
static_assert(offsetof(TOverspillExtraSavedData, n_texts_checked) == 168);
static_assert(offsetof(TOverspillExtraSavedData, based_on_clusters) == 173);

struct TStoredListInfo {
    std::int32_t stored_version_number = 0;
    std::int32_t not_for_saving_entries = 0;
    std::uint8_t can_save_deleted = 0;
    std::uint8_t has_affixes = 0;
    std::uint8_t has_overspill_data = 0;
    std::uint8_t spareB3 = 0;
    std::int32_t entries = 0;
    std::int32_t lifetimezaps = 0;
    UnicodeString info_derives_from_filename;
    UnicodeString matchlist_filename;
    UnicodeString stoplist_filename;
    TOverspillExtraSavedData OverSpillData{};
};

// Stream form: 20 fixed bytes (version, not-for-saving count, four flag
// bytes, entries, lifetime zaps), the three file names as short strings in
// the system code page, then the overspill block.
class TStoredListInfoHolder {
public:
    TStoredListInfoHolder() = default; // CreateBlank
    explicit TStoredListInfoHolder(const TStoredListInfo& record) : data(record) {}

    void Clear();
    // Writes the block with can_save_deleted and has_overspill_data set; true
    // when every byte was written.
    bool SaveToStream(TStream& stream);
    // Zeroes the record and reads a block; false on a short read or an error.
    bool ReadFromStream(TStream& stream);
    // Rewrites the first 20 bytes where the block was last written and moves
    // back to the current position.
    bool ResaveEntries(TStream& stream);
    bool NotLemmatisedOrNTextsChecked() const;

    std::int32_t GetStoredVersionNumber() const { return data.stored_version_number; }
    void SetStoredVersionNumber(std::int32_t v) { data.stored_version_number = v; }
    std::int32_t GetNotForSAvingEntries() const { return data.not_for_saving_entries; }
    void SetNotForSAvingEntries(std::int32_t v) { data.not_for_saving_entries = v; }
    bool GetCanSaveDeleted() const { return data.can_save_deleted != 0; }
    void SetCanSaveDeleted(bool v) { data.can_save_deleted = v; }
    bool GetHasAffixes() const { return data.has_affixes != 0; }
    void SetHasAffixes(bool v) { data.has_affixes = v; }
    std::int32_t GetEntries() const { return data.entries; }
    void SetEntries(std::int32_t v) { data.entries = v; }
    std::int32_t GetLifetimezaps() const { return data.lifetimezaps; }
    void SetLifetimezaps(std::int32_t v) { data.lifetimezaps = v; }
    std::int32_t GetNodeSWCount() const { return data.OverSpillData.NodeSearchWordsCount; }
    void SetNodeSWCount(std::int32_t v) { data.OverSpillData.NodeSearchWordsCount = v; }
    bool GetNTextsChecked() const { return data.OverSpillData.n_texts_checked != 0; }
    void SetNTextsChecked(bool v) { data.OverSpillData.n_texts_checked = v; }
    bool GetLemmatised() const { return data.OverSpillData.lemmatised != 0; }
    void SetLemmatised(bool v) { data.OverSpillData.lemmatised = v; }
    bool GetSomeDataFieldsMissing() const { return data.OverSpillData.SomeDataMissing != 0; }
    void SetSomeDataFieldsMissing(bool v) { data.OverSpillData.SomeDataMissing = v; }
    bool GetHasWords() const { return data.OverSpillData.has_words != 0; }
    void SetHasWords(bool v) { data.OverSpillData.has_words = v; }
    bool GetHasDispersionData() const { return data.OverSpillData.has_dispersion_data != 0; }
    void SetHasDispersionData(bool v) { data.OverSpillData.has_dispersion_data = v; }
    bool GetBasedOnClusters() const { return data.OverSpillData.based_on_clusters != 0; }
    void SetBasedOnClusters(bool v) { data.OverSpillData.based_on_clusters = v; }

    TStoredListInfo data;

private:
    std::int64_t saved_position_ = -1;
};

// A number cell of value -999999 or -999998 becomes not applicable;
// otherwise an integer display gets 0 decimals and any other display with 0
// decimals gets 1.
void CheckForDontShowConstAndDecimals(TGrid_data_rec& cell);
// n when not 0; otherwise 1 for a list of one text file, else -999999.
std::int32_t NFilesCorrected(std::int32_t n, bool single_file);

// The name as a short string in the system code page: at most 255 bytes,
// cut between characters when longer.
std::string ShortStringOfName(const UnicodeString& name);

} // namespace kn
