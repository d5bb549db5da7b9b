/*
 * Runs a text script of tool jobs against the engine and reports every step to a sink.
 * RunToolScript reads the file, ScriptLineJobs and ParseScriptJob turn each line into ScriptJob
 * records, and TScriptRun sends each job to the steps for its tool. The engine is driven through
 * shared state: the list of files to process, the search words, the computed list and
 * Global_FailureMessage. The order within a job therefore matters: announce it, check its values,
 * load, compute, save, free. A failed step is counted and the script goes on with the next job.
 */
#include "korvane/script_processingU.h"

#include "core/devodore_stuff/devodore_indexer.h"
#include "core/shell/kvane_minimal.h"
#include "engine_api/engine_api.h"
#include "genpack1/Kdef.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_types.h"
#include "genpack1/my_types_mini.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"
#include "sharedbuf/sharedbuf.h"

#include <algorithm>

namespace kn {

namespace {

// Indexed by TScriptKeyword, so the order must match the enum: ParseScriptJob searches for entry k
// and stores what it finds in values[k]. A new keyword needs an entry here, an enum member and a
// higher kScriptKeywordCount; an entry left out would leave a null pointer at the end.
constexpr const char16_t* kKeywordNames[kScriptKeywordCount] = {
    u"corpus",
    u"node",
    u"output",
    u"devodore",
    u"refcorpus",
    u"1_at_a_time",
    u"TXT_format",
    u"XML_format",
    u"RTF_format",
    u"Excel_format",
    u"collocates",
    u"compute_moving_window",
    u"filename",
    u"fetch",
    u"show",
    u"clusters",
    u"excluded_subfolders",
    u"include_subfolders",
};

constexpr char16_t kIndexSuffix[] = u"-index";

// Only the word "true", in any letter case, switches an option on; "1", "yes" and an empty value
// all count as off.
bool IsTrue(const UnicodeString& value) {
    return SameText(value, u"true");
}

// The number the value holds when it is a whole number.
bool WholeNumber(const UnicodeString& value, std::int32_t& number) {
    return !value.empty() && TryStrToInt(value, number);
}

// The line begins with `prefix`, ignoring ASCII case.
bool BeginsWith(const UnicodeString& line, const UnicodeString& prefix) {
    return line.size() >= prefix.size() &&
           SameText(std::u16string_view(line).substr(0, prefix.size()), prefix);
}

// The "n" format takes a floating-point argument, hence the cast; the ".0" leaves out the decimals
// of what is a whole count.
UnicodeString Count(const UnicodeString& pattern, std::int32_t n) {
    return Format(pattern, {static_cast<double>(n)});
}

// Trims before looking, unlike ScriptLineJobs, which compares from the first character. An
// indented "  # note" thus gives no jobs there and is still recognised here, so RunToolScript does
// not report it as an unknown tool.
bool IsBlankOrComment(const UnicodeString& line) {
    const UnicodeString text = Trim(line);
    return text.empty() || text[0] == u'#' || text[0] == u';';
}

UnicodeString NotFound(const UnicodeString& what) {
    return Format(u"%s not found", {what});
}

// One run of a script: its sink and what it has met so far.
class TScriptRun {
public:
    TScriptRun(TScriptReportSink& sink, std::intptr_t rich_text) : sink_(sink), rich_text_(rich_text) {}

    // Only the tt_devodore branch looks at index_wanted. A tool with no branch here adds one
    // problem and the run continues.
    void RunJob(const ScriptJob& job, std::int32_t line_number) {
        switch (job.tool) {
        case tt_devodore:
            RunVoxtalJob(job);
            break;
        case tt_tindral:
            RunTindralJob(job);
            break;
        case tt_zuruvizo:
            RunProminorJob(job);
            break;
        default:
            Problem(Format(u"line %d: %s does not run in a script", {line_number, Tool_Name(job.tool)}));
            break;
        }
    }
    // A line that names no tool: it would otherwise pass without a trace.
    void UnknownLine(const UnicodeString& line, std::int32_t line_number) {
        Problem(Format(u"line %d: unknown tool in \"%s\"", {line_number, line}));
    }

