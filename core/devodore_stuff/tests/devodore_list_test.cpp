// The word list: the frequency order, the row and list streams, import,
// cluster joins, compounds, merging and the row operations.
#include "core/devodore_stuff/devodore_indexer.h"
#include "core/devodore_stuff/devodore_list.h"
#include "core/devodore_stuff/devodore_tree.h"
#include "core/shell/kn_stats_list.h"
#include "core/shell/korvaneholder.h"
#include "genpack1/Pointer_utils.h"
#include "genpack1/my_types_mini.h"
#include "genpack3/work_KN_base_edits.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/random.h"
#include "platform/testing/temp_file_fixture.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_defaults.h"
#include "sharedbuf/sharedbuf_records.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace kn {
namespace devodore_list_test {

// Used by the holder's constructor for its base class, so these values exist before any member of
// the holder does. 1033 is the Windows language id of US English. The limit of 50 texts reappears
// in the settings test as "maximum texts = 50".
TTextsett_rec32 EnglishTextSettings() {
    TTextsett_rec32 settings{};
    settings.language_info.lcid = 1033;
    settings.max_texts = 50;
    return settings;
}

// A word-list holder in small: its statistics list and word-list settings,
// no index.
class TTestDevodoreHolder : public TKorvaneholder, public TDevodoreHolderPartner {
public:
    // The statistics list is made while the holder is still being built: the base class is
    // complete by then, but settings, counts and changes are declared after stats and are not yet
    // initialized. The body runs after their initializers, so the limits set there last.
    TTestDevodoreHolder()
        : TKorvaneholder(nullptr, nullptr, EnglishTextSettings(), false, false, nullptr, nullptr),
          stats(CreateKNList<TKNStatsList>(this)) {
        SetLCID(1033);
        // Lengths 1 to 50 let the short test words through. Tests that depend on tighter limits or
        // on case overwrite these fields in their own holder.
        settings.minimumWordLength = 1;
        settings.maximumWordLength = 50;
        settings.case_sensitivity = cs_anyhow;
    }

    TKNBaseHolder& BaseHolder() override { return *this; }
    const TTextsett_rec32& HolderTextSettings() const override { return TextSettings(); }
    T1ChosenFileAlteredFields& filechanges() override { return changes; }
    void OnDudFile(const UnicodeString&) override {}
    TKorvaneholder& Holder() override { return *this; }
    TKNStatsList* StatsList() override { return stats.get(); }
    // A null index keeps the list tests free of index files. The index tests at the end build
    // their own TIndexHandler and pass the holder to it.
    TIndexHandler* IndexHandler() override { return nullptr; }
    TDevodore_settings_rec& DevodoreSettings() override { return settings; }
    TDevodore_counts_rec& DevodoreCounts() override { return counts; }
    std::int64_t& OverallFileBytesDone() override { return bytes_done; }

    // Owned here. The holder is a member of the fixture and the lists are locals of the test
    // bodies, so the lists are gone before the holder and its statistics are destroyed.
    std::unique_ptr<TKNStatsList> stats;
    TDevodore_settings_rec settings{};
    TDevodore_counts_rec counts{};
    T1ChosenFileAlteredFields changes{};
    std::int64_t bytes_done = 0;
};

// A word and its frequency, enough for tests that care about neither affixes nor texts. AddRows
// supplies the remaining values.
struct TRow {
    std::u16string word;
    std::int32_t f;
};

// The text width is chosen while the list is still empty, so the rows added later are stored in
// it: UTF-16 when unicode is true, 8-bit otherwise. The caller owns the list, and the holder must
// outlive it.
std::unique_ptr<TKNDevoDore> NewList(TTestDevodoreHolder& holder, bool unicode = true) {
    auto list = CreateKNList<TKNDevoDore>(&holder, 0, lt_word_list);
    list->SetUnicode(unicode);
    return list;
}

// Rows appended in the order given, without sorting.
void AddRows(TKNDevoDore& list, const std::vector<TRow>& rows) {
    // Each row gets empty affixes, a text count of 1 and a dispersion of 0. The merge test relies
    // on that 1: two equal rows add up to 2 texts.
    for (const TRow& r : rows)
        list.AddEntryStr(r.word, {}, {}, r.f, 1, 0);
}

// Gives the main words in stored order, without affixes and whatever window the list shows, so it
// checks the alphabetical order and not the frequency order.
std::vector<std::u16string> Words(TKNDevoDore& list) {
    std::vector<std::u16string> words;
    for (std::int32_t i = 0; i < list.Count(); ++i)
        words.push_back(list.Entry(i)->MainWordOnly());
    return words;
}

// The length is passed explicitly because the streams hold zero bytes, at which a plain C string
// would end. The stream's position is neither used nor moved.
std::string StreamBytes(TMemoryStream& stream) {
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<std::size_t>(stream.Size()));
}

// GoogleTest builds a new fixture object for each test, so changes to the holder's settings or
// statistics in one test do not reach the next.
class DevodoreListTest : public TempFileFixture {
protected:
    DevodoreListTest() : TempFileFixture(u"devodore_list") {}
    TTestDevodoreHolder holder;
};

// --------------------------------------------------------------------------
// The frequency order

TEST_F(DevodoreListTest, FrequencyOrderIsDescendingWithTiesInReverseStoredOrder) {
    // The rows are listed in alphabetical order already, so the numbers in order are also
    // positions in rows. In the first case BEE (9) is row 1 and comes first; CAT and ANT tie at 4
    // and the later row goes first, giving 2 before 0; DOG (1) is last.
    struct Case {
        std::vector<TRow> rows;
        std::vector<std::int32_t> order;
    };
    const Case cases[] = {
        {{{u"ANT", 4}, {u"BEE", 9}, {u"CAT", 4}, {u"DOG", 1}}, {1, 2, 0, 3}},
        {{{u"A", 5}, {u"B", 5}, {u"C", 9}}, {2, 1, 0}},
        {{{u"ONLY", 1}}, {0}},
    };
    for (const Case& c : cases) {
        auto list = NewList(holder);
        AddRows(*list, c.rows);
        // The alphabetical sort also rebuilds fFreqNums, which lists row numbers from the highest
        // frequency to the lowest. The rows themselves stay alphabetical.
        list->DoAlphabeticalAscendingSort();
        EXPECT_EQ(list->fFreqNums, c.order);
    }
}

TEST_F(DevodoreListTest, FrequencyWindowTranslatesRowsThroughTheOrder) {
    auto list = NewList(holder);
    AddRows(*list, {{u"ANT", 4}, {u"BEE", 9}, {u"CAT", 4}, {u"DOG", 1}});
    // The order is now {1, 2, 0, 3}. The checks below read it as a map from a position in the
    // frequency window to a stored row.
    list->DoAlphabeticalAscendingSort();
    list->SetBaseGridKind(grid_freq_order);
    // The row wanted is the first argument, not the object called, so Get(0) merely gives access
    // to the list. Position 0 leads to row 1, BEE.
    EXPECT_EQ(list->Get(0)->GetAWordAsString(0, 1), u"BEE");
    // Column 2 is the frequency. Position 1 leads to row 2, CAT, whose 4 comes back as text.
    EXPECT_EQ(list->Get(0)->GetAWordAsString(1, 2), u"4");
    EXPECT_EQ(list->Get(0)->GetAWordAsString(2, 1), u"ANT");
    // A position beyond the order is no row: nothing is read or written.
    EXPECT_EQ(list->Get(0)->GetAWordAsString(4, 1), u"");
    list->Get(0)->SetAWordAsString(4, 2, u"77");
    // Position 3 is the last valid one and leads to row 3, DOG, whose frequency changes from 1 to
    // 5. The 77 written to position 4 just before must have left no trace.
    list->Get(0)->SetAWordAsString(3, 2, u"5");
    // The row number goes in by reference and comes back translated. Position 3 happens to map to
    // row 3, so the value looks unchanged.
    std::int32_t row = 3;
    EXPECT_EQ(list->DevodoreData(true, row).f, 5);
    EXPECT_EQ(row, 3);
    // The two conversions are inverses: ANT is row 0 and stands at position 2, and position 2
    // leads back to row 0. In the alphabetical window the number passes through unchanged.
    EXPECT_EQ(list->ConvertedToFrequency(0, grid_freq_order), 2);
    EXPECT_EQ(list->ConvertedForFrequency(2, grid_freq_order), 0);
    EXPECT_EQ(list->ConvertedForFrequency(2, grid_alph_order), 2);
}

