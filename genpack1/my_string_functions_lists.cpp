/*
 * Works on string lists and delimited text: joins and splits lines, cleans and samples lists,
 * reads tab-separated fields, sorts by them, and finds, counts or replaces words. Fields of a line
 * count from 0, while characters of a text count from 1, with 0 or -1 for "not found" depending on
 * the function. Several list routines keep a plain integer in a line's object slot, as a sort key
 * or as the way back to the original line. The sorts on tabbed fields share one global direction
 * flag, which has to be set before the sort starts. Custom alphabet sorting runs in two stages:
 * the alphabet is prepared once, then lines are recoded with it and compared.
 */
#include "genpack1/my_string_functions_lists.h"

#include "genpack1/GeneralRuntime1Const.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/Useful_classes_stringlist_sorts.h"
#include "genpack1/my_ruZadav.h"
#include "genpack1/my_string_functions_numbers.h"
#include "platform/rtl/character.h"
#include "platform/rtl/random.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

namespace kn {

namespace {

// Whatever is not a letter or digit separates words here, so an apostrophe or a hyphen splits
// "don't" or "re-use" in two. The boundary tests, word contexts and BasicWordCount rest on this
// one definition.
bool IsWordChar(char16_t c) {
    return IsLetterOrDigit(c);
}

// 1-based character of text; callers keep pos inside 1 .. size.
char16_t At(std::u16string_view text, int32_t pos) {
    return text[static_cast<size_t>(pos - 1)];
}

// Signed, so that positions such as pos - 1 or p - span can drop below 1 and be compared without
// wrapping round.
int32_t Len(std::u16string_view text) {
    return static_cast<int32_t>(text.size());
}

} // namespace

// ===========================================================================
// Joining

UnicodeString AddToListWithSeparatorIfNeeded(std::u16string_view list, std::u16string_view item,
                                             std::u16string_view separator) {
    // The separator depends on the list alone, not on the item. An empty item added to a non-empty
    // list still brings its separator, while one added to an empty list leaves no trace.
    UnicodeString result(list);
    if (!list.empty())
        result += separator;
    result += item;
    return result;
}

// Leading empty items vanish and later ones show as doubled separators: {"", "a", "", "b"} with
// "," gives "a,,b".
UnicodeString StrSeparatedWithChar(const std::vector<UnicodeString>& items, std::u16string_view separator) {
    UnicodeString result;
    for (const UnicodeString& item : items)
        result = AddToListWithSeparatorIfNeeded(result, item, separator);
    return result;
}

// Unlike StrSeparatedWithChar, empty lines are passed over wherever they stand, so separators
// never double because of them.
UnicodeString StringListToString(char16_t separator, const TStringList& list) {
    UnicodeString result;
    const std::u16string_view sep(&separator, 1);
    for (int i = 0; i < list.Count(); ++i)
        if (!list[i].empty())
            result = AddToListWithSeparatorIfNeeded(result, list[i], sep);
    return result;
}

// Joins from line first onwards, a negative first counting as 0, until the text reaches
// max_length. The length is tested after a line is added, so lines are never cut and the result
// can run past the limit by part of the last one.
UnicodeString StringListToString(char16_t separator, const TStringList& list, int32_t first,
                                 int32_t max_length) {
    UnicodeString result;
    const std::u16string_view sep(&separator, 1);
    for (int i = std::max(first, 0); i < list.Count(); ++i) {
        if (list[i].empty())
            continue;
        result = AddToListWithSeparatorIfNeeded(result, list[i], sep);
        if (Len(result) >= max_length) {
            // The closing mark is added just when lines remain after this one, whether or not they
            // are empty. A list that reaches the limit on its last line gets no mark.
            if (i < list.Count() - 1)
                result += u" " + GeneralRuntime1Const::KNEtc();
            break;
        }
    }
    return result;
}

UnicodeString StringListAsStringWithPointersFormattedAs(const TStringList& list, std::u16string_view format) {
    UnicodeString result;
    for (int i = 0; i < list.Count(); ++i) {
        // The object slot holds a number stored as a pointer value, not an address. It goes
        // through intptr_t because a pointer cannot be cast straight to a narrower integer, and it
        // must never be dereferenced.
        const auto n = static_cast<int32_t>(reinterpret_cast<intptr_t>(list.Objects(i)));
        result += list[i];
        result += Format(format, {n});
    }
    return result;
}

void FormatStringListWithPOintersAsSingles(TStringList& list, std::u16string_view separator) {
    for (int i = 0; i < list.Count(); ++i) {
        const auto n = static_cast<int32_t>(reinterpret_cast<intptr_t>(list.Objects(i)));
        // Single precision holds whole numbers exactly up to 16,777,216; beyond that some are
        // rounded, so 16,777,217 becomes 16,777,216.
        const double single = static_cast<float>(n);
        list.SetStrings(i, list[i] + UnicodeString(separator) + Format(u"%0.n", {single}));
    }
}

// max is the last index used, not a count: 2 joins up to three folder names, and a negative value
// gives an empty text.
UnicodeString FolderNamesAsText(const TStringList& list, int32_t max) {
    UnicodeString result;
    for (int i = 0; i < list.Count() && i <= max; ++i) {
        // A folder's name is its last part, without the trailing delimiter.
        const UnicodeString name = ExtractFileName(ExcludeTrailingPathDelimiter(list[i]));
        result = AddToListWithSeparatorIfNeeded(result, name, u"+");
    }
    return result;
}

// ===========================================================================
// Splitting

TArray_of_string StringArrayFromString(char16_t separator, std::u16string_view text) {
    // The loop runs one step past the last character, so the final piece is added by the same code
    // as the others. Empty text therefore gives one empty piece, and a separator at the very end
    // gives a final empty piece.
    TArray_of_string pieces;
    // With a space, tab or control character as separator the pieces lose their surrounding
    // blanks; with a comma, for instance, they keep them.
    const bool trim = separator <= u' ';
    size_t start = 0;
    for (size_t i = 0;; ++i) {
        if (i == text.size() || text[i] == separator) {
            const std::u16string_view piece = text.substr(start, i - start);
            pieces.push_back(trim ? Trim(piece) : UnicodeString(piece));
            if (i == text.size())
                break;
            // A line feed right after a separator belongs to it, so that CR LF counts as one
            // break. In "a\r\nb" split at CR, the CR at index 1 ends "a", index 2 is skipped and
            // the next piece starts at 3.
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    return pieces;
}

// The temporary array lives until the loop ends, so its pieces can be moved into the list instead
// of copied. Empty text gives a list with one empty line, not an empty list.
std::unique_ptr<TStringList> StringListFromString(char16_t separator, std::u16string_view text) {
    auto list = std::make_unique<TStringList>();
    for (UnicodeString& piece : StringArrayFromString(separator, text))
        list->Add(std::move(piece));
    return list;
}

// CR and CR LF both end a line, but a lone LF does not and stays inside its line. As CR is below
// the space character, the lines are trimmed too.
std::unique_ptr<TStringList> StringListFromString(std::u16string_view text) {
    return StringListFromString(u'\r', text);
}

// Items are trimmed, and empty ones between commas are kept as empty lines. What follows the last
// comma is added just when it is not blank: "a, ,b," gives "a", "" and "b".
std::unique_ptr<TStringList> CommaSeparatedStrings(std::u16string_view text) {
    auto list = std::make_unique<TStringList>();
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u',') {
            list->Add(Trim(text.substr(start, i - start)));
            start = i + 1;
            MyYieldProcess();
        }
    }
    UnicodeString last = Trim(text.substr(std::min(start, text.size())));
    if (!last.empty())
        list->Add(std::move(last));
    return list;
}

// Fills the list with the fields of one line, dropping the quote characters. A field is added
// either at its closing quote or at the separator, and just_closed keeps it from being added
// twice. Empty text gives no fields at all.
int32_t StringToStringList(char16_t separator, std::u16string_view text, TStringList& list) {
    list.Clear();
    if (text.empty())
        return 0;
    UnicodeString field;
    bool in_quotes = false;
    bool just_closed = false; // the field before a separator was added at its closing quote
    for (char16_t c : text) {
        if (c == u'"') {
            in_quotes = !in_quotes;
            if (!in_quotes) {
                // The quoted field is complete here. The continue skips the reset at the foot of
                // the loop, so just_closed still holds when the next character is read.
                list.Add(field);
                field.clear();
                just_closed = true;
                continue;
            }
        } else if (c == separator) {
            // For "a",,b with quotes around a, the first comma adds nothing because a is already
            // in the list; the second adds an empty field, and b follows after the loop.
            if (!just_closed)
                list.Add(field);
            field.clear();
        } else {
            field += c;
        }
        // just_closed lasts for one character. Text directly after a closing quote therefore
        // starts a field of its own, which the next separator adds.
        just_closed = false;
    }
    list.Add(field);
    // A negative count tells the caller that a quote was left open. The fields read are still in
    // the list: a lone opening quote followed by a gives one field and returns -1.
    return in_quotes ? -list.Count() : list.Count();
}

// Quotes are ordinary characters here and stay in the fields, so the result is never negative.
// Apart from empty text, which gives 0, there is one field more than there are separators: "a,,b"
// gives 3.
int32_t StringToStringListAllowDoubleQuotes(char16_t separator, std::u16string_view text, TStringList& list) {
    list.Clear();
    if (text.empty())
        return 0;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == separator) {
            list.Add(UnicodeString(text.substr(start, i - start)));
            start = i + 1;
        }
    }
    return list.Count();
}

