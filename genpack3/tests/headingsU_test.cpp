/*
 * Checks the column headings of the grids: the standard set for each list type, the customised set
 * a user saves over it, and the stream forms from version 0 to version 6. Headings are loaded or
 * built, changed by column index, saved and read again, and the results compared with the standard
 * tables or with bytes laid out by hand. The writable folder, the collocate horizons and the
 * number of consistency files are global and steer the results, so the fixture sets or saves them
 * before each test and puts them back afterwards.
 */
#include "genpack1/Useful_classes_base.h"
#include "genpack3/headingsU.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/message_box.h"
#include "platform/win/instance.h"
#include "suite/Base_heading_consts.h"
#include "suite/Base_headingsu.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace kn {
namespace headingsu_test {

namespace fs = std::filesystem;

// Each test gets an empty read-write folder of its own.
class HeadingsTest : public testing::Test {
protected:
    // The counter gives each test in the run its own folder, and anything left there by an earlier
    // run is removed first, since a stray customised file would replace the standard set. The
    // horizons start at zero, so a test that needs position columns has to ask for them.
    void SetUp() override {
        static int counter = 0;
        folder_ = fs::path(TempFolder()) / ("headings-" + std::to_string(++counter));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        saved_folder_ = Global_user_ReadWrite_folder;
        Global_user_ReadWrite_folder = Utf8ToUtf16(folder_.string());
        saved_files_ = global_DetailedConsistency_files;
        SetupCollocHorizons({0, 0});
    }
    // The globals are put back before the folder is deleted, so the read-write folder never names
    // a directory that is gone. The horizons are not saved but simply reset to zero.
    void TearDown() override {
        Global_user_ReadWrite_folder = saved_folder_;
        global_DetailedConsistency_files = saved_files_;
        SetupCollocHorizons({0, 0});
        fs::remove_all(folder_);
    }
    fs::path WordListFile() const { return folder_ / "Word list customised.dat"; }

