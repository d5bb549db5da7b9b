// String lists and one-line texts: splitting, joining, trimming and
// sampling; tabbed lines with their compare functions and custom alphabetical
// orders; and words inside a running text (boundaries, positions, contexts,
// whole-word replacing).
//
// Words are maximal runs of characters that pass the Unicode letter-or-digit
// test. Positions are 1-based UTF-16 positions. Substring searches are exact
// unless the routine's name says it ignores case.
#pragma once

#include "genpack1/Kdef.h"
#include "genpack1/Useful_classes.h"
#include "genpack1/basic_types.h"
#include "genpack1/my_types.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/ustring.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace kn {

// ===========================================================================
// Splitting, joining and trimming string lists

struct TTwoStringHalves {
    UnicodeString before, after;
};
// The caller owns the lists.
using TArrayOfStringLists = std::vector<std::unique_ptr<TStringList>>;

// A string list that reports how many lines it holds while its text is set:
// at 255, 511, 767 ... and once more with the final count.
using TTellCountEvent = Delegate<void(int32_t count)>;
class TNotifyStringlist : public TStringList {
public:
    explicit TNotifyStringlist(TTellCountEvent on_count = nullptr) : OnTellContagem(on_count) {}
    TTellCountEvent OnTellContagem;
    // Lines end at CR, LF or CR LF.
    void SetText(std::u16string_view text) override;
};

// list + separator + item; the separator only when list is not empty, so an
// empty item after a non-empty list still adds it.
UnicodeString AddToListWithSeparatorIfNeeded(std::u16string_view list, std::u16string_view item,
                                             std::u16string_view separator);
UnicodeString StrSeparatedWithChar(const std::vector<UnicodeString>& items, std::u16string_view separator);
// The non-empty lines from `first` on, joined with the separator; once the
// text is max_length characters or longer, " etc." follows when more lines
// do, and joining stops. The two-argument form joins every line.
UnicodeString StringListToString(char16_t separator, const TStringList& list);
UnicodeString StringListToString(char16_t separator, const TStringList& list, int32_t first,
                                 int32_t max_length);
// Each line followed by Format(format, [its object as a 32-bit integer]).
UnicodeString StringListAsStringWithPointersFormattedAs(const TStringList& list, std::u16string_view format);
// In place, each line + separator + its object's integer as a 32-bit float
// with thousands separators and no decimals.
void FormatStringListWithPOintersAsSingles(TStringList& list, std::u16string_view separator);
// The last names of the first max + 1 folders (or files), joined by "+".
UnicodeString FolderNamesAsText(const TStringList& list, int32_t max);

// The pieces of text between separators, at least one. A LF right after a
// separator is skipped (so CR splits CR LF lines); with a separator at or
// below U+0020 every piece is trimmed.
std::unique_ptr<TStringList> StringListFromString(char16_t separator, std::u16string_view text);
std::unique_ptr<TStringList> StringListFromString(std::u16string_view text);
TArray_of_string StringArrayFromString(char16_t separator, std::u16string_view text);
// Trimmed pieces before each comma (empty ones too), and the trimmed piece
// after the last comma unless it is empty. Yields once per comma.
std::unique_ptr<TStringList> CommaSeparatedStrings(std::u16string_view text);
// Separated values with quotes: the list is cleared and filled; the count of
// fields, negated when the text ends inside quotation marks.
int32_t StringToStringList(char16_t separator, std::u16string_view text, TStringList& list);
// The pieces between separators, quotation marks being ordinary characters;
// an empty text gives 0 and an empty list.
int32_t StringToStringListAllowDoubleQuotes(char16_t separator, std::u16string_view text, TStringList& list);
// For every non-empty line, a list of its tab-separated fields. The
// character is not used.
TArrayOfStringLists ArrayOfStringlists(const TStringList& list, char16_t unused);
// The text before the first mark, and the text after the mark's first
// character; no mark gives the whole text and an empty rest.
TTwoStringHalves StringHalvesSplitAtMark(std::u16string_view mark, std::u16string_view text);
// The text after the first "="; empty when there is none.
UnicodeString ValueString(std::u16string_view text);

// Trims every line but the last; blank lines are deleted (with
// keep_single_blank_lines, the last of each run of them stays), and a line
// that was shortened gets one trailing space. running is set on entry and
// the loop stops as soon as it turns false. Yields at each shortened or blank line.
void TrimAStringlist(TStringList& lines, bool keep_single_blank_lines, TProgressChangedFunct progress,
                     bool& running);