// Splits at tabs whatever character is passed. Empty lines get no entry, so an index into the
// result need not match the line's index in the list.
TArrayOfStringLists ArrayOfStringlists(const TStringList& list, char16_t /*unused*/) {
    TArrayOfStringLists result;
    for (int i = 0; i < list.Count(); ++i) {
        if (list[i].empty())
            continue;
        auto fields = std::make_unique<TStringList>();
        StringToStringList(u'\t', list[i], *fields);
        result.push_back(std::move(fields));
    }
    return result;
}

// With a one-character mark neither half keeps it: "a=b" has the mark at position 2, so the halves
// are the first character and the text from index 2. Without the mark the whole text is the first
// half and the second is empty.
TTwoStringHalves StringHalvesSplitAtMark(std::u16string_view mark, std::u16string_view text) {
    const int32_t p = Pos(mark, text);
    if (p == 0)
        return {UnicodeString(text), {}};
    return {UnicodeString(text.substr(0, static_cast<size_t>(p - 1))),
            UnicodeString(text.substr(static_cast<size_t>(p)))};
}

// Splits at the first "=", so "a=b=c" gives "b=c". A text without "=" and one ending in its first
// "=" both give an empty result and cannot be told apart.
UnicodeString ValueString(std::u16string_view text) {
    const size_t p = text.find(u'=');
    return p == std::u16string_view::npos ? UnicodeString() : UnicodeString(text.substr(p + 1));
}

// ===========================================================================
// Cleaning and sampling

namespace {

void ReportTrimProgress(const TProgressChangedFunct& progress, int32_t i, int32_t count) {
    MyYieldProcess();
    if (progress && count > 0)
        progress(static_cast<int32_t>(int64_t(i) * 100 / count));
}

} // namespace

// Sets running to true on entry and never clears it itself. It is a reference tested on each turn,
// so whoever shares the variable can stop the work, and false on return means the list was left
// partly done. The last line is never examined or changed, because the loop always needs a
// following line to look at.
void TrimAStringlist(TStringList& lines, bool keep_single_blank_lines, TProgressChangedFunct progress,
                     bool& running) {
    running = true;
    int32_t i = 0;
    while (running && i < lines.Count() - 1) {
        const UnicodeString trimmed = Trim(lines[i]);
        if (trimmed.empty()) {
            ReportTrimProgress(progress, i, lines.Count());
            // i stays put after a deletion, since the next line has moved into its place. Of a run
            // of blank lines it is the last that survives when single ones are kept: for "a", "",
            // "", "b" the first blank sees another blank after it and goes, the second sees "b"
            // and stays.
            if (!keep_single_blank_lines || Trim(lines[i + 1]).empty())
                lines.Delete(i);
            else
                ++i;
        } else if (trimmed.size() < lines[i].size()) {
            ReportTrimProgress(progress, i, lines.Count());
            // A line that had blanks at either end finishes with exactly one trailing space, while
            // a line without any is left without. A second run therefore changes nothing here.
            lines.SetStrings(i, trimmed + u" ");
            ++i;
        } else {
            ++i;
        }
    }
}

void TrimAStringlist(TStringList& lines, TProgressChangedFunct progress, bool& running) {
    TrimAStringlist(lines, false, progress, running);
}

// Does nothing when either the list or the condition is null.
void StringListRemoveLinesMeetingCondition(TStringList* list, TStringConditionFunc condition) {
    if (list == nullptr || condition == nullptr)
        return;
    // Going backwards means a deletion shifts just the lines already tested, so none is skipped.
    for (int i = list->Count() - 1; i >= 0; --i)
        if (condition(list->Strings(i)))
            list->Delete(i);
}

