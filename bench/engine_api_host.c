/* A host of the engine library, as an outside program calls it: it loads
 * libengine_api.so from its own folder, sets it up with the shipped settings
 * (ReadSettingsAndSetupWindowMessaging), adds the ".txt" files of a folder
 * and its sub-folders, computes a zudedevance of one word or a word list and
 * saves it as the tool's own file, the way the script runner does.
 *
 *   bench_engine_api_host conc <corpus mask> <word> <saved file>
 *   bench_engine_api_host wl <corpus mask> <saved file> [rows file]
 *
 * The mask is a folder and a file-name pattern (the folder "/corpus" and
 * the pattern "*.txt" joined by a slash); the
 * files that fit it in the folder and its sub-folders are the corpus.
 *
 * Prints one line of "name value" pairs: files, count (lines or word types),
 * start_s (loading and set-up), files_s (the file list), start_cpu_s (the
 * CPU seconds, user and system, of the start and the file list together),
 * compute_s, save_s, wall_s (the whole run), cpu_s, peak_kb (peak resident
 * memory) and saved_bytes. Exits 1 when a step fails. A word list given a
 * rows file also writes its rows there, "word<TAB>frequency" a line in
 * UTF-8, for a comparison with a peer's counts. */
#define _POSIX_C_SOURCE 200809L

#include "engine_api/engine_api.h"

#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

enum { KN_PATH_UNITS = 4096 };

static struct {
    void (*ReadSettingsAndSetupWindowMessaging)(intptr_t, KnYieldProc, void*);
    int32_t (*SetCurrentTool)(int32_t);
    void (*AddAllFiles)(const char16_t*, const char16_t*, int32_t);
    int32_t (*GetFilesToProcessCount)(void);
    int32_t (*FreeFilesToProcess)(void);
    int32_t (*SetupSearchWords)(int32_t);
    int32_t (*ClearSearchWords)(int32_t);
    int32_t (*AddASearchWord)(const char16_t*, int32_t);
    int32_t (*ComputeZudedevance)(int32_t, int32_t);
    int32_t (*ComputeDevoDore)(int32_t, int32_t, const char16_t*);
    int32_t (*GetZudedevanceCount)(void);
    int32_t (*GetDevodoreCount)(void);
    int32_t (*SaveZudedevance)(const char16_t*, int32_t, intptr_t);
    int32_t (*SaveDevoDore)(const char16_t*, int32_t, intptr_t);
    int32_t (*FreeUpConc)(void);
    int32_t (*FreeUpDevodore)(void);
    void (*GetVoxtalDetails)(TAPIDevodoreDetailsRec*, int32_t, int32_t);
} api;

#define EXPORT(name)                                                                                         \
    { #name, (void**)&api.name }
static const struct {
    const char* name;
    void** slot;
} exports[] = {
    EXPORT(ReadSettingsAndSetupWindowMessaging),
    EXPORT(SetCurrentTool),
    EXPORT(AddAllFiles),
    EXPORT(GetFilesToProcessCount),
    EXPORT(FreeFilesToProcess),
    EXPORT(SetupSearchWords),
    EXPORT(ClearSearchWords),
    EXPORT(AddASearchWord),
    EXPORT(ComputeZudedevance),
    EXPORT(ComputeDevoDore),
    EXPORT(GetZudedevanceCount),
    EXPORT(GetDevodoreCount),
    EXPORT(SaveZudedevance),
    EXPORT(SaveDevoDore),
    EXPORT(FreeUpConc),
    EXPORT(FreeUpDevodore),
    EXPORT(GetVoxtalDetails),
};

static double Now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}

