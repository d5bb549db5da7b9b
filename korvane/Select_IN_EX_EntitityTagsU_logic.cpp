/*
 * Turns a tag file of a given kind into a typed list, hands that list over through its temp file,
 * and records name, count and tag treatment in the shared record. LoadTagFileWork drives this: it
 * gets the list from NewTagList, reads, saves, and only then stores what depends on success. The
 * switches on the kind take entities as their default branch, so a new kind would pass for
 * entities until each switch gained a case. TagListLines goes by the list's class instead.
 */
#include "korvane/Select_IN_EX_EntitityTagsU_logic.h"

#include "genpack1/Kdef.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_string_functions.h"
#include "platform/rtl/sysutils.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "suite/Kvane_error_dlgs_1.h"

#include <algorithm>

namespace kn {

namespace {

// Lines shown at most: keep entries, and exclude or entity entries.
constexpr int kKeepLinesShown = 1001;
constexpr int kOtherLinesShown = 201;

void Log(const UnicodeString& text) {
    if (global_keeping_log)
        AddToLogFile(text);
}

// Stores the kind's wanted count; whether that changed it.
bool StoredTagsWanted(std::int32_t kind, std::int32_t count) {
    switch (kind) {
    case tlk_include:
        return SetTagsWanted(count);
    case tlk_exclude:
        return SetTagsExcludeWanted(count);
    default:
        return SetTagsTranslateWanted(count);
    }
}

// A keep list's tags are switched on for both tools when they were off, so
// that the loaded list is used at all.
void SwitchOnTagTreatments() {
    // Read once, before either change. Each treatment moves only from its no-tags value, so
    // another choice the user made stays as it is.
    TTextsett_rec32 settings{};
    GetTextSettings(settings);
    if (settings.Tindral_tag_Handling.treatment == ctt_get_no_tags)
        SetTindralTagTreatment(ctt_get_only_tagfile_tags);
    if (settings.Devodore_tag_treatment == wltt_exclude_tags)
        SetDevoDoreTagTreatment(wltt_include_tags);
}

// An on tag [b] described as bold, with the partner [/b], gives "[b]", a tab, then bold (on; off =
// [/b]). The partner is an index into the same list, and a negative one adds no partner text. A
// tag's own description wins over the tagstring_only marker, which fills in only when the
// description is empty.
UnicodeString KeepLine(const TTagsToKeepList& list, int n) {
    const TStoredTagRec tag = list.Tag(n);
    const UnicodeString description = tag.added.isTagForTagStringOnlyDisplay != 0 && tag.description.empty()
                                          ? u"tagstring_only"
                                          : tag.description;
    UnicodeString line = u"\"" + tag.tag + u"\"\t" + description + u" ";
    if (tag.tag_type == on_tag)
        line += u"(on";
    else if (tag.tag_type == off_tag)
        line += u"(off";
    if (tag.partner >= 0)
        line += (tag.tag_type == on_tag ? u"; off = " : u"; on = ") + list.Tag(tag.partner).tag + u")";
    return line;
}

void AddKeepLines(const TTagsToKeepList& list, std::vector<TTagListLine>& lines) {
    const int shown = std::min(kKeepLinesShown, list.Count());
    for (int n = 0; n < shown; ++n) {
        const TStoredTagRec tag = list.Tag(n);
        lines.push_back({KeepLine(list, n), tag.isMediaTag != 0 ? kMediaTagForeground : tag.foreground_colour,
                         tag.background_colour});
    }
    // A list of 1,500 keep entries gives 1,001 lines and then this one, which keeps the default
    // colours; exactly 1,001 entries give no dots.
    if (list.Count() > kKeepLinesShown)
        lines.push_back({u"..."});
}

void AddExcludeLines(const TTagsToDeleteList& list, std::vector<TTagListLine>& lines) {
    const int shown = std::min(kOtherLinesShown, list.Count());
    for (int n = 0; n < shown; ++n)
        lines.push_back({list.Tag(n).tag});
    if (list.Count() > kOtherLinesShown)
        lines.push_back({u"..."});
}

void AddEntityLines(const TTagsToTranslateList& list, std::vector<TTagListLine>& lines) {
    const int shown = std::min(kOtherLinesShown, list.Count());
    for (int n = 0; n < shown; ++n) {
        const TTranslateTagRec entity = list.Translation(n);
        lines.push_back({entity.long_form + u" = " + UnicodeString(1, entity.short_form)});
    }
    if (list.Count() > kOtherLinesShown)
        lines.push_back({u"..."});
}

} // namespace

std::unique_ptr<TBaseSwapList> NewTagList(std::int32_t kind) {
    TTextsett_rec32 settings{};
    GetTextSettings(settings);
    const std::uint32_t lcid = settings.language_info.lcid;
    const std::uint16_t codepage = settings.language_info.win_codepage;
    switch (kind) {
    case tlk_include:
        return std::make_unique<TTagsToKeepList>(lcid, codepage);
    case tlk_exclude:
        return std::make_unique<TTagsToDeleteList>(lcid, codepage);
    default:
        return std::make_unique<TTagsToTranslateList>(lcid, codepage);
    }
}

TTagFileLoad LoadTagFileWork(std::int32_t kind, const UnicodeString& file_name,
                             const UnicodeString& custom_set_name) {
    TTagFileLoad load;
    load.list = NewTagList(kind);
    const bool read = load.list->ReadFromUserSpecifiedFile(file_name);
    // Saving is tried only after a good read, so an unreadable file does not get as far as the
    // hand-over.
    load.loaded = read && load.list->SavedToTempfile();
    if (read && !load.loaded)
        Kvane_error_dlgs_1::FailedToSave(load.list->TempFilename());
    if (load.loaded) {
        if (kind == tlk_include)
            SwitchOnTagTreatments();
        StoreTagFileName(kind, file_name);
        if (kind == tlk_include)
            Log(Format(u"loaded %s", {file_name}));
    }
    // A failed load counts as 0 even when the list holds entries, and the count is stored in both
    // cases. A load of 12 entries stores 12 and gives the caption (12) Clear; a failed one stores
    // 0 and gives Load.
    const std::int32_t count = load.loaded ? load.list->Count() : 0;
    load.wanted_changed = StoredTagsWanted(kind, count);
    load.caption = load.loaded ? TagLoadedCaption(count) : UnicodeString(kTagLoadCaption);
    if (!custom_set_name.empty())
        SetCustomLanguageTagsLoaded(custom_set_name.c_str());
    return load;
}

UnicodeString TagLoadedCaption(std::int32_t count) {
    // The n format takes a floating-point value, hence the cast.
    return u"(" + Format(u"%.0n", {static_cast<double>(count)}) + u") Clear";
}

bool ClearedTagsWanted(std::int32_t kind) {
    // The stored file name and the hand-over file are not touched here; the zero count alone marks
    // the kind as unused.
    return StoredTagsWanted(kind, 0);
}

void MarkTagKindModified(std::int32_t kind) {
    switch (kind) {
    case tlk_include:
        SetTagModified(true);
        break;
    case tlk_exclude:
        SetTagsExcludeModified(true);
        break;
    default:
        SetTagTranslateModified(true);
        break;
    }
}

UnicodeString TagListCaption(std::int32_t kind, std::int32_t count) {
    const UnicodeString what = kind == tlk_entities ? u"tags to translate" : u"tag file";
    return what + u": " + Format(u"%.0n entries found", {static_cast<double>(count)});
}

// The list's class decides the layout, so no kind has to be passed along; a list of another class
// yields at most the unusual-line count.
std::vector<TTagListLine> TagListLines(const TBaseSwapList& list) {
    std::vector<TTagListLine> lines;
    if (list.BadLines() > 0)
        lines.push_back({u"Unusual line" + Format(u": (%d)", {list.BadLines()})});
    if (const auto* keep = dynamic_cast<const TTagsToKeepList*>(&list))
        AddKeepLines(*keep, lines);
    else if (const auto* exclude = dynamic_cast<const TTagsToDeleteList*>(&list))
        AddExcludeLines(*exclude, lines);
    else if (const auto* entities = dynamic_cast<const TTagsToTranslateList*>(&list))
        AddEntityLines(*entities, lines);
    return lines;
}

UnicodeString CustomSetFileName(const UnicodeString& folder, const UnicodeString& file) {
    // A trailing delimiter is dropped first, so /data/ and tags.txt give /data/tags.txt. An empty
    // file name still gives the folder and a slash, so a caller has to test the field, not this
    // result.
    return ExcludeTrailingPathDelimiter(folder) + u"/" + file;
}

UnicodeString CustomSetFileOfKind(const TCustomTagArray& set, std::int32_t kind) {
    switch (kind) {
    case tlk_include:
        return set[tct_tag_file];
    case tlk_exclude:
        return set[tct_tag_exclude_file];
    default:
        return set[tct_translate_file];
    }
}

void StoreTagFileName(std::int32_t kind, const UnicodeString& name) {
    switch (kind) {
    case tlk_include:
        SetTagsToIncludeFilename(name.c_str());
        break;
    case tlk_exclude:
        SetTagsToExcludeFilename(name.c_str());
        break;
    default:
        SetTagsToTranslateFilename(name.c_str());
        break;
    }
}

// Must pair each kind with the same record field as StoreTagFileName, or a name stored for one
// kind comes back for another.
UnicodeString StoredTagFileName(std::int32_t kind) {
    switch (kind) {
    case tlk_include:
        return GetTagsToIncludeFilename();
    case tlk_exclude:
        return GetTagsToExcludeFilename();
    default:
        return GetTagsToTranslateFilename();
    }
}

void StoreCustomSetIgnoreAndHeader(const TCustomTagArray& set) {
    // The set holds the ignore choice as text, so it is converted before it is stored; the header
    // goes in as it stands.
    SetIgnoreTags(StringToIgnoreTag(set[tct_ignore_string]));
    SetEndOfDocHeader(set[tct_header_string].c_str());
}

} // namespace kn
