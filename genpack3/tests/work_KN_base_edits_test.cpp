#include "genpack1/Useful_classes_base.h"
#include "genpack3/work_KN_base_edits.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace kn {
namespace work_kn_base_edits_test {

// Rows alive, so that a test sees which rows were freed.
int g_alive = 0;

// Keeps g_alive in step with its lifetime, up by one when built and down by one when destroyed, so
// tests can tell a freed row from one that has merely left the list.
class TWordRow : public TKNBaseListObject {
public:
    TWordRow(TKNBaseDataClass* list, std::u16string w)
        : TKNBaseListObject(list, nullptr), word(std::move(w)) {
        ++g_alive;
    }
    ~TWordRow() override { --g_alive; }
    UnicodeString MainWordOnly() override { return word; }
    UnicodeString GetAWordAsString(std::int32_t, std::int32_t) override { return word; }
    std::int32_t MainWordFrequency() override { return freq; }
    // Supplies just the frequency; the joined totals and JoinedWordData are checked against it.
    TWord_entry_String_rec JoinedWordDatum() override {
        TWord_entry_String_rec rec;
        rec.freq = freq;
        return rec;
    }
    // The cast is unchecked, so the rows compared must all be TWordRow. The comparison is exact,
    // which makes "Went" and "went" different words here.
    bool IsDuplicateOf(TKNBaseListObject* other) override {
        return static_cast<TWordRow*>(other)->word == word;
    }
    std::u16string word;
    std::int32_t freq = 1;
};

class TWordList : public TKNBaseDataClass {
public:
    TWordList() : TKNBaseDataClass(nullptr, grid_zudedevance, lt_word_list, 0) {}
    // Lets a test switch the answer between joins to see whether the texts-checked state follows
    // it.
    bool BasedOnOneTextFile() override { return one_text; }
    bool one_text = false;
    // Clearing has to happen here, while Remove below is still the version that virtual calls
    // reach.
    ~TWordList() override { Clear(); }
    void Remove(std::int32_t index) override {
        // Get comes before the base call, which takes the row out and so changes what the index
        // means. Outside the list the pointer is null and the delete does nothing.
        TKNBaseListObject* row = index >= 0 && index < Count() ? Get(index) : nullptr;
        TKNBaseDataClass::Remove(index);
        delete row;
    }
    // Sorting here orders the rows by word, so a test sees rows move.
    void DoASort(std::int32_t, std::int32_t, std::int32_t) override {
        // The pointers are gathered first and then each is put back once, so no row is lost or
        // held twice. The column and range arguments are ignored, and the whole list is sorted.
        std::vector<TKNBaseListObject*> rows;
        for (std::int32_t i = 0; i < Count(); ++i)
            rows.push_back(Get(i));
        std::stable_sort(rows.begin(), rows.end(), [](TKNBaseListObject* a, TKNBaseListObject* b) {
            return static_cast<TWordRow*>(a)->word < static_cast<TWordRow*>(b)->word;
        });
        for (std::int32_t i = 0; i < Count(); ++i)
            Put(i, rows[static_cast<std::size_t>(i)]);
    }
};

// Gives each test its own list, editor and record of reports, with helpers to fill the list and
// read it back.
struct EditsFixture : ::testing::Test {
    void Fill(std::initializer_list<const char16_t*> words) {
        for (const char16_t* w : words)
            list.Add(new TWordRow(&list, w));
    }
    std::u16string WordAt(std::int32_t i) { return static_cast<TWordRow*>(list.Get(i))->word; }
    // Finds a row again after a sort or zap has moved it. It answers -1 when the word is gone, and
    // the first match when a word occurs twice.
    std::int32_t IndexOfWord(const std::u16string& w) {
        for (std::int32_t i = 0; i < list.Count(); ++i)
            if (WordAt(i) == w)
                return i;
        return -1;
    }
    std::vector<std::u16string> Words() {
        std::vector<std::u16string> words;
        for (std::int32_t i = 0; i < list.Count(); ++i)
            words.push_back(WordAt(i));
        return words;
    }
    // Keeps the order given, which matters to JoinARange: the first index becomes the head and the
    // rest are joined to it in turn.
    static std::unique_ptr<T1LongintList> Indexes(std::initializer_list<std::int32_t> values) {
        auto l = std::make_unique<T1LongintList>();
        for (std::int32_t v : values)
            l->AddOne(v);
        return l;
    }
    static std::vector<std::int32_t> Values(const T1LongintList& l) {
        std::vector<std::int32_t> v;
        for (std::int32_t k = 0; k < l.Count(); ++k)
            v.push_back(l.GetAValue(k));
        return v;
    }

