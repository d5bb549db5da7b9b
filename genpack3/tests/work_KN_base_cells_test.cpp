/*
 * Checks how a word-list grid turns a grid position into a cell record, using a small list built
 * on TKNBaseDataClass. A request goes through TCellList::DrawgridDataRec, where the base fills in
 * flags and headings and the override adds the row's count, word or date. Grid rows start at 0 for
 * the heading, so grid row 1 is list index 0; a column's place in the grid can likewise differ
 * from its true column. The GridCells fixture builds a fresh list for each test, while the final
 * test swaps in the standard headings.
 */
#include "genpack1/JulianDateRoutines.h"
#include "genpack1/registry_utils.h"
#include "genpack3/headingsU.h"
#include "genpack3/work_KN_base.h"
#include "platform/rtl/sysutils.h"

#include <gtest/gtest.h>
#include <vector>

namespace kn {
namespace {

// A row with a count, a tagged word and a date.
class TCellRow : public TKNBaseListObject {
public:
    TCellRow(TKNBaseDataClass* list, std::int32_t n_, UnicodeString w_, double date_)
        : TKNBaseListObject(list, nullptr), n(n_), w(std::move(w_)), date(date_) {}
    UnicodeString GetAWordAsString(std::int32_t, std::int32_t) override { return w; }
    UnicodeString GetAPrefixAsString(std::int32_t) override { return u"<b>"; }
    UnicodeString MainWordOnly() override { return w; }
    UnicodeString MainWordPrefix() override { return u"<b>"; }
    UnicodeString MainWordSuffix() override { return u"!"; }
    std::int32_t MainWordFrequency() override { return n; }
    std::int32_t MainNTexts() override { return n / 10; }
    std::int32_t n;
    UnicodeString w;
    double date;
};

// Columns: 0 row numbers, 1 "Freq." (true column 1), 2 "Word" (true column
// 3), 3 "Date" (true column 5), 4 a hidden "Set" column (true column 4).
class TCellList : public TKNBaseDataClass {
public:
    // The order of these calls fixes each column's place in the grid, while the second argument is
    // its true column. They differ for "Word" (place 2, true column 3) and "Date" (place 3, true
    // column 5), so a test that mixes up the two numberings fails.
    TCellList() : TKNBaseDataClass(nullptr, grid_zudedevance, lt_word_list, 0) {
        AddHeading(u"N", 0, true);
        AddHeading(u"Freq.", 1, true);
        AddHeading(u"Word", 3, false);
        AddHeading(u"Date", 5, false);
        AddHeading(u"Set", 4, false);
        GridHeadings()->SetVisible(4, false);
    }
    // Clear has to run in this destructor, while the object is still a TCellList. From a base
    // destructor, virtual calls no longer reach the Remove below, which is what deletes a row.
    ~TCellList() override { Clear(); }

    void Remove(std::int32_t index) override {
        // The row is fetched before the base takes it out, because afterwards the index means
        // another row or none. An index outside the list gives nullptr, and deleting that does
        // nothing.
        TKNBaseListObject* row = index >= 0 && index < Count() ? Get(index) : nullptr;
        TKNBaseDataClass::Remove(index);
        delete row;
    }
    std::int32_t PredefinedSetColumnNumber() override { return 4; }
    // This is a true column, not a grid place: "Word" stands at place 2, which is why Cell(2, 1)
    // is expected to report IsMainWordColumn.
    std::int32_t MainWordColumn() override { return 3; }
    // Shows the rows last first when set.
    std::int32_t ConvertedForFrequency(std::int32_t row, TGrid_alternatives) override {
        // With three rows, reversed turns index 0 into 2, 1 into 1 and 2 into 0. It takes and
        // returns list indexes, not grid rows.
        return reversed ? Count() - 1 - row : row;
    }

