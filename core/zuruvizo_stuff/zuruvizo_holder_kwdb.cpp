// The key-words holder's database: building it from saved key-word files
// (plain or zipped), saving and reading it as a ".pmn" of list type 2,
// merging two databases and the notes that describe it.
#include "core/shell/kn_stats_list.h"
#include "core/shell/kvane_minimal_progress.h"
#include "core/zuruvizo_stuff/zuruvizo_holder.h"
#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/zip_utils.h"
#include "genpack3/kvane_error_dlgs_2.h"
#include "platform/rtl/sysutils.h"
#include "platform/zip/zip_archive.h"
#include "suite/Kvane_error_dlgs_1.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace kn {
namespace {

// The help page of the message about a zip holding other lists.
constexpr std::int32_t kZipOfOtherListsHelp = 2270;
// Names of files not taken that the notes list.
constexpr std::int32_t kNotTakenNamesInNotes = 4;
constexpr char16_t kTab = u'\t';

TProgressClass* Progress() {
    return Global_ProgressClass();
}

// The done count is multiplied as a 64-bit number before the division, so large counts don't
// overflow and small ones aren't rounded to 0: 3 of 8 gives 37. A total of 0 is treated as 1,
// which keeps an empty zip from dividing by zero.
void ThisFilePercent(std::int64_t done, std::int64_t total) {
    if (TProgressClass* p = Progress())
        p->ThisPercent(static_cast<std::int32_t>(done * 100 / std::max<std::int64_t>(1, total)));
}

// The object slot beside a file name is used as a plain mark, never as a pointer to follow.
// AddOneKWListToDatabase stores -1 there for a file whose key words were not put into the
// database.
bool NotTaken(const TStringList& names, std::int32_t i) {
    return reinterpret_cast<std::intptr_t>(names.Objects(i)) == -1;
}

} // namespace

// The base lists are emptied before the old database is freed, so they can't be left pointing into
// it. The new database works on the statistics list that the key-word list owns, so it must be
// made again when that list is replaced. Without a key-word list or statistics the pointer stays
// null, which the other database methods here test for.
void T_WholeZuruvizoHolder::MakeKWDBList() {
    KNBaseLists().Clear();
    fKWDBList.reset();
    if (fKWList && fKWList->fKWStats)
        fKWDBList = CreateKNList<TKWDBList>(this, fKWList->fKWStats.get());
}

// ---------------------------------------------------------------------------
// Building

bool T_WholeZuruvizoHolder::ComputeKWDatabase(const TStringList& fnames) {
    Global_Busy_Dont_Show_Data = true;
    Global_FailureMessage.clear();
    StartTiming();
    global_panic_state = panic_no_panic;
    fTotalFilesToProcess = fnames.Count();
    KWListsOffered = 0;
    // Cleared for each build, so that the first list read again decides the language and the
    // settings.
    kw_list_read_ = false;
    // The null test has to come before BeganTheDatabase is called. This early way out must lower
    // the busy flag itself, as the normal end does.
    if (fnames.Count() == 0 || !fKWDBList || !fKWDBList->BeganTheDatabase()) {
        Global_Busy_Dont_Show_Data = false;
        return false;
    }
    CheckAllFnamesForZippedEntries(fnames);
    bool OK = fTotalFilesToProcess > 0;
    // The loop has no panic test of its own. Both readers check the panic state, so after a panic
    // the remaining names pass without any further list being read.
    for (std::int32_t i = 0; i < fnames.Count(); ++i) {
        if (TProgressClass* p = Progress())
            p->ProgressShortMessageOutOf(fnames[i], i + 1, fTotalFilesToProcess);
        if (IsAZipFile(fnames[i]))
            ReadKWZipForDatabase(fnames[i]);
        else
            ReadOneKWFileForDatabase(fnames[i]);
    }
    ShowProgressShortMessage(
        Format(GeneralRuntime2Const::KNComputingX(), {GeneralRuntime2Const::KNAssociates()}));
    try {
        if (OK)
            OK = fKWDBList->FinishedTheDatabase(fKWDBList->database_total_text_files);
    } catch (const std::exception& e) {
        // A tree too lopsided to walk.
        AddToLogFile(u"ComputeKWDatabase: " + Utf8ToUtf16(e.what()));
        OK = false;
    }
    if (OK) {
        // Without this test, a build that read no list would take over the settings left in
        // first_kw_settings_ by an earlier build.
        if (kw_list_read_)
            fKWList->KWSettings = first_kw_settings_;
        ResetAllGridHeadings();
        StartStandardNotes(0, lt_KW_database_list, GeneralRuntime1Const::KNKeyWordDatabase(), u"");
    }
    Global_Busy_Dont_Show_Data = false;
    return OK;
}