TEST_F(DevodoreListTest, CloudDataFollowsTheWindowAndIsEmptyPastTheEnd) {
    auto list = NewList(holder);
    AddRows(*list, {{u"ANT", 4}, {u"BEE", 9}});
    list->DoAlphabeticalAscendingSort();
    list->SetBaseGridKind(grid_freq_order);
    const TWordFreqAndSourceNum first = list->GetNextCloudDatum();
    EXPECT_EQ(first.w, u"BEE");
    EXPECT_EQ(first.f, 9);
    // source_num is the stored row, not the position in the window: BEE is position 0 but row 1.
    EXPECT_EQ(first.source_num, 1);
    list->GetNextCloudDatum();
    // Two rows are used up, so this third call runs past the end. Its source_num of 0 is also a
    // valid row number, so the empty word and zero frequency are what tell the end apart.
    const TWordFreqAndSourceNum past = list->GetNextCloudDatum();
    EXPECT_EQ(past.w, u"");
    EXPECT_EQ(past.f, 0);
    EXPECT_EQ(past.source_num, 0);
    // The counter moves on with each call, also with the one that found no row: three calls, so 3.
    EXPECT_EQ(list->cloudData.nextWordCloudNum, 3);
}

TEST_F(DevodoreListTest, AnOutdatedFrequencyOrderNeverReachesPastTheRows) {
    auto list = NewList(holder);
    AddRows(*list, {{u"ANT", 1}, {u"BEE", 2}, {u"CAT", 9}});
    list->DoAlphabeticalAscendingSort();
    ASSERT_EQ(list->fFreqNums, (std::vector<std::int32_t>{2, 1, 0}));
    // CAT goes, but the stored order {2, 1, 0} still has three entries and its first one names a
    // row that no longer exists. Used as it stands, position 0 would reach past the two rows left.
    list->Remove(2);
    list->SetBaseGridKind(grid_freq_order);
    // Until the next sort the order is not used: rows are taken as stored.
    EXPECT_EQ(list->ConvertedForFrequency(0, grid_freq_order), 0);
    EXPECT_EQ(list->Get(0)->GetAWordAsString(0, 1), u"ANT");
    std::int32_t row = 0;
    EXPECT_EQ(list->DevodoreData(true, row).f, 1);
    // Sorting the whole range rebuilds the order from the two rows left: BEE (2) before ANT (1).
    // Position 0, which gave ANT a moment ago, now gives BEE.
    list->DoASort(-1, 0, list->Count() - 1);
    EXPECT_EQ(list->Get(0)->GetAWordAsString(0, 1), u"BEE");
}

// --------------------------------------------------------------------------
// Streams