    // The list is declared before the editor because the editor is built with a reference to it.
    // Members are destroyed in reverse order, so the editor also goes first.
    TWordList list;
    TKNListEdits edits{list};
    std::vector<std::tuple<std::u16string, bool, std::int32_t>> reports;
    // Without this call no handler is set and reports stays empty, so just the tests that look at
    // reports need it.
    void ListenToReports() {
        edits.OnReportUnOrRedoAction = [this](const UnicodeString& text, bool redo, std::int32_t n) {
            reports.emplace_back(text, redo, n);
        };
    }
};

// --- joining

TEST_F(EditsFixture, JoiningToItselfOrARowJoinedElsewhereIsRefused) {
    // The last argument of Join asks for the step to be recorded for undo. The one join that
    // succeeds passes false, and the refused call with true leaves nothing behind, so the undo
    // history is still empty at the end.
    Fill({u"a", u"b", u"c"});
    EXPECT_FALSE(edits.Join(0, 0, false));
    EXPECT_FALSE(edits.Join(0, 3, false)) << "outside the list";
    ASSERT_TRUE(edits.Join(0, 1, false));
    EXPECT_FALSE(edits.Join(2, 1, false)) << "b is joined under a already";
    EXPECT_FALSE(edits.Join(2, 1, true));
    EXPECT_EQ(list.Get(2)->JoinCount(), 0);
    EXPECT_FALSE(list.UndoList().UndoActions().Count());
}

TEST_F(EditsFixture, JoiningAHeadWithJoinsMovesItsGroupUnderTheNewHead) {
    Fill({u"a", u"b", u"c"});
    // The first argument is the head and the second the row that goes under it. When b, which
    // already heads c, goes under a, its group is flattened: a gets b and then c, and b's own join
    // list ends up empty.
    ASSERT_TRUE(edits.Join(1, 2, false)); // C under B
    ASSERT_TRUE(edits.Join(0, 1, false)); // B under A
    TJoinlist* joins = list.Get(0)->OwnJoinlist();
    ASSERT_EQ(joins->Count(), 2);
    // A join list refers to the same row objects that the list holds, so pointers can be compared
    // directly.
    EXPECT_EQ(joins->Items(0), list.Get(1));
    EXPECT_EQ(joins->Items(1), list.Get(2));
    EXPECT_EQ(list.Get(1)->JoinCount(), 0);
    EXPECT_TRUE(list.Get(1)->JoinedElsewhere());
    EXPECT_TRUE(list.Get(2)->JoinedElsewhere());
    EXPECT_TRUE(list.StoredListInfo().GetLemmatised());
    EXPECT_TRUE(list.ListModified.Contains(mod_lemmatising));
}

TEST_F(EditsFixture, UndoOfAJoinAfterASortUnjoinsThatGroupOnly) {
    ListenToReports();
    Fill({u"x", u"d", u"c", u"b", u"a"});
    ASSERT_TRUE(edits.Join(1, 2, false));                  // c under d, not undoable
    ASSERT_TRUE(edits.JoinARange(*Indexes({0, 4}), true)); // a under x
    ASSERT_EQ(reports.size(), 1u);
    // The text names what an undo would do, false says that it concerns undo and not redo, and 1
    // is the number of undo steps left.
    EXPECT_EQ(reports[0], std::make_tuple(std::u16string(u"UnJoin"), false, 1));
    // The join was made with x at 0 and a at 4, and the sort puts a at 0 and x at 4. An undo that
    // went by the old indexes would take a for the head, so this shows that the rows themselves
    // are remembered.
    list.DoASort(-1, 0, list.Count() - 1); // a b c d x: x now sits at row 4
    ASSERT_EQ(WordAt(0), u"a");
    ASSERT_TRUE(edits.Undo());
    const std::int32_t x = IndexOfWord(u"x"), a = IndexOfWord(u"a"), c = IndexOfWord(u"c"),
                       d = IndexOfWord(u"d");
    EXPECT_EQ(list.Get(x)->JoinCount(), 0);
    EXPECT_FALSE(list.Get(a)->JoinedElsewhere());
    EXPECT_EQ(list.Get(d)->JoinCount(), 1) << "the other group stays";
    EXPECT_TRUE(list.Get(c)->JoinedElsewhere());
    EXPECT_TRUE(edits.CanReDo());
    ASSERT_TRUE(edits.Redo());
    // The redo also has to find x and a at their new places; the indexes looked up after the sort
    // are still right, as neither step moves a row.
    EXPECT_EQ(list.Get(x)->JoinCount(), 1);
    EXPECT_TRUE(list.Get(a)->JoinedElsewhere());
}

TEST_F(EditsFixture, JoinedTotalsAndWordDataFollowTheJoinOrder) {
    Fill({u"go", u"went", u"gone"});
    static_cast<TWordRow*>(list.Get(1))->freq = 4;
    static_cast<TWordRow*>(list.Get(2))->freq = 3;
    EXPECT_EQ(edits.GetTotalJoinedFreq(0), 0);
    EXPECT_TRUE(edits.JoinedWordData(0).empty());
    // The head is go, then gone is joined before went, so the data come as 3, 4 and not in list
    // order. The total is 3 + 4 = 7 and leaves out the head's own frequency of 1.
    ASSERT_TRUE(edits.JoinARange(*Indexes({0, 2, 1}), false));
    EXPECT_EQ(edits.GetTotalJoinedFreq(0), 7);
    const TWord_Entry_Rec_Array data = edits.JoinedWordData(0);
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[0].freq, 3);
    EXPECT_EQ(data[1].freq, 4);
    EXPECT_FALSE(edits.CanUnDo()) << "not undoable";
}

