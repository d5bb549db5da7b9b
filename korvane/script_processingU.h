// Batch scripts of tool jobs: each line names a tool (Voxtal, Tindral,
// Prominor, optionally followed by "-index") and gives its inputs and
// outputs as keyword="value" pairs; the runner turns every line into calls
// on the engine interface and reports each step as a line. The page that
// shows a script's results and the unattended run each give their own sink.
#pragma once

#include "platform/rtl/ustring.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kn {

// The keywords of a job line; a job's values are kept in this order, which
// is also the order in which missing ones are reported.
enum TScriptKeyword : std::uint8_t {
    sk_corpus,
    sk_node,
    sk_output,
    sk_devodore,
    sk_refcorpus,
    sk_1_at_a_time,
    sk_TXT_format,
    sk_XML_format,
    sk_RTF_format,
    sk_Excel_format,
    sk_collocates,
    sk_compute_moving_window,
    sk_filename,
    sk_fetch,
    sk_show,
    sk_clusters,
    sk_excluded_subfolders,
    sk_include_subfolders,
};
inline constexpr int kScriptKeywordCount = 18;

// The keyword as written in a script ("corpus", "1_at_a_time", ...).
UnicodeString ScriptKeywordName(TScriptKeyword keyword);

// The save format a job hands to the engine when no format keyword is "true":
// the tool's own saved-list file.
inline constexpr std::uint8_t kScriptOwnListFormat = 4;

struct ScriptJob {
    std::array<UnicodeString, kScriptKeywordCount> values;
    std::uint8_t tool = 0;
    bool index_wanted = false;
    std::uint8_t save_format = kScriptOwnListFormat;
    bool one_at_a_time = false;
    bool moving_window = false;
    std::int32_t cluster_size = 0;

    const UnicodeString& Value(TScriptKeyword keyword) const { return values[keyword]; }
};

// The value that follows position `start` (1-based) of `text`: it must open
// with `quote` within the next five characters and close with it again.
// False when it does not.
bool ScriptKeywordValue(const UnicodeString& text, const UnicodeString& quote, int start,
                        UnicodeString& value);

// The job of a line whose tool name (and "-index") has been taken off.
// Keywords are looked for anywhere in the rest, ignoring case: the first
// occurrence counts, even inside another keyword or an earlier value.
ScriptJob ParseScriptJob(std::uint8_t tool, bool index_wanted, const UnicodeString& rest);

// The jobs a script line gives: one for every tool whose display name begins
// the line (compared from its first character, ignoring case). Empty lines
// and lines opening with "#" or ";" give none.
std::vector<ScriptJob> ScriptLineJobs(const UnicodeString& line);

// Where a run reports. AddLine takes one entry (it may hold a CR LF);
// SetBarPosition a percentage while the engine works (the sink moves its bar
// only when the position differs from the bar's).
class TScriptReportSink {
public:
    virtual ~TScriptReportSink() = default;
    virtual void Clear() {}
    virtual void AddLine(const UnicodeString& line) = 0;
    virtual void SetBarPosition(std::int32_t position) = 0;
};

// Runs every line of the script file through the engine interface and ends
// with "****** FINISHED ******". Problems are reported as lines and the run
// goes on; the result is the number of jobs or steps that failed. A script
// that cannot be read raises. `rich_text` is handed to the save exports. The
// silent-errors flag and the current tool are as before once the run ends,
// also when it raises, and the engine's progress procedures are unset.
std::int32_t RunToolScript(const UnicodeString& script_file, TScriptReportSink& sink,
                           std::intptr_t rich_text = 0);

} // namespace kn