    fs::path folder_;
    UnicodeString saved_folder_;
    std::int32_t saved_files_ = 0;
};

std::string FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string StreamBytes(TMemoryStream& stream) {
    return std::string(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
}

// Copies the bytes out because the fields lie at odd offsets such as 5 and 9, where a direct typed
// read would be misaligned. The offset plus the size of T must lie within the bytes, as nothing
// checks it.
template <typename T> T At(const std::string& bytes, size_t offset) {
    T v{};
    std::memcpy(&v, bytes.data() + offset, sizeof v);
    return v;
}

// Makes visible headings that carry nothing but a text, so a test sets the numbers, alignments and
// column order it needs. Original column numbers are not set here; tests that use them call
// ForceSequentialOriginalColumns first.
std::unique_ptr<TGridHeaderList> ListOf(std::initializer_list<const char16_t*> texts) {
    auto list = std::make_unique<TGridHeaderList>(lt_index_relationship_list);
    for (const char16_t* text : texts) {
        TGrid_head32 head;
        head.heading = text;
        head.heading_visible = 1;
        list->AddOne(head);
    }
    return list;
}

std::vector<UnicodeString> Texts(const TGridHeaderList& list) {
    std::vector<UnicodeString> texts;
    for (int i = 0; i < list.Count(); ++i) {
        texts.push_back(list.GetAHeading(i));
    }
    return texts;
}

TEST_F(HeadingsTest, StandardSetHasTextsAndHintsWithoutACustomisedFile) {
    TGridHeaderList list(lt_word_list);
    EXPECT_TRUE(list.LoadStandardSet(lt_word_list));
    ASSERT_EQ(list.Count(), 9);
    EXPECT_FALSE(list.custom_list_read);
    for (int i = 0; i < list.Count(); ++i) {
        const TGrid_head32& h = list.Holder(i)->data;
        // A heading's hint is stored in the same string table as its text, 32768 numbers higher,
        // so one stored number yields both.
        EXPECT_EQ(h.hint, HStringFromN(h.localization_number + 32768));
        EXPECT_EQ(h.heading, HStringFromN(h.localization_number));
    }
    EXPECT_TRUE(list.Holder(3)->data.percent_data) << "the numerical \"%\" column";
    std::vector<UnicodeString> texts;
    AllDefaultHeadingsFor(lt_word_list, texts);
    EXPECT_EQ(texts, Texts(list));
}

TEST_F(HeadingsTest, ASavedCustomisedSetIsFoundAgainByItsListTypeName) {
    TGridHeaderList list(lt_word_list);
    list.LoadStandardSet(lt_word_list);
    list.SetVisible(4, false);
    list.SetPixelSize(1, 222);
    ASSERT_TRUE(list.SaveAsCustomised(lt_word_list));
    ASSERT_TRUE(fs::exists(WordListFile()));
    EXPECT_EQ(CustomisedHeadingsFileName(lt_word_list), Utf8ToUtf16(WordListFile().string()));

    TGridHeaderList again(lt_word_list);
    again.LoadStandardSet(lt_word_list);
    // The flag is what tells a set read from the user's file from the built-in one, as both have
    // nine headings.
    EXPECT_TRUE(again.custom_list_read);
    ASSERT_EQ(again.Count(), 9);
    EXPECT_FALSE(again.GetVisible(4));
    EXPECT_EQ(again.GetPixelSize(1), 222);
}

TEST_F(HeadingsTest, ACustomisedFileWithTooFewHeadingsGivesTheStandardSet) {
    TGridHeaderList short_list(lt_word_list);
    short_list.LoadStandardSet(lt_word_list);
    short_list.SetAHeading(1, u"Mine");
    // Deleting from the end leaves the renamed heading at index 1 in the file, so finding "Word"
    // there later proves that the file's headings were thrown away and not merely topped up.
    while (short_list.Count() > 3) {
        short_list.Delete(short_list.Count() - 1);
    }
    ASSERT_TRUE(short_list.SaveAsCustomised(lt_word_list));

    MessageBoxTestMode boxes;
    TGridHeaderList list(lt_word_list);
    list.LoadStandardSet(lt_word_list);
    ASSERT_EQ(list.Count(), 9);
    EXPECT_EQ(list.GetAHeading(1), u"Word");
    // A file that reads well but has 3 headings where 9 are needed is passed over without a
    // message; only a damaged one is reported.
    EXPECT_TRUE(boxes.Transcript().empty());
}

TEST_F(HeadingsTest, ADamagedCustomisedFileIsReportedAndTheStandardSetUsed) {
    TGridHeaderList list(lt_word_list);
    list.LoadStandardSet(lt_word_list);
    list.SetAHeading(1, u"Custom");
    ASSERT_TRUE(list.SaveAsCustomised(lt_word_list));
    const std::string bytes = FileBytes(WordListFile());
    // Cut inside the texts of the second heading.
    const size_t first =
        13 + 196 + 4 + 2 * list.Holder(0)->data.hint.size() + 4 + 2 * list.Holder(0)->data.heading.size();
    // The header takes 13 bytes: count 4, list type 1, version 4 and count 4. A heading is a
    // 196-byte record, then hint and text, each a 4-byte length and two bytes per character.
    // Keeping 196 + 6 bytes of the second heading ends the file after the length and first
    // character of its hint.
    WriteFileBytes(WordListFile(), bytes.substr(0, first + 196 + 6));

    MessageBoxTestMode boxes;
    // The answer is queued before the load, because the warning box comes up inside it.
    boxes.QueueAnswer(mrOk);
    TGridHeaderList again(lt_word_list);
    again.LoadStandardSet(lt_word_list);
    const auto shown = boxes.Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Title, Utf8ToUtf16(WordListFile().string()) + u" is faulty");
    EXPECT_EQ(shown[0].Text, u"Warning");
    EXPECT_FALSE(again.custom_list_read);
    ASSERT_EQ(again.Count(), 9);
    // The first heading was whole in the damaged file, yet nothing from the file is kept: the list
    // holds the full standard set.
    EXPECT_EQ(again.GetAHeading(1), u"Word");
}

TEST_F(HeadingsTest, ACustomisedFileThatCannotBeOpenedRaisesTheFileError) {
    TGridHeaderList list(lt_word_list);
    // Reading the customised file directly lets the open error through, whereas LoadStandardSet
    // treats a missing file as normal and falls back to the standard set.
    EXPECT_THROW(list.ReadCustomised(lt_word_list), EFOpenError);
}

TEST_F(HeadingsTest, AStreamKeepsTypeVersionRecordsAndTexts) {
    TGridHeaderList list(lt_keyword_list);
    list.LoadStandardSet(lt_keyword_list);
    list.SetDecimals(8, 5);
    list.SetAHeading(2, u"Frequenz");
    // The version belongs to the list and changes on saving: it starts at 1, and writing the
    // stream makes it 6, the form just written.
    ASSERT_EQ(list.Version(), 1);
    TMemoryStream stream;
    ASSERT_TRUE(list.SaveToStream(stream));
    EXPECT_EQ(list.Version(), 6);
    const std::string bytes = StreamBytes(stream);
    // The header holds the count at 0, the list type at 4, the negated version at 5 and the count
    // again at 9. The first record starts at 13, and the length of its hint follows 196 bytes
    // later.
    EXPECT_EQ(At<std::int32_t>(bytes, 0), 13);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[4]), lt_keyword_list);
    EXPECT_EQ(At<std::int32_t>(bytes, 5), -6);
    EXPECT_EQ(At<std::int32_t>(bytes, 9), 13);
    EXPECT_EQ(static_cast<std::uint8_t>(bytes[13 + 35]), 6);
    EXPECT_EQ(At<std::int16_t>(bytes, 13 + 24), 0);
    const UnicodeString hint = list.Holder(0)->data.hint;
    EXPECT_EQ(At<std::int32_t>(bytes, 13 + 196), static_cast<std::int32_t>(hint.size()));

    stream.SetPosition(0);
    // The list is made with another type on purpose; the type in the stream has to replace it.
    TGridHeaderList read(lt_word_list);
    ASSERT_TRUE(read.ReadFromStream(stream));
    EXPECT_EQ(read.ListType(), lt_keyword_list);
    EXPECT_EQ(read.Version(), 6);
    ASSERT_EQ(read.Count(), 13);
    EXPECT_EQ(read.GetDecimals(8), 5);
    EXPECT_EQ(read.GetAHeading(2), u"Frequenz");
    EXPECT_EQ(Texts(read)[1], Texts(list)[1]);
    // Ending exactly at the end of the stream shows that no bytes were skipped or left over, which
    // matters when other data follows the headings.
    EXPECT_EQ(stream.Position(), stream.Size());
}