// The source list stays as it is. For each line, chuck wins over convert_it, and converted is used
// just when convert_it is set. The filter is called without a test, so it has to be set.
std::unique_ptr<TStringList> StringListRemovingAnyLines(const TStringList& list, TStringFilterFunct filter) {
    auto result = std::make_unique<TStringList>();
    for (int i = 0; i < list.Count(); ++i) {
        const TConvertedStringAnd2BooleansRec answer = filter(list[i]);
        if (answer.chuck)
            continue;
        result->Add(answer.convert_it ? answer.converted : list[i]);
    }
    return result;
}

namespace {

// r is a 0-based line index. For 100 lines the top zone is 0 to 25, the middle 38 to 62 and the
// bottom 75 to 99. With fewer than four lines a quarter is 0, which leaves the bottom zone empty.
bool InSampleZone(int32_t r, int32_t count, TSamplePreference preference) {
    const int32_t quarter = count / 4, half = count / 2, eighth = count / 8;
    switch (preference) {
    case ts_top_quarter:
        return r <= quarter;
    case ts_middle_quarter:
        return r >= half - eighth && r <= half + eighth;
    case ts_bottom_quarter:
        return r >= count - quarter;
    default:
        return true;
    }
}

// For each position of the zone, a number its line shares with every equal
// line (as the list compares them), so that "already in the sample" is a
// look-up in a set of numbers; -1 outside the zone. Sets `distinct` to the
// number of different lines in the zone.
std::vector<int32_t> LineNumbersInZone(const TStringList& a, TSamplePreference preference,
                                       int32_t& distinct) {
    TStringList lines;
    // Equality has to be judged as in the source list, or lines differing just in case would be
    // merged or kept apart wrongly. The settings come before the lines so that they apply to each
    // Add.
    lines.SetCaseSensitive(a.CaseSensitive());
    lines.SetSorted(true);
    lines.SetDuplicates(dupIgnore);
    for (int r = 0; r < a.Count(); ++r)
        if (InSampleZone(r, a.Count(), preference))
            lines.Add(a[r]);
    // The numbers are looked up in a second pass, because a line's index in a sorted list can
    // still move while others are being inserted.
    std::vector<int32_t> numbers(static_cast<size_t>(a.Count()), -1);
    for (int r = 0; r < a.Count(); ++r) {
        int found = -1;
        if (InSampleZone(r, a.Count(), preference) && lines.Find(a[r], found))
            numbers[static_cast<size_t>(r)] = found;
    }
    distinct = lines.Count();
    return numbers;
}

} // namespace

// Fills b with at most n different lines drawn at random from one zone of a. b is cleared before a
// is read, so the two must be separate lists, and it stays empty when n is not smaller than the
// number of lines in a.
void CopyRandomSampleFromStringlistAtoB(const TStringList& a, TStringList& b, int32_t n,
                                        TSamplePreference preference) {
    b.Clear();
    Randomize();
    const int32_t count = a.Count();
    if (n >= count)
        return;
    // A zone with fewer different lines than asked for would otherwise
    // repeat its draws for ever.
    int32_t distinct = 0;
    const std::vector<int32_t> line_numbers = LineNumbersInZone(a, preference, distinct);
    // An empty zone has no distinct lines, so wanted is 0 and the loop below does not start.
    const int32_t wanted = std::min(n, distinct);
    // Searching the sample for each drawn line made large samples quadratic.
    std::unordered_set<int32_t> taken;
    int32_t misses = 0;
    // Draws outside the zone count as misses, and the 1001st ends the loop; repeated lines inside
    // the zone do not count. In a quarter zone about three draws in four miss, so roughly 330 hits
    // can be expected before the limit, and b may end up shorter than wanted.
    while (b.Count() < wanted && misses <= 1000) {
        MyYieldProcess();
        const int32_t r = Random(count);
        if (!InSampleZone(r, count, preference)) {
            ++misses;
            continue;
        }
        // r lies inside the zone here, so its number is a real one and not -1. insert reports true
        // just the first time a number is seen, which keeps equal lines from entering twice.
        if (taken.insert(line_numbers[static_cast<size_t>(r)]).second)
            b.Add(a[r]);
    }
    b.Sort();
}

// Deletes lines at random until n are left; the survivors keep their order. A negative n counts as
// 0 and empties the list. The random generator is not seeded here.
void RandomReduceStringlist(TStringList& list, int32_t n) {
    while (list.Count() > std::max(n, 0))
        list.Delete(Random(list.Count()));
}

// A missing file gives an empty text, the same as an empty file. The content passes through a
// string list, so its line ends may differ from those in the file.
UnicodeString GetTextFromFile(std::u16string_view file_name) {
    if (!FileExists(file_name))
        return {};
    TStringList lines;
    lines.LoadFromFile(file_name);
    return lines.Text();
}

// ===========================================================================
// TNotifyStringlist

void TNotifyStringlist::SetText(std::u16string_view text) {
    // Each way out of this method must reach EndUpdate, or the list would stay in its updating
    // state. That is why the work below sits in a try block that also covers Clear.
    BeginUpdate();
    int32_t counter = 0;
    auto add = [&](std::u16string_view line) {
        Add(UnicodeString(line));
        ++counter;
        // The count is told at 255, 511, 767 and so on, once in 256 lines, to keep the calls few.
        // The exact total is told at the end.
        if (counter % 256 == 255 && OnTellContagem)
            OnTellContagem(counter);
    };
    try {
        Clear();
        const UnicodeString& brk = LineBreak();
        size_t start = 0;
        // With the standard break, CR, LF and CR LF each end a line, so "a\rb\nc\r\nd" gives four
        // lines. With another break just that exact string does, and with an empty one the whole
        // text becomes a single line.
        if (brk == u"\r\n") {
            for (size_t i = 0; i < text.size(); ++i) {
                if (text[i] != u'\r' && text[i] != u'\n')
                    continue;
                add(text.substr(start, i - start));
                if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                    ++i;
                start = i + 1;
            }
        } else if (!brk.empty()) {
            for (size_t p = text.find(brk); p != std::u16string_view::npos; p = text.find(brk, start)) {
                add(text.substr(start, p - start));
                start = p + brk.size();
            }
        }
        // Adds a last line that has no break after it. A text ending in a break leaves nothing
        // here, so no extra empty line appears.
        if (start < text.size())
            add(text.substr(start));
    } catch (...) {
        // On failure the listener still learns how many lines were added before the exception
        // passes on to the caller.
        if (OnTellContagem)
            OnTellContagem(counter);
        EndUpdate();
        throw;
    }
    if (OnTellContagem)
        OnTellContagem(counter);
    EndUpdate();
}

