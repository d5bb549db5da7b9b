/*
 * Tests the two searches behind typing in a grid: one finds text anywhere in a row's word, the
 * other only at its beginning. A small list supplies the rows and the comparison, which the
 * searches reach through its FindWordPosFunct table. Both leave the typed text in the list, and
 * fall back on its current row when nothing matches.
 */
#include "genpack3/work_KN_base_sisters.h"
#include "tindral/frame/multi_tool_base_grid.h"

#include <gtest/gtest.h>
#include <initializer_list>

namespace kn {
namespace {

class TWordRow : public TKNBaseListObject {
public:
    TWordRow(TKNBaseDataClass* list, std::u16string w)
        : TKNBaseListObject(list, nullptr), word(std::move(w)) {}
    UnicodeString MainWordOnly() override { return word; }
    std::u16string word;
};

// A UTF-16 list of words whose typed searches compare each row's word by
// the list base's position-aware comparison, as tool lists do.
class TWordRows : public TKNSister {
public:
    TWordRows(std::initializer_list<const char16_t*> words)
        : TKNSister(nullptr, grid_alph_order, lt_word_list, 0) {
        SetUnicode(true);
        FindWordPosFunct[1] = TFindWordPosFunct::Of<&TWordRows::ComparePos>(this);
        for (const char16_t* w : words)
            Add(new TWordRow(this, w));
    }
    // Cleared here because virtual calls still reach this class's Remove, which deletes the rows.
    // In the base destructor they no longer would.
    ~TWordRows() override { Clear(); }
    TKNFileFormat TextFormat() const override { return OwnTextFormat(); }
    void Remove(std::int32_t index) override {
        // The row is fetched before the base takes it out, since afterwards the index would mean
        // another row. A bad index gives null, and deleting null does nothing.
        TKNBaseListObject* row = index >= 0 && index < Count() ? Get(index) : nullptr;
        TKNBaseDataClass::Remove(index);
        delete row;
    }
    std::int32_t ComparePos(TKNBaseListObject* row, bool at_start, bool at_end, bool is_number) {
        // typed_search is false again once a search returns, so the comparison notes here that it
        // was on.
        seen_typed = seen_typed || typed_search;
        return DoAComparePosOfWord(static_cast<TWordRow*>(row)->word.c_str(), at_start, at_end, is_number);
    }
    bool seen_typed = false;
};

TEST(GridTypingFinds, AMissingListGivesMinusOne) {
    EXPECT_EQ(FindWordInList(nullptr, false, u"ca", 0), -1);
    EXPECT_EQ(FindWordFromPosition(nullptr, 0, u"ca"), -1);
}

TEST(GridTypingFinds, FindWordInListFindsTheFirstRowContainingTheTextFromStart) {
    TWordRows list{u"dog", u"Vacation", u"cat", u"scAt", u"cab"};
    struct Case {
        const char16_t* text;
        bool case_sensitive;
        std::int32_t start;
        std::int32_t found;
    } const cases[] = {
        {u"ca", false, 0, 1}, {u"ca", false, 2, 2},  {u"ca", false, 3, 3},  {u"ca", true, 3, 4},
        {u"cA", true, 0, 3},  {u"ca", false, -5, 1}, {u"cab", false, 0, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindWordInList(&list, c.case_sensitive, c.text, c.start), c.found)
            << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)) << " from "
            << c.start;
}

TEST(GridTypingFinds, ASearchIsTypedAndRemembersTheTextThenStopsBeingTyped) {
    TWordRows list{u"dog", u"cat"};
    EXPECT_EQ(FindWordInList(&list, false, u"at", 0), 1);
    EXPECT_TRUE(list.seen_typed);
    EXPECT_FALSE(list.typed_search);
    EXPECT_EQ(list.base_compare_string, u"at");
    EXPECT_EQ(FindWordFromPosition(&list, 0, u"Do"), 0);
    EXPECT_EQ(list.base_compare_string, u"Do");
    EXPECT_FALSE(list.typed_search);
}

TEST(GridTypingFinds, FindWordFromPositionFindsTheFirstWordBeginningWithTheTextIgnoringCase) {
    TWordRows list{u"apple", u"Cat", u"scat", u"cattle", u"c"};
    struct Case {
        const char16_t* text;
        std::int32_t start;
        std::int32_t found;
    } const cases[] = {
        {u"ca", 0, 1}, {u"CA", 2, 3}, {u"c", 4, 4}, {u"ap", -1, 0}, {u"cattle", 0, 3}, {u"cattles", 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindWordFromPosition(&list, c.start, c.text), c.found) << c.start;
}

TEST(GridTypingFinds, NothingFoundGivesTheListsCurrentRow) {
    TWordRows list{u"dog", u"cat", u"cow"};
    EXPECT_EQ(FindWordInList(&list, false, u"zebra", 0), -1);
    EXPECT_EQ(FindWordFromPosition(&list, 0, u"zebra"), -1);
    // Until now the current row was -1, which looks like a plain miss. From here a miss gives 2,
    // so the result alone does not tell a match in row 2 from no match.
    list.SetCurrentGridRow(2, true);
    EXPECT_EQ(FindWordInList(&list, false, u"zebra", 0), 2);
    EXPECT_EQ(FindWordFromPosition(&list, 0, u"zebra"), 2);
    EXPECT_EQ(FindWordInList(&list, false, u"dog", 1), 2) << "rows before Start are not searched";
    // Empty text counts as not found; it does not match the row at the start position.
    EXPECT_EQ(FindWordFromPosition(&list, 1, u""), 2);
}

} // namespace
} // namespace kn
