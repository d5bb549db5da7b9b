/*
 * Checks how a condition, made of two requirements and a link between them, is evaluated, saved
 * and applied to the rows of a list. The small builders make conditions whose outcome is known, so
 * the first tests need no list at all. The stream tests pin the saved bytes by offset, because
 * stored files depend on them. The last group runs CheckAllForCondition over a five-row list,
 * where the action number and the three flags decide whether rows are deleted, marked, coloured or
 * just found. That run also obeys global_panic_state, which is shared by the whole process.
 */
#include "genpack1/Useful_classes_base.h"
#include "genpack1/colour_utils.h"
#include "genpack3/search_categorising.h"
#include "genpack3/work_KN_base.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace kn {
namespace search_categorising_test {

// A requirement on the row's marked flag, so a test sets its result directly.
TSearchRequirementRec FlagRequirement(bool row_is_marked) {
    // The sought flag is set and the actual one stays at its default, so the argument alone
    // decides whether the requirement is met.
    TSearchRequirementRec r;
    r.how = ccp_is_marked;
    r.is_marked = row_is_marked ? 1 : 0;
    return r;
}

// A default record has no kind of search chosen, and the evaluation skips it.
TSearchRequirementRec Ignored() {
    return TSearchRequirementRec{};
}

// The link belongs to the pair and not to either requirement, so it is passed apart from them.
TDoubleSearchCategoryRec Condition(const TSearchRequirementRec& a, const TSearchRequirementRec& b,
                                   TSearchRequirementLinkType link) {
    TDoubleSearchCategoryRec c;
    c.requirement[cct_FIRST] = a;
    c.requirement[cct_SECOND] = b;
    c.link_type = link;
    return c;
}

TEST(SearchCategorising, LinkTypesCombineTwoRequirementsAsTheTableGives) {
    // link, first met, second met, condition met
    const std::vector<std::tuple<TSearchRequirementLinkType, bool, bool, bool>> cases = {
        {ccl_and, true, true, true},       {ccl_and, true, false, false},
        {ccl_and, false, true, false},     {ccl_and, false, false, false},
        {ccl_or, true, false, true},       {ccl_or, false, true, true},
        {ccl_or, false, false, false},     {ccl_or, true, true, true},
        {ccl_but_not, true, true, false},  {ccl_but_not, true, false, true},
        {ccl_but_not, false, true, false}, {ccl_but_not, false, false, false},
    };
    // The link is printed as a number with both inputs, since a failure inside the loop would not
    // tell which row of the table it came from.
    for (const auto& [link, a, b, expected] : cases)
        EXPECT_EQ(CategConditionsMet(Condition(FlagRequirement(a), FlagRequirement(b), link)), expected)
            << int(link) << " " << a << " " << b;
}

TEST(SearchCategorising, IgnoredRequirementsAreSkipped) {
    for (auto link : {ccl_and, ccl_or, ccl_but_not}) {
        // A condition with nothing to check is not met, so it selects no rows.
        EXPECT_FALSE(CategConditionsMet(Condition(Ignored(), Ignored(), link))) << int(link);
        // Only the first requirement counts when the second is ignored.
        EXPECT_TRUE(CategConditionsMet(Condition(FlagRequirement(true), Ignored(), link))) << int(link);
        // An ignored second requirement leaves the first one's result as it is, under each of the
        // three links.
        EXPECT_FALSE(CategConditionsMet(Condition(FlagRequirement(false), Ignored(), link))) << int(link);
    }
    // With the first ignored, only "or" lets the second decide.
    EXPECT_TRUE(CategConditionsMet(Condition(Ignored(), FlagRequirement(true), ccl_or)));
    // The ignored first requirement counts as not met, and both of these links need it met.
    EXPECT_FALSE(CategConditionsMet(Condition(Ignored(), FlagRequirement(true), ccl_and)));
    EXPECT_FALSE(CategConditionsMet(Condition(Ignored(), FlagRequirement(true), ccl_but_not)));
}

TEST(SearchCategorising, OppositeOnEqualsMeetsEveryOtherText) {
    TSearchRequirementRec r;
    r.how = ccp_Equals;
    r.s_seek_base = u"cat";
    // The result is turned round after the comparison, so the empty text, which doesn't equal
    // "cat", meets the requirement as well.
    r.opposite = 1;
    for (const auto& [text, met] : std::vector<std::pair<UnicodeString, bool>>{
             {u"cat", false}, {u"dog", true}, {u"", true}, {u"cats", true}}) {
        r.s_actual = text;
        EXPECT_EQ(CategConditionsMet(Condition(r, Ignored(), ccl_and)), met);
    }
}

TEST(SearchCategorising, TextRequirementsCompareOrdinally) {
    TSearchRequirementRec r;
    // These two texts are the bounds for ccp_Between and both belong to the range: "ab" and "c"
    // are met, but "ca" sorts after "c" and is not. The other text searches use just the first
    // one.
    r.s_seek_base = u"ab";
    r.s_seek_high = u"c";
    // how, actual text, met
    const std::vector<std::tuple<TSearchRequirementSeeks, UnicodeString, bool>> cases = {
        {ccp_StartsWith, u"abc", true},       {ccp_StartsWith, u"a", false},
        {ccp_StartsWith, u"Abc", false},      {ccp_EndsWith, u"cab", true},
        {ccp_EndsWith, u"abc", false},        {ccp_Between, u"b", true},
        {ccp_Between, u"ab", true},           {ccp_Between, u"c", true},
        {ccp_Between, u"ca", false},          {ccp_GreaterThan, u"b", true},
        {ccp_LessThan, u"aa", true},          {ccp_FoundAnywhereIn, u"x ab y", true},
        {ccp_WordLengthEquals, u"abc", true}, {ccp_WordLengthGreaterThan, u"abc", false},
    };
    // The word length searches compare with this number: "abc" has 3 letters, so it equals 3 but
    // is not greater than 3. The other kinds in the table leave it alone.
    r.n_seek_low = 3;
    for (const auto& [how, text, met] : cases) {
        r.how = how;
        r.s_actual = text;
        EXPECT_EQ(CategConditionsMet(Condition(r, Ignored(), ccl_and)), met) << int(how);
    }
}

TEST(SearchCategorising, NumericalRequirementsUseTheOtherColumnWhenAsked) {
    TSearchRequirementRec r;
    // Makes the comparison use the n_ fields in place of the texts.
    r.data_numerical = 1;
    r.how = ccp_Between;
    r.n_seek_low = 10;
    r.n_seek_high = 20;
    r.n_actual = 15;
    EXPECT_TRUE(CategConditionsMet(Condition(r, Ignored(), ccl_and)));
    r.Compare_with_OtherDataColumn = 1;
    // The other column replaces the low bound while the high one stays 20, so the range is 16 to
    // 20 and 15 falls outside.
    r.n_other_data_column_actual = 16; // now the low bound
    EXPECT_FALSE(CategConditionsMet(Condition(r, Ignored(), ccl_and)));
    r.how = ccp_Equals;
    // For ccp_Equals the other column is the value sought: 15 against 15, not against the stored
    // 10.
    r.n_other_data_column_actual = 15;
    EXPECT_TRUE(CategConditionsMet(Condition(r, Ignored(), ccl_and)));
    r.how = ccp_GreaterThan;
    // 15 is greater than -2; a negative value in the other column is a limit like any other.
    r.n_other_data_column_actual = -2;
    EXPECT_TRUE(CategConditionsMet(Condition(r, Ignored(), ccl_and)));
}

TEST(SearchCategorising, AnyConditionsMetCollectsColoursAndCounts) {
    TSearchCategoryRecArrayArray conditions = {
        Condition(FlagRequirement(true), Ignored(), ccl_and),
        Condition(FlagRequirement(false), Ignored(), ccl_and),
        Condition(FlagRequirement(true), Ignored(), ccl_and),
    };
    // The colours sit on the first requirement of each condition, and a met condition hands that
    // colour on.
    conditions[0].requirement[cct_FIRST].colour = 0x0000FF;
    conditions[2].requirement[cct_FIRST].colour = 0x00FF00;
    TConditionsMetRecArray met;
    AnyCategConditionsMet(conditions, met);
    // The second call shows that results are added to the array and not put in place of the old
    // ones: two conditions met, twice, give 4 entries. The found counter of a met requirement
    // likewise goes up by one with each call, to 2. A caller that wants one row's results has to
    // start with an empty array.
    AnyCategConditionsMet(conditions, met);
    ASSERT_EQ(met.size(), 4u);
    EXPECT_EQ(met[0].colour, 0x0000FF);
    EXPECT_EQ(met[1].colour, 0x00FF00);
    EXPECT_EQ(conditions[0].requirement[cct_FIRST].found, 2);
    EXPECT_EQ(conditions[1].requirement[cct_FIRST].found, 0);
}

TEST(SearchCategorising, MeanColourMixesInTurn) {
    // No colours at all give white, and a single one comes back unchanged.
    EXPECT_EQ(MeanColourOf({}), 0xFFFFFF);
    EXPECT_EQ(MeanColourOf({{0x123456}}), 0x123456);
    const TColor two = MixColors(0x0000FF, 0xFF0000, 128);
    EXPECT_EQ(MeanColourOf({{0x0000FF}, {0xFF0000}}), two);
    // The third colour is mixed with the result of the first two, so the outcome depends on the
    // order and is not an even average of three.
    EXPECT_EQ(MeanColourOf({{0x0000FF}, {0xFF0000}, {0x00FF00}}), MixColors(two, 0x00FF00, 128));
}

TEST(SearchCategorising, NearestContextTakesTheOccurrenceNearestTheMidpoint) {
    const UnicodeString line = u"cat a b c d e f cat z";
    // A word that doesn't occur gives an empty text.
    EXPECT_EQ(NearestContextToMidpoint(ccp_FoundWithinNWordsOf, line, u"dog", 1, 10, {}, {}), u"");
    // "cat" occurs at both ends of the line and only the second one has "z" beside it, so "z" in
    // the result tells which occurrence was taken. Moving the midpoint from 15 to 3 moves the
    // choice from the second to the first.
    const UnicodeString near_end =
        NearestContextToMidpoint(ccp_FoundWithinNWordsOf, line, u"cat", 1, 15, {}, {});
    const UnicodeString near_start =
        NearestContextToMidpoint(ccp_FoundWithinNWordsOf, line, u"cat", 1, 3, {}, {});
    EXPECT_NE(near_end.find(u"z"), UnicodeString::npos);
    EXPECT_EQ(near_start.find(u"z"), UnicodeString::npos);
    EXPECT_NE(near_start.find(u"cat"), UnicodeString::npos);
}

TEST(SearchCategorising, IdenticalRequirementsCompareStoredBytesAndSoughtTexts) {
    TSearchRequirementRec a;
    a.how = ccp_Equals;
    a.s_seek_base = u"x";
    TSearchRequirementRec b = a;
    b.s_actual = u"row text"; // the row's value is not part of the requirement
    EXPECT_TRUE(IdenticalSearchRequirements(a, b));
    b.neighbour_word = u"y";
    EXPECT_FALSE(IdenticalSearchRequirements(a, b));
    // Starts again from the equal record, so that word_span is the single difference tested.
    b = a;
    b.word_span = 3;
    EXPECT_FALSE(IdenticalSearchRequirements(a, b));
}

// Takes the whole content by its size, wherever the stream's position is.
std::string StreamBytes(TMemoryStream& s) {
    return std::string(static_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
}

TEST(SearchCategorising, SavedHolderHasCountRecordsAndTexts) {
    TDoubleSearchCategoryRec c = Condition(FlagRequirement(true), FlagRequirement(false), ccl_or);
    c.requirement[cct_FIRST].s_seek_base = u"ab";
    c.requirement[cct_FIRST].colour = 0x112233;
    c.text_version[0] = u"not saved";
    TMemoryStream s;
    ASSERT_TRUE(TRequirementsArrayHolder(c).SaveToStream(s));
    const std::string bytes = StreamBytes(s);
    // count, 104 bytes, "ab" (count 2 + 4 bytes), 104 bytes, "" (count 0)
    ASSERT_EQ(bytes.size(), 4u + 104 + 8 + 104 + 4);
    // The leading count is 2, one for each requirement, as a 4-byte number with the lowest byte
    // first.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x02\x00\x00\x00", 4));
    // The first record starts at byte 4 and its colour lies 4 bytes further in. 0x112233 is stored
    // lowest byte first, hence 33 22 11 00.
    EXPECT_EQ(bytes.substr(4 + 4, 4), std::string("\x33\x22\x11\x00", 4));
    // The link has no place of its own in the layout: it travels in byte 49 of the first record.
    EXPECT_EQ(bytes[4 + 49], char(ccl_or));
    // The last 4 of the 104 bytes are written as zeros; the text itself follows the record.
    EXPECT_EQ(bytes.substr(4 + 100, 4), std::string(4, '\0'));
    // The text's count is in 16-bit units and not in bytes: 2 for "ab", then 4 bytes.
    EXPECT_EQ(bytes.substr(4 + 104, 8), std::string("\x02\x00\x00\x00"
                                                    "a\0b\0",
                                                    8));

    // Saving leaves the position at the end, so loading without this would find nothing to read.
    s.SetPosition(0);
    TRequirementsArrayHolder back;
    ASSERT_TRUE(back.LoadFromStream(s));
    EXPECT_EQ(back.data.link_type, ccl_or);
    EXPECT_TRUE(IdenticalSearchRequirements(back.data.requirement[0], c.requirement[0]));
    EXPECT_TRUE(IdenticalSearchRequirements(back.data.requirement[1], c.requirement[1]));
    // text_version is not part of the saved data, so a loaded holder has it empty.
    EXPECT_EQ(back.data.text_version[0], u"");
}

TEST(SearchCategorising, HolderFromOlderFilesReadsAsAndAndDamageIsRefused) {
    TDoubleSearchCategoryRec c = Condition(FlagRequirement(true), FlagRequirement(true), ccl_but_not);
    TMemoryStream s;
    ASSERT_TRUE(TRequirementsArrayHolder(c).SaveToStream(s));
    std::string bytes = StreamBytes(s);
    // Clears the link byte of the first record; a zero there has to read as "and", not as a
    // damaged link.
    bytes[4 + 49] = 0;
    // Each call gets a fresh stream set back to its start, so the variants can't affect one
    // another through the position.
    auto read = [](const std::string& b, TRequirementsArrayHolder& h) {
        TMemoryStream m;
        m.WriteBuffer(b.data(), static_cast<std::int64_t>(b.size()));
        m.SetPosition(0);
        return h.LoadFromStream(m);
    };
    TRequirementsArrayHolder h;
    ASSERT_TRUE(read(bytes, h));
    EXPECT_EQ(h.data.link_type, ccl_and);

    std::string three = bytes;
    // The holder has room for exactly two requirements, so a count of 3 is refused.
    three[0] = 3;
    EXPECT_FALSE(read(three, h));
    // One byte short cuts into the count of the last text, and the load must report that.
    EXPECT_FALSE(read(bytes.substr(0, bytes.size() - 1), h));
    std::string huge_text = bytes;
    // The four bytes make a count of 0x7F7F7F7F, about 2.1 thousand million units. The load has to
    // compare it with what is left in the stream and answer false.
    std::memset(&huge_text[4 + 104], 0x7F, 4); // a text count far beyond the stream
    EXPECT_FALSE(read(huge_text, h));
}

// A row with a word (column 1) and a frequency (column 2).
class TWordRow : public TKNBaseListObject {
public:
    // The row is given its list, as the base class asks, but no second object.
    TWordRow(TKNBaseDataClass* list, UnicodeString w, float f)
        : TKNBaseListObject(list, nullptr), word(w), freq(f) {}
    // Columns other than 1 give an empty text, so a text requirement on the wrong column finds
    // nothing to match.
    UnicodeString GetAWordPlusAffixesAsString(std::int32_t, std::int32_t column) override {
        return column == 1 ? word : UnicodeString();
    }
    // Columns other than 2 give 0 in place of the frequency.
    TNumberDisplayAndSinglesRec GetAValueAsSingle(std::int32_t, std::int32_t column) override {
        TNumberDisplayAndSinglesRec r;
        r.computed_value = column == 2 ? freq : 0;
        return r;
    }
    UnicodeString word;
    float freq;
};

class TWordList : public TKNBaseDataClass {
public:
    // The list owns its rows: they are made with new here and deleted in Remove.
    explicit TWordList(const std::vector<std::pair<UnicodeString, float>>& rows)
        : TKNBaseDataClass(nullptr, grid_zudedevance, lt_word_list, 0) {
        for (const auto& [w, f] : rows)
            Add(new TWordRow(this, w, f));
    }
    // Cleared here because virtual calls made from the base destructor would no longer reach this
    // class's Remove.
    ~TWordList() override { Clear(); }
    void Remove(std::int32_t index) override {
        // The pointer is fetched before the base takes the row out, as the index would mean
        // another row afterwards. An index out of range gives null, which delete accepts.
        TKNBaseListObject* row = index >= 0 && index < Count() ? Get(index) : nullptr;
        TKNBaseDataClass::Remove(index);
        delete row;
    }
    // The same column number that the colour test reads back through GetCategory(4).
    std::int32_t PredefinedSetColumnNumber() override { return 4; }
    // Sorting does nothing, so the row numbers used in the tests stay those of the fixture.
    void DoASort(std::int32_t, std::int32_t, std::int32_t) override {}
};

TDoubleSearchCategoryRec WordEquals(const UnicodeString& word, TColor colour) {
    TSearchRequirementRec r;
    r.how = ccp_Equals;
    r.original_data_column = 1;
    r.s_seek_base = word; // upper case: the row's text is upper-cased
    r.colour = colour;
    return Condition(r, Ignored(), ccl_and);
}

class CheckAllConditions : public ::testing::Test {
protected:
    // Built anew for each test, so marks and deletions don't carry over. With case ignored, "cat"
    // is in rows 0, 2 and 3.
    TWordList list{{{u"cat", 5}, {u"dog", 9}, {u"cat", 1}, {u"Cat", 7}, {u"emu", 2}}};
};

TEST_F(CheckAllConditions, DeleteActionMarksEveryMatchingRowDeletedAndCounts) {
    TSearchCategoryRecArrayArray conditions = {WordEquals(u"CAT", 0)};
    const TIntegerAndTotalRec r = CheckAllForCondition(list, conditions, 0, 85, false, false, false);
    // No row was searched for, so n is -1; the matches are counted in total.
    EXPECT_EQ(r.n, -1);
    EXPECT_EQ(r.total, 3);
    // 3 matching rows out of 5 are 60 percent.
    EXPECT_FLOAT_EQ(conditions[0].requirement[cct_FIRST].found_percent, 60.0f);
    const std::vector<bool> deleted = {true, false, true, true, false};
    for (std::int32_t i = 0; i < list.Count(); ++i)
        EXPECT_EQ(list.Get(i)->IsDeleted(), deleted[static_cast<std::size_t>(i)]) << i;
    EXPECT_TRUE(list.allow_freq_conversion);
    EXPECT_TRUE(list.ListModified.Contains(mod_deleting));
    EXPECT_FALSE(list.ListModified.Contains(mod_display));
}

TEST_F(CheckAllConditions, FindsTheNextRowInEitherDirection) {
    TSearchCategoryRecArrayArray conditions = {WordEquals(u"CAT", 0)};
    // The search starts at row 1, "dog", and goes down to the next match in row 2. FindFromRow
    // keeps that row.
    EXPECT_EQ(CheckAllForCondition(list, conditions, 1, 0, true, true, false).n, 2);
    EXPECT_EQ(list.FindFromRow, 2);
    // A start beyond the last row searching upwards starts at the last row.
    EXPECT_EQ(CheckAllForCondition(list, conditions, 99, 0, true, false, true).n, 3);
    EXPECT_FALSE(list.Get(3)->IsDeleted()); // finding changes nothing
    TSearchCategoryRecArrayArray none = {WordEquals(u"GNU", 0)};
    // The same -1 tells that no row matches.
    EXPECT_EQ(CheckAllForCondition(list, none, 0, 0, true, false, false).n, -1);
    EXPECT_FALSE(list.ListModified.Contains(mod_deleting) || list.ListModified.Contains(mod_display))
        << "finding leaves the list unmodified";
}

TEST_F(CheckAllConditions, MarkAndColourActions) {
    TSearchCategoryRecArrayArray conditions = {WordEquals(u"CAT", 0x0000FF)};
    TSearchRequirementRec big;
    big.how = ccp_GreaterThan;
    big.data_numerical = 1;
    big.original_data_column = 2;
    big.n_seek_low = 4;
    big.colour = 0xFF0000;
    conditions.push_back(Condition(big, Ignored(), ccl_and));

    // The total counts conditions met, not rows: the word matches rows 0, 2 and 3, and a frequency
    // above 4 matches rows 0, 1 and 3.
    EXPECT_EQ(CheckAllForCondition(list, conditions, 0, 18, false, false, false).total, 6); // 3 + 3
    EXPECT_EQ(list.MarcacoesExistentes, 4); // rows 0, 1, 2, 3, each counted once
    // The mark is the number of the condition, counted from 1. Row 0 meets both and keeps the
    // first one's number; row 1 meets just the second.
    EXPECT_EQ(list.Get(0)->PrivateObj()->Marcacao(), 1);
    EXPECT_EQ(list.Get(1)->PrivateObj()->Marcacao(), 2);
    EXPECT_FALSE(list.Get(4)->IsMarked());

    // Marking doesn't flag the display as changed, which lets the next check show that colouring
    // does.
    EXPECT_FALSE(list.ListModified.Contains(mod_display));
    CheckAllForCondition(list, conditions, 0, 194, false, false, false);
    EXPECT_TRUE(list.ListModified.Contains(mod_display));
    EXPECT_FALSE(list.ListModified.Contains(mod_deleting));
    // Row 0 meets both conditions, so its colours are mixed. Rows 2 and 1 meet one each and take
    // that colour as it is.
    EXPECT_EQ(list.Get(0)->GetCategory(4).background_colour, MixColors(0x0000FF, 0xFF0000, 128));
    EXPECT_EQ(list.Get(2)->GetCategory(4).background_colour, 0x0000FF);
    EXPECT_EQ(list.Get(1)->GetCategory(4).background_colour, 0xFF0000);
}

TEST_F(CheckAllConditions, AStopRequestLeavesTheRestUnfound) {
    TSearchCategoryRecArrayArray conditions = {WordEquals(u"CAT", 0)};
    global_panic_state = panic_stop;
    const TIntegerAndTotalRec r = CheckAllForCondition(list, conditions, 0, 85, false, false, false);
    // Put back before the checks, because the state is global and later tests would find their
    // runs stopped too.
    global_panic_state = panic_no_panic;
    EXPECT_EQ(r.total, 0);
    EXPECT_FALSE(list.Get(0)->IsDeleted());
}

} // namespace search_categorising_test
} // namespace kn