// ===========================================================================
// Tabbed lines

namespace {

// Returns the field after n tabs as a view into line, valid just as long as the line's text is.
// For "a\tb\tc" and n = 1, start becomes 2, the next tab is at 3, and the result is "b". With
// fewer than n tabs the result is empty.
std::u16string_view Field(std::u16string_view line, int32_t n) {
    size_t start = 0;
    for (int32_t k = 0; k < n; ++k) {
        const size_t tab = line.find(u'\t', start);
        if (tab == std::u16string_view::npos)
            return {};
        start = tab + 1;
    }
    const size_t end = line.find(u'\t', start);
    return line.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start);
}

} // namespace

// A line without a tab gives an empty text, not the whole line; Field(line, 0) would give the
// whole line.
UnicodeString PreTabPart(std::u16string_view line) {
    const size_t tab = line.find(u'\t');
    return tab == std::u16string_view::npos ? UnicodeString() : UnicodeString(line.substr(0, tab));
}

UnicodeString AfterTabPart(std::u16string_view line) {
    return UnicodeString(Field(line, 1));
}

// Column 0 goes to PreTabPart, so that a line without tabs has an empty first column here as well.
UnicodeString AfterTabPart(std::u16string_view line, int32_t n) {
    return n < 1 ? PreTabPart(line) : UnicodeString(Field(line, n));
}

namespace {

// Reads a whole number of digits at text[i...]; false when there is none.
bool ReadNumber(std::u16string_view text, size_t& i, int32_t& value) {
    // Stops after nine digits, since 999,999,999 still fits 32 bits and ten digits might not. A
    // tenth digit stays unread and makes the caller fail at its next separator or end test.
    const size_t from = i;
    value = 0;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9' && i - from < 9)
        value = value * 10 + (text[i++] - u'0');
    return i > from;
}

// A date typed in the suite's own date form: day, month and year in the
// order of the short date format, separated by the date separator, then
// optionally hours, minutes and seconds separated by the time separator.
bool TryReadSuiteDate(std::u16string_view text, const TFormatSettings& settings, TDateTime& result) {
    // t is a view of trimmed, which therefore has to stay alive and unchanged to the end. result
    // is written just on success.
    const UnicodeString trimmed = Trim(text);
    const std::u16string_view t = trimmed;
    // The order of d, m and y in the short date format.
    UnicodeString order;
    // Takes the first appearance of each letter, ignoring case: "dd/mm/yyyy" gives "dmy" and
    // "yyyy-mm-dd" gives "ymd". A format lacking one of the three falls back to "dmy".
    for (char16_t c : settings.ShortDateFormat) {
        const char16_t l = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
        if ((l == u'd' || l == u'm' || l == u'y') && order.find(l) == UnicodeString::npos)
            order += l;
    }
    if (order.size() != 3)
        order = u"dmy";
    int32_t parts[3] = {};
    size_t i = 0;
    for (int k = 0; k < 3; ++k) {
        // The separator is tested and stepped over in the same expression, so ReadNumber starts at
        // the following digit.
        if (k > 0 && (i >= t.size() || t[i++] != settings.DateSeparator))
            return false;
        if (!ReadNumber(t, i, parts[k]))
            return false;
    }
    int32_t day = 0, month = 0, year = 0;
    // Sends each number to the variable its letter names: with order "ymd", 2024, 3 and 5 become
    // year, month and day.
    for (int k = 0; k < 3; ++k)
        (order[k] == u'd' ? day : order[k] == u'm' ? month : year) = parts[k];
    int32_t time[3] = {};
    while (i < t.size() && t[i] == u' ')
        ++i;
    // The loop ends quietly when the text does, so a time may stop after hours or minutes and the
    // missing parts stay 0. A date alone means midnight.
    for (int k = 0; k < 3 && i < t.size(); ++k) {
        if (k > 0 && t[i++] != settings.TimeSeparator)
            return false;
        if (!ReadNumber(t, i, time[k]))
            return false;
    }
    TDateTime date = 0, clock = 0;
    // The upper limits are tested before the casts to 16 bits, because a month of 65,537 would
    // otherwise turn into 1. The first test rejects leftover text, and TryEncodeDate rejects days
    // the month does not have, such as 30 February.
    if (i != t.size() || year > 9999 || month > 12 || day > 31 || time[0] > 23 || time[1] > 59 ||
        time[2] > 59 || !TryEncodeDate(uint16_t(year), uint16_t(month), uint16_t(day), date) ||
        !TryEncodeTime(uint16_t(time[0]), uint16_t(time[1]), uint16_t(time[2]), 0, clock))
        return false;
    result = date + clock;
    return true;
}

} // namespace

// A missing or unreadable field gives the present moment, which the caller cannot tell from a date
// that was really there.
TDateTime AfterTabDateOf(std::u16string_view line, int32_t n) {
    TDateTime date = 0;
    if (TryReadSuiteDate(AfterTabPart(line, n), Global_StringToDateTimeFormat, date))
        return date;
    return Now();
}

// -1 stands for a field that yields no integer, such as a missing one.
int32_t AfterTabIntegerOf(std::u16string_view line, int32_t n) {
    int32_t value = 0;
    return TryStrToInt(DigitsOnlyOf(AfterTabPart(line, n)), value) ? value : -1;
}

// -1 stands for an unreadable field, but a field that really holds -1 gives the same result.
double AfterTabFloatOf(std::u16string_view line, int32_t n) {
    double value = 0;
    return TryStrToFloat(AfterTabPart(line, n), value) ? value : -1;
}

UnicodeString PreTabPathAndFilenameOf(std::u16string_view line) {
    return PreTabPart(line);
}

UnicodeString PreTabFilenameOf(std::u16string_view line) {
    return ExtractFileName(PreTabPart(line));
}

// Compares everything before the tab, folder included, with exact case. An empty name finds the
// first line that has no tab, since PreTabPart gives an empty text for it.
int32_t IndexOfPreTabFnameOnly(const TStringList& lines, std::u16string_view name) {
    for (int i = 0; i < lines.Count(); ++i)
        if (PreTabPart(lines[i]) == name)
            return i;
    return -1;
}

// An empty a brings no tab, so b then becomes the first field rather than the second. An empty b
// still leaves the tab at the end.
UnicodeString AddWithTab(std::u16string_view a, std::u16string_view b) {
    if (a.empty())
        return UnicodeString(b);
    UnicodeString result(a);
    result += u'\t';
    result += b;
    return result;
}