TEST_F(EditsFixture, RelativeEntropyOfValuesKeepsTheLargestUpToTheBasis) {
    Fill({u"a", u"b", u"c"});
    static_cast<TWordRow*>(list.Get(0))->freq = 1;
    static_cast<TWordRow*>(list.Get(1))->freq = 10;
    static_cast<TWordRow*>(list.Get(2))->freq = 10;
    // With a basis of 2 the two tens are compared; they are evenly spread, which gives 1. The
    // small value sits in the first row, so simply taking the first two rows would mix 1 with 10.
    // A basis of 3 brings the 1 in, and the result falls below 1.
    EXPECT_FLOAT_EQ(edits.ComputeRelativeEntropyOfValues(2), 1.0f) << "the two tens";
    EXPECT_LT(edits.ComputeRelativeEntropyOfValues(3), 1.0f);
}

TEST_F(EditsFixture, AJoinTakesTheTextsCheckedStateFromTheList) {
    Fill({u"a", u"b", u"c"});
    list.one_text = true;
    ASSERT_TRUE(edits.Join(0, 1, false));
    EXPECT_TRUE(list.StoredListInfo().GetNTextsChecked());
    // The second join has to turn the state off again, so it is written afresh from
    // BasedOnOneTextFile at a join and not merely switched on.
    list.one_text = false;
    ASSERT_TRUE(edits.Join(0, 2, true));
    EXPECT_FALSE(list.StoredListInfo().GetNTextsChecked());
}

TEST_F(EditsFixture, AJoinListAndItsDetailsMoveFromRowToRow) {
    Fill({u"go", u"went", u"gone", u"other"});
    ASSERT_TRUE(edits.JoinARange(*Indexes({0, 1, 2}), false));
    EXPECT_EQ(edits.GetJoinListAndDetails(3).joinlist, nullptr) << "nothing joined";
    EXPECT_EQ(edits.GetJoinListAndDetails(9).joinlist, nullptr) << "outside the list";
    TJoinlistAndDetails pair = edits.GetJoinListAndDetails(0);
    ASSERT_NE(pair.joinlist, nullptr);
    EXPECT_EQ(pair.joinlist->Count(), 2);
    // Changes the details held in the pair, so that the value 6 found on row 3 later can be traced
    // to what was handed over.
    pair.details.bookmark = 6;

    edits.SetJoinListAndDetails(3, pair);
    EXPECT_EQ(list.Get(3)->JoinCount(), 0) << "a row without private data takes nothing";
    // Marking is used here because it gives row 3 private data, without which the call before had
    // no effect. The mark itself does not last: the details handed over replace it with 0.
    edits.SetMarcacao(3, 1);
    edits.SetJoinListAndDetails(3, pair);
    ASSERT_EQ(list.Get(3)->JoinCount(), 2);
    EXPECT_EQ(list.Get(3)->OwnJoinlist()->Items(1), list.Get(2));
    EXPECT_EQ(edits.GetBookMarkNumber(3), 6);
    EXPECT_EQ(edits.GetMarcacao(3), 0) << "the details are the given ones";

    // This pair refers to row 0's own join list. Giving it back must not empty the list before
    // reading it, so after one deletion the count is expected to be 1, not 0.
    TJoinlistAndDetails own = edits.GetJoinListAndDetails(0);
    own.joinlist->Delete(0);
    edits.SetJoinListAndDetails(0, own); // the row's own list given back
    EXPECT_EQ(list.Get(0)->JoinCount(), 1);
}