TEST_F(DevodoreListTest, AnAnsiRowStreamsFieldByField) {
    auto list = NewList(holder, false);
    // The arguments after the affixes are the frequency, the number of texts and the dispersion.
    // The stream below puts the number of texts first, so the distinct values 12 and 3 would
    // reveal a swap.
    const std::int32_t i = list->AddEntryStr(u"dog", u"<N>", u"", 12, 3, 0.25f);
    TMemoryStream stream;
    ASSERT_TRUE(list->Entry(i)->SaveToStream(stream));
    // Little-endian fields in turn: 3 texts, frequency 12, then 0.25 as the float 0x3E800000. Each
    // text follows as a 4-byte length and its bytes without a terminator: 3 "dog", 3 "<N>", and a
    // bare 0 for the empty suffix. That makes 30 bytes.
    const unsigned char expected[] = {0x03, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00, 0x00, 0x00,
                                      0x80, 0x3E, 0x03, 0x00, 0x00, 0x00, 0x64, 0x6F, 0x67, 0x03,
                                      0x00, 0x00, 0x00, 0x3C, 0x4E, 0x3E, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(StreamBytes(stream), std::string(reinterpret_cast<const char*>(expected), sizeof expected));

    // Read back by a row of a list of the current version.
    stream.SetPosition(0);
    // The row is not added to the list. It is tied to it because reading takes the text width and
    // the version number from the list.
    TDevodoreEntry row(list.get());
    ASSERT_TRUE(row.ReadFromStream(stream));
    EXPECT_EQ(row.data.n_files, 3);
    EXPECT_EQ(row.data.f, 12);
    EXPECT_EQ(row.data.dispersion, 0.25f);
    EXPECT_EQ(row.MainWordOnly(), u"dog");
    EXPECT_EQ(row.MainWordPrefix(), u"<N>");
    EXPECT_EQ(row.MainWordSuffix(), u"");
    // An empty suffix is held as an empty string and not as a null pointer, since EXPECT_STREQ
    // treats the two as different.
    EXPECT_STREQ(static_cast<const char*>(row.data.suffix), "");
}

TEST_F(DevodoreListTest, ARowOfAnOlderVersionReadsOnlyTheFieldsItHad) {
    struct Case {
        std::int32_t version;
        std::string bytes;
        float dispersion;
        std::u16string prefix;
    };
    // The lengths are given because these literals contain zero bytes, and a string built without
    // one would end at the first of them. The two numbers are 2 texts and a frequency of 7.
    const std::string counts("\x02\x00\x00\x00\x07\x00\x00\x00", 8);
    const std::string disp("\x00\x00\x80\x3E", 4);
    const std::string word("\x02\x00\x00\x00ox", 6);
    // A prefix of length 1, "<", then a suffix of length 0: 4 + 1 + 4 = 9 bytes.
    const std::string affixes("\x01\x00\x00\x00<\x00\x00\x00\x00", 9);
    // Version 24 holds the dispersion and the affixes, version 21 the affixes without the
    // dispersion, and version 10 neither. What a version lacks must come out as 0 or empty.
    const Case cases[] = {
        {24, counts + disp + word + affixes, 0.25f, u"<"},
        {21, counts + word + affixes, 0, u"<"},
        {10, counts + word, 0, u""},
    };
    for (const Case& c : cases) {
        auto list = NewList(holder, false);
        // Must come before the row reads: the row takes the version from its list, and the bytes
        // carry no sign of which layout they have.
        list->SetVersionNumber(c.version);
        TMemoryStream stream;
        stream.Write(c.bytes.data(), static_cast<std::int64_t>(c.bytes.size()));
        stream.SetPosition(0);
        TDevodoreEntry row(list.get());
        ASSERT_TRUE(row.ReadFromStream(stream)) << c.version;
        EXPECT_EQ(row.data.f, 7) << c.version;
        EXPECT_EQ(row.data.dispersion, c.dispersion) << c.version;
        EXPECT_EQ(row.MainWordOnly(), u"ox") << c.version;
        EXPECT_EQ(row.MainWordPrefix(), c.prefix) << c.version;
        // The reader has to use up exactly the fields of that version. Too few or too many bytes
        // read here would shift the rows that follow in a list stream.
        EXPECT_EQ(stream.Position(), stream.Size()) << c.version;
    }
}

TEST_F(DevodoreListTest, ARowWithAFalseCountFailsWithoutAllocatingIt) {
    auto list = NewList(holder, false);
    // A word length that is negative, or larger than the three bytes that follow it. Each one has
    // to make the read return false.
    for (const std::int32_t count : {-1, 50001, 1000}) {
        // A sound beginning of 12 bytes, with 1 text, frequency 1 and dispersion 0, so that the
        // read gets as far as the word's length and fails there.
        std::string bytes("\x01\x00\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00", 12);
        bytes.append(reinterpret_cast<const char*>(&count), 4);
        bytes += "abc";
        TMemoryStream stream;
        stream.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        stream.SetPosition(0);
        TDevodoreEntry row(list.get());
        EXPECT_FALSE(row.ReadFromStream(stream)) << count;
    }
}

TEST_F(DevodoreListTest, AListStreamsOutAndBackWithItsFrequencyOrder) {
    // Both text widths make the round trip, since the rows' texts are stored in the width of their
    // list.
    for (const bool unicode : {false, true}) {
        auto list = NewList(holder, unicode);
        AddRows(*list, {{u"ANT", 4}, {u"BEE", 9}, {u"CAT", 4}, {u"DOG", 1}});
        list->DoAlphabeticalAscendingSort();
        TMemoryStream stream;
        ASSERT_TRUE(list->SaveToStream(stream));
        const std::string bytes = StreamBytes(stream);
        // Checked first because the lines below take bytes 0 to 4 straight from the string.
        ASSERT_GE(bytes.size(), 21u);
        EXPECT_EQ(bytes[0], 0); // the reserved byte
        std::int32_t count = 0;
        // The count begins at offset 1, after the reserved byte, so it is copied out instead of
        // read through an unaligned pointer.
        std::memcpy(&count, bytes.data() + 1, 4);
        EXPECT_EQ(count, 4);

        stream.SetPosition(0);
        // The receiving list starts with the opposite width, so the width found afterwards can
        // only have come from the stream.
        auto back = NewList(holder, !unicode);
        ASSERT_TRUE(back->ReadFromStream(stream));
        EXPECT_EQ(back->IsTextFormatUnicode(), unicode);
        EXPECT_EQ(Words(*back), (std::vector<std::u16string>{u"ANT", u"BEE", u"CAT", u"DOG"}));
        EXPECT_EQ(back->fFreqNums, (std::vector<std::int32_t>{1, 2, 0, 3}));
        EXPECT_EQ(back->Entry(1)->data.f, 9);
        // Filling a list from a stream does not count as editing it: no modification flag may be
        // set afterwards.
        EXPECT_TRUE(back->ListModified.Empty());
    }
}

TEST_F(DevodoreListTest, AnEmptyListSavesAZeroCountAndReadsBackEmpty) {
    auto list = NewList(holder);
    TMemoryStream stream;
    ASSERT_TRUE(list->SaveToStream(stream));
    const std::string bytes = StreamBytes(stream);
    // The reserved byte and a 4-byte count of 0 make the five zero bytes.
    EXPECT_EQ(bytes.substr(0, 5), std::string(5, '\0'));
    stream.SetPosition(0);
    auto back = NewList(holder);
    // A row is put in beforehand to show that reading replaces the contents. Were the rows merely
    // appended, OLD would still be there.
    AddRows(*back, {{u"OLD", 1}});
    ASSERT_TRUE(back->ReadFromStream(stream));
    EXPECT_EQ(back->Count(), 0);
    EXPECT_TRUE(back->fFreqNums.empty());
}

TEST_F(DevodoreListTest, AFrequencyArrayUnlikeTheRowsIsRebuiltOnReading) {
    struct Case {
        const char* what;
        std::vector<std::int32_t> stored;
    };
    // Against four rows, the first array is too short, the second names row 1 twice and leaves out
    // row 2, and the third names row 99. In each case the right order {1, 2, 0, 3} has to be
    // worked out afresh from the frequencies.
    const Case cases[] = {
        {"shorter", {1, 2}},
        {"a row twice", {1, 1, 0, 3}},
        {"a row outside", {1, 2, 0, 99}},
    };
    for (const Case& c : cases) {
        auto list = NewList(holder);
        AddRows(*list, {{u"DOG", 1}, {u"CAT", 4}, {u"BEE", 9}, {u"ANT", 4}});
        list->DoAlphabeticalAscendingSort();
        // Has to come after the sort, which would replace the array, and before saving, so that
        // the faulty array is what the stream holds.
        list->fFreqNums = c.stored;
        TMemoryStream stream;
        ASSERT_TRUE(list->SaveToStream(stream)) << c.what;
        stream.SetPosition(0);
        auto back = NewList(holder);
        ASSERT_TRUE(back->ReadFromStream(stream)) << c.what;
        EXPECT_EQ(Words(*back), (std::vector<std::u16string>{u"ANT", u"BEE", u"CAT", u"DOG"})) << c.what;
        EXPECT_EQ(back->fFreqNums, (std::vector<std::int32_t>{1, 2, 0, 3})) << c.what;
    }
}

TEST_F(DevodoreListTest, AFrequencyCountBeyondTheStreamFailsBeforeAllocating) {
    // The stream is the reserved byte, a count of 100,000,000 and 200 zero bytes. That many 4-byte
    // row numbers would need 400,000,000 bytes, so the count can be refused by comparing it with
    // what is left of the stream.
    std::string bytes(1, '\0');
    const std::int32_t count = 100000000;
    bytes.append(reinterpret_cast<const char*>(&count), 4);
    bytes.append(200, '\0');
    TMemoryStream stream;
    stream.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    stream.SetPosition(0);
    auto list = NewList(holder);
    EXPECT_FALSE(list->ReadFromStream(stream));
    // After the refusal the list has to be empty and consistent, with neither rows nor a frequency
    // order.
    EXPECT_EQ(list->Count(), 0);
    EXPECT_TRUE(list->fFreqNums.empty());
}

TEST_F(DevodoreListTest, AListReadWithTagPrefixesSwitchesAHolderThatExcludesTags) {
    // The list's stored info knows neither words nor affixes, as an old
    // list's does: the reader scans the rows.
    auto list = NewList(holder, false);
    // The space makes this the one row with more than one word, and the next row is the one with
    // an affix. Both have a dispersion of 0, which is why the list read back reports no dispersion
    // data and some fields missing.
    list->AddEntryStr(u"a bus", u"", u"", 1, 1, 0);
    list->AddEntryStr(u"house", u"<N>", u"", 2, 1, 0);
    list->DoAlphabeticalAscendingSort();
    TMemoryStream stream;
    ASSERT_TRUE(list->SaveToStream(stream));
    // Set after saving and before reading, so that it is the reading of a tagged list that has to
    // switch the holder back to including tags.
    holder.SetTextSettings_VoxtalTagTreatment(wltt_exclude_tags);
    stream.SetPosition(0);
    auto back = NewList(holder, false);
    ASSERT_TRUE(back->ReadFromStream(stream));
    EXPECT_TRUE(back->StoredListInfo().GetHasAffixes());
    EXPECT_TRUE(back->StoredListInfo().GetHasWords());
    EXPECT_TRUE(back->GetISaMWUList());
    EXPECT_FALSE(back->StoredListInfo().GetHasDispersionData());
    EXPECT_TRUE(back->StoredListInfo().GetSomeDataFieldsMissing());
    EXPECT_EQ(holder.TextSettings_VoxtalTagTreatment(), wltt_include_tags);
}

// --------------------------------------------------------------------------
// Import

TEST_F(DevodoreListTest, ImportSkipsShortLinesCutsLongOnesAndNamesTheOverallRecord) {
    // With limits of 3 and 6, "ox" is too short and is dropped, "zebra" fits, and the twelve
    // letters of "hippopotamus" are cut to five plus a "+", which makes exactly 6 characters.
    holder.settings.minimumWordLength = 3;
    holder.settings.maximumWordLength = 6;
    TStringList lines;
    // The list's object slot carries the word's frequency as a plain integer. It is not an address
    // and must not be followed.
    lines.AddObject(u"ox", reinterpret_cast<void*>(std::intptr_t{5}));
    lines.AddObject(u"zebra", reinterpret_cast<void*>(std::intptr_t{2}));
    lines.AddObject(u"hippopotamus", reinterpret_cast<void*>(std::intptr_t{7}));
    auto list = NewList(holder);
    ASSERT_TRUE(list->GridHeadings()->LoadStandardSet(lt_word_list));
    // Remembered so that the check after the import can show that headings already loaded are not
    // added a second time.
    const std::int32_t columns = list->GridHeadings()->Count();
    AddRows(*list, {{u"old", 1}});
    // A total of 0 asks for the sum of the counts kept: 7 + 2 = 9, without the 5 of the skipped
    // "ox". The row "old" is gone afterwards, so the import replaces the contents.
    EXPECT_EQ(list->ImportDataFromStringList(lines, 0), 9);
    EXPECT_EQ(list->GridHeadings()->Count(), columns);
    EXPECT_EQ(Words(*list), (std::vector<std::u16string>{u"hippo+", u"zebra"}));
    EXPECT_EQ(list->Entry(0)->data.f, 7);
    EXPECT_EQ(list->Entry(1)->data.f, 2);
    EXPECT_EQ(list->Entry(0)->data.n_files, 0);
    const TOne_text_stats_rec& overall = holder.stats->Overall_stats;
    EXPECT_EQ(overall.filename, u"imported");
    EXPECT_EQ(overall.base.text_info[0].n, 2);
    // Lengths are counted per occurrence and on the shortened form: "hippo+" has 6 characters and
    // adds 7, "zebra" has 5 and adds 2.
    EXPECT_EQ(overall.base.word_lengths[6], 7);
    EXPECT_EQ(overall.base.word_lengths[5], 2);
    EXPECT_FLOAT_EQ(overall.base.text_info[0].mean, 11.0f / 9.0f);
    EXPECT_EQ(list->fFreqNums, (std::vector<std::int32_t>{0, 1}));
}

TEST_F(DevodoreListTest, ImportWithAGivenTotalReturnsIt) {
    TStringList lines;
    lines.AddObject(u"cat", reinterpret_cast<void*>(std::intptr_t{3}));
    auto list = NewList(holder);
    // A total other than 0 comes back as given, though the counts imported add up to just 3.
    EXPECT_EQ(list->ImportDataFromStringList(lines, 1000), 1000);
    TStringList none;
    // No lines and no total: the result is 0, and the row from the import above is cleared away.
    EXPECT_EQ(list->ImportDataFromStringList(none, 0), 0);
    EXPECT_EQ(list->Count(), 0);
}

// --------------------------------------------------------------------------
// Clusters and compounds

TEST_F(DevodoreListTest, JoinClustersJoinsShorterClustersUnderTheLongestOnce) {
    auto list = NewList(holder);
    AddRows(*list, {{u"big red bus", 2}, {u"red bus", 3}, {u"bus", 5}});
    // With true, the longest cluster becomes the head. "big red bus" takes in "red bus" and "bus",
    // in row order. "bus" also ends "red bus", but a row can be joined under one head at most.
    list->JoinClusters(true);
    ASSERT_EQ(list->Entry(0)->JoinCount(), 2);
    const TJoinlist& joined = *list->Entry(0)->OwnJoinlist();
    // The join list points to the very rows of the word list, not to copies, so the addresses can
    // be compared.
    EXPECT_EQ(joined.Items(0), list->Get(1));
    EXPECT_EQ(joined.Items(1), list->Get(2));
    // "bus" under "red bus" was refused: it was joined elsewhere already.
    EXPECT_EQ(list->Entry(1)->JoinCount(), 0);
    EXPECT_TRUE(list->Entry(2)->JoinedElsewhere());
}

TEST_F(DevodoreListTest, JoinClustersLargeToSmallJoinsTheLongerUnderTheShorter) {
    auto list = NewList(holder);
    AddRows(*list, {{u"bus", 5}, {u"red bus", 3}});
    // With false the direction turns round: the short "bus" becomes the head and "red bus" goes
    // under it.
    list->JoinClusters(false);
    EXPECT_EQ(list->Entry(0)->JoinCount(), 1);
    EXPECT_TRUE(list->Entry(1)->JoinedElsewhere());
}

class DevodoreCompoundsTest : public DevodoreListTest {
protected:
    // The lines of the UTF-16 text file written, without the header.
    std::vector<std::u16string> CompoundLines(const UnicodeString& name) {
        TStringList file;
        file.LoadFromFile(Path(name));
        std::vector<std::u16string> lines;
        bool past_header = false;
        std::int32_t stars = 0;
        for (std::int32_t i = 0; i < file.Count(); ++i) {
            // The header ends at the second line of 60 asterisks. The counter goes up on such
            // lines alone, because the comparison before it must hold first. Once past the header,
            // each line is kept, even another row of asterisks.
            if (past_header)
                lines.push_back(file[i]);
            else if (file[i] == UnicodeString(60, u'*') && ++stars == 2)
                past_header = true;
        }
        return lines;
    }
};

TEST_F(DevodoreCompoundsTest, ACompoundOfTwoListedWordsIsWrittenUnlessItsEndIsASuffix) {
    auto list = NewList(holder);
    // SUNSHINE divides into SUN and SHINE, both of which are rows. SUNLIT starts with SUN as well,
    // but LIT is not a row, so it is not a compound.
    AddRows(*list, {{u"SUN", 4}, {u"SUNSHINE", 3}, {u"SHINE", 2}, {u"SUNLIT", 1}});
    list->DoAlphabeticalAscendingSort();
    // The test writes no "none.txt", and the export succeeds all the same: a path to a missing
    // affix file counts as having no affixes to exclude.
    ASSERT_TRUE(list->ExportedCompounds(Path(u"out.txt"), Path(u"none.txt"), Path(u"none.txt"), 2, 3));
    EXPECT_EQ(CompoundLines(u"out.txt"), (std::vector<std::u16string>{u"SUNSHINE\t{SUN,SHINE}"}));

    // SHINE is now listed as an ending, so SUNSHINE no longer counts as a compound and nothing is
    // left to write. The call still returns true, but no output file is created.
    Write(u"suffixes.txt", "; endings\nSHINE\nXY\n");
    ASSERT_TRUE(list->ExportedCompounds(Path(u"out2.txt"), u"", Path(u"suffixes.txt"), 2, 3));
    EXPECT_FALSE(FileExists(Path(u"out2.txt")));
}

TEST_F(DevodoreCompoundsTest, APrefixFileOrALowFrequencyPartStopsTheSplit) {
    auto list = NewList(holder);
    // Two words fail for different reasons. SHINE has frequency 1 here, against 2 in the test
    // above, so SUNSHINE is not split. MOON and BEAM are frequent enough, but the prefix file
    // names MOON, so MOONBEAM is not split either.
    AddRows(*list,
            {{u"SUN", 4}, {u"SUNSHINE", 3}, {u"SHINE", 1}, {u"MOON", 5}, {u"MOONBEAM", 2}, {u"BEAM", 2}});
    list->DoAlphabeticalAscendingSort();
    Write(u"prefixes.txt", "MOON\n");
    ASSERT_TRUE(list->ExportedCompounds(Path(u"out.txt"), Path(u"prefixes.txt"), u"", 2, 3));
    EXPECT_FALSE(FileExists(Path(u"out.txt")));
    auto empty = NewList(holder);
    // A list without rows gives false, unlike a list with rows but no compounds, which gives true.
    // Callers can tell the two apart.
    EXPECT_FALSE(empty->ExportedCompounds(Path(u"empty.txt"), u"", u"", 1, 1));
}

TEST_F(DevodoreCompoundsTest, CompoundsGoToASpreadsheetForItsExtension) {
    auto list = NewList(holder);
    AddRows(*list, {{u"SUN", 4}, {u"SUNSHINE", 3}, {u"SHINE", 2}});
    list->DoAlphabeticalAscendingSort();
    ASSERT_TRUE(list->ExportedCompounds(Path(u"out.xlsx"), u"", u"", 2, 3));
    // Read before the second export, because on a file system that ignores case "out.XLSX" is the
    // same file and would be overwritten.
    const std::string bytes = Read(u"out.xlsx");
    ASSERT_GE(bytes.size(), 2u);
    // An .xlsx workbook is a ZIP package, and ZIP files begin with the letters PK.
    EXPECT_EQ(bytes.substr(0, 2), "PK");
    // The comparison of the extension is exact: ".XLSX" is a text file.
    ASSERT_TRUE(list->ExportedCompounds(Path(u"out.XLSX"), u"", u"", 2, 3));
    EXPECT_NE(Read(u"out.XLSX").substr(0, 2), "PK");
}

// --------------------------------------------------------------------------
// Merging

TEST_F(DevodoreListTest, MergeWithAddsRowsInOnePassAndSumsEqualOnes) {
    auto list = NewList(holder);
    AddRows(*list, {{u"x", 1}, {u"y", 2}, {u"z", 3}});
    list->DoAlphabeticalAscendingSort();
    auto other = NewList(holder);
    // Six new words that sort before the rows of the first list, and "z", which both lists have.
    // The result needs the new rows at the front and the equal one summed in its place at the end.
    AddRows(*other, {{u"a", 1}, {u"b", 1}, {u"c", 1}, {u"d", 1}, {u"e", 1}, {u"f", 1}, {u"z", 4}});
    other->DoAlphabeticalAscendingSort();
    ASSERT_TRUE(list->MergeWith(*other));
    EXPECT_EQ(Words(*list),
              (std::vector<std::u16string>{u"a", u"b", u"c", u"d", u"e", u"f", u"x", u"y", u"z"}));
    // "z" is now row 8, with 3 + 4 = 7 occurrences and 1 + 1 = 2 texts.
    EXPECT_EQ(list->Entry(8)->data.f, 7);
    EXPECT_EQ(list->Entry(8)->data.n_files, 2);
    EXPECT_EQ(list->fFreqNums.size(), 9u);
    // The found row stays with the other list; the moved ones left it.
    EXPECT_EQ(Words(*other), (std::vector<std::u16string>{u"z"}));
    // Rows are moved, not copied, so their Parent has to follow them. A row left pointing to the
    // other list would refer to freed memory once that list is destroyed.
    for (std::int32_t i = 0; i < list->Count(); ++i)
        EXPECT_EQ(list->Get(i)->Parent, list.get());
}

TEST_F(DevodoreListTest, MergedCountsStopAtTheLargestNumber) {
    auto list = NewList(holder);
    // Adding 5 to INT32_MAX - 1 would overflow a signed 32-bit number, so the sum has to stop at
    // INT32_MAX. The text count is at the limit already, and one more text leaves it there.
    AddRows(*list, {{u"x", INT32_MAX - 1}});
    list->Entry(0)->data.n_files = INT32_MAX;
    auto other = NewList(holder);
    AddRows(*other, {{u"x", 5}});
    ASSERT_TRUE(list->MergeWith(*other));
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Entry(0)->data.f, INT32_MAX);
    EXPECT_EQ(list->Entry(0)->data.n_files, INT32_MAX);
}

