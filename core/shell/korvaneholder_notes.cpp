// The notes of a result: how it was made (files and formats read, text
// settings, tags, selections, lemma, match and stop lists, timings), merges
// and later remarks, and the run's file totals behind them.
#include "core/input/TagHandlingGeneral.h"
#include "core/shell/korvaneholder.h"
#include "genpack1/GeneralRuntime3Const.h"
#include "genpack1/Kdef.h"
#include "genpack1/Kdef_selection.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/LemmaStopMatchTypes.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/my_string_functions.h"
#include "genpack1/my_types.h"
#include "genpack1/my_types_mini.h"
#include "genpack1/registry_utils.h"
#include "genpack3/file_editing.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "suite/Kvane_error_dlgs_1.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kn {
namespace {

constexpr char16_t kTab = u'\t';
constexpr std::int32_t kMixedFormatsHelp = 1242;
constexpr std::int32_t kZipSectionsHelp = 1780;
// Bounds the loops over format_totals and the guard in UpdateAllFileHandledInfo. It must not
// exceed that array's length, and TotalKNFormats, which walks the array itself, agrees with them
// only if the two are equal.
constexpr int kFormatCount = 9;

// Texts the message catalogue does not hold in this wording.
constexpr char16_t kNFilesToProcess[] = u"%.0n files to process";
constexpr char16_t kForUserDateVersion[] = u"for %s, %s (Korvane version %s)";
constexpr char16_t kHTMLText[] = u"HTML text";
constexpr char16_t kEndOfTextHeader[] = u"end of text header";
constexpr char16_t kNTagfileTagsHandled[] = u"%d tagfile tags handled";
constexpr char16_t kNExcludeTagsHandled[] = u"%d tagfile exclude-tags handled";
constexpr char16_t kPartsOfTexts[] = u"parts of texts";
constexpr char16_t kFilteringTexts[] = u"filtering texts";
constexpr char16_t kAllowedInWord[] = u"allowed in word: %s";
constexpr char16_t kAuto[] = u"auto";
constexpr char16_t kStart[] = u"start";
constexpr char16_t kEnd[] = u"end";
constexpr char16_t kDateAndUser[] = u"*** %s: (%s) ***";
constexpr char16_t kFileInfoName[] = u"%s_FileInfo.txt";

UnicodeString T(std::u16string_view name) {
    return GeneralRuntime3Const::CatalogueText(name);
}

// Counts shown with %n and dates go out in the user's own format.
UnicodeString F(std::u16string_view format, std::initializer_list<FormatArg> args) {
    // A %n item takes a floating value, which is why callers cast their counts to double. With a
    // comma as the user's separator, 12345 under "%.0n" becomes 12,345.
    return Format(format, args, UserDefaultFormatSettings);
}

UnicodeString DateTimeNow() {
    // The "c" form is the short date followed by the time, both in the user's settings.
    return FormatDateTime(u"c", Now(), UserDefaultFormatSettings);
}

UnicodeString Tabbed(int tabs, const UnicodeString& text) {
    // Negative counts must become 0 before the cast, or they would turn into a huge length.
    // AddNoteDetails does pass -1 when its own tabs value is 0.
    return UnicodeString(static_cast<std::size_t>(std::max(tabs, 0)), kTab) + text;
}

// The tools that read and parse source texts themselves, rather than taking
// their texts from another tool's results.
bool ToolParsesSourceText(tool_type tool) {
    // Decides which notes a result gets: StartStandardNotes adds the source text lines only for
    // these tools, and AddSettingsNotes stops early for the others.
    return tool == tt_devodore || tool == tt_tindral || tool == tt_Chargrams || tool == tt_KNconcgram;
}

// The time a computation took, as the notes word it; empty for 200 ms or
// less. The whole duration counts, so a run of over a day still shows all
// its minutes.
UnicodeString TookText(TDateTime duration) {
    // A TDateTime counts days, so 0.00001 becomes 864 milliseconds.
    const double rounded = std::round(duration * MSecsPerDay);
    // Written as a negated comparison so that a value that is not a number also gives an empty
    // text.
    if (!(rounded > 200))
        return {};
    // The cap keeps the conversion to a 64-bit integer defined even for an absurdly large
    // duration.
    const auto ms = static_cast<std::int64_t>(std::min(rounded, 9.0e15));
    if (ms < 1000)
        return Format(T(u"_KNTookNMs"), {ms});
    // The division drops the remainder, so 59,999 ms is shown as 59 seconds.
    if (ms < 60000)
        return Format(T(u"_KNTookNSeconds"), {ms / 1000});
    // Minutes are not wrapped at 60: 3,725,000 ms is 62 minutes and 5 seconds and gives "62:05".
    const UnicodeString minutes = Format(u"%.2d:%.2d", {ms / 60000, (ms / 1000) % 60});
    return Format(T(u"_KNTookX"), {minutes});
}

// Where characters allowed inside words may also stand.
UnicodeString AllowedWhere(const Tfixed_lang_details32& language) {
    const bool left = language.allow_middles_at_left != 0;
    const bool right = language.allow_middles_at_right != 0;
    // Both sides must be tested before either one alone, or a language allowing both would be
    // noted as start only.
    if (left && right)
        return T(u"_KNAnywhere");
    if (left)
        return kStart;
    if (right)
        return kEnd;
    return T(u"_KNMiddle");
}

UnicodeString SegmentMarkerText(const TText_segment_rec& segment) {
    // Automatic processing takes precedence, so a marker that is also filled in is not shown.
    if (segment.auto_process != 0)
        return kAuto;
    const UnicodeString marker = FixedWideText(segment.marker);
    // Line breaks and tabs in a marker are made readable, since raw ones would split or shift the
    // note. An empty marker is noted as not marked.
    return marker.empty() ? T(u"_KNNotMarked") : EncodedCRLFTABToReadableStr(marker);
}

bool IsIncluding(std::uint8_t select) {
    // Other values of a selection rule count as cutting, as AddTextSelectionNotes has just the two
    // wordings.
    return select == incluir_and || select == incluir_or;
}

void AddFormatNotes(TStringList& notes, const TMultipleFilesHandledRec& info) {
    // The index is itself the format's value, the same one UpdateAllFileHandledInfo counts under,
    // so it can be cast back to get the name. Formats with no files get no line.
    for (int format = 0; format < kFormatCount; ++format) {
        const std::int32_t count = info.format_totals[format];
        if (count > 0)
            notes.Add(
                Tabbed(1, F(T(u"_KNNManyX"), {static_cast<double>(count),
                                              TextFormatAsString(static_cast<TKNFileFormat>(format))})));
    }
    if (info.format_needed_conversion > 0)
        notes.Add(Tabbed(1, F(T(u"_KNNmanyFilesConvertedTo"),
                              {static_cast<double>(info.format_needed_conversion), T(u"_KNUnicode")})));
}

void AddTagHandlerNotes(TStringList& notes, TTextTagHandler* handler) {
    if (handler == nullptr)
        return;
    // Each line depends on tags having been asked for, while its number comes from the handler. A
    // request that matched no tags therefore still gets its line, with 0.
    if (GetTagsTranslateWanted() > 0)
        notes.Add(Tabbed(1, Format(T(u"_KNTagsToTranslateHandled"),
                                   {static_cast<int>(handler->ArrayOfTranslationTagfileTags.size())})));
    if (GetTagsWanted() > 0)
        notes.Add(Tabbed(1, Format(kNTagfileTagsHandled, {handler->Count()})));
    if (GetTagsExcludeWanted() > 0)
        notes.Add(Tabbed(1, Format(kNExcludeTagsHandled, {handler->ExcludeTagList().Count()})));
}

void AddTextSelectionNotes(TStringList& notes, TTextTagHandler* handler) {
    if (GetTextSelectingWithin()) {
        notes.Add(Tabbed(1, kPartsOfTexts));
        // Slots are numbered from 1, and the last one is included.
        for (std::int16_t n = 1; n <= kSelectTextSlots; ++n) {
            // Zeroed anew for each slot, so nothing of the previous rule remains; a slot whose
            // seek length is 0 or less is then skipped as empty.
            TSelectTextFile_RecW rule{};
            GetTextSelectWithinContext(n, rule);
            if (rule.length_of_seek <= 0)
                continue;
            const UnicodeString what = TSelectTextFile_RecWToString(rule);
            notes.Add(Tabbed(
                2, Format(IsIncluding(rule.ato_necessario) ? T(u"_KNKeepingX") : T(u"_KNCuttingX"), {what})));
        }
        // The rules come from the settings and are listed without a handler, but the numbers of
        // cuts and keeps are known only to the handler.
        if (handler != nullptr) {
            const TPartsOfTextFileCountsRec& counts = handler->Parts_of_text_counts();
            if (counts.cut_count > 0)
                notes.Add(Tabbed(2, F(T(u"_KNNCut"), {static_cast<double>(counts.cut_count)})));
            if (counts.keep_count > 0)
                notes.Add(Tabbed(2, F(T(u"_KNNKept"), {static_cast<double>(counts.keep_count)})));
        }
    }
    if (GetTextSelectingBetween())
        notes.Add(Tabbed(1, kFilteringTexts));
}

void AddSourceTextNotes(TStringList& notes, const TMultipleFilesHandledRec& info, TTextTagHandler* handler) {
    if (info.HTML_Texts > 0)
        notes.Add(Tabbed(1, F(T(u"_KNNManyX"), {static_cast<double>(info.HTML_Texts), kHTMLText})));
    if (info.Within_a_Zip > 0)
        notes.Add(
            Tabbed(1, F(T(u"_KNNManyX"), {static_cast<double>(info.Within_a_Zip), T(u"_KNZippedText")})));
    if (info.moved_to_temp > 0)
        notes.Add(
            Tabbed(1, F(T(u"_KNNmanyCopiedToX"), {static_cast<double>(info.moved_to_temp), T(u"_KNTemp")})));
    // A null header must be caught here, because a string cannot be built from a null pointer.
    const UnicodeString header = GetEndOfDocHeader() ? UnicodeString(GetEndOfDocHeader()) : UnicodeString();
    // The header is passed as an argument and not joined to the pattern, so a percent sign in it
    // is shown as it is.
    if (!header.empty())
        notes.Add(Tabbed(1, Format(UnicodeString(kEndOfTextHeader) + u" =%s", {header}) + u" (" +
                                Format(T(u"_KNCutInNTexts"), {GetTimesEndOfTextHeaderCut()}) + u")"));
    TTextsett_rec32 shared{};
    GetTextSettings(shared);
    if (shared.clear_default_markup != 0)
        notes.Add(Tabbed(
            1, Format(T(u"_KNXEqualsAndSpan"), {T(u"_KNTagsToIgnore"), IgnoreTagToString(shared.ignore_tags),
                                                static_cast<int>(GetIgnoreTagsSpan())})));
    AddTagHandlerNotes(notes, handler);
    AddTextSelectionNotes(notes, handler);
}

void AddLemmaMatchStopNotes(TStringList& notes) {
    // Relies on the kinds from as_lemma to as_relation having consecutive values, since each one
    // indexes the table of loaded lists.
    for (std::uint8_t kind = as_lemma; kind <= as_relation; ++kind) {
        if (Global_stopLemmaMatchLoaded[kind] == 0)
            continue;
        // The name may be null, in which case the line is made with an empty name.
        const char16_t* name = GetLemmaMatchStopFilename(current_tool_var, kind);
        notes.Add(Tabbed(1, LemmaStopMatchTypes::LemmaMatchStopFileTypeStr(kind, name ? name : u"")));
    }
}

} // namespace

