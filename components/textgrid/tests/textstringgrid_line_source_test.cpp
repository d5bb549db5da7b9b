// A slot whose lines come from a line source: shown, measured, converted,
// searched and written out as the same lines held in the slot's list, and
// handed over to the list when the list itself is asked for.
#include "components/textgrid/tests/textgrid_test_support.h"

#include <memory>
#include <vector>

namespace kn::line_source_test {
namespace {

using test_support::TextGridFixture;

using TLines = std::vector<UnicodeString>;

// Lines from a vector; counts the lines it makes and tells when it goes.
class TVectorLines : public TTextGridLineSource {
public:
    TVectorLines(TLines lines, int* made, bool* gone) : lines_(std::move(lines)), made_(made), gone_(gone) {}
    ~TVectorLines() override { *gone_ = true; }
    int32_t LineCount() const override { return static_cast<int32_t>(lines_.size()); }
    UnicodeString Line(int32_t index) const override {
        ++*made_;
        return lines_[static_cast<size_t>(index)];
    }

private:
    TLines lines_;
    int* made_;
    bool* gone_;
};

TSearch_word_format_rec Word(const char16_t* text) {
    TSearch_word_format_rec rec;
    rec.typed_in_text = rec.search_text = text;
    rec.flags = TMySearchFlags{myLeftBounded, myRightBounded};
    rec.Langnum = 0;
    return rec;
}

// Everything the grid shows or answers about its rows.
struct TSeen {
    TLines texts;
    std::vector<int32_t> numbers;
    QImage image;
};

class TextGridLineSource : public TextGridFixture {
protected:
    // The sources tell of their end here: they go before the grid does.
    ~TextGridLineSource() override { grid->ClearTheStringArray(); }
    std::unique_ptr<TVectorLines> Source(TLines lines) {
        return std::make_unique<TVectorLines>(std::move(lines), &made, &gone);
    }
    TSeen Observe() {
        TSeen seen;
        seen.numbers.push_back(grid->RowCount());
        for (int32_t row = 0; row < grid->RowCount(); ++row) {
            const TLineAndOK shown = grid->GetTextOfRowForLanguage(row, row % 2);
            const TLineAndNumberStrs written = grid->OneLineOfText(row, true);
            seen.texts.push_back((shown.OK ? u"+" : u"-") + shown.line);
            seen.texts.push_back(written.num + written.line);
            seen.numbers.push_back(grid->CharacterCountInRow(row));
            seen.numbers.push_back(grid->RowHeights(row));
            grid->SetRow(row);
            seen.numbers.push_back(grid->HighlightedRowMidCharacter(0));
        }
        for (int32_t charnum : {0, 9, 20, 41, 70, 500}) {
            grid->SetRow(grid->RowCount() - 1);
            grid->SetHighlightedRowTo(charnum, 0);
            seen.numbers.push_back(grid->Row());
        }
        seen.image = Paint();
        grid->SetupSearchForLanguage(Word(u"cat"), 1033, TMyCanvasColourRecAndTypeface{});
        for (int32_t from = 0; from < 6; ++from)
            for (bool down : {true, false})
                seen.numbers.push_back(grid->NextStringlistLineWithSearchText(TTwoIntegers{from, 0}, down));
        grid->ClearAllSearches(0);
        return seen;
    }

    int made = 0;
    bool gone = false;
};

TEST_F(TextGridLineSource, ASlotFedByASourceShowsAndAnswersAsTheSameLinesInItsList) {
    const TLines lines = {u"the cat", u"",        u"<b>A heading</b>", u"caf\u00E9 \U0001F600 cat",
                          u"a dog",   u"last cat"};
    Fill(0, {u"the cat", u"", u"<b>A heading</b>", u"caf\u00E9 \U0001F600 cat", u"a dog", u"last cat"});
    Fill(1, {u"le chat", u"un chien"});
    grid->SetupTheStrings(2, true, true);
    const TSeen listed = Observe();

    grid->ClearOneStringArray(0);
    grid->SetLineSource(0, Source(lines));
    grid->SetupTheStrings(2, true, true);
    const TSeen sourced = Observe();

    EXPECT_EQ(sourced.texts, listed.texts);
    EXPECT_EQ(sourced.numbers, listed.numbers);
    EXPECT_TRUE(sourced.image == listed.image);
    // The lines came from the source; the list stayed empty.
    EXPECT_GT(made, 0);
    EXPECT_EQ(grid->StringArray[0].Stringlist->Count(), 0);
    EXPECT_FALSE(gone);
}

TEST_F(TextGridLineSource, AskingForTheListHandsTheLinesOverAndClearingOrCopyingLetsTheSourceGo) {
    grid->SetLineSource(0, Source({u"one", u"", u"two"}));
    grid->SetupTheStrings(1, true, true);
    TStringList* list = grid->StringlistFromArray(0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Text(), u"one\r\n\r\ntwo\r\n");
    EXPECT_TRUE(gone);
    // The list is the slot's lines now: an edit shows.
    grid->SetRow(1);
    grid->CutRow(0);
    EXPECT_EQ(grid->GetTextOfRowForLanguage(1, 0).line, u"two");

    gone = false;
    grid->SetLineSource(0, Source({u"again"}));
    EXPECT_EQ(grid->StringArray[0].Stringlist->Count(), 0);
    EXPECT_EQ(grid->GetTextOfRowForLanguage(0, 0).line, u"again");
    grid->ClearOneStringArray(0);
    EXPECT_TRUE(gone);
    EXPECT_FALSE(grid->GetTextOfRowForLanguage(0, 0).OK);

    gone = false;
    grid->SetLineSource(0, Source({u"again"}));
    TTextStringGridVirtual other(nullptr);
    other.StringlistFromArray(0)->Add(u"copied");
    grid->CopyDataFrom(other.StringArray);
    EXPECT_TRUE(gone);
    EXPECT_EQ(grid->GetTextOfRowForLanguage(0, 0).line, u"copied");
}

} // namespace
} // namespace kn::line_source_test
