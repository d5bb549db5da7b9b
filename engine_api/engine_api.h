/* The engine interface of the suite: zudedevances, hit reports, word lists
 * (whole or one per text), indexes, clusters, moving windows, collocates of
 * whole word lists and key words over a list of text files, computed without
 * any window by a program in any language that loads libengine_api.so.
 *
 * Plain C11, usable from C++. Every export has the C calling convention and
 * is found by name. Truth values returned are -1 (true) and 0 (false);
 * integer and Boolean arguments are 32-bit, and a Boolean argument is true
 * when non-zero. Texts passed in are zero-terminated UTF-16; texts returned
 * point into the library's result buffer and stay valid until the same
 * field is written again. No export raises: a failure gives the export's
 * failure value (0, a total of 0, an untouched pair, a zeroed record or an
 * empty text) and is written to the run log.
 *
 * Settings: every computation takes its settings from the suite's shared
 * settings record. While the suite's controller runs, it keeps the record
 * filled. A program on its own calls ReadSettingsAndSetupWindowMessaging
 * first: with no controller running, the record gets the suite's defaults
 * and then the values of the controller's settings file, korvane.ini in the
 * user's settings folder, when there is one (a key it lacks keeps its
 * default).
 *
 * Messages: the library writes nothing to the host's terminal and shows no
 * window. What it would tell a user, and the reason of each failure value,
 * goes to the suite's run log (the log file named in the settings, written
 * while logging is switched on there).
 *
 * Threads: one library serves the whole process. Every export but
 * StopProcessing waits for the export running on another thread to end, so
 * two threads may call it but their calls run one after the other, and the
 * current tool, the files and the results are shared by them. StopProcessing
 * may be called from any thread, or from the caller's yield procedure.
 *
 * Stopping: StopProcessing makes the computation under way end at its next
 * test; that computation then gives its failure value (a stopped result is
 * never handed out as a whole one) and the run log says it was stopped.
 *
 * Results: the library keeps one zudedevance, one word-list and one
 * key-words result until the caller frees it (FreeUpConc, FreeUpDevodore,
 * FreeUpZuruvizo), computes it anew or unloads the library. dlclose unloads
 * the library only when no thread that called it is still running (the
 * engines keep state per thread until the thread ends), so a host frees
 * everything with the three free exports and FreeFilesToProcess, calls the
 * library on a thread that has ended before dlclose when it wants it
 * unloaded, and keeps no text pointer of the library after that.
 *
 * Texts of lines: no export returns the text of a zudedevance line
 * (ZudedevanceLine fills the numbers only, conc_line stays empty). A host
 * that wants the lines saves the zudedevance as plain text (SaveZudedevance,
 * Format 0: UTF-16 with its mark, a row of headings, then one row per line,
 * its columns separated by TABs, the line's text in the second column) and
 * reads the file back.
 *
 * Calling order: set-up (ReadSettingsAndSetupWindowMessaging when no
 * controller runs, SetCurrentTool, the progress procedures), files
 * (FreeFilesToProcess, then AddAllFiles or AddAFileToProcess), search words
 * for zudedevances (SetupSearchWords, ClearSearchWords, AddASearchWord or
 * LoadSearchWordsFromFile), one compute export, counts and details, one
 * save export and its saved-name export, then the free exports.
 */
#ifndef KN_ENGINE_API_H
#define KN_ENGINE_API_H

#include <stddef.h>
#include <stdint.h>
#include <uchar.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(KN_ENGINE_API_BUILDING)
#define KN_ENGINE_API __attribute__((visibility("default")))
#else
#define KN_ENGINE_API
#endif

/* ---- the caller's procedures: a function and a pointer handed back to it */

/* Progress of a computation: item n of out_of, and a message of at most 100
 * units, zero-terminated. */