// A version-0 stream: count, list type, the count again, then 40-byte old
// headings each followed by hint and text as short strings.
std::string VersionZeroStream(std::uint8_t list_type, std::initializer_list<const char*> texts) {
    std::string s;
    auto put32 = [&](std::int32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); };
    put32(static_cast<std::int32_t>(texts.size()));
    s.push_back(static_cast<char>(list_type));
    put32(static_cast<std::int32_t>(texts.size()));
    for (const char* text : texts) {
        std::string old(40, '\0');
        old[0] = right_aligned;
        old[19] = 1; // visible
        s += old;
        s.push_back(4);
        s += "hint";
        // A short string has a single length byte, so a text given here must not be longer than
        // 255 bytes.
        s.push_back(static_cast<char>(std::strlen(text)));
        s += text;
    }
    return s;
}

TEST_F(HeadingsTest, AStreamWithANonNegativeThirdFieldIsVersionZero) {
    const std::string bytes = VersionZeroStream(lt_aligner_list, {"N", "Text", "Lang"});
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    stream.SetPosition(0);
    TGridHeaderList list(lt_word_list);
    ASSERT_TRUE(list.ReadFromStream(stream));
    EXPECT_EQ(list.Version(), 0);
    EXPECT_EQ(list.ListType(), lt_aligner_list);
    EXPECT_EQ(Texts(list), (std::vector<UnicodeString>{u"N", u"Text", u"Lang"}));
    EXPECT_EQ(list.Holder(1)->data.hint, u"hint");
    // The 40-byte record holds only zeros apart from the alignment and the visible byte, so these
    // two values are defaults supplied during the conversion.
    EXPECT_EQ(list.Holder(1)->data.user_specified_background, 536870911);
    EXPECT_EQ(list.Holder(1)->data.span, span_R51);
    EXPECT_EQ(list.GetAlignment(1), right_aligned);

    // Three headings are enough for an aligner list but not for a word list, which needs nine; the
    // same bytes with the other type therefore end up as the standard set. The list still holds
    // the aligner headings at this point, and they must give way.
    const std::string words = VersionZeroStream(lt_word_list, {"N", "Text", "Lang"});
    TMemoryStream word_stream;
    word_stream.WriteBuffer(words.data(), static_cast<std::int64_t>(words.size()));
    word_stream.SetPosition(0);
    ASSERT_TRUE(list.ReadFromStream(word_stream));
    EXPECT_EQ(list.Count(), 9);
    EXPECT_EQ(list.GetAHeading(1), u"Word");
}