    void AddLine(const UnicodeString& line) { sink_.AddLine(line); }
    std::int32_t Problems() const { return problems_; }

private:
    // `data` is the run that StartJob registered. At most 100 units of the message are copied,
    // fewer if a terminating zero comes first, and a null message leaves the text empty: 3, 8 and
    // "abc" give "3 / 8 abc".
    static void ShowScriptProgress(void* data, std::int32_t n, std::int32_t out_of, const char16_t* message) {
        UnicodeString text;
        if (message != nullptr)
            for (int i = 0; i < 100 && message[i] != 0; ++i)
                text += message[i];
        static_cast<TScriptRun*>(data)->AddLine(Format(u"%d / %d %s", {n, out_of, text}));
    }

    static void SetScriptBarPosition(void* data, std::int32_t position, std::int32_t) {
        MyYieldProcess();
        static_cast<TScriptRun*>(data)->sink_.SetBarPosition(position);
    }

    // A step that did not do its work: its line, when it has one, and a
    // failure counted.
    void Problem(const UnicodeString& line) {
        ++problems_;
        if (!line.empty())
            AddLine(line);
    }
    void Result(const UnicodeString& line) { AddLine(u"\t" + line); }
    // A computation that gave nothing, or left a failure text. Without a
    // text the reason is found here: an input file the job names that is
    // not there, else that nothing was found.
    void Failed(const ScriptJob& job) {
        if (!Global_FailureMessage.empty()) {
            Problem(Global_FailureMessage);
            return;
        }
        bool named = false;
        // Each input that is not there is a problem of its own, so a job with two missing files
        // adds 2 to the result. A name counts as present when it is either a file or a folder.
        for (const TScriptKeyword k : {sk_devodore, sk_refcorpus, sk_collocates, sk_filename}) {
            const UnicodeString& input = job.Value(k);
            if (!input.empty() && !FileExists(input) && !DirectoryExists(input)) {
                Problem(NotFound(input));
                named = true;
            }
        }
        if (!named)
            Problem(NoEntriesFound());
    }
    static UnicodeString NoEntriesFound() { return Format(u"No %s found", {UnicodeString(u"entries")}); }
    // A result of no entries did not do the job's work: it is reported as
    // such and not saved.
    bool Empty(std::int32_t count) {
        if (count > 0)
            return false;
        Problem(NoEntriesFound());
        return true;
    }
    // Both signs are needed: a non-zero result with a failure text left behind still counts as a
    // failure, and Failed then reports that text.
    static bool Succeeded(std::int32_t result) { return result != 0 && Global_FailureMessage.empty(); }

    // Adds one problem for each empty value, so a job lacking both node and output counts twice.
    // Callers list the keywords in enum order, which is the reporting order the header promises.
    void ReportMissing(const ScriptJob& job, std::initializer_list<TScriptKeyword> keywords) {
        for (const TScriptKeyword k : keywords)
            if (job.Value(k).empty())
                Problem(NotFound(ScriptKeywordName(k)));
    }

    // Must come before the engine is asked to compute, since it hands over `this` as the data of
    // both progress procedures. They stay registered between jobs until TBorrowedEngineState
    // unsets them.
    void StartJob(const ScriptJob& job) {
        ::SetCurrentTool(job.tool);
        SetProgressShowProc(&ShowScriptProgress, this);
        SetProgressBarPositionProc(&SetScriptBarPosition, this);
        AddLine(Format(u"*** %s ***", {Tool_Name(job.tool)}));
    }

    // The old list is freed first, so the count tested below is that of this job's corpus and not
    // of files left by an earlier job. A count of 0 is reported under the corpus name and tells
    // the caller to stop.
    bool LoadJobFiles(const ScriptJob& job) {
        FreeFilesToProcess();
        AddAllFiles(job.Value(sk_corpus).c_str(), job.Value(sk_excluded_subfolders).c_str(),
                    job.Value(sk_include_subfolders).empty() ? 0 : -1);
        const std::int32_t n = GetFilesToProcessCount();
        if (n >= 1)
            Result(Count(u"%.0n files loaded", n));
        else
            Problem(NotFound(job.Value(sk_corpus)));
        return n >= 1;
    }