// ---------------------------------------------------------------------------
// The standard opening

void TKorvaneholder::StartStandardNotes(std::int32_t aBatchNumber, TKorvaneList /*aListType*/,
                                        const UnicodeString& aProcedure, const UnicodeString& aMessage) {
    // Earlier notes are discarded, so this has to run before timings, messages or merges are
    // added.
    fNotes->Clear();
    if (!aProcedure.empty())
        fNotes->Add(AnsiUpperCase(aProcedure));
    // The list type is taken from the main file; the one passed in is ignored.
    fNotes->Add(ListTypeAsString(MainFile.ListType));
    if (Global_batch_mode)
        fNotes->Add(u"# " + IntToStr(aBatchNumber));
    if (!aMessage.empty())
        fNotes->Add(aMessage);
    TVersionAndDateRec version{};
    GetVersionInfo(version);
    fNotes->Add(Format(kForUserDateVersion,
                       {Uppercase(Registry_Current_User()), DateTimeNow(), FixedWideText(version.version)}));
    if (fTotalFilesToProcess > 0)
        fNotes->Add(Tabbed(1, F(kNFilesToProcess, {static_cast<double>(fTotalFilesToProcess)})));
    // The totals are noted as they stand now, so files counted after this call do not appear in
    // these lines.
    AddFormatNotes(*fNotes, AllFilesHandledInfo);
    if (ToolParsesSourceText(current_tool_var))
        AddSourceTextNotes(*fNotes, AllFilesHandledInfo, TextTagHandler);
    AddLemmaMatchStopNotes(*fNotes);
    AddSettingsNotes();
}