TEST_F(EditsFixture, LemmaInfoHasTheHeadwordWithItsFrequencyThenTheGatherersLines) {
    Fill({u"go", u"went"});
    static_cast<TWordRow*>(list.Get(0))->freq = 12;
    std::vector<std::int32_t> asked;
    const TLemmaInfoGatherer gatherer = [&](std::int32_t row, TStringList& lines) {
        asked.push_back(row);
        lines.Add(u"went");
    };
    TStringList lines;
    edits.PopulateAStringlistWithLemmaInfo(lines, 0, true, gatherer);
    ASSERT_EQ(lines.Count(), 2);
    EXPECT_EQ(lines.Strings(0), u"go");
    // The Objects slot carries the frequency as a plain integer stored in a pointer, so it must be
    // cast back and never dereferenced.
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(lines.Objects(0)), 12);
    EXPECT_EQ(lines.Strings(1), u"went");
    EXPECT_EQ(asked, (std::vector<std::int32_t>{0}));

    TStringList without_head;
    edits.PopulateAStringlistWithLemmaInfo(without_head, 1, false, gatherer);
    // Adds to what the list already has instead of clearing it, hence two lines. Both read "went",
    // so the stored frequency of 1 is what identifies the second as the headword.
    edits.PopulateAStringlistWithLemmaInfo(without_head, 1, true);
    ASSERT_EQ(without_head.Count(), 2);
    EXPECT_EQ(without_head.Strings(0), u"went") << "the gatherer's line";
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(without_head.Objects(1)), 1) << "the headword, no gatherer";
}

TEST_F(EditsFixture, ExtraFontRunsReplaceTheRowsOwn) {
    Fill({u"a", u"b"});
    auto Runs = [](std::initializer_list<std::int32_t> starts) {
        auto fonts = std::make_unique<TExtraFontList>();
        for (std::int32_t start : starts) {
            TExtraFontRec run{};
            run.switch_on_at_char = start;
            run.switch_off_at_char = start + 2;
            fonts->AddOne(run);
        }
        return fonts;
    };
    EXPECT_EQ(edits.GetExtraFontInfo(0), nullptr);
    edits.SetExtraFontInfo(0, Runs({1, 5, 9}));
    EXPECT_TRUE(list.ListModified.Contains(mod_display));
    // The new list replaces the three runs set before; if it were added to them the count would be
    // 4.
    edits.SetExtraFontInfo(0, Runs({4}));
    ASSERT_NE(edits.GetExtraFontInfo(0), nullptr);
    EXPECT_EQ(edits.GetExtraFontInfoCount(0), 1);
    TExtraFontRec run{};
    edits.GetExtraFontInfo(0)->GetAFontFrec(0, run);
    EXPECT_EQ(run.switch_on_at_char, 4);
    // A null pointer and an empty list differ: null leaves the runs as they are, while an empty
    // list, as on row 1 below, gives a row without runs.
    edits.SetExtraFontInfo(0, nullptr);
    EXPECT_EQ(edits.GetExtraFontInfoCount(0), 1) << "no list given: the runs stay";
    edits.SetExtraFontInfo(1, Runs({}));
    EXPECT_EQ(edits.GetExtraFontInfo(1), nullptr) << "a row without runs";
    EXPECT_EQ(edits.GetExtraFontInfoCount(7), 0);
}

TEST_F(EditsFixture, UnjoiningRowsReadFromASavedListFindsTheRowOfTheSameWordFirstThenAnyCase) {
    Fill({u"Went", u"went", u"WENT", u"go"});
    // Imitates a list loaded from disk: the rows are flagged as joined elsewhere, while the head
    // holds separate copies of them. No pointer ties a copy to its row, so unjoining has to search
    // by word.
    for (std::int32_t i : {0, 1, 2}) {
        list.Get(i)->EnsurePrivateObjExists();
        list.Get(i)->PrivateObj()->SetJoinedElsewhere(true);
    }
    list.Get(3)->AddPrivateJoinInstance(new TWordRow(&list, u"went"));
    list.Get(3)->AddPrivateJoinInstance(new TWordRow(&list, u"wEnT"));
    // For "went" the exact row 1 wins although "Went" at row 0 comes earlier and matches in
    // another case. "wEnT" has no exact match, so it falls back to the first row matching in any
    // case, row 0. Two copies release two rows, and WENT stays joined.
    ASSERT_TRUE(edits.UnJoin(3));
    EXPECT_FALSE(list.Get(1)->JoinedElsewhere()) << "the same spelling";
    EXPECT_FALSE(list.Get(0)->JoinedElsewhere()) << "then the first in any case";
    EXPECT_TRUE(list.Get(2)->JoinedElsewhere());
}