    // Works in two ways. Normally the node is a single search word whose entries are computed,
    // counted and then saved; with one_at_a_time the node is the path of a search-word file, and
    // the output path goes straight into the compute call, so no separate save follows.
    void RunTindralJob(const ScriptJob& job) {
        StartJob(job);
        if (job.Value(sk_corpus).empty() || job.Value(sk_node).empty() || job.Value(sk_output).empty()) {
            ReportMissing(job, {sk_corpus, sk_node, sk_output});
            return;
        }
        if (!LoadJobFiles(job))
            return;
        const UnicodeString& output = job.Value(sk_output);
        if (!job.one_at_a_time) {
            // A typed search word: its mark-up characters are searched for
            // as characters, not taken as the start or end of a tag.
            const UnicodeString node = QuoteTagMarkChars(job.Value(sk_node));
            // Clearing comes before adding, so the quoted node is the only word this job adds. The
            // one-at-a-time way below clears in the same manner before it loads its file.
            SetupSearchWords(0);
            ClearSearchWords(0);
            AddASearchWord(node.c_str(), 0);
            if (!Succeeded(ComputeZudedevance(0, job.save_format))) {
                // The reason is chosen here without Failed, so the input files that Failed checks
                // are not looked at: the engine's text is used if there is one, else "No entries
                // found".
                Problem(Global_FailureMessage.empty() ? NoEntriesFound() : Global_FailureMessage);
                return;
            }
            Result(Format(u"%s: %.0n found",
                          {UnicodeString(u"entries"), static_cast<double>(GetZudedevanceCount())}));
            if (Empty(GetZudedevanceCount())) {
                FreeUpConc();
                return;
            }
            if (SaveZudedevance(output.c_str(), job.save_format, rich_text_) != 0) {
                Result(Format(u"%s saved OK", {UnicodeString(GetSavedZudedevanceFilename())}));
                FreeUpConc();
            } else {
                Problem(Format(u"Failed to save %s", {output}));
            }
            return;
        }
        SetupSearchWords(0);
        ClearSearchWords(0);
        // Checks the folder and not the file, as the output itself need not exist yet. The problem
        // line gives the keyword "output", not the path.
        if (!DirectoryExists(ExtractFileDir(output))) {
            Problem(NotFound(ScriptKeywordName(sk_output)));
            return;
        }
        // Here the node names the search-word file, as it stands.
        const UnicodeString& words_file = job.Value(sk_node);
        if (!FileExists(words_file)) {
            Problem(NotFound(words_file));
            return;
        }
        TConcSettingsRec32 settings{};
        // The settings are read twice on purpose: this first copy supplies the number of entries
        // wanted while the words are loaded, and the second, after a possible `fetch`, supplies it
        // for the compute call.
        GetConcSaveRec(settings);
        if (LoadSearchWordsFromFile(words_file.c_str(), settings.entries_wanted_per_sw) == 0) {
            Problem(Format(u"problem handling %s", {UnicodeString(u"script")}) + u":\r\nsearch-word file");
            return;
        }
        std::int32_t fetch = 0;
        // Only a whole number above 0 changes the shared setting; with "0", "-5", "many" or no
        // value at all the setting in force is used.
        if (WholeNumber(job.Value(sk_fetch), fetch) && fetch > 0)
            SetConcSaveRecEntriesWantedPerSw(fetch);
        GetConcSaveRec(settings);
        std::int32_t show = 0;
        // Set back to 0 after a failed conversion, so the result does not depend on what the
        // conversion left in `show`.
        if (!WholeNumber(job.Value(sk_show), show))
            show = 0;
        const std::int32_t n =
            ComputeZudedevanceHits(output.c_str(), settings.entries_wanted_per_sw, show, -1);
        if (n >= 1 && Global_FailureMessage.empty()) {
            Result(Count(u"%.0n entries found", n));
            Result(Format(u"%s saved OK", {output}));
        } else {
            Problem(Global_FailureMessage.empty() ? NoEntriesFound() : Global_FailureMessage);
        }
    }

