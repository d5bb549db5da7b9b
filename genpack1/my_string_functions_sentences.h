// Sentences, paragraphs and line breaks; quick word lists, n-grams and text
// similarity; repeated sentences of corpus texts.
//
// Part of my_string_functions: included at the end of my_string_functions.h.
// Positions are 1-based UTF-16 positions; CR LF is the line break. Routines
// that return a list hand it to the caller.
#pragma once

#include "genpack1/Useful_classes.h"
#include "genpack1/basic_types.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kn {

// ---------------------------------------------------------------------------
// Sentence ends and starts

// A character that may end a sentence: "!", ".", "?" and the full stops of
// other scripts.
bool IsPotentialSentenceTerminator(char16_t c);
// The end of the sentence that runs on from pos; -1 when there is none.
int32_t EndOfSentence(int32_t pos, std::u16string_view text);
// The first letter or digit at or after pos, else the last position.
int32_t FirstLetterOrDigitPosAfterSentenceEnd(std::u16string_view text, int32_t pos);
// False only for a lower-case letter before the last position.
bool FirstCharAfterSentenceEndUpperCase(std::u16string_view text, int32_t pos);
// Where the next sentence starts at or after pos, passing over sentence ends
// followed by a lower-case word ("e.g. this"); length + 1 when no sentence
// end follows such a word, so that readers of the text stop.
int32_t FirstValidStartOfSentence(std::u16string_view text, int32_t pos);
bool FirstLetterIsCapitalised(std::u16string_view text);
bool NextWordCapitalised(std::u16string_view text, int32_t pos);

// ---------------------------------------------------------------------------
// Splitting paragraphs into sentences

// The sentences of a paragraph that begin with a capital, uncased letter or a
// number, each longer than min_length; a terminator followed by a digit does
// not end one. For the repeated-sentence search.
std::unique_ptr<TStringList> SentencesExtractedFromParagraph(bool include_unterminated, int32_t min_length,
                                                             std::u16string_view text);
// Marks each tag ("<" to the next ">") of at most max_tag_length characters
// as punctuation only in the character types of the text (C1_PUNCT), its ">"
// left as it was; SentencesFromParagraph hides tags so.
void HideTags(std::u16string_view text, int32_t max_tag_length, std::vector<uint16_t>& types);
// The sentences of a paragraph for the aligner: cut at the separator when
// there is one, else at sentence ends by the character types of the locale,
// tags of at most max_tag_length characters being invisible.
std::unique_ptr<TStringList> SentencesFromParagraph(std::u16string_view text, std::u16string_view separator,
                                                    uint32_t locale, int32_t max_tag_length);

// ---------------------------------------------------------------------------
// Line breaks

// Whether some line before the last line break is longer than 120 characters.
bool IsFlowingText(std::u16string_view text);
// Hard-wrapped lines joined by spaces, paragraph breaks kept; a flowing text
// comes back unchanged.
UnicodeString FlowingTextWithLineBreaksHandled(std::u16string_view text);
// Lines holding nothing above U+0020 removed with their line breaks.
UnicodeString RemovedEmptyLinesOf(std::u16string_view text);
UnicodeString StrippedSpacesAtLineStarts(std::u16string_view text);
UnicodeString StrippedMultipleLineEnds(std::u16string_view text);
UnicodeString StrippedMultipleLineEnds(std::u16string_view text, int32_t maximum_breaks);
// Lone LFs and CRs made CR LF (a CR ending the text stays alone); `count`
// receives the number of characters inserted.
UnicodeString UnixStringToWindowsStringW(int32_t& count, std::u16string_view text);
std::string UnixStringToWindowsString(int32_t& count, std::string_view text);
// The nearest CR or LF at or before pos; -1 when there is none.
int32_t BeginningOfSameLine(std::u16string_view text, int32_t pos);
std::unique_ptr<TStringList> StringToStringlistWithLineWidth(std::u16string_view text, int32_t width);
UnicodeString StringInNCharacterChunks(std::u16string_view text, std::u16string_view prefix,
                                       std::u16string_view breaker, int32_t n);

// ---------------------------------------------------------------------------
// Quick word lists, n-grams and similarity

// A word list (sorted, letter case ignored, frequencies as the objects) and
// the number of words counted.
struct TStringListAndInteger {
    std::unique_ptr<TStringList> SLIst;
    int32_t n = 0;
};

struct TFreqDifference {
    int32_t first_text_freq = 0;
    int32_t second_text_freq = 0;
    UnicodeString wd;
};

