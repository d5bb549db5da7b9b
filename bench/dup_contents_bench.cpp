// Times the corpus checker's duplicate-contents search over a folder tree as
// its "Search" button runs it: every file of the folder and its sub-folders,
// largest first, with the page's default limits (no dates, any folder,
// length 10 %, words 20 %). Prints the pairs found, the groups and the CPU
// and wall seconds (the listing of the files among them), and the seconds of
// those the near-duplicate pass took (the probes, finding them and comparing
// the words of texts that differ); with a second argument, writes the groups
// there as the page's "Copy" gives them. Run by bench/dup_contents.sh.
#include "genpack1/Useful_classes_base.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"
#include "suite/file_and_dir_iterator.h"
#include "tools/corpuslint/file_duplicate_contents_seeking.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>

int main(int argc, char** argv) {
    using namespace kn;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <folder> [groups file]\n", argv[0]);
        return 2;
    }
    const auto wall_start = std::chrono::steady_clock::now();
    const std::clock_t cpu_start = std::clock();
    const UnicodeString folder = Utf8ToUtf16(argv[1]);
    TFileAndDirIterator iterator;
    iterator.SetHeadDir(folder);
    iterator.SetIncludeSubFolders(true);
    iterator.SetFileMask(u"*.*");
    iterator.SetReadZipfiles(false);
    iterator.IterateFindingFiles();
    iterator.BuildDetailedList(ss_none, ss_none);
    const auto files = SortedBySizeThenDate(iterator.DetailedList());
    const double list_cpu = static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
    TFileDuplicateContentsSeeker seeker;
    TStringList empty_files;
    const std::int32_t pairs =
        seeker.SeekDuplicateContents(1, 200, 0, *files, folder, empty_files, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, false, false, 10, 20);
    const double cpu = static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count();
    std::printf("files %d pairs %d groups %d cpu %.2f (listing %.2f) near %.2f wall %.2f\n", files->Count(),
                pairs, seeker.dup_contents_top_list.Count(), cpu, list_cpu,
                seeker.near_duplicates_cpu_seconds, wall);
    if (argc > 2)
        std::ofstream(argv[2], std::ios::binary) << Utf16ToUtf8(seeker.AsText());
    return 0;
}
