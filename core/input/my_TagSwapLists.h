// The user's markup lists (tags to keep, tags to exclude, character entities
// to translate): parsing the user's text files, and the swap files through
// which the controller hands each list to every tool. Also the base of other
// lists that one tool hands to another through a temporary file.
//
// Swap file (little-endian): int32 minus the number of entries (0 or more
// marks the old format without a version), int32 version (only after a
// negative count), then the entries in list order. A tag entry is the
// 84-byte fixed part of its record (12 bytes in the old format), then `tag`
// and `description` as stream strings; a translation entry is 4 bytes, then
// `long_form` as a stream string.
#pragma once

#include "genpack1/my_types_mini.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <cstddef>
#include <cstdint>

namespace kn {

enum TTag_OnOffUnique : uint8_t { unique_tag, on_tag, off_tag, on_middle_and_off_again_tag };
enum TTagHandleOperation : uint8_t { ttho_keep, ttho_exclude };

#pragma pack(push, 1)
struct TAddedTagData {
    uint8_t isTagForTagStringOnlyDisplay; // Boolean
    uint8_t bools[7];                     // Booleans
    int32_t extras[16];
};
// The part of a tag record stored byte for byte in a swap file.
struct TStoredTagFixedPart {
    uint8_t tag_type;   // TTag_OnOffUnique
    int16_t partner;    // index of the matching opening or closing tag, -1 for none
    uint8_t isMediaTag; // Boolean
    TColor foreground_colour;
    TColor background_colour;
    TAddedTagData added;
};
struct TTranslateTagFixedPart {
    char16_t short_form; // the replacement character
    uint16_t short_C1;   // its character-type-1 flags
};
#pragma pack(pop)
static_assert(sizeof(TAddedTagData) == 72 && offsetof(TAddedTagData, extras) == 8);
static_assert(sizeof(TStoredTagFixedPart) == 84 && offsetof(TStoredTagFixedPart, partner) == 1 &&
              offsetof(TStoredTagFixedPart, isMediaTag) == 3 &&
              offsetof(TStoredTagFixedPart, foreground_colour) == 4 &&
              offsetof(TStoredTagFixedPart, background_colour) == 8 &&
              offsetof(TStoredTagFixedPart, added) == 12);
static_assert(sizeof(TTranslateTagFixedPart) == 4 && offsetof(TTranslateTagFixedPart, short_C1) == 2);

// Bytes of a tag's fixed part in the old swap format.
inline constexpr int64_t kOldTagFixedBytes = 12;

struct TStoredTagRec : TStoredTagFixedPart {
    UnicodeString tag;
    UnicodeString description;
};
struct TTranslateTagRec : TTranslateTagFixedPart {
    UnicodeString long_form; // the text to replace, e.g. an entity name
};

class TBaseSwapList;

class TTagListObj {
public:
    explicit TTagListObj(TBaseSwapList* Aparent) : papai(Aparent) {}
    virtual ~TTagListObj() = default;
    TBaseSwapList* papai;
};

class TTagStringItem : public TTagListObj {
public:
    TTagStringItem(const TStoredTagRec& e, TBaseSwapList* Aparent) : TTagListObj(Aparent), data(e) {}
    explicit TTagStringItem(TBaseSwapList* Aparent) : TTagListObj(Aparent), data() {}
    TStoredTagRec data;
};

class TTranslateTagStringItem : public TTagListObj {
public:
    TTranslateTagStringItem(const TTranslateTagRec& e, TBaseSwapList* Aparent)
        : TTagListObj(Aparent), data(e) {}
    explicit TTranslateTagStringItem(TBaseSwapList* Aparent) : TTagListObj(Aparent), data() {}
    TTranslateTagRec data;
};

// A list that owns its items (TTagListObj) and passes through a swap file.
class TBaseSwapList : public TList {
public:
    TBaseSwapList(uint32_t anLCID, uint16_t aCodepage);
    ~TBaseSwapList() override;

    int32_t Version() const { return fVersion; }
    void SetVersion(int32_t v) { fVersion = v; }
    int32_t BadLines() const { return bad_lines; }
    // The locale and code page the list was made for.
    uint32_t ListLCID() const { return LCID; }
    uint16_t ListCodepage() const { return Codepage; }

    // Parses one item of a user file and adds it.
    virtual void AddTextItem(const UnicodeString& s) = 0;
    // Reads entry `index` (already created blank) from a swap file; false
    // when the bytes left cannot hold it.
    virtual bool ReadAnItem(TStream& Stream, int index) = 0;
    virtual bool SavedAnItem(TStream& Stream, int index) = 0;
    // The swap file's full name, in the suite's private temporary folder.
    virtual UnicodeString TempFilename() = 0;
    // False when the file does not exist; a file of one byte or less gives
    // true; the list is never emptied first.
    virtual bool ReadFromUserSpecifiedFile(const UnicodeString& filename);

    // False when the swap file does not exist; otherwise the list is cleared
    // and read; false at the first entry that fails (those read stay).
    bool LoadFromTempFile();
    // Replaces the swap file whole, so that no reader sees half a file.
    bool SavedToTempfile();