namespace {

// The comparison of two keys in the direction of the shared flag.
template <typename Key, typename Compare> int Directed(const Key& k1, const Key& k2, Compare compare) {
    // Swapping the keys reverses the order and leaves equal keys equal, so one comparison function
    // serves both directions.
    return global_descending_sort ? compare(k2, k1) : compare(k1, k2);
}

// The column is a template argument because a list's comparison function receives just the list
// and two indices, with no room for it.
template <int N> int CompareStrAfter(TStringList* list, int i, int j) {
    return Directed(AfterTabPart(list->Strings(i), N), AfterTabPart(list->Strings(j), N),
                    [](const UnicodeString& a, const UnicodeString& b) { return Compare2Strings(a, b); });
}
// A field that is no date is compared as the present moment, so in ascending order it comes after
// past dates and before future ones.
template <int N> int CompareDateAfter(TStringList* list, int i, int j) {
    return Directed(AfterTabDateOf(list->Strings(i), N), AfterTabDateOf(list->Strings(j), N), CompareDates);
}
// Fields without a number have the key -1 and so come before zero and positive numbers in
// ascending order.
template <int N> int CompareIntegerAfter(TStringList* list, int i, int j) {
    return Directed(AfterTabIntegerOf(list->Strings(i), N), AfterTabIntegerOf(list->Strings(j), N),
                    CompareLongints);
}
// Keys are narrowed to single precision before the comparison, so values that differ just beyond
// it count as equal, as 16,777,216 and 16,777,217 do.
template <int N> int CompareFloatAfter(TStringList* list, int i, int j) {
    return Directed(static_cast<float>(AfterTabFloatOf(list->Strings(i), N)),
                    static_cast<float>(AfterTabFloatOf(list->Strings(j), N)), CompareSingles);
}

} // namespace

// Sorts by file name without regard to case or folder. Files of the same name in different folders
// compare as equal.
int StringListCompareStringsFilenamePreTab(TStringList* list, int i, int j) {
    return Directed(AnsiUpperCase(PreTabFilenameOf(list->Strings(i))),
                    AnsiUpperCase(PreTabFilenameOf(list->Strings(j))),
                    [](const UnicodeString& a, const UnicodeString& b) { return Compare2Strings(a, b); });
}
// This and the functions below give each column and key type an ordinary function that can be
// handed to CustomSort. They follow the shared direction flag, so set it first, as
// SetSortDescendingAndSort does.
int StringListCompareStringsStrAfter1Tab(TStringList* l, int i, int j) {
    return CompareStrAfter<1>(l, i, j);
}
int StringListCompareStringsStrAfter2Tabs(TStringList* l, int i, int j) {
    return CompareStrAfter<2>(l, i, j);
}
int StringListCompareStringsStrAfter3Tabs(TStringList* l, int i, int j) {
    return CompareStrAfter<3>(l, i, j);
}
int StringListCompareStringsStrAfter4Tabs(TStringList* l, int i, int j) {
    return CompareStrAfter<4>(l, i, j);
}
int StringListCompareStringsDateAfter1Tab(TStringList* l, int i, int j) {
    return CompareDateAfter<1>(l, i, j);
}
int StringListCompareStringsDateAfter2Tabs(TStringList* l, int i, int j) {
    return CompareDateAfter<2>(l, i, j);
}
int StringListCompareStringsDateAfter3Tabs(TStringList* l, int i, int j) {
    return CompareDateAfter<3>(l, i, j);
}
int StringListCompareStringsDateAfter4Tabs(TStringList* l, int i, int j) {
    return CompareDateAfter<4>(l, i, j);
}
int StringListCompareStringsIntegerAfter1Tab(TStringList* l, int i, int j) {
    return CompareIntegerAfter<1>(l, i, j);
}
int StringListCompareStringsIntegerAfter2Tabs(TStringList* l, int i, int j) {
    return CompareIntegerAfter<2>(l, i, j);
}
int StringListCompareStringsIntegerAfter3Tabs(TStringList* l, int i, int j) {
    return CompareIntegerAfter<3>(l, i, j);
}
int StringListCompareStringsIntegerAfter4Tabs(TStringList* l, int i, int j) {
    return CompareIntegerAfter<4>(l, i, j);
}
int StringListCompareStringsFloatAfter1Tab(TStringList* l, int i, int j) {
    return CompareFloatAfter<1>(l, i, j);
}
int StringListCompareStringsFloatAfter2Tabs(TStringList* l, int i, int j) {
    return CompareFloatAfter<2>(l, i, j);
}
int StringListCompareStringsFloatAfter3Tabs(TStringList* l, int i, int j) {
    return CompareFloatAfter<3>(l, i, j);
}
int StringListCompareStringsFloatAfter4Tabs(TStringList* l, int i, int j) {
    return CompareFloatAfter<4>(l, i, j);
}

// The flag keeps its value after the sort and also governs later sorts that use the tabbed
// comparisons. Two such sorts in different directions must not overlap.
void SetSortDescendingAndSort(bool descending, TStringList& list, TStringListSortCompare compare) {
    global_descending_sort = descending;
    list.CustomSort(compare);
}

namespace {

// Ignores the shared direction flag, so ReverseAStringList works the same whatever the last sort
// left there.
int CompareObjectsAsIntegers(TStringList* list, int i, int j) {
    return CompareLongints(static_cast<int32_t>(reinterpret_cast<intptr_t>(list->Objects(i))),
                           static_cast<int32_t>(reinterpret_cast<intptr_t>(list->Objects(j))));
}

} // namespace

void ReverseAStringList(TStringList& list) {
    if (list.Count() < 2)
        return;
    // Each line gets its negated index, so an ascending sort puts the last line first: "a", "b",
    // "c" get 0, -1, -2 and come out as "c", "b", "a". Whatever the object slots held is
    // overwritten, and these numbers remain in them afterwards.
    for (int i = 0; i < list.Count(); ++i)
        list.SetObjects(i, reinterpret_cast<void*>(static_cast<intptr_t>(-i)));
    list.CustomSort(CompareObjectsAsIntegers);
}

// ---------------------------------------------------------------------------
// TFilenamesStringlist

bool TFilenamesStringlist::IsAnExistingFilename(std::u16string_view name) {
    return !name.empty() && FileExists(name);
}

// Tries the tab-separated fields from left to right and returns the first that names an existing
// file, wherever it stands in the line. Each non-empty field tried costs a file system query.
UnicodeString TFilenamesStringlist::FilenameInLine(std::u16string_view line) {
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find(u'\t', start);
        const std::u16string_view field =
            line.substr(start, tab == std::u16string_view::npos ? std::u16string_view::npos : tab - start);
        if (IsAnExistingFilename(field))
            return UnicodeString(field);
        if (tab == std::u16string_view::npos)
            return {};
        start = tab + 1;
    }
}

