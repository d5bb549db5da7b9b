// The aligner's document: merging, and handing its data to the window's
// text grids and back.
#include "genpack1/language_utils.h"
#include "platform/ui/qt/screen_and_mouse.h"
#include "tools/alignview/tests/alignview_test_support.h"

namespace kn {
namespace {

using test_support::AllLines;
using test_support::Language;
using L = std::vector<UnicodeString>;

// Adds nothing to the shared fixture; it only gives these tests a suite name. The documents here
// are made without grids, so all data is checked in DataManager.
class AlignerDocument : public test_support::AlignerFixture {};

// Six languages plus three would make nine, but a document holds eight. The first two incoming
// languages therefore land at positions 6 and 7, and the third is left behind. MergeIn still
// returns true for such a partial merge.
TEST_F(AlignerDocument, MergingThreeLanguagesIntoSixKeepsEightAndMovesTheirData) {
    auto doc = NewDoc();
    // The ids run from 1033 to 1038, so position 3 already has 1036, the id of the incoming
    // French. The merge still gives that French a position of its own instead of joining it to
    // position 3.
    for (int lang = 0; lang < 6; ++lang)
        PutLanguage(*doc, lang, Language(1033 + lang, u"mine"), false, {u"mine."});
    auto other = NewDoc();
    PutLanguage(*other, 0, Language(1036, u"French"), false, {u"Un.", u"Deux."}, {u"Un."});
    PutLanguage(*other, 1, Language(1031, u"German"), false, {u"Eins."}, {u"Eins."});
    PutLanguage(*other, 2, Language(1040, u"Italian"), false, {u"Uno."}, {u"Uno."});
    // The word is put on the other document's position 0, so after the merge it has to turn up at
    // position 6 together with its language.
    other->DataManager->Searches(tat_paras, 0).AddedSearchWords(u"deux");
    // Changed at position 0 alone, so that the later comparison of position 6 with position 0
    // looks at a setting made here.
    doc->SearchAndFont()[0].default_typeface.Include(tf_italics);

    EXPECT_TRUE(doc->MergeIn(*other, u"other.ali"));

    EXPECT_EQ(doc->languages_in_use(), 8);
    auto& store = *doc->DataManager;
    EXPECT_EQ(AllLines(store.Lines(tat_paras, 6)), (L{u"Un.", u"Deux."}));
    EXPECT_EQ(AllLines(store.Lines(tat_sents, 6)), (L{u"Un."}));
    EXPECT_EQ(store.Rec(tat_paras, 6).lang_and_fname_RTL.language.lcid, 1036u);
    EXPECT_EQ(AllLines(store.Lines(tat_paras, 7)), (L{u"Eins."}));
    EXPECT_EQ(store.Rec(tat_paras, 7).lang_and_fname_RTL.language.lcid, 1031u);
    // Fatal on failure, because the next line reads entry 0 and needs it to exist.
    ASSERT_EQ(store.Searches(tat_paras, 6).Count(), 1);
    EXPECT_EQ(store.Searches(tat_paras, 6).GetSWR(0).typed_in_text, u"deux");
    // Positions 6 and 7 draw their hits as this document's 0 and 1 do.
    EXPECT_EQ(doc->SearchAndFont()[6].default_typeface, doc->SearchAndFont()[0].default_typeface);
    EXPECT_EQ(doc->SearchAndFont()[7].colourset.colours[tct_text],
              doc->SearchAndFont()[1].colourset.colours[tct_text]);
    // The other document's third language did not fit and stays where it was.
    EXPECT_EQ(AllLines(other->DataManager->Lines(tat_paras, 2)), (L{u"Uno."}));
    // The merge moves and does not copy: paragraphs, sentences and search words of the two
    // accepted languages are gone from the source afterwards.
    for (int lang = 0; lang < 2; ++lang) {
        EXPECT_EQ(other->DataManager->Lines(tat_paras, lang).Count(), 0);
        EXPECT_EQ(other->DataManager->Lines(tat_sents, lang).Count(), 0);
    }
    EXPECT_EQ(other->DataManager->Searches(tat_paras, 0).Count(), 0);
    EXPECT_TRUE(doc->AlignerModified);
    // Besides the modified flag, the kind of list is recorded in the set of modified lists.
    EXPECT_TRUE(doc->GetModifiedLists().Contains(lt_aligner_list));
}

class AlignerGrids : public test_support::AlignerFixture {
protected:
    // The application object has to exist before the first grid, since Qt cannot make a widget
    // without one.
    AlignerGrids() {
        TestWidgetApplication("alignview_tests");
        for (auto* grid : {&paras, &sents, &conc}) {
            *grid = std::make_unique<TTextStringGridVirtual>(nullptr);
            (*grid)->resize(400, 300);
        }
        // The array holds plain pointers in a fixed order, with the third place left null, so a
        // document given this array must cope with a missing grid. The unique_ptr members keep
        // ownership; each test's document is a local and is gone before the grids are.
        grids = {paras.get(), sents.get(), nullptr, conc.get()};
    }
    std::unique_ptr<TTextStringGridVirtual> paras, sents, conc;
    TAlignerTextStringGridArray grids{};
};

TEST_F(AlignerGrids, TheGridsTakeTheLoadedDataAndGiveItBackForSaving) {
    auto doc = NewDoc(lt_aligner_list, grids);
    // Before any data is copied in, the document answers with this fixed text and not with an
    // empty string.
    EXPECT_EQ(doc->FirstParaOfGrid(0), u"EmptyGrid");
    PutLanguage(*doc, 0, Language(1033, u"English"), false, {u"Hello.", u"Bye."}, {u"Hello."});
    PutLanguage(*doc, 1, Language(1025, u"Arabic"), true, {u"Marhaba."}, {u"Marhaba."});
    // PutLanguage fills only the document's own store. The grids show nothing of it until this
    // call, so it has to come after the last PutLanguage.
    doc->CopyDataLoadedToGrids();
    for (auto* grid : {paras.get(), sents.get(), conc.get()})
        EXPECT_EQ(grid->number_of_languages_in_use, 2);
    EXPECT_EQ(doc->FirstParaOfGrid(0), u"Hello.");
    EXPECT_EQ(AllLines(*sents->StringlistFromArray(1)), (L{u"Marhaba."}));

    EXPECT_EQ(doc->OrderOfALCID(1025), 1);
    // A language that is not there gives -1; 0 would be mistaken for the first position.
    EXPECT_EQ(doc->OrderOfALCID(1036), -1);
    // The primary language is the low ten bits of the id: 2057 is 0x0809 and 1033 is 0x0409, both
    // 0x09. For 1036 (0x040C) it is 0x0C, which neither English (0x09) nor Arabic (0x01) has.
    EXPECT_EQ(doc->OrderOfAPrimaryLang(2057), 0); // English (UK) shares English's primary language
    EXPECT_EQ(doc->OrderOfAPrimaryLang(1036), -1);

    // Edits in the grids reach the file.
    paras->StringlistFromArray(0)->SetStrings(1, u"Goodbye.");
    // The edit was made in the grid's list alone, so saving has to collect the lines from the
    // grids first. The file is then read by a document without grids, which shows what was really
    // written.
    ASSERT_TRUE(doc->SaveToFile(Path("g.ali"), 0, 0, 0));
    auto back = NewDoc();
    ASSERT_TRUE(back->ReadWholeFromFile(Path("g.ali"), tt_viewer_aligner).b1);
    EXPECT_EQ(AllLines(back->DataManager->Lines(tat_paras, 0)), (L{u"Hello.", u"Goodbye."}));
}

TEST_F(AlignerGrids, ChangingALanguageChangesItInEveryGridAndFollowsTheScript) {
    auto doc = NewDoc(lt_aligner_list, grids);
    // All three positions start the same, so a change meant for position 2 that spilled over to
    // position 1 would show.
    for (int lang = 0; lang < 3; ++lang)
        PutLanguage(*doc, lang, Language(1025, u"Arabic"), true, {u"x."});
    doc->CopyDataLoadedToGrids();
    // Only the language is passed. The direction, stored as right-to-left by PutLanguage, has to
    // be worked out again from it: French clears it, and Hebrew below sets it again.
    doc->ChangeLanguageTo(2, Language(1036, u"French"));
    for (auto* grid : {paras.get(), sents.get(), conc.get()}) {
        const TLangFilenameAndRTL& rec = grid->StringArray[2].lang_and_fname_RTL;
        EXPECT_EQ(rec.language.lcid, 1036u);
        EXPECT_FALSE(rec.IsRTL);
    }
    // The other positions keep their languages.
    EXPECT_TRUE(paras->StringArray[1].lang_and_fname_RTL.IsRTL);
    EXPECT_EQ(sents->StringArray[1].lang_and_fname_RTL.language.lcid, 1025u);
    doc->ChangeLanguageTo(2, Language(1037, u"Hebrew"));
    EXPECT_TRUE(paras->StringArray[2].lang_and_fname_RTL.IsRTL);
    doc->ChangeLanguageTo(8, Language(1033, u"English")); // out of range: nothing
    EXPECT_EQ(paras->StringArray[2].lang_and_fname_RTL.language.lcid, 1037u);
}

TEST_F(AlignerGrids, HighlightColoursFillAMissingTextColourByPosition) {
    auto doc = NewDoc(lt_aligner_list, grids);
    Tfixed_lang_details32 coloured = Language(1033, u"English");
    // Position 0 brings its own text colour and position 1 brings none, which gives the two cases:
    // a colour that is kept and one that is filled in.
    coloured.cores.colours[tct_text] = 0x123456;
    PutLanguage(*doc, 0, coloured, false, {u"a."});
    PutLanguage(*doc, 1, Language(1036, u"French"), false, {u"b."});
    doc->CopyDataLoadedToGrids();
    // The first argument becomes the colour of selected text and the second its background. A
    // missing text colour is taken from the position, here TextColourFromNumber(1), while 0x123456
    // at position 0 stays.
    doc->SetHighlightColours(0x00FF00, 0x0000FF);
    for (auto* grid : {paras.get(), sents.get()}) {
        const TMyCanvasColourRec& first = grid->StringArray[0].lang_and_fname_RTL.language.cores;
        const TMyCanvasColourRec& second = grid->StringArray[1].lang_and_fname_RTL.language.cores;
        EXPECT_EQ(first.colours[tct_text], 0x123456);
        EXPECT_EQ(second.colours[tct_text], TextColourFromNumber(1));
        EXPECT_EQ(second.colours[tct_selected_text], 0x00FF00);
        EXPECT_EQ(second.colours[tct_selected_background], 0x0000FF);
    }
    EXPECT_EQ(doc->GetCurrentColours()[1].colours[tct_text], TextColourFromNumber(1));
}

TEST_F(AlignerGrids, SearchWordsAndHitsGoToBothTextGridsOfTheirLanguage) {
    auto doc = NewDoc(lt_aligner_list, grids);
    PutLanguage(*doc, 0, Language(1033, u"English"), false, {u"a."});
    PutLanguage(*doc, 1, Language(1036, u"French"), false, {u"chat."});
    doc->CopyDataLoadedToGrids();
    TSearch_word_format_rec chat{};
    chat.typed_in_text = u"chat";
    chat.search_text = u"chat";
    // Langnum decides which position the word goes to; the English position 0 must stay without
    // words.
    chat.Langnum = 1;
    doc->AddASearchWord(chat);
    // Adding the same word again leaves one entry, but the two reports of success below add up to
    // 2 hits on it.
    doc->AddASearchWord(chat);
    doc->SetASearchSuccess(chat, 1);
    doc->SetASearchSuccess(chat, 1);
    for (auto* grid : {paras.get(), sents.get()}) {
        ASSERT_EQ(grid->StringArray[1].search_info->Count(), 1);
        EXPECT_EQ(grid->StringArray[1].search_info->GetHitsFound(0), 2);
        EXPECT_EQ(grid->StringArray[0].search_info->Count(), 0);
    }
    EXPECT_TRUE(doc->AlignerModified);
    doc->ClearAllSearches(8); // out of range: nothing
    EXPECT_EQ(paras->StringArray[1].search_info->Count(), 1);
    // Clearing by position empties the word list in both the paragraph and the sentence grid, just
    // as adding filled both.
    doc->ClearAllSearches(1);
    EXPECT_EQ(paras->StringArray[1].search_info->Count(), 0);
    EXPECT_EQ(sents->StringArray[1].search_info->Count(), 0);
}

} // namespace
} // namespace kn
