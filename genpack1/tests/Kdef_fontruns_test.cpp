/*
 * Tests three kinds of list that are saved in binary form: font runs, section starts and strings.
 * Most tests build a stream by hand, integer by integer, rewind it and let the list read it, so
 * the stored layout itself is fixed here, older generations included. The font run list picks its
 * layout by the holder version passed in, with 20 as the turning point. Damaged counts are tried
 * on all three: font runs and sections raise, while string lists return false.
 */
#include "genpack1/Kdef_fontruns.h"
#include "genpack1/my_types_mini.h"
#include "genpack1/tests/stream_bytes.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/exceptions.h"
#include "platform/win/instance.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace kn {
namespace {

using test_support::Bytes;
using test_support::PutInt;

TExtraFontRec MakeRun(std::int32_t on, std::int32_t off, TExtraFontCategory applies = efc_tag) {
    TExtraFontRec r;
    // Every byte is cleared, padding too, because these records are written to streams raw and
    // compared with memcmp. Setting the fields one by one would leave the padding undefined.
    std::memset(static_cast<void*>(&r), 0, sizeof r);
    r.switch_on_at_char = on;
    r.switch_off_at_char = off;
    r.applies_to = applies;
    return r;
}

TEST(FontRuns, RecordLayoutMatchesTheSavedForm) {
    // Records go to the stream as raw memory, so these sizes are part of the file format. A field
    // that changes them makes saved files unreadable.
    EXPECT_EQ(sizeof(TExtraFontRec), 72u);
    EXPECT_EQ(kExtraFontRecOldSize, 28);
}

TEST(FontRuns, SecondVersionRunsTakeTheirTypefacesFromTheFirstGenerationField) {
    TMemoryStream s;
    PutInt(s, -1); // holders from version 20 store the count's absolute value
    PutInt(s, 2);
    TExtraFontRec stored = MakeRun(3, 7);
    // Only the old field is filled. The other typeface sets stay empty, so bold can reach them
    // only by being copied during the read.
    stored.spare_typefaces = Ttypeface_Set{tf_bold};
    s.WriteBuffer(&stored, sizeof stored);
    s.SetPosition(0);

    TExtraFontList list;
    ASSERT_TRUE(list.XReadFromStream(s, 20));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.EFVersionNumber(), 2);
    TExtraFontRec got;
    list.GetAFontFrec(0, got);
    EXPECT_TRUE(got.default_typeface.Contains(tf_bold));
    EXPECT_TRUE(got.highlight_typeface.Contains(tf_bold));
    EXPECT_TRUE(list.insert_space_between_words);

    TMemoryStream out;
    ASSERT_TRUE(list.XSaveToStream(out, 20));
    // Four bytes of count, four of version and one record of 72 bytes make 80.
    ASSERT_EQ(out.Size(), 8 + 72);
    const auto bytes = Bytes(out);
    std::int32_t count, version;
    std::memcpy(&count, bytes.data(), 4);
    std::memcpy(&version, bytes.data() + 4, 4);
    // The list was read with count -1 and version 2 but is saved with a positive count and version
    // 3, so saving also upgrades the layout.
    EXPECT_EQ(count, 1);
    EXPECT_EQ(version, 3);
}

