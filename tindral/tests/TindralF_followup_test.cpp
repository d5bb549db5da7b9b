// Follow-ups that leave the window: the collocate followed up by another
// zudedevancer, and the zudedevance another tool asks for.
#include "core/shell/communicate_with_tindral.h"
#include "core/shell/kn_stats_list.h"
#include "core/zudedevance/collocate_list.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "core/zudedevance/zudedevance_entry.h"
#include "core/zudedevance/zudedevance_list.h"
#include "genpack1/my_Unicodenew.h"
#include "platform/win/tests/cross_process.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "tindral/tests/tindral_window_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace kn {
namespace {

// Covers both directions of a follow-up. Outgoing, FollowRow picks a collocate in the second grid,
// and the tests read what was left in the shared temp strings, the chosen-texts record and the
// messages sent (Told). Incoming, a test writes texts, calls PrepareRequestList, fills the request
// with RequestTexts and AddRequest, and runs ZudedevanceForOtherTool, then reads the lines, the
// wizard and the shared settings.
class TindralFollowupTest : public test_support::TindralWindowFixture {
protected:
    TindralFollowupTest() : TindralWindowFixture("tindral_followup") {}

    // A zudedevance of "love" over the samples, its collocates page shown.
    void MakeZudedevanceWithCollocates() {
        // The order matters: texts, then the search, then the collocates page, whose list is taken
        // from the grid once Pump has run. The list is handed back through collocates_ because
        // ASSERT can only be used in a function returning void.
        ChooseSamples();
        StartZudedevanceOf(u"love");
        form_->AdvOfficePager1->SetActivePageIndex(1);
        Pump();
        collocates_ = dynamic_cast<TCollocateList*>(form_->Grids[1]->CurrentKNList());
        ASSERT_NE(collocates_, nullptr);
        ASSERT_GT(collocates_->Count(), 1);
        // Boxes and messages from making the zudedevance are dropped, so the tests count only what
        // the follow-up itself causes.
        boxes_->ClearTranscript();
        told_.clear();
    }
    // Follows up the collocate of the list's row with the answers given.
    void FollowRow(std::int32_t row, std::initializer_list<int> answers) {
        // The grid row is one more than the list row: list row 1 is grid row 2. The next line
        // checks this against the grid's own conversion, so a changed heading layout fails here
        // and not in a later comparison.
        form_->Grids[1]->SetRow(row + 1);
        ASSERT_EQ(form_->Grids[1]->RowToKNBaseListRow(), row);
        // The handler asks its questions before it returns, so all the answers have to be waiting,
        // in the order of the questions.
        boxes_->QueueAnswers(answers);
        form_->GridCollocates_FollowCollocates(form_->Grids[1]);
    }
    // A text written in the test's folder; its full name.
    UnicodeString Text(const std::string& name, const std::string& contents) {
        // Write the texts with this before calling RequestTexts, which reads their size from the
        // disk.
        const std::string path = folder_ + "/" + name;
        EXPECT_TRUE(test_support::WriteFileWhole(path, contents));
        return Utf8ToUtf16(path);
    }
    // The request list names the texts in a statistics list of its own.
    void RequestTexts(TTellTindralList& request, const std::vector<UnicodeString>& texts) {
        auto stats = CreateKNList<TKNStatsList>(request.fCreateToolHolder.get());
        for (const UnicodeString& name : texts) {
            TOne_text_stats_rec rec;
            rec.filename = name;
            // The real size is used, and file_size throws if the text hasn't been written yet. The
            // token count below is a fixed figure instead and isn't counted from the text.
            rec.base.file_size = static_cast<std::int32_t>(std::filesystem::file_size(Utf16ToUtf8(name)));
            rec.base.overall_token_count = 10;
            rec.base.file_still_available = true;
            stats->Add(new TKNBaseStatsEntry(rec, stats.get(), false));
        }
        // The unique_ptr lets go of the list here and the request holds the pointer from now on.
        // Entries must be added before this line, as stats is null afterwards.
        request.TellTindralStats = stats.release();
        request.inclusions.free_stats = 1;
        request.inclusions.include_stats = 1;
    }
    static void AddRequest(TTellTindralList& request, const UnicodeString& word,
                           const std::vector<UnicodeString>& context = {}) {
        TTindralInfoRec rec;
        rec.word_details[dgso_main] = word;
        // The list is made even when there are no context words, so a request without context
        // carries an empty list and not a null pointer.
        rec.context_words = std::make_unique<TContextWideStringList>();
        for (const UnicodeString& w : context)
            rec.context_words->Add(w);
        request.Add(new TTindralInfoClass(rec, &request));
    }
    TZudedevanceList& Lines() { return form_->Holder()->ZudedevanceList(); }