TEST_F(DevodoreListTest, MergeWithIgnoresCaseWhenTheSettingsDo) {
    auto list = NewList(holder);
    AddRows(*list, {{u"Dog", 1}});
    auto other = NewList(holder);
    // Both spellings equal "Dog" when case is ignored, so two rows of the other list end in a
    // single one: 1 + 2 + 4 = 7.
    AddRows(*other, {{u"DOG", 2}, {u"dog", 4}});
    holder.settings.case_sensitivity = cs_anyhow;
    ASSERT_TRUE(list->MergeWith(*other));
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->Entry(0)->data.f, 7);
    // This is no member of the list, so a value left in it by the merge would affect later
    // comparisons elsewhere. It has to be 0 again afterwards.
    EXPECT_EQ(my_default_sort, 0u);
}

TEST_F(DevodoreListTest, MergeWithMovesJoinedFormsIntoEqualRowsOrUnderTheFoundRow) {
    auto list = NewList(holder);
    AddRows(*list, {{u"go", 5}, {u"went", 2}});
    list->DoAlphabeticalAscendingSort();
    auto other = NewList(holder);
    AddRows(*other, {{u"go", 1}});
    // Makes a form that is not a row of the other list: it will be reached through the join list
    // of "go" alone. It is still tied to that list, so a merge has to change its Parent.
    auto make_form = [&](const char16_t* word, std::int32_t f) {
        auto* form = new TDevodoreEntry(other.get());
        form->SetTextsStr(word, u"", u"");
        form->data.f = f;
        form->data.n_files = 1;
        return form;
    };
    other->Entry(0)->AddPrivateJoinInstance(make_form(u"went", 3));
    other->Entry(0)->AddPrivateJoinInstance(make_form(u"gone", 4));
    // "go" is in both lists: 5 + 1 = 6. Its form "went" equals a row of the receiving list and is
    // added to it, 2 + 3 = 5. "gone" has no equal row, so it is hung under the "go" that was
    // found.
    ASSERT_TRUE(list->MergeWith(*other));
    ASSERT_EQ(Words(*list), (std::vector<std::u16string>{u"go", u"went"}));
    EXPECT_EQ(list->Entry(0)->data.f, 6);
    EXPECT_EQ(list->Entry(1)->data.f, 5);
    ASSERT_EQ(list->Entry(0)->JoinCount(), 1);
    // The cast goes through the base class, the type under which the list hands out its rows, and
    // then down to the word-list row.
    auto* gone = static_cast<TDevodoreEntry*>(
        static_cast<TKNBaseListObject*>(list->Entry(0)->OwnJoinlist()->Items(0)));
    EXPECT_EQ(gone->MainWordOnly(), u"gone");
    EXPECT_EQ(gone->Parent, list.get());
    // The forms have left the old head entirely, so the two lists do not share any of them.
    EXPECT_EQ(other->Entry(0)->JoinCount(), 0);
}