TEST_F(HeadingsTest, OldVersionOneHeadingsMakeTheirTextsFromTheirNumbers) {
    SetupCollocHorizons({5, 5});
    const std::int32_t word = Base_headingsu::KNBH_COLLOCATE_LIST()[1].localization_number;
    // Indexes 1, 6 and 8 get a text number and the rest get 0. They cover an ordinary word from
    // the table, a plain figure and a position column.
    const std::int32_t numbers[] = {0, word, 0, 0, 0, 0, 505, 0, 606};
    std::string s;
    auto put32 = [&](std::int32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); };
    put32(9);
    s.push_back(static_cast<char>(lt_collocate_list));
    put32(-1);
    put32(9);
    for (std::int32_t n : numbers) {
        std::string old(60, '\0');
        std::memcpy(old.data() + 36, &n, 4);
        s += old;
        // Only a heading without a text number is followed by its hint and text. For a positive
        // number the reader must not expect any, or it would take the next record's first bytes
        // for string lengths.
        if (n <= 0) {
            s += std::string("\0\0", 2); // empty hint and text
        }
    }
    TMemoryStream stream;
    stream.WriteBuffer(s.data(), static_cast<std::int64_t>(s.size()));
    stream.SetPosition(0);
    TGridHeaderList list(lt_collocate_list);
    ASSERT_TRUE(list.ReadFromStream(stream));
    // Nine headings are fewer than the collocates' nineteen: the list gives
    // way to the standard set, so read the headings one by one instead.
    EXPECT_EQ(list.Count(), 19);

    // Position 13 is the first record, just past the count, list type, version and second count.
    stream.SetPosition(13);
    TGridHeaderList partial(lt_collocate_list);
    for (std::int32_t n : numbers) {
        auto holder = TGridHeaderHolder::CreateBlank();
        holder->ReadFromStream(stream, 1, partial);
        EXPECT_EQ(holder->data.localization_number, n);
        partial.AddOne(holder->data);
    }
    EXPECT_EQ(partial.GetAHeading(1), u"Word");
    EXPECT_EQ(partial.Holder(1)->data.hint, HStringFromN(word + 32768));
    // These texts are not looked up like "Word" but formed from the number: 505 gives "5" and 606
    // gives "L5". The span of 45 lies five below the centre's 50, in line with the collocate test
    // further down, where L3 has 47.
    EXPECT_EQ(partial.GetAHeading(6), u"5");
    EXPECT_EQ(partial.Holder(6)->data.hint, u"click to sort");
    EXPECT_EQ(partial.GetAHeading(8), u"L5");
    EXPECT_EQ(partial.Holder(8)->data.span, 45);
}

// An old heading's stored text number comes from the file: a number no
// table knows, a hint's number or one near the top of the range gives a
// heading without texts.
TEST_F(HeadingsTest, OldHeadingNumbersNoTableKnowsGiveNoTexts) {
    const std::int32_t word = Base_headingsu::KNBH_COLLOCATE_LIST()[1].localization_number;
    struct Case {
        std::int32_t number;
        bool known;
    };
    // Adding 32768 to find the hint must not overflow, and INT32_MAX - 32768 + 1 is the first
    // number for which it would. A hint's own number, word + 32768, is in the string table but is
    // not accepted as a heading. The unknown number itself is kept in the record; only the texts
    // stay empty.
    for (const Case c : {Case{word, true}, Case{word + 32768, false}, Case{INT32_MAX, false},
                         Case{INT32_MAX - 32768 + 1, false}, Case{999, false}}) {
        SCOPED_TRACE(c.number);
        std::string old(60, '\0');
        std::memcpy(old.data() + 36, &c.number, 4);
        TMemoryStream stream;
        stream.WriteBuffer(old.data(), static_cast<std::int64_t>(old.size()));
        stream.SetPosition(0);
        TGridHeaderList list(lt_collocate_list);
        auto holder = TGridHeaderHolder::CreateBlank();
        holder->ReadFromStream(stream, 1, list);
        EXPECT_EQ(holder->data.localization_number, c.number);
        EXPECT_EQ(holder->data.heading, c.known ? HStringFromN(word) : UnicodeString());
        EXPECT_EQ(holder->data.hint, c.known ? HStringFromN(word + 32768) : UnicodeString());
    }
}

