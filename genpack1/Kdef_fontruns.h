// Font runs, section lists and streamable string lists: small lists saved
// inside result files, and holders that let a record sit in a list.
//
// Part of Kdef: included at the end of Kdef.h.
#pragma once

#include "genpack1/Kdef.h"
#include "genpack1/my_types_mini.h"
#include "genpack1/three_sort_lists.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <cstddef>
#include <cstdint>

namespace kn {

// What a font run colours.
enum TExtraFontCategory : std::uint8_t {
    efc_tag,
    efc_context_word,
    efc_colloc_highlight,
    efc_centre_word,
    efc_sort1,
    efc_sort2,
    efc_sort3,
    efc_unknown
};

// A run of characters drawn in other colours and typefaces, written as is
// into saved lists. Its first 28 bytes are the whole run of the first
// generation (TExtraFontRecOld).
struct TExtraFontRec {
    std::int32_t switch_on_at_char;
    std::int32_t switch_off_at_char; // negative: the run is open-ended
    TMyCanvasColourRec colour_rec;
    Ttypeface_Set spare_typefaces; // the typefaces of the first generation
    std::uint8_t padding1[3];
    std::uint8_t spare_Colour_word_ends_only; // Boolean, reserved
    std::uint8_t default_colours;             // Boolean
    std::uint8_t applies_to;                  // TExtraFontCategory
    Ttypeface_Set default_typeface;
    Ttypeface_Set highlight_typeface;
    std::uint8_t spare_determined; // Boolean, reserved
    std::uint8_t padding2[2];
    std::uint8_t spareInts[36];
};
static_assert(sizeof(TExtraFontRec) == 72 && offsetof(TExtraFontRec, switch_off_at_char) == 4 &&
              offsetof(TExtraFontRec, colour_rec) == 8 && offsetof(TExtraFontRec, spare_typefaces) == 24 &&
              offsetof(TExtraFontRec, spare_Colour_word_ends_only) == 28 &&
              offsetof(TExtraFontRec, default_colours) == 29 && offsetof(TExtraFontRec, applies_to) == 30 &&
              offsetof(TExtraFontRec, default_typeface) == 31 &&
              offsetof(TExtraFontRec, highlight_typeface) == 32 &&
              offsetof(TExtraFontRec, spare_determined) == 33 && offsetof(TExtraFontRec, spareInts) == 36);
inline constexpr int kExtraFontRecOldSize = 28;

class TExtraFontHolder {
public:
    explicit TExtraFontHolder(const TExtraFontRec& e) : data(e) {}
    TExtraFontRec data;
};

class TColoursHolder {
public:
    explicit TColoursHolder(const TMyCanvasColourRec& e) : data(e) {}
    TMyCanvasColourRec data;
};

// The font runs of a line; owns its holders.
class TExtraFontList : public T3SortNonYieldingList {
public:
    TExtraFontList() = default;
    ~TExtraFontList() override;

    std::int32_t base_int = 0;
    // Set when some run carries a typeface, so the drawer leaves room
    // between words.
    bool insert_space_between_words = false;

    std::int32_t EFVersionNumber() const { return fEFVersion; }
    void SetEFVersionNumber(std::int32_t version) { fEFVersion = version; }

    // Frees every holder, empties the list and marks it unsorted.
    void Clear() override;
    void AddOne(const TExtraFontRec& run);
    // A copy of the run; all zero for an index out of range.
    void GetAFontFrec(int index, TExtraFontRec& run) const;
    // Ignored out of range.
    void SetAFontFrec(int index, const TExtraFontRec& run);
    // The first run starting at `start`; -1 when none.
    int IndexOfStart(std::int32_t start) const;
    // The first run beginning within start..end that is open-ended or also
    // ends within it; -1 when none.
    int IndexOfStartAndEnd(std::int32_t start, std::int32_t end) const;
    // By start, and runs with equal starts by what they apply to.
    void SortOnStartpoints();
    void SetBase(void* P, std::int32_t sortvar) override;

    // Stream form: count, then (holders of version 20 or later) the runs'
    // layout version, then the runs: 72 bytes each, or 28 in the first
    // generation. Stream errors and counts the stream cannot hold raise
    // EReadError.
    bool XReadFromStream(TStream& stream, std::int32_t holder_version);
    bool XSaveToStream(TStream& stream, std::int32_t holder_version);

protected:
    void Notify(void* item, TListNotification action) override;

private:
    std::int32_t CompareWithBase(void* P);
    void NoteTypefaces(const TExtraFontRec& run);
    const TExtraFontRec* Run(int index) const;

    std::int32_t fEFVersion = 0;
};

// Where a section of a text begins, by byte position.
struct TSectionTagRec {
    std::int32_t start_byte_position = 0;
    UnicodeString w; // the section's tag or name
};

struct TSectionStartInfo {
    UnicodeString section;
    std::int32_t section_number = -1;
};

class TSectionStartHolder {
public:
    explicit TSectionStartHolder(TSectionTagRec r) : data(std::move(r)) {}
    TSectionTagRec data;
};

// The section starts of a text; owns its holders.
class TSectionStartsList : public TList {
public:
    TSectionStartsList() = default;
    ~TSectionStartsList() override;

    void Clear() override;
    // A copy; out of range an empty name and start position -1.
    void GetASection(int index, TSectionTagRec& rec) const;
    // Count, then per section its start and its name as a stream string.
    // Appends what it reads; stream errors and counts the stream cannot
    // hold raise, leaving what was read so far.
    bool ReadFromStream(TStream& stream);
    bool SaveToStream(TStream& stream) const;
    // The section file: the check signature of the running tool for a
    // section list, then the sections. False when the file cannot be
    // opened or its signature does not match.
    bool ReadFromFile(const UnicodeString& file_name);
    bool SaveToFile(const UnicodeString& file_name) const;
    // The section that holds the byte position: the last one, from the first
    // index on, starting at or before it (sections in ascending order).
    TSectionStartInfo SectionFromBytePosition(int first_index, std::int32_t byte_position) const;

protected:
    void Notify(void* item, TListNotification action) override;
};

// -1, 0 or 1 by start position, ascending.
int SortSectionTags(const TSectionStartHolder* a, const TSectionStartHolder* b);

// A string list with a compact stream form: -count, then the strings as
// stream strings. The first-generation form (a count of 0 or more, then
// short 8-bit strings of the system code page) is still read.
class TMyStreamableStringlist : public TStringList {
public:
    // Clears the list and reads either form; false when the stream fails or
    // holds a count it cannot hold.
    bool ReadFromStream(TStream& stream);
    bool SaveToStream(TStream& stream) const;
};

} // namespace kn