// Replaces each line by the file name found in it and deletes lines without one. It runs backwards
// so that a deletion does not move lines still to be visited.
void TFilenamesStringlist::ReduceToExistingFilenames() {
    for (int i = Count() - 1; i >= 0; --i) {
        UnicodeString name = FilenameInLine(Strings(i));
        if (name.empty())
            Delete(i);
        else
            SetStrings(i, std::move(name));
    }
}

// ---------------------------------------------------------------------------
// Custom alphabets

namespace {

int32_t ObjectAsInteger(const TStringList& list, int i) {
    return static_cast<int32_t>(reinterpret_cast<intptr_t>(list.Objects(i)));
}

// Longest first; equal lengths in code-unit order.
int CompareLongestFirst(TStringList* list, int i, int j) {
    const UnicodeString& a = list->Strings(i);
    const UnicodeString& b = list->Strings(j);
    if (a.size() != b.size())
        return a.size() > b.size() ? -1 : 1;
    return CrudeStringComparison(a, b);
}

int CompareCrudely(TStringList* list, int i, int j) {
    return CrudeStringComparison(list->Strings(i), list->Strings(j));
}

} // namespace

// Turns a comma-separated alphabet into the list the two functions below expect: each item carries
// its rank in its object slot and so keeps it through the sort.
std::unique_ptr<TStringList> CustomSortPreparedStringlist(std::u16string_view alphabet) {
    auto prepared = std::make_unique<TStringList>();
    const std::unique_ptr<TStringList> items = CommaSeparatedStrings(alphabet);
    // The rank is the number of items already accepted, so blank items use none up: "a,b,,ch"
    // gives the ranks 0, 1 and 2.
    for (int i = 0; i < items->Count(); ++i)
        if (!items->Strings(i).empty())
            prepared->AddObject(items->Strings(i), reinterpret_cast<void*>(intptr_t(prepared->Count())));
    // NormalisedLineForCustomSort takes the items in list order, so this puts the longer ones
    // first there.
    prepared->CustomSort(CompareLongestFirst);
    return prepared;
}

// Recodes a line so that a plain comparison follows the alphabet. Each character of a found item
// becomes the code 64 plus the item's rank: with the alphabet "b,a", b becomes "@" and a becomes
// "A", so b sorts first. The length stays the same, and characters in no item keep their own code.
UnicodeString NormalisedLineForCustomSort(std::u16string_view line, const TStringList& prepared) {
    UnicodeString result(line);
    std::vector<bool> replaced(line.size(), false);
    size_t first_free = 0;
    for (int k = 0; k < prepared.Count(); ++k) {
        // first_free skips the leading stretch that is already recoded. Once it reaches the end
        // the whole line is done and the remaining items need no search.
        while (first_free < line.size() && replaced[first_free])
            ++first_free;
        if (first_free >= line.size())
            break;
        const UnicodeString& item = prepared[k];
        const auto code = static_cast<char16_t>(64 + ObjectAsInteger(prepared, k));
        // The search reads the untouched line and not result, so codes already written cannot be
        // taken for items. It moves on by the item's length, so items must not be empty;
        // CustomSortPreparedStringlist leaves blank ones out.
        for (size_t p = line.find(item, first_free); p != std::u16string_view::npos;
             p = line.find(item, p + item.size())) {
            for (size_t c = p; c < p + item.size(); ++c) {
                result[c] = code;
                replaced[c] = true;
            }
        }
    }
    return result;
}

// Sorts the recoded lines, each carrying its original index, then puts the original text back by
// that index. On return the object slots still hold the positions the lines had in the source
// list.
std::unique_ptr<TStringList> CustomLinesSorted(const TStringList& lines, const TStringList& prepared) {
    auto sorted = std::make_unique<TStringList>();
    for (int i = 0; i < lines.Count(); ++i)
        sorted->AddObject(NormalisedLineForCustomSort(lines[i], prepared),
                          reinterpret_cast<void*>(static_cast<intptr_t>(i)));
    sorted->CustomSort(CompareCrudely);
    for (int i = 0; i < sorted->Count(); ++i)
        sorted->SetStrings(i, lines[ObjectAsInteger(*sorted, i)]);
    return sorted;
}

// ===========================================================================
// Inserted-text positions

TInsertedTextPositionList::~TInsertedTextPositionList() {
    // The list has to be emptied here. Once the base destructor runs, Notify no longer reaches
    // this class, and the holders would not be deleted.
    Clear();
}

// The list owns its holders: a deleted entry frees its holder here, while other notifications
// leave it alone. The cast is needed because deleting through a void pointer would not run the
// right destructor.
void TInsertedTextPositionList::Notify(void* item, TListNotification action) {
    if (action == lnDeleted)
        delete static_cast<TInsertedTextHolder*>(item);
}

void TInsertedTextPositionList::Clear() {
    TList::Clear();
}

// i counts from 0, but the position returned counts characters from 1, and CopyStringsReplacing
// relies on that.
int32_t TInsertedTextPositionList::GetAHitStart(int32_t i) const {
    return static_cast<TInsertedTextHolder*>(Items(i))->data.hit_place_in_chars;
}

// Returns a copy, which stays valid after the entry is removed from the list.
TInsertedTextRec TInsertedTextPositionList::GetOne(int32_t i) const {
    return static_cast<TInsertedTextHolder*>(Items(i))->data;
}

// ===========================================================================
// Word boundaries and positions

bool BoundedAtLeft(std::u16string_view text, int32_t start, int32_t /*end*/) {
    // start is the first character of the match. Positions outside the text count as not bounded,
    // the reverse of IsBoundedOnLeft. For start = Len + 1 the last character decides.
    if (start == 1)
        return true;
    return start > 1 && start - 1 <= Len(text) && !IsWordChar(At(text, start - 1));
}

bool BoundedAtRight(std::u16string_view text, int32_t /*start*/, int32_t end) {
    // end is the last character of the match itself, not the one after it. An end of 0 is accepted
    // and tests the first character, while a negative one counts as not bounded.
    if (end == Len(text))
        return true;
    return end >= 0 && end < Len(text) && !IsWordChar(At(text, end + 1));
}

bool BoundedWholeWord(std::u16string_view text, int32_t start, int32_t end) {
    return BoundedAtLeft(text, start, end) && BoundedAtRight(text, start, end);
}

bool IsBoundedOnLeft(std::u16string_view text, int32_t pos) {
    // Positions outside the text count as bounded here, so At is reached just with a valid index.
    return pos <= 1 || pos - 1 > Len(text) || !IsWordChar(At(text, pos - 1));
}