// --------------------------------------------------------------------------
// Row operations

TEST_F(DevodoreListTest, SortKindsOfClickedColumns) {
    auto list = NewList(holder);
    struct Case {
        TSortLevel level;
        std::int32_t column;
        Talphabetical_sort sub;
        std::int32_t kind;
    };
    // For the word column the kind depends on the alphabetical sub-sort chosen, with results from
    // 0 to 5. Columns 4 and 5 share kind 6, since a number of texts and its percentage give the
    // same order.
    const Case cases[] = {
        {main_sort, 1, sort_alphabetically, 0},   {main_sort, 1, sort_reverse_word, 2},
        {main_sort, 1, sort_word_length, 3},      {main_sort, 1, sort_case_sensitively, 1},
        {main_sort, 1, sort_on_prefix, 4},        {main_sort, 1, sort_on_suffix, 5},
        {main_sort, 4, sort_alphabetically, 6},   {main_sort, 5, sort_alphabetically, 6},
        {main_sort, 6, sort_alphabetically, 7},   {main_sort, 7, sort_alphabetically, 9},
        {main_sort, 8, sort_alphabetically, 8},   {second_sort, 2, sort_alphabetically, 0},
        {second_sort, 7, sort_alphabetically, 9},
    };
    for (const Case& c : cases) {
        // The sub-sort belongs to the list and stays set from case to case, so it is assigned
        // before each question.
        list->AlphabeticalSubSort = c.sub;
        EXPECT_EQ(list->HeaderColumnToSortNeeded(c.level, c.column), c.kind) << c.column << " " << int(c.sub);
    }
}

TEST_F(DevodoreListTest, SortsByEachKindOfColumn) {
    auto list = NewList(holder);
    // Kind 6 follows the number of texts: a (1), ccc (2), bb (3). Kind 7 follows the dispersion:
    // 0.25, 0.5, 0.75. Kind 3 follows the word length: 1, 2, 3.
    list->AddEntryStr(u"bb", u"", u"", 1, 3, 0.5f);
    list->AddEntryStr(u"a", u"", u"", 2, 1, 0.25f);
    list->AddEntryStr(u"ccc", u"", u"", 3, 2, 0.75f);
    struct Case {
        std::int32_t kind;
        std::vector<std::u16string> order;
    };
    const Case cases[] = {
        {0, {u"a", u"bb", u"ccc"}},
        {3, {u"a", u"bb", u"ccc"}},
        {6, {u"a", u"ccc", u"bb"}},
        {7, {u"a", u"bb", u"ccc"}},
    };
    for (const Case& c : cases) {
        // The settings and the row order survive from the case before, so the defaults are
        // restored before the kind is set.
        list->SetSortSettingsToDefault(true);
        list->Set1Sort(main_sort, c.kind);
        list->SetSortAscending(main_sort, true);
        list->DoASort(-1, 0, list->Count() - 1);
        EXPECT_EQ(Words(*list), c.order) << c.kind;
    }
}

