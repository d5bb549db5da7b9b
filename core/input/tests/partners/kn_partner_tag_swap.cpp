// Reads the three tag swap files of the instance (as a tool does) and writes
// their entries, field by field, to the file named by the first argument.
// Exit code 0 when every list read whole.
#include "core/input/my_TagSwapLists.h"
#include "core/input/tests/tag_swap_dump.h"

#include <fstream>

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    kn::TTagsToKeepList keep(0x0809, 1252);
    kn::TTagsToDeleteList exclude(0x0809, 1252);
    kn::TTagsToTranslateList translate(0x0809, 1252);
    const bool ok = keep.LoadFromTempFile() && exclude.LoadFromTempFile() && translate.LoadFromTempFile();
    std::ofstream(argv[1], std::ios::binary) << kn::DumpSwapLists(keep, exclude, translate);
    return ok ? 0 : 1;
}
