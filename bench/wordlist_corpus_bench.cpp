// Counts the first n text files of a corpus folder into one word list
// through the word-list buffer processor and the counting tree, as the word
// list tool does, then writes the rows.
//
//   bench_wordlist_corpus <corpus folder> <files> <rows file> [threads]
//
// With more than one thread, each counts a share of the files into a tree
// and list of its own; the lists are then merged and sorted. The rows must
// come out as on one thread.
//
// The program runs in an instance of its own on the shared record's
// defaults, set for English with words pinned to runs of letters and digits
// (nothing allowed inside words, hyphens break words), numbers included,
// case ignored (words are upper-cased), lengths 1 to 50, minimum frequency 1
// and no stop or lemma list. The timing covers reading and counting every
// file, the walk of the tree into the list, the merge and the list's sort;
// the rows are written afterwards as word, TAB, frequency, TAB, texts, one
// per line in UTF-8.
//
// Prints one line: files, MB (10^6 bytes), types, tokens, seconds, CPU
// seconds, and the peak resident memory of the process in MB (2^20 bytes).
// Exits 1 when a text cannot be read.
#include "bench_process.h"
#include "core/devodore_stuff/devodore_list.h"
#include "core/devodore_stuff/devodore_tree.h"
#include "core/input/TagHandlingGeneral.h"
#include "core/shell/kn_stats_list.h"
#include "core/shell/korvaneholder.h"
#include "genpack1/Kdef.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_types_mini.h"
#include "platform/rtl/ustring.h"
#include "platform/win/instance.h"
#include "platform/win/messages.h"
#include "sharedbuf/sharedbuf.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using kn::bench::CpuSeconds;
using kn::bench::PeakResidentMegabytes;
using kn::bench::TextFiles;

using Clock = std::chrono::steady_clock;

// The word-list holder of the run.
class BenchPartner : public kn::TDevodoreHolderPartner {
public:
    explicit BenchPartner(const kn::TTextsett_rec32& settings)
        : holder(nullptr, nullptr, settings, false, false, nullptr, nullptr) {
        stats = kn::CreateKNList<kn::TKNStatsList>(&holder);
    }
    kn::TKNBaseHolder& BaseHolder() override { return holder; }
    const kn::TTextsett_rec32& HolderTextSettings() const override { return holder.TextSettings(); }
    kn::T1ChosenFileAlteredFields& filechanges() override { return holder.filechanges; }
    void OnDudFile(const kn::UnicodeString& name) override {
        std::fprintf(stderr, "cannot read %s\n", kn::Utf16ToUtf8(name).c_str());
        ++duds;
    }
    kn::TKorvaneholder& Holder() override { return holder; }
    kn::TKNStatsList* StatsList() override { return stats.get(); }
    kn::TIndexHandler* IndexHandler() override { return nullptr; }
    kn::TDevodore_settings_rec& DevodoreSettings() override { return devodore; }
    kn::TDevodore_counts_rec& DevodoreCounts() override { return counts; }
    std::int64_t& OverallFileBytesDone() override { return bytes_done; }

    kn::TKorvaneholder holder;
    std::unique_ptr<kn::TKNStatsList> stats;
    kn::TDevodore_settings_rec devodore{};
    kn::TDevodore_counts_rec counts{};
    std::int64_t bytes_done = 0;
    int duds = 0;
};

std::string WordOf(const void* w, bool wide) {
    return wide ? kn::Utf16ToUtf8(static_cast<const char16_t*>(w)) : std::string(static_cast<const char*>(w));
}

// One counter: its holder, list, tag handler and tree. All are made on the
// main thread (the tree binds the user's plug-in slot, a process global).
struct Counter {
    Counter(const kn::TTextsett_rec32& settings, const kn::TDevodore_settings_rec& devodore)
        : partner(settings) {
        using namespace kn;
        partner.holder.SetLCID(settings.language_info.lcid);
        partner.devodore = devodore;
        partner.stats->Overall_stats.base.tokenlimit = devodore.tokenlimit;
        list = CreateKNList<TKNDevoDore>(&partner.holder, 1, lt_word_list);
        tags = std::make_unique<TTextTagHandler>(settings.language_info.lcid,
                                                 settings.language_info.win_codepage);
        partner.holder.TextTagHandler = tags.get();
        tree = std::make_unique<TDevodoreTree>(partner, list.get(), partner.stats->Overall_stats);
    }

    // Counts the text whose 0-based place in the run is index.
    bool CountText(const std::string& file, std::size_t index) {
        return kn::CountOneDevodoreText(*tree, partner, static_cast<std::int32_t>(index + 1),
                                        kn::Utf8ToUtf16(file), 0, tags.get()) == 1;
    }
    // The walk into the list; the tree is done with.
    void Walk() {
        types = tree->TypesCounted();
        tree->Traverse();
        tree.reset();
    }

    BenchPartner partner;
    std::unique_ptr<kn::TKNDevoDore> list;
    std::unique_ptr<kn::TTextTagHandler> tags;
    std::unique_ptr<kn::TDevodoreTree> tree;
    std::int32_t types = 0;
    bool failed = false;
};