// pos is the character after the match, unlike the inclusive end of BoundedAtRight. For "cat" in
// "a cat b" the start is 3, this pos is 6 and the inclusive end would be 5.
bool IsBoundedOnRight(std::u16string_view text, int32_t pos) {
    return pos > Len(text) || pos < 1 || !IsWordChar(At(text, pos));
}

bool IsWholeWord(std::u16string_view text, int32_t start, int32_t after) {
    return IsBoundedOnLeft(text, start) && IsBoundedOnRight(text, after);
}

// Returns 0 when nothing is found, where PosWordFoundIn returns -1. After a rejected match the
// search moves on by one character, so overlapping occurrences are tried too.
int32_t WholeWordPositionOfXinText(int32_t start, std::u16string_view substring, std::u16string_view text) {
    for (int32_t p = Pos(substring, text, std::max(start, 1)); p > 0; p = Pos(substring, text, p + 1))
        if (IsWholeWord(text, p, p + Len(substring)))
            return p;
    return 0;
}

// Tests just the sides the flags ask for; without flags any occurrence will do. A start below 1
// counts as 1, and empty arguments give -1, the same as not found.
int32_t PosWordFoundIn(std::u16string_view word, std::u16string_view text, TMySearchFlags flags,
                       int32_t start) {
    if (word.empty() || text.empty())
        return -1;
    const bool left = flags.Contains(myLeftBounded), right = flags.Contains(myRightBounded);
    for (int32_t p = Pos(word, text, std::max(start, 1)); p > 0; p = Pos(word, text, p + 1)) {
        const int32_t end = p + Len(word) - 1;
        if ((!left || BoundedAtLeft(text, p, end)) && (!right || BoundedAtRight(text, p, end)))
            return p;
    }
    return -1;
}

// Collects the positions of word that have a context word near them. One side is enough, and an
// empty context word counts as found.
std::unique_ptr<T1LongintList>
CharacterPositionsWordFoundIn(std::u16string_view word, std::u16string_view left_word,
                              std::u16string_view right_word, std::u16string_view text, int32_t span,
                              TMySearchFlags word_flags, TMySearchFlags context_flags) {
    auto positions = std::make_unique<T1LongintList>();
    if (text.empty() || word.empty())
        return positions;
    const bool left = word_flags.Contains(myLeftBounded), right = word_flags.Contains(myRightBounded);
    for (int32_t p = Pos(word, text); p > 0; p = Pos(word, text, p + 1)) {
        const int32_t end = p + Len(word) - 1;
        if ((left && !BoundedAtLeft(text, p, end)) || (right && !BoundedAtRight(text, p, end)))
            continue;
        bool right_holds = right_word.empty();
        if (!right_holds) {
            const int32_t r = PosWordFoundIn(right_word, text, context_flags, p + 1);
            // Looking at the first hit is enough, as later ones lie further off. With p = 50 and
            // span = 10 the right word must start between 51 and 61.
            right_holds = r > 0 && r <= p + 1 + span;
        }
        bool left_holds = left_word.empty();
        if (!left_holds) {
            const int32_t l = PosWordFoundIn(left_word, text, context_flags, std::max(1, p - span));
            // The search starts span characters before p, so a hit before p is near enough: with p
            // = 50 and span = 10 it must start between 40 and 49.
            left_holds = l > 0 && l < p;
        }
        if (right_holds || left_holds)
            positions->AddOne(p);
    }
    return positions;
}

// 0 means not found and must not win as the smaller number: 5 and 0 give 5, 0 and 7 give 7, and 0
// comes back just when both are 0.
int32_t NearerOfTwo(int32_t a, int32_t b) {
    if (a > 0 && b > 0)
        return std::min(a, b);
    return a != 0 ? a : b;
}

int32_t PosExNearer(std::u16string_view text, std::u16string_view first, std::u16string_view second,
                    int32_t offset) {
    return NearerOfTwo(Pos(first, text, offset), Pos(second, text, offset));
}

namespace {

template <typename Char> const Char* NearerOfTwoPointers(const Char* a, const Char* b) {
    if (a == nullptr)
        return b;
    if (b == nullptr)
        return a;
    // Both pointers lead into the same text, so comparing them is well defined and the smaller one
    // is the earlier match.
    return std::min(a, b);
}

const char16_t* FindW(const char16_t* text, const char16_t* sub) {
    // An empty search string would match at the very start of the text and always be the nearer
    // one, so it counts as not found. StrPosNearerA applies the same rule before strstr.
    if (sub == nullptr || *sub == 0)
        return nullptr;
    const std::u16string_view t(text), s(sub);
    const size_t p = t.find(s);
    return p == std::u16string_view::npos ? nullptr : text + p;
}

} // namespace

const char16_t* StrPosNearerW(const char16_t* text, const char16_t* first, const char16_t* second) {
    if (text == nullptr)
        return nullptr;
    return NearerOfTwoPointers(FindW(text, first), FindW(text, second));
}

const char* StrPosNearerA(const char* text, const char* first, const char* second) {
    if (text == nullptr)
        return nullptr;
    auto find = [text](const char* sub) -> const char* {
        return sub == nullptr || *sub == 0 ? nullptr : std::strstr(text, sub);
    };
    return NearerOfTwoPointers(find(first), find(second));
}

// The position is one in the uppercased copy. It fits the original text as long as uppercasing
// keeps the length.
int32_t CaseInsensitivePos(std::u16string_view substring, std::u16string_view text) {
    return Pos(AnsiUpperCase(substring), AnsiUpperCase(text));
}
// Saves uppercasing the search string on each call when one string is sought in many texts. It
// must already be in upper case, as it is compared unchanged.
int32_t CaseInsensitiveUpperedPos(std::u16string_view uppered_substring, std::u16string_view text) {
    return Pos(uppered_substring, AnsiUpperCase(text));
}
int32_t CaseInsensitivePosEx(std::u16string_view substring, std::u16string_view text, int32_t offset) {
    return Pos(AnsiUpperCase(substring), AnsiUpperCase(text), offset);
}
int32_t CaseInsensitiveUpperedPosEx(std::u16string_view uppered_substring, std::u16string_view text,
                                    int32_t offset) {
    return Pos(uppered_substring, AnsiUpperCase(text), offset);
}

// ===========================================================================
// Word contexts and counts

