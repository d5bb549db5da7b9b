// Editing the text string grid's lines: cutting, inserting, joining,
// splitting, trimming and headings, one slot at a time.
#include "components/textgrid/tests/textgrid_test_support.h"
#include "genpack1/my_ruZadav.h"

#include <vector>

namespace kn {
namespace {

using test_support::TextGridFixture;

class TextGridEditing : public TextGridFixture {
protected:
    // Copies the whole slot, so that an expectation also catches a change to a line next to the
    // edited one.
    std::vector<UnicodeString> All(int slot) {
        std::vector<UnicodeString> out;
        for (int i = 0; i < Lines(slot).Count(); ++i)
            out.push_back(Lines(slot)[i]);
        return out;
    }
    using L = std::vector<UnicodeString>;
};

TEST_F(TextGridEditing, SplittingCutsRightAfterTheFirstOccurrenceOfTheLeftHalf) {
    struct Case {
        const char16_t* line;
        const char16_t* left_half;
        std::vector<UnicodeString> expected;
    };
    const Case cases[] = {
        {u"one two three", u"one tw", {u"one tw", u"o three", u"next"}},
        // Both parts trimmed of blanks and control characters.
        {u"one two \tthree", u"two", {u"one two", u"three", u"next"}},
        {u"ab ab ab", u"ab", {u"ab", u"ab ab", u"next"}},
        // The search is case-sensitive; not found, nothing changes.
        {u"one two three", u"TWO", {u"one two three", u"next"}},
        // A left half that ends the line leaves an empty right part.
        {u"one two three", u"three", {u"one two three", u"next"}},
        {u"one two three  ", u"three", {u"one two three  ", u"next"}},
        {u"one two three", u"", {u"one two three", u"next"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(UnicodeString(c.line) + u" / " + c.left_half));
        // The second line shows that the right part is inserted between the two lines and does not
        // overwrite what follows. Refilling the slot for each case keeps one split from affecting
        // the next.
        Fill(0, {c.line, u"next"});
        grid->SetupTheStrings(1, true, true);
        // The position is the line first and then the slot. The record's own text takes no part in
        // the split, which works on the line held in the slot.
        grid->SplitRow(TRowStringRec{u"not used", TTwoIntegers{0, 0}}, c.left_half);
        EXPECT_EQ(All(0), c.expected);
    }
    // A slot or line out of range changes nothing.
    Fill(0, {u"a b"});
    grid->SplitRow(TRowStringRec{u"", TTwoIntegers{1, 0}}, u"a");
    grid->SplitRow(TRowStringRec{u"", TTwoIntegers{0, 8}}, u"a");
    grid->SplitRow(TRowStringRec{u"", TTwoIntegers{0, -1}}, u"a");
    EXPECT_EQ(All(0), (L{u"a b"}));
}

TEST_F(TextGridEditing, JoiningPutsBothLinesOnThePartnerAndEmptiesTheCurrentLine) {
    struct Case {
        std::vector<const char16_t*> lines;
        int current;
        bool below;
        std::vector<UnicodeString> expected;
        int row_after; // the slot's line that is current afterwards
    };
    const Case cases[] = {
        {{u"a", u"b", u"c"}, 0, true, {u"", u"a b", u"c"}, 1},
        {{u"a", u"b", u"c"}, 2, false, {u"a", u"b c", u""}, 1},
        {{u"<b>a</b>", u"b"}, 0, true, {u"", u"<b>a b</b>"}, 1},
        {{u"a", u"<b>b</b>"}, 1, false, {u"<b>a b</b>", u""}, 0},
        {{u"<b>a</b>", u"<b>b</b>"}, 0, true, {u"", u"<b>a b</b>"}, 1},
        // No partner: upwards on line 0, downwards on the last line.
        {{u"a", u"b"}, 0, false, {u"a", u"b"}, 0},
        {{u"a", u"b"}, 1, true, {u"a", u"b"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.current);
        SCOPED_TRACE(c.below);
        TStringList& lines = Lines(1);
        lines.Clear();
        for (const char16_t* line : c.lines)
            lines.Add(line);
        // Slot 0 has lines at the same positions, so a join that touched the wrong slot would show
        // in the last expectation.
        Fill(0, {u"x", u"y", u"z"});
        grid->SetupTheStrings(2, true, true);
        grid->SetRowTo(1, c.current);
        grid->JoinRow(1, c.below);
        EXPECT_EQ(All(1), c.expected);
        // The current row moves to the partner, which now holds the text, and stays in the same
        // slot. Without a partner it does not move.
        EXPECT_EQ(grid->ArrayDetailsFromRow().arraynum, 1);
        EXPECT_EQ(grid->ArrayRowFromRow(), c.row_after);
        EXPECT_EQ(All(0), (L{u"x", u"y", u"z"}));
    }
}

TEST_F(TextGridEditing, CuttingAsksBeforeANonEmptyLineAndNotBeforeAnEmptyOne) {
    Fill(0, {u"keep", u"", u"ask"});
    grid->SetupTheStrings(1, true, true);
    grid->SetRowTo(0, 0);
    // No confirmation handler is set yet, and a line with text is then kept: the lack of an answer
    // counts as a refusal.
    grid->CutRow(0);
    EXPECT_EQ(All(0), (L{u"keep", u"", u"ask"}));
    grid->SetRowTo(0, 1);
    // The empty line goes although there is still no handler to agree to it.
    grid->CutRow(0);
    EXPECT_EQ(All(0), (L{u"keep", u"ask"}));

    std::vector<UnicodeString> asked;
    bool answer = false;
    // The handler is given the line's text, and its answer decides. It answers false first and
    // true later, so the same line is asked about twice.
    grid->OnConfirmCutLine = [&](TObject* sender, const UnicodeString& line) {
        EXPECT_EQ(sender, grid.get());
        asked.push_back(line);
        return answer;
    };
    grid->CutRow(0); // the current row is line 1, "ask"
    EXPECT_EQ(All(0), (L{u"keep", u"ask"}));
    answer = true;
    grid->CutRow(0);
    EXPECT_EQ(All(0), (L{u"keep"}));
    EXPECT_EQ(asked, (L{u"ask", u"ask"}));
}

TEST_F(TextGridEditing, TrimmingReducesRunsOfBlanksAndRemovesOuterOnes) {
    Fill(0, {u"  a  b ", u"c   d"});
    Fill(1, {u" e "});
    grid->SetupTheStrings(2, true, true);
    grid->SetRowTo(0, 0);
    // Only the current line is trimmed; "c   d" in the same slot keeps its blanks until all rows
    // are trimmed.
    grid->TrimRow(0);
    EXPECT_EQ(All(0), (L{u"a b", u"c   d"}));
    grid->TrimAllRows();
    EXPECT_EQ(All(0), (L{u"a b", u"c d"}));
    EXPECT_EQ(All(1), (L{u"e"}));
}

TEST_F(TextGridEditing, HeadingsToggleCurrentTextIsSetAndEmptyLinesGoInEverySlot) {
    Fill(0, {u"title", u"", u"text", u""});
    Fill(1, {u"", u"titre"});
    // Slot 5 lies outside the two slots set up below, but cutting all empty lines still reaches
    // it.
    Fill(5, {u"", u"unused slot", u""});
    grid->SetupTheStrings(2, true, true);
    grid->SetRowTo(0, 0);
    grid->ToggleAsHeadingRow(0);
    EXPECT_EQ(Lines(0)[0], u"<b>title</b>");
    grid->ToggleAsHeadingRow(0);
    EXPECT_EQ(Lines(0)[0], u"title");

    grid->SetCurrentRowText(TRowStringRec{u"texte", TTwoIntegers{1, 1}});
    EXPECT_EQ(Lines(1)[1], u"texte");
    grid->SetCurrentRowText(TRowStringRec{u"beyond", TTwoIntegers{5, 1}});
    EXPECT_EQ(All(1), (L{u"", u"texte"}));

    grid->SetRowTo(0, 2);
    grid->InsertARow();
    EXPECT_EQ(All(0), (L{u"title", u"", u"", u"text", u""}));

    grid->CutAllEmptyRows();
    EXPECT_EQ(All(0), (L{u"title", u"text"}));
    EXPECT_EQ(All(1), (L{u"texte"}));
    EXPECT_EQ(All(5), (L{u"unused slot"}));
    // Two slots in use times the longest one's two lines, and five blank rows at the end. Slot 5
    // is not in use and adds nothing.
    EXPECT_EQ(grid->RowCount(), 2 * 2 + 5);
}

TEST_F(TextGridEditing, ABusyGridRefusesEditsThatChangeLines) {
    Fill(0, {u"a", u"", u"b"});
    grid->SetupTheStrings(1, true, true);
    // The current line is empty, so CutRow would remove it without confirmation. Only the busy
    // state can keep it here.
    grid->SetRowTo(0, 1);
    // The copy of hit lines keeps the source grid busy; an edit made from a
    // handler that the copy's yielding runs is refused.
    TTextStringGridVirtual other(nullptr);
    grid->Displayer(0).AddASearchRequest(u"a");
    const TYieldProcessProc saved = Global_YieldProcessProc;
    bool tried = false;
    auto edit_while_copying = [this, &tried] {
        // The yield procedure may run more than once during a copy; the edits are tried the first
        // time only.
        if (tried)
            return;
        tried = true;
        EXPECT_TRUE(grid->TextStringGridBusy());
        grid->CutRow(0);
        grid->InsertARow();
        grid->JoinRow(0, true);
        grid->TrimRow(0);
        grid->CutAllEmptyRows();
    };
    Global_YieldProcessProc = TYieldProcessProc::Of(edit_while_copying);
    grid->CopyAnySearchHitLinesTo(other);
    // The procedure is global and the handler refers to this test's local variables, so the saved
    // one goes back before they end.
    Global_YieldProcessProc = saved;
    // Without this check the test would also pass if the copy never yielded and no edit was tried.
    EXPECT_TRUE(tried);
    EXPECT_FALSE(grid->TextStringGridBusy());
    EXPECT_EQ(All(0), (L{u"a", u"", u"b"}));
}

} // namespace
} // namespace kn