static double CpuSeconds(void) {
    struct rusage u;
    getrusage(RUSAGE_SELF, &u);
    return (double)(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           (double)(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

static long PeakKilobytes(void) {
    struct rusage u;
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

/* UTF-16 of a UTF-8 text (the benchmark's paths and words); NULL when it is
 * not valid UTF-8 or too long. */
static char16_t* Wide(char16_t* out, const char* text) {
    size_t n = 0;
    const unsigned char* p = (const unsigned char*)text;
    while (*p) {
        unsigned long c;
        int more;
        if (*p < 0x80)
            c = *p, more = 0;
        else if ((*p & 0xE0) == 0xC0)
            c = *p & 0x1F, more = 1;
        else if ((*p & 0xF0) == 0xE0)
            c = *p & 0x0F, more = 2;
        else if ((*p & 0xF8) == 0xF0)
            c = *p & 0x07, more = 3;
        else
            return NULL;
        ++p;
        for (; more > 0; --more, ++p) {
            if ((*p & 0xC0) != 0x80)
                return NULL;
            c = (c << 6) | (*p & 0x3F);
        }
        if (n + 2 >= KN_PATH_UNITS)
            return NULL;
        if (c >= 0x10000) {
            c -= 0x10000;
            out[n++] = (char16_t)(0xD800 + (c >> 10));
            out[n++] = (char16_t)(0xDC00 + (c & 0x3FF));
        } else {
            out[n++] = (char16_t)c;
        }
    }
    out[n] = 0;
    return out;
}

/* Writes a zero-terminated UTF-16 word as UTF-8. */
static void PutUtf8(const char16_t* word, FILE* out) {
    for (size_t i = 0; word[i] != 0; ++i) {
        unsigned long c = word[i];
        if (c >= 0xD800 && c < 0xDC00 && word[i + 1] >= 0xDC00 && word[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (word[i + 1] - 0xDC00);
            ++i;
        }
        if (c < 0x80) {
            fputc((int)c, out);
        } else if (c < 0x800) {
            fputc((int)(0xC0 | (c >> 6)), out);
            fputc((int)(0x80 | (c & 0x3F)), out);
        } else if (c < 0x10000) {
            fputc((int)(0xE0 | (c >> 12)), out);
            fputc((int)(0x80 | ((c >> 6) & 0x3F)), out);
            fputc((int)(0x80 | (c & 0x3F)), out);
        } else {
            fputc((int)(0xF0 | (c >> 18)), out);
            fputc((int)(0x80 | ((c >> 12) & 0x3F)), out);
            fputc((int)(0x80 | ((c >> 6) & 0x3F)), out);
            fputc((int)(0x80 | (c & 0x3F)), out);
        }
    }
}

/* The word list's rows into the file named; 0 when it cannot be written. */
static int WriteRows(const char* name, int32_t rows) {
    FILE* out = fopen(name, "w");
    if (out == NULL)
        return 0;
    TAPIDevodoreDetailsRec rec;
    for (int32_t row = 0; row < rows; ++row) {
        api.GetVoxtalDetails(&rec, row, 0);
        PutUtf8(rec.word, out);
        fprintf(out, "\t%d\n", rec.f);
    }
    return fclose(out) == 0;
}

static void NoYield(void* data) {
    (void)data;
}

int main(int argc, char** argv) {
    const int conc = argc == 5 && strcmp(argv[1], "conc") == 0;
    const int wl = (argc == 4 || argc == 5) && strcmp(argv[1], "wl") == 0;
    if (!conc && !wl) {
        fprintf(stderr,
                "usage: %s conc <corpus folder> <word> <saved file>\n"
                "       %s wl <corpus folder> <saved file> [rows file]\n",
                argv[0], argv[0]);
        return 2;
    }
    const char* saved = conc ? argv[4] : argv[3];
    char library[KN_PATH_UNITS + 1];
    const ssize_t n = readlink("/proc/self/exe", library, KN_PATH_UNITS - 32);
    if (n <= 0)
        return 2;
    library[n] = 0;
    strcpy(strrchr(library, '/') + 1, "libengine_api.so");

    const double start = Now();
    const double cpu_start = CpuSeconds();
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (handle == NULL) {
        fprintf(stderr, "%s\n", dlerror());
        return 1;
    }
    for (size_t i = 0; i < sizeof exports / sizeof exports[0]; ++i)
        if ((*exports[i].slot = dlsym(handle, exports[i].name)) == NULL) {
            fprintf(stderr, "%s not exported\n", exports[i].name);
            return 1;
        }
    api.ReadSettingsAndSetupWindowMessaging(0, NoYield, NULL);
    const double set_up = Now();

    char16_t wide[KN_PATH_UNITS + 1], name[KN_PATH_UNITS + 1];
    if (Wide(wide, argv[2]) == NULL || Wide(name, saved) == NULL) {
        fprintf(stderr, "a path is too long or not UTF-8\n");
        return 2;
    }
    api.SetCurrentTool(conc ? 1 : 0);
    api.FreeFilesToProcess();
    api.AddAllFiles(wide, u"", 1);
    const int32_t files = api.GetFilesToProcessCount();
    const double listed = Now();
    const double cpu_listed = CpuSeconds() - cpu_start;

    int ok;
    int32_t count;
    double computed;
    if (conc) {
        char16_t word[KN_PATH_UNITS + 1];
        if (Wide(word, argv[3]) == NULL)
            return 2;
        ok = api.SetupSearchWords(0) == -1 && api.ClearSearchWords(0) == -1 &&
             api.AddASearchWord(word, 0) == -1 && api.ComputeZudedevance(0, 0) == -1;
        count = api.GetZudedevanceCount();
        computed = Now();
        ok = ok && api.SaveZudedevance(name, 4, 0) == -1;
    } else {
        ok = api.ComputeDevoDore(0, 0, u"") == -1;
        count = api.GetDevodoreCount();
        if (ok && argc == 5 && !WriteRows(argv[4], count)) {
            fprintf(stderr, "%s could not be written\n", argv[4]);
            ok = 0;
        }
        computed = Now();
        ok = ok && api.SaveDevoDore(name, 4, 0) == -1;
    }
    const double done = Now();
    const double cpu = CpuSeconds() - cpu_start;
    if (conc)
        api.FreeUpConc();
    else
        api.FreeUpDevodore();
    struct stat st;
    const long long bytes = stat(saved, &st) == 0 ? (long long)st.st_size : 0;
    printf(
        "files %d count %d start_s %.3f files_s %.3f start_cpu_s %.3f compute_s %.3f save_s %.3f wall_s %.3f "
        "cpu_s %.3f peak_kb %ld saved_bytes %lld\n",
        files, count, set_up - start, listed - set_up, cpu_listed, computed - listed, done - computed,
        done - start, cpu, PeakKilobytes(), bytes);
    if (!ok)
        fprintf(stderr, "the %s failed\n", conc ? "zudedevance" : "word list");
    /* The process ends without unloading: the library's thread-local engines
     * stay with it, as in a host that keeps it loaded. */
    fflush(stdout);
    _exit(ok ? 0 : 1);
}
