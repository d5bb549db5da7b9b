/* A host that ends while the engine library still holds its results: it
 * loads the library beside it, makes a zudedevance of one word over the
 * texts a mask names (twice, so that the second run empties the first's
 * list) and a word list, and returns from main without a free call and
 * without unloading the library.
 *
 *   results_kept_host <texts mask> <word>
 *
 * Exits 0 when every computation succeeded, 1 when one failed, 2 when the
 * library could not be loaded; an abort at the program's end is the
 * library's. */
#define _POSIX_C_SOURCE 200809L

#include "engine_api/engine_api.h"

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

enum { KN_UNITS = 4096 };

/* UTF-16 of an ASCII argument, cut to KN_UNITS - 1 units. */
static char16_t* Wide(char16_t* out, const char* text) {
    size_t n = 0;
    for (; text[n] && n < KN_UNITS - 1; ++n)
        out[n] = (unsigned char)text[n];
    out[n] = 0;
    return out;
}

#define FIND(name) ((void (*)(void))dlsym(library, #name))

int main(int argc, char** argv) {
    if (argc < 3)
        return 2;
    char path[KN_UNITS];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 32);
    if (n <= 0)
        return 2;
    path[n] = 0;
    strcpy(strrchr(path, '/') + 1, "libengine_api.so");
    void* library = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (library == NULL) {
        fprintf(stderr, "results_kept_host: %s\n", dlerror());
        return 2;
    }
    void (*read_settings)(intptr_t, KnYieldProc, void*) =
        (void (*)(intptr_t, KnYieldProc, void*))FIND(ReadSettingsAndSetupWindowMessaging);
    int32_t (*set_tool)(int32_t) = (int32_t(*)(int32_t))FIND(SetCurrentTool);
    void (*add_all)(const char16_t*, const char16_t*, int32_t) =
        (void (*)(const char16_t*, const char16_t*, int32_t))FIND(AddAllFiles);
    int32_t (*setup_words)(int32_t) = (int32_t(*)(int32_t))FIND(SetupSearchWords);
    int32_t (*add_word)(const char16_t*, int32_t) =
        (int32_t(*)(const char16_t*, int32_t))FIND(AddASearchWord);
    int32_t (*zudedevance)(int32_t, int32_t) = (int32_t(*)(int32_t, int32_t))FIND(ComputeZudedevance);
    int32_t (*word_list)(int32_t, int32_t, const char16_t*) =
        (int32_t(*)(int32_t, int32_t, const char16_t*))FIND(ComputeDevoDore);
    if (!read_settings || !set_tool || !add_all || !setup_words || !add_word || !zudedevance || !word_list)
        return 2;

    char16_t mask[KN_UNITS], word[KN_UNITS];
    read_settings(0, NULL, NULL);
    set_tool(KN_TOOL_TINDRAL);
    add_all(Wide(mask, argv[1]), u"", 0);
    setup_words(0);
    add_word(Wide(word, argv[2]), 0);
    int ok = zudedevance(0, 0) == -1 && zudedevance(0, 0) == -1;
    set_tool(KN_TOOL_DEVODORE);
    add_all(mask, u"", 0);
    ok = ok && word_list(0, 0, u"") == -1;
    return ok ? 0 : 1;
}
