/* A program in plain C that uses the engine interface as another program
 * would: it loads libengine_api.so from its own folder, finds every export
 * by name, and follows the calling order (set-up, files, search words,
 * compute, counts and rows, save and saved name, free) for a zudedevance, a
 * word list and key words over a small corpus.
 *
 *   api_client <corpus folder> <output folder>
 *
 * The corpus folder holds a.txt, b.txt and c.txt ("house" 4 times, 13 word
 * types) and more/d.txt ("zebra" 6 times). Exits 0 when every check held,
 * else 1 after naming the first that failed. */
#define _POSIX_C_SOURCE 200809L

#include "engine_api/engine_api.h"

#include <dlfcn.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

/* Units of a path built here. */
enum { KN_PATH_UNITS = 4096 };

/* The caller provides these records and the library fills them, so both sides must agree on every
   size and offset. A changed field or packing stops the build here instead of giving shifted
   values at run time. */
_Static_assert(sizeof(TAPIDevodoreDetailsRec) == 412, "TAPIDevodoreDetailsRec");
_Static_assert(offsetof(TAPIDevodoreDetailsRec, n_files) == 0, "n_files");
_Static_assert(offsetof(TAPIDevodoreDetailsRec, f) == 4, "f");
_Static_assert(offsetof(TAPIDevodoreDetailsRec, word) == 8, "word");
/* The counts in f fill bytes 0 to 7, keyness starts at 8 and word at 16, which leaves 424 - 16 =
   408 bytes from word to the end. */
_Static_assert(sizeof(TAPIKeywordDetailsRec) == 424, "TAPIKeywordDetailsRec");
_Static_assert(offsetof(TAPIKeywordDetailsRec, f) == 0, "f");
_Static_assert(offsetof(TAPIKeywordDetailsRec, keyness) == 8, "keyness");
_Static_assert(offsetof(TAPIKeywordDetailsRec, word) == 16, "word");
/* The offsets follow on from one another: freqs runs from 48 to 252, which is 204 bytes, and w
   from 252 to 456, again 204, with sw_number in the last 4 bytes. */
_Static_assert(sizeof(TAPICollocateEntryRec) == 460, "TAPICollocateEntryRec");
_Static_assert(offsetof(TAPICollocateEntryRec, association_values) == 0, "association_values");
_Static_assert(offsetof(TAPICollocateEntryRec, most_frequent) == 28, "most_frequent");
_Static_assert(offsetof(TAPICollocateEntryRec, total) == 32, "total");
_Static_assert(offsetof(TAPICollocateEntryRec, total_left) == 36, "total_left");
_Static_assert(offsetof(TAPICollocateEntryRec, total_right) == 40, "total_right");
_Static_assert(offsetof(TAPICollocateEntryRec, freqs_used) == 44, "freqs_used");
_Static_assert(offsetof(TAPICollocateEntryRec, freqs) == 48, "freqs");
_Static_assert(offsetof(TAPICollocateEntryRec, w) == 252, "w");
_Static_assert(offsetof(TAPICollocateEntryRec, sw_number) == 456, "sw_number");
/* Nearly all of this record is the text: from conc_line at 244 to the end there are 20248 - 244 =
   20004 bytes. */
_Static_assert(sizeof(TAPITindralEntryRec) == 20248, "TAPITindralEntryRec");
_Static_assert(offsetof(TAPITindralEntryRec, hit_characters) == 0, "hit_characters");
_Static_assert(offsetof(TAPITindralEntryRec, byte_position) == 4, "byte_position");
_Static_assert(offsetof(TAPITindralEntryRec, word_num) == 8, "word_num");
_Static_assert(offsetof(TAPITindralEntryRec, midpoint) == 12, "midpoint");
_Static_assert(offsetof(TAPITindralEntryRec, left_tag_distance) == 16, "left_tag_distance");
_Static_assert(offsetof(TAPITindralEntryRec, filenum_1_based_original) == 20, "filenum_1_based_original");
_Static_assert(offsetof(TAPITindralEntryRec, sw_number) == 24, "sw_number");
_Static_assert(offsetof(TAPITindralEntryRec, tag_context_sortpos) == 28, "tag_context_sortpos");
_Static_assert(offsetof(TAPITindralEntryRec, percent_of_file) == 32, "percent_of_file");
_Static_assert(offsetof(TAPITindralEntryRec, has_percent) == 36, "has_percent");
_Static_assert(offsetof(TAPITindralEntryRec, sort_positions) == 40, "sort_positions");
_Static_assert(offsetof(TAPITindralEntryRec, extras) == 184, "extras");
_Static_assert(offsetof(TAPITindralEntryRec, conc_line) == 244, "conc_line");