TEST_F(HeadingsTest, GuardedAccessorsGiveTheirDefaultsOutOfRange) {
    auto list = ListOf({u"a", u"b", u"c", u"d", u"e"});
    // The getters for single properties answer a default for an index outside the list, and a
    // setter there does nothing, so the count stays 5. GetAHeading is the exception and raises an
    // error, even for index 5, one past the end.
    EXPECT_EQ(list->GetAlignment(-1), right_aligned);
    EXPECT_EQ(list->GetPixelSize(99), 96);
    EXPECT_TRUE(list->GetVisible(-1));
    EXPECT_FALSE(list->GetANumerical(5));
    EXPECT_EQ(list->GetColumnName(7), u"");
    list->SetColumnName(7, u"x");
    EXPECT_EQ(list->Count(), 5);
    EXPECT_THROW(list->GetAHeading(5), EListError);
    TGrid_head32 record;
    // The record starts with an old text to show that a failed lookup clears it and does not leave
    // the caller with the previous heading.
    record.heading = u"stale";
    list->GetDatum(9, record);
    EXPECT_EQ(record.heading, u"");
    EXPECT_EQ(list->CurrentColumnNumber(42), -1);
    EXPECT_EQ(list->OriginalColumnNumber(-3), -1);
    for (int i = 0; i < list->Count(); ++i) {
        list->SetVisible(i, false);
    }
    // With nothing visible the answer is 0, which is also the index of the first heading;
    // VisibleColumnCount tells the two apart.
    EXPECT_EQ(list->LastVisibleColumn(), 0);
    EXPECT_EQ(list->VisibleColumnCount(), 0);
    EXPECT_EQ(HeadingLinesForList(lt_statistics_list), 4);
    EXPECT_EQ(HeadingLinesForList(lt_word_list), 2);
}

TEST_F(HeadingsTest, OriginalColumnsAndSortStates) {
    auto list = ListOf({u"a", u"b", u"c", u"d"});
    list->ForceSequentialOriginalColumns();
    // After the swap the original numbers read 0, 3, 2, 1. CurrentColumnNumber goes from an
    // original number to today's index, and OriginalColumnNumber goes the other way.
    list->Exchange(1, 3);
    EXPECT_EQ(list->CurrentColumnNumber(3), 1);
    EXPECT_EQ(list->OriginalColumnNumber(1), 3);
    list->SetMainSortColumn(2, false);
    EXPECT_EQ(list->Holder(2)->data.SortStateAscending, falso);
    // Only one column can be the main sort column, so choosing column 1 puts column 2 back to the
    // undecided state.
    list->SetMainSortColumn(1, true);
    EXPECT_EQ(list->Holder(1)->data.SortStateAscending, verdadeiro);
    EXPECT_EQ(list->Holder(2)->data.SortStateAscending, quem_sabe);
}

TEST_F(HeadingsTest, VisibleHeadingListsSkipTheRowNumberAndHiddenColumns) {
    auto list = ListOf({u"N", u"Word", u"Freq.", u"Zudedevance"});
    list->ForceSequentialOriginalColumns();
    list->SetANumerical(2, true);
    list->SetVisible(2, false);
    list->SetAlignment(3, conc_aligned);
    // Column 0 is the row number and column 2 is hidden, so two entries remain. Their index no
    // longer matches the grid, which is why each entry keeps its real column number: entry 1 is
    // column 3.
    const auto info = list->CurrentHeadersList();
    ASSERT_EQ(info->Count(), 2);
    EXPECT_EQ(info->Strings(0), u"Word");
    EXPECT_EQ(info->Strings(1), u"Zudedevance");
    EXPECT_TRUE(info->Info(1)->zudedevance_aligned);
    EXPECT_EQ(info->Info(1)->column_number, 3);

    TStringList strings;
    int index = 99;
    // Asks where column 3 ended up among the visible texts and gets 1. The start value of 99
    // proves that the index is written. The real column number is stored in the object slot as a
    // plain integer, not as a pointer to anything. Asking for hidden column 2 later gives -1.
    FillStringsWithVisibleHeadings(strings, *list, 3, index);
    ASSERT_EQ(strings.Count(), 2);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(strings.Objects(1)), 3);
    TGrid_header_array array;
    CopyGridHeaderListDataToArray(*list, array, 300);
    EXPECT_EQ(array.at(1).pixel_width96, 300);
    FillStringsWithVisibleHeadings(strings, array, 2, index);
    EXPECT_EQ(index, -1);
}