    TCollocateList* collocates_ = nullptr;
};

TEST_F(TindralFollowupTest, FollowingACollocateHandsItAndTheSearchWordToTheController) {
    MakeZudedevanceWithCollocates();
    // The six samples stay the chosen texts.
    ASSERT_TRUE(form_->ChosenTexts->SavedToTempFile());
    // Registers the saved list under this tool with its count of 6, the state that the follow-up
    // is expected to leave as it is.
    ASSERT_TRUE(SetChosenTextFiles(tt_tindral, form_->ChosenTexts->TempFilename().c_str(), 6));
    // Column 1 of the collocate list holds the collocate and column 2 its search word. Both are
    // put in capitals, the form in which the questions and the temp strings show them.
    const UnicodeString collocate = AnsiUpperCase(collocates_->GetSomeWordAsString(1, 1));
    const UnicodeString search_word = AnsiUpperCase(collocates_->GetSomeWordAsString(1, 2));
    ASSERT_FALSE(collocate.empty());
    // A marker: if it is still there after the first No, the refused follow-up wrote nothing.
    SetATempString(u"before", 1);

    // No to the first question ends it.
    FollowRow(1, {mrNo});
    EXPECT_EQ(boxes_->Transcript().size(), 1u);
    EXPECT_NE(boxes_->Transcript()[0].Text.find(u"compute a zudedevance based on " + collocate),
              UnicodeString::npos);
    EXPECT_FALSE(Told(155));
    EXPECT_EQ(GetATempString(1), u"before");

    // With the search word required in the context.
    FollowRow(1, {mrYes, mrYes});
    // The transcript isn't cleared between the runs: one box from the refused follow-up and two
    // from this one make three, and the context question is the entry at index 2.
    ASSERT_EQ(boxes_->Transcript().size(), 3u);
    EXPECT_NE(boxes_->Transcript()[2].Text.find(u"require " + search_word + u" in the context"),
              UnicodeString::npos);
    EXPECT_TRUE(Told(155));
    EXPECT_EQ(GetATempString(1), collocate);
    EXPECT_EQ(GetATempString(2), search_word);
    TFilenameWideStringAndInteger chosen{};
    GetChosenTextFiles(tt_tindral, chosen);
    EXPECT_EQ(chosen.filecount, 6);
    EXPECT_TRUE(std::filesystem::exists(Utf16ToUtf8(UnicodeString(chosen.filename))));
    EXPECT_FALSE(GetNewChoiceOfTextFiles(tt_tindral));

    // Without it: string 2 is empty.
    told_.clear();
    FollowRow(1, {mrYes, mrNo});
    EXPECT_TRUE(Told(155));
    EXPECT_EQ(GetATempString(2), u"");
}

TEST_F(TindralFollowupTest, APendingChoiceOfTextsIsReplacedByTheTextsOfTheZudedevance) {
    MakeZudedevanceWithCollocates();
    // The flag marks a new choice that hasn't been taken up yet. In that state the follow-up
    // replaces the chosen texts, so the count falls from 6 to 2 in the shared record and in the
    // window, and the flag is cleared.
    SetNewChoiceOfTextFiles(tt_tindral, true);
    FollowRow(1, {mrYes, mrNo});
    EXPECT_TRUE(Told(155));
    // "love" stands in two of the six samples.
    TFilenameWideStringAndInteger chosen{};
    GetChosenTextFiles(tt_tindral, chosen);
    EXPECT_EQ(chosen.filecount, 2);
    EXPECT_EQ(form_->ChosenTexts->FileCount(), 2);
    EXPECT_FALSE(GetNewChoiceOfTextFiles(tt_tindral));
}

TEST_F(TindralFollowupTest, AnotherToolsRequestsMakeOneZudedevanceOfAllTheirWords) {
    const UnicodeString first = Text("first.txt", "It was no big deal, the weather was fine.\n");
    const UnicodeString second = Text("second.txt", "A fine day; a big deal of rain fell later.\n");
    form_->Show();
    // PrepareRequestList comes first, as the next line dereferences the request list.
    form_->PrepareRequestList(tt_devodore);
    TTellTindralList& request = *form_->fForTindralList;
    RequestTexts(request, {first, second});
    // The extra blanks are deliberate: the lines, the wizard and the settings must all show "big
    // deal" with one blank.
    AddRequest(request, u"big   deal");
    AddRequest(request, u"fine");
    form_->ZudedevanceForOtherTool();

    ASSERT_TRUE(form_->HasData());
    // Each of the two texts holds "big deal" once and "fine" once, which makes four lines for the
    // two requests together.
    ASSERT_EQ(Lines().Count(), 4);
    int big_deals = 0;
    for (int i = 0; i < Lines().Count(); ++i) {
        TZudedevanceEntry* entry = Lines().Entry(i);
        const UnicodeString line = LowerCase(entry->LineAsString());
        // The midpoint serves as the offset of the hit in the line's text, so the comparison looks
        // at the hit itself and not at a word elsewhere in the line. The 8 and the 4 are the
        // lengths of "big deal" and "fine".
        const auto hit = static_cast<std::size_t>(entry->ThisListsZudedevanceMidpoint());
        if (line.compare(hit, 8, u"big deal") == 0)
            ++big_deals;
        else
            EXPECT_EQ(line.substr(hit, 4), u"fine") << Utf16ToUtf8(line);
    }
    EXPECT_EQ(big_deals, 2);
    bool based_on_two = false;
    const TStringList& notes = form_->Holder()->MainNotes();
    for (int i = 0; i < notes.Count(); ++i)
        based_on_two = based_on_two || notes[i].find(u"based on 2 files") != UnicodeString::npos;
    EXPECT_TRUE(based_on_two);
    // The wizard and the shared settings show the first request.
    EXPECT_GE(wizard_->ComboBoxSearchWord->Items().IndexOf(u"big deal"), 0);
    TConcSettingsRec32 settings{};
    GetConcSaveRec(settings);
    EXPECT_EQ(Search_word_type32ToString(settings.zudedevance_word), u"big deal");
    EXPECT_TRUE(boxes_->Transcript().empty());
}

TEST_F(TindralFollowupTest, ARequestedContextWordAtAnExactGapKeepsOnlyTheLinesWithIt) {
    const UnicodeString text =
        Text("night.txt", "A dark night fell. The night was dark and cold. Night came again.\n");
    form_->Show();
    form_->PrepareRequestList(tt_tindral);
    TTellTindralList& request = *form_->fForTindralList;
    RequestTexts(request, {text});
    // "dark" one word to the left of "night", within horizons that hold
    // every "dark" of the text.
    request.inclusions.include_context_words = 1;
    // The gap is signed, with left negative. "Night" occurs three times: the first has "dark"
    // right before it (-1), the second has it two words after (+2), the third three words before
    // (-3). All lie within five words, so the horizons alone would keep all three and only the
    // exact gap brings the count down to one.
    request.inclusions.context_exact_gap = -1;
    request.inclusions.context_hors = {5, 5};
    AddRequest(request, u"night", {u"DARK"});
    form_->ZudedevanceForOtherTool();

    ASSERT_TRUE(form_->HasData());
    ASSERT_EQ(Lines().Count(), 1);
    EXPECT_EQ(wizard_->ComboBoxContext->Text(), u"DARK");
    TConcSettingsRec32 settings{};
    GetConcSaveRec(settings);
    EXPECT_EQ(settings.context_exact_gap_required, -1);
    EXPECT_NE(settings.with_context, 0);
    EXPECT_EQ(Search_word_type32ToString(settings.zudedevance_context_word), u"DARK");
}

TEST_F(TindralFollowupTest, ARequestForTheNumberSignSeeksAnyNumber) {
    const UnicodeString text = Text("numbers.txt", "Call 555 or 12 now.\n");
    form_->Show();
    form_->PrepareRequestList(tt_devodore);
    RequestTexts(*form_->fForTindralList, {text});
    AddRequest(*form_->fForTindralList, u"#");
    form_->ZudedevanceForOtherTool();
    ASSERT_TRUE(form_->HasData());
    // The sign was rewritten before it reached the search words: the widened form is the first
    // entry, and the bare sign isn't there at all (-1).
    EXPECT_EQ(form_->Holder()->SWs().TypeInIndexOf(u"*#*"), 0);
    EXPECT_EQ(form_->Holder()->SWs().TypeInIndexOf(u"#"), -1);
    // Both numbers are among the lines.
    int numbers = 0;
    for (int i = 0; i < Lines().Count(); ++i) {
        TZudedevanceEntry* entry = Lines().Entry(i);
        const UnicodeString line = entry->LineAsString();
        const auto hit = static_cast<std::size_t>(entry->ThisListsZudedevanceMidpoint());
        // The conditional covers the whole "or", so a line adds 1 at most. Lines whose hit is
        // neither number add 0 and don't fail the test.
        numbers += line.compare(hit, 3, u"555") == 0 || line.compare(hit, 2, u"12") == 0 ? 1 : 0;
    }
    EXPECT_EQ(numbers, 2);
}

TEST_F(TindralFollowupTest, AFollowUpWithContextPutsTheContextWordInTheWizardAndNamesTheWindowAfterTheWord) {
    ChooseSamples();
    ASSERT_TRUE(form_->ChosenTexts->SavedToTempFile());
    ASSERT_TRUE(SetChosenTextFiles(tt_tindral, form_->ChosenTexts->TempFilename().c_str(), 6));
    EXPECT_TRUE(AnswerTheMixedFormatsWarning());
    // Cleared after the list has been saved and registered, so the window's own list no longer
    // holds the texts when the follow-up starts.
    form_->ChosenTexts->ClearThem();
    // Words of an earlier run are not kept.
    wizard_->WizardExclusionWordItems->AddedSearchWords(u"rain");
    wizard_->WizardContextWordItems->AddedSearchWords(u"sea");
    SetConcSaveRecContextHorizons({5, 5});
    // The same places that following a collocate writes to: string 1 the word to search, string 2
    // the context word. They must be set before FollowUpSearch runs.
    SetATempString(u"night", 1);
    SetATempString(u"dark", 2);
    form_->FollowUpSearch(true);
    ASSERT_TRUE(form_->HasData());
    EXPECT_EQ(form_->Caption(), u"night");
    ASSERT_EQ(wizard_->WizardContextWordItems->Count(), 1);
    EXPECT_EQ(wizard_->WizardContextWordItems->TypeInIndexOf(u"dark"), 0);
    EXPECT_EQ(wizard_->WizardExclusionWordItems->Count(), 0);
    TConcSettingsRec32 settings{};
    GetConcSaveRec(settings);
    EXPECT_NE(settings.with_context, 0);
    // "The night was dark" and "A dark night".
    EXPECT_EQ(Lines().Count(), 2);
}

} // namespace
} // namespace kn
