/* A program on its own using the engine library, from nothing: no
 * controller running, no settings file needed. It makes a zudedevance of one
 * word and a word list of the texts a mask names, and prints their counts.
 *
 *   sample_host <texts mask> <word>     e.g. sample_host samples/\*.txt harbour
 *
 * Output, one line each: "zudedevance <lines>", "word list <entries>", then
 * the first entries of the word list as "<word> <frequency> <texts>".
 * Exits 0 when both computations succeeded, 1 otherwise (the reason is in
 * the suite's run log). */
#include "engine_api/engine_api.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* UTF-16 of a UTF-8 argument (characters beyond U+FFFF as two units). */
static char16_t* Wide(const char* text) {
    const size_t n = strlen(text);
    char16_t* out = calloc(2 * n + 1, sizeof *out);
    size_t k = 0;
    for (const unsigned char* p = (const unsigned char*)text; out != NULL && *p;) {
        unsigned long c = *p++;
        int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        c &= more == 3 ? 0x07 : more == 2 ? 0x0F : more == 1 ? 0x1F : 0x7F;
        for (; more > 0 && (*p & 0xC0) == 0x80; --more)
            c = (c << 6) | (*p++ & 0x3F);
        if (c > 0xFFFF) {
            c -= 0x10000;
            out[k++] = (char16_t)(0xD800 + (c >> 10));
            c = 0xDC00 + (c & 0x3FF);
        }
        out[k++] = (char16_t)c;
    }
    return out;
}

/* The word of a detail record, printed as UTF-8. */
static void PrintWord(const char16_t* word) {
    for (; *word; ++word) {
        unsigned c = *word;
        if (c >= 0xD800 && c < 0xDC00 && word[1] >= 0xDC00 && word[1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (word[1] - 0xDC00);
            ++word;
        }
        if (c < 0x80)
            putchar((int)c);
        else if (c < 0x800)
            printf("%c%c", 0xC0 | (c >> 6), 0x80 | (c & 0x3F));
        else if (c < 0x10000)
            printf("%c%c%c", 0xE0 | (c >> 12), 0x80 | ((c >> 6) & 0x3F), 0x80 | (c & 0x3F));
        else
            printf("%c%c%c%c", 0xF0 | (c >> 18), 0x80 | ((c >> 12) & 0x3F), 0x80 | ((c >> 6) & 0x3F),
                   0x80 | (c & 0x3F));
    }
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: sample_host <texts mask> <word>\n");
        return 2;
    }
    char16_t* mask = Wide(argv[1]);
    char16_t* word = Wide(argv[2]);
    if (mask == NULL || word == NULL)
        return 2;
    int ok = 1;

    /* 1. Settings: the suite's defaults, and the user's settings file over
     *    them when there is one. No controller window, no yield procedure. */
    ReadSettingsAndSetupWindowMessaging(0, NULL, NULL);

    /* 2. A zudedevance: the zudedevancer's files, one search word. */
    SetCurrentTool(KN_TOOL_TINDRAL);
    FreeFilesToProcess();
    AddAllFiles(mask, u"", 0);
    SetupSearchWords(0);
    ClearSearchWords(0);
    AddASearchWord(word, 0);
    if (ComputeZudedevance(0, 0) == -1)
        printf("zudedevance %d\n", (int)GetZudedevanceCount());
    else
        ok = 0;
    FreeUpConc();
    FreeFilesToProcess();

    /* 3. A word list of the same texts, for the word-list tool. */
    SetCurrentTool(KN_TOOL_DEVODORE);
    AddAllFiles(mask, u"", 0);
    if (ComputeDevoDore(0, 0, u"") == -1) {
        printf("word list %d\n", (int)GetDevodoreCount());
        for (int32_t row = 0; row < GetDevodoreCount() && row < 5; ++row) {
            TAPIDevodoreDetailsRec entry;
            GetVoxtalDetails(&entry, row, -1);
            PrintWord(entry.word);
            printf(" %d %d\n", (int)entry.f, (int)entry.n_files);
        }
    } else {
        ok = 0;
    }

    /* 4. Everything freed. */
    FreeUpDevodore();
    FreeFilesToProcess();
    free(mask);
    free(word);
    return ok ? 0 : 1;
}