TEST_F(EditsFixture, UnjoiningRowsReadFromASavedListFreesThemAndClearsTheListsOwnRow) {
    Fill({u"go", u"went"});
    list.Get(1)->EnsurePrivateObjExists();
    list.Get(1)->PrivateObj()->SetJoinedElsewhere(true);
    // This copy is a different object from row 1, though they share a word. Unjoining must clear
    // the flag on the list's row as well as empty the head's join list.
    list.Get(0)->AddPrivateJoinInstance(new TWordRow(&list, u"went"));
    ASSERT_TRUE(edits.UnJoin(0));
    EXPECT_FALSE(list.Get(1)->JoinedElsewhere());
    EXPECT_EQ(list.Get(0)->JoinCount(), 0);
    EXPECT_FALSE(list.Get(0)->PrivateDetails().join_created_in_load);
    EXPECT_FALSE(edits.UnJoin(0)) << "nothing joined any more";
}

// --- deleting, zapping, undo reports

TEST_F(EditsFixture, RedoOfADeleteIsReportedAsReDelete) {
    ListenToReports();
    Fill({u"a", u"b", u"c"});
    ASSERT_TRUE(edits.DeleteARange(*Indexes({0, 2}), true, true));
    EXPECT_TRUE(list.Get(0)->IsDeleted() && list.Get(2)->IsDeleted());
    // Drops the reports made by the deletion itself, so that the two checked below come from the
    // undo.
    reports.clear();
    ASSERT_TRUE(edits.Undo());
    EXPECT_FALSE(list.Get(0)->IsDeleted() || list.Get(2)->IsDeleted());
    ASSERT_EQ(reports.size(), 2u);
    // An undo reports twice: first what is left to undo, here 0, and then the step that can now be
    // redone, with its count of 1.
    EXPECT_EQ(reports[0], std::make_tuple(std::u16string(u"Undo"), false, 0)) << "no undo left";
    EXPECT_EQ(reports[1], std::make_tuple(std::u16string(u"ReDelete"), true, 1));
    ASSERT_TRUE(edits.Redo());
    EXPECT_TRUE(list.Get(0)->IsDeleted() && list.Get(2)->IsDeleted());
    EXPECT_FALSE(edits.Redo()) << "nothing left to redo";
}

TEST_F(EditsFixture, ZapWithNothingToTakeOutIsFalseAndRecordsNothing) {
    Fill({u"a", u"b"});
    // Marking gives the row private data, so this catches a zap that goes by the presence of that
    // data instead of the deleted and joined flags.
    edits.SetMarcacao(0, 1); // private data, but neither deleted nor joined
    EXPECT_FALSE(edits.Zap(true));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_FALSE(edits.CanUnDo());
    EXPECT_EQ(list.StoredListInfo().GetLifetimezaps(), 0);
}

TEST_F(EditsFixture, ZapUndoRedoRestoresTheRowsThenTakesThemOutAgain) {
    Fill({u"a", u"b", u"c", u"d"});
    // Starting from 5 shows that the count is added to: two rows go, giving 7, the undo returns it
    // to 5 and the redo brings it to 7 again. One row goes because it is deleted, the other
    // because it is joined under c.
    list.StoredListInfo().SetLifetimezaps(5);
    ASSERT_TRUE(edits.SetDeleted(1, true));
    ASSERT_TRUE(edits.Join(2, 3, false)); // d joined elsewhere
    ASSERT_TRUE(edits.Zap(true));
    EXPECT_EQ(Words(), (std::vector<std::u16string>{u"a", u"c"}));
    EXPECT_EQ(list.StoredListInfo().GetLifetimezaps(), 7);
    ASSERT_TRUE(edits.Undo());
    EXPECT_EQ(Words(), (std::vector<std::u16string>{u"a", u"b", u"c", u"d"}));
    EXPECT_EQ(list.StoredListInfo().GetLifetimezaps(), 5);
    ASSERT_TRUE(edits.Redo());
    EXPECT_EQ(Words(), (std::vector<std::u16string>{u"a", u"c"}));
    EXPECT_EQ(list.StoredListInfo().GetLifetimezaps(), 7);
    // Once more round: the rows still come back whole (the fixture's list
    // frees what it holds, the history what it holds, with no double free).
    ASSERT_TRUE(edits.Undo());
    EXPECT_EQ(list.Count(), 4);
}