TEST_F(DevodoreListTest, ALongListSortsAsItsRowsCompareInBothDirectionsAndBothForms) {
    // Enough rows for the sort to order them by collation keys: words with
    // hyphens and apostrophes (passed over, then deciding a tie), case and
    // accents, and equal words told apart by their prefixes.
    std::vector<TRow> rows;
    const char16_t* stems[] = {u"co-op",  u"coop",      u"don't",  u"dont",
                               u"Dont",   u"caf\u00e9", u"cafe",   u"R\u00e9sum\u00e9",
                               u"resume", u"new york",  u"newark", u"zz"};
    // Twelve stems times 40 give 480 distinct words. The number runs from 0 to 19 twice, and the
    // second round adds an "s", as in "coop3" and "coop3s".
    for (int n = 0; n < 40; ++n)
        for (const char16_t* stem : stems)
            rows.push_back({stem + IntToStr(n % 20) + (n < 20 ? u"" : u"s"), n});
    // A fixed seed gives the same shuffle on each run with the same standard library, so a failure
    // can be repeated.
    std::mt19937 random(4242);
    std::shuffle(rows.begin(), rows.end(), random);
    for (const bool unicode : {true, false}) {
        for (const bool ascending : {true, false}) {
            auto list = NewList(holder, unicode);
            AddRows(*list, rows);
            // Six rows with the same word, prefixes alternating between <V> and <N>, and the
            // suffixes 0 to 5. They can be told apart by affix alone, and just where the list's
            // settings let affixes be compared.
            for (int n = 0; n < 6; ++n)
                list->AddEntryStr(u"tagged", n % 2 ? u"<N>" : u"<V>", IntToStr(n), 100 + n, 1, 0);
            list->SetSortSettingsToDefault(true);
            list->SetSortAscending(main_sort, ascending);
            list->DoASort(-1, 0, list->Count() - 1);
            // 480 + 6 = 486 rows have to come out, so the sort may neither drop rows nor merge
            // equal ones.
            ASSERT_EQ(list->Count(), static_cast<std::int32_t>(rows.size()) + 6);
            const TCompareLCIDFunct compare = Global_CompareLCIDFuncts[unicode ? 1 : 0];
            for (std::int32_t k = 1; k < list->Count(); ++k) {
                const TDevodore_entry_rec& a = list->Entry(k - 1)->data;
                const TDevodore_entry_rec& b = list->Entry(k)->data;
                // Repeats the row comparison step by step for each pair of neighbours: the word
                // first, then the prefix, then the suffix, each consulted only while the result is
                // still 0 and the list allows that affix.
                std::int32_t order = compare(1033, a.w, b.w);
                if (order == 0 && list->CanCompareAffix(dgso_prefix))
                    order = compare(1033, a.prefix_or_tag, b.prefix_or_tag);
                if (order == 0 && list->CanCompareAffix(dgso_suffix))
                    order = compare(1033, a.suffix, b.suffix);
                // Only rows the comparison cannot tell apart may be equal.
                const bool tagged = list->Entry(k)->MainWordOnly() == u"tagged";
                // Ascending needs the earlier row to compare as -1, descending as 1. A 0 is
                // accepted for the "tagged" rows alone; for any other pair it would mean that two
                // distinct words were taken as equal.
                ASSERT_TRUE(order == (ascending ? -1 : 1) || (order == 0 && tagged))
                    << (unicode ? "UTF-16" : "8-bit") << ", row " << k << ": "
                    << Utf16ToUtf8(list->Entry(k - 1)->MainWordOnly()) << " / "
                    << Utf16ToUtf8(list->Entry(k)->MainWordOnly());
            }
        }
    }
}

TEST_F(DevodoreListTest, FindWordHalvesTheAlphabeticalOrderWithAffixes) {
    auto list = NewList(holder, false);
    list->AddEntryStr(u"cat", u"", u"", 1, 1, 0);
    list->AddEntryStr(u"cat", u"<N>", u"", 2, 1, 0);
    list->AddEntryStr(u"ant", u"", u"", 3, 1, 0);
    list->AddEntryStr(u"dog", u"", u"", 4, 1, 0);
    // The search halves a sorted range, so it needs the alphabetical order first. The rows were
    // added out of order on purpose.
    list->DoAlphabeticalAscendingSort();
    const std::int32_t plain = list->Find_Word("cat", "", "");
    const std::int32_t tagged = list->Find_Word("cat", "<N>", "");
    ASSERT_GE(plain, 0);
    ASSERT_GE(tagged, 0);
    // The two "cat" rows are told apart by their frequencies, 1 and 2, so the test does not depend
    // on which of them sorts first.
    EXPECT_EQ(list->Entry(plain)->data.f, 1);
    EXPECT_EQ(list->Entry(tagged)->data.f, 2);
    // "cow" would fall between "cat" and "dog". A word that is missing gives -1, not the place
    // where it would go.
    EXPECT_EQ(list->Find_Word("cow", "", ""), -1);
    EXPECT_EQ(list->Entry(list->Find_Word("dog"))->data.f, 4);
}

TEST_F(DevodoreListTest, EqualWordsAreFoundMergedAndMadeDistinct) {
    auto list = NewList(holder);
    // The first word writes the accented letter as "e" plus the combining accent U+0301, the
    // second as the single character U+00E9. Unicode treats the two spellings as equivalent,
    // though their code units differ.
    AddRows(*list, {{u"cafe\u0301", 2}, {u"caf\u00e9", 5}, {u"tea", 1}});
    auto pairs = list->CheckForEqualStrings();
    ASSERT_EQ(pairs->Count(), 1);
    const T2StringsAnd2IntegersRec pair = pairs->GetTwoStringsAndInt(0);
    EXPECT_EQ(pair.int1, 0);
    EXPECT_EQ(pair.int2, 1);
    // The first row of the pair goes into the second: 5 + 2 = 7. Row 0 is only marked as deleted
    // and keeps its place, so the row numbers in other pairs stay valid.
    list->MergeEqualWords(pair);
    EXPECT_EQ(list->Entry(1)->data.f, 7);
    EXPECT_TRUE(list->Entry(0)->IsDeleted());
    EXPECT_TRUE(list->ListModified.Contains(mod_edited));
    // Adds U+200B, a zero-width space. The word looks the same but is now a different string.
    list->AddASpaceToWordNumber(0);
    EXPECT_EQ(list->Entry(0)->MainWordOnly(), u"cafe\u0301\u200B");
}

TEST_F(DevodoreListTest, TaggedWordsAreDeletedOrKept) {
    auto list = NewList(holder);
    list->AddEntryStr(u"house", u"<N>", u"", 1, 1, 0);
    list->AddEntryStr(u"house", u"", u"", 1, 1, 0);
    // Begins like a tag, but it is the word itself and the prefix is empty, so it does not count
    // as tagged.
    list->AddEntryStr(u"<b", u"", u"", 1, 1, 0);
    list->DeleteAllTaggedWords(true);
    EXPECT_TRUE(list->Entry(0)->IsDeleted());
    EXPECT_FALSE(list->Entry(1)->IsDeleted());
    EXPECT_FALSE(list->Entry(2)->IsDeleted());
    // The opposite choice keeps the tagged rows. It also takes back the mark that the first call
    // put on row 0, so the call sets the state of a row both ways.
    list->DeleteAllTaggedWords(false);
    EXPECT_FALSE(list->Entry(0)->IsDeleted());
    EXPECT_TRUE(list->Entry(1)->IsDeleted());
}

TEST_F(DevodoreListTest, AnAnsiListConvertsItsRowsToUtf16) {
    holder.SetLCID(1033);
    auto list = NewList(holder, false);
    list->AddEntryStr(u"caf\u00e9", u"<N>", u"", 1, 1, 0);
    // In the 8-bit list the accented letter is the single byte E9, as in code page 1252. A
    // conversion that copied bytes without regard to the code page could get such letters wrong.
    EXPECT_STREQ(static_cast<const char*>(list->Entry(0)->data.w), "caf\xe9");
    list->ConvertEntriesToUnicode();
    EXPECT_TRUE(list->Entry(0)->TextsWide());
    EXPECT_EQ(std::u16string(static_cast<const char16_t*>(list->Entry(0)->data.w)), u"caf\u00e9");
    EXPECT_EQ(list->Entry(0)->MainWordPrefix(), u"<N>");
    // The length includes the prefix: 3 for "<N>" and 4 for the word.
    EXPECT_EQ(list->Entry(0)->MainWordLength(), 7);
}

