/*
 * Reads the line lists of older aligner files and hands their texts out as string lists. The
 * reading goes down level by level, from the languages to their two lists to the rows, in the
 * order the data is stored. A failure at a lower level is passed up as false, and the top list
 * then drops what it had read.
 */
#include "tools/alignview/old_viewer_lists.h"

#include "genpack1/Useful_classes_base.h"
#include "genpack1/convert_old_record_types.h"
#include "genpack1/my_FileStreamU.h"

#include <memory>

namespace kn {

namespace {

// A larger count is refused before any language is read.
constexpr std::int32_t kMostOldLanguages = 8;

} // namespace

bool TViewerEntry::ReadFromStream(TStream& Stream) {
    auto& list = static_cast<TSentenceOrParagraphList&>(*Parent);
    const std::int64_t bytes = list.StoredListInfo().GetStoredVersionNumber() <= kLastShortViewerEntryVersion
                                   ? kOldViewerEntryBytes
                                   : static_cast<std::int64_t>(sizeof data);
    // Cleared first, so that after a 12-byte read the remaining 108 bytes are zero and not left
    // over.
    data = viewer_entry_rec32{};
    if (!Stream.ReadWhole(&data, bytes))
        return false;
    const bool wide = list.IsTextFormatUnicode();
    void* p = ReadUnknownLengthPointer(Stream, wide);
    text = list.PointerToString(p);
    // The buffer belongs to this method and must be released as the character type it was read as.
    if (wide)
        delete[] static_cast<char16_t*>(p);
    else
        delete[] static_cast<char*>(p);
    return true;
}

bool TViewerEntry::SaveToStream(TStream& Stream) {
    const bool wide = static_cast<TSentenceOrParagraphList&>(*Parent).IsTextFormatUnicode();
    // Writes all 120 bytes whatever the list's version, so such rows read back correctly only in a
    // list of version 12 or later.
    return Stream.WriteWhole(&data, sizeof data) &&
           WriteKnownLengthPointer(Stream, text.c_str(), wide, static_cast<std::int32_t>(text.size()));
}

TSentenceOrParagraphList::TSentenceOrParagraphList(TKNBaseHolder* APatrao)
    : TKNBaseLemmaMatchCapableList(APatrao, grid_alph_order, lt_aligner_plaintext_list, 0) {}

TSentenceOrParagraphList::~TSentenceOrParagraphList() {
    // Called here because virtual calls made from a base destructor no longer reach this class's
    // overrides.
    Clear();
}

TKNBaseListObject* TSentenceOrParagraphList::CreateEntry() {
    return new TViewerEntry(this, nullptr);
}

void TSentenceOrParagraphList::Remove(std::int32_t index) {
    // Fetched before the removal, after which the index would name another row. An index out of
    // range deletes nothing.
    TKNBaseListObject* row = index >= 0 && index < Count() ? Get(index) : nullptr;
    TKNBaseDataClass::Remove(index);
    delete row;
}

TSentenceAndParagraphListHolder::TSentenceAndParagraphListHolder(TKNBaseHolder* APatrao)
    : sentences(std::make_unique<TSentenceOrParagraphList>(APatrao)),
      paragraphs(std::make_unique<TSentenceOrParagraphList>(APatrao)) {}

bool TSentenceAndParagraphListHolder::ReadFromStream(TStream& Stream, std::int32_t holder_version) {
    try {
        return Stream.ReadWhole(&colour, 4) && Readfixed_lang_details_rec(Stream, language, holder_version) &&
               ((filename = ReadAStringFittingStream(Stream, global_string_safety_limit)), true) &&
               sentences->ReadFromStream(Stream) && paragraphs->ReadFromStream(Stream);
    } catch (const Exception&) {
        return false;
    }
}

bool TListofVWRList::ReadFromStream(TStream& Stream) {
    items.clear();
    std::int32_t count = 0;
    if (!Stream.ReadWhole(&count, 4) || count < 0 || count > kMostOldLanguages)
        return false;
    const std::int32_t version = fPatrao ? fPatrao->KorvaneHolderVersionNumber() : 0;
    for (std::int32_t i = 0; i < count; ++i) {
        auto language = std::make_unique<TSentenceAndParagraphListHolder>(fPatrao);
        if (!language->ReadFromStream(Stream, version)) {
            items.clear();
            return false;
        }
        items.push_back(std::move(language));
    }
    return true;
}

std::unique_ptr<TStringList> TListofVWRList::LinesAsStringlist(std::int32_t fromlist, bool is_sentence) {
    auto lines = std::make_unique<TStringList>();
    // An index out of range gives an empty list, not null.
    if (fromlist < 0 || fromlist >= Count())
        return lines;
    TSentenceOrParagraphList& list = is_sentence ? *Items(fromlist).sentences : *Items(fromlist).paragraphs;
    for (std::int32_t i = 0; i < list.Count(); ++i)
        lines->Add(list.Entry(i)->text);
    return lines;
}

} // namespace kn