    // Compares the list named by devodore with the one named by refcorpus. All missing values, or
    // all missing files, are reported before giving up, so the user sees them together instead of
    // one per run.
    void RunProminorJob(const ScriptJob& job) {
        StartJob(job);
        if (job.Value(sk_output).empty() || job.Value(sk_devodore).empty() ||
            job.Value(sk_refcorpus).empty()) {
            ReportMissing(job, {sk_output, sk_devodore, sk_refcorpus});
            return;
        }
        // The lists compared are named when they are not there: the engine
        // would only fail.
        bool missing = false;
        for (const TScriptKeyword k : {sk_devodore, sk_refcorpus})
            if (!FileExists(job.Value(k))) {
                Problem(NotFound(job.Value(k)));
                missing = true;
            }
        if (missing)
            return;
        const UnicodeString& output = job.Value(sk_output);
        if (!Succeeded(ComputeZurUvizo(job.one_at_a_time ? -1 : 0, job.save_format,
                                       job.Value(sk_devodore).c_str(), job.Value(sk_refcorpus).c_str()))) {
            Failed(job);
            return;
        }
        Result(Count(u"%.0n entries found", GetKeyDevodoreCount()));
        if (Empty(GetKeyDevodoreCount())) {
            FreeUpZuruvizo();
            return;
        }
        if (SaveKeyDevoDore(output.c_str(), job.save_format, rich_text_) != 0) {
            Result(Format(u"%s saved OK", {UnicodeString(GetSavedKeyDevodoreFilename())}));
            FreeUpZuruvizo();
        } else {
            Problem(Format(u"Failed to save %s", {output}));
        }
    }

    // The engine fills `pair` through the pointer, and the two numbers go into the report line.
    // Success is judged by Global_FailureMessage alone, so Failed is entered here only with a text
    // to show. RunVoxtalJob has already announced the job and checked the values.
    void RunCollocatesJob(const ScriptJob& job) {
        std::int32_t pair[2] = {0, 0};
        ComputeAndSaveCollocatesForWholeDevoDore(pair, job.Value(sk_output).c_str(),
                                                 job.Value(sk_collocates).c_str());
        if (!Global_FailureMessage.empty()) {
            Failed(job);
            return;
        }
        AddLine(
            Format(u"%d / %d saved in %s using current settings", {pair[0], pair[1], job.Value(sk_output)}));
        FreeUpConc();
    }

    // With moving_window the work starts from `filename` and returns early; `output` may then be
    // empty, because RunVoxtalJob lets such a job through without it. Otherwise the index is made
    // from the output name with its extension changed, so "big.lst" is passed as "big.tokens".
    void RunIndexJob(const ScriptJob& job) {
        const UnicodeString& output = job.Value(sk_output);
        if (job.moving_window) {
            if (!Succeeded(ComputeAndSaveIndexMovingWindow(job.Value(sk_filename).c_str()))) {
                Failed(job);
                return;
            }
            Result(Format(u"%s saved OK", {UnicodeString(GetSavedDevodoreIndexMovingWindowFilename())}));
            FreeUpDevodore();
            return;
        }
        if (!Succeeded(ComputeDevoDoreIndex(ChangeFileExt(output, u".tokens").c_str()))) {
            Failed(job);
            return;
        }
        // Copied into a string of its own because it is needed twice: for the report and as the
        // input of the cluster computation that may follow.
        const UnicodeString index = GetSavedDevodoreIndexFilename();
        Result(Format(u"%s saved OK", {index}));
        if (!job.Value(sk_clusters).empty()) {
            // A size that is no whole number computes no clusters.
            std::int32_t size = 0;
            // The tests run from cheap to costly: is it a number, does ClusterSizesRefusal object,
            // does the computation succeed. With clusters="three" the line is "clusters not
            // found"; with "3" and output "big.lst" the name "big.lst" is passed for the result. A
            // failure here does not undo the index already reported, and the engine's data is
            // freed in every case.
            if (!WholeNumber(job.Value(sk_clusters), size))
                Problem(NotFound(ScriptKeywordName(sk_clusters)));
            else if (const UnicodeString refusal = ClusterSizesRefusal(size, size); !refusal.empty())
                Problem(refusal);
            else if (Succeeded(ComputeDevoDoreClusters(size, index.c_str(),
                                                       ChangeFileExt(output, u".lst").c_str())))
                Result(Format(u"%s saved OK", {UnicodeString(GetSavedDevodoreFilename())}));
            else
                Failed(job);
        }
        FreeUpDevodore();
    }

