/*
 * Checks the two-column list of lemma lines: how a line is split into cells, how the lines are
 * sorted by either column, and what happens to text sent for printing. A line is a string with an
 * optional number kept in its object slot, and the treatment decides whether the second column
 * comes from the text after a tab, from that number, or stays empty. The keys that accept an entry
 * in the column edit box are checked at the end.
 */
#include "core/shell/SetColumnEditBoxU.h"
#include "core/shell/lemma_showerU.h"
#include "core/shell/tests/log_capture.h"

#include <gtest/gtest.h>
#include <vector>

namespace kn {
namespace {

constexpr TColor kText = 0x123456;

// The number is stored as the pointer value itself and is not an address to follow, so negative
// numbers such as -3 can be kept too.
void AddLine(TStringList& lines, const UnicodeString& text, intptr_t object = 0) {
    lines.AddObject(text, reinterpret_cast<void*>(object));
}

TEST(LemmaShowerCells, EachTreatmentSplitsALineIntoTwoAlignedColumns) {
    struct Case {
        TStringParseTreatment treatment;
        UnicodeString line;
        intptr_t object;
        UnicodeString first, second;
        TMyAlignment first_alignment;
    };
    // Splitting at a tab also trims blanks, so the part after run gives 12, and the object 4 is
    // ignored when there is no tab. Just the object treatment aligns the first column right.
    for (const Case& c : {
             Case{spt_tab_delineated, u"walk\t  30", 0, u"walk", u"30", al_left},
             Case{spt_tab_delineated, u"run\t  12 ", 0, u"run", u"12", al_left},
             Case{spt_tab_delineated, u"walk", 4, u"walk", u"", al_left},
             Case{spt_object_integers, u"1999", 7, u"1999", u"7", al_right},
             Case{spt_object_integers, u"2021", 5, u"2021", u"5", al_right},
             Case{spt_object_integers, u"12.5", -3, u"12.5", u"-3", al_right},
             Case{spt_unaltered, u"a\tb", 9, u"a\tb", u"", al_left},
         }) {
        TStringList lines;
        AddLine(lines, c.line, c.object);
        const TStringColourAndAlignment first = LemmaShowerCell(lines, c.treatment, 0, 0, kText);
        const TStringColourAndAlignment second = LemmaShowerCell(lines, c.treatment, 1, 0, kText);
        const auto trace = testing::Message() << Utf16ToUtf8(c.line) << " " << int(c.treatment);
        EXPECT_EQ(first.str, c.first) << trace;
        EXPECT_EQ(first.alignment, c.first_alignment) << trace;
        EXPECT_EQ(second.str, c.second) << trace;
        EXPECT_EQ(second.alignment, al_right) << trace;
        EXPECT_EQ(first.colour, static_cast<int32_t>(kText)) << trace;
    }
}

TEST(LemmaShowerCells, ARowBeyondTheLinesIsEmptyInTheTextColour) {
    TStringList lines;
    AddLine(lines, u"walk", 3);
    // The list has one line, so row 1 is the first past its end, and a negative row is treated
    // alike.
    for (int32_t row : {1, 2, -1}) {
        const TStringColourAndAlignment cell = LemmaShowerCell(lines, spt_object_integers, 1, row, kText);
        EXPECT_TRUE(cell.str.empty()) << row;
        EXPECT_EQ(cell.colour, static_cast<int32_t>(kText)) << row;
    }
}

std::vector<UnicodeString> Texts(const TStringList& lines) {
    std::vector<UnicodeString> texts;
    for (int i = 0; i < lines.Count(); ++i)
        texts.push_back(lines[i]);
    return texts;
}

TEST(LemmaShowerSort, TheNumberColumnOrdersEqualNumbersByTheirTextsInTheSameDirection) {
    TStringList lines;
    AddLine(lines, u"walks", 5);
    AddLine(lines, u"walk", 9);
    AddLine(lines, u"walked", 5);
    AddLine(lines, u"walking", 1);
    // Ascending gives 1, 5, 5, 9, and the two fives fall in text order, walked before walks.
    // Descending turns the ties round as well.
    SortLemmaShowerLines(lines, 1, true);
    EXPECT_EQ(Texts(lines), (std::vector<UnicodeString>{u"walking", u"walked", u"walks", u"walk"}));
    SortLemmaShowerLines(lines, 1, false);
    EXPECT_EQ(Texts(lines), (std::vector<UnicodeString>{u"walk", u"walks", u"walked", u"walking"}));
    // The objects travel with their lines.
    EXPECT_EQ(reinterpret_cast<intptr_t>(lines.Objects(0)), 9);
    SortLemmaShowerLines(lines, 0, true);
    EXPECT_EQ(Texts(lines), (std::vector<UnicodeString>{u"walk", u"walked", u"walking", u"walks"}));
}

TEST(LemmaShowerPrint, TheHookGetsTheTitleAndTextAndWithoutOneTheLogSaysSo) {
    UnicodeString title, text;
    SetPreviewAndPrintTextHook([&](const UnicodeString& t, const UnicodeString& x) {
        title = t;
        text = x;
    });
    PreviewAndPrintText(u"Lemma forms", u"a\tb");
    EXPECT_EQ(title, u"Lemma forms");
    EXPECT_EQ(text, u"a\tb");
    // The hook refers to locals of this test, so it is removed before they go, which also sets up
    // the case without a hook.
    SetPreviewAndPrintTextHook(nullptr);
    test_support::LogCapture log("lemma_print.txt");
    PreviewAndPrintText(u"Lemma forms", u"x");
    EXPECT_TRUE(log.Holds("no print preview for Lemma forms")) << log.Text();
}

TEST(SetColumnEdit, EnterAndPlusAcceptTheEntry) {
    EXPECT_TRUE(SetColumnEditKeyAccepts(13));
    EXPECT_TRUE(SetColumnEditKeyAccepts(43));
    // Line feed, 10, is refused although carriage return, 13, accepts.
    for (char16_t key : {u'a', u'-', u'\t', char16_t(10)})
        EXPECT_FALSE(SetColumnEditKeyAccepts(key)) << int(key);
}

} // namespace
} // namespace kn
