/*
 * Checks what a list keeps beside its rows: the rows joined to a head and the history of actions
 * to undo or redo. Small rows with a fixed frequency feed the join calculations, and a count of
 * living rows shows who frees what. The history is followed through inserts, moves between undo
 * and redo, the end of its life and a reload of the list.
 */
#include "genpack3/work_KN_base.h"

#include <gtest/gtest.h>
#include <vector>

namespace kn {
namespace {

// Shared by all tests in the file, so a test that checks it sets it to 0 before making rows.
int g_rows_alive = 0;

// A row with a frequency that counts the rows alive.
class TFreqRow : public TKNBaseListObject {
public:
    TFreqRow(TKNBaseDataClass* list, std::int32_t f) : TKNBaseListObject(list, nullptr), freq(f) {
        ++g_rows_alive;
    }
    ~TFreqRow() override { --g_rows_alive; }
    std::int32_t MainWordFrequency() override { return freq; }
    std::int32_t freq;
};

class TFreqList : public TKNBaseDataClass {
public:
    TFreqList() : TKNBaseDataClass(nullptr, grid_zudedevance, lt_word_list, 0) {}
    ~TFreqList() override { Clear(); }
    // Takes hold of the row before its slot goes, then frees it, so a row added to this list must
    // come from new and have no other owner.
    void Remove(std::int32_t index) override {
        TKNBaseListObject* row = index >= 0 && index < Count() ? Get(index) : nullptr;
        TKNBaseDataClass::Remove(index);
        delete row;
    }
};

TEST(JoinedRows, ArrayOfIntegersHoldsTheHeadThenTheJoinedFrequencies) {
    TFreqList list;
    std::vector<TFreqRow*> rows;
    for (int f : {1, 9, 2, 7})
        rows.push_back(new TFreqRow(&list, f));
    TJoinlist joins;
    for (TFreqRow* r : rows)
        joins.Add(r);
    struct Case {
        std::int32_t head, max_allowed;
        std::vector<std::int32_t> expected;
    };
    // A limit of 0 means none. A larger limit pads with zeros (7 places for 5 numbers), while a
    // smaller one keeps the largest in falling order: 5, 1, 9, 2, 7 cut to 3 gives 9, 7, 5. A head
    // of 0 is left out.
    const std::vector<Case> cases = {
        {5, 0, {5, 1, 9, 2, 7}}, {5, 7, {5, 1, 9, 2, 7, 0, 0}}, {0, 0, {1, 9, 2, 7}}, {5, 3, {9, 7, 5}},
        {0, 2, {9, 7}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(joins.AsArrayOfIntegers(c.head, c.max_allowed), c.expected)
            << c.head << "," << c.max_allowed;
    // These rows were only told of the list, never added to it, so its Clear will not free them.
    for (TFreqRow* r : rows)
        delete r;
}

TEST(JoinedRows, RelativeEntropyOfARowsJoins) {
    TFreqList list;
    auto* head = new TFreqRow(&list, 10);
    list.Add(head);
    list.Add(new TFreqRow(&list, 3));
    EXPECT_EQ(list.LemmasRelativeEntropy(0, 0), 0.0f) << "no joins";
    // Lives on the stack and so must never be added to the list, which deletes its rows. The join
    // to it is cleared below, before it goes out of scope.
    TFreqRow joined(&list, 10);
    head->AddPrivateJoinInstance(&joined);
    EXPECT_TRUE(head->PrivateDetails().join_created_in_load);
    // Frequencies 10 and 10 are shares of one half each, the most even spread two places can have,
    // hence the top value 1.
    EXPECT_FLOAT_EQ(list.LemmasRelativeEntropy(0, 0), 1.0f) << "two equal frequencies";
    EXPECT_LT(list.LemmasRelativeEntropy(0, 4), 1.0f) << "two more places of 0";
    head->PrivateObj()->ClearJoinList();
    EXPECT_FALSE(head->HasJoined());
    EXPECT_FALSE(head->PrivateDetails().join_created_in_load);
}

TEST(UndoHistory, ActionsGoNewestFirstAndMoveBetweenUndoAndRedo) {
    TUndoList undo;
    T1LongintList indexes;
    indexes.AddOne(4);
    indexes.AddOne(2);
    undo.InsertOneInteger(a_deleting, 3);
    undo.InsertALongintList(a_matching, indexes);
    // Changed after the insert on purpose: the stored action must still hold two indexes.
    indexes.AddOne(9);
    ASSERT_EQ(undo.UndoActions().Count(), 2);
    EXPECT_EQ(undo.UndoActions().TopActionName(), u"Match");
    const TUnOrReDoActionHolder* top = undo.UndoActions().Items(0);
    EXPECT_TRUE(top->is_a_class);
    EXPECT_EQ(top->index_list->Count(), 2) << "a copy of the indexes";
    EXPECT_FALSE(undo.UndoActions().Items(1)->is_a_class);
    EXPECT_EQ(undo.UndoActions().Items(1)->single_index, 3);

    undo.MoveTopUndoToRedo();
    EXPECT_EQ(undo.UndoActions().TopActionName(), u"Delete");
    EXPECT_EQ(undo.RedoActions().TopActionName(), u"Match");
    undo.InsertOneInteger(a_joining, 1);
    EXPECT_EQ(undo.RedoActions().Count(), 1) << "a new action keeps the redo actions";
    undo.MoveTopRedoToUndo();
    EXPECT_EQ(undo.UndoActions().TopActionName(), u"Match");
    EXPECT_EQ(undo.RedoActions().TopActionName(), u"");
    // Redo is empty by now, so this move must do nothing: Match, Join and Delete remain, newest
    // first.
    undo.MoveTopRedoToUndo();
    EXPECT_EQ(undo.UndoActions().Count(), 3);

    const std::vector<std::pair<TUnOrReDoActions, const char16_t*>> names = {{a_zapping, u"Zap"},
                                                                             {a_joining, u"Join"},
                                                                             {a_matching, u"Match"},
                                                                             {a_deleting, u"Delete"},
                                                                             {a_editing, u"Edit"}};
    for (const auto& [action, name] : names)
        EXPECT_EQ(TUnOrReDoActionHolder(action, 0).GetName(), name);
}

TEST(UndoHistory, ZappedRowsAreFreedWithTheirAction) {
    TFreqList list;
    g_rows_alive = 0;
    auto zapped = std::make_unique<TZapHolderList>();
    zapped->Add(new TFreqRow(&list, 1));
    zapped->Add(new TFreqRow(&list, 2));
    // The copy holds the same row pointers, not new rows. It outlives them here, so it must not
    // free them itself.
    auto copy = zapped->CopyOfList();
    EXPECT_EQ(copy->Count(), 2);
    EXPECT_EQ(copy->Items(1), zapped->Items(1));
    {
        TUndoList undo;
        // From here the history owns the list and its rows, and zapped is null.
        undo.InsertAZapHolderList(a_zapping, std::move(zapped));
        EXPECT_EQ(g_rows_alive, 2);
    }
    EXPECT_EQ(g_rows_alive, 0);
}

TEST(UndoHistory, ReadingAListStartsAFreshHistory) {
    TFreqList list;
    list.UndoList().InsertOneInteger(a_deleting, 0);
    TMemoryStream s;
    ASSERT_TRUE(list.SaveToStream(s));
    // Writing left the position at the end, so it is set back for the read to find the data.
    s.SetPosition(0);
    ASSERT_TRUE(list.ReadFromStream(s));
    EXPECT_EQ(list.UndoList().UndoActions().Count(), 0);
}

} // namespace
} // namespace kn