TEST_F(EditsFixture, RowsZappedForGoodStayWithTheirHeadUntilUnjoined) {
    // The counter is shared by all tests in the program, so it is set to 0 before the rows are
    // made.
    g_alive = 0;
    Fill({u"go", u"went", u"gone", u"x", u"y"});
    static_cast<TWordRow*>(list.Get(1))->freq = 4;
    static_cast<TWordRow*>(list.Get(2))->freq = 3;
    ASSERT_TRUE(edits.JoinARange(*Indexes({0, 1, 2}), false));
    ASSERT_TRUE(edits.SetDeleted(3, true));
    // A zap that cannot be undone frees a deleted row at once but hands joined rows over to their
    // head. Of five rows x is freed, leaving go, y, went and gone, although the list itself now
    // shows two.
    ASSERT_TRUE(edits.Zap(false));
    EXPECT_EQ(Words(), (std::vector<std::u16string>{u"go", u"y"}));
    EXPECT_EQ(g_alive, 4) << "x is freed; went and gone stay with go";
    EXPECT_EQ(edits.GetTotalJoinedFreq(0), 7);
    EXPECT_EQ(edits.JoinedWordData(0).size(), 2u);
    ASSERT_TRUE(edits.UnJoin(0));
    EXPECT_EQ(g_alive, 2) << "unjoining frees them";
    EXPECT_EQ(list.Get(0)->JoinCount(), 0);
    {
        // The inner scope ends the second list's life before the last count. Its two rows bring
        // the total from 2 to 4, and was is by then held by be alone, so returning to 2 shows that
        // a head frees the rows it keeps.
        TWordList other;
        TKNListEdits other_edits(other);
        other.Add(new TWordRow(&other, u"be"));
        other.Add(new TWordRow(&other, u"was"));
        ASSERT_TRUE(other_edits.Join(0, 1, false));
        ASSERT_TRUE(other_edits.Zap(false));
        EXPECT_EQ(g_alive, 4);
    }
    EXPECT_EQ(g_alive, 2) << "a list freed frees the rows its rows keep";
}

TEST_F(EditsFixture, UndoAfterAZapReachesTheSameRows) {
    Fill({u"a", u"b", u"c", u"d"});
    // This is the one step that enters the history. Neither the deletion nor the zap below is
    // recorded, so the single undo takes back the match, even though d has moved from row 3 to row
    // 2 in the meantime.
    ASSERT_TRUE(edits.MatchARange(*Indexes({3}), true, true)); // d
    ASSERT_TRUE(edits.SetDeleted(0, true));
    ASSERT_TRUE(edits.Zap(false)); // a goes for good: d moves to row 2
    ASSERT_EQ(list.Count(), 3);
    ASSERT_EQ(WordAt(2), u"d");
    ASSERT_TRUE(edits.Undo());
    for (std::int32_t i = 0; i < list.Count(); ++i)
        EXPECT_FALSE(list.Get(i)->IsMatched()) << i;
}

TEST_F(EditsFixture, AnotherEditorOfTheListUndoesTheSameRows) {
    Fill({u"c", u"b", u"a"});
    ASSERT_TRUE(edits.DeleteARange(*Indexes({0}), true, true)); // c
    list.DoASort(-1, 0, list.Count() - 1);                      // c is now row 2
    // The new editor has recorded nothing itself; it can undo because the history is held by the
    // list. The redo below goes further and uses a temporary editor, with the same result.
    TKNListEdits later(list);
    ASSERT_TRUE(later.Undo());
    for (std::int32_t i = 0; i < list.Count(); ++i)
        EXPECT_FALSE(list.Get(i)->IsDeleted()) << i;
    ASSERT_TRUE(TKNListEdits(list).Redo());
    EXPECT_TRUE(list.Get(IndexOfWord(u"c"))->IsDeleted());
    EXPECT_FALSE(list.Get(0)->IsDeleted());
}