    // The list's stream: a 32-bit count, negative when a 32-bit version
    // follows, then the entries. Saving always writes minus the count and a
    // version of at least 1; loading clears the list first and gives false
    // at the first entry that cannot be read (those read stay).
    bool SaveToStream(TStream& Stream);
    bool LoadFromStream(TStream& Stream);

    // Counts a bad line and, for the first five of a file, shows a warning.
    void TryToFuss(const UnicodeString& s);

protected:
    void Notify(void* item, TListNotification action) override;
    virtual TTagListObj* CreateBlank() = 0;

    int32_t fVersion = 0;
    int32_t quotes = 0;
    int32_t bad_lines = 0;
    uint16_t fWrong_Format_strs = 0;
    UnicodeString CurrentTagType;
    uint32_t LCID;
    uint16_t Codepage;
};

// The lists of tag records (tags to keep, tags to exclude): their entries in
// the swap file, copied out and back, and compared by tag for sorting.
class TTagRecSwapList : public TBaseSwapList {
public:
    using TBaseSwapList::TBaseSwapList;

    bool ReadAnItem(TStream& Stream, int index) override;
    bool SavedAnItem(TStream& Stream, int index) override;

    // Entry n copied out (a zeroed record out of range) and back.
    TStoredTagRec Tag(int n) const;
    void SetTag(int n, const TStoredTagRec& rec);

    void SetBase(int index);
    int32_t CompareWithBase(int index) const;

protected:
    TTagListObj* CreateBlank() override { return new TTagStringItem(this); }
    // Entry n in place; n must be in range.
    TStoredTagRec& Entry(int n) const { return static_cast<TTagStringItem*>(Items(n))->data; }

private:
    TTagStringItem fTagHolder{this};
};

class TTagsToKeepList : public TTagRecSwapList {
public:
    TTagsToKeepList(uint32_t anLCID, uint16_t aCodepage);

    void AddTextItem(const UnicodeString& s) override;
    UnicodeString TempFilename() override;
    // Also pairs opening and closing tags.
    bool ReadFromUserSpecifiedFile(const UnicodeString& filename) override;

    int32_t Partner(int n) const; // -1 out of range
    void SetPartner(int n, int16_t partner);
    uint8_t TagType(int n) const;
    void SetTagType(int n, TTag_OnOffUnique type);
    // First entry equal in type, partner, media flag, tag, description and colours.
    int IndexOf(const TStoredTagRec& ATag) const;
    void CheckTagPartners();
};

class TTagsToDeleteList : public TTagRecSwapList {
public:
    TTagsToDeleteList(uint32_t anLCID, uint16_t aCodepage);

    void AddTextItem(const UnicodeString& s) override;
    UnicodeString TempFilename() override;
};

class TTagsToTranslateList : public TBaseSwapList {
public:
    TTagsToTranslateList(uint32_t anLCID, uint16_t aCodepage);

    void AddTextItem(const UnicodeString& s) override;
    bool ReadAnItem(TStream& Stream, int index) override;
    bool SavedAnItem(TStream& Stream, int index) override;
    UnicodeString TempFilename() override;

    TTranslateTagRec Translation(int n) const; // zeroed out of range
    int IndexOf(const TTranslateTagRec& ATag) const;

    void SetBase(int index);
    int32_t CompareWithBase(int index) const;

protected:
    TTagListObj* CreateBlank() override { return new TTranslateTagStringItem(this); }

private:
    TTranslateTagStringItem fTagHolder{this};
    TTranslateTagRec fbasedata{};
};

// ---------------------------------------------------------------------------
// Lists that one tool hands to another through a temporary file: what
// SavedPreliminaries writes, an int32 count, then the items.

class TBaseInterToolList;

class TInterToolListObj {
public:
    explicit TInterToolListObj(TBaseInterToolList* APertenceA) : PertenceA(APertenceA) {}
    virtual ~TInterToolListObj() = default;
    TBaseInterToolList* PertenceA;
};

class TBaseInterToolList : public TList {
public:
    TBaseInterToolList(tool_type AcreateTool, tool_type AuseTool)
        : fCreateTool(AcreateTool), fUseTool(AuseTool) {}
    ~TBaseInterToolList() override;

    tool_type CreateTool() const { return fCreateTool; }
    tool_type UseTool() const { return fUseTool; }

    virtual bool ReadPreliminaries(TStream& Stream) = 0;
    virtual bool ReadAnItem(TStream& Stream, int index) = 0;
    virtual bool SavedPreliminaries(TStream& Stream) = 0;
    virtual bool SavedAnItem(TStream& Stream, int index) = 0;
    virtual UnicodeString TempFilename() = 0;

    // False when the file does not exist or the first failure.
    bool ReadFromTempfile();
    // Replaces the file whole.
    bool SavedToTempfile();

protected:
    void Notify(void* item, TListNotification action) override;
    // A blank item of the list's kind (its entries class).
    virtual TInterToolListObj* EntriesClass() = 0;

    tool_type fCreateTool;
    tool_type fUseTool;
};

} // namespace kn