    // The row parameter works both ways: the caller passes a grid row and gets back the list index
    // behind it.
    TGrid_data_rec DrawgridDataRec(std::int32_t column, std::int32_t& row, TGrid_alternatives kind) override {
        // The base call must come first, since it rewrites row and sets TrueColumn and DataOK,
        // which the lines below rely on.
        TGrid_data_rec cell = TKNBaseDataClass::DrawgridDataRec(column, row, kind);
        if (!cell.DataOK || row >= Count())
            return cell;
        // The cast is unchecked, so this list may hold nothing but TCellRow objects; AddRow is the
        // way to fill it.
        auto* r = static_cast<TCellRow*>(Get(row));
        // The choice is made on the true column, so it still holds when headings are moved or
        // replaced. Columns not named here, such as the row numbers and "Set", keep what the base
        // filled in.
        switch (cell.TrueColumn) {
        case 1:
            cell.n_and_disp.computed_value = static_cast<float>(r->n);
            break;
        case 3:
            cell.word_details[dgso_main] = r->w;
            break;
        case 5:
            cell.data_type = ddt_julian_date;
            cell.textual_date = r->date;
            break;
        }
        return cell;
    }

    // The pointer returned is for the caller's convenience; the list frees the row in Remove, so
    // callers must not delete it.
    TCellRow* AddRow(std::int32_t n, UnicodeString w, double date = 0) {
        auto* row = new TCellRow(this, n, std::move(w), date);
        Add(row);
        return row;
    }

    void AddHeading(const UnicodeString& text, std::int16_t original, bool numerical,
                    bool extra_set = false) {
        // The braces start the record from cleared values, so a heading is visible here because
        // heading_visible is set, not by default.
        TGrid_head32 head{};
        head.heading = text;
        head.original_column = original;
        head.numerical = numerical;
        head.heading_visible = 1;
        head.pixel_width96 = 60;
        // Marks the heading as an added set column, beside the predefined one in true column 4.
        // The current-set-column test uses this for "Mine".
        if (extra_set) {
            head.extra_computed = 1;
            head.extra_column_type = tnc_extra_set;
        }
        GridHeadings()->AddOne(head);
    }

    bool reversed = false;
};

// Holds three rows with counts 10, 20 and 30. Alpha alone has a date; beta and gamma keep the
// default 0, so tests can compare a shown date with a missing one.
class GridCells : public ::testing::Test {
protected:
    GridCells() : list(CreateKNList<TCellList>()) {
        list->AddRow(10, u"alpha", JulianDateRoutines::YearMonthDayToJulianAddingConst({2020, 5, 17}));
        list->AddRow(20, u"beta");
        list->AddRow(30, u"gamma");
    }
    // Takes the grid row by value, so the list index that DrawgridDataRec writes back is dropped.
    // Tests that need that index call DrawgridDataRec with a variable of their own.
    TGrid_data_rec Cell(std::int32_t column, std::int32_t grid_row) {
        return list->DrawgridDataRec(column, grid_row, grid_zudedevance);
    }