    // The values given decide the work, and the order of the tests is the precedence: collocates
    // with output comes first, even when a corpus is also named; then the index, when the line
    // asked for it; then the plain list.
    void RunVoxtalJob(const ScriptJob& job) {
        StartJob(job);
        const UnicodeString& corpus = job.Value(sk_corpus);
        const UnicodeString& output = job.Value(sk_output);
        const UnicodeString& collocates = job.Value(sk_collocates);
        if (!collocates.empty() && !output.empty()) {
            // The file must carry the extension .lst, in any letter case; another name is reported
            // as not found without being opened.
            if (SameText(ExtractFileExt(collocates), u".lst"))
                RunCollocatesJob(job);
            else
                Problem(NotFound(collocates));
            return;
        }
        const bool corpus_run = !corpus.empty() && !output.empty();
        // Two sets of values may pass: corpus with output, or filename with the moving window.
        // Files are loaded only for the first, since the second names no complete corpus run.
        if (!corpus_run && !(!job.Value(sk_filename).empty() && job.moving_window)) {
            ReportMissing(job, {sk_corpus, sk_output, sk_collocates});
            return;
        }
        if (corpus_run && !LoadJobFiles(job))
            return;
        if (job.index_wanted) {
            RunIndexJob(job);
            return;
        }
        if (!Succeeded(ComputeDevoDore(job.one_at_a_time ? -1 : 0, job.save_format, output.c_str()))) {
            Failed(job);
            return;
        }
        // Here the compute call was given the output path and the count is of files, so nothing is
        // left to save.
        if (job.one_at_a_time) {
            Result(Count(u"%.0n files saved", GetDevodoreCount()));
            FreeUpDevodore();
            return;
        }
        // An empty result gets two lines: "0 entries found" here, then the problem "No entries
        // found" from Empty, which also makes the job count as failed.
        Result(Count(u"%.0n entries found", GetDevodoreCount()));
        if (Empty(GetDevodoreCount())) {
            FreeUpDevodore();
            return;
        }
        if (SaveDevoDore(output.c_str(), job.save_format, rich_text_) != 0) {
            Result(Format(u"%s saved OK", {UnicodeString(GetSavedDevodoreFilename())}));
            FreeUpDevodore();
        } else {
            Problem(Format(u"Failed to save %s", {output}));
        }
    }

