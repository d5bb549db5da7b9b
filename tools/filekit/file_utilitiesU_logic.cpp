/*
 * Makes the texts for the compare, delete and chunker pages, and looks for files with zero
 * characters or missing data. For a hole run, Begin must come first, as it stores the settings and
 * resets the counters and remembered answers; ProcessFile then tests one file at a time, and End
 * lists totals from those counters. TestFileForHole only reads, while ProcessFile decides on
 * listing, asking and moving to the trash. Questions and list lines leave through the Ask and
 * Listed callbacks, either of which may be unset.
 */
#include "tools/filekit/file_utilitiesU_logic.h"

#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/file_services.h"
#include "suite/Kvane_error_dlgs_1.h"

#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <vector>

namespace kn::file_utilities {
namespace {

constexpr std::int32_t kHoleContextLength = 50;

// The text before the hole: UTF-16 units, or bytes in the system code page.
UnicodeString ContextBefore(const std::string& bytes, std::size_t hole, bool utf16) {
    if (utf16) {
        // A hole at byte 240 is unit 120, so units 70 to 119 are taken. Each is put together low
        // byte first.
        const std::size_t units = hole / 2;
        const std::size_t first = units > kHoleContextLength ? units - kHoleContextLength : 0;
        UnicodeString text;
        for (std::size_t i = first; i < units; ++i)
            text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                                 (static_cast<unsigned char>(bytes[2 * i + 1]) << 8)));
        // The byte-order mark can be in the text only when the context reaches back to the start
        // of the file.
        if (text.starts_with(u'\xFEFF'))
            text.erase(0, 1);
        return text;
    }
    const std::size_t first = hole > kHoleContextLength ? hole - kHoleContextLength : 0;
    return AnsiBytesToUnicode(std::string_view(bytes).substr(first, hole - first));
}

} // namespace

UnicodeString MatchLabelText(double percent, bool line_breaks_ignored) {
    UnicodeString text = Format(u"first %3.2f %% match", {percent});
    if (line_breaks_ignored)
        text += u"\n(carriage-returns and line-breaks ignored)";
    return text;
}

// Mask *.txt and root /texts with sub-folders give "delete *.txt text files in /texts and all
// sub-folders of it".
UnicodeString DeleteQuestion(const UnicodeString& mask, const UnicodeString& root, bool sub_folders) {
    UnicodeString text = u"delete " + Format(u"%s text files", {mask}) + u" " + Format(u"in %s", {root});
    if (sub_folders)
        text += u" and all sub-folders of it";
    return text;
}

UnicodeString ChunkerProblems(const UnicodeString& file, std::int64_t chunk_kb, const UnicodeString& folder) {
    std::vector<UnicodeString> lines;
    if (file.empty()) {
        lines.emplace_back(u"no file specified");
    } else if (!FileExists(file)) {
        lines.push_back(Format(u"%s not found", {file}));
    } else if (chunk_kb >= 0) {
        struct stat st {};
        // The file must be strictly bigger: for 100 Kb the limit is 102400 bytes, and a file of
        // exactly that size is refused. A failing stat gives the same message.
        if (stat(Utf16ToUtf8(file).c_str(), &st) != 0 || st.st_size <= chunk_kb * 1024)
            lines.emplace_back(u"file isn't bigger than chunk size");
    }
    // The folder is tested whatever the file test gave, so both problems can be shown together,
    // the second after "&& " on its own line.
    if (!DirectoryExists(folder))
        lines.push_back(Format(u"%s isn't a folder", {u"\"" + folder + u"\""}));
    UnicodeString text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i == 0 ? u"" : u"\n&& ") + lines[i];
    return text;
}

THoleTest TestFileForHole(const UnicodeString& name) {
    THoleTest test;
    std::ifstream in(Utf16ToUtf8(name), std::ios::binary);
    struct stat st {};
    // Opening alone is not enough, since a folder or device may open too; whatever is not a
    // regular file keeps the default verdict, unreadable.
    if (!in || stat(Utf16ToUtf8(name).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return test;
    if (st.st_size == 0) {
        test.verdict = THoleVerdict::zero_size;
        return test;
    }
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Without a byte-order mark, a non-zero first byte followed by a zero, such as 41 00, is taken
    // as UTF-16. Read as bytes, that ordinary zero high byte would count as a hole.
    const bool utf16 = bytes.size() >= 3 &&
                       ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] != '\0' && bytes[1] == '\0'));
    std::size_t hole = std::string::npos;
    if (utf16) {
        // Stepping by whole units matters: in 41 00 00 01 the two zeros are neighbours but belong
        // to different characters, so there is no hole.
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            if (bytes[i] == '\0' && bytes[i + 1] == '\0') {
                hole = i;
                break;
            }
    } else {
        hole = bytes.find('\0');
    }
    // With no zero found, fewer bytes than the stated size means that reading stopped early; the
    // hole then begins where the data ends.
    if (hole == std::string::npos && static_cast<std::int64_t>(bytes.size()) < st.st_size)
        hole = bytes.size();
    if (hole == std::string::npos) {
        test.verdict = THoleVerdict::whole;
        return test;
    }
    test.verdict = THoleVerdict::hole;
    // The share is taken of the stated size, not of the bytes read: a hole at byte 750 of 1000
    // gives 75.
    test.percent = static_cast<std::int32_t>(Round(static_cast<double>(hole) * 100.0 / st.st_size));
    test.context = ContextBefore(bytes, hole, utf16);
    return test;
}

