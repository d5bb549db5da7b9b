// Reads a generated corpus (bench_read_corpus_gen) through the text buffer
// reader, one folder per encoding, and compares the time with cat over the
// same files.
//
//   bench_read_corpus <corpus folder>
//
// The program runs in an instance of its own on the shared record's
// defaults, so the default ignore pair < ... > blanks the markup. Its holder
// asks for Unicode, so every encoding is decoded to UTF-16. The processor
// counts the characters of alpha kind in every chunk, so no chunk's work can
// be skipped. Before each encoding is timed, its files are read once by cat
// untimed, so that both the reader and the timed cat run from the page cache.
//
// One line per encoding: files, MB (10^6 bytes), seconds, MB/s, the CPU
// seconds of the reading (user and system; on a busy machine MB per CPU
// second is the steadier figure) and MB per CPU second, chunks, alpha count,
// cat's seconds and MB/s, the peak resident memory of this process so far,
// and the MB/s of the bare system calls (open, measure, read, close) over the
// same files. Exits 1 when a text cannot be read or cat fails.
#include "bench_process.h"
#include "core/input/FileBufHandler.h"
#include "core/input/TagHandlingGeneral.h"
#include "genpack1/KNBaseHolderUnit.h"
#include "platform/rtl/ustring.h"
#include "platform/win/char_classes.h"
#include "platform/win/instance.h"
#include "sharedbuf/sharedbuf.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using kn::bench::CpuSeconds;
using kn::bench::PeakResidentMegabytes;
using kn::bench::TextFiles;

using Clock = std::chrono::steady_clock;

constexpr const char* kEncodings[] = {"utf8", "utf16le", "utf16be", "ansi"};

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

int64_t TotalBytes(const std::vector<std::string>& files) {
    int64_t total = 0;
    for (const auto& f : files)
        total += int64_t(std::filesystem::file_size(f));
    return total;
}