using TAcceptWordFunct = Delegate<bool(const UnicodeString& word)>;
using TPercentReport = Delegate<void(int32_t percent)>;

// The frequency a word list keeps as a line's object.
int32_t FreqOfLine(const TStringList& list, int32_t index);

TStringListAndInteger SimpleDevoDoreOfTxt(std::u16string_view text, int32_t min_length,
                                          bool sort_by_frequency);
TStringListAndInteger SimpleDevoDoreOfTxt(std::u16string_view text, TAcceptWordFunct accept,
                                          bool sort_by_frequency);
// Word sequences of n words with their frequencies as the objects.
std::unique_ptr<TStringList> SimpleNGramListOfTxt(std::u16string_view text, int32_t n, int32_t max_tag_length,
                                                  bool sort_by_frequency, TPercentReport progress = nullptr);
// The first word whose frequencies in the two texts differ by more than
// max_difference; `wd` empty when the texts are similar.
TFreqDifference BagOfWordsSimilar(std::u16string_view text1, std::u16string_view text2,
                                  int32_t max_difference, int32_t min_frequency, int32_t min_length);
// Types and tokens that differ between two word lists; shown when the type
// percentage is at most threshold1 or the token percentage at most threshold2.
TTypeAndTokenAndSinglesDifferences TypeAndTokenDifferences2SimpleDevoDores(const TStringList& list1,
                                                                           const TStringList& list2,
                                                                           float threshold1, float threshold2,
                                                                           UnicodeString& last_unmatched);

// ---------------------------------------------------------------------------
// Repeated sentences

// Per text where a sentence occurs: column 0 the text number, column 1 the
// frequency there.
using TListOfOccurrences = T2LongintList;

// Sentences, each owning the list of its occurrences.
class TStringlistWithListOfOccurrences : public TOwningStringlist<TListOfOccurrences> {
public:
    int32_t AddOrIncOneByFreq(const UnicodeString& sentence, int32_t text_number, int32_t freq);
    TListOfOccurrences* GetAListOfOccurrences(int32_t i) const;
    // Sentences found in more than one text.
    int32_t Repeateds() const;
    void SortAllOccurrencesFreqDescending();
    void SortAllOccurrencesFileAscending();
};

using TTellCountFunct = Delegate<void(int32_t count)>;

// Finds the sentences that occur again and again in corpus texts.
class TRepeatedChunks {
public:
    TRepeatedChunks();
    TRepeatedChunks(const TRepeatedChunks&) = delete;
    TRepeatedChunks& operator=(const TRepeatedChunks&) = delete;

    void Clear();
    void SetSettings(bool include_unterminated, int32_t tag_span, int32_t min_hits, int32_t min_sent_len,
                     TProgressChangedFunct this_report, TProgressChangedFunct overall_report,
                     TTellCountFunct running_total);
    // The text number of the file, its markup-free text put in txt; -1 when
    // the file does not exist.
    int32_t LoadATextFile(const UnicodeString& file_name);
    UnicodeString GetAFilename(int32_t i) const;
    void AddToRepeatedSentencesInTxt(int32_t text_number, int32_t total_texts);
    // The number of new lines in chunks_list.
    int32_t AddedToRepeatedSentencesInTxt(int32_t text_number, std::u16string_view text);
    void SortDescendingFreq();
    void SortAScendingFilenumbers();
    void Stop() { processing = false; }

    bool processing = false;
    bool include_unterminated_sentences = false;
    int32_t min_sentence_length = 0;
    int32_t min_hits = 0;
    int32_t tag_span = 0;
    TProgressChangedFunct this_reporting;
    TProgressChangedFunct overall_reporting;
    TTellCountFunct running_total_reporting;
    UnicodeString txt;
    std::unique_ptr<T1LongintList> display_index;
    std::unique_ptr<TFolderEfficientFileStringlist> fnames;
    std::unique_ptr<TStringlistWithListOfOccurrences> chunks_list;
};

// Stretches of chunk_length characters (longer than 100 once trimmed) that
// occur again later in the text: long0 counts the repetitions, long1 is the
// position of the first. Lines repeated fewer than min_freq times are dropped.
std::unique_ptr<TStringListWith2LongintRec> RepeatedXCharChunks(int32_t chunk_length, int32_t min_freq,
                                                                int32_t max_entries, std::u16string_view text,
                                                                TProgressChangedFunct progress = nullptr);

} // namespace kn