typedef void (*KnShowProc)(void* data, int32_t n, int32_t out_of, const char16_t* message);
/* A progress bar: a percentage, and a flag that is -1 (true). */
typedef void (*KnBarProc)(void* data, int32_t percent, int32_t flag);
/* Called inside long loops, so that the caller's message loop runs. */
typedef void (*KnYieldProc)(void* data);

/* ---- records filled for the caller (the caller provides the memory) */

typedef struct TAPIDevodoreDetailsRec {
    int32_t n_files;      /* texts the word occurs in */
    int32_t f;            /* frequency */
    char16_t word[201];   /* at most 199 characters, zero-terminated */
} TAPIDevodoreDetailsRec; /* 412 bytes */

typedef struct TAPIKeywordDetailsRec {
    int32_t f[2];        /* frequency in the text, in the reference */
    double keyness;      /* the log-likelihood */
    char16_t word[201];  /* at most 199 characters, zero-terminated */
} TAPIKeywordDetailsRec; /* 424 bytes */

/* The association values of a collocate, by index. */
typedef enum TAPIRelationshipStats {
    MI_Dice,
    MI_MI,
    MI_MI3,
    MI_Z,
    MI_log_likelihood,
    MI_T_Score,
    MI_Log_Ratio
} TAPIRelationshipStats;

typedef float TAPIArrayOfRelations[7];
typedef int32_t TAPIArrayOfCollocFreqs[51];
typedef char16_t TAPI_hundredwidechar[101];
typedef char16_t TAPI_maxpathwidechar[261];
typedef char16_t TAPI_tenthousandwidechar[10001];

typedef struct TAPICollocateEntryRec {
    TAPIArrayOfRelations association_values;
    int32_t most_frequent;
    int32_t total;                /* co-occurrences */
    int32_t total_left;           /* left of the node */
    int32_t total_right;          /* right of the node */
    int32_t freqs_used;           /* position frequencies the row has */
    TAPIArrayOfCollocFreqs freqs; /* the first 51 of them */
    TAPI_hundredwidechar w;       /* at most 99 characters, zero-terminated */
    int32_t sw_number;            /* the search word it goes with */
} TAPICollocateEntryRec;          /* 460 bytes */

typedef struct TAPISortInfoRec {
    int32_t start_position; /* from the hit, negative to its left */
    int32_t length;         /* characters */
    int32_t barrier;
} TAPISortInfoRec;
typedef TAPISortInfoRec TAPIFixedArray_of_Sort_pos[12];

typedef struct TAPISearchStatsRec {
    int32_t number[5];
    int32_t position[5];
    int32_t out_of[5];
} TAPISearchStatsRec;

typedef struct TAPITindralEntryRec {
    int32_t hit_characters;
    int32_t byte_position;
    int32_t word_num;
    int32_t midpoint;          /* index in the line of the hit's first character */
    int32_t left_tag_distance; /* 0 */
    int32_t filenum_1_based_original;
    int32_t sw_number;
    int32_t tag_context_sortpos;
    int32_t percent_of_file;                   /* rounded */
    int16_t has_percent;                       /* -1 or 0 */
    TAPIFixedArray_of_Sort_pos sort_positions; /* 11 used, the 12th zero */
    TAPISearchStatsRec extras;
    TAPI_tenthousandwidechar conc_line; /* left empty */
} TAPITindralEntryRec;                  /* 20248 bytes */

/* ---- set-up */

/* The tool numbers SetCurrentTool takes: each tool has its own files to
 * process. ComputeZudedevance and ComputeZudedevanceHits work on the
 * zudedevancer's files (and make it the current tool); the word-list
 * computations on the current tool's, which is the word-list tool's in the
 * usual order. Other numbers below KN_TOOL_COUNT keep files too; a number
 * from KN_TOOL_COUNT on has none. */
typedef enum TKnTool {
    KN_TOOL_DEVODORE = 0, /* word lists, indexes, clusters, moving windows */
    KN_TOOL_TINDRAL = 1,  /* zudedevances and hit reports */
    KN_TOOL_ZURUVIZO = 2, /* key words */
    KN_TOOL_COUNT = 18
} TKnTool;

