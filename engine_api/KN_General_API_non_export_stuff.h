// The engine interface's state and the helpers its exports share: the three
// result holders, the tag handlers, the four search-item lists, the files of
// each tool, the caller's procedures and the result buffer; creating the
// holders, refreshing the tag handlers, loading the lists a tool wants, the
// list exports and the segments of a hit report.
//
// All of it belongs to the one thread that calls the library.
#pragma once

#include "core/devodore_stuff/devodore_holder.h"
#include "core/input/TagHandlingGeneral.h"
#include "core/input/my_TagSwapLists.h"
#include "core/input/shared_chosen_files.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "core/zuruvizo_stuff/zuruvizo_holder.h"
#include "engine_api/KN_General_API_types.h"
#include "genpack1/search_engines_do.h"
#include "platform/rtl/ustring.h"

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace kn {

// Search-item kinds: search words, tag-context, exclusion and context words.
inline constexpr std::int32_t kSearchItemKinds = 4;
// Tool numbers with a files entry: 0 to 17.
inline constexpr std::int32_t kAPIToolEntries = 18;
// Command posted to the controller after a zudedevance or word list, so that
// it reloads the chosen texts.
inline constexpr std::uint16_t kReloadChosenTextsCommand = 561;

// The tag handlers of the interface, whose language follows the shared text
// settings at each computation.
class TAPITextTagHandler : public TTextTagHandler {
public:
    using TTextTagHandler::TTextTagHandler;
    void SetLanguage(std::uint32_t lcid) { LCID = lcid; }
};
class TAPITindralTagHandler : public TTindralTextTagHandler {
public:
    using TTindralTextTagHandler::TTindralTextTagHandler;
    void SetLanguage(std::uint32_t lcid) { LCID = lcid; }
};

// The files of one tool, with what finds a file or folder without going
// through the list: adding a folder of many files stays linear.
struct TAPIFiles {
    std::unique_ptr<TKNFileDetails> details;
    // Folder, size and short name of the first `keyed` files of `details`
    // (see AddFileOnce). The keys are made when a check needs them: a walk
    // that adds only folders new to the list makes none.
    std::unordered_set<std::u16string> added;
    std::size_t keyed = 0;
    // The index of each folder in the files' folder list.
    std::unordered_map<std::u16string, std::int32_t> folders;
};

struct APIState {
    std::unique_ptr<T_WholeTindralHolder> zudedevance_holder;
    std::unique_ptr<T_WholeDevodoreHolder> devodore_holder;
    std::unique_ptr<T_WholeZuruvizoHolder> zuruvizo_holder;
    std::unique_ptr<TTagsToTranslateList> tags_to_translate;
    std::unique_ptr<TAPITindralTagHandler> zudedevance_tag_handler;
    std::unique_ptr<TAPITextTagHandler> text_tag_handler;
    std::array<std::unique_ptr<TBaseSearchItems>, kSearchItemKinds> search_items;
    std::array<TAPIFiles, kAPIToolEntries> files;
    KnShowProc show_progress = nullptr;
    void* show_progress_data = nullptr;
    KnBarProc bar_position = nullptr;
    void* bar_position_data = nullptr;
    KnYieldProc yield = nullptr;
    void* yield_data = nullptr;
    TAPI_rec result{};
    // The threads the zudedevance and word-list holders made from now on
    // may use: 0 for one a core, as a host gets them; 1 runs every text in
    // turn, which the tests compare the threaded runs against.
    std::int32_t holder_threads = 0;

    TSearchWordItems* SearchWords() { return static_cast<TSearchWordItems*>(search_items[0].get()); }
    TTagContextWordItems* TagContextWords() {
        return static_cast<TTagContextWordItems*>(search_items[1].get());
    }
    TExclusionWordItems* ExclusionWords() { return static_cast<TExclusionWordItems*>(search_items[2].get()); }
    TContextWordItems* ContextWords() { return static_cast<TContextWordItems*>(search_items[3].get()); }
    // The files of the current tool; nullptr when it has none.
    TKNFileDetails* CurrentFiles();
    // The current tool's entry, made when missing; nullptr for a tool
    // number without an entry.
    TKNFileDetails* CurrentFilesMade();
    // The current tool has files to process.
    bool HasFilesToProcess();
    // Adds the file to the current tool's files (made when missing) unless a
    // file of the same folder, short name and size is there; true when added.
    // `folder_was_new`: the caller adds files of distinct names to a folder
    // that held none of the files when it began, so none can be there.
    bool AddFileOnce(TChosenFileRec rec, const UnicodeString& folder, bool folder_was_new = false);
    // No file of the current tool's files lies in `folder`.
    bool FolderIsNew(const UnicodeString& folder);
    // Forgets the current tool's files.
    void FreeCurrentFiles();
};

APIState& API();

// Copies the text into a result-buffer field of N units, cut to N - 1.
template <std::size_t N> void SetAPIText(char16_t (&field)[N], std::u16string_view text) {
    const std::size_t n = std::min(text.size(), N - 1);
    std::fill(std::begin(field), std::end(field), u'\0');
    std::copy_n(text.data(), n, field);
}
// A text argument of an export; empty for a null pointer.
UnicodeString APIText(const char16_t* text);

// Each search-item kind made from the shared text settings when missing.
void SetupSearchWordKind(std::int32_t kind);
void CreateAPITagHandlers();
void FreeAPITagHandlers();
// "Refresh the tag handler": its modified tag lists reloaded, its language
// that of the shared text settings.
void ReloadTagLists(TTextTagHandler& handler);
std::uint32_t SharedTextLCID();
template <class H> void RefreshTagHandler(H& handler) {
    ReloadTagLists(handler);
    handler.SetLanguage(SharedTextLCID());
}
// Loads each lemma, match, stop and relation list the current tool wants and
// has not loaded; with only_stop, the stop list alone.
void LoadWantedLists(bool only_stop = false);
bool ListLoaded(std::int32_t kind);

// Each frees the old holder of its kind and makes a new one (which clears
// the stop state); false when either failed.
bool CreateAPIZudedevanceHolder();
bool CreateAPIDevodoreHolder(bool ForIndex, bool UsingStoplist, bool UsingLemmalist);
bool CreateAPIZuruvizoHolder();
// Each frees the holder of its kind; false when freeing raised (the holder
// is then left as the failed free left it).
bool FreeAPIZudedevanceHolder();
bool FreeAPIDevodoreHolder();
bool FreeAPIZuruvizoHolder();

// The list saved by format: 0 ".txt", 1 ".xml", 2 ".xlsx", 3 ".rtf" (the
// name's extension replaced); anything else saves nothing and gives false.
bool SaveAPIListAs(TKorvaneholder& holder, TKNBaseLemmaMatchCapableList& list, const UnicodeString& FileName,
                   std::int32_t Format);

// Appends to report the segment of search word n: "(n + 1) word", TAB, the
// hits and, when there are hits, min(10, examples) example lines from the
// first rows of the list (a row beyond its end gives an empty example).
void AppendHitsReport(UnicodeString& report, std::int32_t n, const UnicodeString& word, std::int32_t hits,
                      std::int32_t examples, TZudedevanceList& list);

// Records a failure of an export: the failure text and the run log.
void NoteAPIFailure(const UnicodeString& routine, const UnicodeString& message);
// True, with the failure noted, when a stop was asked while the routine's
// computation ran: what it made is only part of the result.
bool StoppedRun(const UnicodeString& routine);
// The current tool's files are handed back to the controller, which reloads
// them.
void HandFilesBackToController(TKNFileDetails& files);
// With on, every message box the engines would show goes to the run log
// instead (a host program's terminal is its own, and nobody could answer
// it), answered as a user who leaves it would answer; off gives the process
// its boxes back. Only a host on its own turns it on, so the controller's
// own boxes are never touched.
void SendBoxesToRunLog(bool on);
// The library's loading: the core's units started (the shared record opened
// for the tool the host program's name gives, no progress shown) and the
// result buffer cleared.
void APILoadProc();
// Frees every holder, the tag handlers, every tool's files and the
// search-item lists, and the boxes back to the process: the library's
// unloading.
void APIUnloadProc();

} // namespace kn
