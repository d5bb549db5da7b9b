// The per-language lists of aligner files older than holder version 13,
// read only: for each language its colour, language record, file name and
// a sentence list and a paragraph list, each a saved result list whose rows
// hold a viewer_entry_rec32 and the row's text.
#pragma once

#include "core/shell/korvaneholder.h"
#include "core/shell/work_derived.h"
#include "genpack1/Kdef.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace kn {

// A row's record: a list of version 11 or less stores its first 12 bytes.
#pragma pack(push, 1)
struct viewer_entry_rec32 {
    std::int32_t _start;
    std::int32_t _end;
    std::uint8_t entry_type;       // Ttext_stats
    std::uint8_t treat_as_heading; // Boolean
    std::uint8_t spare[110];
};
#pragma pack(pop)
static_assert(sizeof(viewer_entry_rec32) == 120 && offsetof(viewer_entry_rec32, _end) == 4 &&
              offsetof(viewer_entry_rec32, entry_type) == 8 &&
              offsetof(viewer_entry_rec32, treat_as_heading) == 9 &&
              offsetof(viewer_entry_rec32, spare) == 10);
inline constexpr std::int64_t kOldViewerEntryBytes = 12;
// The last list version whose rows store only the first 12 bytes.
inline constexpr std::int32_t kLastShortViewerEntryVersion = 11;

class TViewerEntry : public TKNBaseListObject {
public:
    using TKNBaseListObject::TKNBaseListObject;
    bool ReadFromStream(TStream& Stream) override;
    // The whole record and the text; lists of this build are never saved by
    // the aligner, but tests write fixtures with it.
    bool SaveToStream(TStream& Stream) override;

    viewer_entry_rec32 data{};
    UnicodeString text;
};

class TSentenceOrParagraphList : public TKNBaseLemmaMatchCapableList {
public:
    explicit TSentenceOrParagraphList(TKNBaseHolder* APatrao);
    ~TSentenceOrParagraphList() override;
    TKNFileFormat TextFormat() const override { return OwnTextFormat(); }
    TKNBaseListObject* CreateEntry() override;
    void Remove(std::int32_t index) override;
    // The rows are the lines in order: no sort ever reorders them.
    void DoASort(std::int32_t, std::int32_t, std::int32_t) override {}
    TViewerEntry* Entry(std::int32_t i) { return static_cast<TViewerEntry*>(Get(i)); }
};

class TSentenceAndParagraphListHolder {
public:
    explicit TSentenceAndParagraphListHolder(TKNBaseHolder* APatrao);
    bool ReadFromStream(TStream& Stream, std::int32_t holder_version);

    std::int32_t colour = 0;
    Tfixed_lang_details32 language{};
    UnicodeString filename;
    std::unique_ptr<TSentenceOrParagraphList> sentences;
    std::unique_ptr<TSentenceOrParagraphList> paragraphs;
};

class TListofVWRList {
public:
    explicit TListofVWRList(TKorvaneholder* APatrao) : fPatrao(APatrao) {}
    // The languages in the layout of the holder's version; false (and
    // empty) on any short read or a count of more than 8 languages.
    bool ReadFromStream(TStream& Stream);
    std::int32_t Count() const { return static_cast<std::int32_t>(items.size()); }
    TSentenceAndParagraphListHolder& Items(std::int32_t i) { return *items[static_cast<std::size_t>(i)]; }
    // A new list of the texts of the rows of one language's list.
    std::unique_ptr<TStringList> LinesAsStringlist(std::int32_t fromlist, bool is_sentence);
    void Clear() { items.clear(); }

private:
    TKorvaneholder* fPatrao;
    std::vector<std::unique_ptr<TSentenceAndParagraphListHolder>> items;
};

} // namespace kn