    std::unique_ptr<TCellList> list;
};

TEST_F(GridCells, TheCornerShowsNAndTheRowNumberColumnItsRow) {
    const TGrid_data_rec corner = Cell(0, 0);
    EXPECT_EQ(corner.word_details[dgso_main], u"N");
    EXPECT_TRUE(corner.IsEdgeData);
    EXPECT_EQ(corner.data_type, ddt_string);

    // Grid row 5 lies past the three data rows, yet the row-number column still answers 5: its
    // number comes from the grid position and not from the list.
    const TGrid_data_rec five = Cell(0, 5);
    EXPECT_EQ(five.data_type, ddt_number);
    EXPECT_EQ(five.n_and_disp.number_display, gdd_as_integer);
    EXPECT_EQ(five.n_and_disp.computed_value, 5.0f);

    const TGrid_data_rec heading = Cell(2, 0);
    EXPECT_TRUE(heading.IsEdgeData);
    EXPECT_EQ(heading.word_details[dgso_main], u"Word");
}

TEST_F(GridCells, GridRowsShowTheDataRowBeforeThemAndOnlyRowsWithinTheList) {
    // A variable is needed here to see the conversion: grid row 1 goes in and list index 0 comes
    // back.
    std::int32_t row = 1;
    const TGrid_data_rec first = list->DrawgridDataRec(1, row, grid_zudedevance);
    EXPECT_EQ(row, 0);
    EXPECT_TRUE(first.DataOK);
    EXPECT_EQ(first.n_and_disp.computed_value, 10.0f);
    EXPECT_TRUE(Cell(2, 1).IsMainWordColumn);
    // With three rows the last good grid row is 3, equal to Count(), because the heading takes row
    // 0. Grid row 4 is the first one without data.
    EXPECT_TRUE(Cell(1, list->Count()).DataOK);
    EXPECT_FALSE(Cell(1, list->Count() + 1).DataOK);
    EXPECT_EQ(list->TotalRowCount(grid_zudedevance), 3);
}

TEST_F(GridCells, RowFlagsReachTheCell) {
    // The private object holds the flags and is made on demand, so it has to exist before
    // PrivateObj() is used. Row 1 is left without one on purpose, to show that such a row reads as
    // unmarked.
    list->Get(0)->EnsurePrivateObjExists();
    list->Get(0)->PrivateObj()->SetMarcacao(1);
    list->Get(2)->EnsurePrivateObjExists();
    list->Get(2)->PrivateObj()->SetMarcacao(2);
    list->Get(2)->PrivateObj()->SetDeleted(true);
    list->Get(2)->SetABookMarknumber(3);

    // The two marks exclude each other: marcacao 1 gives sf_first_marked without sf_marked, while
    // 2 gives sf_marked.
    EXPECT_TRUE(list->GetSpecialFeatures(0).Contains(sf_first_marked));
    EXPECT_FALSE(list->GetSpecialFeatures(0).Contains(sf_marked));
    EXPECT_EQ(Cell(1, 1).marcacao, 1);
    EXPECT_TRUE(list->GetSpecialFeatures(2).Contains(sf_marked));
    // Grid row 3 is list index 2, the row that was marked, deleted and bookmarked above.
    const TGrid_data_rec third = Cell(1, 3);
    EXPECT_EQ(third.marcacao, 2);
    EXPECT_TRUE(third.deleted);
    EXPECT_EQ(third.bookmark, 3);
    EXPECT_TRUE(list->GetSpecialFeatures(1).Empty());
    EXPECT_EQ(Cell(1, 2).marcacao, 0);
}

TEST_F(GridCells, CategoryColoursShowOnlyInSetColumns) {
    // Both colours are stored on the same row, one for true column 4 and one for 1. The second
    // never reaches its cell, because column 1 is not a set column and its background stays 0.
    list->Get(1)->SetCategoryColour(0x00FF00, 4);
    list->Get(1)->SetCategoryColour(0x0000FF, 1);
    ASSERT_TRUE(list->IsASetColumnColumn(4));
    EXPECT_FALSE(list->IsASetColumnColumn(1));
    const TGrid_data_rec set_cell = Cell(4, 2);
    EXPECT_EQ(set_cell.GridHeading.user_specified_background, 0x00FF00);
    EXPECT_TRUE(set_cell.GridHeading.has_custom_colours);
    EXPECT_EQ(Cell(1, 2).GridHeading.user_specified_background, 0);
}

TEST_F(GridCells, NumberCellsOutOfUseBecomeNotApplicableAndDecimalsFitTheDisplay) {
    struct Case {
        float value;
        TNumberDisplay display;
        std::uint8_t decimals;
        bool non_applicable;
        const char16_t* word;
        std::uint8_t decimals_after;
    };
    // The first two values lead to a cell that does not apply, with an empty word in one and "n/a"
    // in the other. For the rest the display decides: a float or per cent with 0 decimals gets 1,
    // a float with 3 keeps 3, and an integer with 2 drops to 0.
    const std::vector<Case> cases = {
        {-999998.0f, gdd_only_as_float, 2, true, u"", 2}, {-999999.0f, gdd_as_integer, 0, true, u"n/a", 0},
        {3.5f, gdd_only_as_float, 0, false, u"", 1},      {3.5f, gdd_only_as_float, 3, false, u"", 3},
        {7.0f, gdd_as_integer, 2, false, u"", 0},         {0.5f, gdd_per_cent, 0, false, u"", 1},
    };
    for (const Case& c : cases) {
        TGrid_data_rec cell;
        cell.data_type = ddt_number;
        cell.n_and_disp.computed_value = c.value;
        cell.n_and_disp.number_display = c.display;
        cell.GridHeading.decimals = c.decimals;
        CheckForDontShowConstAndDecimals(cell);
        EXPECT_EQ(cell.NonApplicable, c.non_applicable) << c.value;
        // The word is compared just for cells that do not apply, and the decimals just for the
        // others, so decimals_after has no effect in the first two cases.
        if (c.non_applicable)
            EXPECT_EQ(cell.word_details[dgso_main], c.word) << c.value;
        else
            EXPECT_EQ(cell.GridHeading.decimals, c.decimals_after) << c.value;
    }
}

TEST_F(GridCells, MissingNumbersOfFilesAreCorrected) {
    EXPECT_EQ(NFilesCorrected(4, false), 4);
    EXPECT_EQ(NFilesCorrected(0, true), 1);
    // A zero count that may not be corrected to 1 becomes -999999, the value that the decimals
    // test above sees turned into "n/a" in an integer cell.
    EXPECT_EQ(NFilesCorrected(0, false), -999999);
}

TEST_F(GridCells, SelectedGridRowsBecomeListIndexes) {
    auto values = [](const T1LongintList& l) {
        std::vector<std::int32_t> v;
        for (int i = 0; i < l.Count(); ++i)
            v.push_back(l.GetAValue(i));
        return v;
    };
    TGridRect selection;
    selection.Top = 3;
    selection.Bottom = 5;
    // Both ends of the selection count, and one is taken off each grid row: 3 to 5 gives 2, 3, 4.
    // Indexes 3 and 4 lie past this three-row list, so the result is not cut to the list's length.
    EXPECT_EQ(values(*list->CopyOfTheSelectedRows(selection, grid_zudedevance)),
              (std::vector<std::int32_t>{2, 3, 4}));
    // An explicit list of grid rows replaces the rectangle and keeps its own order: 7 and 2 become
    // 6 and 1. An empty one counts as not given, so the next call falls back to the rectangle.
    EXPECT_EQ(
        values(*list->CopyOfTheSelectedRows(selection, grid_zudedevance, std::vector<std::int32_t>{7, 2})),
        (std::vector<std::int32_t>{6, 1}));
    EXPECT_EQ(values(*list->CopyOfTheSelectedRows(selection, grid_zudedevance, std::vector<std::int32_t>{})),
              (std::vector<std::int32_t>{2, 3, 4}));
    selection.Bottom = 2;
    // A rectangle whose bottom lies above its top gives an empty list rather than a null pointer.
    EXPECT_EQ(list->CopyOfTheSelectedRows(selection, grid_zudedevance)->Count(), 0);
}

TEST_F(GridCells, EntryDetailsJoinTheShownColumnsWithTheirHeadings) {
    // The date as the heading's timeline basis (0 here) shows it.
    const UnicodeString date_text =
        JulianDateRoutines::JulianToStringRemovingConst(0, false, static_cast<TCellRow*>(list->Get(0))->date);
    ASSERT_NE(date_text.find(u"2020"), UnicodeString::npos) << Utf16ToUtf8(date_text);
    // The argument is a grid row, so 1 is alpha. The hidden "Set" column is left out of this text.
    EXPECT_EQ(list->EntryDetailsAsString(1), u"N: 1\tFreq.: 10\tWord: alpha\tDate: " + date_text);
    EXPECT_EQ(list->EntryDetailsAsString(2), u"N: 2\tFreq.: 20\tWord: beta\tDate: ??");

    const std::vector<TGrid_data_rec> cells = list->EntryDetailsAsGridDataRecs(3);
    // Unlike the text, the records include the hidden column, hence five. They are in grid order,
    // so cells[2] is "Word".
    ASSERT_EQ(cells.size(), 5u);
    EXPECT_EQ(cells[2].word_details[dgso_main], u"gamma");
    EXPECT_TRUE(list->EntryDetailsAsGridDataRecs(list->Count() + 1).empty()) << "a row past the list";
}

TEST_F(GridCells, TagTreatmentsPlaceTheRowsTagsAroundTheWord) {
    struct Case {
        TVoxtalTagVisibility treatment;
        const char16_t* prefix;
        bool show_prefix;
        const char16_t* word;
        bool show_word;
        const char16_t* suffix;
        bool show_suffix;
    };
    const std::vector<Case> cases = {
        {wltd_no_tags, u"", false, u"alpha", true, u"", false},
        {wltd_tags_as_prefix, u"<b>", true, u"alpha", true, u"", false},
        {wltd_tags_as_suffix, u"", false, u"alpha", true, u"<b>", true},
        {wltd_only_tags, u"<b>", true, u"", false, u"", false},
    };
    for (const Case& c : cases) {
        // A fresh cell for each case, as the formatting changes the record it is given. Grid row 1
        // here and list index 0 in the next call are the same row, alpha.
        TGrid_data_rec cell = Cell(2, 1);
        list->FormatDrawGridDataRecPrefixEtcForTagTreatment(cell, 0, c.treatment);
        EXPECT_EQ(cell.word_details[dgso_prefix], c.prefix) << int(c.treatment);
        EXPECT_EQ(cell.Show_prefix, c.show_prefix) << int(c.treatment);
        EXPECT_EQ(cell.word_details[dgso_main], c.word) << int(c.treatment);
        EXPECT_EQ(cell.show_word, c.show_word) << int(c.treatment);
        EXPECT_EQ(cell.word_details[dgso_suffix], c.suffix) << int(c.treatment);
        EXPECT_EQ(cell.show_suffix, c.show_suffix) << int(c.treatment);
    }
}

TEST_F(GridCells, HeadingOperationsIgnoreColumnsOutsideTheHeadings) {
    EXPECT_FALSE(list->CanEdit(1));
    EXPECT_EQ(list->ColumnBeingEdited(), -1);
    list->GridHeadings()->SetEditable(2, tanto_faz);
    EXPECT_TRUE(list->CanEdit(2));
    EXPECT_EQ(list->ColumnBeingEdited(), 2);
    EXPECT_FALSE(list->GetColumnBeingEditedIsNumerical());
    EXPECT_FALSE(list->CanEdit(99));
    EXPECT_EQ(list->GetColumnSortStateAscending(99), quem_sabe);
    EXPECT_EQ(list->Original_Column(2), 3);
    EXPECT_EQ(list->Original_Column(-1), -1);
    // True column 0 answers 4, the same number that PredefinedSetColumnNumber gives.
    EXPECT_EQ(list->CheckedTrueColumnNumber(0), 4);
    list->SetHeaderColumnVisible(99, false);
    list->SetHeaderColumnVisible(0, false);
    EXPECT_TRUE(list->GridHeadings()->GetVisible(0)) << "the row-number column stays";
    EXPECT_EQ(HeadingFromNumberType(gdd_per_cent), u"%");
    EXPECT_EQ(HeadingFromNumberType(gdd_as_integer), u"");
}

TEST_F(GridCells, ARowsNumberTakesTheDecimalsOfItsColumnsHeading) {
    // The base list's value of every cell is 1.
    list->GridHeadings()->SetDecimals(1, 2);
    // TCellRow overrides GetAWordAsString, so a plain base row is needed to reach the base's
    // number formatting. It is never added to the list, which therefore does not free it, and it
    // goes out of scope before the fixture's list.
    TKNBaseListObject plain(list.get(), nullptr);
    EXPECT_EQ(plain.GetAWordAsString(0, 1), UnicodeString(u"1") + FormatSettings.DecimalSeparator + u"00");
    EXPECT_EQ(plain.GetAWordAsString(0, 99), u"1") << "a column without a heading";
}

TEST_F(GridCells, TheCurrentGridRowIsKeptOrCleared) {
    list->SetCurrentGridRow(1, true);
    EXPECT_EQ(list->current_grid_row, 1);
    list->SetCurrentGridRow(1, false);
    EXPECT_EQ(list->current_grid_row, -1);
    list->SetCurrentGridRow(99, true);
    EXPECT_EQ(list->current_grid_row, -1);
}

TEST_F(GridCells, EntryDetailsDescribeTheRowAGridRowShows) {
    list->Get(1)->EnsurePrivateObjExists();
    TPrivateObj& details = *list->Get(1)->PrivateObj();
    details.SetMarcacao(2);
    details.SetMatched(true);
    details.SetDeleted(true);
    details.SetJoinedElsewhere(true);

    const TKNEntryDetailsRec beta = list->AnEntryDetails(2);
    EXPECT_EQ(beta.main_word, u"<b>beta!");
    // Beta's count is 20, and MainNTexts divides it by 10, which gives the 2 below.
    EXPECT_EQ(beta.main_freq, 20);
    EXPECT_EQ(beta.main_n_texts, 2);
    EXPECT_EQ(beta.main_details.marcacao, 2);
    EXPECT_TRUE(beta.main_details.matched && beta.main_details.deleted && beta.main_details.joined_elsewhere);

    const TKNEntryDetailsRec alpha = list->AnEntryDetails(1);
    EXPECT_EQ(alpha.main_word, u"<b>alpha!");
    EXPECT_EQ(alpha.main_details.marcacao, 0);
    EXPECT_FALSE(alpha.main_details.matched || alpha.main_details.deleted ||
                 alpha.main_details.joined_elsewhere);

    list->reversed = true; // grid row 1 now shows the last row
    EXPECT_EQ(list->AnEntryDetails(1).main_word, u"<b>gamma!");

    // The rows are still reversed here. Grid rows 0 and 4 stand for indexes -1 and 3, which
    // reversing turns into 3 and -1, so both stay outside 0 to 2.
    for (std::int32_t outside : {0, list->Count() + 1}) {
        const TKNEntryDetailsRec none = list->AnEntryDetails(outside);
        EXPECT_TRUE(none.main_word.empty()) << outside;
        EXPECT_EQ(none.main_freq, 0) << outside;
    }
}

TEST_F(GridCells, TheCurrentSetColumnIsReportedByHeadingAndGridPosition) {
    TCurrentSetColumnInfo info = list->GetCurrentSetColumnInfo();
    EXPECT_EQ(info.heading, u"Set");
    EXPECT_EQ(info.current_column, 4);

    list->AddHeading(u"Mine", 7, false, true);
    // Adding a heading does not refresh the set-column numbers by itself here; this call makes
    // "Mine" known and current. It is then reported at grid place 5, not under its true column 7.
    list->RecomputeColumnSetnums(); // the extra set column becomes current
    info = list->GetCurrentSetColumnInfo();
    EXPECT_EQ(info.heading, u"Mine");
    EXPECT_EQ(info.current_column, 5);

    list->ColumnSetnums().SetCurrentItem(0);
    EXPECT_EQ(list->GetCurrentSetColumnInfo().heading, u"Set");

    // A set column without a heading, or none at all, gives an empty record.
    for (bool clear : {false, true}) {
        // The first pass makes true column 9 current, for which no heading was added, and the
        // second empties the numbers altogether.
        if (clear)
            list->ColumnSetnums().Clear();
        else
            list->ColumnSetnums().AddOneAndSetCountCurrent(9);
        info = list->GetCurrentSetColumnInfo();
        EXPECT_TRUE(info.heading.empty()) << clear;
        EXPECT_EQ(info.current_column, 0) << clear;
    }
}

TEST_F(GridCells, StatisticsExportHeaderNamesTheListTheUserAndTheRows) {
    // -1 asks for the whole list. Other arguments are list indexes shown one higher, so 1 gives
    // "Row 2", and 9, past the list, gives "Row 10: " with no word.
    const std::pair<std::unique_ptr<TStringList>, bool> all = list->SelectedStatsFilenames(-1);
    EXPECT_FALSE(all.second);
    const TStringList& lines = *all.first;
    ASSERT_EQ(lines.Count(), 4);
    EXPECT_EQ(lines[0], ListTypeAsString(lt_word_list));
    const UnicodeString user_end = u": (" + Registry_Current_User() + u") ***";
    EXPECT_TRUE(lines[1].starts_with(u"*** ")) << Utf16ToUtf8(lines[1]);
    EXPECT_TRUE(lines[1].ends_with(user_end)) << Utf16ToUtf8(lines[1]);
    EXPECT_GT(lines[1].size(), UnicodeString(u"*** ").size() + user_end.size()); // the date and time
    EXPECT_EQ(lines[2], u"line 1 to 3");
    EXPECT_EQ(lines[3], u"");

    const auto one = list->SelectedStatsFilenames(1);
    ASSERT_EQ(one.first->Count(), 4);
    EXPECT_EQ((*one.first)[2], u"Row 2: beta");
    EXPECT_EQ((*list->SelectedStatsFilenames(9).first)[2], u"Row 10: ");
}

// The shipped heading tables call the row-number column a text column;
// its cells still show the row number, and the column totals leave it out.
TEST(GridCellsWithStandardHeadings, TheRowNumberColumnShowsTheRowAndHasNoTotals) {
    for (TKorvaneList type : {lt_word_list, lt_zudedevance_list, lt_keyword_list}) {
        TGrid_header_array standard;
        StandardGridHeaderArray(type, standard);
        ASSERT_GT(standard.size(), 2u);
        auto headings = std::make_unique<TGridHeaderList>(type);
        for (const TGrid_head32& head : standard)
            headings->AddOne(head);
        ASSERT_EQ(headings->OriginalColumnNumber(0), 0);
        ASSERT_FALSE(headings->GetANumerical(0)) << "the shipped row-number heading is not numerical";

        auto list = CreateKNList<TCellList>();
        // The list takes over the headings, which replace the five that the TCellList constructor
        // added.
        list->SetGridHeadings(std::move(headings));
        for (int n = 0; n < 6; ++n)
            list->AddRow(n, u"w");
        for (std::int32_t grid_row : {1, 5, 6}) {
            std::int32_t row = grid_row;
            const TGrid_data_rec cell = list->DrawgridDataRec(0, row, grid_zudedevance);
            EXPECT_EQ(cell.data_type, ddt_number) << grid_row;
            EXPECT_EQ(cell.n_and_disp.number_display, gdd_as_integer);
            EXPECT_EQ(cell.n_and_disp.computed_value, static_cast<float>(grid_row));
            EXPECT_EQ(cell.GridHeading.decimals, 0);
            EXPECT_TRUE(cell.DataOK);
            EXPECT_EQ(row, grid_row - 1);
        }
        std::int32_t corner_row = 0;
        EXPECT_EQ(list->DrawgridDataRec(0, corner_row, grid_zudedevance).word_details[dgso_main], u"N");

        // Even a heading that calls the row-number column numerical, moved
        // away from the first place, gets no statistics.
        list->GridHeadings()->SetANumerical(0, true);
        // Both headings are copied out before either is written back, since the first SetDatum
        // would otherwise overwrite the one still to be moved.
        TGrid_head32 first, second;
        list->GridHeadings()->GetDatum(0, first);
        list->GridHeadings()->GetDatum(1, second);
        list->GridHeadings()->SetDatum(0, second);
        list->GridHeadings()->SetDatum(1, first);
        list->ComputeColumnTotals(4);
        EXPECT_EQ(list->GridHeadings()->GetColumnData(1).descriptives[gc_total], 0.0f);
        EXPECT_EQ(list->GetColumnTotalDataForGrid(0, 1).word_details[dgso_main], u"Total");
        int numerical = 0;
        // Places 0 and 1 were just swapped, so the check starts after them. The six rows hold n
        // from 0 to 5, which would add up to 15; a total of 6 shows that the base's value of 1 per
        // row is what gets summed.
        for (int h = 2; h < list->GridHeadings()->Count(); ++h)
            if (list->GridHeadings()->GetANumerical(h)) {
                ++numerical;
                EXPECT_EQ(list->GridHeadings()->GetColumnData(h).descriptives[gc_total], 6.0f)
                    << "each row counts 1 in the base";
            }
        // Guards against a heading table without numerical columns, for which the loop above would
        // check nothing.
        EXPECT_GT(numerical, 0);
    }
}

} // namespace
} // namespace kn