TEST_F(HeadingsTest, CollocateHeadingsGetTheirPositionColumns) {
    // Three words to the left, the centre and two to the right make 6 position columns, which
    // follow the 19 standard headings and bring the count to 25.
    SetupCollocHorizons({3, 2});
    const auto list = CopyOfBaseHeadings(lt_collocate_list);
    ASSERT_EQ(list->Count(), 25);
    TGrid_header_array standard;
    StandardGridHeaderArray(lt_collocate_list, standard);
    for (int i = 0; i < 19; ++i) {
        EXPECT_EQ(list->GetAHeading(i), standard[i].heading);
    }
    const char16_t* positions[] = {u"L3", u"L2", u"L1", u"Centre", u"R1", u"R2"};
    for (int i = 0; i < 6; ++i) {
        const TGrid_head32& h = list->Holder(19 + i)->data;
        EXPECT_EQ(h.heading, positions[i]);
        // Spans run without a gap from 47 for L3 through 50 for the centre to 52 for R2, so the
        // offset from the centre is the span minus 50.
        EXPECT_EQ(h.span, 47 + i);
        EXPECT_EQ(h.HelpContext, 2150);
        EXPECT_EQ(h.hint, u"click to sort");
        EXPECT_TRUE(h.allow_case_change);
    }
    for (int i = 18; i < list->Count(); ++i) {
        EXPECT_EQ(list->OriginalColumnNumber(i), i);
    }
    EXPECT_EQ(list->StandardNumberOfColumns(), 24);
}

TEST_F(HeadingsTest, DetailedConsistencyHeadingsGetOneColumnPerWordList) {
    // The count is read from the global when the headings are built, so it must be set first. Six
    // fixed headings plus one for each of the three files make nine, and the added ones, at
    // indexes 6 to 8, are named "1" to "3".
    global_DetailedConsistency_files = 3;
    const auto list = CopyOfBaseHeadings(lt_detailed_consistency_list, tlpb_years, true);
    ASSERT_EQ(list->Count(), 9);
    EXPECT_EQ(list->GetAHeading(6), u"1");
    EXPECT_EQ(list->GetAHeading(8), u"3");
    EXPECT_TRUE(list->GetANumerical(7));
    EXPECT_EQ(list->GetPixelSize(7), 72);
    EXPECT_EQ(list->Holder(7)->data.HelpContext, 2760);
    EXPECT_EQ(list->Holder(8)->data.timeline_basis, tlpb_years);
    EXPECT_TRUE(list->Holder(0)->data.timelinerounded);
    EXPECT_EQ(list->StandardNumberOfColumns(), 9);
}

// Stands for a set stored before the statistics columns existed. It has a "Relation" heading,
// which the adapting step drops.
std::unique_ptr<TGridHeaderList> OlderCollocateSet() {
    auto list = ListOf({u"N", u"Word", u"Relation", u"Freq.", u"Texts"});
    list->ForceSequentialOriginalColumns();
    return list;
}