/* Every export, resolved by name. */
static struct {
    /* The types here must match the library's own declarations, because dlsym gives a bare address
       and nothing checks the arguments. Calls that report success or failure are expected to give
       -1 for success, while the counting calls give the number itself. */
    void (*ReadSettingsAndSetupWindowMessaging)(intptr_t, KnYieldProc, void*);
    void (*SetProcessMessages)(KnYieldProc, void*);
    int32_t (*SetCurrentTool)(int32_t);
    void (*SetProgressShowProc)(KnShowProc, void*);
    void (*SetProgressBarPositionProc)(KnBarProc, void*);
    int32_t (*AddAFileToProcess)(const char16_t*);
    void (*AddAllFiles)(const char16_t*, const char16_t*, int32_t);
    int32_t (*GetFilesToProcessCount)(void);
    const char16_t* (*GetAFileToProcess)(int32_t);
    int32_t (*FreeFilesToProcess)(void);
    int32_t (*SetupSearchWords)(int32_t);
    int32_t (*ClearSearchWords)(int32_t);
    int32_t (*AddASearchWord)(const char16_t*, int32_t);
    int32_t (*LoadSearchWordsFromFile)(const char16_t*, int32_t);
    int32_t (*ComputeZudedevance)(int32_t, int32_t);
    int32_t (*ComputeZudedevanceHits)(const char16_t*, int32_t, int32_t, int32_t);
    int32_t (*ComputeDevoDore)(int32_t, int32_t, const char16_t*);
    int32_t (*ComputeDevoDoreIndex)(const char16_t*);
    int32_t (*ComputeDevoDoreClusters)(int32_t, const char16_t*, const char16_t*);
    int32_t (*ComputeAndSaveIndexMovingWindow)(const char16_t*);
    void (*ComputeAndSaveCollocatesForWholeDevoDore)(int32_t[2], const char16_t*, const char16_t*);
    int32_t (*ComputeZurUvizo)(int32_t, int32_t, const char16_t*, const char16_t*);
    int32_t (*GetZudedevanceCount)(void);
    void (*SetZudedevanceCount)(int32_t);
    int32_t (*GetDevodoreCount)(void);
    int32_t (*GetKeyDevodoreCount)(void);
    int32_t (*GetCollocateCount)(void);
    void (*GetVoxtalDetails)(TAPIDevodoreDetailsRec*, int32_t, int32_t);
    void (*GetKeyWordDetails)(TAPIKeywordDetailsRec*, int32_t);
    void (*GetCollocateDetails)(TAPICollocateEntryRec*, int32_t);
    void (*ZudedevanceLine)(TAPITindralEntryRec*, int32_t);
    int32_t (*SaveZudedevance)(const char16_t*, int32_t, intptr_t);
    int32_t (*SaveDevoDore)(const char16_t*, int32_t, intptr_t);
    int32_t (*SaveKeyDevoDore)(const char16_t*, int32_t, intptr_t);
    const char16_t* (*GetSavedZudedevanceFilename)(void);
    const char16_t* (*GetSavedDevodoreFilename)(void);
    const char16_t* (*GetSavedDevodoreIndexFilename)(void);
    const char16_t* (*GetSavedDevodoreIndexMovingWindowFilename)(void);
    const char16_t* (*GetSavedKeyDevodoreFilename)(void);
    const char16_t* (*GetReferenceCorpusFilename)(void);
    int32_t (*FreeUpConc)(void);
    int32_t (*FreeUpDevodore)(void);
    int32_t (*FreeUpZuruvizo)(void);
    void (*StopProcessing)(void);
} api;

