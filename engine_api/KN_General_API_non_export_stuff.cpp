/*
 * Keeps the state the engine interface works on between calls and builds, lends and frees the
 * objects in it. API() gives the one APIState, which holds a file collection for each tool, the
 * search items, the tag handlers and the three holders. The create functions make the tag handlers
 * first, because the holders get plain pointers to them, and APIUnloadProc therefore frees the
 * holders before the handlers. Files enter through AddFileOnce, which turns duplicates away, and
 * failures go through NoteAPIFailure to a global message and the log.
 */
#include "engine_api/KN_General_API_non_export_stuff.h"

#include "core/shell/kvane_minimal.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/logging_utilities.h"
#include "genpack1/my_types_mini.h"
#include "lemmatiser/lemmatiser.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/message_box.h"
#include "sharedbuf/sharedbuf.h"
#include "suite/rtf_writer.h"

#include <algorithm>
#include <cstring>
#include <exception>

namespace kn {
namespace {

TTextsett_rec32 SharedTextSettings() {
    TTextsett_rec32 text{};
    GetTextSettings(text);
    return text;
}

// An empty holder counts as freed, so this may be called at any time, also twice in a row.
template <class T> bool FreedHolder(std::unique_ptr<T>& holder) {
    try {
        holder.reset();
        return true;
    } catch (const std::exception& e) {
        NoteAPIFailure(u"free", Utf8ToUtf16(e.what()));
    } catch (...) {
        NoteAPIFailure(u"free", u"unknown exception");
    }
    return false;
}

constexpr std::int32_t kMostExamples = 10;

// Tells which handler is set now, so that SendBoxesToRunLog can ignore a repeated request.
bool g_boxes_to_run_log = false;

// Nobody is waited for: the answer follows from the button set alone, and the title and text go to
// the log so that the question can still be read.
bool BoxToRunLog(const MessageBoxRequest& request, int& answer) {
    answer = UnattendedAnswer(request.ButtonSet);
    AddToLogFile(u"engine_api: " + request.Title + u": " + request.Text);
    return true;
}

} // namespace

// Built at the first call, and once even if several threads arrive together; later use of its
// members takes no lock here.
APIState& API() {
    static APIState state;
    return state;
}

// Null both when the tool has no slot and when no collection has been made for it yet; nothing is
// created here.
TKNFileDetails* APIState::CurrentFiles() {
    const std::int32_t tool = current_tool_var;
    return tool < kAPIToolEntries ? files[static_cast<std::size_t>(tool)].details.get() : nullptr;
}

// Makes the collection at first use, so null is left to mean only that the tool has no slot.
TKNFileDetails* APIState::CurrentFilesMade() {
    const std::int32_t tool = current_tool_var;
    if (tool >= kAPIToolEntries)
        return nullptr;
    auto& entry = files[static_cast<std::size_t>(tool)].details;
    if (!entry)
        entry = std::make_unique<TKNFileDetails>(false, current_tool_var);
    return entry.get();
}

namespace {

// A file's key among those added: its folder's number and its size, as
// units, then its short name. The number stands for the folder's path, so
// that a key is short and made in one piece.
constexpr std::size_t kKeyFolderUnits = sizeof(std::int32_t) / sizeof(char16_t);
constexpr std::size_t kKeySizeUnits = sizeof(std::int64_t) / sizeof(char16_t);

// Folder and size have a fixed width, 2 and 4 units, so the name starts at unit 6 and neighbouring
// parts cannot run together: folder 1 with size 23 differs from folder 12 with size 3. The name
// "a.txt" gives a key of 11 units. Zero units inside are harmless, as the string carries its
// length. Names are compared exactly, letter case included.
std::u16string AddedFileKey(std::int32_t folder, std::int64_t size, const UnicodeString& name) {
    std::u16string key(kKeyFolderUnits + kKeySizeUnits + name.size(), u'\0');
    std::memcpy(key.data(), &folder, sizeof folder);
    std::memcpy(key.data() + kKeyFolderUnits, &size, sizeof size);
    std::copy(name.begin(), name.end(), key.begin() + kKeyFolderUnits + kKeySizeUnits);
    return key;
}

// Keys the files added since the last look, or all of them when the list
// has lost files since.
void KeyAddedFiles(TAPIFiles& entry) {
    // The entry's keyed is the number of files from the start of the list whose keys are in the
    // set; new files are expected at the end. With 5 keyed and 8 present, files 5 to 7 are added;
    // with 3 present, the set is emptied and files 0 to 2 are keyed again.
    const TChosenFilesList& files = entry.details->Files();
    const auto count = static_cast<std::size_t>(files.Count());
    if (count < entry.keyed) {
        entry.added.clear();
        entry.keyed = 0;
    }
    for (; entry.keyed < count; ++entry.keyed) {
        const TChosenFileHolder& file = files.Get(static_cast<std::int32_t>(entry.keyed));
        entry.added.insert(AddedFileKey(file.data.FolderIndex, file.data.Size, file.ShortFileName));
    }
}

} // namespace

// Ask this before the first file of a folder is added and pass the answer to AddFileOnce with each
// of its files, since that first file makes the folder known. A tool without a slot answers true,
// and nothing is created.
bool APIState::FolderIsNew(const UnicodeString& folder) {
    const std::int32_t tool = current_tool_var;
    if (tool >= kAPIToolEntries)
        return true;
    const TAPIFiles& entry = files[static_cast<std::size_t>(tool)];
    return entry.folders.find(folder) == entry.folders.end();
}

// False stands for three cases: the tool has no slot, the file is there already, or the collection
// refused it. With folder_was_new the duplicate check is skipped, so the caller vouches that it
// offers no file of that folder twice.
bool APIState::AddFileOnce(TChosenFileRec rec, const UnicodeString& folder, bool folder_was_new) {
    TKNFileDetails* details = CurrentFilesMade();
    if (details == nullptr)
        return false;
    // The index is within range here, because CurrentFilesMade answers null for a tool without a
    // slot.
    TAPIFiles& entry = files[static_cast<std::size_t>(current_tool_var)];
    const auto known = entry.folders.find(folder);
    const bool new_folder = known == entry.folders.end();
    // A folder not met before holds no file added yet.
    if (!new_folder && !folder_was_new) {
        // Keys are made only when a comparison needs them, so filling a new folder costs none;
        // those files are keyed at the next check.
        KeyAddedFiles(entry);
        if (entry.added.count(AddedFileKey(known->second, rec.data.Size, rec.ShortFileName)) != 0)
            return false;
    }
    // With -1 the folder is given by its path alone; a folder met before keeps its number, on
    // which the keys rest.
    rec.data.FolderIndex = new_folder ? -1 : known->second;
    if (!details->AddedAFile(std::move(rec), folder))
        return false;
    // Recorded only after the file was accepted, so a refused file leaves the folder unknown. The
    // new folder is the last in the collection, hence the count less one.
    if (new_folder)
        entry.folders.emplace(folder, details->FolderCount() - 1);
    return true;
}

// The whole entry is replaced, because folder numbers and keys left from the old collection would
// be wrong for the next one.
void APIState::FreeCurrentFiles() {
    const std::int32_t tool = current_tool_var;
    if (tool < kAPIToolEntries)
        files[static_cast<std::size_t>(tool)] = TAPIFiles{};
}

bool APIState::HasFilesToProcess() {
    const TKNFileDetails* f = CurrentFiles();
    return f != nullptr && f->FileCount() > 0;
}

UnicodeString APIText(const char16_t* text) {
    return text == nullptr ? UnicodeString() : UnicodeString(text);
}

// Items that exist are kept with their words and the language they were made for; a kind out of
// range is ignored.
void SetupSearchWordKind(std::int32_t kind) {
    if (kind < 0 || kind >= kSearchItemKinds)
        return;
    auto& items = API().search_items[static_cast<std::size_t>(kind)];
    if (items)
        return;
    const TTextsett_rec32 text = SharedTextSettings();
    const std::uint32_t lcid = text.language_info.lcid;
    switch (kind) {
    case 0:
        items = std::make_unique<TSearchWordItems>(text.ignore_tags, lcid, false);
        break;
    case 1:
        items = std::make_unique<TTagContextWordItems>(text.ignore_tags, lcid, false);
        break;
    case 2:
        items = std::make_unique<TExclusionWordItems>(text.ignore_tags, lcid, false);
        break;
    default:
        items = std::make_unique<TContextWordItems>(text.ignore_tags, lcid, false);
        break;
    }
}

// Makes only what is missing, so it can be called before each holder is built without replacing
// handlers that others point to.
void CreateAPITagHandlers() {
    APIState& api = API();
    const TTextsett_rec32 text = SharedTextSettings();
    const std::uint32_t lcid = text.language_info.lcid;
    const std::uint16_t cp = text.language_info.win_codepage;
    if (!api.tags_to_translate)
        api.tags_to_translate = std::make_unique<TTagsToTranslateList>(lcid, cp);
    if (!api.zudedevance_tag_handler)
        api.zudedevance_tag_handler = std::make_unique<TAPITindralTagHandler>(lcid, cp);
    if (!api.text_tag_handler)
        api.text_tag_handler = std::make_unique<TAPITextTagHandler>(lcid, cp);
}

// Free the holders first, as they were built with plain pointers to these objects.
void FreeAPITagHandlers() {
    APIState& api = API();
    api.zudedevance_tag_handler.reset();
    api.text_tag_handler.reset();
    api.tags_to_translate.reset();
}

void ReloadTagLists(TTextTagHandler& handler) {
    handler.ReloadModifiedTagLists(API().tags_to_translate.get());
}

std::uint32_t SharedTextLCID() {
    return SharedTextSettings().language_info.lcid;
}

// The kind is used as an index without a check, so pass one of the list constants.
bool ListLoaded(std::int32_t kind) {
    return Global_stopLemmaMatchLoaded[static_cast<std::size_t>(kind)] != 0;
}

void LoadWantedLists(bool only_stop) {
    const std::int32_t tool = current_tool_var;
    for (std::int32_t kind = 0; kind < 4; ++kind) {
        // A loaded list is not read again. One that failed to load stays marked as not loaded and
        // is tried again at the next call.
        if ((only_stop && kind != as_stop) || !GetLemmaMatchStopWanted(tool, kind) || ListLoaded(kind))
            continue;
        const char16_t* file = GetLemmaMatchStopFilename(tool, kind);
        // A wanted list without a file name, or whose file is missing, is passed over without a
        // message.
        if (file == nullptr || *file == 0 || !FileExists(file))
            continue;
        const bool loaded =
            LoadedOne(
                tool, file, kind, nullptr, nullptr, nullptr, nullptr, SharedTextSettings().language_info.lcid,
                GetLemmaMatchStopCaseSensitivity(static_cast<TLemmaMatchStopOptions>(kind), current_tool_var),
                false) != 0;
        Global_stopLemmaMatchLoaded[static_cast<std::size_t>(kind)] = loaded ? 1 : 0;
    }
}

bool FreeAPIZudedevanceHolder() {
    return FreedHolder(API().zudedevance_holder);
}
bool FreeAPIDevodoreHolder() {
    return FreedHolder(API().devodore_holder);
}
bool FreeAPIZuruvizoHolder() {
    return FreedHolder(API().zuruvizo_holder);
}

bool CreateAPIZudedevanceHolder() {
    APIState& api = API();
    CreateAPITagHandlers();
    for (std::int32_t kind = 0; kind < kSearchItemKinds; ++kind)
        SetupSearchWordKind(kind);
    if (!FreeAPIZudedevanceHolder())
        return false;
    // The holder gets plain pointers and the loaded flags as they are now, so load the lists
    // before calling this.
    api.zudedevance_holder = std::make_unique<T_WholeTindralHolder>(
        lt_zudedevance_list, api.tags_to_translate.get(), api.zudedevance_tag_handler.get(),
        ListLoaded(as_lemma), ListLoaded(as_stop));
    api.zudedevance_holder->SetSearchThreads(api.holder_threads);
    return true;
}

// The caller decides about the stop and lemma lists through the flags. Any earlier holder goes
// first, and its results with it.
bool CreateAPIDevodoreHolder(bool ForIndex, bool UsingStoplist, bool UsingLemmalist) {
    APIState& api = API();
    CreateAPITagHandlers();
    if (!FreeAPIDevodoreHolder())
        return false;
    api.devodore_holder = std::make_unique<T_WholeDevodoreHolder>(
        nullptr, nullptr, ForIndex ? lt_devodore_index_list : lt_word_list, UsingStoplist, UsingLemmalist,
        api.text_tag_handler.get(), api.tags_to_translate.get());
    api.devodore_holder->SetCountThreads(api.holder_threads);
    return true;
}

bool CreateAPIZuruvizoHolder() {
    APIState& api = API();
    CreateAPITagHandlers();
    if (!FreeAPIZuruvizoHolder())
        return false;
    api.zuruvizo_holder = std::make_unique<T_WholeZuruvizoHolder>(
        nullptr, nullptr, lt_keyword_list, ListLoaded(as_stop), ListLoaded(as_lemma),
        api.text_tag_handler.get(), api.tags_to_translate.get());
    return true;
}

// The extension follows the format whatever the caller gave: "list.doc" saved as XML becomes
// "list.xml". An unknown format answers false and writes nothing.
bool SaveAPIListAs(TKorvaneholder& holder, TKNBaseLemmaMatchCapableList& list, const UnicodeString& FileName,
                   std::int32_t Format) {
    switch (Format) {
    case as_txt:
        return holder.SaveListAsTXT(list, ChangeFileExt(FileName, u".txt"));
    case as_xml:
        return holder.SaveListAsXML(list, ChangeFileExt(FileName, u".xml"));
    case as_Excel_spreadsheet:
        return holder.SaveListAsExcel(list, ChangeFileExt(FileName, u".xlsx"));
    case as_RTF: {
        // The caller's rich-text control has no counterpart here: the
        // holder's own writer makes the document.
        TRtfWriter writer;
        return holder.SaveListAsRTF(list, ChangeFileExt(FileName, u".rtf"), writer);
    }
    default:
        return false;
    }
}

// Numbers count from 0 in the call and from 1 in the report. Word 0, "tree", with 3 hits and 2
// examples gives "(1) tree", a tab, 3, a tab and example (1); then a new line with two tabs and
// example (2), so that the examples stand in the third column.
void AppendHitsReport(UnicodeString& report, std::int32_t n, const UnicodeString& word, std::int32_t hits,
                      std::int32_t examples, TZudedevanceList& list) {
    report += Format(u"(%.0n) %s", {static_cast<double>(n) + 1, word});
    report += u'\t';
    report += Format(u"%d", {hits});
    if (hits <= 0)
        return;
    // Asking for 25 examples gives 10; zero or a negative number gives none.
    const std::int32_t m = std::min(kMostExamples, examples);
    for (std::int32_t i = 1; i <= m; ++i) {
        if (i > 1)
            report += u"\r\n\t";
        UnicodeString line;
        // Rows beyond the end of the list are still numbered, with no text after the number: 5
        // examples from a list of 2 leave (3) to (5) empty.
        if (i <= list.Count()) {
            // The line as exports show it: the window of the export width
            // around the hit, not the whole stored line.
            const bool exporting = list.ExportingReducedTextChars;
            // The flag belongs to the list and is put back after the row is read, so that other
            // readers see the list as before.
            list.ExportingReducedTextChars = true;
            std::int32_t grid_row = i;
            line = list.DrawgridDataRec(1, grid_row, grid_zudedevance).word_details[dgso_main];
            list.ExportingReducedTextChars = exporting;
        }
        report += u'\t';
        report += list.ALineAsTextOnly(Format(u"(%d) %s", {i, line}));
    }
}

// The global message keeps only the latest failure, while the log receives each one.
void NoteAPIFailure(const UnicodeString& routine, const UnicodeString& message) {
    Global_FailureMessage = routine + u": " + message;
    AddToLogFile(u"engine_api " + Global_FailureMessage);
}

// Only reads the panic state and does not reset it, so a second call gives the same answer and
// notes the failure again.
bool StoppedRun(const UnicodeString& routine) {
    if (global_panic_state == panic_no_panic)
        return false;
    NoteAPIFailure(routine, u"stopped before the end; nothing is kept");
    return true;
}

// The reload command is posted only if the collection was saved to its temporary file; otherwise
// nothing is sent.
void HandFilesBackToController(TKNFileDetails& files) {
    if (files.SavedToTempFile())
        PostControllerCommand(kReloadChosenTextsCommand);
}

void SendBoxesToRunLog(bool on) {
    if (on == g_boxes_to_run_log)
        return;
    // The handler lives in the platform's library, which outlives this one:
    // it must not keep pointing here once the library is unloaded.
    SetMessageBoxHandler(on ? MessageBoxHandler(&BoxToRunLog) : MessageBoxHandler());
    g_boxes_to_run_log = on;
}

// The message box handler goes first, then the holders, and only then the tag handlers they point
// to. The state object itself remains, merely emptied, so API() can still be called afterwards.
void APIUnloadProc() {
    SendBoxesToRunLog(false);
    APIState& api = API();
    FreeAPIZuruvizoHolder();
    FreeAPIDevodoreHolder();
    FreeAPIZudedevanceHolder();
    FreeAPITagHandlers();
    for (auto& entry : api.files)
        entry = TAPIFiles{};
    for (auto& items : api.search_items)
        items.reset();
}

} // namespace kn
