/*
 * Checks string list helpers, tab-separated line fields, a user-defined alphabet and whole-word
 * searching by comparing results with literal values. List tests mostly build their input with
 * ListOf and flatten the result with Lines, so one comparison covers count, order and text.
 * Positions in texts count from 1, while list indexes count from 0. Some helpers depend on
 * process-wide state, namely the random seed and the sort direction, and the tests that change it
 * put it back at their end. Tests that write files use the temporary folder and delete the file
 * again.
 */
#include "genpack1/Useful_classes_stringlist_sorts.h"
#include "genpack1/my_string_functions_lists.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/random.h"
#include "platform/rtl/sysutils.h"
#include "platform/win/instance.h"

#include <gtest/gtest.h>
#include <vector>

namespace kn {
namespace {

// Copying into a vector lets one assertion compare the whole list, and a failure prints all lines
// instead of the first differing one.
std::vector<UnicodeString> Lines(const TStringList& list) {
    std::vector<UnicodeString> v;
    for (int i = 0; i < list.Count(); ++i)
        v.push_back(list[i]);
    return v;
}

// The caller owns the list. Where a call dereferences such a pointer directly inside an assertion,
// the temporary lives until the end of that full expression, so Lines can still read it.
std::unique_ptr<TStringList> ListOf(std::initializer_list<const char16_t*> lines) {
    auto list = std::make_unique<TStringList>();
    for (const char16_t* l : lines)
        list->Add(l);
    return list;
}

using V = std::vector<UnicodeString>;

// ---------------------------------------------------------------------------
// Joining and splitting

TEST(StringLists, JoiningAddsTheSeparatorOnlyAfterSomething) {
    EXPECT_EQ(AddToListWithSeparatorIfNeeded(u"", u"a", u","), u"a");
    // An empty second piece still gets the separator; what counts is whether the first text is
    // empty.
    EXPECT_EQ(AddToListWithSeparatorIfNeeded(u"a", u"", u","), u"a,");
    EXPECT_EQ(StrSeparatedWithChar({u"a", u"b", u"c"}, u"; "), u"a; b; c");
    auto list = ListOf({u"abc", u"", u"def", u"ghi"});
    // The empty line is skipped, so no two separators meet.
    EXPECT_EQ(StringListToString(u',', *list), u"abc,def,ghi");
    // The limit stops further lines but does not cut one. With 5, "abc" has 3 characters, so "def"
    // still follows; the text is then 7 long and "etc." stands for the line left out.
    EXPECT_EQ(StringListToString(u',', *list, 0, 5), u"abc,def etc.");
    // Starting at index 2 leaves two lines, and both fit by the same rule, so nothing is left for
    // "etc." to announce.
    EXPECT_EQ(StringListToString(u',', *list, 2, 5), u"def,ghi");
    EXPECT_EQ(StringListToString(u',', *list, 0, 3), u"abc etc.");
}

TEST(StringLists, FolderNamesShowTheFirstMaxPlusOneLastNames) {
    auto list = ListOf({u"/data/one/", u"/data/two", u"/data/three/"});
    // The number is the highest index shown, so 1 gives two names. A closing slash does not
    // produce an empty name.
    EXPECT_EQ(FolderNamesAsText(*list, 1), u"one+two");
    EXPECT_EQ(FolderNamesAsText(*list, 9), u"one+two+three");
}

TEST(StringLists, ObjectsFormattedBesideTheirLines) {
    TStringList list;
    // The object slot carries a plain integer here, not an address. Going through intptr_t keeps
    // the sign of -2 on the way in and out.
    list.AddObject(u"a", reinterpret_cast<void*>(intptr_t(5)));
    list.AddObject(u"b", reinterpret_cast<void*>(intptr_t(-2)));
    EXPECT_EQ(StringListAsStringWithPointersFormattedAs(list, u"=%d;"), u"a=5;b=-2;");
    // The second formatter writes into the lines themselves, with a tab and thousands separators,
    // where the first returned a new text.
    list.SetObjects(0, reinterpret_cast<void*>(intptr_t(1234567)));
    FormatStringListWithPOintersAsSingles(list, u"\t");
    EXPECT_EQ(list[0], u"a\t1,234,567");
}

TEST(StringLists, SplittingAtOneCharacter) {
    // Splitting at the carriage return also swallows the line feed behind it; otherwise the second
    // line would begin with one.
    EXPECT_EQ(Lines(*StringListFromString(u'\r', u"a\r\nb")), (V{u"a", u"b"}));
    EXPECT_EQ(Lines(*StringListFromString(u"a\r\nb\r\n")), (V{u"a", u"b", u""}));
    // Pieces are not trimmed here, and a separator at the end yields one more empty piece.
    EXPECT_EQ(Lines(*StringListFromString(u',', u"a, b,")), (V{u"a", u" b", u""}));
    EXPECT_EQ(Lines(*StringListFromString(u' ', u" x  y")), (V{u"", u"x", u"", u"y"}));
    // Even an empty text gives one piece, so a caller cannot take a count of 1 as proof of
    // content.
    EXPECT_EQ(Lines(*StringListFromString(u',', u"")), (V{u""}));
    EXPECT_EQ(StringArrayFromString(u'/', u"a/b"), (V{u"a", u"b"}));
}

TEST(StringLists, CommaListsKeepEmptyPiecesButNotAnEmptyLastOne) {
    EXPECT_EQ(Lines(*CommaSeparatedStrings(u"a, b")), (V{u"a", u"b"}));
    EXPECT_EQ(Lines(*CommaSeparatedStrings(u"x,")), (V{u"x"}));
    // The pieces are a blank, "y " and a blank. Trimming makes them "", "y" and "", and the empty
    // last one is dropped while the empty first one stays.
    EXPECT_EQ(Lines(*CommaSeparatedStrings(u" ,y , ")), (V{u"", u"y"}));
    EXPECT_EQ(Lines(*CommaSeparatedStrings(u"")), V{});
}

TEST(StringLists, SeparatedValuesWithQuotes) {
    // The count is negative when a quote is still open at the end: two fields with an open quote
    // give -2. A quoted field that closes at the very end is followed by one more empty field, so
    // a,"b,c" counts 4.
    struct Case {
        const char16_t* text;
        int32_t count;
        V fields;
    } cases[] = {
        {u"a,\"b", -2, {u"a", u"b"}},
        {u"a,\"b\",c", 3, {u"a", u"b", u"c"}},
        {u"a,\"b,c\"", 4, {u"a", u"b", u"c", u""}},
        {u"a,,b", 3, {u"a", u"", u"b"}},
        {u"", 0, {}},
        {u"\"\"", 2, {u"", u""}},
    };
    // One list serves all the cases, so a call that added to the old lines instead of replacing
    // them would fail from the second case on.
    TStringList list;
    for (const Case& c : cases) {
        EXPECT_EQ(StringToStringList(u',', c.text, list), c.count) << Utf16ToUtf8(c.text);
        EXPECT_EQ(Lines(list), c.fields) << Utf16ToUtf8(c.text);
    }
    // This variant treats quotes as ordinary characters, so the comma between them splits too and
    // the quotes stay in the fields.
    EXPECT_EQ(StringToStringListAllowDoubleQuotes(u',', u"a,\"b,c\"", list), 3);
    EXPECT_EQ(Lines(list), (V{u"a", u"\"b", u"c\""}));
    EXPECT_EQ(StringToStringListAllowDoubleQuotes(u',', u"", list), 0);
    EXPECT_EQ(list.Count(), 0);
}

TEST(StringLists, TabbedLinesBecomeOneListEach) {
    auto list = ListOf({u"a\tb", u"", u"c"});
    const TArrayOfStringLists arrays = ArrayOfStringlists(*list, u'x');
    // The empty line makes no list, so three lines give two lists and the indexes no longer match
    // the source lines.
    ASSERT_EQ(arrays.size(), 2u);
    EXPECT_EQ(Lines(*arrays[0]), (V{u"a", u"b"}));
    EXPECT_EQ(Lines(*arrays[1]), (V{u"c"}));
}

TEST(StringLists, HalvesAndValues) {
    // The split is at the first mark; later marks stay in the second half.
    const TTwoStringHalves h = StringHalvesSplitAtMark(u"=", u"key=value=x");
    EXPECT_EQ(h.before, u"key");
    EXPECT_EQ(h.after, u"value=x");
    // Without a mark the whole text counts as the first half, whereas ValueString below answers an
    // empty text for a line without one.
    const TTwoStringHalves none = StringHalvesSplitAtMark(u"|", u"abc");
    EXPECT_EQ(none.before, u"abc");
    EXPECT_EQ(none.after, u"");
    EXPECT_EQ(ValueString(u"a=b=c"), u"b=c");
    EXPECT_EQ(ValueString(u"abc"), u"");
}

// ---------------------------------------------------------------------------
// Cleaning and sampling

TEST(StringLists, TrimmingKeepsTheLastBlankLineOfARunWhenAsked) {
    // The flag starts false, so finding it true afterwards shows that the call itself sets it.
    bool running = false;
    auto keep = ListOf({u"a", u"", u"", u"b", u""});
    TrimAStringlist(*keep, true, nullptr, running);
    EXPECT_TRUE(running);
    EXPECT_EQ(Lines(*keep), (V{u"a", u"", u"b", u""}));

    auto drop = ListOf({u" a ", u"  ", u"b", u"  c"});
    TrimAStringlist(*drop, nullptr, running);
    // The last line is never examined; a shortened line gets one space.
    EXPECT_EQ(Lines(*drop), (V{u"a ", u"b", u"  c"}));
}

TEST(StringLists, TrimmingStopsWhenTheProgressCallbackClearsRunning) {
    // The callback captures this flag by reference, and the trimming call works on the same
    // variable. Clearing it in the callback is therefore seen by the loop.
    bool running = false;
    std::vector<int32_t> reported;
    auto stop = [&](int32_t percent) {
        reported.push_back(percent);
        running = false;
        return true;
    };
    auto lines = ListOf({u"a", u" b", u" c", u"d"});
    TrimAStringlist(*lines, TProgressChangedFunct::Of(stop), running);
    // The one report comes at index 1 of 4, which is 25 percent. The line at that index is still
    // finished, which is why "b " is trimmed while " c" keeps its leading space.
    EXPECT_EQ(reported, (std::vector<int32_t>{25}));
    EXPECT_EQ(Lines(*lines), (V{u"a", u"b ", u" c", u"d"}));
}

bool StartsWithX(const UnicodeString& line) {
    // The test for an empty line comes first because such a line has no first character to
    // compare.
    return !line.empty() && line[0] == u'x';
}

TEST(StringLists, FiltersDropAndConvertLines) {
    auto list = ListOf({u"x1", u"a", u"x2", u"b"});
    StringListRemoveLinesMeetingCondition(list.get(), StartsWithX);
    EXPECT_EQ(Lines(*list), (V{u"a", u"b"}));
    // A null list is accepted and ignored; reaching the next statement is the check.
    StringListRemoveLinesMeetingCondition(nullptr, StartsWithX);

    auto filter = [](const UnicodeString& line) {
        TConvertedStringAnd2BooleansRec r;
        r.chuck = line == u"a";
        r.convert_it = line == u"b";
        // The replacement is filled in for all lines, so line "c" shows that it is used only when
        // convert_it is set.
        r.converted = u"B";
        return r;
    };
    auto source = ListOf({u"a", u"b", u"c"});
    EXPECT_EQ(Lines(*StringListRemovingAnyLines(*source, TStringFilterFunct::Of(filter))), (V{u"B", u"c"}));
}

TEST(StringLists, RandomSamplesComeFromTheirZoneAndEndWhenTheZoneRunsOut) {
    // A fixed seed makes the picks the same in each run, so a failure can be repeated.
    SetFixedRandomizeSeed(11u);
    TStringList a;
    // Two digits with a leading zero make text order equal number order, which the comparisons
    // below rely on.
    for (int i = 0; i < 80; ++i)
        a.Add(Format(u"line%.2d", {i}));
    TStringList b;
    CopyRandomSampleFromStringlistAtoB(a, b, 10, ts_top_quarter);
    ASSERT_EQ(b.Count(), 10);
    for (int i = 0; i < b.Count(); ++i) {
        // A quarter of 80 lines is 20, line00 to line19, so the bound leaves one line of slack.
        EXPECT_LE(b[i], u"line20");
        if (i > 0) {
            // Strictly rising lines prove two things at once: no line was taken twice, and the
            // sample keeps the order of the source.
            EXPECT_LT(b[i - 1], b[i]);
        }
    }
    // Asking for as many lines as the source holds gives an empty result, and the ten lines of the
    // earlier sample are gone as well.
    CopyRandomSampleFromStringlistAtoB(a, b, 80, ts_anywhere);
    EXPECT_EQ(b.Count(), 0);

    // Every line the same: the zone holds one different line only.
    TStringList same;
    for (int i = 0; i < 20; ++i)
        same.Add(u"same");
    // Five lines are asked for, but repeated text is not taken twice, so the call has to give up
    // after one instead of looking for ever.
    CopyRandomSampleFromStringlistAtoB(same, b, 5, ts_anywhere);
    EXPECT_EQ(Lines(b), (V{u"same"}));
    // The seed is process-wide, so leaving it fixed would affect later tests. The reduction below
    // then runs unseeded, and just its count can be checked.
    SetFixedRandomizeSeed(std::nullopt);

    RandomReduceStringlist(a, 7);
    EXPECT_EQ(a.Count(), 7);
}

TEST(StringLists, TextOfAFileHasALineEndAfterEveryLine) {
    const UnicodeString name = Utf8ToUtf16(TempFolder()) + u"/lists_text.txt";
    TStringList lines;
    lines.Add(u"one");
    lines.Add(u"two");
    lines.SaveToFile(name);
    EXPECT_EQ(GetTextFromFile(name), u"one\r\ntwo\r\n");
    DeleteFile(name);
    // A missing file reads as empty text and does not throw, so a caller cannot tell it from an
    // empty file.
    EXPECT_EQ(GetTextFromFile(name), u"");
}

TEST(TNotifyStringlist, ReportsEvery256LinesAndTheFinalCount) {
    std::vector<int32_t> counts;
    auto tell = [&](int32_t n) { counts.push_back(n); };
    TNotifyStringlist list(TTellCountEvent::Of(tell));
    // The three line ends alternate, so the 600 lines come out right only if a lone line feed, a
    // lone carriage return and the pair each end one line.
    UnicodeString text;
    for (int i = 0; i < 600; ++i)
        text += (i % 3 == 0 ? u"x\n" : i % 3 == 1 ? u"y\r" : u"z\r\n");
    list.SetText(text);
    EXPECT_EQ(list.Count(), 600);
    // The running reports carry the index of the 256th and 512th line, hence 255 and 511, while
    // the last report is the true count.
    EXPECT_EQ(counts, (std::vector<int32_t>{255, 511, 600}));

    counts.clear();
    // With a line break of its own the list no longer splits at carriage return and line feed;
    // they stay inside the line. A break at the end adds no empty line.
    list.SetLineBreak(u"||");
    list.SetText(u"a||b\r\nc||");
    EXPECT_EQ(Lines(list), (V{u"a", u"b\r\nc"}));
    EXPECT_EQ(counts, (std::vector<int32_t>{2}));
}

// ---------------------------------------------------------------------------
// Tabbed lines

TEST(TabbedLines, FieldsByNumber) {
    // The number says how many tabs to pass, so 2 gives the third field. It defaults to 1, and too
    // large a number gives an empty text.
    EXPECT_EQ(AfterTabPart(u"a\tb\tc", 2), u"c");
    EXPECT_EQ(AfterTabPart(u"a\tb\tc", 3), u"");
    EXPECT_EQ(AfterTabPart(u"a\tb\tc"), u"b");
    // A line without a tab has no first field by this rule: the result is empty, not the whole
    // line.
    EXPECT_EQ(PreTabPart(u"abc"), u"");
    EXPECT_EQ(PreTabPart(u"abc\td"), u"abc");
    EXPECT_EQ(PreTabFilenameOf(u"/x/y/file.txt\t3"), u"file.txt");
    EXPECT_EQ(AddWithTab(u"", u"b"), u"b");
    EXPECT_EQ(AddWithTab(u"a", u"b"), u"a\tb");
    auto lines = ListOf({u"Abc\t1", u"abc\t2"});
    // The comparison minds case, so "Abc" at index 0 is passed over.
    EXPECT_EQ(IndexOfPreTabFnameOnly(*lines, u"abc"), 1);
    EXPECT_EQ(IndexOfPreTabFnameOnly(*lines, u"x"), -1);
}

TEST(TabbedLines, NumbersAndDatesOfAField) {
    // Thousands separators and a trailing percent sign are tolerated. Unreadable or empty fields
    // give -1, which looks the same as a real -1.
    struct Case {
        const char16_t* field;
        int32_t value;
    } cases[] = {{u"1,234", 1234}, {u"-5", -5}, {u"x", -1}, {u"", -1}, {u"12%", 12}};
    for (const Case& c : cases)
        EXPECT_EQ(AfterTabIntegerOf(UnicodeString(u"f\t") + c.field), c.value) << Utf16ToUtf8(c.field);
    EXPECT_DOUBLE_EQ(AfterTabFloatOf(u"a\tb\t2.5", 2), 2.5);
    EXPECT_DOUBLE_EQ(AfterTabFloatOf(u"a\tb", 1), -1);
    EXPECT_DOUBLE_EQ(AfterTabDateOf(u"f\t17/05/2001"), EncodeDate(2001, 5, 17));
    EXPECT_DOUBLE_EQ(AfterTabDateOf(u"f\t17/05/2001 12:30:00"),
                     EncodeDate(2001, 5, 17) + EncodeTime(12, 30, 0, 0));
    // Taken before the call, because an impossible date such as 31 February falls back to the
    // current time, which cannot be earlier than this moment.
    const TDateTime before = Now();
    EXPECT_GE(AfterTabDateOf(u"f\t31/02/2001"), before);
}

TEST(TabbedLines, SortsByAFieldInEitherDirection) {
    // The numbers are chosen so that sorting as text would go wrong: "10" and "25" would come
    // before "3" and "7".
    auto list = ListOf({u"a\t10", u"b\t3", u"c\t25", u"d\t7"});
    // The direction goes through a global that the comparison reads, since the comparison itself
    // receives no such argument.
    SetSortDescendingAndSort(true, *list, StringListCompareStringsIntegerAfter1Tab);
    EXPECT_EQ(Lines(*list), (V{u"c\t25", u"a\t10", u"d\t7", u"b\t3"}));
    SetSortDescendingAndSort(false, *list, StringListCompareStringsIntegerAfter1Tab);
    EXPECT_EQ(Lines(*list), (V{u"b\t3", u"d\t7", u"a\t10", u"c\t25"}));

    auto floats = ListOf({u"a\tx\t0.5", u"b\tx\t-2", u"c\tx\t1e3"});
    SetSortDescendingAndSort(false, *floats, StringListCompareStringsFloatAfter2Tabs);
    EXPECT_EQ(PreTabPart((*floats)[0]), u"b");
    EXPECT_EQ(PreTabPart((*floats)[2]), u"c");

    // Dates are read day first and compared as dates. By text, 31/12/1999 would lead the
    // descending order; by date it comes last.
    auto dates = ListOf({u"a\t01/02/2003", u"b\t31/12/1999", u"c\t15/06/2010"});
    SetSortDescendingAndSort(true, *dates, StringListCompareStringsDateAfter1Tab);
    EXPECT_EQ(PreTabPart((*dates)[0]), u"c");
    EXPECT_EQ(PreTabPart((*dates)[2]), u"b");

    // Folder and case are both ignored. Comparing whole paths would put the line from /a first,
    // and comparing with case would put Gamma ahead of alpha.
    auto names = ListOf({u"/z/beta.txt\t1", u"/a/Gamma.txt\t2", u"/m/alpha.txt\t3"});
    SetSortDescendingAndSort(false, *names, StringListCompareStringsFilenamePreTab);
    EXPECT_EQ(PreTabFilenameOf((*names)[0]), u"alpha.txt");
    EXPECT_EQ(PreTabFilenameOf((*names)[1]), u"beta.txt");
    EXPECT_EQ(PreTabFilenameOf((*names)[2]), u"Gamma.txt");
    // The direction outlives the test, so it is put back to ascending for whatever sorts next.
    global_descending_sort = false;
}

TEST(TabbedLines, ReversingLeavesMinusIndexAsObjects) {
    auto list = ListOf({u"a", u"b", u"c"});
    ReverseAStringList(*list);
    EXPECT_EQ(Lines(*list), (V{u"c", u"b", u"a"}));
    // The reversal sorts by numbers kept in the object slots, and they stay there: "c" came from
    // index 2 and now carries -2. Objects stored by a caller would be lost.
    EXPECT_EQ(reinterpret_cast<intptr_t>(list->Objects(0)), -2);
    auto one = ListOf({u"a"});
    ReverseAStringList(*one);
    EXPECT_EQ(one->Objects(0), nullptr);
}

TEST(TabbedLines, ReducedToTheFirstExistingFileOfEachLine) {
    const UnicodeString file = Utf8ToUtf16(TempFolder()) + u"/exists.txt";
    TStringList make;
    make.Add(u"x");
    make.SaveToFile(file);
    TFilenamesStringlist list;
    // Fields are tried from left to right. The first is no file, the second is, so the line
    // shrinks to that path; the second line names no file and is dropped.
    list.Add(u"nothing\t" + file + u"\tmore");
    list.Add(u"none\there");
    list.Add(file);
    list.ReduceToExistingFilenames();
    // The same path appears twice because duplicates are kept.
    EXPECT_EQ(Lines(list), (V{file, file}));
    EXPECT_FALSE(TFilenamesStringlist::IsAnExistingFilename(u""));
    DeleteFile(file);
}

TEST(CustomAlphabet, PreparedLongestFirstWithRanks) {
    auto prepared = CustomSortPreparedStringlist(u"a,b,c,ch,d");
    // The two-character letter comes first so that it is tried before "c", which would otherwise
    // match its first half.
    EXPECT_EQ(Lines(*prepared), (V{u"ch", u"a", u"b", u"c", u"d"}));
    std::vector<intptr_t> ranks;
    for (int i = 0; i < prepared->Count(); ++i)
        ranks.push_back(reinterpret_cast<intptr_t>(prepared->Objects(i)));
    // The object of each entry is its place in the alphabet as typed, so "ch" keeps rank 3
    // although it now stands first.
    EXPECT_EQ(ranks, (std::vector<intptr_t>{3, 0, 1, 2, 4}));
    // Both characters of "ch" become C and a single "c" becomes B, so the length stays and "c"
    // sorts lower. Characters outside the alphabet, here "i" and "o", stay as they are.
    EXPECT_EQ(NormalisedLineForCustomSort(u"chico", *prepared), u"CCiBo");
}

TEST(CustomAlphabet, LinesSortInTheUsersOrder) {
    auto prepared = CustomSortPreparedStringlist(u"a,b,c,ch,d");
    auto lines = ListOf({u"chico", u"cosa", u"dama"});
    auto sorted = CustomLinesSorted(*lines, *prepared);
    // Plain text order would put "chico" before "cosa"; here "ch" ranks after "c".
    EXPECT_EQ(Lines(*sorted), (V{u"cosa", u"chico", u"dama"}));
    // The objects hold the index of the line in the unsorted list, which lets a caller trace a
    // sorted line back.
    EXPECT_EQ(reinterpret_cast<intptr_t>(sorted->Objects(0)), 1);
    EXPECT_EQ(reinterpret_cast<intptr_t>(sorted->Objects(1)), 0);
}

// ---------------------------------------------------------------------------
// Words

TEST(Words, BoundariesOfAFoundString) {
    // The last argument is the position just behind the word: "cat" at 1 ends at 4. The Bounded
    // functions below take the position of the last character instead.
    EXPECT_FALSE(IsWholeWord(u"cats", 1, 4));
    EXPECT_TRUE(IsWholeWord(u"cat", 1, 4));
    EXPECT_TRUE(IsWholeWord(u"a cat.", 3, 6));
    EXPECT_FALSE(IsWholeWord(u"scat", 2, 5));
    EXPECT_TRUE(BoundedWholeWord(u"(cat)", 2, 4));
    EXPECT_FALSE(BoundedAtRight(u"cat9", 1, 3));
    EXPECT_TRUE(BoundedAtLeft(u"été", 1, 3));
    // The "cat" inside the first word, at position 4, is skipped. Here 0 means not found, while
    // PosWordFoundIn reports -1.
    EXPECT_EQ(WholeWordPositionOfXinText(1, u"cat", u"concatenate cat"), 13);
    EXPECT_EQ(WholeWordPositionOfXinText(1, u"cat", u"cats"), 0);
}

TEST(Words, PositionsWithBoundaryFlags) {
    const TMySearchFlags both{myLeftBounded, myRightBounded};
    // The first "sun" runs on into "sunny", so the right boundary rejects it; without flags the
    // same search stops at 1.
    EXPECT_EQ(PosWordFoundIn(u"sun", u"sunny sun", both, 1), 7);
    EXPECT_EQ(PosWordFoundIn(u"sun", u"sunny sun", {}, 1), 1);
    EXPECT_EQ(PosWordFoundIn(u"sun", u"sunny sun", {myLeftBounded}, 2), 7);
    EXPECT_EQ(PosWordFoundIn(u"", u"sun", both, 1), -1);
    EXPECT_EQ(PosWordFoundIn(u"moon", u"sun", both, 1), -1);
}

std::vector<int32_t> Values(const T1LongintList& list) {
    std::vector<int32_t> v;
    for (int i = 0; i < list.Count(); ++i)
        v.push_back(list.GetAValue(i));
    return v;
}

TEST(Words, PositionsWithContextWords) {
    const TMySearchFlags both{myLeftBounded, myRightBounded};
    // With empty context words and a reach of 0 no context is demanded, and the boundary flags
    // alone decide.
    EXPECT_EQ(Values(*CharacterPositionsWordFoundIn(u"cat", u"", u"", u"cat concatenate cat", 0, both, {})),
              (std::vector<int32_t>{1, 17}));
    // "black" within 8 characters before, or "sat" within 5 after.
    const UnicodeString text = u"black cat sat; a cat ran; the cat sat";
    // One of the two context words is enough. The first and last "cat" qualify, at 7 and 31; the
    // one at 18 has neither word within reach.
    EXPECT_EQ(Values(*CharacterPositionsWordFoundIn(u"cat", u"black", u"sat", text, 8, both, both)),
              (std::vector<int32_t>{7, 31}));
    EXPECT_EQ(Values(*CharacterPositionsWordFoundIn(u"cat", u"", u"", u"", 5, both, both)),
              std::vector<int32_t>{});
}

TEST(Words, NearerOfTwoPositions) {
    // Zero stands for not found, so the smaller number wins only when both are above zero.
    EXPECT_EQ(NearerOfTwo(0, 5), 5);
    EXPECT_EQ(NearerOfTwo(3, 5), 3);
    EXPECT_EQ(NearerOfTwo(0, 0), 0);
    EXPECT_EQ(NearerOfTwo(7, 0), 7);
    EXPECT_EQ(PosExNearer(u"a b. c!", u"!", u".", 1), 4);
    EXPECT_EQ(PosExNearer(u"a b. c!", u"!", u".", 5), 7);
    const char16_t* w = u"xx;yy,zz";
    // The result points into the text passed in, so it is valid only as long as that text is.
    EXPECT_EQ(StrPosNearerW(w, u",", u";"), w + 2);
    EXPECT_EQ(StrPosNearerW(nullptr, u",", u";"), nullptr);
    const char* a = "one, two. three";
    EXPECT_EQ(StrPosNearerA(a, ".", ","), a + 3);
    EXPECT_EQ(StrPosNearerA(a, "?", "!"), nullptr);
}

TEST(Words, CaseInsensitivePositions) {
    // The sharp s does not match a double S, so the word at position 8 is passed over.
    EXPECT_EQ(CaseInsensitivePos(u"straße", u"IN DER STRASSE STRAßE"), 16);
    EXPECT_EQ(CaseInsensitivePosEx(u"ab", u"AB ab Ab", 2), 4);
    EXPECT_EQ(CaseInsensitiveUpperedPos(u"ÉTÉ", u"un été"), 4);
    EXPECT_EQ(CaseInsensitiveUpperedPosEx(u"X", u"x x", 2), 3);
}

TEST(Words, ContextsOfNWords) {
    // Position 7 is the start of "cc". The spaces on both sides of the word to the left belong to
    // the result.
    EXPECT_EQ(NManyWordsContext(ccp_FoundWithinNWordsToLeftOf, u"aa bb cc", 7, 1), u" bb ");
    // Looking right, the word at the position itself is included and the count applies to the
    // words after it.
    EXPECT_EQ(NManyWordsContext(ccp_FoundWithinNWordsToRightOf, u"aa bb cc dd", 4, 1), u"bb cc ");
    EXPECT_EQ(NManyWordsContext(ccp_FoundWithinNWordsToRightOfSearchword, u"aa bb cc", 7, 3), u"cc");
    EXPECT_EQ(NManyWordsContext(ccp_FoundWithinNWordsOf, u"aa bb cc dd ee", 7, 1), u" bb cc dd ");
    EXPECT_EQ(NManyWordsContext(ccp_FoundWithinNWordsToLeftOfSearchword, u"aa bb", 4, 0), u" ");
    // Asking for more words than there are stops at the start of the text.
    EXPECT_EQ(NManyWordsContext(ccp_FoundWithinNWordsToLeftOf, u"aa bb cc", 4, 5), u"aa ");
    // A relation that does not concern neighbouring words gives an empty context.
    EXPECT_EQ(NManyWordsContext(ccp_Equals, u"aa bb cc", 4, 1), u"");
}

TEST(Words, Counts) {
    EXPECT_EQ(WordsInCluster(u"in the end"), 3);
    // The empty text counts as one word here but as none in BasicWordCount.
    EXPECT_EQ(WordsInCluster(u""), 1);
    EXPECT_EQ(BasicWordCount(u"--a--b--"), 2);
    EXPECT_EQ(BasicWordCount(u"Ünïcode wörds 42"), 3);
    EXPECT_EQ(BasicWordCount(u""), 0);
}

TEST(Words, ReplacingWholeWordsAddsToTheCount) {
    // Starting at 2 shows that the call adds its two replacements to the count and does not reset
    // it.
    int32_t count = 2;
    EXPECT_EQ(ReplaceWholeWord(u"dog dogma dog", u"dog", u"cat", true, count), u"cat dogma cat");
    EXPECT_EQ(count, 4);
    count = 0;
    EXPECT_EQ(ReplaceWholeWord(u"Dog and DOG", u"dog", u"elephant", false, count), u"elephant and elephant");
    EXPECT_EQ(count, 2);
    EXPECT_EQ(ReplaceWholeWord(u"Dog and DOG", u"dog", u"x", true, count), u"Dog and DOG");
    // Overlapping occurrences are tried, but text already replaced stays.
    count = 0;
    // The pattern fits at 1 and again at 3, but the second match would need the full stop that the
    // first has used up.
    EXPECT_EQ(ReplaceWholeWord(u". . .", u". .", u"X", true, count), u"X .");
    EXPECT_EQ(count, 1);
}

TEST(Words, ReplacingAtRecordedSites) {
    TInsertedTextPositionList sites;
    sites.Add(new TInsertedTextHolder({0, 1, 1, 3}));
    // The third value is the start of the hit: the second "cat" begins at 9.
    sites.Add(new TInsertedTextHolder({0, 2, 9, 3}));
    EXPECT_EQ(sites.GetAHitStart(1), 9);
    EXPECT_EQ(sites.GetOne(1).hit_number, 2);
    EXPECT_EQ(CopyStringsReplacing(u"cat and cat", u"cat", u"dog", sites, at_left), u"dog and dog");
    // Sites refer to the source text, so a longer replacement does not shift them and the same
    // list can be used again.
    EXPECT_EQ(CopyStringsReplacing(u"cat and cat", u"cat", u"bird", sites, at_left), u"bird and bird");

    TInsertedTextPositionList after;
    // For at_right the recorded position is the one just behind the hit: 1 + 3 = 4 and 9 + 3 = 12.
    after.Add(new TInsertedTextHolder({0, 1, 4, 3}));
    after.Add(new TInsertedTextHolder({0, 2, 12, 3}));
    EXPECT_EQ(CopyStringsReplacing(u"cat and cat", u"cat", u"X", after, at_right), u"X and X");
    // A site past the text is left out rather than read beyond it.
    after.Add(new TInsertedTextHolder({0, 3, 40, 3}));
    EXPECT_EQ(CopyStringsReplacing(u"cat and cat", u"cat", u"X", after, at_right), u"X and X");
    after.Clear();
    EXPECT_EQ(after.Count(), 0);
}

} // namespace
} // namespace kn