TEST_F(DevodoreListTest, NumbersOfTheGridColumns) {
    holder.stats->Overall_stats.base.overall_token_count = 200;
    auto list = NewList(holder);
    list->AddEntryStr(u"bee", u"", u"", 10, 2, 0.5f);
    list->AddEntryStr(u"ant", u"", u"", 30, 1, 0);
    // After the sort "ant" (30) is row 0 and "bee" (10) is row 1. NumericalData takes the column
    // first and then the row, and column 0 numbers the rows from 1.
    list->DoAlphabeticalAscendingSort();
    EXPECT_EQ(list->NumericalData(2, 0).computed_value, 30);
    EXPECT_EQ(list->NumericalData(4, 1).computed_value, 2);
    EXPECT_EQ(list->NumericalData(0, 0).computed_value, 1);
    const TNumberDisplayAndSinglesRec share = list->NumericalData(3, 1);
    // The share rests on the token count in the statistics, 200, and not on the sum of the rows:
    // 10 of 200 tokens.
    EXPECT_EQ(share.basis, 200);
    EXPECT_EQ(share.source_value, 10);
    EXPECT_EQ(share.basis_str, u"tokens");
    EXPECT_EQ(list->ComputedCurrentTokens(), 40);
    // Replaces the 200 in the statistics by the sum of the rows, 30 + 10 = 40, so percentages
    // asked for later have a new basis.
    list->RecomputeTokens();
    EXPECT_EQ(holder.stats->Overall_stats.base.overall_token_count, 40);
    EXPECT_EQ(list->Cumulative_distinguisher(), 1);
    EXPECT_FALSE(list->DataHasAssociatedIndexData());
}

TEST_F(DevodoreListTest, GridCellsOfBothWindowsShowTheSameRows) {
    auto list = NewList(holder);
    ASSERT_TRUE(list->GridHeadings()->LoadStandardSet(lt_word_list));
    list->AddEntryStr(u"ant", u"", u"s", 4, 1, 0);
    list->AddEntryStr(u"bee", u"", u"", 9, 2, 0);
    list->DoAlphabeticalAscendingSort();
    holder.SetTextSettings_TagDisplay(wltd_tags_as_prefix);
    struct Case {
        TGrid_alternatives kind;
        std::int32_t grid_row;
        std::u16string word;
        std::u16string suffix;
        float freq;
    };
    // Grid rows start at 1, so grid row 1 is position 0. In the frequency window "bee" (9) comes
    // before "ant" (4), the reverse of the alphabetical window.
    const Case cases[] = {
        {grid_alph_order, 1, u"ant", u"s", 4},
        {grid_alph_order, 2, u"bee", u"", 9},
        {grid_freq_order, 1, u"bee", u"", 9},
        {grid_freq_order, 2, u"ant", u"s", 4},
    };
    for (const Case& c : cases) {
        std::int32_t row = c.grid_row;
        const TGrid_data_rec word = list->DrawgridDataRec(1, row, c.kind);
        EXPECT_EQ(word.word_details[dgso_main], c.word) << c.grid_row;
        EXPECT_EQ(word.word_details[dgso_suffix], c.suffix) << c.grid_row;
        // The row number is passed by reference and may come back translated, so it is set again
        // before the second cell is asked for.
        row = c.grid_row;
        const TGrid_data_rec freq = list->DrawgridDataRec(2, row, c.kind);
        EXPECT_EQ(freq.n_and_disp.computed_value, c.freq) << c.grid_row;
        // Asking for a cell also switches the list to the window named in the call.
        EXPECT_EQ(list->BaseGridKindOf(), c.kind);
    }
}

TEST_F(DevodoreListTest, LemmasCheckedWithAdjustingSumIntoTheHeadAndLeaveTheList) {
    auto list = NewList(holder);
    AddRows(*list, {{u"go", 5}, {u"goes", 1}, {u"went", 3}});
    list->DoAlphabeticalAscendingSort();
    TKNListEdits edits(*list);
    ASSERT_TRUE(edits.Join(0, 1, false));
    // The first join leaves the rows where they are, so "went" is still row 2 here.
    ASSERT_TRUE(edits.Join(0, 2, false));
    // The joined forms count towards the head, 5 + 1 + 3 = 9, while they are still rows of the
    // list.
    EXPECT_EQ(list->CorrectFreq(0, true), 9);
    EXPECT_EQ(list->NumericalData(7, 0).computed_value, 9);
    // With true, the sum is written into the head's own frequency and the joined rows are taken
    // out. The corrected frequency must then still be 9: with no forms left under the head,
    // nothing is added twice.
    list->CheckLemmas(true);
    ASSERT_EQ(Words(*list), (std::vector<std::u16string>{u"go"}));
    EXPECT_EQ(list->Entry(0)->data.f, 9);
    EXPECT_EQ(list->CorrectFreq(0, true), 9);
    EXPECT_FALSE(list->Entry(0)->HasJoined());
    EXPECT_EQ(list->fFreqNums, (std::vector<std::int32_t>{0}));
}

TEST_F(DevodoreListTest, EditsOfARowKeepItsWidthAndIgnoreInvalidNumbers) {
    auto list = NewList(holder, false);
    list->AddEntryStr(u"cat", u"", u"", 3, 1, 0);
    TKNBaseListObject* row = list->Get(0);
    row->SetAWordAsString(0, 1, u"caf\u00e9");
    // The edited text is stored in the list's 8-bit form, so the accented letter takes one byte.
    EXPECT_STREQ(static_cast<const char*>(list->Entry(0)->data.w), "caf\xe9");
    EXPECT_TRUE(list->ListModified.Contains(mod_edited));
    row->SetAWordAsString(0, 2, u"12");
    // Text that is not wholly a number is ignored and the old value stays: "twelve" leaves the
    // frequency at 12, and "5x" leaves the number of texts at 1.
    row->SetAWordAsString(0, 2, u"twelve");
    row->SetAWordAsString(0, 4, u"5x");
    EXPECT_EQ(list->Entry(0)->data.f, 12);
    EXPECT_EQ(list->Entry(0)->data.n_files, 1);
    row->SetAPrefixAsString(0, 1, u"<N>");
    row->SetASuffixAsString(0, 1, u"s");
    EXPECT_EQ(row->GetAWordPlusAffixesAsString(0, 1), u"<N>caf\u00e9s");
    EXPECT_EQ(row->GetAPrefixAsString(1), u"<N>");
    // The argument is the column. Column 2 holds a number, which has no prefix.
    EXPECT_EQ(row->GetAPrefixAsString(2), u"");
    row->SetAPrefixAsString(0, 1, u"");
    EXPECT_STREQ(static_cast<const char*>(list->Entry(0)->data.prefix_or_tag), "");
    // With the prefix cleared, the length is 4 for the word and 1 for the suffix "s".
    EXPECT_EQ(row->MainWordLength(), 5);
    // A row number outside the list does nothing.
    row->SetAWordAsString(1, 2, u"99");
    EXPECT_EQ(list->Entry(0)->data.f, 12);
}

TEST_F(DevodoreListTest, StopListedRowsCountTheirLengthsWhenTheSettingSaysSo) {
    auto list = NewList(holder);
    AddRows(*list, {{u"the", 40}, {u"a", 7}});
    list->AddEntryStr(u"x", u"", u"", 1, 1, 0);
    // 51 letters, one more than the holder's maximum word length of 50.
    list->Entry(2)->SetTextsStr(std::u16string(51, u'x'), u"", u"");
    // With the setting off, the call leaves the counts at 0. The same call for row 0 is repeated
    // below with the setting on.
    list->subtract_stoplist_wordlengths = false;
    list->AdjustStopListWordLengths(0);
    EXPECT_EQ(list->stoplist_wordlengths[3], 0);
    list->subtract_stoplist_wordlengths = true;
    list->AdjustStopListWordLengths(0);
    list->AdjustStopListWordLengths(1);
    list->AdjustStopListWordLengths(2); // too long to count
    list->AdjustStopListWordLengths(3); // no row
    // The index is the word length and the amount added is the frequency: "the" adds 40 at length
    // 3 and "a" adds 7 at length 1.
    EXPECT_EQ(list->stoplist_wordlengths[3], 40);
    EXPECT_EQ(list->stoplist_wordlengths[1], 7);
}