/* Marks this program as no tool window, names shellWnd as the controller's
 * window (only when no live controller is registered), installs the yield
 * procedure and fills the shared settings record: with no controller
 * running, the suite's defaults and then the controller's settings file
 * when there is one (see Settings above). */
KN_ENGINE_API void ReadSettingsAndSetupWindowMessaging(intptr_t ShellWnd, KnYieldProc code, void* data);
KN_ENGINE_API void SetProcessMessages(KnYieldProc code, void* data);
/* Stores the low byte as the current tool (a TKnTool) and returns it. */
KN_ENGINE_API int32_t SetCurrentTool(int32_t Tool);
KN_ENGINE_API void SetProgressShowProc(KnShowProc code, void* data);
KN_ENGINE_API void SetProgressBarPositionProc(KnBarProc code, void* data);

/* ---- files to process (those of the current tool) */

/* -1 when the file was added; 0 for a missing file, one already there, or a
 * ".zip" archive (its members are not read: the run log names it). */
KN_ENGINE_API int32_t AddAFileToProcess(const char16_t* FileName);
/* Adds the files of the mask's folder that fit its name part (several
 * separated by ";"), with the sub-folders when the low 16 bits of
 * WithSubfolders are non-zero, but for the folders whose name is one of
 * ExcludedFolders (separated by ";"). Each is added as AddAFileToProcess
 * adds it: a ".zip" archive that fits the mask is left out, and the run log
 * names it. */
KN_ENGINE_API void AddAllFiles(const char16_t* FileMask, const char16_t* ExcludedFolders,
                               int32_t WithSubfolders);
KN_ENGINE_API int32_t GetFilesToProcessCount(void);
/* NULL when the tool has no files; an empty text outside the list. */
KN_ENGINE_API const char16_t* GetAFileToProcess(int32_t Index);
KN_ENGINE_API int32_t FreeFilesToProcess(void);

/* ---- search words: Kind 0 search words, 1 tag-context words, 2 exclusion
 * words, 3 context words */

KN_ENGINE_API int32_t SetupSearchWords(int32_t Kind);
KN_ENGINE_API int32_t ClearSearchWords(int32_t Kind);
KN_ENGINE_API int32_t AddASearchWord(const char16_t* Word, int32_t Kind);
KN_ENGINE_API int32_t LoadSearchWordsFromFile(const char16_t* FileName, int32_t HitsWanted);

/* ---- computations */

KN_ENGINE_API int32_t ComputeZudedevance(int32_t Ignored1, int32_t Ignored2);
/* The hits of each search word in each text, written to OutputFile (UTF-16
 * with its mark); the total of hits counted, 0 when none (no file is then
 * written) or when stopped.
 *
 * With PerSearchWord non-zero each search word is searched on its own, with
 * HitsWanted as its limit (below 1: no limit): its texts are searched in
 * order until one gives HitsWanted hits. The report gives, for each word,
 * each text with hits and the last text searched: the text's name on a line,
 * then "(n) word", a TAB and its hits.
 * With PerSearchWord 0 each text is searched once for all the search words,
 * each with the limit it was given (LoadSearchWordsFromFile's HitsWanted;
 * none for AddASearchWord): HitsWanted is not used. The report gives each
 * text's name on a line, then a line "(n) word", TAB, hits for each word.
 * After the hits of a word come at most ExamplesWanted (at most 10) example
 * lines, each a TAB and "(i) " followed by the line's text.
 * The caller's search words and their limits are the same afterwards. */
KN_ENGINE_API int32_t ComputeZudedevanceHits(const char16_t* OutputFile, int32_t HitsWanted,
                                             int32_t ExamplesWanted, int32_t PerSearchWord);