void TKorvaneholder::AddSettingsNotes() {
    // Language details come from the holder's own text settings, while the segment markers further
    // down come from the shared ones.
    const Tfixed_lang_details32& language = ftextsettings.language_info;
    fNotes->Add(Format(T(u"_KNCurrentXSettings"), {T(u"_KNLanguage")}));
    // A damaged name field without its terminator is still cut to its 50 units.
    const UnicodeString name = FixedWideText(language.nome).substr(0, 50);
    fNotes->Add(Tabbed(1, Format(T(u"_KNLanguageUsed"), {name})));
    fNotes->Add(
        Tabbed(1, Format(T(u"_KNFontIsAndSizeIs"), {FixedWideText(language.new_win_font.fontname),
                                                    static_cast<int>(language.new_win_font.fontsize)})));
    // The remaining lines concern how texts are split into words and segments, which does not
    // apply to tools that take their texts from other results.
    if (!ToolParsesSourceText(current_tool_var)) {
        if (fTotalFilesToProcess > 0)
            fNotes->Add(Tabbed(1, F(kNFilesToProcess, {static_cast<double>(fTotalFilesToProcess)})));
        return;
    }
    const UnicodeString middles = FixedWideText(language.allowable_middle_letters);
    if (!middles.empty())
        fNotes->Add(Tabbed(1, Format(T(u"_KNSymbolsTreatedAsCharacters"), {middles}) +
                                  Format(kAllowedInWord, {AllowedWhere(language)})));
    // The character grams tool gets no line about numbers; the other parsing tools do.
    if (current_tool_var != tt_Chargrams)
        fNotes->Add(Tabbed(1, Format(T(u"_KNXIncludedTF"),
                                     {T(u"_KNNumbers"), BooleanToStr(ftextsettings.numbers_included != 0)})));
    fNotes->Add(
        Tabbed(1, Format(T(u"_KNHyphensSeparateWords"), {BooleanToStr(language.hyphen_breaks_word != 0)})));
    TTextsett_rec32 shared{};
    GetTextSettings(shared);
    for (Ttext_segments segment = kFirstTextSegment; segment <= kLastTextSegment; ++segment) {
        // Markers are stored from index 0 in the order of the segments, so the first segment's
        // value is subtracted.
        const TText_segment_rec& rec =
            shared.standard_markers[static_cast<std::size_t>(segment - kFirstTextSegment)];
        // Start and end segments must alternate, beginning with a start: offsets 0 and 2 are
        // worded as starts, 1 and 3 as ends. A segment inserted out of this order would swap the
        // wording of those after it.
        const bool starts = (segment - kFirstTextSegment) % 2 == 0;
        fNotes->Add(Tabbed(1, Format(starts ? T(u"_KNXStartMarkedBy") : T(u"_KNXEndMarkedBy"),
                                     {TextSegmentsNoun(segment), SegmentMarkerText(rec)})));
    }
}