void THoleRun::List(const UnicodeString& line) {
    if (Listed)
        Listed(line);
}

void THoleRun::Begin(const THoleRunSettings& settings, std::int32_t files_found) {
    settings_ = settings;
    holes_skipped = 0;
    holes_deleted = 0;
    ask_again_ = true;
    skip_all_ = false;
    List(Format(u"processing %.0n files", {static_cast<double>(files_found)}));
}

bool THoleRun::AskSkipFileWithHole(const UnicodeString& name, const THoleTest& test) {
    // True means the file is kept. Without confirmation the answer is false, so ProcessFile goes
    // on to the trash without asking.
    if (!settings_.confirm_first)
        return false;
    // After a "to all" answer the remaining hole files of the run get skip_all_ without a
    // question, until Begin resets both flags.
    if (!ask_again_)
        return skip_all_;
    // No deletes here, so the question says so.
    const UnicodeString context = test.context + u"\r\rA file not skipped is moved to the trash.";
    // Without a question to ask, nothing is deleted.
    switch (Ask ? Ask(name, test.percent, context) : Kvane_error_dlgs_1::kAnswerYes) {
    case Kvane_error_dlgs_1::kAnswerOK:
    case Kvane_error_dlgs_1::kAnswerYes:
        return true;
    case Kvane_error_dlgs_1::kAnswerYesToAll:
        ask_again_ = false;
        skip_all_ = true;
        return true;
    case Kvane_error_dlgs_1::kAnswerNoToAll:
        ask_again_ = false;
        skip_all_ = false;
        return false;
    case Kvane_error_dlgs_1::kAnswerCancel:
    case Kvane_error_dlgs_1::kAnswerNo:
        return false;
    default:
        // An answer the question does not offer deletes nothing.
        return true;
    }
}

void THoleRun::ProcessFile(const UnicodeString& name) {
    const THoleTest test = TestFileForHole(name);
    switch (test.verdict) {
    case THoleVerdict::zero_size:
        // Empty files are moved without a question, even when confirmation is on. If the move
        // fails, the file is listed as having 0 size and holes_deleted stays unchanged.
        if (settings_.delete_all_found && MoveFileToTrash(name)) {
            ++holes_deleted;
            List(Format(u"%s deleted, as its size=0", {name}));
        } else {
            List(Format(u"%s has 0 size", {name}));
        }
        return;
    case THoleVerdict::hole:
        break;
    default:
        return;
    }
    // The question is put only when deleting is on; a run that just lists never asks.
    const bool skip = settings_.delete_all_found && AskSkipFileWithHole(name, test);
    if (settings_.delete_all_found && !skip && MoveFileToTrash(name)) {
        ++holes_deleted;
        List(Format(u"%s deleted", {name}));
        return;
    }
    // Reached when the run only lists, when the user keeps the file, and when the move to the
    // trash fails, so holes_skipped counts all three.
    ++holes_skipped;
    List(settings_.delete_all_found ? Format(u"%s skipped", {name}) : name + u" has a \"hole\"");
}

void THoleRun::End(std::int32_t files_found) {
    List(Format(u"%.0n deleted", {static_cast<double>(holes_deleted)}));
    // The rest is found by subtraction: 200 files with 3 deleted and 7 skipped leave 190, listed
    // as 95%. The test for files_found avoids dividing by zero after an empty search.
    const std::int32_t whole = files_found - holes_deleted - holes_skipped;
    const std::int64_t percent = files_found > 0 ? Round(whole * 100.0 / files_found) : 0;
    List(Format(u"%.0n (%d%%) without \"holes\"", {static_cast<double>(whole), percent}));
}

} // namespace kn::file_utilities