TEST_F(DevodoreListTest, SettingsDetailsNameTheLimits) {
    holder.settings.minimumWordFrequency = 2;
    holder.settings.maximumWordFrequency = 900;
    holder.settings.min_texts = 1;
    holder.settings.minimumWordLength = 3;
    holder.settings.maximumWordLength = 40;
    holder.settings.case_sensitivity = cs_sensitive;
    auto list = NewList(holder);
    const auto lines = list->DetailsOfCurrentSettings();
    ASSERT_GE(lines->Count(), 7);
    // The lines are counted from the end, so lines placed before these seven do not disturb the
    // test. The maximum of 50 texts comes from the holder's text settings, the other values from
    // the word-list settings.
    const std::int32_t n = lines->Count();
    EXPECT_EQ((*lines)[n - 7], u"minimum frequency = 2");
    EXPECT_EQ((*lines)[n - 6], u"maximum frequency = 900");
    EXPECT_EQ((*lines)[n - 5], u"minimum texts = 1");
    EXPECT_EQ((*lines)[n - 4], u"maximum texts = 50");
    EXPECT_EQ((*lines)[n - 3], u"minimum word length = 3");
    EXPECT_EQ((*lines)[n - 2], u"maximum word length = 40");
    EXPECT_EQ((*lines)[n - 1], u"case sensitive: True");
}

// --------------------------------------------------------------------------
// Index data

class DevodoreListIndexTest : public DevodoreListTest {
protected:
    void SetUp() override {
        DevodoreListTest::SetUp();
        // The current tool is global, so it is saved here and put back in TearDown. Otherwise
        // tests that run later would see this one's choice.
        saved_tool_ = current_tool_var;
        current_tool_var = tt_devodore;
        SetupSharedbufSharing();
        // The defaults come first, and the index settings are then read, changed in one field and
        // written back. Setting the defaults afterwards would undo the change.
        SetAllDefaults();
        TDevodore_index_settings_rec settings{};
        GetDevodoreIndexSettings(settings);
        // The texts below contain words that occur just once, such as "moon" and "star", and the
        // tests expect them as rows.
        settings.min_index_show_freq = 1;
        SetDevodoreIndexSettings(settings);
        SetFixedRandomizeSeed(5);
    }
    void TearDown() override {
        // Clears the fixed seed, so the following tests do not inherit the repeatable sequence.
        SetFixedRandomizeSeed(std::nullopt);
        current_tool_var = saved_tool_;
        DevodoreListTest::TearDown();
    }

    // An index of 8-bit texts of words separated by blanks, saved as "x".
    void BuildIndex(TKNDevoDore& main, const std::vector<std::vector<std::string>>& texts) {
        // The handler is local, so it is destroyed when the function returns and before a test
        // opens the saved index again. GoogleTest's ASSERT macros return without a value, which is
        // why the function is void.
        TIndexHandler h(&holder, &main, holder.stats.get(), Path(u"x.lst"), ifom_create);
        ASSERT_TRUE(h.LoadedTheFiles());
        ASSERT_TRUE(h.ReadyToStartComputing());
        // Word numbers run on through all the texts. With texts of 3 and 2 words, the second one
        // starts after 3 and its words are numbers 4 and 5.
        std::int32_t running = 0;
        for (const auto& text : texts) {
            // Files are numbered from 1, so the number is taken before the new entry is added. It
            // is also the last character of the name, t1, t2 and so on, which works for up to nine
            // texts.
            const std::int32_t file_number = holder.stats->Count() + 1;
            TOne_text_stats_rec rec{};
            rec.filename = Path(u"t") + UnicodeString(1, static_cast<char16_t>(u'0' + file_number));
            holder.stats->Add(new TKNBaseStatsEntry(rec, holder.stats.get(), false));
            h.SetRunningWordsAtFileStart(running);
            std::int32_t types = 0;
            for (const std::string& w : text) {
                // Raised before the call, so the first word of the index is number 1.
                ++running;
                ASSERT_TRUE(h.HandleAWord(types, w.c_str(), nullptr, 0, static_cast<std::int32_t>(w.size()),
                                          0, file_number, 0, running, 0, 0));
            }
            // Marks the last word as the end of its text. It has to follow the last word of this
            // text and precede the first word of the next.
            ASSERT_TRUE(h.MakeLastEntryEOT());
        }
        ASSERT_TRUE(h.ProcessAfterWordHandling(static_cast<std::int32_t>(texts.size()), nullptr));
    }

    tool_type saved_tool_ = tt_devodore;
};

TEST_F(DevodoreListIndexTest, IndexTypesBecomeRowsWithTheirCounts) {
    auto main = NewList(holder, false);
    // "sun" occurs three times in two texts, "moon" and "star" once each. These counts are what
    // the rows must show, and 1 and 3 are the lowest and highest frequencies for the word cloud.
    BuildIndex(*main, {{"sun", "moon", "sun"}, {"sun", "star"}});
    TIndexHandler h(&holder, main.get(), holder.stats.get(), Path(u"x.lst"), ifom_read_only);
    ASSERT_TRUE(h.LoadedTheFiles());
    // One tree fills two lists in turn, 8-bit and then UTF-16, so loading must leave the tree as
    // it was.
    for (const bool unicode : {false, true}) {
        auto list = NewList(holder, unicode);
        TWordClusterSettingsRec clusters{};
        clusters.cluster_size_min = 3;
        ASSERT_TRUE(list->LoadedIndexData(*h.TypeIndexTree, clusters, 1252));
        list->DoAlphabeticalAscendingSort();
        EXPECT_EQ(Words(*list), (std::vector<std::u16string>{u"moon", u"star", u"sun"})) << unicode;
        ASSERT_EQ(list->Count(), 3);
        EXPECT_EQ(list->Entry(2)->data.f, 3);
        EXPECT_EQ(list->Entry(2)->data.n_files, 2);
        EXPECT_EQ(list->fClusterSettings.cluster_size_min, 3);
        EXPECT_EQ(list->cloudData.lowest_frequency, 1);
        EXPECT_EQ(list->cloudData.highest_frequency, 3);
        EXPECT_EQ(list->fIndexLemmasToAdd, nullptr);
    }
    // The tree still owns and frees its own records.
    EXPECT_EQ(h.TypeIndexTree->counter, 3);
}

TEST_F(DevodoreListIndexTest, LemmaHeadsCountTheTextsOfAllTheirFormsInTheIndex) {
    auto main = NewList(holder, false);
    // "go" is in text 1, "went" in texts 1 and 2, "goes" in text 3 and "tea" in text 4. The forms
    // of "go" thus cover texts 1, 2 and 3. Adding up the forms' own counts would give 1 + 2 + 1 =
    // 4, with text 1 counted twice.
    BuildIndex(*main, {{"go", "went"}, {"went"}, {"goes"}, {"tea"}});
    auto list = NewList(holder, false);
    AddRows(*list, {{u"go", 1}, {u"goes", 1}, {u"tea", 1}, {u"went", 2}});
    list->DoAlphabeticalAscendingSort();
    TKNListEdits edits(*list);
    ASSERT_TRUE(edits.Join(0, 1, false));
    // Sorted, the rows are go, goes, tea, went, so "went" is row 3 and "tea" stays unjoined at row
    // 2.
    ASSERT_TRUE(edits.Join(0, 3, false));
    // A negative value to start with: the check has to leave the head with the same size and a
    // positive sign, 0.5.
    list->Entry(0)->data.dispersion = -0.5f;
    list->CheckLemmasForConsistency(Path(u"x.lst"));
    EXPECT_EQ(list->Entry(0)->data.n_files, 3);
    EXPECT_EQ(list->Entry(0)->data.dispersion, 0.5f);
    EXPECT_EQ(list->Entry(2)->data.n_files, 1); // no joins: untouched
    EXPECT_TRUE(list->StoredListInfo().GetHasDispersionData());
}

} // namespace devodore_list_test
} // namespace kn
