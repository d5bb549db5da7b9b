/* A program in plain C that starts the engine interface as another program
 * would, for its settings: it loads libengine_api.so from its own folder,
 * has the library read the user's settings with a yield procedure of its
 * own, computes a word list of one text and unloads the library.
 *
 *   api_settings_client <text file>
 *
 * Prints "yields <n>", the calls of its yield procedure during the word
 * list, and exits 0 when every step held and the procedure ran, else 1. */
#define _POSIX_C_SOURCE 200809L

#include "engine_api/engine_api.h"

#include <dlfcn.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

enum { KN_PATH_UNITS = 4096 };

static long yields = 0;

static void CountYield(void* data) {
    ++*(long*)data;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: api_settings_client <text file>\n");
        return 2;
    }
    char library[KN_PATH_UNITS];
    const ssize_t n = readlink("/proc/self/exe", library, KN_PATH_UNITS - 32);
    if (n <= 0)
        return 2;
    library[n] = 0;
    strcpy(strrchr(library, '/') + 1, "libengine_api.so");
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (handle == NULL) {
        fprintf(stderr, "api_settings_client: %s\n", dlerror());
        return 1;
    }
    void (*read_settings)(intptr_t, KnYieldProc, void*) =
        (void (*)(intptr_t, KnYieldProc, void*))dlsym(handle, "ReadSettingsAndSetupWindowMessaging");
    int32_t (*set_tool)(int32_t) = (int32_t(*)(int32_t))dlsym(handle, "SetCurrentTool");
    int32_t (*add_file)(const char16_t*) = (int32_t(*)(const char16_t*))dlsym(handle, "AddAFileToProcess");
    int32_t (*compute)(int32_t, int32_t, const char16_t*) =
        (int32_t(*)(int32_t, int32_t, const char16_t*))dlsym(handle, "ComputeDevoDore");
    if (read_settings == NULL || set_tool == NULL || add_file == NULL || compute == NULL)
        return 1;

    read_settings(0, CountYield, &yields);
    long before = yields;
    char16_t name[KN_PATH_UNITS];
    size_t i = 0;
    for (; argv[1][i] != 0 && i + 1 < KN_PATH_UNITS; ++i)
        name[i] = (unsigned char)argv[1][i];
    name[i] = 0;
    int ok = set_tool(0) == 0 && add_file(name) == -1 && compute(0, 0, u"") == -1;
    printf("yields %ld\n", yields - before);
    ok = ok && yields > before;
    ok = ok && dlclose(handle) == 0;
    return ok ? 0 : 1;
}