TEST_F(HeadingsTest, OlderRelationshipHeadingsGainTheStatisticsAndWith) {
    auto list = OlderCollocateSet();
    // Five headings less "Relation" plus eleven statistics make 15. The statistics go in after
    // "Word", which pushes the old "Freq." from index 3 to 13, and the original column numbers are
    // dealt out again from 0.
    list->EnsureMIHeadingsIncludeAllStats();
    ASSERT_EQ(list->Count(), 15);
    TGrid_header_array collocates;
    StandardGridHeaderArray(lt_collocate_list, collocates);
    // The statistics sit one place lower than in the standard collocate set, because "With" is
    // still absent at index 2. Once the next step has put it there, they line up again.
    for (int k = 3; k <= 13; ++k) {
        EXPECT_EQ(list->GetAHeading(k - 1), collocates[k].heading);
    }
    EXPECT_EQ(list->GetAHeading(13), u"Freq.");
    for (int i = 0; i < list->Count(); ++i) {
        EXPECT_EQ(list->OriginalColumnNumber(i), i);
    }
    for (const UnicodeString& text : Texts(*list)) {
        EXPECT_NE(text, u"Relation");
    }

    list->EnsureMIHeadingsIncludeWith();
    ASSERT_EQ(list->Count(), 16);
    const TGrid_head32& with = list->Holder(2)->data;
    EXPECT_EQ(with.heading, u"With");
    EXPECT_FALSE(with.numerical);
    EXPECT_EQ(with.hint, u"search-word");
    EXPECT_EQ(with.decimals, 0);
    // A second call must find the heading and add nothing, so the step can be repeated on a set
    // that has already been adapted.
    list->EnsureMIHeadingsIncludeWith();
    EXPECT_EQ(list->Count(), 16);
}

TEST_F(HeadingsTest, TheStandardCollocateSetNeedsNoAdapting) {
    const auto list = CopyOfBaseHeadings(lt_collocate_list);
    const auto before = Texts(*list);
    list->EnsureMIHeadingsIncludeAllStats();
    list->EnsureMIHeadingsIncludeWith();
    // Comparing all the texts, not just the count, also catches a heading that was replaced or
    // moved.
    EXPECT_EQ(Texts(*list), before);
}

TEST_F(HeadingsTest, ColumnTotalsAsOneLine) {
    auto list = ListOf({u"N", u"Word", u"Freq."});
    EXPECT_EQ(list->ColumnTotalData(1), u"non-numerical");
    // The column has to be marked numerical first; otherwise the answer is just "non-numerical",
    // whatever data it holds.
    list->SetANumerical(2, true);
    TGridColumnDataRec32 data{};
    data.descriptives[gc_total] = 12;
    data.descriptives[gc_max] = 7.125f;
    list->SetColumnData(2, data);
    const UnicodeString line = list->ColumnTotalData(2);
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // beginning of the line. 7.125 is stored exactly and lies halfway between two results, so 7.13
    // shows that halves round up here.
    EXPECT_EQ(line.rfind(u"Total = 12.00; Max = 7.13; Min = 0.00; Mean = ", 0), 0u) << Utf16ToUtf8(line);
    // Sixteen semicolons separate seventeen figures, each descriptive value of the column
    // appearing once.
    EXPECT_EQ(std::count(line.begin(), line.end(), u';'), 16);
}

TEST_F(HeadingsTest, ChangingTheListTypeClearsAndCopyingTakesTheType) {
    auto list = ListOf({u"a", u"b"});
    TGridHeaderList copy(lt_word_list);
    copy.CopyFrom(*list);
    EXPECT_EQ(copy.ListType(), lt_index_relationship_list);
    EXPECT_EQ(copy.Count(), 2);
    // Copying a list onto itself must not clear it before reading from it, or the headings would
    // be lost.
    copy.CopyFrom(copy);
    EXPECT_EQ(copy.Count(), 2);
    // Setting the type the list already has changes nothing; only a different type empties it,
    // since its headings would belong to the wrong kind of list.
    copy.SetListType(lt_index_relationship_list);
    EXPECT_EQ(copy.Count(), 2);
    copy.SetListType(lt_word_list);
    EXPECT_EQ(copy.Count(), 0);
}

// A version-6 heading: the 196-byte record, then hint and text.
std::string VersionSixHeading(const std::u16string& text) {
    std::string s(196, '\0');
    s[23] = 1; // visible
    // The hint length is 0 and no hint characters follow. Lengths count characters, so the text
    // takes twice as many bytes: a heading of n characters has 204 + 2n, or 206 for "N".
    const std::int32_t none = 0, length = static_cast<std::int32_t>(text.size());
    s.append(reinterpret_cast<const char*>(&none), 4);
    s.append(reinterpret_cast<const char*>(&length), 4);
    s.append(reinterpret_cast<const char*>(text.data()), 2 * text.size());
    return s;
}

