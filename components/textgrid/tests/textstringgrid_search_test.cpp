// The text string grid's search display (which words each slot highlights,
// hit counts, the next line with a hit, copying hit lines) and its output as
// UTF-16 text and rich text.
#include "components/textgrid/tests/textgrid_test_support.h"
#include "platform/testing/temp_file_fixture.h"

#include <vector>

namespace kn {
namespace {

using test_support::GridLanguage;
using test_support::TextGridFixture;

// The grid is given a plain function to ask for the key, and such a function cannot capture
// anything, so the simulated key state lives at namespace scope.
bool g_ctrl_held = false;
bool CtrlHeld() {
    return g_ctrl_held;
}

// A search word bounded on both sides, with the typed and the sought text alike. The slot goes
// into the record's Langnum, which some of the grid's calls replace by the current row's slot.
TSearch_word_format_rec Word(const char16_t* text, int16_t slot = 0) {
    TSearch_word_format_rec rec;
    rec.typed_in_text = rec.search_text = text;
    rec.flags = TMySearchFlags{myLeftBounded, myRightBounded};
    rec.Langnum = slot;
    return rec;
}

class TextGridSearch : public TextGridFixture {
protected:
    // The query is set for the class and not for one grid, so the destructor has to take it away
    // again and release the key, or later tests would inherit both.
    TextGridSearch() { TTextStringGridVirtual::SetCtrlHeldQuery(&CtrlHeld); }
    ~TextGridSearch() override {
        TTextStringGridVirtual::SetCtrlHeldQuery(nullptr);
        g_ctrl_held = false;
    }
    // Takes the grid as an argument because the copying test also reads the slots of a second
    // grid.
    std::vector<UnicodeString> All(TTextStringGridVirtual& g, int slot) {
        std::vector<UnicodeString> out;
        for (int i = 0; i < g.StringlistFromArray(slot)->Count(); ++i)
            out.push_back(g.StringlistFromArray(slot)->Strings(i));
        return out;
    }
    using L = std::vector<UnicodeString>;
};

// Slots run from 0 to 7. Asking about slot 8 or -1 is answered with false, and a success recorded
// for slot 8 is dropped.
TEST_F(TextGridSearch, HitsAreCountedPerSlotAndNoSlotBeyondTheEighthHasAny) {
    EXPECT_FALSE(grid->SearchHasAnyHits(0));
    EXPECT_FALSE(grid->SearchHasAnyHits(8));
    EXPECT_FALSE(grid->SearchHasAnyHits(-1));
    grid->SetASearchSuccess(Word(u"cat"), 7);
    grid->SetASearchSuccess(Word(u"cat"), 7);
    grid->SetASearchSuccess(Word(u"cat"), 8);
    EXPECT_TRUE(grid->SearchHasAnyHits(7));
    EXPECT_FALSE(grid->SearchHasAnyHits(6));
    EXPECT_FALSE(grid->SearchHasAnyHits(8));
    // The same word recorded twice makes one entry with two hits, not two entries.
    EXPECT_EQ(grid->StringArray[7].search_info->Count(), 1);
    EXPECT_EQ(grid->StringArray[7].search_info->TotalHits(), 2);
}

TEST_F(TextGridSearch, TheNextHitLineIsSoughtOneOrTenLinesAStepAndNeverAtTheSlotsEnds) {
    // 30 lines; hits on lines 0, 5, 20 and 29 (the last).
    TStringList& lines = Lines(1);
    for (int i = 0; i < 30; ++i)
        lines.Add(i == 0 || i == 5 || i == 20 || i == 29 ? u"the cat" : u"a dog");
    // Slot 0 contains the word too, but the search is set up for slot 1 alone.
    Fill(0, {u"cat"});
    grid->SetupTheStrings(2, true, true);
    grid->SetupSearchForLanguage(Word(u"cat", 1), 1033, TMyCanvasColourRecAndTypeface{});
    struct Case {
        bool ctrl;
        int from;
        bool down;
        int expected;
    };
    const Case cases[] = {
        {false, 0, true, 5},   {false, 5, true, 20},  {false, 20, true, -1}, // 29 is the last line
        {true, 0, true, 20},                                                 // over line 5
        {true, 20, true, -1},  {true, 9, true, -1},                          // 19 then 29: too far
        {false, 20, false, 5}, {false, 5, false, -1},                        // line 0 is never reached
        {true, 25, false, 5},  {true, 10, false, -1}, {false, 35, true, -1},
        {false, -1, true, -1}, // outside the slot
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        SCOPED_TRACE(c.ctrl);
        g_ctrl_held = c.ctrl;
        EXPECT_EQ(grid->NextStringlistLineWithSearchText(TTwoIntegers{c.from, 1}, c.down), c.expected);
        // The busy mark has to be off again after every outcome, including a start outside the
        // slot.
        EXPECT_FALSE(grid->BusySearching);
    }
    // The other slot's drawer has no search words.
    EXPECT_EQ(grid->NextStringlistLineWithSearchText(TTwoIntegers{0, 0}, true), -1);
}

TEST_F(TextGridSearch, SearchWordsAreSetUpClearedAndSharedPerSlot) {
    Fill(0, {u"the cat", u"le chat"});
    Fill(1, {u"un chat", u"a cat"});
    grid->SetupTheStrings(2, true, true);
    grid->SetRowTo(1, 0); // row 1, slot 1
    TMyCanvasColourRecAndTypeface colours{};
    colours.colourset.colours[tct_text] = 0x0000FF;
    // The record names slot 0, but the current row belongs to slot 1. The word goes to slot 1, and
    // CurrentSearch answers with the slot and column corrected.
    grid->SetupSearchDisplay(Word(u"chat", 0), colours);
    EXPECT_EQ(grid->search_language, 1);
    EXPECT_EQ(grid->CurrentSearch().Langnum, 1);
    EXPECT_EQ(grid->CurrentSearch().SearchColumn, grid->Col());
    EXPECT_TRUE(grid->Displayer(1).LineContainsAnySearchWords(u"un chat"));
    EXPECT_FALSE(grid->Displayer(0).LineContainsAnySearchWords(u"le chat"));
    EXPECT_EQ(grid->Displayer(1).SearchColoursAndTypefaces().colourset.colours[tct_text], 0x0000FF);

    // The same word again is not added twice; the one before is remembered.
    grid->SetupSearchForLanguage(Word(u"chat", 1), 0, colours);
    EXPECT_EQ(grid->Displayer(1).SearchList().Count(), 1);
    EXPECT_EQ(grid->LastSearch().typed_in_text, u"chat");
    // A different word is added beside the first, so both are highlighted in the slot.
    grid->SetupSearchForLanguage(Word(u"un", 1), 0, colours);
    EXPECT_EQ(grid->Displayer(1).SearchList().Count(), 2);

    // Again the record says slot 0 and the current row's slot is the one affected. Only the word
    // named is removed; "un" stays.
    grid->ClearSearchDisplay(Word(u"chat"));
    EXPECT_FALSE(grid->Displayer(1).LineContainsAnySearchWords(u"le chat"));
    EXPECT_TRUE(grid->Displayer(1).LineContainsAnySearchWords(u"un"));
    grid->ClearAllSearches(1);
    // There is no slot 8, so this call has to pass without effect.
    grid->ClearAllSearches(8);
    EXPECT_EQ(grid->Displayer(1).SearchList().Count(), 0);

    // A shared list is highlighted instead of the slot's own, and a second
    // one is not taken while the first is assigned.
    TSearchWordItems shared;
    shared.AddOneSW(Word(u"cat"));
    TSearchWordItems second;
    second.AddOneSW(Word(u"the"));
    grid->AssignDisplaySearchItems(0, &shared);
    grid->AssignDisplaySearchItems(0, &second);
    EXPECT_TRUE(grid->Displayer(0).LineContainsAnySearchWords(u"a cat"));
    EXPECT_FALSE(grid->Displayer(0).LineContainsAnySearchWords(u"the dog"));
    // Unlike AssignDisplaySearchItems, this call does replace a list already assigned, and it
    // makes the given slot the search language.
    grid->SetupSearchDisplay(&second, 0, 0, colours);
    EXPECT_EQ(grid->search_language, 0);
    EXPECT_TRUE(grid->Displayer(0).LineContainsAnySearchWords(u"the dog"));
    // The grid is a member of the fixture and outlives the two local lists, so the test ends by
    // passing null in place of their addresses.
    grid->SetupSearchForLanguage(nullptr, 0, 0, colours);
}

// A hit in one slot brings along the lines with the same number in the other slots in use.
// Duplicates are judged per slot and without regard to case, so the destination's slots can end up
// with different line counts, and equal line numbers there need not be partners any more.
TEST_F(TextGridSearch, HitLinesAreCopiedWithTheirPartnersAndEqualLinesOnlyOnce) {
    Fill(0, {u"the cat", u"a dog", u"The Cat", u"cat again", u"no"});
    Fill(1, {u"le chat", u"un chien", u"x", u"Le Chat", u"non"});
    Fill(2, {u"x", u"y", u"z", u"w", u"der Hund"});
    grid->SetupTheStrings(3, true, true);
    grid->Displayer(0).AddASearch(Word(u"cat"));
    grid->Displayer(2).AddASearch(Word(u"Hund"));
    TMyCanvasColourRecAndTypeface search_colours{};
    search_colours.colourset.colours[tct_text] = 0x123456;
    grid->SetSearchRecColoursAndStyle(1, search_colours);

    TTextStringGridVirtual destination(nullptr);
    // A line in a slot that the source does not use shows that the copy empties the whole
    // destination first.
    destination.StringlistFromArray(4)->Add(u"old");
    grid->CopyAnySearchHitLinesTo(destination);
    // Line 2 equals line 0 but for case: not copied, nor its partners.
    // Line 3's partner "Le Chat" equals "le chat" already there. Slot 2's
    // hit brings its partners after those of slot 0.
    EXPECT_EQ(All(destination, 0), (L{u"the cat", u"cat again", u"no"}));
    EXPECT_EQ(All(destination, 1), (L{u"le chat", u"non"}));
    EXPECT_EQ(All(destination, 2), (L{u"x", u"w", u"der Hund"}));
    EXPECT_EQ(All(destination, 4), L{});
    EXPECT_FALSE(grid->TextStringGridBusy());
    // Colours travel with the lines: the search colours set for slot 1 above, and the main colours
    // of slot 0 below.
    EXPECT_EQ(destination.Displayer(1).SearchColoursAndTypefaces().colourset.colours[tct_text], 0x123456);
    EXPECT_EQ(destination.StringArray[0].lang_and_fname_RTL.language.cores.colours[tct_text],
              grid->Displayer(0).MainColoursAndTypefaces().colourset.colours[tct_text]);
    // Nothing is shown until the owner sets the strings up.
    EXPECT_EQ(destination.number_of_languages_in_use, 0);
}

// ---------------------------------------------------------------------------
// Saving

class TextGridSaving : public TextGridFixture {
protected:
    // The temporary-file helper is itself a test fixture, so it is held as a member beside the
    // grid fixture. It needs a TestBody before an object of it can be made, and the using
    // declarations open the members that the tests call.
    class Files : public TempFileFixture {
    public:
        Files() : TempFileFixture(u"textgrid_tests") {}
        void TestBody() override {}
        using TempFileFixture::Path;
        using TempFileFixture::Read;
        using TempFileFixture::SetUp;
        using TempFileFixture::TearDown;
    };
    // The framework calls SetUp and TearDown on the running test only, so the member's have to be
    // called from here.
    void SetUp() override { files.SetUp(); }
    void TearDown() override { files.TearDown(); }
    // The expected bytes of a file: the mark FF FE and then each unit with its low byte first, so
    // that U+00E9 becomes E9 00.
    static std::string Utf16(std::u16string_view text) {
        std::string out = "\xFF\xFE";
        for (char16_t c : text) {
            out += static_cast<char>(c & 0xFF);
            out += static_cast<char>(c >> 8);
        }
        return out;
    }
    Files files;
};

TEST_F(TextGridSaving, PlainTextIsUtf16WithItsMarkInGridOrderWithOrWithoutNumbers) {
    Fill(0, {u"one", u"two", u"caf\u00E9"});
    Fill(1, {u"un"});
    grid->SetupTheStrings(2, true, true);
    // Rows follow the grid, slot by slot within each line number. Slot 1 has no second or third
    // line, and those rows are left out instead of being written empty. The number is that of the
    // line in its own slot, counted from 1.
    ASSERT_TRUE(grid->SavedAsText(files.Path(u"numbers.txt"), true, as_txt));
    EXPECT_EQ(files.Read(u"numbers.txt"), Utf16(u"<1><English>\tone\r\n<1><French>\tun\r\n"
                                                u"<2><English>\ttwo\r\n<3><English>\tcaf\u00E9\r\n"));
    ASSERT_TRUE(grid->SavedAsText(files.Path(u"plain.txt"), false, as_txt));
    EXPECT_EQ(files.Read(u"plain.txt"), Utf16(u"one\r\nun\r\ntwo\r\ncaf\u00E9\r\n"));
}

TEST_F(TextGridSaving, OtherFormatsAnEmptyGridOrAnUnwritableFileGiveFalse) {
    Fill(0, {u"one"});
    // Filling a slot does not put it in use; SetupTheStrings does, so there is nothing to save
    // yet.
    EXPECT_FALSE(grid->SavedAsText(files.Path(u"none.txt"), true, as_txt)); // no slot in use
    grid->SetupTheStrings(1, true, true);
    for (TSave_as_format format : {as_xml, as_Excel_spreadsheet, as_default_for_list}) {
        SCOPED_TRACE(static_cast<int>(format));
        EXPECT_FALSE(grid->SavedAsText(files.Path(u"other.txt"), true, format));
        // A refused format leaves no file behind, not even an empty one.
        EXPECT_FALSE(FileExists(files.Path(u"other.txt")));
    }
    // The folder does not exist, so neither the plain nor the rich text file can be created.
    EXPECT_FALSE(grid->SavedAsText(files.Path(u"missing/a.txt"), true, as_txt));
    EXPECT_FALSE(grid->SavedAsText(files.Path(u"missing/a.rtf"), true, as_RTF));
}

TEST_F(TextGridSaving, RichTextCarriesEachSlotsFontSizeAndColours) {
    Tfixed_lang_details32 french = GridLanguage(u"French", 14);
    SetFixedWideText(french.new_win_font.fontname, u"Courier New");
    // Colours hold red in the lowest byte, so 0x0000FF comes out as \red255 and 0x00FF00 as
    // \green255 in the colour table.
    french.cores.colours[tct_text] = 0x0000FF;       // red
    french.cores.colours[tct_background] = 0x00FF00; // green
    Fill(0, {u"one"});
    Fill(1, {u"un {\u00E9}"}, french);
    grid->SetupTheStrings(2, true, true);
    TFont font = grid->Font();
    font.Style = FontStyleBit(fsBold);
    grid->SetFont(font);
    ASSERT_TRUE(grid->SavedAsText(files.Path(u"a.rtf"), true, as_RTF));
    const std::string rtf = files.Read(u"a.rtf");
    // The document stays available from the grid after saving and matches the file byte for byte.
    EXPECT_EQ(rtf, grid->RTFOutput().Document());
    EXPECT_NE(rtf.find("{\\f0\\fnil DejaVu Sans;}{\\f1\\fnil Courier New;}"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("\\red255\\green0\\blue0;\\red0\\green255\\blue0;"), std::string::npos) << rtf;
    // The grid font's style first, then per line the slot's size, font,
    // text and background colours.
    EXPECT_NE(rtf.find("\\b \\i0 \\ulnone \\strike0 \\fs20 \\f0 "), std::string::npos) << rtf;
    // Sizes are written in half points, so 14 becomes \fs28. Slot 1 uses font 1 and colours 3 and
    // 4 of the tables. Braces are escaped with a backslash, the tab becomes \tab, and U+00E9 is
    // written as its decimal value 233 with "?" for readers that lack Unicode.
    EXPECT_NE(rtf.find("\\fs28 \\f1 \\cf3 \\cb4 <1><French>\\tab un \\{\\u233?\\}\\par"), std::string::npos)
        << rtf;
}

} // namespace
} // namespace kn