// ---------------------------------------------------------------------------
// Lines added during and after a computation

void TKorvaneholder::AddATimingNote(TKorvaneList list) {
    // The cast makes a negative value huge, so this one test rejects list types below as well as
    // above the table.
    if (static_cast<std::size_t>(list) >= Global_process_times.size())
        return;
    const UnicodeString took = TookText(Global_process_times[static_cast<std::size_t>(list)]);
    // Runs of 200 ms or less give an empty text and so leave no line.
    if (!took.empty())
        fNotes->Add(Tabbed(1, ListTypeAsString(list) + u" (" + took + u")"));
}

// The holder takes ownership of the details, which are freed on return; the lines themselves are
// copied into the notes.
void TKorvaneholder::AddNoteDetails(std::unique_ptr<TStringList> Details, std::int32_t tabs) {
    if (!Details)
        return;
    bool first = true;
    for (int i = 0; i < Details->Count(); ++i) {
        const UnicodeString& line = Details->Strings(i);
        if (line.empty())
            continue;
        // The first line that is not empty serves as a heading, one tab to the left: with tabs = 2
        // it gets one tab and the rest get two. Empty lines are dropped and do not use up the
        // heading's place.
        fNotes->Add(Tabbed(first ? tabs - 1 : tabs, line));
        first = false;
    }
}

