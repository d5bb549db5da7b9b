/*
 * Turns the stored-list record into its saved bytes and back, and supplies helpers for owned
 * integer lists, number cells and names cut to short strings. A save writes a 20-byte head, three
 * names and the overspill block, and a read takes them in the same order. SaveToStream also notes
 * where the head went; ResaveEntries depends on that position, so a save through the same holder
 * has to come first. Exceptions derived from std::exception become a false result in all three.
 */
#include "genpack3/work_base_elements.h"

#include "genpack1/my_FileStreamU.h"

#include <cstring>

namespace kn {

// Cleared here because the base destructor can no longer reach this class's override, and the
// owned lists would leak.
TStringlistWithIntegerList::~TStringlistWithIntegerList() {
    Clear();
}

void TStringlistWithIntegerList::Delete(int index) {
    // Objects() raises for a bad index before anything is freed.
    delete static_cast<T1LongintList*>(Objects(index));
    // The line goes last, since its list was reached through it.
    TStringList::Delete(index);
}

void TStringlistWithIntegerList::Clear() {
    for (int i = 0; i < Count(); ++i) {
        delete static_cast<T1LongintList*>(Objects(i));
        // Emptied at once, so no line holds a pointer to a freed list while the base class clears.
        SetObjects(i, nullptr);
    }
    TStringList::Clear();
}

namespace {

constexpr std::size_t kHeadSize = 20;
constexpr std::size_t kShortStringMax = 255;

// Lowest byte first whatever the machine's own order: 258 (0x102) becomes 2, 1, 0, 0.
void PutInt32(std::uint8_t* at, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

std::int32_t GetInt32(const std::uint8_t* at) {
    std::uint32_t u = 0;
    // From the highest byte down: 2, 1, 0, 0 gives 0, 0, 1 and then 0x102, which is 258.
    for (int i = 3; i >= 0; --i)
        u = (u << 8) | at[i];
    return static_cast<std::int32_t>(u);
}

// The offsets must stay in step with DecodeHead, or saved lists read back wrongly.
void EncodeHead(const TStoredListInfo& d, std::uint8_t (&head)[kHeadSize]) {
    PutInt32(head, d.stored_version_number);
    PutInt32(head + 4, d.not_for_saving_entries);
    head[8] = d.can_save_deleted;
    head[9] = d.has_affixes;
    head[10] = d.has_overspill_data;
    head[11] = d.spareB3;
    PutInt32(head + 12, d.entries);
    PutInt32(head + 16, d.lifetimezaps);
}

void DecodeHead(const std::uint8_t (&head)[kHeadSize], TStoredListInfo& d) {
    d.stored_version_number = GetInt32(head);
    d.not_for_saving_entries = GetInt32(head + 4);
    d.can_save_deleted = head[8];
    d.has_affixes = head[9];
    d.has_overspill_data = head[10];
    d.spareB3 = head[11];
    d.entries = GetInt32(head + 12);
    d.lifetimezaps = GetInt32(head + 16);
}

// Drops the last character, a surrogate pair as one.
void DropLastCharacter(UnicodeString& s) {
    // The string must not be empty, because pop_back needs a character to remove.
    if (s.size() >= 2 && s.back() >= 0xDC00 && s.back() <= 0xDFFF && s[s.size() - 2] >= 0xD800 &&
        s[s.size() - 2] <= 0xDBFF)
        s.resize(s.size() - 2);
    else
        s.pop_back();
}

} // namespace

void* FindPointerInList(void* const* refs, std::int32_t count, const void* p) {
    for (std::int32_t i = 0; i < count; ++i)
        if (refs[i] == p)
            return refs[i];
    return nullptr;
}

void CheckForDontShowConstAndDecimals(TGrid_data_rec& cell) {
    if (cell.data_type != ddt_number)
        return;
    const float value = cell.n_and_disp.computed_value;
    if (value == kNotApplicableValue || value == kBlankCellValue) {
        SetDataRecStringNonApplicable(cell);
        return;
    }
    if (cell.n_and_disp.number_display == gdd_as_integer)
        cell.GridHeading.decimals = 0;
    else if (cell.GridHeading.decimals == 0)
        cell.GridHeading.decimals = 1;
}

std::int32_t NFilesCorrected(std::int32_t n, bool single_file) {
    if (n != 0)
        return n;
    return single_file ? 1 : -999999;
}

std::string ShortStringOfName(const UnicodeString& name) {
    std::string bytes = UnicodeToAnsiBytes(name);
    if (bytes.size() <= kShortStringMax)
        return bytes;
    // Every character gives at least one byte, except a surrogate pair that
    // may give one: no more than twice the limit in code units can fit.
    UnicodeString cut = name.substr(0, 2 * kShortStringMax + 1);
    // The cut holds up to 511 units and may end in half a surrogate pair. Dropping one character
    // removes that half, or a whole final pair, leaving at most 510.
    DropLastCharacter(cut);
    while ((bytes = UnicodeToAnsiBytes(cut)).size() > kShortStringMax)
        DropLastCharacter(cut);
    return bytes;
}

void TStoredListInfoHolder::Clear() {
    data = TStoredListInfo{};
}

bool TStoredListInfoHolder::SaveToStream(TStream& stream) {
    try {
        saved_position_ = stream.Position();
        data.can_save_deleted = 1;
        data.has_overspill_data = 1;
        std::uint8_t head[kHeadSize];
        EncodeHead(data, head);
        if (stream.Write(head, kHeadSize) != static_cast<int64_t>(kHeadSize))
            return false;
        for (const UnicodeString* name :
             {&data.info_derives_from_filename, &data.matchlist_filename, &data.stoplist_filename})
            if (!WriteShortString(stream, ShortStringOfName(*name)))
                return false;
        // Unlike the head, this block is written just as it lies in memory, which is why its
        // layout is packed and its size asserted.
        return stream.Write(&data.OverSpillData, sizeof data.OverSpillData) ==
               static_cast<int64_t>(sizeof data.OverSpillData);
    } catch (const std::exception&) {
        return false;
    }
}

// After a false result the record may be partly filled, as each piece is stored as soon as it is
// read.
bool TStoredListInfoHolder::ReadFromStream(TStream& stream) {
    Clear();
    try {
        std::uint8_t head[kHeadSize];
        const bool head_whole = stream.Read(head, kHeadSize) == static_cast<int64_t>(kHeadSize);
        if (!head_whole)
            return false;
        DecodeHead(head, data);
        for (UnicodeString* name :
             {&data.info_derives_from_filename, &data.matchlist_filename, &data.stoplist_filename}) {
            std::string bytes;
            ReadShortString(stream, bytes);
            *name = AnsiBytesToUnicode(bytes);
        }
        // A block without the flag ends after the names, and the overspill fields keep the zeros
        // from Clear.
        if (!data.has_overspill_data)
            return head_whole;
        return stream.Read(&data.OverSpillData, sizeof data.OverSpillData) ==
               static_cast<int64_t>(sizeof data.OverSpillData);
    } catch (const std::exception&) {
        return false;
    }
}

bool TStoredListInfoHolder::ResaveEntries(TStream& stream) {
    // Still -1 when this holder has not saved, so there is no head to rewrite.
    if (saved_position_ < 0)
        return false;
    try {
        const std::int64_t here = stream.Position();
        data.has_overspill_data = 1;
        std::uint8_t head[kHeadSize];
        EncodeHead(data, head);
        stream.SetPosition(saved_position_);
        const bool whole = stream.Write(head, kHeadSize) == static_cast<int64_t>(kHeadSize);
        stream.SetPosition(here);
        return whole;
    } catch (const std::exception&) {
        return false;
    }
}

// False just when the list is lemmatised and its texts count is not checked.
bool TStoredListInfoHolder::NotLemmatisedOrNTextsChecked() const {
    return !GetLemmatised() || GetNTextsChecked();
}

} // namespace kn