namespace {

// The character just before the n words that precede the word at pos (the
// separator), or 1 when the text begins first.
int32_t LeftContextStart(std::u16string_view text, int32_t pos, int32_t n) {
    // Steps back to the start of the word first, in case pos lies inside it. In "one two three"
    // with pos = 9 and n = 1, i then passes the blank and "two" down to 5, and the result is 4,
    // the blank before "two".
    int32_t i = pos;
    while (i > 1 && IsWordChar(At(text, i - 1)))
        --i;
    for (int32_t counted = 1; counted < n + 1 && i > 1; ++counted) {
        while (i > 1 && !IsWordChar(At(text, i - 1)))
            --i;
        while (i > 1 && IsWordChar(At(text, i - 1)))
            --i;
    }
    return i > 1 ? i - 1 : 1;
}

// The first character of the word after the n words that follow the word
// at pos, or just past the end.
int32_t RightContextEnd(std::u16string_view text, int32_t pos, int32_t n) {
    const int32_t len = Len(text);
    int32_t j = pos;
    auto step_word_and_separators = [&]() {
        while (j <= len && IsWordChar(At(text, j)))
            ++j;
        while (j <= len && !IsWordChar(At(text, j)))
            ++j;
    };
    // The first step passes the word at pos itself, and the loop then passes n more. In "one two
    // three" with pos = 1 and n = 1, j goes to 5 and then to 9, the start of "three".
    step_word_and_separators();
    for (int32_t passed = 1; passed < n + 1 && j <= len; ++passed)
        step_word_and_separators();
    return j;
}

// Both ends are included and count from 1. A reversed range gives an empty text, as for the left
// context of a word at position 1, where the range is 1 to 0.
UnicodeString Span(std::u16string_view text, int32_t from, int32_t to) {
    if (to < from)
        return {};
    return UnicodeString(text.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1)));
}

} // namespace

UnicodeString NManyWordsContext(TSearchRequirementSeeks seek, std::u16string_view text, int32_t pos,
                                int32_t n) {
    if (pos < 1 || pos > Len(text))
        return {};
    n = std::max(n, 0);
    // The left context ends just before pos, while the right one begins at pos and so includes the
    // found word. In "one two three", one word to the left of position 9 gives " two " and one
    // word to the right of position 1 gives "one two ".
    switch (seek) {
    case ccp_FoundWithinNWordsToLeftOfSearchword:
    case ccp_FoundWithinNWordsToLeftOf:
        return Span(text, LeftContextStart(text, pos, n), pos - 1);
    case ccp_FoundWithinNWordsToRightOfSearchword:
    case ccp_FoundWithinNWordsToRightOf:
        return Span(text, pos, RightContextEnd(text, pos, n) - 1);
    case ccp_FoundWithinNWordsOfSearchword:
    case ccp_FoundWithinNWordsOf:
        return Span(text, LeftContextStart(text, pos, n), RightContextEnd(text, pos, n) - 1);
    default:
        return {};
    }
}

// Counts spaces, not words: an empty cluster gives 1, and two spaces in a row count twice.
int32_t WordsInCluster(std::u16string_view cluster) {
    return 1 + static_cast<int32_t>(std::count(cluster.begin(), cluster.end(), u' '));
}

// Counts the places where a run of letters or digits begins, so repeated separators add nothing
// and "don't" counts as 2.
int32_t BasicWordCount(std::u16string_view text) {
    int32_t count = 0;
    bool in_word = false;
    for (char16_t c : text) {
        const bool w = IsWordChar(c);
        if (w && !in_word)
            ++count;
        in_word = w;
    }
    return count;
}

// ===========================================================================
// Replacing

UnicodeString ReplaceWholeWord(std::u16string_view text, std::u16string_view old,
                               std::u16string_view new_text, bool case_sensitive, int32_t& count) {
    // Matches are found in an unchanging copy and replaced in result, so inserted text is never
    // searched again. Without case sensitivity the copy is uppercased, and its positions fit
    // result as long as that keeps the length. count is added to, not reset, so a caller can total
    // several calls.
    UnicodeString result(text);
    if (old.empty())
        return result;
    const UnicodeString searched = case_sensitive ? UnicodeString(text) : AnsiUpperCase(text);
    const UnicodeString sought = case_sensitive ? UnicodeString(old) : AnsiUpperCase(old);
    const int64_t growth = static_cast<int64_t>(new_text.size()) - static_cast<int64_t>(old.size());
    int64_t shift = 0;
    int32_t free_from = 1; // occurrences overlapping a replaced one are left alone
    for (int32_t p = Pos(sought, searched); p > 0; p = Pos(sought, searched, p + 1)) {
        const int32_t end = p + Len(sought) - 1;
        if (p < free_from || !BoundedWholeWord(searched, p, end))
            continue;
        // shift carries a position in the source over to result. Replacing "cat" by "tiger" in
        // "cat cat" makes shift 2, so the second match at position 5 is replaced at index 6.
        result.replace(static_cast<size_t>(p - 1 + shift), old.size(), new_text);
        shift += growth;
        free_from = end + 1;
        ++count;
    }
    return result;
}

// Builds a new text with new_text in place of old at recorded sites instead of searching for them.
// The sites have to be in ascending order and come from this same text, since the characters there
// are not compared with old.
UnicodeString CopyStringsReplacing(std::u16string_view text, std::u16string_view old,
                                   std::u16string_view new_text, const TInsertedTextPositionList& sites,
                                   TRightOrLeft side) {
    UnicodeString result;
    const int64_t final_size = static_cast<int64_t>(text.size()) +
                               int64_t(sites.Count()) * (int64_t(new_text.size()) - int64_t(old.size()));
    // The estimate assumes that each site is replaced. It can fall below 0 when the list does not
    // fit the text, and a negative size would turn into a huge request.
    result.reserve(static_cast<size_t>(std::max<int64_t>(final_size, 0)));
    size_t source = 0;
    for (int i = 0; i < sites.Count(); ++i) {
        MyYieldProcess();
        // Turns the recorded position into a 0-based start of old. With at_right the record is the
        // position just after it: for "cat" in "xx cat", 4 on the left gives 3, and 7 on the right
        // gives 6 - 3 = 3.
        int64_t site = sites.GetAHitStart(i) - 1;
        if (side == at_right)
            site -= static_cast<int64_t>(old.size());
        // A site out of order, overlapping or past the text is not replaced,
        // so a damaged list never reaches outside the text.
        if (site < static_cast<int64_t>(source) ||
            site + static_cast<int64_t>(old.size()) > static_cast<int64_t>(text.size()))
            continue;
        result.append(text.substr(source, static_cast<size_t>(site) - source));
        result.append(new_text);
        // source marks how far the original text has been used up. The test above keeps it from
        // passing the end, so the final substr always has a valid start.
        source = static_cast<size_t>(site) + old.size();
    }
    result.append(text.substr(source));
    return result;
}

} // namespace kn
