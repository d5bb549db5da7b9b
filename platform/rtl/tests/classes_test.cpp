/*
 * Exercises the file and memory streams, the pointer list and the string list through their public
 * calls, mostly by running a short sequence and checking the state after each step. File tests
 * write raw bytes through the fixture, let the class under test work on them, and compare raw
 * bytes or lines afterwards. Small derived lists override the notification and comparison hooks to
 * show that the base code goes through them. Many expectations depend on the steps before them in
 * the same test, so inserting or reordering a call usually shifts the indexes, sizes and positions
 * that follow.
 */
#include "platform/rtl/classes.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/temp_file_fixture.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kn {
namespace {

// The aliases FileStreams and StringListFiles both name this fixture, so their tests report under
// suite names of their own while sharing one set-up.
class TempFiles : public TempFileFixture {
protected:
    TempFiles() : TempFileFixture(u"classes_test") {}
};

// ---------------------------------------------------------------------------
// Streams

using FileStreams = TempFiles;

TEST_F(FileStreams, ReadReturnsTheCountWhileReadBufferRaisesOnShortFiles) {
    Write(u"five.bin", "12345");
    TFileStream stream(Path(u"five.bin"), fmOpenRead | fmShareDenyNone);
    char buffer[8] = {};
    EXPECT_EQ(stream.Read(buffer, 8), 5);
    EXPECT_EQ(std::string(buffer, 5), "12345");
    // Positions are set explicitly after each read, so the next check does not depend on where a
    // short read or a raised error left the stream.
    stream.SetPosition(0);
    EXPECT_THROW(stream.ReadBuffer(buffer, 8), EReadError);
    stream.SetPosition(1);
    // From position 1 exactly four of the five bytes remain, so a full read of four still
    // succeeds.
    stream.ReadBuffer(buffer, 4);
    EXPECT_EQ(std::string(buffer, 4), "2345");
    EXPECT_EQ(stream.Size(), 5);
    EXPECT_EQ(stream.SizeWhenOpened(), 5);
}

TEST_F(FileStreams, TheSizeAndDateWhenOpenedStayWhileTheFileGrows) {
    Write(u"grows.bin", "123");
    const std::string name = Utf16ToUtf8(Path(u"grows.bin"));
    // The first entry is the access time, which UTIME_OMIT leaves alone. The second sets the
    // modification time with a quarter of a second, so the date comparison below covers the
    // fraction too.
    const timespec written[2] = {{0, UTIME_OMIT}, {1'000'000'000, 250'000'000}};
    ASSERT_EQ(utimensat(AT_FDCWD, name.c_str(), written, 0), 0);
    // The reader must be open before the writer appends: its opening size stays 3, while Size()
    // sees the two added bytes and gives 5.
    TFileStream reader(Path(u"grows.bin"), fmOpenRead | fmShareDenyNone);
    TFileStream writer(Path(u"grows.bin"), fmOpenReadWrite);
    writer.Seek(0, soEnd);
    writer.WriteBuffer("45", 2);
    EXPECT_EQ(reader.SizeWhenOpened(), 3);
    EXPECT_EQ(reader.DateWhenOpened(), FileTimeToDateTime(written[1]));
    EXPECT_EQ(reader.Size(), 5);
    // A stream that creates its file has no earlier state to report, hence size 0 and the date -1.
    TFileStream made(Path(u"made.bin"), fmCreate);
    EXPECT_EQ(made.SizeWhenOpened(), 0);
    EXPECT_EQ(made.DateWhenOpened(), -1);
}

TEST_F(FileStreams, CreateEmptiesAndWritesThenSeeksAndResizes) {
    Write(u"f.bin", "old contents");
    {
        // The inner scope destroys the stream before the file is read back by name.
        TFileStream stream(Path(u"f.bin"), fmCreate);
        EXPECT_EQ(stream.Size(), 0);
        stream.WriteBuffer("abcdef", 6);
        EXPECT_EQ(stream.Position(), 6);
        // Two back from the end of six bytes is 4, so "XY" overwrites "ef" and the position
        // returns to 6. Cutting the size to 3 then leaves "abc" and pulls the position back to the
        // new end.
        EXPECT_EQ(stream.Seek(-2, soEnd), 4);
        stream.WriteBuffer("XY", 2);
        stream.SetSize(3);
        EXPECT_EQ(stream.Position(), 3);
    }
    EXPECT_EQ(Read(u"f.bin"), "abc");
    TFileStream stream(Path(u"f.bin"), fmOpenReadWrite);
    stream.Seek(0, soEnd);
    stream.WriteBuffer("d", 1);
    EXPECT_EQ(stream.Size(), 4);
}

TEST_F(FileStreams, OpeningFailuresRaiseWithTheFileNameAndReason) {
    try {
        TFileStream stream(Path(u"missing.bin"), fmOpenRead);
        FAIL();
    } catch (const EFOpenError& e) {
        EXPECT_NE(e.Message.find(u"Cannot open file \"" + Path(u"missing.bin") + u"\". "),
                  UnicodeString::npos);
        EXPECT_GT(e.Message.size(), Path(u"missing.bin").size() + 20); // the reason follows
    }
    // On POSIX systems open() accepts a folder for reading, so a plain successful open is not
    // enough: the stream has to refuse folders itself.
    EXPECT_THROW(TFileStream(folder_, fmOpenRead), EFOpenError);
    // A failed creation raises a different class from a failed opening, so callers can tell the
    // two apart.
    EXPECT_THROW(TFileStream(Path(u"no/such/folder.bin"), fmCreate), EFCreateError);
    Write(u"read_only.bin", "x");
    TFileStream reader(Path(u"read_only.bin"), fmOpenRead);
    EXPECT_THROW(reader.WriteBuffer("y", 1), EWriteError);
}

TEST(MemoryStream, GrowsOnWriteAndReadsBackWhatWasWritten) {
    TMemoryStream stream;
    for (int i = 0; i < 1000; ++i) {
        stream.WriteBuffer(&i, sizeof i);
    }
    EXPECT_EQ(stream.Size(), 4000);
    // Each int takes four bytes, so the one with value 500 starts at byte 2000.
    stream.SetPosition(4 * 500);
    int value;
    stream.ReadBuffer(&value, sizeof value);
    EXPECT_EQ(value, 500);
    EXPECT_EQ(static_cast<const int*>(stream.Memory())[999], 999);
    stream.Seek(0, soEnd);
    // At the end Read reports 0 bytes without raising, while ReadBuffer treats the same state as
    // an error.
    EXPECT_EQ(stream.Read(&value, sizeof value), 0);
    EXPECT_THROW(stream.ReadBuffer(&value, sizeof value), EReadError);
}

TEST(MemoryStream, NewBytesReadAsZeroAfterSetSizeOrWritingPastTheEnd) {
    TMemoryStream stream;
    stream.WriteBuffer("ab", 2);
    // Growing leaves the position at 2. The two seeks then take it to 5 and to 7, and the single
    // byte written there makes the size 8, with bytes 2 to 6 reading as zero.
    stream.SetSize(5);
    stream.Seek(3, soCurrent); // position 5
    stream.Seek(2, soCurrent); // past the end
    stream.WriteBuffer("z", 1);
    ASSERT_EQ(stream.Size(), 8);
    // The comparison gives its length because the contents hold zero bytes, at which a string
    // comparison would stop.
    EXPECT_EQ(std::memcmp(stream.Memory(), "ab\0\0\0\0\0z", 8), 0);
    // The position was 8, past the new end, so shrinking must bring it back to 1.
    stream.SetSize(1);
    EXPECT_EQ(stream.Position(), 1);
    stream.Clear();
    EXPECT_EQ(stream.Size(), 0);
    EXPECT_EQ(stream.Position(), 0);
}

TEST_F(TempFiles, MemoryStreamSavesLoadsAndCopiesBetweenStreams) {
    TMemoryStream out;
    out.WriteBuffer("hello world", 11);
    out.SaveToFile(Path(u"m.bin"));
    EXPECT_EQ(Read(u"m.bin"), "hello world");

    TMemoryStream in;
    in.LoadFromFile(Path(u"m.bin"));
    EXPECT_EQ(in.Size(), 11);
    EXPECT_EQ(in.Position(), 0);

    TMemoryStream copy;
    in.SetPosition(6);
    EXPECT_EQ(copy.CopyFrom(in, 5), 5);
    EXPECT_EQ(std::string(static_cast<const char*>(copy.Memory()), 5), "world");
    // A count of 0 rewinds the source first: it stood at its end after the previous copy, yet all
    // 11 bytes are added to the 5 already there.
    EXPECT_EQ(copy.CopyFrom(in, 0), 11); // the whole source from its start
    EXPECT_EQ(copy.Size(), 16);
    // Only 3 of the 11 bytes remain from position 8, so asking for 5 raises instead of copying
    // less.
    in.SetPosition(8);
    EXPECT_THROW(copy.CopyFrom(in, 5), EReadError);
}

// ---------------------------------------------------------------------------
// TList

int CompareInts(void* a, void* b) {
    // Comparing, unlike subtracting, cannot overflow for values far apart.
    const int x = *static_cast<int*>(a), y = *static_cast<int*>(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

TEST(List, AddsInsertsDeletesAndFindsPointers) {
    int a = 1, b = 2, c = 3;
    TList list;
    EXPECT_EQ(list.Add(&a), 0);
    EXPECT_EQ(list.Add(&c), 1);
    list.Insert(1, &b);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list[1], &b);
    EXPECT_EQ(list.IndexOf(&c), 2);
    // Remove returns the index the item had, or -1 when it is absent. The list is now b, c;
    // Exchange makes it c, b, and Move puts c last again.
    EXPECT_EQ(list.Remove(&a), 0);
    EXPECT_EQ(list.Remove(&a), -1);
    EXPECT_EQ(list.First(), &b);
    list.Exchange(0, 1);
    EXPECT_EQ(list.First(), &c);
    list.Move(0, 1);
    EXPECT_EQ(list.Last(), &c);
    list.Add(nullptr);
    // Pack drops the null entry just added and keeps the other two in place.
    list.Pack();
    EXPECT_EQ(list.Count(), 2);
    list.Delete(0);
    EXPECT_EQ(list.Extract(&c), &c);
    EXPECT_EQ(list.Count(), 0);
}

TEST(List, BadIndexesRaiseListErrors) {
    int a = 1;
    TList list;
    list.Add(&a);
    EXPECT_THROW(list.Items(1), EListError);
    EXPECT_THROW(list.Items(-1), EListError);
    EXPECT_THROW(list.Delete(1), EListError);
    // Inserting at the count itself is allowed, as an append; with one item, 2 is the first index
    // refused.
    EXPECT_THROW(list.Insert(2, &a), EListError);
    EXPECT_THROW(list.Exchange(0, 1), EListError);
    // A capacity below the count would cut off items, so it is refused.
    EXPECT_THROW(list.SetCapacity(0), EListError);
    try {
        list.Items(5);
    } catch (const EListError& e) {
        EXPECT_EQ(e.Message, u"List index out of bounds (5)");
    }
}

TEST(List, SortsWithTheCompareFunction) {
    // The value 5 occurs three times, so the check below accepts equal neighbours.
    std::vector<int> values = {5, 3, 9, 1, 5, 7, 2, 8, 0, 4, 6, 5};
    TList list;
    for (int& v : values) {
        list.Add(&v);
    }
    list.Sort(CompareInts);
    for (int i = 1; i < list.Count(); ++i) {
        EXPECT_LE(*static_cast<int*>(list[i - 1]), *static_cast<int*>(list[i]));
    }
}

TEST(List, SortSurvivesACompareFunctionThatIsNoOrder) {
    std::vector<int> values(200);
    TList list;
    for (int& v : values) {
        list.Add(&v);
    }
    // These functions contradict themselves: each of two items comes before the other. std::sort
    // has undefined behaviour with such a comparison, so Sort must not rely on a consistent order
    // to stay within its bounds or to finish.
    list.Sort([](void*, void*) { return -1; });
    list.Sort([](void*, void*) { return 1; });
    EXPECT_EQ(list.Count(), 200);
    for (int& v : values) {
        // The values are all zero, but their addresses differ, so looking up each pointer shows
        // that none was lost or overwritten.
        EXPECT_GE(list.IndexOf(&v), 0);
    }
}

// A list that owns its items, the way the suite's lists derive from TList.
class OwningList : public TList {
public:
    // Clear has to run here: once the base destructor runs, virtual calls no longer reach this
    // class's Notify, and the items would not be freed.
    ~OwningList() override { Clear(); }
    // Shared by all instances, so it can still be read after a list is destroyed. Tests must bring
    // it back to 0 for the next one.
    static int live;

protected:
    void Notify(void* item, TListNotification action) override {
        // Any action other than lnAdded means an item has left the list, but only lnDeleted frees
        // it. An extracted item passes to the caller.
        if (action == lnAdded) {
            ++live;
        } else {
            --live;
            if (action == lnDeleted) {
                delete static_cast<int*>(item);
            }
        }
    }
};
int OwningList::live = 0;

TEST(List, NotifiesDescendantsOfAddedAndDeletedItems) {
    {
        OwningList list;
        list.Add(new int(1));
        list.Add(new int(2));
        list.Add(new int(3));
        EXPECT_EQ(OwningList::live, 3);
        list.Delete(0);
        EXPECT_EQ(OwningList::live, 2);
        // Extraction takes the count from 2 to 1 without freeing the int, so the test deletes it
        // itself.
        int* kept = static_cast<int*>(list.Extract(list[0]));
        EXPECT_EQ(OwningList::live, 1);
        delete kept;
        // Replacing an item reports both the removal of the old one and the addition of the new
        // one, so the count stays at 1.
        list.SetItems(0, new int(4));
        EXPECT_EQ(OwningList::live, 1);
    }
    EXPECT_EQ(OwningList::live, 0);
}

// ---------------------------------------------------------------------------
// TStringList

std::vector<UnicodeString> Lines(const TStringList& list) {
    std::vector<UnicodeString> lines;
    for (int i = 0; i < list.Count(); ++i) {
        lines.push_back(list[i]);
    }
    return lines;
}

TEST(StringList, KeepsAnObjectPerEntry) {
    TStringList list;
    int x = 0;
    list.Add(u"a");
    list.AddObject(u"b", &x);
    // The object slot may carry a number instead of an address, so the list must store it without
    // following it.
    list.InsertObject(0, u"c", reinterpret_cast<void*>(intptr_t{42}));
    EXPECT_EQ(Lines(list), (std::vector<UnicodeString>{u"c", u"a", u"b"}));
    EXPECT_EQ(reinterpret_cast<intptr_t>(list.Objects(0)), 42);
    EXPECT_EQ(list.Objects(1), nullptr);
    EXPECT_EQ(list.IndexOfObject(&x), 2);
    // Exchange moves text and object together. The list becomes b, a, c, and deleting the first
    // entry leaves a, c, so "b" is no longer found.
    list.Exchange(0, 2);
    EXPECT_EQ(list.Objects(0), &x);
    list.Delete(0);
    EXPECT_EQ(list.IndexOf(u"B"), -1);
    EXPECT_EQ(list.IndexOf(u"A"), 0); // case is ignored by default
    EXPECT_THROW(list.Strings(2), EListError);
    // With two entries left, index 2 would still be a valid insertion point; 3 is not.
    EXPECT_THROW(list.Insert(3, u"x"), EListError);
}

TEST(StringList, TextJoinsWithCrLfAfterEveryLineAndSplitsOnAnyLineBreak) {
    TStringList list;
    EXPECT_EQ(list.Text(), u"");
    list.Add(u"one");
    list.Add(u"");
    list.Add(u"three");
    EXPECT_EQ(list.Text(), u"one\r\n\r\nthree\r\n");

    // A final break ends the last line and does not start another. In "\r\r\n" the first CR stands
    // alone and the next pairs with the LF, which gives two empty lines, not three.
    const struct {
        const char16_t* text;
        std::vector<UnicodeString> lines;
    } cases[] = {
        {u"a\r\nb\nc\rd", {u"a", u"b", u"c", u"d"}},
        {u"a\r\n", {u"a"}},
        {u"a\r\n\r\n", {u"a", u""}},
        {u"\n", {u""}},
        {u"\r\r\n", {u"", u""}},
        {u"", {}},
    };
    for (const auto& c : cases) {
        // SetText replaces the earlier contents, so one list serves every case.
        list.SetText(c.text);
        EXPECT_EQ(Lines(list), c.lines) << Utf16ToUtf8(c.text);
    }
}

TEST(StringList, CommaTextQuotesWhereNeededAndReadsQuotedItems) {
    TStringList list;
    list.Add(u"plain");
    list.Add(u"two words");
    list.Add(u"say \"hi\"");
    list.Add(u"a,b");
    list.Add(u"");
    // Blanks, quotes and commas force quoting, and inner quotes are doubled. The empty last item
    // shows only as the trailing comma.
    EXPECT_EQ(list.CommaText(), u"plain,\"two words\",\"say \"\"hi\"\"\",\"a,b\",");

    // Outside quotes a blank separates items just as a comma does, and blanks around an item are
    // dropped. A missing closing quote lets the item run to the end of the text.
    const struct {
        const char16_t* text;
        std::vector<UnicodeString> items;
    } cases[] = {
        {u"plain,\"two words\",\"say \"\"hi\"\"\",\"a,b\",",
         {u"plain", u"two words", u"say \"hi\"", u"a,b", u""}},
        {u" a , b ", {u"a", u"b"}},
        {u"a b,c", {u"a", u"b", u"c"}},
        {u"a,,b", {u"a", u"", u"b"}},
        {u"\"unclosed", {u"unclosed"}},
        {u"", {}},
    };
    for (const auto& c : cases) {
        list.SetCommaText(c.text);
        EXPECT_EQ(Lines(list), c.items) << Utf16ToUtf8(c.text);
    }
    // A single empty entry must be written as a pair of quotes, because empty text reads back as
    // no entries at all.
    list.Clear();
    list.Add(u"");
    EXPECT_EQ(list.CommaText(), u"\"\"");
}

TEST(StringList, DelimitedTextUsesTheDelimiterAndStrictMode) {
    TStringList list;
    list.SetDelimiter(u';');
    // In strict mode only the delimiter splits, so blanks stay in the items and need no quotes
    // when written back.
    list.SetStrictDelimiter(true);
    list.SetDelimitedText(u"a b; c;;d");
    EXPECT_EQ(Lines(list), (std::vector<UnicodeString>{u"a b", u" c", u"", u"d"}));
    EXPECT_EQ(list.DelimitedText(), u"a b; c;;d");
}

TEST(StringList, NamesAndValues) {
    TStringList list;
    list.SetText(u"Key=value\nother=x=y\nnoseparator\n");
    // The first "=" divides name from value, so "other=x=y" has the value "x=y". A line without
    // one has an empty name and value.
    EXPECT_EQ(list.Names(0), u"Key");
    EXPECT_EQ(list.Names(2), u"");
    EXPECT_EQ(list.Values(u"key"), u"value");
    EXPECT_EQ(list.Values(u"other"), u"x=y");
    EXPECT_EQ(list.Values(u"missing"), u"");
    EXPECT_EQ(list.ValueFromIndex(1), u"x=y");
    EXPECT_EQ(list.ValueFromIndex(2), u"");
    EXPECT_EQ(list.IndexOfName(u"OTHER"), 1);
    // The name is matched ignoring case, but the whole entry is rewritten, so "Key" takes the new
    // spelling "key". An unknown name is appended.
    list.SetValues(u"key", u"new");
    list.SetValues(u"added", u"1");
    EXPECT_EQ(list.Text(), u"key=new\r\nother=x=y\r\nnoseparator\r\nadded=1\r\n");
    // Setting an empty value removes the entry, whereas setting a value by index keeps the name
    // already there.
    list.SetValues(u"other", u"");
    list.SetValueFromIndex(0, u"again");
    EXPECT_EQ(list.Text(), u"key=again\r\nnoseparator\r\nadded=1\r\n");
}

TEST(StringList, SortedListsInsertInOrderAndApplyDuplicates) {
    TStringList list;
    list.SetText(u"pear\napple\nFig\n");
    list.SetSorted(true);
    EXPECT_EQ(Lines(list), (std::vector<UnicodeString>{u"apple", u"Fig", u"pear"}));
    EXPECT_EQ(list.Add(u"banana"), 1);
    EXPECT_EQ(list.Add(u"APPLE"), 0); // dupIgnore: the index already there
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.IndexOf(u"PEAR"), 3);
    int index = -1;
    // When the text is absent, Find still gives the place where it would be inserted: after apple
    // and banana, before Fig.
    EXPECT_FALSE(list.Find(u"cherry", index));
    EXPECT_EQ(index, 2);
    // Placing or replacing text at a chosen index could break the order, so a sorted list refuses
    // both.
    EXPECT_THROW(list.Insert(0, u"x"), EListError);
    EXPECT_THROW(list.SetStrings(0, u"x"), EListError);

    list.SetDuplicates(dupError);
    EXPECT_THROW(list.Add(u"fig"), EListError);
    // Accepting duplicates affects later additions only: the two new entries join "Fig" and bring
    // the count from 4 to 6.
    list.SetDuplicates(dupAccept);
    list.Add(u"fig");
    list.Add(u"fig");
    EXPECT_EQ(list.Count(), 6);
    EXPECT_TRUE(list.Find(u"FIG", index));
    EXPECT_EQ(index, 2); // the first of the equal entries

    list.SetCaseSensitive(true); // re-sorts: in the locale, lower case before upper case
    EXPECT_EQ(Lines(list),
              (std::vector<UnicodeString>{u"apple", u"banana", u"fig", u"fig", u"Fig", u"pear"}));
}

// CustomSort passes the list and two indexes, not the texts. The sizes are cast before subtracting
// because unsigned values would wrap: "a" against "ccc" has to give -2.
int ByLength(TStringList* list, int i, int j) {
    return static_cast<int>(list->Strings(i).size()) - static_cast<int>(list->Strings(j).size());
}

TEST(StringList, CustomSortComparesByIndex) {
    TStringList list;
    list.SetText(u"ccc\na\nbbbb\ndd\n");
    list.CustomSort(ByLength);
    EXPECT_EQ(Lines(list), (std::vector<UnicodeString>{u"a", u"dd", u"ccc", u"bbbb"}));
}

// Lookups and sorts follow an overridden comparison.
class ReverseList : public TStringList {
public:
    // The swapped operands give descending order by code unit, with no locale involved.
    int CompareStrings(std::u16string_view a, std::u16string_view b) const override { return b.compare(a); }
};

TEST(StringList, SortAndFindUseTheVirtualComparison) {
    ReverseList list;
    list.SetText(u"a\nc\nb\n");
    list.SetSorted(true);
    EXPECT_EQ(Lines(list), (std::vector<UnicodeString>{u"c", u"b", u"a"}));
    // The search has to use the same reversed comparison as the sort; an ascending binary search
    // over c, b, a would look on the wrong side and miss "a".
    EXPECT_EQ(list.IndexOf(u"a"), 2);
}

using StringListFiles = TempFiles;

TEST_F(StringListFiles, SavesUtf16LittleEndianWithAMarkByDefault) {
    TStringList list;
    list.Add(u"a\u00E9");
    list.SaveToFile(Path(u"s.txt"));
    // The mark is a literal of its own because a hex escape takes every hex digit that follows, so
    // an adjoining "a" would become part of it. The explicit length of 10, two for the mark and
    // two for each of four units, keeps the embedded zero bytes.
    EXPECT_EQ(Read(u"s.txt"), std::string("\xFF\xFE"
                                          "a\0\xE9\0\r\0\n\0",
                                          10));
    list.SaveToFile(Path(u"u8.txt"), teUTF8);
    EXPECT_EQ(Read(u"u8.txt"), "\xEF\xBB\xBF"
                               "a\xC3\xA9\r\n");
    list.SaveToFile(Path(u"be.txt"), teBigEndianUnicode);
    EXPECT_EQ(Read(u"be.txt"), std::string("\xFE\xFF\0a\0\xE9\0\r\0\n", 10));
}

TEST_F(StringListFiles, LoadsByByteOrderMarkElseAsSystem8Bit) {
    // Without a mark the bytes are read in the 8-bit code page, where 0x80 is the euro sign. The
    // last line counts even when no break follows it, and an empty file gives no lines.
    const struct {
        std::string bytes;
        std::vector<UnicodeString> lines;
    } cases[] = {
        {std::string("\xFF\xFE"
                     "a\0\xE9\0\n\0b\0",
                     10),
         {u"a\u00E9", u"b"}},
        {std::string("\xFE\xFF\0a\0\xE9\0\r\0b", 10), {u"a\u00E9", u"b"}},
        {"\xEF\xBB\xBF"
         "a\xC3\xA9\r\nb",
         {u"a\u00E9", u"b"}},
        {"caf\xE9\r\n\x80", {u"caf\u00E9", u"\u20AC"}}, // Windows-1252
        {"", {}},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The counter gives each case a file of its own.
        const UnicodeString name = u"in" + IntToStr(n++) + u".txt";
        Write(name, c.bytes);
        TStringList list;
        list.LoadFromFile(Path(name));
        EXPECT_EQ(Lines(list), c.lines) << Utf16ToUtf8(name);
    }
    TStringList list;
    EXPECT_THROW(list.LoadFromFile(Path(u"missing.txt")), EFOpenError);
}

TEST(StringList, RoundTripsThroughAStream) {
    TStringList out;
    // The emoji is a surrogate pair in UTF-16 but one four-byte sequence in UTF-8, so the round
    // trip also checks that pairs are joined and split again.
    out.SetText(u"first\nsecond \U0001F600\n");
    TMemoryStream stream;
    stream.WriteBuffer("xx", 2); // loading starts at the stream's position
    out.SaveToStream(stream, teUTF8);
    // The byte order mark lies after the two filler bytes, so it is recognised only if loading
    // looks for it at the current position.
    stream.SetPosition(2);
    TStringList in;
    in.LoadFromStream(stream);
    EXPECT_EQ(Lines(in), Lines(out));
}

TEST(StringList, ComparesInTheUsersLocale) {
    TStringList list;
    list.SetText(u"zebra\n\u00E9clair\neclair\nEclair\nco-op\ncoop\n");
    list.SetSorted(true);
    EXPECT_EQ(list[4], u"\u00E9clair"); // accented e sorts with e, not after z
    EXPECT_EQ(list[5], u"zebra");
    // "eclair" and "Eclair" are equal when case is ignored, so either may come first, but together
    // they fill places 2 and 3, after the two spellings of coop.
    const int eclair = list.IndexOf(u"ECLAIR"); // case ignored
    EXPECT_TRUE(eclair == 2 || eclair == 3);
    EXPECT_EQ(list.Add(u"ECLAIR"), eclair); // a duplicate is ignored
    EXPECT_EQ(list.Count(), 6);
    EXPECT_NE(list.IndexOf(u"coop"), list.IndexOf(u"co-op"));

    TStringList words;
    words.SetSorted(true);
    words.Add(u"the");
    int index = -1;
    EXPECT_TRUE(words.Find(u"The", index));
    EXPECT_EQ(index, 0);
    // Once case counts, "The" no longer equals "the", so adding it makes a second entry instead of
    // being ignored as a duplicate.
    words.SetCaseSensitive(true);
    EXPECT_EQ(words.IndexOf(u"The"), -1);
    words.Add(u"The");
    EXPECT_EQ(Lines(words), (std::vector<UnicodeString>{u"the", u"The"})); // lower case first
}

TEST(StringList, WordSortCountsBlanksAndPunctuationButNotHyphens) {
    TStringList list;
    for (const char16_t* word : {u"Newark", u"New York", u"co-op", u"coop", u"a.b", u"ab"})
        list.Add(word);
    // "New York" and "Newark" agree on "New"; the blank then sorts before "a". In the same way the
    // full stop puts "a.b" before "ab".
    list.Sort();
    EXPECT_EQ(Lines(list),
              (std::vector<UnicodeString>{u"a.b", u"ab", u"co-op", u"coop", u"New York", u"Newark"}));
}

// Compares as TStringList does, but through an override, so it sorts and
// searches without collation keys: the reference for the keyed path.
class UnkeyedList : public TStringList {
public:
    int CompareStrings(std::u16string_view a, std::u16string_view b) const override {
        // The qualified name calls the base version directly; an unqualified call would come back
        // here without end.
        return TStringList::CompareStrings(a, b);
    }
};

// Texts equal under the comparison ("A.B" and "a.b" ignoring case) may come
// in either order, so the order is checked pair by pair.
void ExpectOrderedAs(const TStringList& list, const UnkeyedList& reference,
                     std::vector<UnicodeString> words) {
    for (int i = 1; i < list.Count(); ++i)
        EXPECT_LE(reference.CompareStrings(list[i - 1], list[i]), 0)
            << Utf16ToUtf8(list[i - 1]) << " before " << Utf16ToUtf8(list[i]);
    // Both sides are put in plain code-unit order, which makes the comparison one of contents
    // alone: an entry lost, doubled or altered shows up whatever order the list had. The words
    // come in by value, so the caller's vector keeps its order.
    std::vector<UnicodeString> lines = Lines(list);
    std::sort(lines.begin(), lines.end());
    std::sort(words.begin(), words.end());
    EXPECT_EQ(lines, words);
}

TEST(StringList, CollationKeysGiveTheOrderAndFindsOfTheComparison) {
    // "eclair" stands here twice, so the lists also hold two identical entries. Adding to a list
    // that is not yet sorted keeps such repeats.
    std::vector<UnicodeString> words = {u"zebra",  u"\u00C9clair", u"eclair",      u"Eclair", u"co-op",
                                        u"Co-op",  u"coop",        u"COOP",        u"co-opt", u"New York",
                                        u"Newark", u"new york",    u"a.b",         u"ab",     u"A.B",
                                        u"don't",  u"don\u2019t",  u"dont",        u"",       u"-",
                                        u"'",      u"a b",         u"a1",          u"10",     u"9",
                                        u"eclair", u"\u00E9clair", u"stra\u00DFe", u"strasse"};
    const UnicodeString probes[] = {u"ECLAIR",  u"coop", u"co-op", u"CO-OP", u"New york",
                                    u"newark",  u"",     u"'",     u"a.b",   u"ab.",
                                    u"STRASSE", u"zzz",  u"dont",  u"don'T"};
    for (const bool case_sensitive : {false, true}) {
        SCOPED_TRACE(case_sensitive ? "case-sensitive" : "ignoring case");
        TStringList keyed;
        UnkeyedList reference;
        // Going through base pointers runs the same steps on both lists, while the virtual
        // comparison still tells them apart.
        for (TStringList* list : {static_cast<TStringList*>(&keyed), static_cast<TStringList*>(&reference)}) {
            list->SetCaseSensitive(case_sensitive);
            for (const UnicodeString& w : words)
                list->Add(w);
            list->Sort();
        }
        ExpectOrderedAs(keyed, reference, words);
        // Find goes to the first of equal entries, which is the same place in both.
        for (const UnicodeString& probe : probes) {
            // Resetting both indexes for each probe keeps a result of the previous search from
            // hiding one that was not set.
            int at_keyed = -1, at_reference = -1;
            EXPECT_EQ(keyed.Find(probe, at_keyed), reference.Find(probe, at_reference)) << Utf16ToUtf8(probe);
            EXPECT_EQ(at_keyed, at_reference) << Utf16ToUtf8(probe);
        }
        // Sorted additions land where the comparison puts them.
        keyed.SetSorted(true);
        reference.SetSorted(true);
        std::vector<UnicodeString> all = words;
        for (const UnicodeString& probe : probes) {
            const int at = keyed.Add(probe);
            EXPECT_EQ(at, reference.Add(probe)) << Utf16ToUtf8(probe);
            // Add returns an existing index for an ignored duplicate, so the text alone does not
            // show that something was added. The 29 words already include "coop": in the
            // case-sensitive round its index comes back but the count stays at 29, and it must not
            // be expected twice.
            if (keyed[at] == probe && keyed.Count() > static_cast<int>(all.size()))
                all.push_back(probe);
        }
        ExpectOrderedAs(keyed, reference, all);
    }
}

TEST(StringList, AChangedEntrySortsByItsNewText) {
    TStringList list;
    list.SetText(u"b=1\nb=5\nz\n");
    list.Sort();
    // The list has been sorted once, and anything remembered about the old text "z" must not
    // decide where "a" goes in the next sort.
    list.SetStrings(2, u"a");
    list.Sort();
    EXPECT_EQ(Lines(list), (std::vector<UnicodeString>{u"a", u"b=1", u"b=5"}));
    // This turns "b=1" into "b=9", so the next sort has to swap the two "b" entries.
    list.SetValues(u"b", u"9"); // the first "b" entry
    list.Sort();
    EXPECT_EQ(Lines(list), (std::vector<UnicodeString>{u"a", u"b=5", u"b=9"}));
    list.SetStrings(0, u"d");
    // Switching sorting on must also take in the text just changed: "d" moves from the front to
    // the end, and the lookup finds it there.
    list.SetSorted(true);
    EXPECT_EQ(Lines(list), (std::vector<UnicodeString>{u"b=5", u"b=9", u"d"}));
    EXPECT_EQ(list.IndexOf(u"D"), 2);
}

TEST(StringList, OtherLineBreaksSplitAndJoinTheText) {
    TStringList list;
    list.SetText(u"a\rb\nc\r\nd");
    EXPECT_EQ(list.Count(), 4);
    // With a line break of its own choosing the list splits on that text alone, so the CR LF in
    // "x\r\ny" stays inside one entry. Text() writes the same break after every line.
    list.SetLineBreak(u"|");
    list.SetText(u"a|b");
    EXPECT_EQ(Lines(list), (std::vector<UnicodeString>{u"a", u"b"}));
    list.SetText(u"x\r\ny|z|");
    EXPECT_EQ(Lines(list), (std::vector<UnicodeString>{u"x\r\ny", u"z"}));
    EXPECT_EQ(list.Text(), u"x\r\ny|z|");
    list.SetText(u"|");
    EXPECT_EQ(Lines(list), (std::vector<UnicodeString>{u""}));
}

} // namespace
} // namespace kn