// Each file is read into a holder of its own that is destroyed on return, so the database has to
// take all it needs during AddOneKWListToDatabase. A file that is missing, fails to read or holds
// another list type is passed over: it is neither counted as offered nor listed in the notes.
void T_WholeZuruvizoHolder::ReadOneKWFileForDatabase(const UnicodeString& name) {
    if (global_panic_state != panic_no_panic)
        return;
    T_WholeZuruvizoHolder holder(nullptr, nullptr, lt_keyword_list, Using_Stoplist, Using_Lemmalist,
                                 TextTagHandler, TextTranslateTagHandler);
    bool read = false;
    try {
        // The tests run in this order because the list type says something about the file only
        // once it has been read.
        read = FileExists(name) && holder.ReadWholeFromFile(name, tt_zuruvizo).b1 != 0 &&
               holder.MainFile.ListType == lt_keyword_list;
    } catch (const std::exception&) {
        read = false;
    }
    if (read)
        AddOneKWListToDatabase(holder, name);
}

void T_WholeZuruvizoHolder::ReadKWZipForDatabase(const UnicodeString& zip_name) {
    TZipArchive zip;
    try {
        zip.Open(zip_name);
    } catch (const EZipError& e) {
        AddToLogFile(Utf8ToUtf16(e.what()));
        return;
    }
    ShowProgressShortMessage(Format(GeneralRuntime2Const::KNReadingS(), {ExtractFileName(zip_name)}));
    const std::int64_t members = zip.EntryCount();
    for (std::int64_t i = 0; i < members && global_panic_state == panic_no_panic; ++i) {
        ThisFilePercent(i, members);
        const UnicodeString member = zip.EntryName(i);
        // The zip's path is treated like a folder, so the member a.pmn of batch.zip is recorded
        // under batch.zip, a path delimiter and a.pmn. Members of the same name in different zips
        // thus stay apart.
        const UnicodeString full_name = IncludeTrailingPathDelimiter(zip_name) + member;
        ShowProgressLongMessage(ExtractFileName(member));
        ShowProgressOverallPercent(KWListsOffered, fTotalFilesToProcess);
        TZipEntryDetails details;
        // The details are fetched first, as the size means nothing if that fails. An oversized
        // member is skipped and the loop goes on with the next one.
        if (!zip.EntryDetails(i, details) || details.Size > MaxZipMemberBytes) {
            AddToLogFile(u"skipped " + full_name + u": larger than " + IntToStr(MaxZipMemberBytes) +
                         u" bytes or unreadable");
            continue;
        }
        std::string bytes;
        try {
            // The limit is given to the read as well, so it doesn't rest on the size the zip
            // directory states.
            bytes = zip.ReadEntry(i, MaxZipMemberBytes);
        } catch (const EZipError& e) {
            AddToLogFile(Utf8ToUtf16(e.what()));
            continue;
        }
        // Empty members are passed over quietly. A member with some bytes but fewer than a check
        // record counts as another list type below and ends the reading of this zip.
        if (bytes.empty())
            continue;
        T_WholeZuruvizoHolder holder(nullptr, nullptr, lt_keyword_list, Using_Stoplist, Using_Lemmalist,
                                     TextTagHandler, TextTranslateTagHandler);
        // The record is copied out of the byte buffer, and only when there are enough bytes, so
        // there is no read past the end and no reliance on how the buffer is aligned.
        TCheckSignature check{};
        if (bytes.size() >= sizeof check)
            std::memcpy(&check, bytes.data(), sizeof check);
        const TKorvaneList list_type = bytes.size() >= sizeof check ? DiskFileType(check) : lt_none_in_use;
        if (list_type != lt_keyword_list) {
            Kvane_error_dlgs_2::ReportedAFact(
                nullptr,
                Format(u"%s %s %s", {ListTypeAsString(list_type), GeneralRuntime2Const::KNWithin(),
                                     GeneralRuntime2Const::KNZipFile()}),
                kZipOfOtherListsHelp);
            break;
        }
        TMemoryStream stream;
        stream.WriteWhole(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        // Writing leaves the position at the end, so the stream must be rewound before the holder
        // reads it. StartReadFromStream comes first, as ReadWholeFromStream expects to begin after
        // the check record.
        stream.SetPosition(0);
        bool read = false;
        try {
            read = holder.StartReadFromStream(stream) && holder.ReadWholeFromStream(stream);
        } catch (const std::exception&) {
            read = false;
        }
        if (!read) {
            Kvane_error_dlgs_1::WrongToolForFile(member, 0);
            break;
        }
        AddOneKWListToDatabase(holder, full_name);
    }
    zip.Close();
}

void T_WholeZuruvizoHolder::AddOneKWListToDatabase(T_WholeZuruvizoHolder& holder, const UnicodeString& name) {
    TKeyDevoDore* list = holder.KWList();
    if (!list || !fKWDBList)
        return;
    // The first list offered sets the language and the settings of the whole database, even if it
    // is then turned down for having too few key words.
    if (!kw_list_read_) {
        kw_list_read_ = true;
        first_kw_settings_ = list->KWSettings;
        SetLCID(holder.LCID());
        fKWDBList->CheckSeed(true);
    }
    ++KWListsOffered;
    MyYieldProcess();
    // The cast to an unsigned type makes a negative format a huge number, so the one comparison
    // below keeps out values on both sides of the array.
    const auto format = static_cast<std::size_t>(list->TextFormat());
    if (format < std::size(AllFilesHandledInfo.format_totals))
        ++AllFilesHandledInfo.format_totals[format];
    // The least number is itself enough: with min_KWs_per_text at 10, a list of 10 key words goes
    // in and one of 9 is only noted as not taken. A list without statistics rows is not taken
    // either.
    if (list->fKWStats && list->fKWStats->Count() > 0 &&
        list->Count() >= fKWDBList->fSettings.min_KWs_per_text) {
        ShowProgressOverallPercent(KWListsOffered, fTotalFilesToProcess);
        MyYieldProcess();
        fKWDBList->AddToDatabase(*list, name);
        return;
    }
    // The name is kept with the mark that NotTaken looks for, so that AddDatabaseNotes can report
    // it.
    fKWDBList->fComputeKWDBFiles->AddObject(name, reinterpret_cast<void*>(static_cast<std::intptr_t>(-1)));
    if (global_keeping_log)
        AddToLogFile(Format(GeneralRuntime2Const::KNXFoundInY(),
                            {Format(GeneralRuntime2Const::KNNValidWordsAndFreqs(), {0}), name}));
}

// ---------------------------------------------------------------------------
// The ".pmn" of a database

bool T_WholeZuruvizoHolder::SaveDatabaseSections(TStream& Stream) {
    if (!fKWDBList)
        return false;
    // The count must be set before the head is written, because the head carries it. The order of
    // the calls below is the file layout and must match ReadDatabaseSections; the first section
    // that fails stops the rest.
    SetKorvaneHolderMainListCount(fKWDBList->Count());
    return TKorvaneholder::SaveToStream(Stream) && KWSettingsSaved(Stream, fKWList->KWSettings) &&
           SavedColours(Stream) && SavedNotes(Stream) && SavedTextSettings(Stream) &&
           fKWDBList->SaveToStream(Stream);
}

bool T_WholeZuruvizoHolder::ReadDatabaseSections(TStream& Stream) {
    if (!fKWDBList)
        return false;
    const std::uint32_t previous_lcid = LCID();
    // This refers to the holder's own settings, so they are already replaced even if a later
    // section fails. They must be read first, since reading the colours depends on their version
    // number.
    TKN_zuruvizo_settings_type32& s = fKWList->KWSettings;
    if (!KWSettingsRead(Stream, s) || !ReadColours(Stream, s.version_number) || !ReadNotes(Stream) ||
        !ReadTextSettings(Stream))
        return false;
    SetKNBaseListsLCIDToTextSettingsLCID();
    ShowLanguageIfChanged(previous_lcid);
    if (!fKWDBList->ReadFromStream(Stream))
        return false;
    HasAllDataFields = !fKWDBList->StoredListInfo().GetSomeDataFieldsMissing();
    return true;
}

// ---------------------------------------------------------------------------
// Merging and notes

bool T_WholeZuruvizoHolder::MergeDatabases(T_WholeZuruvizoHolder& other) {
    // Having nothing to merge counts as success, so a missing database on either side, or two
    // empty ones, doesn't fail the whole merge.
    if (!fKWDBList || !other.fKWDBList)
        return true;
    if (other.fKWDBList->Count() == 0 && fKWDBList->Count() == 0)
        return true;
    if (!fKWDBList->MergeDatabase(*other.fKWDBList))
        return false;
    fKWDBList->ComputeRelatedClusters();
    fKWDBList->ComputeAllAssociates(fKWDBList->database_total_text_files);
    // The associates pass clears the flag the clusters just set: the merged
    // database shows its clusters when it has any.
    fKWDBList->fSettings.show_related_clusters = fKWDBList->fSettings.related_clusters > 0 ? 1 : 0;
    return true;
}

void T_WholeZuruvizoHolder::AddDatabaseNotes() {
    if (!fKWDBList)
        return;
    AddNoteDetails(fKWDBList->DetailsOfCurrentSettings(), 1);
    const TStringList& offered = *fKWDBList->fComputeKWDBFiles;
    std::vector<UnicodeString> not_taken;
    for (std::int32_t i = 0; i < offered.Count(); ++i)
        if (NotTaken(offered, i))
            not_taken.push_back(offered[i]);
    if (not_taken.empty())
        return;
    TMyStreamableStringlist& notes = MainNotes();
    // The total covers every file not taken, but only the first four are named: with 6 such files
    // the notes show 6, four names and then "etc.".
    notes.Add(kTab + Format(GeneralRuntime2Const::KNTotalXEquals(),
                            {GeneralRuntime2Const::KNFilesNotMeetingSettings(),
                             static_cast<double>(not_taken.size())},
                            UserDefaultFormatSettings));
    for (std::size_t i = 0; i < not_taken.size() && i < kNotTakenNamesInNotes; ++i)
        notes.Add(UnicodeString(2, kTab) + not_taken[i]);
    if (not_taken.size() > kNotTakenNamesInNotes)
        notes.Add(UnicodeString(2, kTab) + u"etc.");
    notes.Add(UnicodeString(2, kTab) + GeneralRuntime2Const::KNSaveTextFileDataCanList());
}

} // namespace kn
