// The rules of the file utilities window's simple pages, apart from the
// window: the texts of the compare, count-and-delete and chunker pages, and
// the "Find Holes" run with its per-file test.
#pragma once

#include "platform/rtl/ustring.h"

#include <cstdint>
#include <functional>

namespace kn::file_utilities {

// "Compare 2 Files": "first 75.00 % match", with a second line when the
// comparer ignored line breaks.
UnicodeString MatchLabelText(double percent, bool line_breaks_ignored);

// "Count and/or Delete": the question of "Delete now".
UnicodeString DeleteQuestion(const UnicodeString& mask, const UnicodeString& root, bool sub_folders);

// "File Chunker": what keeps "Copy" (with a file, the chunk size in Kb and
// the chunk folder) or "Restore" (chunk_kb below 0: no size test) from
// running, one failed condition a line, every line after the first preceded
// by "&& "; empty when it may run.
UnicodeString ChunkerProblems(const UnicodeString& file, std::int64_t chunk_kb, const UnicodeString& folder);

// "Find Holes"
enum class THoleVerdict : std::uint8_t { unreadable, zero_size, hole, whole };
struct THoleTest {
    THoleVerdict verdict = THoleVerdict::unreadable;
    // For a hole: the first zero's place as a rounded percentage of the
    // size, and at most 50 characters of the text before it.
    std::int32_t percent = 0;
    UnicodeString context;
};
// Reads the file whole: a zero character (a zero unit in UTF-16 text, else
// a zero byte) or a read shorter than the size is a hole.
THoleTest TestFileForHole(const UnicodeString& name);

// The settings of one run.
struct THoleRunSettings {
    UnicodeString folder;
    UnicodeString mask;
    bool sub_folders = true;
    bool delete_all_found = true;
    bool confirm_first = true;
};

// A run over the files of a folder: each file is tested, empty and hole
// files listed, and, when deleting, moved to the desktop's trash unless the
// user skips them.
class THoleRun {
public:
    // Asks whether a hole file is to be skipped (FileHasHolesSoSkipIt's
    // answers).
    std::function<int(const UnicodeString& name, std::int32_t percent, const UnicodeString& context)> Ask;
    // A new line of the list.
    std::function<void(const UnicodeString& line)> Listed;

    // The counters of the run.
    std::int32_t holes_skipped = 0;
    std::int32_t holes_deleted = 0;

    // Starts a run over `files_found` files: the counters and the questions
    // are reset and "processing n files" listed.
    void Begin(const THoleRunSettings& settings, std::int32_t files_found);
    // One file (the iterator's per-file event).
    void ProcessFile(const UnicodeString& name);
    // Lists the totals of the run.
    void End(std::int32_t files_found);

private:
    // Whether the hole file is to be skipped, asking when the settings say so.
    bool AskSkipFileWithHole(const UnicodeString& name, const THoleTest& test);
    void List(const UnicodeString& line);

    THoleRunSettings settings_;
    bool ask_again_ = true;
    // The answer that holds once the user stopped the questions.
    bool skip_all_ = false;
};

} // namespace kn::file_utilities
