// The workbook of a key-words batch: when a batch runs with a spreadsheet
// open, each text's key-word list becomes a sheet of its own, a details
// sheet gets one column of key words per text, and at the end two summary
// sheets list every key word of the batch with its total frequency and the
// number of texts it was key in, once by frequency and once alphabetically.
//
// Sheets (1-based, as the workbook numbers them):
//   1  the summary by frequency     2  the summary in alphabetical order
//   3  the details: row 2, column k + 1 the k-th text's name, its key words
//      below it in alphabetical order
//   k + 3  the key-word list of the k-th text exported in the run: row 1
//      the text's name, row 2 the grid headings, then one row per key word
// Summary sheets: row 1 the title, row 2 the headings in columns 2 to 4,
// then word, total frequency and texts from row 3.
#pragma once

#include "genpack1/Useful_classes.h"
#include "lemmatiser/General_Trees.h"
#include "platform/rtl/ustring.h"

#include <cstdint>

namespace kn {

class TKeyDevoDore;
class TKorvaneholder;

// One key word of the batch.
struct TKWExcelRec {
    UnicodeString wd;
    std::int32_t freq = 0;    // total frequency over the texts
    std::int32_t filenum = 0; // the sheet number of the text that last added to it
    std::int32_t n_files = 0; // texts in which the word was key
};

// The words of a batch, ordered by the word. The in-order walk fills the
// result list (not owned) with every word found in a text, with its
// frequency and texts.
class TKWExcelTree : public TGeneral_Tree {
public:
    explicit TKWExcelTree(TStringListWith2LongintRec* AResultsStringlist);
    ~TKWExcelTree() override;

    // Adds the text's count of a word, or a new word; the record stays the
    // caller's.
    void AddWord(const TKWExcelRec& rec);
    // The words with a frequency into the result list, in word order.
    void FillResults();

    TStringListWith2LongintRec* ResultsStringlist;

protected:
    void Seed_Tree() override;
    void Do_Found_Match(anything_ptr& item) override;
    void Do_Deleting(anything_ptr& item) override;
    void Do_In_Order(anything_ptr& item) override;

private:
    std::int32_t CompareWords(void* a, void* b);
};

// The sheet of the sheet_count-th text of the run (the holder's sheet count,
// already raised) and its column of the details sheet; the text's words go
// into the tree. The list ends sorted alphabetically.
void ExportKWListToSheet(std::int32_t sheet_count, TKeyDevoDore& list, TKWExcelTree& tree);
// The two summaries, then the workbook is written to the holder's
// ResultsToExcelFilename and closed; nothing is written when no text gave
// key words. A workbook that cannot be written is reported as not saved.
void FinishKWSpreadsheet(TKorvaneholder& holder, TKeyDevoDore& list, TKWExcelTree& tree);
// Row 1, columns 1 to 4 merged, holding "TEXT1: TEXT2" (or "TEXT1" when
// text2 is empty) in capitals with the header format.
void WriteKWSheetTitle(const UnicodeString& text1, const UnicodeString& text2, std::int32_t header_format);

} // namespace kn