TEST_F(EditsFixture, RowsFreedForGoodLeaveTheHistory) {
    Fill({u"a", u"b", u"c"});
    ASSERT_TRUE(edits.DeleteARange(*Indexes({1, 2}), true, true));
    // Takes c out of the deleted rows again, so the zap that follows frees b alone and c moves up
    // to row 1.
    ASSERT_TRUE(edits.SetDeleted(2, false));
    ASSERT_TRUE(edits.Zap(false)); // b is freed
    const TUnOrReDoActionHolder& action = *list.UndoList().UndoActions().Items(0);
    // The freed row's slot is set to null and not removed, and the other slot still points to c.
    // Undo and redo have to step over the null slot, or they would touch a row that no longer
    // exists.
    EXPECT_EQ(action.rows, (std::vector<TKNBaseListObject*>{nullptr, list.Get(1)}));
    ASSERT_TRUE(edits.Undo());
    ASSERT_TRUE(edits.Redo());
    EXPECT_EQ(Words(), (std::vector<std::u16string>{u"a", u"c"}));
    EXPECT_TRUE(list.Get(1)->IsDeleted());
    EXPECT_FALSE(list.Get(0)->IsDeleted());

    list.Clear();
    // Clearing the list frees c too, so the remaining slot is blanked as well. With no rows left
    // to act on, the undo answers false.
    EXPECT_EQ(action.rows, (std::vector<TKNBaseListObject*>{nullptr, nullptr})) << "a cleared list";
    EXPECT_FALSE(edits.Undo());
}

TEST_F(EditsFixture, RemoveDuplicatesDeletesTheRepeatsAndAnswersTheFirstRowAndTheCount) {
    Fill({u"b", u"c", u"c", u"d", u"d", u"d"});
    const TNumberAndTotalRec result = edits.RemoveDuplicates();
    // The first number is the index of the first row that has repeats, the c at 1, and not that of
    // the first row deleted, which is 2. The total counts the repeats: one c and two d.
    EXPECT_EQ(result.num, 1);
    EXPECT_EQ(result.total, 3);
    std::vector<std::int32_t> deleted;
    for (std::int32_t i = 0; i < list.Count(); ++i)
        if (list.Get(i)->IsDeleted())
            deleted.push_back(i);
    // The repeats are flagged as deleted but stay in the list, so their indexes can still be read
    // here.
    EXPECT_EQ(deleted, (std::vector<std::int32_t>{2, 4, 5}));

    TWordList stopped;
    TKNListEdits stopped_edits(stopped);
    for (const char16_t* w : {u"e", u"e"})
        stopped.Add(new TWordRow(&stopped, w));
    // The panic state is global, so it is put back right after the call and before any check; left
    // set, it would stop the work of later tests too.
    global_panic_state = panic_stop;
    const TNumberAndTotalRec after_stop = stopped_edits.RemoveDuplicates();
    global_panic_state = panic_no_panic;
    EXPECT_EQ(after_stop.total, 0) << "a stop request skips the rest";
    EXPECT_FALSE(stopped.Get(1)->IsDeleted());

    TWordList none;
    TKNListEdits none_edits(none);
    none.Add(new TWordRow(&none, u"z"));
    const TNumberAndTotalRec nothing = none_edits.RemoveDuplicates();
    // With no repeats the row is -1, since 0 would be a real index.
    EXPECT_EQ(nothing.num, -1);
    EXPECT_EQ(nothing.total, 0);
}

// --- marking and bookmarks

TEST_F(EditsFixture, MarkingAMarkedRowAgainLeavesTheCountAlone) {
    Fill({u"a", u"b", u"c"});
    // The count follows changes of state, not calls: marking twice gives 1, and clearing a row
    // that is already clear must not take it below 0.
    edits.SetMarcacao(1, 2);
    edits.SetMarcacao(1, 2);
    EXPECT_EQ(list.MarcacoesExistentes, 1);
    edits.SetMarcacao(1, 0);
    EXPECT_EQ(list.MarcacoesExistentes, 0);
    edits.SetMarcacao(1, 0);
    edits.SetMarcacao(2, 0); // never marked
    EXPECT_EQ(list.MarcacoesExistentes, 0);
    edits.SetMarcacao(9, 1); // outside the list
    EXPECT_EQ(list.MarcacoesExistentes, 0);
}