/* The text looked up and the slot filled both come from the same word, so a name cannot end up in
   another export's slot. The cast lets dlsym's plain pointer be stored in a function pointer,
   which POSIX systems allow. */
#define EXPORT(name)                                                                                         \
    { #name, (void**)&api.name }
/* Load walks this table, so a new export needs both a member in api and a row here. A member
   without a row would stay NULL, and calling it would crash. */
static const struct {
    const char* name;
    void** slot;
} exports[] = {
    EXPORT(ReadSettingsAndSetupWindowMessaging),
    EXPORT(SetProcessMessages),
    EXPORT(SetCurrentTool),
    EXPORT(SetProgressShowProc),
    EXPORT(SetProgressBarPositionProc),
    EXPORT(AddAFileToProcess),
    EXPORT(AddAllFiles),
    EXPORT(GetFilesToProcessCount),
    EXPORT(GetAFileToProcess),
    EXPORT(FreeFilesToProcess),
    EXPORT(SetupSearchWords),
    EXPORT(ClearSearchWords),
    EXPORT(AddASearchWord),
    EXPORT(LoadSearchWordsFromFile),
    EXPORT(ComputeZudedevance),
    EXPORT(ComputeZudedevanceHits),
    EXPORT(ComputeDevoDore),
    EXPORT(ComputeDevoDoreIndex),
    EXPORT(ComputeDevoDoreClusters),
    EXPORT(ComputeAndSaveIndexMovingWindow),
    EXPORT(ComputeAndSaveCollocatesForWholeDevoDore),
    EXPORT(ComputeZurUvizo),
    EXPORT(GetZudedevanceCount),
    EXPORT(SetZudedevanceCount),
    EXPORT(GetDevodoreCount),
    EXPORT(GetKeyDevodoreCount),
    EXPORT(GetCollocateCount),
    EXPORT(GetVoxtalDetails),
    EXPORT(GetKeyWordDetails),
    EXPORT(GetCollocateDetails),
    EXPORT(ZudedevanceLine),
    EXPORT(SaveZudedevance),
    EXPORT(SaveDevoDore),
    EXPORT(SaveKeyDevoDore),
    EXPORT(GetSavedZudedevanceFilename),
    EXPORT(GetSavedDevodoreFilename),
    EXPORT(GetSavedDevodoreIndexFilename),
    EXPORT(GetSavedDevodoreIndexMovingWindowFilename),
    EXPORT(GetSavedKeyDevodoreFilename),
    EXPORT(GetReferenceCorpusFilename),
    EXPORT(FreeUpConc),
    EXPORT(FreeUpDevodore),
    EXPORT(FreeUpZuruvizo),
    EXPORT(StopProcessing),
};

/* Set by the first check that fails and never cleared, so it also serves as the exit code. */
static int failed = 0;
/* The condition stands to the left of the test of failed, so the call inside it runs even after an
   earlier failure and the calling order is kept. Just the first failure is printed, since later
   ones often follow from it. The do-while makes the macro a single statement, usable after an if
   without braces. */
#define CHECK(condition)                                                                                     \
    do {                                                                                                     \
        if (!(condition) && !failed) {                                                                       \
            fprintf(stderr, "api_client: %s:%d: %s\n", __FILE__, __LINE__, #condition);                      \
            failed = 1;                                                                                      \
        }                                                                                                    \
    } while (0)

/* The callbacks reach their counters through the data pointer handed over at registration, so a
   count above zero also shows that the library passes that pointer back unchanged. */
static int yields = 0;
static void Yield(void* data) {
    ++*(int*)data;
}
static int shown = 0;
static void Show(void* data, int32_t n, int32_t out_of, const char16_t* message) {
    (void)n;
    (void)out_of;
    (void)message;
    ++*(int*)data;
}
static int bars = 0;
/* A call counts only with a percentage from 0 to 100 and the flag -1, so the later check on bars
   covers the arguments as well as the call. */
static void Bar(void* data, int32_t percent, int32_t flag) {
    if (percent >= 0 && percent <= 100 && flag == -1)
        ++*(int*)data;
}

/* UTF-16 of an ASCII or UTF-8 path made of ASCII letters (the test's
 * folders); at most KN_PATH_UNITS units. */
static char16_t* Wide(char16_t* out, const char* folder, const char* name) {
    /* n never passes KN_PATH_UNITS, so out must have room for one unit more, the closing zero. A
       longer path is cut short without notice. For "out" and "a.txt" the result is "out/a.txt", 3
       + 1 + 5 = 9 units with the zero at index 9. */
    size_t n = 0;
    for (const char* p = folder; *p && n < KN_PATH_UNITS; ++p)
        out[n++] = (unsigned char)*p;
    if (n < KN_PATH_UNITS)
        out[n++] = u'/';
    for (const char* p = name; *p && n < KN_PATH_UNITS; ++p)
        out[n++] = (unsigned char)*p;
    out[n] = 0;
    return out;
}

/* NULL equals nothing, not even another NULL, so a file name getter that gives NULL fails its
   check instead of crashing it. */
static int SameText(const char16_t* a, const char16_t* b) {
    if (a == NULL || b == NULL)
        return 0;
    /* Stops at the first difference or at the end of a. With "ab" and "abc" it stops at the zero
       of a against the "c" of b, so the last comparison gives 0. */
    while (*a && *a == *b)
        ++a, ++b;
    return *a == *b;
}

/* Folds only the letters a to z, by subtracting 32: "h" is 104 and becomes 72, "H". That is enough
   for the plain English words looked up here. */
static int SameWordIgnoringCase(const char16_t* a, const char* b) {
    for (; *a && *b; ++a, ++b) {
        char16_t x = *a >= u'a' && *a <= u'z' ? (char16_t)(*a - 32) : *a;
        char y = *b >= 'a' && *b <= 'z' ? (char)(*b - 32) : *b;
        if (x != (char16_t)y)
            return 0;
    }
    /* Both texts must have ended; otherwise "hous" would pass for "house". */
    return *a == 0 && *b == 0;
}

/* A saved result: present, its check record whole, its last byte 9 (the
 * extra-data block follows) and the list signature's length at byte 16. */
static int SavedWithHeader(const char* folder, const char* name) {
    char path[KN_PATH_UNITS + 1];
    snprintf(path, sizeof path, "%s/%s", folder, name);
    FILE* f = fopen(path, "rb");
    if (f == NULL)
        return 0;
    /* 57 bytes reach exactly to index 56, the last byte tested. */
    unsigned char head[57];
    const size_t got = fread(head, 1, sizeof head, f);
    fclose(f);
    /* The size is tested first, so a file shorter than 57 bytes fails before any unread byte of
       head is looked at. The length at byte 16 must lie from 1 to 40. */
    return got == sizeof head && head[56] == 9 && head[16] > 0 && head[16] <= 40;
}

static void* Load(const char* library) {
    /* RTLD_NOW resolves the library's undefined functions at once, so a missing dependency shows
       up here and not in the middle of a computation. RTLD_LOCAL keeps its symbols out of the
       general lookup, leaving dlsym as the way to reach them. */
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (handle == NULL) {
        fprintf(stderr, "api_client: %s\n", dlerror());
        return NULL;
    }
    /* Runs to the end after a missing name, so one run reports them all. The second loading fills
       the slots again, because the old addresses ended with the first unloading. */
    for (size_t i = 0; i < sizeof exports / sizeof exports[0]; ++i) {
        *exports[i].slot = dlsym(handle, exports[i].name);
        if (*exports[i].slot == NULL) {
            fprintf(stderr, "api_client: %s not exported\n", exports[i].name);
            failed = 1;
        }
    }
    /* The handle comes back even when an export is missing, so the caller must look at failed as
       well as at NULL. */
    return handle;
}

static void Zudedevance(const char* c, const char* o) {
    char16_t path[KN_PATH_UNITS + 1];
    CHECK(api.SetCurrentTool(1) == 1);
    CHECK(api.FreeFilesToProcess() == -1);
    /* Three files are expected, a.txt, b.txt and c.txt: with 0 as the last argument, more/d.txt in
       the subfolder is left out. */
    api.AddAllFiles(Wide(path, c, "*.txt"), u"", 0);
    CHECK(api.GetFilesToProcessCount() == 3);
    CHECK(api.SetupSearchWords(0) == -1);
    CHECK(api.ClearSearchWords(0) == -1);
    CHECK(api.AddASearchWord(u"house", 0) == -1);
    CHECK(api.ComputeZudedevance(0, 0) == -1);
    CHECK(api.GetZudedevanceCount() == 4);
    TAPITindralEntryRec line;
    /* Rows count from 0 and files from 1, so row 3 is the last of the four hits and lies in the
       third file. Its 5 characters are the letters of "house". */
    api.ZudedevanceLine(&line, 3);
    CHECK(line.filenum_1_based_original == 3 && line.hit_characters == 5);
    /* Wide fills path while the arguments are evaluated, and the next check compares the saved
       name with it, so path must not be reused in between. */
    CHECK(api.SaveZudedevance(Wide(path, o, "client.tdr"), 4, 0) == -1);
    CHECK(SameText(api.GetSavedZudedevanceFilename(), path));
    CHECK(SavedWithHeader(o, "client.tdr"));
    /* This call gives the number of hits, 4, where the plain compute gives -1. */
    CHECK(api.ComputeZudedevanceHits(Wide(path, o, "client_hits.txt"), 5, 2, 1) == 4);
    CHECK(bars == 1);
    CHECK(api.FreeUpConc() == -1);
}

/* Leaves client_ref.lst and client_d.lst in the output folder. KeyWords opens both, so this must
   run before it. */
static void WordLists(const char* c, const char* o) {
    char16_t path[KN_PATH_UNITS + 1];
    CHECK(api.SetCurrentTool(0) == 0);
    CHECK(api.FreeFilesToProcess() == -1);
    api.AddAllFiles(Wide(path, c, "*.txt"), u"", 0);
    CHECK(api.GetFilesToProcessCount() == 3);
    CHECK(api.ComputeDevoDore(0, 0, u"") == -1);
    CHECK(api.GetDevodoreCount() == 13);
    /* Stays 0 when no row holds the word, so a missing row fails the check just as wrong figures
       do. The right row has 4 occurrences spread over 3 files. */
    int house = 0;
    for (int32_t row = 0; row < api.GetDevodoreCount(); ++row) {
        TAPIDevodoreDetailsRec rec;
        api.GetVoxtalDetails(&rec, row, 0);
        if (SameWordIgnoringCase(rec.word, "house"))
            house = rec.f == 4 && rec.n_files == 3;
    }
    CHECK(house);
    CHECK(api.SaveDevoDore(Wide(path, o, "client_ref.lst"), 4, 0) == -1);
    CHECK(SameText(api.GetSavedDevodoreFilename(), path));
    CHECK(SavedWithHeader(o, "client_ref.lst"));

    /* The file list is emptied first, so that the second word list covers more/d.txt alone and not
       the three earlier files as well. */
    CHECK(api.FreeFilesToProcess() == -1);
    CHECK(api.AddAFileToProcess(Wide(path, c, "more/d.txt")) == -1);
    CHECK(api.ComputeDevoDore(0, 0, u"") == -1);
    CHECK(api.SaveDevoDore(Wide(path, o, "client_d.lst"), 4, 0) == -1);
    CHECK(api.FreeUpDevodore() == -1);
}

static void KeyWords(const char* o) {
    /* Two names are in use within one call, so each needs its own buffer; with a shared one, both
       arguments would name the same file. */
    char16_t words[KN_PATH_UNITS + 1], reference[KN_PATH_UNITS + 1], path[KN_PATH_UNITS + 1];
    CHECK(api.SetCurrentTool(2) == 2);
    CHECK(api.ComputeZurUvizo(0, 0, Wide(words, o, "client_d.lst"), Wide(reference, o, "client_ref.lst")) ==
          -1);
    CHECK(api.GetKeyDevodoreCount() >= 1);
    /* "zebra" occurs 6 times in the list made from d.txt and not at all in the reference list, so
       its row must hold 6 in f[0] and 0 in f[1]. */
    int zebra = 0;
    for (int32_t row = 0; row < api.GetKeyDevodoreCount(); ++row) {
        TAPIKeywordDetailsRec rec;
        api.GetKeyWordDetails(&rec, row);
        if (SameWordIgnoringCase(rec.word, "zebra"))
            zebra = rec.f[0] == 6 && rec.f[1] == 0;
    }
    CHECK(zebra);
    CHECK(api.SaveKeyDevoDore(Wide(path, o, "client_kw.pmn"), 4, 0) == -1);
    CHECK(SameText(api.GetSavedKeyDevodoreFilename(), path));
    CHECK(SavedWithHeader(o, "client_kw.pmn"));
    CHECK(api.FreeUpZuruvizo() == -1);
}

/* The thread functions get no argument, so main hands them the folders and the library path
   through these variables. */
static const char* corpus_folder;
static const char* output_folder;
static char library[KN_PATH_UNITS + 1];
/* Written by the worker thread and read by main after the join, which orders the two accesses
   without a lock. */
static void* handle;

/* Loads the library and follows the calling order, ending with a result left
 * alive for the unloading to free. */
static void* Run(void* unused) {
    (void)unused;
    handle = Load(library);
    /* A missing export leaves a NULL slot, so nothing may be called once failed is set. */
    if (handle == NULL || failed)
        return NULL;
    /* The callbacks are registered before the first computation, as the checks on bars and yields
       count the calls made during the work. */
    api.ReadSettingsAndSetupWindowMessaging(0, Yield, &yields);
    api.SetProgressShowProc(Show, &shown);
    api.SetProgressBarPositionProc(Bar, &bars);
    Zudedevance(corpus_folder, output_folder);
    WordLists(corpus_folder, output_folder);
    KeyWords(output_folder);
    CHECK(yields > 0);
    /* Expects empty text rather than NULL, even though KeyWords has just named a reference list
       file. */
    CHECK(api.GetReferenceCorpusFilename()[0] == 0);
    CHECK(api.SetCurrentTool(1) == 1);
    /* Works on the file list as WordLists left it, with more/d.txt alone; KeyWords does not touch
       that list. */
    CHECK(api.ComputeZudedevance(0, 0) == -1);
    return NULL;
}

/* Loaded anew, the library starts empty. */
static void* RunAgain(void* unused) {
    (void)unused;
    handle = Load(library);
    if (handle == NULL)
        return NULL;
    /* Run ended with a computed result and a file still in the list. Had the library stayed in
       memory, these counts could carry over, so the zeros show that it was really unloaded and
       started afresh. */
    CHECK(api.GetZudedevanceCount() == 0);
    CHECK(api.GetFilesToProcessCount() == 0);
    return NULL;
}

/* The engines keep per-thread state, and a library whose thread-local
 * objects still live in a thread stays loaded: each use of the library runs
 * on a thread of its own that has ended before the library is closed. */
static int OnAThread(void* (*work)(void*)) {
    pthread_t thread;
    /* The join is tried only when the thread was created. The thread's own return value is
       dropped, so the work reports through handle and failed. */
    return pthread_create(&thread, NULL, work, NULL) == 0 && pthread_join(thread, NULL) == 0;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        fprintf(stderr, "usage: api_client <corpus folder> <output folder>\n");
        /* 2 means that the test could not start, from missing arguments or an unreadable program
           path, as distinct from 1 for a failed test. */
        return 2;
    }
    corpus_folder = argv[1];
    output_folder = argv[2];
    /* The 32 bytes held back leave room for the library's name, 16 characters and a closing zero,
       even if the program's own name were very short. */
    const ssize_t n = readlink("/proc/self/exe", library, KN_PATH_UNITS - 32);
    if (n <= 0)
        return 2;
    /* readlink does not end the text with a zero, and strrchr below needs one. */
    library[n] = 0;
    /* Puts the library's name in place of the program's: "/x/api_client" becomes
       "/x/libengine_api.so". The link gives an absolute path, so there is a slash to find. */
    strcpy(strrchr(library, '/') + 1, "libengine_api.so");

    if (!OnAThread(Run) || handle == NULL)
        return 1;
    /* Must come after the thread has ended, and before the second loading, which would otherwise
       get the same library with its state intact. */
    CHECK(dlclose(handle) == 0);
    if (!OnAThread(RunAgain) || handle == NULL)
        return 1;
    CHECK(dlclose(handle) == 0);
    return failed;
}