/* One word list of all the texts, or with SeparateFiles one ".lst" per text
 * in OutputFolder (an empty text gets an empty list; a text that cannot be
 * read gets none, and the result is then 0 although the others are
 * written). */
KN_ENGINE_API int32_t ComputeDevoDore(int32_t SeparateFiles, int32_t Ignored, const char16_t* OutputFolder);
KN_ENGINE_API int32_t ComputeDevoDoreIndex(const char16_t* IndexFileName);
KN_ENGINE_API int32_t ComputeDevoDoreClusters(int32_t ClusterSize, const char16_t* IndexFileName,
                                              const char16_t* OutputFile);
KN_ENGINE_API int32_t ComputeAndSaveIndexMovingWindow(const char16_t* IndexFileName);
/* Result[0]: the words whose collocates were saved; Result[1]: the word
 * list's entries. */
KN_ENGINE_API void ComputeAndSaveCollocatesForWholeDevoDore(int32_t Result[2], const char16_t* OutputFolder,
                                                            const char16_t* DevodoreFile);
KN_ENGINE_API int32_t ComputeZurUvizo(int32_t Ignored1, int32_t Ignored2, const char16_t* DevodoreFile,
                                      const char16_t* ReferenceFile);

/* ---- counts of the last successful computation of each kind */

KN_ENGINE_API int32_t GetZudedevanceCount(void);
KN_ENGINE_API void SetZudedevanceCount(int32_t Count);
KN_ENGINE_API int32_t GetDevodoreCount(void);
KN_ENGINE_API int32_t GetKeyDevodoreCount(void);
KN_ENGINE_API int32_t GetCollocateCount(void);

/* ---- rows; a missing result or row gives a zero-filled record */

KN_ENGINE_API void GetVoxtalDetails(TAPIDevodoreDetailsRec* Out, int32_t Row, int32_t ByFrequency);
KN_ENGINE_API void GetKeyWordDetails(TAPIKeywordDetailsRec* Out, int32_t Row);
KN_ENGINE_API void GetCollocateDetails(TAPICollocateEntryRec* Out, int32_t Row);
KN_ENGINE_API void ZudedevanceLine(TAPITindralEntryRec* Out, int32_t Row);

/* ---- saving: Format 0 ".txt", 1 ".xml", 2 ".xlsx", 3 ".rtf" (the
 * extension replaced), 4 the tool's own file under the name given; the
 * saved-name export then gives the name of the file written */

KN_ENGINE_API int32_t SaveZudedevance(const char16_t* FileName, int32_t Format, intptr_t Option);
KN_ENGINE_API int32_t SaveDevoDore(const char16_t* FileName, int32_t Format, intptr_t Option);
KN_ENGINE_API int32_t SaveKeyDevoDore(const char16_t* FileName, int32_t Format, intptr_t Option);

/* ---- the names of the files last written (empty when none); a
 * computation that made no file leaves them as they were and gives its
 * failure value */

KN_ENGINE_API const char16_t* GetSavedZudedevanceFilename(void);
KN_ENGINE_API const char16_t* GetSavedDevodoreFilename(void);
KN_ENGINE_API const char16_t* GetSavedDevodoreIndexFilename(void);
KN_ENGINE_API const char16_t* GetSavedDevodoreIndexMovingWindowFilename(void);
KN_ENGINE_API const char16_t* GetSavedKeyDevodoreFilename(void);
KN_ENGINE_API const char16_t* GetReferenceCorpusFilename(void);

/* ---- freeing results; -1 unless freeing failed */

KN_ENGINE_API int32_t FreeUpConc(void);
KN_ENGINE_API int32_t FreeUpDevodore(void);
KN_ENGINE_API int32_t FreeUpZuruvizo(void);

/* ---- the computation under way stops at its next test and gives its
 * failure value; any thread may call it */

KN_ENGINE_API void StopProcessing(void);

#ifdef __cplusplus
}
#endif

#endif /* KN_ENGINE_API_H */
