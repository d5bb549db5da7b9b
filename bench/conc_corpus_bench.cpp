// Makes a zudedevance of one search word over the first n text files of a
// corpus folder through the zudedevance holder, as the zudedevancer does
// (reader, search, line assembly, list), saves it as a ".tdr" file and reads
// that back into a new holder.
//
//   bench_conc_corpus <corpus folder> <word> <files> <scratch folder> [--threads N]
//
// The program runs in an instance of its own on the shared record's
// defaults, set for English, with every hit kept (no limit, no sampling, no
// near-hit avoidance, no context or exclusion words, no automatic duplicate
// removal), fast minimal processing on (no analyses) and 500 characters of
// each line kept. The word is typed as a user would: any case, whole word.
// --threads N gives the holder's thread count: 1 searches the texts one
// after another, 0 (the default) on as many threads as the machine has
// cores, N on at most N of them.
//
// Prints one line of name-value pairs:
//   lines <kept lines> seconds <s> cpu <s> start_kb <resident memory before
//   the run> peak_kb <peak resident memory at the end of the run> save_s <s>
//   read_s <s> tdr_bytes <size of the ".tdr"> read_lines <lines read back>
//   digest <what identifies the lines, see LinesDigest> threads <threads
//   used> taken <texts taken as a worker thread searched them>
// Exits 1 when the run fails or the lines read back differ from those made.
#include "bench_process.h"
#include "core/input/TagHandlingGeneral.h"
#include "core/input/shared_chosen_files.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "genpack1/Kdef.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_types_mini.h"
#include "platform/rtl/ustring.h"
#include "platform/win/instance.h"
#include "platform/win/messages.h"
#include "sharedbuf/sharedbuf.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using kn::bench::CpuSeconds;
using kn::bench::TextFiles;

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kEnglish = 1033;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The resident memory of this process now, in KB.
long ResidentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long PeakResidentKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// What identifies the lines: each row's text number, byte position, word
// number, percent of file, midpoint and line, folded together, so that runs
// of two builds can be compared.
std::uint64_t LinesDigest(kn::TZudedevanceList& list) {
    std::uint64_t digest = 1469598103934665603ull;
    auto fold = [&digest](std::uint64_t v) { digest = (digest ^ v) * 1099511628211ull; };
    const bool wide = list.IsTextFormatUnicode();
    for (std::int32_t r = 0; r < list.Count(); ++r) {
        const kn::TTindralEntryRec& d = list.Entry(r)->fData;
        fold(static_cast<std::uint64_t>(d.filenum_1_based_original));
        fold(static_cast<std::uint64_t>(d.byte_position));
        fold(static_cast<std::uint64_t>(d.word_num));
        std::uint32_t percent = 0;
        std::memcpy(&percent, &d.percent_of_file, sizeof percent);
        fold(percent);
        fold(static_cast<std::uint64_t>(d.midpoint));
        // A line sharing its characters with the line before has no 0 of
        // its own: it is read through its count.
        const kn::TLineChars chars = kn::LineCharsOf(d, wide);
        for (std::int32_t i = 0; i < chars.Length(); ++i)
            fold(static_cast<std::uint64_t>(chars.At(i)));
    }
    return digest;
}

std::unique_ptr<kn::T_WholeTindralHolder> NewHolder(kn::TTindralTextTagHandler& tags) {
    return std::make_unique<kn::T_WholeTindralHolder>(kn::lt_zudedevance_list, nullptr, &tags, false, false);
}

} // namespace

