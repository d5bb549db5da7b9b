// Counts the hits of one search word in the first files of a corpus folder:
// every file read through the text-file reader, one search engine for the
// whole run, the word typed as a user would (whole word, any case).
//
//   bench_search_corpus <folder> <word> <files>
//
// Prints "hits <n> seconds <s> peak_kb <k>".
#include "genpack1/Kdef.h"
#include "genpack1/file_utils.h"
#include "genpack1/search_engines_do.h"
#include "genpack1/search_parsing.h"
#include "platform/rtl/classes.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

struct Counter {
    kn::TSearchAndDoEngine engine{0x0409};
    kn::TSearch_word_format_rec word;
    int64_t hits = 0;

    bool Found(kn::TSearchAndDoEngine*, kn::TSearchFound_Rec&) {
        ++hits;
        return true;
    }
    void Search(const char16_t* text) {
        engine.BufferFormat = kn::fc_UTF16;
        engine.PrepareFirst(text, 0, 0, kn::TSearchFoundEvent::Of<&Counter::Found>(this), nullptr);
        engine.ClearChunkTextStats();
        engine.SearchAndDo(&word, 0);
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <folder> <word> <files>\n", argv[0]);
        return 2;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1]))
        if (entry.path().filename().string().rfind("text", 0) == 0)
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    files.resize(std::min(files.size(), size_t(std::atoi(argv[3]))));

    Counter counter;
    kn::UnicodeString typed = kn::Utf8ToUtf16(argv[2]);
    kn::Parsed_SearchWord(kn::TIgnore_tag{}, typed, counter.word);

    const auto start = std::chrono::steady_clock::now();
    for (const auto& path : files) {
        kn::TFileStream stream(kn::Utf8ToUtf16(path.string()), kn::fmOpenRead);
        kn::TKNFileFormat found = kn::fc_Unknown;
        auto on_text = [&](const char16_t* text) { counter.Search(text); };
        kn::HandleTextFileReading(stream, kn::TPcharOfObjectProc::Of(on_text), nullptr, true, 1252, found);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("hits %lld seconds %.3f peak_kb %ld\n", static_cast<long long>(counter.hits), seconds,
                usage.ru_maxrss);
    return 0;
}