TEST(FontRuns, HoldersBeforeVersion20UseFirstGenerationRuns) {
    TMemoryStream s;
    // This layout has the count alone in front, with no version number after it.
    PutInt(s, 2);
    for (std::int32_t start : {4, 9}) {
        TExtraFontRec r = MakeRun(start, start + 2);
        r.spare_typefaces = Ttypeface_Set{tf_italics};
        // Only the first 28 bytes of the record are stored, and the typefaces used below lie
        // within them.
        s.WriteBuffer(&r, kExtraFontRecOldSize);
    }
    s.SetPosition(0);
    TExtraFontList list;
    ASSERT_TRUE(list.XReadFromStream(s, 19));
    ASSERT_EQ(list.Count(), 2);
    // Ending at byte 60 shows that the reader moved by the short record size and not by 72.
    EXPECT_EQ(s.Position(), 4 + 2 * 28);
    EXPECT_EQ(list.EFVersionNumber(), 0);
    TExtraFontRec got;
    // The second run is checked, since a wrong record size would still read the first one
    // properly.
    list.GetAFontFrec(1, got);
    EXPECT_EQ(got.switch_on_at_char, 9);
    EXPECT_TRUE(got.default_typeface.Contains(tf_italics));

    // Saving for version 19 must put the typefaces back into the old field, or they would be lost
    // when this stream is read.
    TMemoryStream out;
    list.XSaveToStream(out, 19);
    EXPECT_EQ(out.Size(), 4 + 2 * 28);
    out.SetPosition(0);
    TExtraFontList back;
    back.XReadFromStream(out, 19);
    back.GetAFontFrec(0, got);
    EXPECT_TRUE(got.default_typeface.Contains(tf_italics));
}

TEST(FontRuns, CountsTheStreamCannotHoldRaiseBeforeAllocating) {
    // INT32_MIN has no positive counterpart in 32 bits, so taking its absolute value needs care. A
    // million records of 72 bytes can't fit in a stream of eight bytes.
    for (std::int32_t count : {INT32_MIN, 1000000}) {
        TMemoryStream s;
        PutInt(s, count);
        PutInt(s, 3);
        s.SetPosition(0);
        TExtraFontList list;
        EXPECT_THROW(list.XReadFromStream(s, 20), EReadError) << count;
        EXPECT_EQ(list.Count(), 0);
    }
}

TEST(FontRuns, IndexOfStartAndEndNeedsTheWholeRunInside) {
    struct Case {
        std::int32_t on, off;
        int want;
    };
    // The range asked for is 10 to 20. An end of -1 is accepted as not set, 25 lies past the
    // range, and a start of 8 comes before it.
    for (const Case& c : {Case{12, 15, 0}, Case{12, -1, 0}, Case{12, 25, -1}, Case{8, 15, -1}}) {
        TExtraFontList list;
        list.AddOne(MakeRun(c.on, c.off));
        EXPECT_EQ(list.IndexOfStartAndEnd(10, 20), c.want) << c.on << ".." << c.off;
    }
}

TEST(FontRuns, SortOnStartpointsOrdersByStartThenCategory) {
    TExtraFontList list;
    // The runs go in out of order, and two share start 5, so the category must decide between
    // them: efc_tag comes before efc_sort1.
    list.AddOne(MakeRun(20, 22, efc_tag));
    list.AddOne(MakeRun(5, 6, efc_sort1));
    list.AddOne(MakeRun(5, 9, efc_tag));
    list.SortOnStartpoints();
    TExtraFontRec r0, r1, r2;
    list.GetAFontFrec(0, r0);
    list.GetAFontFrec(1, r1);
    list.GetAFontFrec(2, r2);
    EXPECT_EQ(r0.switch_on_at_char, 5);
    EXPECT_EQ(r0.applies_to, efc_tag);
    EXPECT_EQ(r1.applies_to, efc_sort1);
    EXPECT_EQ(r2.switch_on_at_char, 20);
    EXPECT_TRUE(list.sorted);
    EXPECT_EQ(list.IndexOfStart(5), 0);
    // No run starts at 7; the search wants an exact start and not the nearest.
    EXPECT_EQ(list.IndexOfStart(7), -1);

    list.Clear();
    // An emptied list drops the sorted flag, so runs added later are not taken to be in order.
    EXPECT_FALSE(list.sorted);
    EXPECT_EQ(list.Count(), 0);
}