int main(int argc, char** argv) {
    using namespace kn;
    const bool threads_given = argc == 7 && std::strcmp(argv[5], "--threads") == 0;
    if (argc != 5 && !threads_given) {
        std::fprintf(stderr, "usage: %s <corpus folder> <word> <files> <scratch folder> [--threads N]\n",
                     argv[0]);
        return 2;
    }
    const int threads = threads_given ? std::atoi(argv[6]) : 0;
    if (threads < 0) {
        std::fprintf(stderr, "--threads takes 0 (one per core) or more\n");
        return 2;
    }
    const std::string instance = "benchconc" + std::to_string(getpid());
    setenv("KORVANE_INSTANCE", instance.c_str(), 1);
    Global_YieldProcessProc = TYieldProcessProc::Function<&ProcessPendingMessages>();
    current_tool_var = tt_tindral;

    ::SetupSharedbufSharing();
    ::SetAllDefaults();
    TTextsett_rec32 text{};
    ::GetTextSettings(text);
    text.language_info.lcid = kEnglish;
    text.language_info.win_codepage = 1252;
    ::SetTextSettings(text);
    ::SetUseUserFilter(false, tt_tindral);
    ::SetRandomising(false);
    ::SetFastMinimalProcessing(true, tt_tindral);
    ::SetRemoveDuplicatesAutomatically(tt_tindral, false);
    TConcSettingsRec32 conc{};
    ::GetConcSaveRec(conc);
    conc.entries_wanted_per_sw = INT32_MAX - 1;
    conc.avoid_hits_within_X_words = -1;
    conc.with_context = 0;
    conc.with_exclusion = 0;
    conc.characters_to_save_on_disk = 500;
    ::SetConcSaveRec(conc);

    std::vector<std::string> files = TextFiles(argv[1]);
    const std::size_t wanted = static_cast<std::size_t>(std::max(0, std::atoi(argv[3])));
    if (files.size() > wanted)
        files.resize(wanted);
    if (files.empty()) {
        std::fprintf(stderr, "no text files in %s\n", argv[1]);
        return 1;
    }
    const std::filesystem::path tdr = std::filesystem::path(argv[4]) / "bench.tdr";

    int status = 0;
    {
        TTindralTextTagHandler tags(kEnglish, 1252);
        TKNFileDetails chosen(false, tt_tindral);
        for (const std::string& f : files)
            if (!chosen.ToolAddAFile(Utf8ToUtf16(f))) {
                std::fprintf(stderr, "cannot choose %s\n", f.c_str());
                return 1;
            }
        TSearchWordItems items(TIgnore_tag{}, kEnglish, false);
        items.AddedSearchWords(Utf8ToUtf16(argv[2]));

        auto holder = NewHolder(tags);
        holder->SetSearchThreads(threads);
        const long start_kb = ResidentKilobytes();
        const auto start = Clock::now();
        const double cpu_start = CpuSeconds();
        bool converted = false;
        if (!holder->MakeZudedevance(chosen, items, false, false, simple_list, lt_zudedevance_list, converted,
                                     0, nullptr, nullptr, nullptr)) {
            std::fprintf(stderr, "the zudedevance failed\n");
            status = 1;
        }
        const double seconds = SecondsSince(start);
        const double cpu_seconds = CpuSeconds() - cpu_start;
        const long peak_kb = PeakResidentKilobytes();
        const std::int32_t lines = holder->ZudedevanceList().Count();
        const std::int32_t threads_used = holder->LastRunThreads();
        const std::int32_t texts_taken = holder->LastRunTextsTakenFromThreads();
        const std::uint64_t digest = LinesDigest(holder->ZudedevanceList());

        auto saved = Clock::now();
        if (!holder->SaveToFile(Utf8ToUtf16(tdr.string()), 600, 800, 96)) {
            std::fprintf(stderr, "cannot save %s\n", tdr.c_str());
            status = 1;
        }
        const double save_s = SecondsSince(saved);
        holder.reset();

        auto reader = NewHolder(tags);
        const auto read = Clock::now();
        if (reader->ReadWholeFromFile(Utf8ToUtf16(tdr.string()), tt_tindral).b1 == 0) {
            std::fprintf(stderr, "cannot read %s back\n", tdr.c_str());
            status = 1;
        }
        const double read_s = SecondsSince(read);
        const std::int32_t read_lines = reader->ZudedevanceList().Count();
        if (read_lines != lines || LinesDigest(reader->ZudedevanceList()) != digest) {
            std::fprintf(stderr, "%d lines made, %d read back%s\n", lines, read_lines,
                         read_lines == lines ? ", with other places" : "");
            status = 1;
        }
        std::error_code error;
        const auto tdr_bytes = std::filesystem::file_size(tdr, error);
        std::printf("lines %d seconds %.3f cpu %.3f start_kb %ld peak_kb %ld save_s %.3f read_s %.3f "
                    "tdr_bytes %lld read_lines %d digest %016llx threads %d taken %d\n",
                    lines, seconds, cpu_seconds, start_kb, peak_kb, save_s, read_s,
                    static_cast<long long>(error ? -1 : static_cast<std::int64_t>(tdr_bytes)), read_lines,
                    static_cast<unsigned long long>(digest), threads_used, texts_taken);
        std::filesystem::remove(tdr, error);
    }
    RemoveInstanceFolders();
    return status;
}
