// The 44 exports of the engine interface. Each is a short driver over the
// engine core; none lets an exception out (see engine_api.h).
#include "engine_api/engine_api.h"

#include "components/styledlist/user_and_system_utils.h"
#include "core/devodore_stuff/devodore_indexer.h"
#include "core/shell/ZOROVOD8.h"
#include "core/shell/kvane_minimal.h"
#include "core/shell/kvane_minimal_progress.h"
#include "core/zudedevance/collocate_list.h"
#include "engine_api/KN_API_drivers.h"
#include "engine_api/KN_General_API_non_export_stuff.h"
#include "engine_api/KN_shell_Only_Unit.h"
#include "engine_api/inifileU.h"
#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/file_utils_folders.h"
#include "genpack1/julian_date_and_time.h"
#include "genpack1/kdef_mini.h"
#include "genpack1/locale_utilities.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_types.h"
#include "genpack1/my_types_mini.h"
#include "genpack3/work_KN_base.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/safe_file.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/utf16_bytes.h"
#include "platform/win/file_services.h"
#include "platform/win/messages.h"
#include "platform/win/signal_stack.h"
#include "sharedbuf/sharedbuf.h"
#include "suite/file_and_dir_iterator.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <signal.h>

namespace kn {
namespace {

// Runs an export's body; an exception gives the failure value, its text in
// the failure message and the run log.
template <class R, class F> R Guarded(const char16_t* routine, R failure, F&& body) {
    // A host's thread gets a stack for the crash report before it computes.
    InstallThreadSignalStack();
    // The suite's own exceptions carry a UTF-16 message, which is noted as it stands. The text of
    // a standard exception is converted from UTF-8 first, and anything else thrown gets a fixed
    // text. In all three cases control then falls through to the failure value.
    try {
        return body();
    } catch (const Exception& e) {
        NoteAPIFailure(routine, e.Message);
    } catch (const std::exception& e) {
        NoteAPIFailure(routine, Utf8ToUtf16(e.what()));
    } catch (...) {
        NoteAPIFailure(routine, u"unknown exception");
    }
    return failure;
}

// Gives Guarded an int to pass through, since it has to return something. A bare return inside the
// body leaves the body alone, so an export can use it to give up early without noting a failure.
template <class F> void GuardedVoid(const char16_t* routine, F&& body) {
    Guarded<int>(routine, 0, [&] {
        body();
        return 0;
    });
}

// Every export but StopProcessing holds this lock while it runs: the
// library's state is one for the whole process, and a host may call from
// several threads. It is recursive because exports call exports, and the
// caller's yield procedure, run inside a computation, may call one too.
std::unique_lock<std::recursive_mutex> Serialised() {
    // The mutex is made at the first call, which C++ keeps to one thread. The lock returned
    // belongs to the caller's local variable, so it is held until the export leaves its scope,
    // after its return value has been computed.
    static std::recursive_mutex lock;
    return std::unique_lock<std::recursive_mutex>(lock);
}

// True has every bit set, so a caller whose Not works on bits gets False from it: the complement
// of -1 is 0. Callers in C should test for non-zero rather than compare with 1.
constexpr std::int32_t True = -1;
constexpr std::int32_t False = 0;

std::int32_t AsAPIBool(bool value) {
    return value ? True : False;
}

void CallerYield() {
    APIState& api = API();
    // The procedure is read from the state at each call, so one taken away or replaced during a
    // run counts from the next yield on.
    if (api.yield != nullptr)
        api.yield(api.yield_data);
}

// The engines' yield hook is a plain function with no data argument, so CallerYield stands between
// and hands the caller's data back. The pair is stored before the hook is switched, so CallerYield
// finds both in place. A null code puts the processing of pending messages back.
void InstallYield(KnYieldProc code, void* data) {
    APIState& api = API();
    api.yield = code;
    api.yield_data = data;
    Global_YieldProcessProc = code != nullptr ? TYieldProcessProc::Function<&CallerYield>()
                                              : TYieldProcessProc::Function<&ProcessPendingMessages>();
}

// The folder of a file to save is made when missing.
bool FolderReady(const UnicodeString& file_name) {
    // A bare name such as "list.txt" has no folder part: nothing is made and the answer is true,
    // which leaves the file to the current directory.
    const UnicodeString folder = ExtractFileDir(file_name);
    return folder.empty() || ForceDirectories(folder);
}

template <std::size_t N> void CopyWord(char16_t (&field)[N], const UnicodeString& word, std::size_t most) {
    // Writes no terminating zero of its own, so the field must have been cleared before the call.
    // The limit of N - 1 leaves at least one of those zeros standing. With a limit of 199, a word
    // of 250 units keeps its first 199.
    const std::size_t n = std::min({word.size(), most, N - 1});
    std::copy_n(word.data(), n, field);
}

// The save exports' common shape: the holder's own file (format 4) or a list
// export; on success the saved name with the format's extension.
template <std::size_t N>
std::int32_t SaveHolder(TKorvaneholder* holder, TKNBaseLemmaMatchCapableList* list, TKorvaneList list_type,
                        const char16_t* FileName, std::int32_t Format, char16_t (&saved_name)[N]) {
    // Nothing computed yet, or freed since: the save gives False before any folder is made.
    if (holder == nullptr || list == nullptr)
        return False;
    const UnicodeString name = APIText(FileName);
    if (name.empty() || !FolderReady(name))
        return False;
    // The low byte alone counts: 260 becomes 4 and saves the tool's own file, while -1 becomes
    // 255, matches neither branch below and gives False.
    const std::uint8_t format = static_cast<std::uint8_t>(Format);
    bool ok = false;
    if (format == as_default_for_list)
        ok = holder->SaveToFile(name, 0, 0, 0);
    else if (format < as_default_for_list)
        ok = SaveAPIListAs(*holder, *list, name, format);
    // The tool's own file is written under the name given, whatever its
    // extension; the other formats replace the extension.
    if (ok)
        SetAPIText(saved_name, format == as_default_for_list
                                   ? name
                                   : ChangedFileNameForSaveASFormat(
                                         name, static_cast<TSave_as_format>(format), list_type));
    return AsAPIBool(ok);
}

// The word-list holder made for an index, with its lists and tag handler.
bool IndexHolderReady() {
    APIState& api = API();
    LoadWantedLists();
    // The holder takes its stop-list and lemma-list flags when it is made, so the lists have to be
    // loaded before this line. A free that failed ends here, before a new holder is tried.
    if (!FreeAPIDevodoreHolder() || !CreateAPIDevodoreHolder(true, ListLoaded(as_stop), ListLoaded(as_lemma)))
        return false;
    RefreshTagHandler(*api.text_tag_handler);
    Global_batch_mode = false;
    return true;
}

// A holder can exist without a working index, so callers ask this after making or opening one and
// before they save or compute from it.
bool IndexUsable(T_WholeDevodoreHolder& holder) {
    TIndexHandler* index = holder.IndexHandler();
    return index != nullptr && index->Ok();
}

} // namespace

void APILoadProc() {
    // The units start first because the progress object fetched below belongs to them. It is
    // tested for null, so a start that made none is no error here.
    StartZOROVOD8();
    StartKvaneMinimal();
    StartKvaneMinimalProgress();
    // The library shows no progress of its own, nor in the controller's
    // window: its caller has the progress procedures. Errors go to the log.
    if (TProgressClass* progress = Global_ProgressClass())
        progress->Hidden = true;
    // Makes every count 0 and every name an empty text, so the exports that read them have a
    // defined answer before the first computation.
    API().result = TAPI_rec{};
    // The lists are made whether or not a controller runs: the library lists
    // no window and never ends the program that loads it.
    CreateToolWindowLists();
    CreateBaseHeadingLists();
}

} // namespace kn