TEST(FontRuns, OutOfRangeAccessGivesZerosAndChangesNothing) {
    TExtraFontList list;
    list.AddOne(MakeRun(1, 2));
    // Nonzero values beforehand show that a bad index overwrites the record with zeros and does
    // not leave it alone.
    TExtraFontRec got = MakeRun(9, 9);
    list.GetAFontFrec(1, got);
    const TExtraFontRec zero = MakeRun(0, 0);
    EXPECT_EQ(std::memcmp(&got, &zero, sizeof got), 0);
    // Writing to a bad index is ignored without an error, so run 0 must still start at 1.
    list.SetAFontFrec(-1, MakeRun(7, 8));
    list.GetAFontFrec(0, got);
    EXPECT_EQ(got.switch_on_at_char, 1);
    EXPECT_FALSE(list.insert_space_between_words);
    TExtraFontRec bold = MakeRun(1, 2);
    // A run with a highlight typeface switches on the spacing between words, which the plain run
    // before it did not.
    bold.highlight_typeface = Ttypeface_Set{tf_bold};
    list.SetAFontFrec(0, bold);
    EXPECT_TRUE(list.insert_space_between_words);
    list.Delete(0);
    EXPECT_EQ(list.Count(), 0);
}

TEST(SectionLists, OutOfRangeSectionHasStartMinusOne) {
    TSectionStartsList list;
    TSectionTagRec rec{5, u"x"};
    list.GetASection(-1, rec);
    // Zero is a real start position, so -1 is needed to say that there is no such section.
    EXPECT_EQ(rec.start_byte_position, -1);
    EXPECT_TRUE(rec.w.empty());
}

class SectionFiles : public ::testing::Test {
protected:
    UnicodeString Name(const char16_t* leaf) { return Utf8ToUtf16(TempFolder()) + u"/" + leaf; }
};

TEST_F(SectionFiles, SectionFileRoundTripsBehindItsSignature) {
    TSectionStartsList list;
    list.Add(new TSectionStartHolder({0, u"<head>"}));
    list.Add(new TSectionStartHolder({120, u"<body>"}));
    const UnicodeString file = Name(u"sections.dat");
    ASSERT_TRUE(list.SaveToFile(file));

    TSectionStartsList back;
    ASSERT_TRUE(back.ReadFromFile(file));
    ASSERT_EQ(back.Count(), 2);
    TSectionTagRec rec;
    back.GetASection(1, rec);
    EXPECT_EQ(rec.start_byte_position, 120);
    EXPECT_EQ(rec.w, u"<body>");
    // The number is fixed because list types take part in the file signature: renumbering them
    // would change what files are checked against.
    EXPECT_EQ(static_cast<int>(lt_sections_list), 32);
}

TEST_F(SectionFiles, FileOfAnotherListTypeReadsFalse) {
    const UnicodeString file = Name(u"other.dat");
    {
        // The inner block closes the file before the list opens it for reading.
        TFileStream s(file, fmCreate);
        TCheckSignature sig;
        std::memset(&sig, 0, sizeof sig);
        ASSERT_TRUE(DiskSignatureISOKForToolAndList(sig, current_tool_var, lt_chargram_list, s, writing));
        // A count of zero would read as a valid empty list, so only the signature can make this
        // read fail.
        const std::int32_t none = 0;
        s.WriteBuffer(&none, 4);
    }
    TSectionStartsList list;
    EXPECT_FALSE(list.ReadFromFile(file));
    EXPECT_FALSE(list.ReadFromFile(Name(u"missing.dat")));
}

TEST(SectionLists, PositionFindsTheSectionThatHoldsIt) {
    TSectionStartsList list;
    list.Add(new TSectionStartHolder({0, u"a"}));
    list.Add(new TSectionStartHolder({100, u"b"}));
    list.Add(new TSectionStartHolder({200, u"c"}));
    // A section reaches from its start up to the next one, so 150 belongs to the one starting at
    // 100. The last has no upper end and takes 999.
    EXPECT_EQ(list.SectionFromBytePosition(0, 150).section, u"b");
    EXPECT_EQ(list.SectionFromBytePosition(0, 150).section_number, 1);
    EXPECT_EQ(list.SectionFromBytePosition(0, 999).section_number, 2);
    // The first argument is the index where the search begins. Section 2 starts at 200, already
    // past 150, so nothing is found.
    EXPECT_EQ(list.SectionFromBytePosition(2, 150).section_number, -1);
    EXPECT_EQ(SortSectionTags(static_cast<TSectionStartHolder*>(list.Items(0)),
                              static_cast<TSectionStartHolder*>(list.Items(1))),
              -1);
}