void TrimAStringlist(TStringList& lines, TProgressChangedFunct progress, bool& running);
// Deletes every line for which the condition holds (a missing list does nothing).
using TStringConditionFunc = bool (*)(const UnicodeString& line);
void StringListRemoveLinesMeetingCondition(TStringList* list, TStringConditionFunc condition);
// The lines the filter keeps, each replaced when it says so.
using TStringFilterFunct = Delegate<TConvertedStringAnd2BooleansRec(const UnicodeString& line)>;
std::unique_ptr<TStringList> StringListRemovingAnyLines(const TStringList& list, TStringFilterFunct filter);
// b := at most n distinct lines of a drawn at random from the zone asked for,
// sorted; empty when n is not below the number of lines of a. Ends after more
// than 1000 draws outside the zone, or once b holds every distinct line of
// the zone. Seeds the generator from the clock.
void CopyRandomSampleFromStringlistAtoB(const TStringList& a, TStringList& b, int32_t n,
                                        TSamplePreference preference);
// Deletes lines chosen at random until n remain.
void RandomReduceStringlist(TStringList& list, int32_t n);
// The file's lines with CR LF after each; empty when the file does not exist.
UnicodeString GetTextFromFile(std::u16string_view file_name);

// ===========================================================================
// Tabbed lines, compare functions and custom sorts
//
// Field 0 is the text before the first tab; field n the text after the n-th
// tab up to the next one.

UnicodeString PreTabPart(std::u16string_view line);
UnicodeString AfterTabPart(std::u16string_view line);
UnicodeString AfterTabPart(std::u16string_view line, int32_t n);
// Field n read as a date in the suite's date format; now when it cannot be.
TDateTime AfterTabDateOf(std::u16string_view line, int32_t n = 1);
// The digits of field n as an integer; -1 when that fails.
int32_t AfterTabIntegerOf(std::u16string_view line, int32_t n = 1);
// Field n as a float; -1 when that fails.
double AfterTabFloatOf(std::u16string_view line, int32_t n);
UnicodeString PreTabPathAndFilenameOf(std::u16string_view line);
UnicodeString PreTabFilenameOf(std::u16string_view line);
// The first line whose field 0 is the name exactly; -1 when none.
int32_t IndexOfPreTabFnameOnly(const TStringList& lines, std::u16string_view name);
// a + tab + b; just b when a is empty.
UnicodeString AddWithTab(std::u16string_view a, std::u16string_view b);

// Compare functions for TStringList::CustomSort on one field of the lines,
// reversed while global_descending_sort is set.
int StringListCompareStringsFilenamePreTab(TStringList* list, int i, int j);
int StringListCompareStringsStrAfter1Tab(TStringList* list, int i, int j);
int StringListCompareStringsStrAfter2Tabs(TStringList* list, int i, int j);
int StringListCompareStringsStrAfter3Tabs(TStringList* list, int i, int j);
int StringListCompareStringsStrAfter4Tabs(TStringList* list, int i, int j);
int StringListCompareStringsDateAfter1Tab(TStringList* list, int i, int j);
int StringListCompareStringsDateAfter2Tabs(TStringList* list, int i, int j);
int StringListCompareStringsDateAfter3Tabs(TStringList* list, int i, int j);
int StringListCompareStringsDateAfter4Tabs(TStringList* list, int i, int j);
int StringListCompareStringsIntegerAfter1Tab(TStringList* list, int i, int j);
int StringListCompareStringsIntegerAfter2Tabs(TStringList* list, int i, int j);
int StringListCompareStringsIntegerAfter3Tabs(TStringList* list, int i, int j);
int StringListCompareStringsIntegerAfter4Tabs(TStringList* list, int i, int j);
int StringListCompareStringsFloatAfter1Tab(TStringList* list, int i, int j);
int StringListCompareStringsFloatAfter2Tabs(TStringList* list, int i, int j);
int StringListCompareStringsFloatAfter3Tabs(TStringList* list, int i, int j);
int StringListCompareStringsFloatAfter4Tabs(TStringList* list, int i, int j);

// Sets global_descending_sort and sorts the list with the compare function.
void SetSortDescendingAndSort(bool descending, TStringList& list, TStringListSortCompare compare);
// Reverses the lines; line i's object is left holding -i.
void ReverseAStringList(TStringList& list);

// A string list whose lines name files in one of their tab-separated fields.
class TFilenamesStringlist : public TStringList {
public:
    // The first field, left to right, that names an existing file; empty when none.
    static UnicodeString FilenameInLine(std::u16string_view line);
    static bool IsAnExistingFilename(std::u16string_view name);
    // Each line becomes its file name; lines without one are deleted.
    void ReduceToExistingFilenames();
};

