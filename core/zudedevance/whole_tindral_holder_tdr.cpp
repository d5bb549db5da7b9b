// The zudedevance holder's ".tdr" file: its own sections and their order.
#include "core/input/TagHandlingGeneral.h"
#include "core/shell/kvane_minimal_progress.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/TMS_utils.h"
#include "genpack1/convert_old_record_types.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/search_parsing.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"

#include <cstring>

namespace kn {
namespace {

// The settings record goes to the file as raw memory, so its size in memory is part of the file
// format. The assertion stops the build when a changed field alters that size; it does not notice
// two fields of equal size changing places.
constexpr std::int64_t kConcSettingsBytes = sizeof(TConcSettingsRec32);
static_assert(kConcSettingsBytes == 2580);
// A list of this version or later is followed by the texts without lines.
constexpr std::int32_t kFirstListVersionWithUnusedFiles = 15;
// The least bytes one saved tag takes: its fixed part, two empty texts and
// its flag.
constexpr std::int64_t kLeastSavedTagBytes = kOldSavedTagFixedBytes + 4 + 4 + 1;

// The ".tdr" sections 11 to 15, in file order, with their numbers.
struct TSection {
    TZudedevanceAnalysis analysis;
    std::int32_t number;
};
// Saving and reading both walk this table, so its order is the order in the file; changing it
// would make sections be read as one another. The numbers serve the failure message.
// za_association has a flag in the settings but no section here.
constexpr std::array<TSection, 5> kSections{
    {{za_clusters, 11}, {za_collocates, 12}, {za_plot, 13}, {za_patterns, 14}, {za_timeline, 15}}};

bool WriteInt32(TStream& stream, std::int32_t value) {
    return stream.WriteWhole(&value, sizeof value);
}
bool ReadInt32(TStream& stream, std::int32_t& value) {
    return stream.ReadWhole(&value, sizeof value);
}

// Writes a 32-bit count of UTF-16 units, then two bytes for each unit, without a terminator. "ab"
// takes 4 + 4 = 8 bytes, an empty text just the 4 of its count.
bool WriteText(TStream& stream, const UnicodeString& text) {
    const auto units = static_cast<std::int32_t>(text.size());
    return WriteInt32(stream, units) &&
           (units == 0 || stream.WriteWhole(text.data(), static_cast<std::int64_t>(units) * 2));
}

// A stream string whose count the bytes left can hold.
bool ReadText(TStream& stream, UnicodeString& text) {
    std::int32_t units = 0;
    // The count is checked before memory is taken for it, so a damaged file cannot ask for a huge
    // string. It is widened before doubling: 1,500,000,000 units make 3,000,000,000 bytes, which
    // 32 signed bits cannot hold.
    if (!ReadInt32(stream, units) || units < 0 ||
        static_cast<std::int64_t>(units) * 2 > stream.Size() - stream.Position())
        return false;
    text.assign(static_cast<std::size_t>(units), u'\0');
    return units == 0 || stream.ReadWhole(text.data(), static_cast<std::int64_t>(units) * 2);
}

const char16_t* AnalysisSectionName(TZudedevanceAnalysis analysis) {
    switch (analysis) {
    case za_association:
        return u"collocate relationships";
    case za_clusters:
        return u"clusters";
    case za_collocates:
        return u"collocates";
    case za_patterns:
        return u"patterns";
    case za_plot:
        return u"a dispersion plot";
    // The time-line leaves the switch for the last return, which also gives every path a result.
    case za_timeline:
        break;
    }
    return u"a time-line";
}

// Leaves the reason where the caller of a failed read can find it and logs it; returning false is
// still up to the calling method.
void Fail(const UnicodeString& message) {
    Global_FailureMessage = message;
    AddToLogFile(message);
}

} // namespace

// ---------------------------------------------------------------------------
// Settings

TZudedevanceWorkDoneRec T_WholeTindralHolder::WorkDoneFromSettings() const {
    // The reverse of the flag copying in SaveConcSettings. Any value other than zero counts as
    // computed.
    TZudedevanceWorkDoneRec done;
    done.Association_computed = fSettings.spare_Association_computed != 0;
    done.Clusters_computed = fSettings.spare_Clusters_computed != 0;
    done.Collocates_computed = fSettings.spare_collocates_computed != 0;
    done.Patterns_computed = fSettings.spare_Patterns_computed != 0;
    done.Plot_computed = fSettings.spare_plot_computed != 0;
    done.Timeline_computed = fSettings.spare_timeline_computed != 0;
    return done;
}

bool T_WholeTindralHolder::SaveConcSettings(TStream& Stream) {
    // ReadAfterSettings tests this number: above zero, it expects a stored search-word list. The
    // number and the flags below are set in fSettings itself before the write, so they stay
    // changed even if the write fails.
    fSettings.saved_concrec_version_number = kConcSettingsSavedVersion;
    fSettings.known_whether_SWs_contain_tags = 1;
    fSettings.spare_Association_computed = work_done.Association_computed ? 1 : 0;
    fSettings.spare_collocates_computed = work_done.Collocates_computed ? 1 : 0;
    fSettings.spare_Patterns_computed = work_done.Patterns_computed ? 1 : 0;
    fSettings.spare_plot_computed = work_done.Plot_computed ? 1 : 0;
    fSettings.spare_timeline_computed = work_done.Timeline_computed ? 1 : 0;
    fSettings.spare_Clusters_computed = work_done.Clusters_computed ? 1 : 0;
    return Stream.WriteWhole(&fSettings, kConcSettingsBytes);
}

bool T_WholeTindralHolder::ReadConcSettings(TStream& Stream) {
    // Read into a local record first, so that a failed read leaves fSettings and work_done as they
    // were.
    TConcSettingsRec32 read{};
    if (!ReadInConcSettRec(Stream, read, KorvaneHolderVersionNumber()))
        return false;
    fSettings = read;
    work_done = WorkDoneFromSettings();
    // A gap of zero is replaced by the shared settings' value. It is fetched here, before
    // ReadAfterSettings passes fSettings to SetConcSaveRec.
    if (fSettings.max_tag_gap == 0) {
        TConcSettingsRec32 shared{};
        GetConcSaveRec(shared);
        fSettings.max_tag_gap = shared.max_tag_gap;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Saved tags

bool T_WholeTindralHolder::SaveSavedTags(TStream& Stream) {
    try {
        // Tags read from an old list have version 0, but they are written below with the full
        // fixed part. The version must then be at least 1, or the reader would take the shorter
        // size and lose its place.
        fTagFileTagsVersion = std::max(fTagFileTagsVersion, 1);
        if (!WriteInt32(Stream, kSavedTagsMarker) ||
            !WriteInt32(Stream, static_cast<std::int32_t>(fArrayOfSavedTags.size())))
            return false;
        if (!WriteInt32(Stream, fTagFileTagsVersion))
            return false;
        for (const TVisibleTagRec& t : fArrayOfSavedTags) {
            const TStoredTagFixedPart& fixed = t.stored;
            const std::uint8_t flag = t.sem_colorir ? 1 : 0;
            if (!Stream.WriteWhole(&fixed, kSavedTagFixedBytes) || !WriteText(Stream, t.stored.tag) ||
                !WriteText(Stream, t.stored.description) || !Stream.WriteWhole(&flag, 1))
                return false;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool T_WholeTindralHolder::ReadSavedTags(TStream& Stream) {
    try {
        std::int32_t first = 0;
        if (!ReadInt32(Stream, first))
            return false;
        // Two forms exist. The old one starts with the count itself and keeps version 0; the newer
        // one has the marker, the count and the version, in that order.
        std::int32_t count = first;
        fTagFileTagsVersion = 0;
        if (first == kSavedTagsMarker) {
            if (!ReadInt32(Stream, count) || !ReadInt32(Stream, fTagFileTagsVersion))
                return false;
        }
        // The count must fit the bytes left before anything is made for it.
        if (count < 0 || count > (Stream.Size() - Stream.Position()) / kLeastSavedTagBytes)
            return false;
        // The tags held before are dropped once the count has passed its check. A failure further
        // on leaves the tags read up to that point.
        fArrayOfSavedTags.clear();
        DataHasColourTags = false;
        const std::int64_t fixed_bytes =
            fTagFileTagsVersion <= 0 ? kOldSavedTagFixedBytes : kSavedTagFixedBytes;
        const TColor style_fore = GetABaseTMSTextColour_TAGS(Global_TMSStyle);
        const TColor style_back = GetABaseTMSBackgroundColour_TAGS(Global_TMSStyle);
        for (std::int32_t i = 0; i < count; ++i) {
            TVisibleTagRec t;
            TStoredTagFixedPart& fixed = t.stored;
            // An old fixed part fills just the first kOldSavedTagFixedBytes, so the fields after
            // them must already be zero.
            std::memset(&fixed, 0, sizeof fixed);
            if (!Stream.ReadWhole(&fixed, fixed_bytes))
                return false;
            // Text in the colour of its background could not be seen, so such a tag takes the
            // style's pair. This comes before the next test: a tag stored with 0 and 0 then equals
            // the style and does not set DataHasColourTags.
            if (fixed.foreground_colour == fixed.background_colour) {
                fixed.foreground_colour = style_fore;
                fixed.background_colour = style_back;
            }
            if (fixed.foreground_colour != style_fore || fixed.background_colour != style_back)
                DataHasColourTags = true;
            std::uint8_t flag = 0;
            if (!ReadText(Stream, t.stored.tag) || !ReadText(Stream, t.stored.description) ||
                !Stream.ReadWhole(&flag, 1))
                return false;
            t.sem_colorir = flag != 0;
            // A tag without text is dropped only after all its parts are read, since the next tag
            // starts right behind them. The list can therefore end up shorter than count.
            if (!t.stored.tag.empty())
                fArrayOfSavedTags.push_back(std::move(t));
        }
        RefreshSavedTagsStored();
        CopyTagFileTagsToArrayOfSavedTagsDifferent();
        RefreshTagStringOnlyTags();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// ---------------------------------------------------------------------------
// The whole file

bool T_WholeTindralHolder::SaveToStream(TStream& Stream) {
    try {
        // 1: the head.
        SetKorvaneHolderMainListCount(fZudedevanceList->Count());
        // The head is written after the main list's count has been set, so that it is the count of
        // the lines saved now.
        if (!TKorvaneholder::SaveToStream(Stream))
            return false;
        // 2, 3: settings, then sections 4 to 8.
        if (!SaveConcSettings(Stream) || !fTextFilesWithSearchWord->SaveToStream(Stream) ||
            !SavedNotes(Stream) || !SavedTextSettings(Stream) || !SaveSavedTags(Stream) ||
            !fSWs->SaveToStream(Stream))
            return false;
        // 4: the lines and the texts without lines.
        if (!fZudedevanceList->SaveToStream(Stream) ||
            !fTextFilesWithoutSearchWord->SaveToStream(Stream, fZudedevanceList->TextFormat() == fc_UTF16))
            return false;
        // 5: the analyses computed.
        for (const TSection& section : kSections) {
            // A section not computed leaves no trace in its place; the flags saved with the
            // settings tell the reader what follows. With clusters and plot computed, section 13
            // comes straight after 11.
            if (!WorkDoneFlag(section.analysis))
                continue;
            const TZudedevanceAnalysisStep* step = Step(section.analysis);
            // The flag is already in the file by now, so a missing step must fail the save;
            // passing over it would promise the reader a section that is not there.
            if (step == nullptr || !step->save_section || !step->save_section(*this, Stream))
                return false;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Goes on from where ReadConcSettings stopped and needs the fSettings and work_done it filled.
// Sections are found by position alone, so the reads must keep the order of SaveToStream. A
// failure returns at once and leaves the parts already read in place.
bool T_WholeTindralHolder::ReadAfterSettings(TStream& Stream) {
    // 4.
    if (!fTextFilesWithSearchWord->ReadFromStream(Stream))
        return false;
    SetAtLeastOneTextFileInPlace(fTextFilesWithSearchWord->TextFilesStillInPlace());
    ProcessPendingMessages();
    // 5.
    if (!ReadNotes(Stream))
        return false;
    ProcessPendingMessages();
    if (!ReadTextSettings(Stream))
        return false;
    ProcessPendingMessages();
    if (!ReadSavedTags(Stream))
        return false;
    ProcessPendingMessages();
    // 6.
    SetConcSaveRec(fSettings);
    ComputeExclusionSpans();
    fSavedConcrecVersion = fSettings.saved_concrec_version_number;
    // The text settings read above supply the language and the ignored tags with which the
    // search-word list is built below.
    SetKNBaseListsLCIDToTextSettingsLCID();
    ShowProgressShortMessage(FixedWideText(TextSettings_Language().nome));
    // 7, 8: the search words.
    fSWs =
        std::make_unique<TSearchWordItems>(TextSettings().ignore_tags, TextSettings_Language().lcid, false);
    // Without a stored list, the search words are made from the word in the settings, and whether
    // they hold tags is worked out below.
    if (fSavedConcrecVersion > 0) {
        if (!fSWs->ReadFromStream(Stream))
            return false;
        fSWTagsKnown = fSettings.known_whether_SWs_contain_tags != 0;
    } else {
        fSWs->AddedSearchWords(FixedWideText(fSettings.zudedevance_word));
        fSWTagsKnown = false;
    }
    // One entry for each search word, so it is sized after the list has been filled.
    fSWContainsTag.assign(static_cast<std::size_t>(fSWs->Count()), false);
    if (!fSWTagsKnown)
        for (std::int32_t i = 0; i < fSWs->Count(); ++i) {
            UnicodeString plain = fSWs->GetSWR(i).typed_in_text;
            fSWContainsTag[static_cast<std::size_t>(i)] =
                ContainsPairedTagMarkup(TextSettings().ignore_tags, plain);
        }
    ProcessPendingMessages();
    // 9, 10.
    fKN4data = false;
    // Reading the list installs its saved sorts, which would also overwrite
    // the sort keys of the settings just read; the file's settings stand.
    const Ttreble_sort saved_sorts = fSettings.TrebleSort;
    const bool list_read = fZudedevanceList->ReadFromStream(Stream);
    // Put back before the result is tested, so the settings keep their sort keys after a failed
    // read too.
    fSettings.TrebleSort = saved_sorts;
    if (!list_read)
        return false;
    // The flag was cleared just before the list was read, so the reading has set it. Such a file
    // counts as read here: the later sections are not looked for, and no analysis is marked as
    // computed.
    if (fKN4data) {
        HasAllDataFields = false;
        work_done = TZudedevanceWorkDoneRec{};
        return true;
    }
    // 11.
    HasAllDataFields = true;
    // A version 14 list goes straight on to the analyses; from 15 the texts without lines come
    // first and must be read to reach them. The format passed is the list's own, as in saving.
    if (fZudedevanceList->GetVersionNumber() >= kFirstListVersionWithUnusedFiles &&
        !fTextFilesWithoutSearchWord->ReadFromStream(Stream, fZudedevanceList->TextFormat() == fc_UTF16))
        return false;
    if (fZudedevanceList->TextFormat() == fc_UTF16)
        Must_Use_Unicode = true;
    // 12.
    for (const TSection& section : kSections) {
        if (!WorkDoneFlag(section.analysis))
            continue;
        const TZudedevanceAnalysisStep* step = Step(section.analysis);
        // Nothing here tells how long a section is, so one without a reader cannot be skipped and
        // the whole read fails. For patterns the message names "patterns (section 14)".
        if (step == nullptr || !step->read_section) {
            Fail(Format(u"The zudedevance holds %s (section %d), which this program cannot read.",
                        {UnicodeString(AnalysisSectionName(section.analysis)), section.number}));
            return false;
        }
        if (!step->read_section(*this, Stream))
            return false;
    }
    return true;
}

bool T_WholeTindralHolder::ReadWholeFromStream(TStream& Stream) {
    bool result = false;
    // ReadAfterSettings catches nothing itself; its exceptions end here as a failed read, so the
    // closing steps below still run.
    try {
        // 1, 2.
        if (TKorvaneholder::ReadWholeFromStream(Stream) && MainFile.ListType == lt_zudedevance_list) {
            // 3.
            fKN4data = false;
            // The order matters: the second call relies on the settings and flags that the first
            // has read, and is not made if the first fails.
            result = ReadConcSettings(Stream) && ReadAfterSettings(Stream);
        }
    } catch (const std::exception&) {
        result = false;
    }
    // 13.
    ResultsFileHandled(result);
    if (global_keeping_log)
        WriteSettingsToLog(result, u"ReadWholeFromStream");
    // Cleared after success and failure alike; left set after a failed read, it would go on
    // holding back the display of data.
    Global_Busy_Dont_Show_Data = false;
    return result;
}

} // namespace kn