// Runs job(k) for k < jobs on threads of their own. The workers must not
// call the interface's yield: the hook is cleared while they run, and this
// thread calls it while it waits for them.
template <class Job> void OnThreads(std::size_t jobs, const Job& job) {
    const kn::TYieldProcessProc yield = kn::Global_YieldProcessProc;
    kn::Global_YieldProcessProc = nullptr;
    std::mutex mutex;
    std::condition_variable finished;
    std::size_t running = jobs;
    std::vector<std::thread> threads;
    threads.reserve(jobs);
    for (std::size_t k = 0; k < jobs; ++k)
        threads.emplace_back([&, k] {
            job(k);
            std::lock_guard lock(mutex);
            --running;
            finished.notify_one();
        });
    {
        std::unique_lock lock(mutex);
        while (running > 0) {
            finished.wait_for(lock, std::chrono::milliseconds(20));
            if (running > 0 && yield) {
                lock.unlock();
                yield();
                lock.lock();
            }
        }
    }
    for (std::thread& t : threads)
        t.join();
    kn::Global_YieldProcessProc = yield;
}

} // namespace

int main(int argc, char** argv) {
    using namespace kn;
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s <corpus folder> <files> <rows file> [threads]\n", argv[0]);
        return 2;
    }
    const std::string instance = "benchwl" + std::to_string(getpid());
    setenv("KORVANE_INSTANCE", instance.c_str(), 1);
    Global_YieldProcessProc = TYieldProcessProc::Function<&ProcessPendingMessages>();
    current_tool_var = tt_devodore;

    ::SetupSharedbufSharing();
    ::SetAllDefaults();
    TTextsett_rec32 settings{};
    ::GetTextSettings(settings);
    settings.language_info.lcid = 1033;
    settings.language_info.win_codepage = 1252;
    settings.language_info.hyphen_breaks_word = 1;
    settings.language_info.allow_middles_at_left = 0;
    settings.language_info.allow_middles_at_right = 0;
    std::fill(std::begin(settings.language_info.allowable_middle_letters),
              std::end(settings.language_info.allowable_middle_letters), 0);
    settings.handle_International_System_of_Units_numbers = 0;
    settings.numbers_included = 1;
    settings.Devodore_tag_treatment = wltt_exclude_tags;
    ::SetTextSettings(settings);
    ::SetUseUserFilter(false, 0);
    TDevodore_settings_rec devodore{};
    ::GetDevodoreSettings(devodore);
    devodore.case_sensitivity = cs_anyhow;
    devodore.minimumWordLength = 1;
    devodore.maximumWordLength = 50;
    devodore.minimumWordFrequency = 1;
    devodore.min_texts = 1;

    std::vector<std::string> files = TextFiles(argv[1]);
    const std::size_t wanted = static_cast<std::size_t>(std::max(0, std::atoi(argv[2])));
    if (files.size() > wanted)
        files.resize(wanted);
    if (files.empty()) {
        std::fprintf(stderr, "no text files in %s\n", argv[1]);
        return 1;
    }
    const std::size_t threads = std::clamp<std::size_t>(
        argc == 5 ? static_cast<std::size_t>(std::max(1, std::atoi(argv[4]))) : 1, 1, files.size());
    std::int64_t bytes = 0;
    for (const auto& f : files)
        bytes += static_cast<std::int64_t>(std::filesystem::file_size(f));

    int status = 0;
    {
        std::vector<std::unique_ptr<Counter>> counters;
        for (std::size_t k = 0; k < threads; ++k)
            counters.push_back(std::make_unique<Counter>(settings, devodore));

        const auto start = Clock::now();
        const double cpu_start = CpuSeconds();
        std::int32_t types = 0;
        if (threads == 1) {
            // As the word-list tool counts: every text into one tree.
            Counter& c = *counters[0];
            for (std::size_t i = 0; i < files.size(); ++i)
                if (!c.CountText(files[i], i))
                    status = 1;
            c.Walk();
            types = c.types;
        } else {
            // Each worker takes the next text not yet taken, so its texts
            // come in rising order, as a tree's per-text counts need, and
            // keep their places in the run.
            std::atomic<std::size_t> next{0};
            for (const auto& c : counters)
                c->tree->ReportsProgress = false;
            OnThreads(threads, [&](std::size_t k) {
                Counter& c = *counters[k];
                for (std::size_t i = next++; i < files.size(); i = next++)
                    if (!c.CountText(files[i], i))
                        c.failed = true;
                c.Walk();
                // Sorted here, side by side, the lists merge in one pass each.
                c.list->DoAlphabeticalAscendingSort();
            });
            // The merges run here, one after another: a merge sets the
            // process's compare flags for its length.
            for (std::size_t k = 1; k < threads; ++k)
                counters[0]->list->MergeWith(*counters[k]->list);
            for (const auto& c : counters)
                if (c->failed)
                    status = 1;
            types = counters[0]->list->Count();
        }
        TKNDevoDore* list = counters[0]->list.get();
        list->SetSortSettingsToDefault(true);
        list->DoASort(1, 0, list->Count() - 1);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const double cpu_seconds = CpuSeconds() - cpu_start;

        // Word, frequency and the number of texts holding the word.
        std::ofstream out(argv[3], std::ios::binary);
        const bool wide = list->TextFormat() == fc_UTF16;
        std::int64_t tokens = 0;
        for (std::int32_t i = 0; i < list->Count(); ++i) {
            const TDevodore_entry_rec& d = list->Entry(i)->data;
            out << WordOf(d.w, wide) << '\t' << d.f << '\t' << d.n_files << '\n';
            tokens += d.f;
        }
        if (list->Count() != types) {
            std::fprintf(stderr, "the list holds %d rows for %d types\n", list->Count(), types);
            status = 1;
        }
        std::printf("%zu %.1f %d %lld %.3f %.3f %.1f\n", files.size(), double(bytes) / 1e6, list->Count(),
                    static_cast<long long>(tokens), seconds, cpu_seconds, PeakResidentMegabytes());
        for (const auto& c : counters)
            if (c->partner.duds > 0)
                status = 1;
    }
    RemoveInstanceFolders();
    return status;
}