// Runs cat over the files into /dev/null, the names passed as an argument
// vector (no shell). True when cat exits with 0.
bool CatIntoNull(const std::vector<std::string>& files) {
    std::vector<char*> args;
    static char cat_name[] = "cat";
    args.push_back(cat_name);
    for (const auto& f : files)
        args.push_back(const_cast<char*>(f.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "cat", &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The holder of the run: the shared record's text settings and a Unicode
// holder, as a tool's holder would be for a language that needs it.
class BenchHolder : public kn::TKNBaseHolder, public kn::TBufferHolderPartner {
public:
    kn::TKNBaseHolder& BaseHolder() override { return *this; }
    const kn::TTextsett_rec32& HolderTextSettings() const override { return settings; }
    kn::T1ChosenFileAlteredFields& filechanges() override { return changes; }
    void OnDudFile(const kn::UnicodeString& name) override {
        std::fprintf(stderr, "cannot read %s\n", kn::Utf16ToUtf8(name).c_str());
        ++duds;
    }

    kn::TTextsett_rec32 settings{};
    kn::T1ChosenFileAlteredFields changes{};
    int duds = 0;
};

// Counts the characters of alpha kind in each chunk it is given.
class AlphaCounter : public kn::TBufferProcessor {
public:
    using kn::TBufferProcessor::TBufferProcessor;

    bool ProcessAChunkOfFile(int32_t, int32_t, int32_t) override {
        const uint16_t* kind = Wchar_Kinds();
        const uint16_t* end = kind + ValidBufferCharacters;
        int64_t found = 0;
        for (; kind < end; ++kind)
            found += (*kind & kn::C1_ALPHA) != 0;
        alpha += found;
        ++chunks;
        return true;
    }

    int64_t alpha = 0;
    int64_t chunks = 0;
};

struct ReaderResult {
    bool ok = false;
    double seconds = 0;
    double cpu_seconds = 0;
    int64_t chunks = 0;
    int64_t alpha = 0;
};

// The system calls any reader of a text of unknown size pays, and nothing
// more: open, measure, read whole, close. Over small files this is the floor
// of the per-file cost. Seconds, or a negative number when a file fails.
double BareReadSeconds(const std::vector<std::string>& files) {
    std::vector<char> buffer;
    const auto start = Clock::now();
    for (const auto& file : files) {
        const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat st;
        if (fd < 0 || fstat(fd, &st) != 0) {
            if (fd >= 0)
                close(fd);
            return -1;
        }
        if (buffer.size() < static_cast<size_t>(st.st_size))
            buffer.resize(static_cast<size_t>(st.st_size));
        const ssize_t got = pread(fd, buffer.data(), static_cast<size_t>(st.st_size), 0);
        close(fd);
        if (got != st.st_size)
            return -1;
    }
    return SecondsSince(start);
}

// Every file through its own processor, as a tool reads its chosen texts.
ReaderResult ReadThroughReader(const std::vector<std::string>& files, BenchHolder& holder,
                               kn::TTextTagHandler& tags) {
    ReaderResult result;
    const auto start = Clock::now();
    const double cpu_start = CpuSeconds();
    int32_t fnum = 0;
    for (const auto& file : files) {
        holder.Must_Use_Unicode = true;
        holder.changes = {};
        AlphaCounter counter(&holder, fnum == 0, false, false, kn::lt_word_list, nullptr,
                             kn::Utf8ToUtf16(file), 0, 0, 0, &tags, nullptr, nullptr);
        kn::TChosenFileDetailsFullRec details{};
        if (kn::ProcessOneText(counter, holder, ++fnum, details) != 1)
            return result;
        result.chunks += counter.chunks;
        result.alpha += counter.alpha;
    }
    result.seconds = SecondsSince(start);
    result.cpu_seconds = CpuSeconds() - cpu_start;
    result.ok = true;
    return result;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::string instance = "bench" + std::to_string(getpid());
    setenv("KORVANE_INSTANCE", instance.c_str(), 1);

    ::SetupSharedbufSharing();
    ::SetAllDefaults();
    BenchHolder holder;
    ::GetTextSettings(holder.settings);
    holder.SetLCID(holder.settings.language_info.lcid);
    kn::TTextTagHandler tags(holder.settings.language_info.lcid, holder.settings.language_info.win_codepage);

    std::printf("%-8s %6s %8s %8s %8s %7s %9s %7s %11s %7s %9s %8s %9s\n", "encoding", "files", "MB",
                "seconds", "MB/s", "cpu_s", "MB/cpu_s", "chunks", "alpha", "cat_s", "cat_MB/s", "peak_MB",
                "bare_MB/s");
    int status = 0;
    for (const char* encoding : kEncodings) {
        const std::vector<std::string> files = TextFiles(std::filesystem::path(argv[1]) / encoding);
        if (files.empty()) {
            std::fprintf(stderr, "no text files in %s/%s\n", argv[1], encoding);
            status = 1;
            continue;
        }
        const double mb = double(TotalBytes(files)) / 1e6;
        if (!CatIntoNull(files)) { // warms the page cache for both timings
            std::fprintf(stderr, "cat failed on %s\n", encoding);
            status = 1;
            continue;
        }
        const ReaderResult read = ReadThroughReader(files, holder, tags);
        const double bare_seconds = BareReadSeconds(files);
        const auto cat_start = Clock::now();
        const bool cat_ok = CatIntoNull(files);
        const double cat_seconds = SecondsSince(cat_start);
        if (!read.ok || !cat_ok || bare_seconds < 0) {
            std::fprintf(stderr, "%s: %s failed\n", encoding,
                         !read.ok  ? "the reader"
                         : !cat_ok ? "cat"
                                   : "the bare read");
            status = 1;
            continue;
        }
        std::printf("%-8s %6zu %8.1f %8.3f %8.1f %7.3f %9.1f %7lld %11lld %7.3f %9.1f %8.1f %9.1f\n",
                    encoding, files.size(), mb, read.seconds, mb / read.seconds, read.cpu_seconds,
                    mb / read.cpu_seconds, static_cast<long long>(read.chunks),
                    static_cast<long long>(read.alpha), cat_seconds, mb / cat_seconds,
                    PeakResidentMegabytes(), mb / bare_seconds);
        std::fflush(stdout);
    }
    kn::RemoveInstanceFolders();
    return status;
}