using namespace kn;

extern "C" {

// ---------------------------------------------------------------------------
// Set-up

void ReadSettingsAndSetupWindowMessaging(intptr_t ShellWnd, KnYieldProc code, void* data) {
    const auto serialised = Serialised();
    GuardedVoid(u"ReadSettingsAndSetupWindowMessaging", [&] {
        // The window lists compare a handle with this one before they post, so a window listed
        // under 1 counts as the library's own and is told nothing.
        global_own_HWnd = 1;
        // Any caller could otherwise take over the registration of every
        // tool: only an absent or dead controller window is replaced.
        const HWND registered = GetShellWnd();
        const HWND wanted = static_cast<HWND>(ShellWnd);
        // A registered window whose process has ended counts as no controller, so the handle a
        // crashed controller left behind does not block the host's own.
        const bool no_controller = registered == 0 || !WindowProcessAlive(registered);
        SendBoxesToRunLog(true);
        // Without a controller nobody has filled the shared record: the
        // suite's defaults go in first, and the settings file (which leaves
        // out every value equal to its default) is read over them.
        if (no_controller) {
            SetAllDefaults();
            SetShellWnd(wanted);
        } else if (registered != wanted)
            AddToLogFile(Format(u"engine_api: controller window %d kept, %d not stored",
                                {static_cast<std::int64_t>(registered), static_cast<std::int64_t>(wanted)}));
        // The yield procedure is installed before the settings file is looked for, so it is in
        // place even when reading the file raises or there is no file to read.
        InstallYield(code, data);
        UnicodeString folder = Get_Ini_Folder();
        if (folder.empty())
            folder = GetMyDocumentsKvaneFolder();
        // The name is built from the controller's tool, not from the host program's name, so the
        // library reads the controller's settings file.
        UnicodeString name =
            IncludeTrailingPathDelimiter(folder) + ChangeFileExt(GetShortToolFilename(tt_shell), u".ini");
        if (!FileExists(name)) {
            AddToLogFile(u"engine_api: no settings file " + name +
                         u"; the settings are the suite's defaults");
            return;
        }
        ReadOrWriteSettingsIni(name, true);
    });
}

void SetProcessMessages(KnYieldProc code, void* data) {
    const auto serialised = Serialised();
    // Both arguments are stored as given. A null code is valid and returns the library to its own
    // handling of messages.
    InstallYield(code, data);
}

int32_t SetCurrentTool(int32_t Tool) {
    const auto serialised = Serialised();
    // The tool number is cut to a byte and the cut value is what the caller gets back, not the
    // tool set before: 260 selects tool 4 and returns 4. A number without a files entry is
    // accepted here; it shows later, when the files of the current tool are asked for.
    const std::uint8_t tool = static_cast<std::uint8_t>(Tool);
    current_tool_var = static_cast<tool_type>(tool);
    return tool;
}

void SetProgressShowProc(KnShowProc code, void* data) {
    const auto serialised = Serialised();
    // Procedure and data change together under the lock, so a computation started from another
    // thread cannot meet the new procedure with the old data.
    API().show_progress = code;
    API().show_progress_data = data;
}

void SetProgressBarPositionProc(KnBarProc code, void* data) {
    const auto serialised = Serialised();
    API().bar_position = code;
    API().bar_position_data = data;
}

// ---------------------------------------------------------------------------
// Files to process

namespace {

// Fills in what the name alone can tell. The size and the dates are left to the two callers:
// AddLookedAtFile sets them, AddListedFile marks them as still to be read.
TChosenFileRec RecordOfName(const UnicodeString& name) {
    TChosenFileRec rec;
    rec.data.Zip_Num = -1;
    rec.data.Words = -1;
    rec.data.KindOfFile = 0;
    rec.ShortFileName = ExtractFileName(name);
    return rec;
}

// Adds a file as AddAFileToProcess adds it; `folder` is the name's path
// without its last delimiter (see AddFileOnce for `folder_was_new`).
int32_t AddRecord(const UnicodeString& name, const UnicodeString& folder, TChosenFileRec rec,
                  bool folder_was_new) {
    // The library reads texts only: an archive's members are not taken
    // out, and the archive read as one text would give nothing.
    if (SameText(ExtractFileExt(name), u".zip")) {
        NoteAPIFailure(u"AddAFileToProcess", u"a zip archive is not read: " + name);
        return False;
    }
    // A file already in the list gives False too, without a note, so a caller cannot take False
    // alone as a sign of an unreadable file.
    return AsAPIBool(API().AddFileOnce(std::move(rec), folder, folder_was_new));
}

// Adds a file whose size (-1: it is none or cannot be looked at) and date
// have been read.
int32_t AddLookedAtFile(const UnicodeString& name, const UnicodeString& folder, std::int64_t size,
                        TDateTime written) {
    // A size of 0 passes: an empty file is still a file. Only the -1 left by a failed look is
    // refused.
    if (name.empty() || size < 0)
        return False;
    TChosenFileRec rec = RecordOfName(name);
    rec.data.Size = size;
    rec.data.FileDate = written;
    // A text's date is its file's, as the text chooser gives it: results
    // show and sort texts by it.
    rec.data.TextualDateAndTime = JulianDateRoutines::DateAndTimeToJulianAddingConst(written);
    // The last argument is false because this file may have been added before. Its size is known
    // by now, which the comparison of folder, short name and size needs.
    return AddRecord(name, folder, std::move(rec), false);
}

// A file of a folder's listing. In a folder new to the list it cannot be
// there already, and its size and date wait until something asks for them;
// elsewhere they tell it from a file added before, so it is looked at now.
int32_t AddListedFile(const UnicodeString& name, const UnicodeString& folder, bool folder_was_new) {
    if (!folder_was_new) {
        std::int64_t size = -1;
        TDateTime written = -1;
        // The result is not tested here: a size still at -1 makes AddLookedAtFile refuse the file.
        GetFileSizeAndTime(name, size, written);
        return AddLookedAtFile(name, folder, size, written);
    }
    TChosenFileRec rec = RecordOfName(name);
    // The mark and the true passed below belong together: without a size the file could not be
    // compared with those in the list, and in a folder new to it no comparison is needed.
    rec.details_pending = true;
    return AddRecord(name, folder, std::move(rec), true);
}

UnicodeString FolderOf(const UnicodeString& name) {
    // "/texts/a/b.txt" gives "/texts/a". Single files and folder walks both make the folder this
    // way, so the same folder has one spelling in the list and duplicates are recognised across
    // the two.
    return ExcludeTrailingPathDelimiter(ExtractFilePath(name));
}

} // namespace

int32_t AddAFileToProcess(const char16_t* FileName) {
    const auto serialised = Serialised();
    return Guarded<int32_t>(u"AddAFileToProcess", False, [&] {
        const UnicodeString name = APIText(FileName);
        // One look at the file gives whether it is one, its size and date.
        std::int64_t size = -1;
        TDateTime written = -1;
        // A file that cannot be looked at is an ordinary False here, with no failure noted;
        // exceptions are what reach the log through Guarded.
        if (name.empty() || !GetFileSizeAndTime(name, size, written))
            return False;
        return AddLookedAtFile(name, FolderOf(name), size, written);
    });
}

void AddAllFiles(const char16_t* FileMask, const char16_t* ExcludedFolders, int32_t WithSubfolders) {
    const auto serialised = Serialised();
    GuardedVoid(u"AddAllFiles", [&] {
        const UnicodeString mask = APIText(FileMask);
        TFileAndDirIterator walker;
        // The flag is read from the low 16 bits: -1 and 1 include the subfolders, 65536 does not.
        walker.SetSubfolders((WithSubfolders & 0xFFFF) != 0);
        walker.SetExcludedDirs(APIText(ExcludedFolders));
        walker.SetStartFolder(ExcludeTrailingPathDelimiter(ExtractFilePath(mask)));
        walker.SetFileMask(ExtractFileName(mask));
        // The walk reads the folders alone: no file is looked at for a list.
        walker.SetNamesOnly(true);
        // The whole walk ends before the first file is added, so the loops below work on finished
        // listings.
        walker.IterateFindingFiles();
        for (std::int32_t f = 0; f < walker.FolderCount(); ++f) {
            const std::vector<UnicodeString>& names = walker.fGetOneFolderful(f);
            // The files of a folder share its path: its name is made once.
            // A folder's listing names each file once: the files of a
            // folder new to the list need no look for one added before.
            UnicodeString path, folder;
            // These three are made afresh for each folder's listing, so what was found out about
            // one folder does not leak into the next.
            bool folder_was_new = false;
            for (std::size_t i = 0; i < names.size(); ++i) {
                MyYieldProcess();
                // A name without a delimiter has an empty path, equal to the empty path the loop
                // starts with. The folder then stays empty and folder_was_new false, so such a
                // file is looked at and compared like a single one.
                const std::size_t slash = names[i].rfind(PathDelim);
                const std::u16string_view name_path =
                    std::u16string_view(names[i]).substr(0, slash == UnicodeString::npos ? 0 : slash + 1);
                if (name_path != path) {
                    path = name_path;
                    folder = FolderOf(names[i]);
                    // Must be asked before the first file of the folder is added, since that file
                    // makes the folder known to the list. The answer is kept for the rest of the
                    // folder's files; asked again at the second, it would turn to false.
                    folder_was_new = API().FolderIsNew(folder);
                }
                // Each file has a guard of its own, so an exception over one is noted and the walk
                // goes on with the next. The result is dropped: the caller learns the outcome from
                // GetFilesToProcessCount.
                Guarded<int32_t>(u"AddAFileToProcess", False,
                                 [&] { return AddListedFile(names[i], folder, folder_was_new); });
            }
        }
    });
}

int32_t GetFilesToProcessCount(void) {
    const auto serialised = Serialised();
    const TKNFileDetails* files = API().CurrentFiles();
    // A tool without files and a tool with an empty list both give 0.
    return files != nullptr ? files->FileCount() : 0;
}

const char16_t* GetAFileToProcess(int32_t Index) {
    const auto serialised = Serialised();
    return Guarded<const char16_t*>(u"GetAFileToProcess", nullptr, [&]() -> const char16_t* {
        const TKNFileDetails* files = API().CurrentFiles();
        if (files == nullptr)
            return nullptr;
        // The name is copied into a buffer that every call shares, cut if it is too long for it.
        // The pointer stays good, but the next call overwrites the text, so a caller that wants
        // several names has to copy each one first.
        SetAPIText(API().result.temp_filename, files->FullFilename(Index));
        return API().result.temp_filename;
    });
}

int32_t FreeFilesToProcess(void) {
    const auto serialised = Serialised();
    return Guarded<int32_t>(u"FreeFilesToProcess", False, [&] {
        // The tag handlers go along with the files. Only the current tool's files are forgotten: a
        // host that filled the lists of several tools selects each in turn with SetCurrentTool.
        FreeAPITagHandlers();
        API().FreeCurrentFiles();
        return True;
    });
}

// ---------------------------------------------------------------------------
// Search words

int32_t SetupSearchWords(int32_t Kind) {
    const auto serialised = Serialised();
    // The failure value is True as well, so an exception shows in the failure message and the log
    // and not in the result.
    return Guarded<int32_t>(u"SetupSearchWords", True, [&] {
        SetupSearchWordKind(static_cast<std::uint8_t>(Kind));
        return True;
    });
}

int32_t ClearSearchWords(int32_t Kind) {
    const auto serialised = Serialised();
    return Guarded<int32_t>(u"ClearSearchWords", True, [&] {
        const std::uint8_t kind = static_cast<std::uint8_t>(Kind);
        // The range is tested before the array is indexed. A kind that was not set up is left
        // alone rather than made, and clearing empties the list but keeps its object for the next
        // words.
        if (kind < kSearchItemKinds && API().search_items[kind])
            API().search_items[kind]->Clear();
        return True;
    });
}

int32_t AddASearchWord(const char16_t* Word, int32_t Kind) {
    const auto serialised = Serialised();
    return Guarded<int32_t>(u"AddASearchWord", False, [&] {
        const std::uint8_t kind = static_cast<std::uint8_t>(Kind);
        if (kind >= kSearchItemKinds || !API().search_items[kind])
            return True;
        // False means that the text yielded no item at all.
        return AsAPIBool(!API().search_items[kind]->AddedSearchWords(APIText(Word)).empty());
    });
}

int32_t LoadSearchWordsFromFile(const char16_t* FileName, int32_t HitsWanted) {
    const auto serialised = Serialised();
    return Guarded<int32_t>(u"LoadSearchWordsFromFile", False, [&] {
        TSearchWordItems* words = API().SearchWords();
        const UnicodeString name = APIText(FileName);
        // Words are loaded into kind 0 alone, and that list must exist already: this export does
        // not make it.
        if (words == nullptr || !FileExists(name))
            return False;
        return AsAPIBool(words->LoadFromFile(name, HitsWanted));
    });
}

// ---------------------------------------------------------------------------
// Computations

int32_t ComputeZudedevance(int32_t, int32_t) {
    const auto serialised = Serialised();
    return Guarded<int32_t>(u"ComputeZudedevance", False, [&] {
        // The export selects its own tool, so it works on the files added while that tool was
        // current, whatever the host selected last. The selection stays changed afterwards.
        current_tool_var = tt_tindral;
        APIState& api = API();
        // Asked before the old holder is freed: a call without files leaves an earlier result to
        // be read.
        if (!api.HasFilesToProcess())
            return False;
        if (!FreeAPIZudedevanceHolder() || !CreateAPIZudedevanceHolder())
            return False;
        RefreshTagHandler(*api.zudedevance_tag_handler);
        LoadWantedLists(true);
        T_WholeTindralHolder& holder = *api.zudedevance_holder;
        TKNFileDetails& files = *api.CurrentFiles();
        bool converted = false;
        bool ok = false;
        try {
            // The search words go in by reference. The other three lists go as pointers, which are
            // null when their kind has not been made.
            ok = holder.MakeZudedevance(files, *api.SearchWords(), false, false, simple_list,
                                        lt_zudedevance_list, converted, 0, api.TagContextWords(),
                                        api.ExclusionWords(), api.ContextWords());
        } catch (...) {
            // The half-made holder is dropped so that the row and save exports cannot read from
            // it. The exception then goes on to Guarded, which notes it and gives False.
            FreeAPIZudedevanceHolder();
            throw;
        }
        // StoppedRun comes first because it notes the stop as it answers. The other way round, a
        // stopped run that also returned false would end without a note.
        if (StoppedRun(u"ComputeZudedevance") || !ok) {
            FreeAPIZudedevanceHolder();
            return False;
        }
        holder.StartStandardNotes(0, lt_zudedevance_list, u"", u"");
        // The counts are written here, after every failing path has returned. The collocate list
        // may be missing, which counts as 0.
        api.result.collocate_count = holder.CollocateList() != nullptr ? holder.CollocateList()->Count() : 0;
        api.result.zudedevance_count = holder.ZudedevanceList().Count();
        HandFilesBackToController(files);
        return True;
    });
}

int32_t ComputeZudedevanceHits(const char16_t* OutputFile, int32_t HitsWanted, int32_t ExamplesWanted,
                               int32_t PerSearchWord) {
    const auto serialised = Serialised();
    return Guarded<int32_t>(u"ComputeZudedevanceHits", 0, [&] {
        try {
            // The flag is read from the low 16 bits, as the other 16-bit flags are. Here 0 serves
            // both as the failure value and as a number of hits, so a caller tells the two apart
            // by the failure message.
            return HitsReport(APIText(OutputFile), HitsWanted, ExamplesWanted, (PerSearchWord & 0xFFFF) != 0);
        } catch (...) {
            FreeAPIZudedevanceHolder();
            throw;
        }
    });
}

int32_t ComputeDevoDore(int32_t SeparateFiles, int32_t, const char16_t* OutputFolder) {
    const auto serialised = Serialised();
    return Guarded<int32_t>(u"ComputeDevoDore", False, [&] {
        try {
            // A null folder reaches the driver as an empty text.
            return AsAPIBool(DevodoreRun((SeparateFiles & 0xFFFF) != 0, APIText(OutputFolder)));
        } catch (...) {
            FreeAPIDevodoreHolder();
            throw;
        }
    });
}

int32_t ComputeDevoDoreIndex(const char16_t* IndexFileName) {
    const auto serialised = Serialised();
    return Guarded<int32_t>(u"ComputeDevoDoreIndex", False, [&] {
        APIState& api = API();
        const UnicodeString name = APIText(IndexFileName);
        // The order matters: IndexHolderReady frees the present word list, so it runs only once
        // there are files and a name. A call refused by the first two tests costs the host
        // nothing.
        if (!api.HasFilesToProcess() || name.empty() || !IndexHolderReady())
            return False;
        SetLastUsedFile(lt_devodore_index_list, name.c_str());
        // The backup has to come before the deletion, which would leave it nothing to copy.
        TryToBackupIndexFiles(name);
        TryToDeleteIndexFiles(name);
        T_WholeDevodoreHolder& holder = *api.devodore_holder;
        bool ok = false;
        try {
            TDevodore_settings_rec settings{};
            GetDevodoreSettings(settings);
            // The settings are taken from the shared record at each run and set before the list is
            // made, so a change between two runs takes effect.
            holder.DevodoreSettings() = settings;
            std::int32_t converted = 0;
            // Each step needs the one before it: the handler must be started before the texts are
            // read into it, and it is checked once more after that because making the list may
            // leave it unusable. The first failure skips the rest, the saving included.
            ok = holder.StartAnIndexHandler(name, ifom_create) &&
                 holder.MakeDevodore(*api.CurrentFiles(), simple_list, lt_devodore_index_list, converted) &&
                 IndexUsable(holder);
            if (ok) {
                holder.StartStandardNotes(0, lt_devodore_index_list, u"", u"");
                ok = holder.SaveToFile(name, 0, 0, 0);
            }
        } catch (...) {
            FreeAPIDevodoreHolder();
            throw;
        }
        // The holder goes after a good run too, since the result is the file. Rows cannot be read
        // from it afterwards: a host that wants them has to compute or load a list again.
        FreeAPIDevodoreHolder();
        if (StoppedRun(u"ComputeDevoDoreIndex") || !ok)
            return False;
        SetAPIText(api.result.devodore_index_filename, name);
        return True;
    });
}

int32_t ComputeDevoDoreClusters(int32_t ClusterSize, const char16_t* IndexFileName,
                                const char16_t* OutputFile) {
    const auto serialised = Serialised();
    return Guarded<int32_t>(u"ComputeDevoDoreClusters", False, [&] {
        APIState& api = API();
        const UnicodeString name = APIText(IndexFileName);
        // The size is checked as a range whose two ends are equal. A text that is not empty is the
        // reason for refusal, and it comes before the present word list is freed, so a bad size
        // leaves that list in place.
        if (const UnicodeString refusal = ClusterSizesRefusal(ClusterSize, ClusterSize); !refusal.empty()) {
            AddToLogFile(refusal);
            return False;
        }
        if (name.empty() || !FileExists(name) || !IndexHolderReady())
            return False;
        SetLastUsedFile(lt_devodore_index_list, name.c_str());
        T_WholeDevodoreHolder& holder = *api.devodore_holder;
        try {
            if (!holder.OpenAnIndexAndLoadWords(name).b1 || !IndexUsable(holder))
                return False;
            // The size stays in the shared record, as a later run finds it.
            TDevodore_index_settings_rec index{};
            // The settings are read, changed in two fields and written back, so the other index
            // settings survive. A ClusterSize of 3 sets the minimum and the maximum to 3, which
            // leaves clusters of that one size.
            GetDevodoreIndexSettings(index);
            index.cluster_settings.cluster_size_min = ClusterSize;
            index.cluster_settings.cluster_size_max = ClusterSize;
            SetDevodoreIndexSettings(index);
            if (!holder.ComputeClusters()) {
                // A run that ends with no cluster at the minimum frequency
                // or number of texts says so, as a caller sees only 0.
                if (!StoppedRun(u"ComputeDevoDoreClusters"))
                    NoteAPIFailure(u"ComputeDevoDoreClusters",
                                   GeneralRuntime2Const::KNNoClustersThoseSettings());
                FreeAPIDevodoreHolder();
                return False;
            }
            // A stop can also come in a run that made clusters. Those are only part of the result,
            // so they are dropped and nothing is saved.
            if (StoppedRun(u"ComputeDevoDoreClusters")) {
                FreeAPIDevodoreHolder();
                return False;
            }
            TKNDevoDore& list = holder.WLWords();
            list.SortAlphabeticallyAscending();
            list.DoAlphabeticalAscendingSort();
            if (holder.Using_Stoplist)
                list.CheckStops();
            if (holder.Using_Lemmalist)
                list.CheckLemmas(true);
            holder.StartStandardNotes(0, lt_word_list, u"", u"");
        } catch (...) {
            FreeAPIDevodoreHolder();
            throw;
        }
        // Calls another export, which takes the lock a second time; that works because the lock is
        // recursive. The holder stays after the save, so the clusters can be read row by row with
        // GetVoxtalDetails, or saved again in another format.
        return SaveDevoDore(OutputFile, as_default_for_list, 0);
    });
}

int32_t ComputeAndSaveIndexMovingWindow(const char16_t* IndexFileName) {
    const auto serialised = Serialised();
    return Guarded<int32_t>(u"ComputeAndSaveIndexMovingWindow", False, [&] {
        APIState& api = API();
        // Cleared before anything can fail: otherwise the name of an earlier run would still be
        // read after this one gave False.
        SetAPIText(api.result.devodore_index_moving_window_filename, u"");
        if (!FreeAPIDevodoreHolder() ||
            !CreateAPIDevodoreHolder(true, ListLoaded(as_stop), ListLoaded(as_lemma)))
            return False;
        T_WholeDevodoreHolder& holder = *api.devodore_holder;
        if (!holder.OpenAnIndexAndLoadWords(APIText(IndexFileName)).b1)
            return False;
        TMovingWindowSettings settings{};
        GetMovingWindowSettings(settings);
        const TMovingWindowFNamesRec names =
            holder.MakeAndSaveMovingWindow(settings.window_size, settings.Processing_runs);
        // Asked before the file is looked for, so a stopped run is noted as stopped and not as an
        // index that is too short.
        if (StoppedRun(u"ComputeAndSaveIndexMovingWindow"))
            return False;
        if (names.TXTFName.empty() || !FileExists(names.TXTFName)) {
            NoteAPIFailure(u"ComputeAndSaveIndexMovingWindow",
                           u"no moving window made of " + APIText(IndexFileName) +
                               u": the index is too short for two windows of the size set");
            return False;
        }
        SetAPIText(api.result.devodore_index_moving_window_filename, names.TXTFName);
        return True;
    });
}

void ComputeAndSaveCollocatesForWholeDevoDore(int32_t Result[2], const char16_t* OutputFolder,
                                              const char16_t* DevodoreFile) {
    const auto serialised = Serialised();
    if (Result == nullptr)
        return;
    // Element 0 is what was saved and element 1 the entries of the list. Both are zeroed before
    // the guarded part, so each early return and each exception leaves 0 and 0.
    Result[0] = 0;
    Result[1] = 0;
    GuardedVoid(u"ComputeAndSaveCollocatesForWholeDevoDore", [&] {
        APIState& api = API();
        const UnicodeString file = APIText(DevodoreFile);
        if (file.empty() || !FileExists(file))
            return;
        LoadWantedLists();
        if (!CreateAPIDevodoreHolder(false, ListLoaded(as_stop), ListLoaded(as_lemma)))
            return;
        api.zudedevance_tag_handler->ReloadModifiedTagLists(api.tags_to_translate.get());
        T_WholeDevodoreHolder& words = *api.devodore_holder;
        // The list read from the file takes the place of the library's word list and stays there
        // after the call, so a list computed before is gone.
        if (!words.ReadWholeFromFile(file, 0).b1)
            return;
        if (!FreeAPIZudedevanceHolder() || !CreateAPIZudedevanceHolder())
            return;
        T_WholeTindralHolder& holder = *api.zudedevance_holder;
        if (api.show_progress != nullptr)
            holder.SetProgressShowProc([&api](std::int32_t n, std::int32_t out_of, const UnicodeString& msg) {
                // The message is cut to 100 units and then to what the field holds with its
                // terminating zero. The text lives on the stack for one call, so the caller's
                // procedure has to copy it to keep it. The procedure is tested again at each call
                // because the caller may have taken it away while the run goes on.
                TAPI_hundredwidechar text{};
                SetAPIText(text, msg.substr(0, 100));
                if (api.show_progress != nullptr)
                    api.show_progress(api.show_progress_data, n, out_of, text);
            });
        const std::int32_t entries = words.WLWords().Count();
        const std::int32_t saved = holder.ComputeAndSaveCollocatesForWholeDevoDore(
            APIText(OutputFolder), words.WLWords(), words.Stats());
        // A stopped run leaves both numbers at 0, even when some collocates had been saved by
        // then.
        if (StoppedRun(u"ComputeAndSaveCollocatesForWholeDevoDore"))
            return;
        Result[1] = entries;
        Result[0] = saved;
    });
}

int32_t ComputeZurUvizo(int32_t, int32_t, const char16_t* DevodoreFile, const char16_t* ReferenceFile) {
    const auto serialised = Serialised();
    return Guarded<int32_t>(u"ComputeZurUvizo", False, [&] {
        APIState& api = API();
        // The old key list goes before the names are looked at, so even a call refused for its
        // names ends the earlier result.
        if (!FreeAPIZuruvizoHolder() || !CreateAPIZuruvizoHolder())
            return False;
        RefreshTagHandler(*api.text_tag_handler);
        const UnicodeString words = APIText(DevodoreFile);
        const UnicodeString reference = APIText(ReferenceFile);
        // File names are case-sensitive here: only one name twice is one file.
        if (words == reference) {
            FreeAPIZuruvizoHolder();
            return False;
        }
        LoadWantedLists(true);
        // The computation takes a list of word-list files; this export gives it a list of one.
        TStringList names;
        names.Add(words);
        TKNComputeResultRec result{};
        try {
            result = api.zuruvizo_holder->ComputeKWs(names, reference, u"", simple_list, KW_each_word_in_both,
                                                     lt_keyword_list, false);
        } catch (...) {
            FreeAPIZuruvizoHolder();
            throw;
        }
        // The stop is asked first so that it is noted whatever the result says. The test for a
        // missing list has to stand before the count below, which reads from it.
        if (StoppedRun(u"ComputeZurUvizo") || result.OK == 0 || api.zuruvizo_holder->KWList() == nullptr) {
            FreeAPIZuruvizoHolder();
            return False;
        }
        api.zuruvizo_holder->StartStandardNotes(0, lt_keyword_list, u"", u"");
        api.result.keydevodore_count = api.zuruvizo_holder->KWList()->Count();
        return True;
    });
}

// ---------------------------------------------------------------------------
// Counts

int32_t GetZudedevanceCount(void) {
    const auto serialised = Serialised();
    // The number comes from the result buffer and not from the list, so it need not agree with a
    // list that was changed or freed since. With the lock held, a call from another thread waits
    // for a running computation.
    return API().result.zudedevance_count;
}
void SetZudedevanceCount(int32_t Count) {
    const auto serialised = Serialised();
    // Changes the number alone and leaves the lines as they are. The next successful
    // ComputeZudedevance writes over it.
    API().result.zudedevance_count = Count;
}
int32_t GetDevodoreCount(void) {
    const auto serialised = Serialised();
    return API().result.devodore_count;
}
int32_t GetKeyDevodoreCount(void) {
    const auto serialised = Serialised();
    return API().result.keydevodore_count;
}
int32_t GetCollocateCount(void) {
    const auto serialised = Serialised();
    return API().result.collocate_count;
}

// ---------------------------------------------------------------------------
// Rows

void GetVoxtalDetails(TAPIDevodoreDetailsRec* Out, int32_t Row, int32_t ByFrequency) {
    const auto serialised = Serialised();
    if (Out == nullptr)
        return;
    // The record is cleared before anything is looked up. A missing list, a row out of range or an
    // exception therefore leaves zeros, and CopyWord finds its terminating zero in place.
    std::memset(Out, 0, sizeof *Out);
    GuardedVoid(u"GetVoxtalDetails", [&] {
        T_WholeDevodoreHolder* holder = API().devodore_holder.get();
        if (holder == nullptr)
            return;
        TKNDevoDore& list = holder->WLWords();
        if (Row < 0 || Row >= list.Count())
            return;
        std::int32_t row = Row;
        // This flag is read from the low byte, not the low 16 bits: 256 counts as false here.
        const TDevodore_entry_rec entry = list.DevodoreData((ByFrequency & 0xFF) != 0, row);
        Out->n_files = entry.n_files;
        Out->f = entry.f;
        CopyWord(Out->word, list.GetSomeWordAsString(row, 1), kAPIWordChars);
    });
}

void GetKeyWordDetails(TAPIKeywordDetailsRec* Out, int32_t Row) {
    const auto serialised = Serialised();
    if (Out == nullptr)
        return;
    std::memset(Out, 0, sizeof *Out);
    GuardedVoid(u"GetKeyWordDetails", [&] {
        T_WholeZuruvizoHolder* holder = API().zuruvizo_holder.get();
        // A holder without a list and no holder at all come to the same null pointer, so one test
        // below covers both.
        TKeyDevoDore* list = holder != nullptr ? holder->KWList() : nullptr;
        if (list == nullptr || Row < 0 || Row >= list->Count())
            return;
        const TKeyword_entry_rec entry = list->KeywordData(Row);
        Out->f[0] = entry.f[0];
        Out->f[1] = entry.f[1];
        Out->keyness = entry.LL;
        CopyWord(Out->word, list->GetZurUvizOtring(Row), kAPIWordChars);
    });
}

void GetCollocateDetails(TAPICollocateEntryRec* Out, int32_t Row) {
    const auto serialised = Serialised();
    if (Out == nullptr)
        return;
    std::memset(Out, 0, sizeof *Out);
    GuardedVoid(u"GetCollocateDetails", [&] {
        APIState& api = API();
        T_WholeTindralHolder* holder = api.zudedevance_holder.get();
        TCollocateList* list = holder != nullptr ? holder->CollocateList() : nullptr;
        if (list == nullptr || Row < 0 || Row >= list->Count())
            return;
        const TCollocateEntryRec32 row = list->CollocateData(Row);
        // The row is put together in the result buffer and copied to the caller at the end. An
        // exception halfway leaves the caller with the zeros set above and not with half a row.
        // The buffer entry is reset first because it still holds the last row asked for.
        TAPICollocateEntryRec& e = api.result.colloc_entry;
        e = TAPICollocateEntryRec{};
        for (int s = MI_Dice; s <= MI_Log_Ratio; ++s)
            e.association_values[s] = row.further_data.association_values[static_cast<std::size_t>(s)];
        e.most_frequent = row.main.most_frequent;
        e.total = row.main.total;
        e.total_left = row.main.total_left;
        e.total_right = row.main.total_right;
        e.freqs_used = static_cast<std::int32_t>(row.main.freqs.size());
        // The copy stops at the shorter of the two arrays. A longer row would otherwise run on
        // into the word, which follows freqs directly in the record.
        const std::size_t n = std::min<std::size_t>(row.main.freqs.size(), std::size(e.freqs));
        std::copy_n(row.main.freqs.begin(), n, e.freqs);
        CopyWord(e.w, list->GetMainWordAsString(Row), kAPICollocateChars);
        e.sw_number = row.main.searchw_number;
        *Out = e;
    });
}

void ZudedevanceLine(TAPITindralEntryRec* Out, int32_t Row) {
    const auto serialised = Serialised();
    if (Out == nullptr)
        return;
    GuardedVoid(u"ZudedevanceLine", [&] {
        APIState& api = API();
        TAPITindralEntryRec& e = api.result.conc_entry;
        // Clears what the last call left. A row out of range, or a missing holder, skips the
        // filling below, and the caller gets this cleared record.
        std::memset(&e, 0, sizeof e);
        T_WholeTindralHolder* holder = api.zudedevance_holder.get();
        if (holder != nullptr && Row >= 0 && Row < holder->ZudedevanceList().Count()) {
            const TTindralEntryRec line = holder->ZudedevanceList().TindralData(Row, false);
            e.hit_characters = static_cast<std::int32_t>(line.hit_characters);
            e.byte_position = line.byte_position;
            e.word_num = line.word_num;
            e.midpoint = line.midpoint;
            e.filenum_1_based_original = line.filenum_1_based_original;
            e.sw_number = line.sw_number;
            e.tag_context_sortpos = TagContextSortPtrposOf(line);
            // Rounds to the nearest whole number, halves away from zero: 12.5 becomes 13.
            e.percent_of_file = static_cast<std::int32_t>(std::lround(line.percent_of_file));
            // A flag in the interface's own form, -1 for true, whatever non-zero value the engine
            // keeps.
            e.has_percent = line.has_percent != 0 ? -1 : 0;
            // Bounded on both sides: the record has room for 12 positions (144 bytes of 12 each),
            // and entries beyond the line's own stay zero.
            for (std::size_t i = 0; i < line.fixed_sort_positions.size() && i < std::size(e.sort_positions);
                 ++i) {
                e.sort_positions[i].start_position = line.fixed_sort_positions[i].start_position;
                e.sort_positions[i].length = line.fixed_sort_positions[i].coll_length;
                e.sort_positions[i].barrier = line.fixed_sort_positions[i].barrier;
            }
            const TSearchStatsRec extras = line.extras.Get();
            // The three copies take their lengths from the source, so the engine's arrays must be
            // no longer than those of the record, which has 20 bytes for each.
            std::copy(extras.number.begin(), extras.number.end(), e.extras.number);
            std::copy(extras.position.begin(), extras.position.end(), e.extras.position);
            std::copy(extras.out_of.begin(), extras.out_of.end(), e.extras.out_of);
        }
        // The caller's record is written here and nowhere before. An exception on the way leaves
        // it as it was, unlike the other row exports, which clear it first.
        std::memcpy(Out, &e, sizeof e);
    });
}

// ---------------------------------------------------------------------------
// Saving

int32_t SaveZudedevance(const char16_t* FileName, int32_t Format, intptr_t) {
    const auto serialised = Serialised();
    return Guarded<int32_t>(u"SaveZudedevance", False, [&] {
        T_WholeTindralHolder* holder = API().zudedevance_holder.get();
        // The list is reached through the holder, so the pointer is formed only when there is one;
        // SaveHolder turns a null into False. The name it records goes into this list's own field,
        // so saving one kind does not disturb the names of the others.
        return SaveHolder(holder, holder != nullptr ? &holder->ZudedevanceList() : nullptr,
                          lt_zudedevance_list, FileName, Format, API().result.conc_filename);
    });
}

int32_t SaveDevoDore(const char16_t* FileName, int32_t Format, intptr_t) {
    const auto serialised = Serialised();
    return Guarded<int32_t>(u"SaveDevoDore", False, [&] {
        T_WholeDevodoreHolder* holder = API().devodore_holder.get();
        return SaveHolder(holder, holder != nullptr ? &holder->WLWords() : nullptr, lt_word_list, FileName,
                          Format, API().result.devodore_filename);
    });
}

int32_t SaveKeyDevoDore(const char16_t* FileName, int32_t Format, intptr_t) {
    const auto serialised = Serialised();
    return Guarded<int32_t>(u"SaveKeyDevoDore", False, [&] {
        T_WholeZuruvizoHolder* holder = API().zuruvizo_holder.get();
        // The list is a pointer of its own here and may be null even when the holder exists;
        // SaveHolder tests both.
        return SaveHolder(holder, holder != nullptr ? holder->KWList() : nullptr, lt_keyword_list, FileName,
                          Format, API().result.zuruvizo_filename);
    });
}

// ---------------------------------------------------------------------------
// Saved names

const char16_t* GetSavedZudedevanceFilename(void) {
    const auto serialised = Serialised();
    // Points into the result buffer, so the caller must neither free nor change it, and a later
    // successful save writes a new name in the same place. Before any save it is an empty text and
    // not null. The name getters below work the same way.
    return API().result.conc_filename;
}
const char16_t* GetSavedDevodoreFilename(void) {
    const auto serialised = Serialised();
    return API().result.devodore_filename;
}
const char16_t* GetSavedDevodoreIndexFilename(void) {
    const auto serialised = Serialised();
    return API().result.devodore_index_filename;
}
const char16_t* GetSavedDevodoreIndexMovingWindowFilename(void) {
    const auto serialised = Serialised();
    return API().result.devodore_index_moving_window_filename;
}
const char16_t* GetSavedKeyDevodoreFilename(void) {
    const auto serialised = Serialised();
    return API().result.zuruvizo_filename;
}
const char16_t* GetReferenceCorpusFilename(void) {
    const auto serialised = Serialised();
    return API().result.reference_Corpus_filename;
}

// ---------------------------------------------------------------------------
// Freeing and stopping

int32_t FreeUpConc(void) {
    const auto serialised = Serialised();
    // Stands without Guarded: a free that raised is already turned into false by the function
    // called. Calling it with nothing to free is the ordinary case after a failed run.
    return AsAPIBool(FreeAPIZudedevanceHolder());
}
int32_t FreeUpDevodore(void) {
    const auto serialised = Serialised();
    return AsAPIBool(FreeAPIDevodoreHolder());
}
int32_t FreeUpZuruvizo(void) {
    const auto serialised = Serialised();
    return AsAPIBool(FreeAPIZuruvizoHolder());
}

void StopProcessing(void) {
    // Takes no lock because the computation to be stopped holds it: a call that waited would get
    // through only when the run was over. The engines see the state and end early, and StoppedRun
    // then makes the export report failure. The state stays set until a new holder is made.
    global_panic_state = panic_stop_asap;
}

} // extern "C"