std::string ListHeader(std::uint8_t list_type, std::int32_t version_word, std::int32_t count) {
    std::string s;
    auto put32 = [&](std::int32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); };
    put32(count);
    s.push_back(static_cast<char>(list_type));
    put32(version_word);
    // A negative word is the version and needs a separate count after it, giving 13 bytes.
    // Otherwise the word is itself the count, as in version 0, and the header ends after 9.
    if (version_word < 0) {
        put32(count);
    }
    return s;
}

TEST_F(HeadingsTest, AHostileHeadingListIsDamagedAndKeepsNothing) {
    const std::string three =
        VersionSixHeading(u"N") + VersionSixHeading(u"Text") + VersionSixHeading(u"Lang");
    // The third old heading stops inside its record, in its text number, so
    // a half-read heading would make its texts from that number.
    std::string cut_old = VersionZeroStream(lt_aligner_list, {"N", "A text heading long enough", "L"});
    // The third heading keeps 39 of its record's 40 bytes, and the line below sets the byte at
    // offset 36, the low byte of the text number, to 1.
    cut_old.resize(cut_old.size() - 47 + 39); // 40 bytes, hint and text of "L" were 47
    cut_old[cut_old.size() - 3] = 1;
    ASSERT_EQ(At<std::int32_t>(cut_old, 5), 3);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"version word INT32_MIN", ListHeader(lt_aligner_list, INT32_MIN, 3) + three},
        {"an old heading cut inside its record", cut_old},
        {"a heading cut inside its record", ListHeader(lt_aligner_list, -6, 3) + VersionSixHeading(u"N") +
                                                VersionSixHeading(std::u16string(120, u'w')) +
                                                std::string(10, '\0')},
        {"a heading missing at the stream's end", ListHeader(lt_aligner_list, -6, 3) +
                                                      VersionSixHeading(u"N") +
                                                      VersionSixHeading(std::u16string(110, u'w'))},
        {"a heading whose text is cut",
         ListHeader(lt_aligner_list, -6, 3) + three.substr(0, three.size() - 1)},
    };
    // The long texts keep the byte total above what three headings with empty texts need, 3 * 204
    // = 612: the cut case has 206 + 444 + 10 = 660 and the missing one 206 + 424 = 630. The size
    // alone therefore does not reveal the damage; reading the headings must. INT32_MIN is tried
    // because its negation does not fit 32 bits.
    for (const auto& c : cases) {
        TMemoryStream stream;
        stream.WriteBuffer(c.bytes.data(), static_cast<std::int64_t>(c.bytes.size()));
        stream.SetPosition(0);
        TGridHeaderList list(lt_word_list);
        // One heading is put in beforehand, so a count of 0 after the error shows that both the
        // old contents and the headings read so far are gone.
        list.AddOne(TGrid_head32{});
        EXPECT_THROW(list.ReadFromStream(stream), EReadError) << c.what;
        EXPECT_EQ(list.Count(), 0) << c.what;
    }
    // The same list whole reads.
    const std::string whole = ListHeader(lt_aligner_list, -6, 3) + three;
    TMemoryStream stream;
    stream.WriteBuffer(whole.data(), static_cast<std::int64_t>(whole.size()));
    stream.SetPosition(0);
    TGridHeaderList list(lt_word_list);
    ASSERT_TRUE(list.ReadFromStream(stream));
    EXPECT_EQ(Texts(list), (std::vector<UnicodeString>{u"N", u"Text", u"Lang"}));
}

TEST_F(HeadingsTest, AHeadingCountBeyondTheStreamIsRefused) {
    std::string s;
    auto put32 = [&](std::int32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); };
    put32(0);
    s.push_back(0);
    put32(-6);
    // The first count is 0 and the second a million, while the 300 bytes that follow have room for
    // only one heading of 204. The read has to fail with an error and not return a shorter list.
    put32(1000000);
    s += std::string(300, '\0');
    TMemoryStream stream;
    stream.WriteBuffer(s.data(), static_cast<std::int64_t>(s.size()));
    stream.SetPosition(0);
    TGridHeaderList list(lt_word_list);
    EXPECT_THROW(list.ReadFromStream(stream), EReadError);
}

} // namespace headingsu_test
} // namespace kn