void TKorvaneholder::AddOneDuringMainComputationNote(const UnicodeString& aMessage) {
    if (!aMessage.empty())
        fNotes->Add(Tabbed(1, aMessage));
}

void TKorvaneholder::AddOneLaterNote(const UnicodeString& aMessage, const UnicodeString& AProcedureName) {
    // Without a message nothing is added, not even the line with date and user, whatever procedure
    // name is given.
    if (aMessage.empty())
        return;
    fNotes->Add(Format(kDateAndUser, {DateTimeNow(), Registry_Current_User()}));
    if (!AProcedureName.empty())
        fNotes->Add(Tabbed(1, AProcedureName));
    fNotes->Add(Tabbed(1, aMessage));
}

bool TKorvaneholder::MergeWith(TKorvaneholder& Another, const UnicodeString& AnothersFilename) {
    CopyUnicodeSettingsFrom(Another);
    const TStringList& theirs = Another.MainNotes();
    // Counted first, so that a holder merged with itself copies its notes once.
    const int count = theirs.Count();
    fNotes->Add(Format(T(u"_KNMergedWith"), {AnothersFilename}) + u" " + DateTimeNow());
    for (int i = 0; i < count; ++i)
        fNotes->Add(theirs.Strings(i));
    return true;
}

// ---------------------------------------------------------------------------
// File totals

void TKorvaneholder::UpdateAllFileHandledInfo(bool /*first_file*/) {
    // Adds the file now described by filechanges to the totals, so it must run once for each file,
    // after that record is filled; a second call would count the file twice.
    TMultipleFilesHandledRec& info = AllFilesHandledInfo;
    if (filechanges.moved_to_temp != 0)
        ++info.moved_to_temp;
    if (filechanges.HTML_text != 0)
        ++info.HTML_Texts;
    if (filechanges.Within_a_Zip != 0)
        ++info.Within_a_Zip;
    if (filechanges.Wanted == cf_wanted)
        ++info.total_wanted;
    // An empty text is read but has no format, which would otherwise show
    // as an unknown format of its own among the texts' formats.
    const bool empty_text = filechanges.Complete_File_size == 0 && filechanges.OriginalFormat == fc_Unknown;
    // The comparison also protects the array, as a format value of kFormatCount or more would
    // index past the counted range.
    if (!empty_text && filechanges.OriginalFormat < kFormatCount)
        ++info.format_totals[filechanges.OriginalFormat];
    // A file that meets both conditions is still counted once.
    if (filechanges.OriginalFormat != filechanges.ResultingFormat || filechanges.converted_to_Unicode != 0)
        ++info.format_needed_conversion;
}

std::int32_t TKorvaneholder::TotalKNFormats() const {
    // Counts the formats met, not the files: totals of 3, 0 and 5 give 2.
    return static_cast<std::int32_t>(std::count_if(std::begin(AllFilesHandledInfo.format_totals),
                                                   std::end(AllFilesHandledInfo.format_totals),
                                                   [](std::int32_t n) { return n != 0; }));
}

UnicodeString TKorvaneholder::TotalKNFormatStrs() const {
    UnicodeString result;
    for (int format = 0; format < kFormatCount; ++format) {
        const std::int32_t count = AllFilesHandledInfo.format_totals[format];
        if (count == 0)
            continue;
        // The comma goes before each item but the first, so totals of 3 and 5 read as "3", the
        // format's name, a comma without a space, then "5" and its name.
        if (!result.empty())
            result += u',';
        result += Format(u"%d %s", {count, TextFormatAsString(static_cast<TKNFileFormat>(format))});
    }
    return result;
}

bool TKorvaneholder::SomeTextIsNotInUnicode() const {
    // UTF-8 (plain ASCII among it) and UTF-16 are Unicode already; a text
    // too short to tell is not known to need anything.
    const auto& totals = AllFilesHandledInfo.format_totals;
    // One text in any of these three formats is enough.
    return totals[fc_ANSI] + totals[fc_early_Word] + totals[fc_Storage] > 0;
}