// A custom alphabet from comma-separated letters (one or more characters
// each): each with its rank as object, longest first.
std::unique_ptr<TStringList> CustomSortPreparedStringlist(std::u16string_view alphabet);
// The line with the letters of the alphabet written as U+0040 + rank.
UnicodeString NormalisedLineForCustomSort(std::u16string_view line, const TStringList& prepared);
// The lines in the custom order, each with its index in `lines` as object.
std::unique_ptr<TStringList> CustomLinesSorted(const TStringList& lines, const TStringList& prepared);

// ===========================================================================
// Word positions, boundaries and contexts

// One replacement site in a text.
struct TInsertedTextRec {
    int32_t text_convert_num = 0;
    int32_t hit_number = 0;
    int32_t hit_place_in_chars = 0;
    int32_t exact_hit_len = 0;
};
class TInsertedTextHolder : public TRootObject {
public:
    explicit TInsertedTextHolder(const TInsertedTextRec& e) : data(e) {}
    TInsertedTextRec data;
};
// Owns its holders.
class TInsertedTextPositionList : public TList {
public:
    ~TInsertedTextPositionList() override;
    void Clear() override;
    int32_t GetAHitStart(int32_t i) const;
    TInsertedTextRec GetOne(int32_t i) const;

protected:
    void Notify(void* item, TListNotification action) override;
};

// start and end are the first and last positions of a found string.
bool BoundedAtLeft(std::u16string_view text, int32_t start, int32_t end);
bool BoundedAtRight(std::u16string_view text, int32_t start, int32_t end);
bool BoundedWholeWord(std::u16string_view text, int32_t start, int32_t end);
// pos <= 1, or the character before pos is no letter or digit.
bool IsBoundedOnLeft(std::u16string_view text, int32_t pos);
// pos is past the end, or the character at pos is no letter or digit.
bool IsBoundedOnRight(std::u16string_view text, int32_t pos);
bool IsWholeWord(std::u16string_view text, int32_t start, int32_t after);

// The first whole-word occurrence at or after start; 0 when none.
int32_t WholeWordPositionOfXinText(int32_t start, std::u16string_view substring, std::u16string_view text);
// The first occurrence at or after start meeting myLeftBounded and
// myRightBounded of the flags; -1 when none (or either text is empty).
int32_t PosWordFoundIn(std::u16string_view word, std::u16string_view text, TMySearchFlags flags,
                       int32_t start);
// The bounded occurrences of word that have the right word within span
// characters after them or the left word within span characters before them
// (an empty context word always counts as found).
std::unique_ptr<T1LongintList>
CharacterPositionsWordFoundIn(std::u16string_view word, std::u16string_view left_word,
                              std::u16string_view right_word, std::u16string_view text, int32_t span,
                              TMySearchFlags word_flags, TMySearchFlags context_flags);
// The nearer of the two strings' occurrences at or after offset.
int32_t PosExNearer(std::u16string_view text, std::u16string_view first, std::u16string_view second,
                    int32_t offset);
// The smaller when both are above 0; otherwise the one that is not 0.
int32_t NearerOfTwo(int32_t a, int32_t b);
// On zero-terminated buffers: the earlier of the two occurrences, or null.
const char16_t* StrPosNearerW(const char16_t* text, const char16_t* first, const char16_t* second);
const char* StrPosNearerA(const char* text, const char* first, const char* second);
// Positions found with both sides upper-cased (the Uppered forms take the
// substring upper-cased already); 0 when not found.
int32_t CaseInsensitivePos(std::u16string_view substring, std::u16string_view text);
int32_t CaseInsensitiveUpperedPos(std::u16string_view uppered_substring, std::u16string_view text);
int32_t CaseInsensitivePosEx(std::u16string_view substring, std::u16string_view text, int32_t offset);
int32_t CaseInsensitiveUpperedPosEx(std::u16string_view uppered_substring, std::u16string_view text,
                                    int32_t offset);

// The n words before the hit at pos (left kinds), the hit's word and the n
// words after it (right kinds), or both (the within-of kinds); empty for any
// other kind.
UnicodeString NManyWordsContext(TSearchRequirementSeeks seek, std::u16string_view text, int32_t pos,
                                int32_t n);
// 1 + the number of spaces.
int32_t WordsInCluster(std::u16string_view cluster);
int32_t BasicWordCount(std::u16string_view text);

// Every whole-word occurrence of old replaced by new_text; count grows by one
// per replacement (it is not reset).
UnicodeString ReplaceWholeWord(std::u16string_view text, std::u16string_view old,
                               std::u16string_view new_text, bool case_sensitive, int32_t& count);
// old replaced by new_text at each recorded site (ascending, not
// overlapping): with at_left the site is old's first character, with at_right
// the position just after it. Yields once per site.
UnicodeString CopyStringsReplacing(std::u16string_view text, std::u16string_view old,
                                   std::u16string_view new_text, const TInsertedTextPositionList& sites,
                                   TRightOrLeft side);

} // namespace kn
