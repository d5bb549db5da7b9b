// A host of the engine library that checks which libraries it has loaded:
// the zip and spreadsheet libraries only once an archive is read or a
// spreadsheet is written, never for a word list over plain texts.
//
//   lazy_libraries_host <corpus folder> <zip archive> <output folder>
//
// Exits 0 when every check held, else 1 after naming the first that failed.
#include "engine_api/engine_api.h"
#include "platform/zip/zip_archive.h"
#include "suite/sheetbridge.h"

#include <dlfcn.h>
#include <fstream>
#include <iostream>
#include <string>
#include <unistd.h>

namespace {

int failures = 0;

void Check(bool condition, const char* what) {
    if (!condition && failures++ == 0)
        std::cerr << "lazy_libraries_host: " << what << "\n";
}

// Whether a library of that file name (the part before its version) is
// mapped into this process.
bool Mapped(const std::string& name) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (line.find("/" + name + ".so") != std::string::npos)
            return true;
    return false;
}

std::string ProgramFolder() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return ".";
    const std::string program(path, static_cast<size_t>(n));
    return program.substr(0, program.rfind('/'));
}

template <class F> bool Resolve(void* library, F& entry, const char* name) {
    entry = reinterpret_cast<F>(dlsym(library, name));
    return entry != nullptr;
}

// A word list over the folder's ".txt" files through the loaded library.
bool ComputeWordList(void* library, const std::string& corpus) {
    void (*read_settings)(intptr_t, KnYieldProc, void*) = nullptr;
    int32_t (*set_tool)(int32_t) = nullptr;
    void (*add_all)(const char16_t*, const char16_t*, int32_t) = nullptr;
    int32_t (*file_count)() = nullptr;
    int32_t (*compute)(int32_t, int32_t, const char16_t*) = nullptr;
    int32_t (*word_count)() = nullptr;
    int32_t (*free_word_list)() = nullptr;
    int32_t (*free_files)() = nullptr;
    if (!Resolve(library, read_settings, "ReadSettingsAndSetupWindowMessaging") ||
        !Resolve(library, set_tool, "SetCurrentTool") || !Resolve(library, add_all, "AddAllFiles") ||
        !Resolve(library, file_count, "GetFilesToProcessCount") ||
        !Resolve(library, compute, "ComputeDevoDore") || !Resolve(library, word_count, "GetDevodoreCount") ||
        !Resolve(library, free_word_list, "FreeUpDevodore") ||
        !Resolve(library, free_files, "FreeFilesToProcess"))
        return false;
    read_settings(0, nullptr, nullptr);
    set_tool(KN_TOOL_DEVODORE);
    const kn::UnicodeString mask = kn::Utf8ToUtf16(corpus + "/*.txt");
    add_all(mask.c_str(), u"", 0);
    const bool counted = file_count() > 0 && compute(0, 0, u"") == -1 && word_count() > 0;
    // Freed as the calling order asks before a host ends.
    return free_word_list() == -1 && free_files() == -1 && counted;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: lazy_libraries_host <corpus folder> <zip archive> <output folder>\n";
        return 2;
    }
    void* library = dlopen((ProgramFolder() + "/libengine_api.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    Check(library != nullptr, "the engine library loads");
    if (library == nullptr)
        return 1;
    Check(ComputeWordList(library, argv[1]), "a word list over plain texts is computed");
    Check(!Mapped("libzip"), "the zip library is not loaded by a word list over plain texts");
    Check(!Mapped("libxlsxwriter"), "the spreadsheet library is not loaded by a word list over plain texts");

    kn::TZipArchive archive;
    archive.Open(kn::Utf8ToUtf16(argv[2]));
    Check(archive.EntryCount() == 1, "the archive's one member is found");
    Check(Mapped("libzip"), "the zip library is loaded once an archive is read");

    namespace sheet = kn::sheetbridge;
    sheet::StartAnExcelFile();
    Check(sheet::SetACellString(1, 1, u"word"), "a cell is set");
    Check(sheet::SaveAnExcelFile(kn::Utf8ToUtf16(std::string(argv[3]) + "/words.xlsx")),
          "a spreadsheet is saved");
    Check(Mapped("libxlsxwriter"), "the spreadsheet library is loaded once a spreadsheet is written");
    return failures == 0 ? 0 : 1;
}