void TKorvaneholder::WarnAboutMixedFormats() {
    // Both conditions must hold. UTF-8 with UTF-16 is two formats but needs no conversion, and
    // ANSI alone is not a mixture; ANSI with UTF-8 does bring the warning.
    if (TotalKNFormats() <= 1 || !SomeTextIsNotInUnicode())
        return;
    const UnicodeString reason = u"(" + Format(T(u"_KNMIxedFormats"), {TotalKNFormatStrs()}) + u")";
    // UTF-8 and UTF-16 are Unicode already: the recommendation is for the
    // other texts only.
    const UnicodeString recommendation = T(u"_KNConvertIntoUnicode") + u" the texts not in UTF-8/UTF-16";
    Kvane_error_dlgs_2::WarnAboutAndRecommend(nullptr, T(u"_KNUnicode"), recommendation, reason,
                                              kMixedFormatsHelp);
}

int TKorvaneholder::WarnTooManyFilesInZipfile(std::int32_t n) {
    const UnicodeString what =
        F(kNFilesToProcess, {static_cast<double>(n)}) + u": " + T(u"_KNZipFileWillBeInSections");
    // The user's answer is returned as the dialog gives it, for the caller to act on.
    return Kvane_error_dlgs_2::WarnAboutAndASKOK(nullptr, T(u"_KNZipping"), what, kZipSectionsHelp);
}

// ---------------------------------------------------------------------------
// The text files of a result, for the editor

void TKorvaneholder::CopyFilenamesInfoToNotepad(const TStringList& TextFiles) {
    TStringList found;
    TStringList missing;
    for (int i = 0; i < TextFiles.Count(); ++i) {
        // The number is the file's place in the full list and is kept in both groups: if the
        // second of three files is missing, the found ones are numbered 1 and 3. The object stored
        // with a name serves only as a mark that the file was found.
        const UnicodeString line = IntToStr(i + 1) + kTab + TextFiles.Strings(i);
        (TextFiles.Objects(i) != nullptr ? found : missing).Add(line);
    }
    TStringList text;
    if (found.Count() > 0) {
        text.Add(F(T(u"_KNNFound"), {static_cast<double>(found.Count())}));
        text.AddStrings(found);
    }
    if (missing.Count() > 0) {
        text.Add(Format(T(u"_KNXNotFound"), {IntToStr(missing.Count())}));
        text.AddStrings(missing);
    }
    // Called even when both groups are empty, in which case an empty file is saved and opened.
    SaveFileInfoAndEdit(text);
}

UnicodeString TKorvaneholder::SaveFileInfoAndEdit(TStringList& text) {
    const UnicodeString file = FileInfoFilename();
    // The tool's folder may have gone since it was recorded, or not be made yet.
    ForceDirectories(ExtractFileDir(file));
    // A failed save is reported and returns an empty name, and the editor is not started on a file
    // that may not exist.
    try {
        text.SaveToFile(file, teUnicode);
    } catch (const Exception&) {
        Kvane_error_dlgs_1::FailedToSave(file);
        return {};
    }
    const char16_t* folder = GetDefaultFolder(current_tool_var);
    TryToEdit(0, file, folder ? folder : u"");
    return file;
}

UnicodeString TKorvaneholder::FileInfoFilename() {
    // In this pattern nn stands for minutes. At 14:05 a result named "abc" with any extension
    // gives "abc(1405)_FileInfo.txt"; a second call in the same minute gives the same name and so
    // replaces the first file.
    const UnicodeString suffix = Format(kFileInfoName, {u"(" + FormatDateTime(u"hhnn", Now()) + u")"});
    // The file goes beside the opened result only if that still exists on disk; otherwise the
    // tool's last opened folder is used, and failing that its default folder.
    if (!OpenedFilename.empty() && FileExists(OpenedFilename))
        return ChangeFileExt(OpenedFilename, suffix);
    const char16_t* last = GetLastOpenedFolder(current_tool_var);
    UnicodeString folder = last ? UnicodeString(last) : UnicodeString();
    if (folder.empty()) {
        const char16_t* fallback = GetDefaultFolder(current_tool_var);
        folder = fallback ? UnicodeString(fallback) : UnicodeString();
    }
    // An empty folder gets no delimiter, since that alone would point to the root of the drive;
    // the name then stays relative to the current folder.
    if (!folder.empty())
        folder = IncludeTrailingPathDelimiter(folder);
    return folder + ChangeFileExt(SuggestedFilename, suffix);
}

} // namespace kn