TEST(SectionLists, DamagedCountRaisesAndKeepsWhatWasRead) {
    TMemoryStream s;
    // Two entries are announced. The first is complete: start 7, length 1 and one two-byte
    // character. The second claims 1000 characters that are not there, so the read fails after one
    // entry.
    PutInt(s, 2);
    PutInt(s, 7);
    PutInt(s, 1);
    s.WriteBuffer(u"x", 2);
    PutInt(s, 9);
    PutInt(s, 1000); // a name longer than the stream
    s.SetPosition(0);
    TSectionStartsList list;
    EXPECT_ANY_THROW(list.ReadFromStream(s));
    EXPECT_EQ(list.Count(), 1);

    TMemoryStream huge;
    // The stream ends right after this count, so it must be refused before room is made for that
    // many entries.
    PutInt(huge, 50000000);
    huge.SetPosition(0);
    EXPECT_THROW(list.ReadFromStream(huge), EReadError);
}

TEST(StreamableStringLists, CompactFormIsMinusCountAndStreamStrings) {
    TMyStreamableStringlist list;
    list.Add(u"ab");
    TMemoryStream s;
    ASSERT_TRUE(list.SaveToStream(s));
    // The count 1 is stored as -1, four FF bytes. Each string follows as a length in characters,
    // here 2, and then UTF-16 with the low byte first.
    EXPECT_EQ(Bytes(s), (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 2, 0, 0, 0, 0x61, 0, 0x62, 0}));
    s.SetPosition(0);
    TMyStreamableStringlist back;
    // Reading replaces the content, so "old" must be gone afterwards.
    back.Add(u"old");
    ASSERT_TRUE(back.ReadFromStream(s));
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back[0], u"ab");
}

TEST(StreamableStringLists, FirstGenerationShortStringsReadInTheSystemCodePage) {
    // The stored bytes depend on a code page, so the test sets one: in 1252 the byte E9 is e with
    // an acute accent. The variable is removed at the end so that later tests are not affected.
    setenv("KORVANE_ANSI_CODEPAGE", "1252", 1);
    TMemoryStream s;
    // A positive count marks the older form, in which each string is one length byte followed by
    // single-byte characters.
    PutInt(s, 2);
    const std::uint8_t strings[] = {2, 'h', 'i', 1, 0xE9};
    s.WriteBuffer(strings, sizeof strings);
    s.SetPosition(0);
    TMyStreamableStringlist list;
    ASSERT_TRUE(list.ReadFromStream(s));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list[0], u"hi");
    EXPECT_EQ(list[1], u"\u00E9");
    unsetenv("KORVANE_ANSI_CODEPAGE");
}

TEST(StreamableStringLists, CountsTheStreamCannotHoldGiveFalse) {
    for (std::int32_t count : {INT32_MIN, -1000, 1000}) {
        TMemoryStream s;
        PutInt(s, count);
        PutInt(s, 0);
        s.SetPosition(0);
        TMyStreamableStringlist list;
        EXPECT_FALSE(list.ReadFromStream(s)) << count;
    }
    TMemoryStream truncated;
    // The count is believable here, but the one string claims five characters and the stream ends
    // after its length.
    PutInt(truncated, -1);
    PutInt(truncated, 5);
    truncated.SetPosition(0);
    TMyStreamableStringlist list;
    EXPECT_FALSE(list.ReadFromStream(truncated));
}

} // namespace
} // namespace kn