    // Held by reference, so the sink must outlive the run.
    TScriptReportSink& sink_;
    std::intptr_t rich_text_;
    std::int32_t problems_ = 0;
};

// The silent-errors flag and the current tool belong to the program that
// runs the script: the run borrows them. The engine's progress procedures
// point into the run, so they go with it.
class TBorrowedEngineState {
public:
    // Takes its copies on construction, so it has to be created before anything changes the flag
    // or the tool, as RunToolScript does with its first statement.
    TBorrowedEngineState()
        : run_without_error_messages_(Global_run_without_error_messages), tool_(current_tool_var) {}
    // Runs on a normal return and when an exception leaves RunToolScript. Locals are destroyed in
    // reverse order, so the run is already gone by now and the procedures pointing to it must not
    // stay registered.
    ~TBorrowedEngineState() {
        SetProgressShowProc(nullptr, nullptr);
        SetProgressBarPositionProc(nullptr, nullptr);
        Global_run_without_error_messages = run_without_error_messages_;
        current_tool_var = tool_;
    }
    // A copy would put the saved values back a second time, possibly over later changes.
    TBorrowedEngineState(const TBorrowedEngineState&) = delete;
    TBorrowedEngineState& operator=(const TBorrowedEngineState&) = delete;

private:
    bool run_without_error_messages_;
    tool_type tool_;
};

} // namespace

// A number beyond the last keyword gives an empty string, not a read past the table.
UnicodeString ScriptKeywordName(TScriptKeyword keyword) {
    return keyword < kScriptKeywordCount ? UnicodeString(kKeywordNames[keyword]) : UnicodeString();
}

bool ScriptKeywordValue(const UnicodeString& text, const UnicodeString& quote, int start,
                        UnicodeString& value) {
    const int q1 = Pos(quote, text, start);
    // The quote may start at `start` or up to four characters later, which leaves room for spaces
    // or the rest of a separator. Each failing return leaves `value` as it was, so a caller can
    // try another quote on the same string.
    if (q1 == 0 || q1 - start >= 5)
        return false;
    if (Pos(quote, text, q1 + 1) == 0)
        return false;
    const int v = q1 + static_cast<int>(quote.size());
    const int q2 = Pos(quote, text, v);
    if (q2 == 0)
        return false;
    // Positions count from 1. For ="abc" with start 2 the opening quote is at 2, v is 3 and q2 is
    // 6, so three characters from 3 are copied: abc. Two adjacent quotes give an empty value and
    // still return true.
    value = Copy(text, v, q2 - v);
    return true;
}

ScriptJob ParseScriptJob(std::uint8_t tool, bool index_wanted, const UnicodeString& rest) {
    ScriptJob job;
    job.tool = tool;
    job.index_wanted = index_wanted;
    // Keywords are found in the folded text but values are cut from `rest`, so paths keep their
    // letter case. This relies on both strings having the same length and positions.
    const UnicodeString folded = LowerCase(rest);
    for (int k = 0; k < kScriptKeywordCount; ++k) {
        const UnicodeString keyword = LowerCase(kKeywordNames[k]);
        const int p = Pos(keyword, folded);
        if (p == 0)
            continue;
        int start = p + static_cast<int>(keyword.size());
        // Collocates are written with " of " before the value, the other keywords with "=". In '
        // corpus="x"' the keyword is at 2, so the search for "=" starts at 8, finds it there, and
        // the value is looked for from 9. Starting at the "o" of " of " still leaves the quote
        // within reach, three characters on.
        const int q = Pos(k == sk_collocates ? u" of " : u"=", rest, start);
        if (q > 0)
            start = q + 1;
        // Doubled quotes are tried first: with a single quote, ""abc"" would open and close at
        // once and give an empty value.
        if (!ScriptKeywordValue(rest, u"\"\"", start, job.values[k]))
            ScriptKeywordValue(rest, u"\"", start, job.values[k]);
    }
    std::int32_t size = 0;
    if (WholeNumber(job.Value(sk_clusters), size))
        job.cluster_size = size;
    job.moving_window = IsTrue(job.Value(sk_compute_moving_window));
    job.one_at_a_time = IsTrue(job.Value(sk_1_at_a_time));
    // The order is the precedence, not that of the enum: the first keyword that is "true" wins.
    // With both TXT_format and XML_format on, the job gets 0; with none on, it keeps
    // kScriptOwnListFormat.
    const std::pair<TScriptKeyword, std::uint8_t> formats[] = {
        {sk_TXT_format, 0}, {sk_RTF_format, 3}, {sk_Excel_format, 2}, {sk_XML_format, 1}};
    for (const auto& [keyword, format] : formats)
        if (IsTrue(job.Value(keyword))) {
            job.save_format = format;
            break;
        }
    return job;
}

std::vector<ScriptJob> ScriptLineJobs(const UnicodeString& line) {
    std::vector<ScriptJob> jobs;
    if (line.empty() || line[0] == u'#' || line[0] == u';')
        return jobs;
    for (int tool = 0; tool <= kHighestToolNumber; ++tool) {
        const UnicodeString name = Tool_Name(tool);
        // An empty name would count as the beginning of every line and add a job to each of them.
        if (name.empty())
            continue;
        const UnicodeString indexed = name + kIndexSuffix;
        // The longer form is tested first, because a line beginning with the name and "-index"
        // also begins with the plain name and would otherwise become a job without index_wanted.
        if (BeginsWith(line, indexed))
            jobs.push_back(
                ParseScriptJob(static_cast<std::uint8_t>(tool), true, line.substr(indexed.size())));
        else if (BeginsWith(line, name))
            jobs.push_back(ParseScriptJob(static_cast<std::uint8_t>(tool), false, line.substr(name.size())));
    }
    return jobs;
}

std::int32_t RunToolScript(const UnicodeString& script_file, TScriptReportSink& sink,
                           std::intptr_t rich_text) {
    // Declared first so that it is destroyed last, and before the flag is changed below. Loading
    // the script can raise, and the flag must be put back then too.
    TBorrowedEngineState borrowed;
    Global_FailureMessage.clear();
    Global_run_without_error_messages = true;
    sink.Clear();
    TStringList script;
    script.LoadFromFile(script_file);
    TScriptRun run(sink, rich_text);
    for (int i = 0; i < script.Count(); ++i) {
        const UnicodeString& line = script.Strings(i);
        const std::vector<ScriptJob> jobs = ScriptLineJobs(line);
        // Only lines that yield no job and are neither blank nor comment are reported. Numbers in
        // the report count from 1, hence i + 1.
        if (jobs.empty() && !IsBlankOrComment(line))
            run.UnknownLine(line, i + 1);
        for (const ScriptJob& job : jobs)
            run.RunJob(job, i + 1);
    }
    run.AddLine(Format(u"****** %s ******", {UpperCase(u"finished")}));
    return run.Problems();
}

} // namespace kn