TEST_F(EditsFixture, MarkedRowsListTheFirstMarkedRowFirst) {
    Fill({u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9"});
    edits.SetMarcacao(2, 2);
    edits.SetMarcacao(5, 2);
    edits.SetMarcacao(8, 1);
    // The row marked 1 leads although it is the last in the list; the rows marked 2 follow in list
    // order, giving 8, 2, 5.
    EXPECT_EQ(Values(*edits.ComputedListOfMarkedRows()), (std::vector<std::int32_t>{8, 2, 5}));
    edits.UnmarkAll();
    EXPECT_EQ(list.MarcacoesExistentes, 0);
    EXPECT_EQ(edits.ComputedListOfMarkedRows()->Count(), 0);
}

TEST_F(EditsFixture, ABookmarkMovesToItsNewRow) {
    Fill({u"0", u"1", u"2", u"3", u"4"});
    edits.SetABookmark(7, 4);
    ASSERT_EQ(edits.IndexOfBookMark(7), 4);
    // A bookmark number belongs to one row at a time, so setting 7 on row 1 has to clear it from
    // row 4. A row without a bookmark reads as 0, and a number not in use has index -1.
    edits.SetABookmark(7, 1);
    EXPECT_EQ(edits.GetBookMarkNumber(4), 0);
    EXPECT_EQ(edits.GetBookMarkNumber(1), 7);
    EXPECT_EQ(edits.IndexOfBookMark(7), 1);
    EXPECT_EQ(edits.IndexOfBookMark(3), -1);
}

TEST_F(EditsFixture, ClearingCategoryColoursKeepsTheTexts) {
    Fill({u"a", u"b"});
    edits.SetACategoryAndColour(0, {3, 0xFF, u"noun"});
    // Row 0 gets two categories, so the clearing must go through all of a row's annotations and
    // not stop at the first. This one has a colour and no text.
    edits.SetACategoryAndColour(0, {5, 0xAA, u""});
    edits.SetACategoryAndColour(1, {3, 0x11, u"verb"});
    EXPECT_EQ(edits.GetACategoryColour(0, 5), 0xAA);
    EXPECT_EQ(edits.ClearColourCategoryColours(), 0);
    for (const auto& [row, column, text] :
         {std::tuple<std::int32_t, std::int32_t, const char16_t*>{0, 3, u"noun"},
          {0, 5, u""},
          {1, 3, u"verb"}}) {
        // The colours are read straight from the annotations, whose entries have indexes of their
        // own; the true column must first be turned into such an index.
        EXPECT_EQ(list.Get(row)->PrivateObj()->annotations.GetABackgroundColour(
                      list.Get(row)->PrivateObj()->annotations.IndexOfTrueColumn(column)),
                  0)
            << row << "," << column;
        EXPECT_EQ(edits.GetACategoryString(row, column), text) << row << "," << column;
    }
    EXPECT_EQ(edits.GetACategoryString(9, 3), u"") << "outside the list";
}

TEST_F(EditsFixture, CategoriesClearAndTagNumbersAreStoredLessOne) {
    Fill({u"a", u"b", u"untouched"});
    // Takes the "no colour" value from a row that is never given a category, so the check after
    // the clearing does not depend on a fixed number.
    const std::int32_t no_colour = list.Get(2)->GetCategory(3).background_colour;
    // The tag number given is 5 and the one read back is 4, one less. The category itself is
    // stored as in the plain call.
    edits.SetACategoryAndColourAndTagnumber(0, 5, {3, 0xFF, u"noun"});
    edits.SetACategoryString(1, 3, u"verb");
    EXPECT_EQ(edits.GetTagNumber1Based(0), 4);
    EXPECT_EQ(list.Get(0)->GetCategory(3).s, u"noun");
    EXPECT_EQ(list.Get(0)->GetCategory(3).background_colour, 0xFF);
    edits.ClearCategories(3);
    for (std::int32_t i : {0, 1}) {
        EXPECT_TRUE(list.Get(i)->GetCategory(3).s.empty()) << i;
        EXPECT_EQ(list.Get(i)->GetCategory(3).background_colour, no_colour) << i;
    }
    EXPECT_TRUE(list.ListModified.Contains(mod_computation) && list.ListModified.Contains(mod_edited));
}

// --- matching

TEST_F(EditsFixture, MatchUndoRedoFollowsTheRows) {
    Fill({u"c", u"b", u"a"});
    ASSERT_TRUE(edits.MatchARange(*Indexes({0}), true, true)); // c
    // An empty range is refused and leaves nothing in the history; otherwise the undo below would
    // take back that step and c would still be matched.
    EXPECT_FALSE(edits.MatchARange(*Indexes({}), true, true));
    list.DoASort(-1, 0, list.Count() - 1); // c is now row 2
    ASSERT_TRUE(edits.Undo());
    EXPECT_FALSE(list.Get(2)->IsMatched());
    ASSERT_TRUE(edits.Redo());
    EXPECT_TRUE(list.Get(2)->IsMatched());
    // Row 0 was c when the match was made and is a after the sort, so a redo that went by index
    // would show up here.
    EXPECT_FALSE(list.Get(0)->IsMatched());
}

} // namespace work_kn_base_edits_test
} // namespace kn
