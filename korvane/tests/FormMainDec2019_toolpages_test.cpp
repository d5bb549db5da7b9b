// The main window's tool pages and the search settings dialog as the user
// works them, with a partner Tindral window that records what the
// controller tells it.
#include "genpack1/Kdef.h"
#include "genpack1/my_string_functions_numbers.h"
#include "korvane/FormMainDec2019_pages_logic.h"
#include "korvane/SearchSettings.h"
#include "korvane/tests/main_window_partner_test.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"

#include <functional>
#include <limits>

namespace kn {
namespace {

// Adds readers for four settings records to the partner fixture. The tests call Make themselves,
// so a test can store settings first and then see how a new window shows them.
class ToolPagesTest : public test_support::MainWindowPartnerTest {
protected:
    ToolPagesTest() : MainWindowPartnerTest(u"korvane_toolpages") {}

    // Reads the record afresh at each call and returns a copy, so it shows what is stored at that
    // moment. Changing the copy stores nothing until it is handed to SetConcSaveRec.
    TConcSettingsRec32 Conc() const {
        TConcSettingsRec32 s{};
        GetConcSaveRec(s);
        return s;
    }
    TKN_zuruvizo_settings_type32 KeyWords() const {
        TKN_zuruvizo_settings_type32 s{};
        GetZuruvizoSettings(true, s);
        return s;
    }
    TDevodore_settings_rec WordList() const {
        TDevodore_settings_rec s{};
        GetDevodoreSettings(s);
        return s;
    }
    TConcgramMutualChecks Checks() const {
        TConcgramMutualChecks s{};
        GetConcgramMutualChecks(s);
        return s;
    }
};

// One control's mapping: what the user does, and what the record then holds.
struct TMapping {
    // Used just to name the row in a failure message.
    const char* control;
    // Works the control as the user would. The rows capture the page's controls by reference, so a
    // table has to be run while the window exists.
    std::function<void()> act;
    // Runs after act and reads the settings afresh. For a box that is toggled it compares the
    // record with the box's new state, so the row holds whichever state the box started in.
    std::function<bool()> stored;
};

// The rows run in order on one window, and what a row stores stays in place for the rows after it.
// A failed row is reported by name and the rest still run.
void ExpectMappings(const std::vector<TMapping>& table) {
    for (const TMapping& row : table) {
        row.act();
        EXPECT_TRUE(row.stored()) << row.control;
    }
}

// Search settings

TEST_F(ToolPagesTest, TheSearchAndClusterButtonsMakeTheirDialogsOnceAndShowThemModally) {
    Make();
    form_->ShowPage(mp_tindral);
    // The dialog does not exist until its button is first pressed.
    EXPECT_EQ(form_->SearchSettingsDialog(), nullptr);
    // The second round presses the buttons with both dialogs already made. A modal dialog would
    // hold up the click, so its answer is queued beforehand.
    for (int press = 0; press < 2; ++press) {
        dialogs_.QueueAnswer(mrCancel);
        form_->TindralControls.SearchSettingsButton->Click();
        dialogs_.QueueAnswer(mrCancel);
        form_->TindralControls.ClusterSettingsButton->Click();
    }
    const auto shown = dialogs_.Transcript();
    // Two rounds of two dialogs make four entries, in the order search, cluster, search, cluster.
    // The size is asserted because the entries are then read by index.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].Title, u"Search Settings");
    EXPECT_EQ(shown[1].Title, u"Cluster Settings");
    EXPECT_EQ(shown[2].Title, u"Search Settings");
    ASSERT_NE(form_->SearchSettingsDialog(), nullptr);
    ASSERT_NE(form_->ClusterDialog(), nullptr);
}

class SearchSettingsTest : public ToolPagesTest {
protected:
    // Opens the dialog through its button, with Cancel queued so that the modal call returns at
    // once. The dialog object lives on in the window, so a test can then work its controls
    // directly. The window must have been made before this is called.
    TSearchSettingsDlg& Shown() {
        dialogs_.QueueAnswer(mrCancel);
        form_->TindralControls.SearchSettingsButton->Click();
        return *form_->SearchSettingsDialog();
    }
};

TEST_F(SearchSettingsTest, TheHitsLabelFollowsTheSpinEdit) {
    // The whole record is read, one field changed and all of it written back, so the other
    // settings keep their values.
    TConcSettingsRec32 s = Conc();
    // Zero is stored before the window is made, which checks the label as it is first shown,
    // before the spin edit has been changed by the test.
    s.avoid_hits_within_X_words = 0;
    SetConcSaveRec(s);
    Make();
    form_->ShowPage(mp_tindral);
    TSearchSettingsDlg& dialog = Shown();
    EXPECT_EQ(dialog.LabelHits->Caption(), u"within the same word") << "as shown";
    const struct {
        int words;
        const char16_t* label;
    } cases[] = {{-1, u"(no hits get skipped)"}, {4, u"words past last hit"}, {0, u"within the same word"}};
    // The edit starts at 0, so the order -1, 4, 0 makes each step a real change of value and the
    // label has to follow it.
    for (const auto& c : cases) {
        dialog.SpinHits->SetValue(c.words);
        EXPECT_EQ(dialog.LabelHits->Caption(), c.label) << c.words;
    }
    // Values outside the range are pulled to the nearest end: 1 becomes 2, and 5000 becomes 1000.
    dialog.SpinRandomRange->SetValue(1);
    EXPECT_EQ(dialog.SpinRandomRange->Value(), 2) << "\"1 in:\" takes 2 to 1,000";
    dialog.SpinRandomRange->SetValue(5000);
    EXPECT_EQ(dialog.SpinRandomRange->Value(), 1000);
}

TEST_F(SearchSettingsTest, MaximumThenOKStoresTheLargestNumberAndTellsTheToolsOnce) {
    Make();
    // The partner must be running before OK is pressed, or there would be nobody to record the
    // telling.
    StartPartner();
    form_->ShowPage(mp_tindral);
    TSearchSettingsDlg& dialog = Shown();
    dialog.ButtonMaximum->Click();
    // The modal run has already ended with Cancel, so the OK handler is called directly.
    dialog.ButtonOKClick(&dialog);
    EXPECT_EQ(GetConcSaveRecEntriesWantedPerSW(), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(SettledTimesTold233(), 1);

    // Shown again and OK with nothing changed: nothing is told.
    TSearchSettingsDlg& again = Shown();
    again.ButtonOKClick(&again);
    // The count runs on from the first OK, so a total still at 1 means that the second OK told
    // nothing.
    EXPECT_EQ(SettledTimesTold233(), 1);
}

TEST_F(SearchSettingsTest, OKStoresEachControlInItsSetting) {
    Make();
    form_->ShowPage(mp_tindral);
    TSearchSettingsDlg& dialog = Shown();
    // The three flags are read first and each box is then set to the opposite. The checks
    // therefore prove a change whatever the settings were at the start.
    const bool duplicates = GetRemoveDuplicatesAutomatically(tt_tindral);
    const bool punctuation = Conc().skip_punctuation != 0;
    const bool random = GetRandomising();
    dialog.CheckBoxRemoveDuplicates->SetChecked(!duplicates);
    dialog.CheckBoxSkipPunctuation->SetChecked(!punctuation);
    dialog.CheckBoxRandom->SetChecked(!random);
    // 7 lies within the range of 2 to 1,000, so the edit keeps it as given and the stored number
    // can be compared exactly.
    dialog.SpinRandomRange->SetValue(7);
    dialog.SpinHits->SetValue(4);
    dialog.SpinEntriesWanted->SetValue(250);
    dialog.ButtonOKClick(&dialog);
    EXPECT_EQ(GetRemoveDuplicatesAutomatically(tt_tindral), !duplicates) << "tool 1's flag";
    EXPECT_EQ(Conc().skip_punctuation != 0, !punctuation);
    EXPECT_EQ(GetRandomising(), !random);
    EXPECT_EQ(GetRandomRange(), 7);
    EXPECT_EQ(Conc().avoid_hits_within_X_words, 4);
    EXPECT_EQ(GetConcSaveRecEntriesWantedPerSW(), 250);
}

// Tindral

TEST_F(ToolPagesTest, TheTindralPageShowsItsListsAndItsRecord) {
    // Both records are stored before Make, because this test looks at how the page is filled and
    // not at how it stores.
    TConcSettingsRec32 s = Conc();
    s.collocates_stop_at = 9;
    s.merge_sws_for_collocs = 1;
    SetConcSaveRec(s);
    SetFastMinimalProcessing(true, tt_tindral);
    Make();
    form_->ShowPage(mp_tindral);
    const TTindralPageControls& c = form_->TindralControls;
    EXPECT_EQ(c.SubPages->ActivePageIndex(), 0) << "\"What you get\" first";
    // The lists start at 0, so an item's index is also its horizon: item 25 is "L25" on the left
    // and "R25" on the right, and 26 items cover 0 to 25.
    ASSERT_EQ(c.HorizonLeft->Items().Count(), 26);
    EXPECT_EQ(c.HorizonLeft->Items()[0], u"L0");
    EXPECT_EQ(c.HorizonLeft->Items()[25], u"L25");
    EXPECT_EQ(c.HorizonRight->Items()[25], u"R25");
    EXPECT_EQ(c.StopAt->ItemIndex(), 0) << "an out-of-range stop-at selects the first item";
    EXPECT_TRUE(c.MinimalProcessing->Checked());
    // The box says "separate" while the field says "merge", so a stored 1 shows as unticked.
    EXPECT_FALSE(c.SeparateSearchWords->Checked());
}

TEST_F(ToolPagesTest, EachTindralControlStoresItsField) {
    SetDisplayWordsPerMillion(3);
    Make();
    form_->ShowPage(mp_tindral);
    TTindralPageControls& c = form_->TindralControls;
    // Item 7 of the left list stores 7 because the lists start at 0. "Separate search-words"
    // stores the opposite of its tick, so ticking it must leave merge_sws_for_collocs at 0. The
    // three rows on ColumnFeatures use items 0, 4 and 7, each with a field of its own, so a shift
    // in the order of the items would show.
    ExpectMappings({
        {"horizon left", [&] { ChooseInCombo(*c.HorizonLeft, 7); },
         [&] { return Conc().colloc_horizons.to_left == 7; }},
        {"horizon right", [&] { ChooseInCombo(*c.HorizonRight, 3); },
         [&] { return Conc().colloc_horizons.to_right == 3; }},
        {"stop at", [&] { ChooseInCombo(*c.StopAt, 2); }, [&] { return Conc().collocates_stop_at == 2; }},
        {"min. freq.", [&] { c.MinFrequency->SetValue(9); }, [&] { return Conc().min_coll_freq == 9; }},
        {"min. length", [&] { c.MinLength->SetValue(4); }, [&] { return Conc().min_coll_len == 4; }},
        {"min. texts", [&] { c.MinTexts->SetValue(3); }, [&] { return Conc().min_colloc_texts == 3; }},
        {"minimal processing", [&] { c.MinimalProcessing->SetChecked(!c.MinimalProcessing->Checked()); },
         [&] { return GetFastMinimalProcessing(tt_tindral) == c.MinimalProcessing->Checked(); }},
        {"separate search-words", [&] { c.SeparateSearchWords->SetChecked(true); },
         [&] { return Conc().merge_sws_for_collocs == 0; }},
        {"case-sensitive", [&] { c.CaseSensitive->SetChecked(!c.CaseSensitive->Checked()); },
         [&] { return (Conc().collocates_case_sensitive != 0) == c.CaseSensitive->Checked(); }},
        {"characters to save", [&] { c.CharactersToSave->SetValue(321); },
         [&] { return Conc().characters_to_save_on_disk == 321; }},
        {"search-word marker", [&] { TypeInto(*c.SearchWordMarker, "<sw>"); },
         [&] { return GetConc_SW_TXT_Marker() == u"<sw>"; }},
        {"context-word marker", [&] { TypeInto(*c.ContextWordMarker, "<cw>"); },
         [&] { return GetConc_Context_W_TXT_Marker() == u"<cw>"; }},
        {"max. character span", [&] { c.MaxTagGap->SetValue(55); }, [&] { return Conc().max_tag_gap == 55; }},
        {"hide undefined tags", [&] { ClickItem(*c.ColumnFeatures, 0); },
         [&] { return Conc().hideOptions.Contains(hide_empty_tags) == c.ColumnFeatures->ItemChecked(0); }},
        {"hide search-word", [&] { ClickItem(*c.ColumnFeatures, 4); },
         [&] { return (Conc().blanking != 0) == c.ColumnFeatures->ItemChecked(4); }},
        {"pad search-word", [&] { ClickItem(*c.ColumnFeatures, 7); },
         [&] { return (Conc().SW_padded != 0) == c.ColumnFeatures->ItemChecked(7); }},
    });
}

TEST_F(ToolPagesTest, ShowPercentagesStoresTwoWhenTickedAndLeavesTheOptionWhenUnticked) {
    // With 3 stored the item is unticked, and the click ticks it and stores 2. With 2 stored it is
    // ticked, and the click unticks it but the 2 stays.
    const struct {
        std::uint8_t stored;
        bool shown;
        std::uint8_t afterwards;
    } cases[] = {{3, false, 2}, {2, true, 2}};
    for (const auto& c : cases) {
        // Stored before Make, since the window fills its page from the settings.
        SetDisplayWordsPerMillion(c.stored);
        Make();
        form_->ShowPage(mp_tindral);
        TElCheckGroup& features = *form_->TindralControls.ColumnFeatures;
        EXPECT_EQ(features.ItemChecked(6), c.shown) << int(c.stored);
        ClickItem(features, 6);
        // Confirms that the click really turned the item over. Without this, the second case would
        // also pass if the click had done nothing.
        EXPECT_NE(features.ItemChecked(6), c.shown);
        EXPECT_EQ(GetDisplayWordsPerMillion(), c.afterwards) << int(c.stored);
        // The window is dropped so that the next round makes one from the newly stored value.
        form_.reset();
    }
}

TEST_F(ToolPagesTest, TheColumnsGroupOffersTheZudedevanceColumnsAndOneTickIsOneChange) {
    Make();
    StartPartner();
    form_->ShowPage(mp_tindral);
    TElCheckGroup& columns = *form_->TindralControls.Columns;
    ASSERT_GT(columns.Items().Count(), 0);
    // The items count from 0 and the list's columns from 1, so item 0 stands for column 1.
    EXPECT_EQ(columns.ItemChecked(0), GetDefaultColumnVisible(lt_zudedevance_list, 1));
    const bool was = columns.ItemChecked(0);
    ClickItem(columns, 0);
    EXPECT_EQ(GetDefaultColumnVisible(lt_zudedevance_list, 1), !was);
    // One tick may reach the tools as a single telling, not as one for each column in the group.
    EXPECT_EQ(SettledTimesTold233(), 1);
}

// Prominor

TEST_F(ToolPagesTest, ThePValueListSelectsThePowerOfTenAtOrBelowAndShowsTheValue) {
    // Item 15 is ten to the power of minus fifteen, and 0.001 selects item 3. 0.05 lies between
    // 0.1 and 0.01, so it selects item 2, the power of ten below it, while the text still shows
    // the stored 0.05.
    const struct {
        float stored;
        int item;
        UnicodeString shown;
    } cases[] = {{0.05f, 2, PValueStr(0.05f)}, {0.001f, 3, u"0.001"}};
    for (const auto& c : cases) {
        TKN_zuruvizo_settings_type32 s = KeyWords();
        s.min_LL_P_value = c.stored;
        SetZuruvizoSettings(s);
        Make();
        form_->ShowPage(mp_prominor);
        const TComboBox& box = *form_->ProminorControls.PValue;
        ASSERT_EQ(box.Items().Count(), 16);
        EXPECT_EQ(box.Items()[0], u"0.1");
        EXPECT_EQ(box.Items()[15], u"0.000000000000001");
        EXPECT_EQ(box.ItemIndex(), c.item) << c.stored;
        // The text is the stored value and need not be the text of the selected item, so saving
        // the page does not have to round the value to the list.
        EXPECT_EQ(box.Text(), c.shown) << c.stored;
        form_.reset();
    }
    // The first case takes its expected text from PValueStr itself, so that function is checked
    // here against a fixed text.
    EXPECT_EQ(PValueStr(0.05f), u"0.05");
}

TEST_F(ToolPagesTest, ATypedPValueIsStoredWhenItIsANumber) {
    Make();
    form_->ShowPage(mp_prominor);
    TComboBox& box = *form_->ProminorControls.PValue;
    TypeInCombo(box, "0.002");
    EXPECT_FLOAT_EQ(KeyWords().min_LL_P_value, 0.002f);
    // The earlier 0.002 has to survive: text that cannot be read as a number must not be stored as
    // zero.
    TypeInCombo(box, "x");
    EXPECT_FLOAT_EQ(KeyWords().min_LL_P_value, 0.002f) << "not a number: left as stored";
}

TEST_F(ToolPagesTest, EachProminorControlStoresItsField) {
    Make();
    form_->ShowPage(mp_prominor);
    TProminorPageControls& c = form_->ProminorControls;
    // The rows below store into two records. This reads the second one afresh at each call, as a
    // copy taken before the controls are worked would show old values.
    auto database = [] {
        TKeyWord_Database_settings d{};
        GetZuruvizoDatabaseSettings(d);
        return d;
    };
    // The typed fractions 12.5, 0.25 and 1.5 have exact binary forms, so they can be compared with
    // == after being stored as floats.
    ExpectMappings({
        {"reference corpus", [&] { TypeInto(*c.ReferenceCorpus, "/corpus/ref.lst"); },
         [&] { return FixedWideText(KeyWords().ref_corpus_devodore_filename) == u"/corpus/ref.lst"; }},
        {"max. wanted", [&] { c.MaxWanted->SetValue(777); }, [&] { return KeyWords().max_wanted == 777; }},
        {"min. frequency", [&] { c.MinFrequency->SetValue(4); },
         [&] { return KeyWords().min_token_or_texts_freq == 4; }},
        {"min. % of texts", [&] { TypeInto(*c.MinTextsPercent, "12.5"); },
         [&] { return KeyWords().min_texts_percent == 12.5f; }},
        {"min. log ratio", [&] { TypeInto(*c.MinLogRatio, "0.25"); },
         [&] { return KeyWords().log_ratio_threshold == 0.25f; }},
        {"exclude negative KWs", [&] { c.ExcludeNegatives->SetChecked(!c.ExcludeNegatives->Checked()); },
         [&] { return (KeyWords().exclude_negatives != 0) == c.ExcludeNegatives->Checked(); }},
        {"minimal processing", [&] { c.MinimalProcessing->SetChecked(!c.MinimalProcessing->Checked()); },
         [&] { return GetFastMinimalProcessing(tt_zuruvizo) == c.MinimalProcessing->Checked(); }},
        {"min. cluster frequency", [&] { c.MinClusterFrequency->SetValue(8); },
         [&] { return KeyWords().links_max_min.min_cluster_freq == 8; }},
        {"minimum texts per KW", [&] { c.MinTextsPerKW->SetValue(6); },
         [&] { return database().min_texts_for_database == 6; }},
        {"minimum strength", [&] { TypeInto(*c.MinStrength, "1.5"); },
         [&] { return database().min_association_strength == 1.5f; }},
        {"compute followup scores",
         [&] { c.ComputeFollowupScores->SetChecked(!c.ComputeFollowupScores->Checked()); },
         [&] { return (database().compute_followup_scores != 0) == c.ComputeFollowupScores->Checked(); }},
    });
}

TEST_F(ToolPagesTest, AMinimumLinkSpanAboveOneIsConfirmedAndTheMaximumFollows) {
    Make();
    form_->ShowPage(mp_prominor);
    TProminorPageControls& c = form_->ProminorControls;
    // The maximum is put at 1 first, so that its later rise to 3 can be seen.
    c.MaxLinkSpan->SetValue(1);
    dialogs_.QueueAnswer(mrNo);
    c.MinLinkSpan->SetValue(3);
    // One box, although No also sets the edit back to 1: that second change of value must not ask
    // again.
    ASSERT_EQ(dialogs_.Transcript().size(), 1u);
    EXPECT_NE(dialogs_.Transcript()[0].Text.find(u"set minimum link span above 1"), UnicodeString::npos);
    EXPECT_EQ(c.MinLinkSpan->Value(), 1) << "No sets it back";
    // The record must agree with the edit after No, so the refused 3 may not stay behind in the
    // settings.
    EXPECT_EQ(KeyWords().links_max_min.min_span, 1);

    // The same change again, this time confirmed. It stores 3 and lifts the maximum from 1 to 3,
    // so that the minimum does not exceed it.
    dialogs_.QueueAnswer(mrYes);
    c.MinLinkSpan->SetValue(3);
    EXPECT_EQ(KeyWords().links_max_min.min_span, 3);
    EXPECT_EQ(c.MaxLinkSpan->Value(), 3) << "raised to the minimum";
    // 2 is below the minimum of 3, so the maximum goes back to 3 both in the edit and in the
    // record.
    c.MaxLinkSpan->SetValue(2);
    EXPECT_EQ(c.MaxLinkSpan->Value(), 3) << "never below the minimum";
    EXPECT_EQ(KeyWords().links_max_min.max_span, 3);
}

TEST_F(ToolPagesTest, TheStatisticIsStoredOnlyWhenChosenAndTheReferenceBoxStartsInTheWordListFolder) {
    // The folder is set before Make, because the check below looks at the box as the new page sets
    // it up.
    SetDefaultFolder(tt_devodore, Path(u"lists").c_str());
    TKeyWord_Database_settings d{};
    GetZuruvizoDatabaseSettings(d);
    // Starts from a known 0, so that the typed text leaving it alone and the later choice storing
    // 2 can both be told apart.
    d.association_statistic = 0;
    SetZuruvizoDatabaseSettings(d);
    Make();
    form_->ShowPage(mp_prominor);
    TProminorPageControls& c = form_->ProminorControls;
    EXPECT_EQ(c.SubPages->ActivePageIndex(), 0);
    EXPECT_EQ(c.ReferenceCorpus->InitialDir(), UnicodeString(GetDefaultFolder(tt_devodore)));
    ASSERT_EQ(c.Statistic->Items().Count(), 11);
    // The text matches no item, so there is no index to store and the setting stays as it was.
    TypeInCombo(*c.Statistic, "none of them");
    GetZuruvizoDatabaseSettings(d);
    EXPECT_EQ(d.association_statistic, 0);
    ChooseInCombo(*c.Statistic, 2);
    EXPECT_EQ(c.Statistic->Text(), u"MI3");
    // The record is a copy and has to be read again after the choice. What is stored is the item's
    // index, 2 for "MI3", and not its text.
    GetZuruvizoDatabaseSettings(d);
    EXPECT_EQ(d.association_statistic, 2);
}

// Voxtal

TEST_F(ToolPagesTest, TheVoxtalListsFallBackForTextsThatAreNoNumbers) {
    TDevodore_settings_rec s = WordList();
    // 25 is stored before the page is made, to see how the list takes in a length that it has to
    // place after 20.
    s.minimumWordLength = 25;
    SetDevodoreSettings(s);
    Make();
    form_->ShowPage(mp_voxtal);
    TVoxtalPageControls& c = form_->VoxtalControls;
    ASSERT_EQ(c.TypeTokenBasis->Items().IndexOf(u"1000"), 19);
    EXPECT_EQ(c.MinWordLength->Text(), u"25");
    EXPECT_EQ(c.MinWordLength->Items().IndexOf(u"25"), c.MinWordLength->Items().IndexOf(u"20") + 1)
        << "added after 20";
    EXPECT_EQ(c.MaxFrequency->MaxValue(), 100'000'000);

    // Text that is no number stores a fallback and not the previous value: 1000 for the type/token
    // basis and 1 for both word lengths. The typed P value on the Prominor page behaves
    // differently and keeps what was stored.
    TypeInCombo(*c.TypeTokenBasis, "abc");
    EXPECT_EQ(WordList().tokenlimit, 1000);
    TypeInCombo(*c.MinWordLength, "x");
    EXPECT_EQ(WordList().minimumWordLength, 1);
    TypeInCombo(*c.MaxWordLength, "x");
    EXPECT_EQ(WordList().maximumWordLength, 1);
    // The box and the setting are opposites: abbreviating with a plus means that the exact length
    // is not kept.
    c.AbbreviateWithPlus->SetChecked(true);
    EXPECT_FALSE(GetExactWordLength());
    // A negative count is pulled up to 0 before it is stored.
    c.DispersionDivisions->SetValue(-3);
    EXPECT_EQ(GetDevoDoreDispersionDivisions(), 0);
    c.MinFrequency->SetValue(6);
    EXPECT_EQ(WordList().minimumWordFrequency, 6);
}

TEST_F(ToolPagesTest, ATheToolsAlteredSettingsRefillTheActivePageAtActivationWithoutTellingTheTools) {
    Make();
    StartPartner();
    form_->ShowPage(mp_voxtal);
    TDevodore_settings_rec s = WordList();
    s.minimumWordFrequency = 17;
    // The record is changed behind the window's back, as a tool would do it, and the flag on the
    // next line is what tells the controller about it.
    SetDevodoreSettings(s);
    SetSettingsAlteredByTool(tt_devodore, true);
    // Setting the flag does not touch the page. It keeps its old number until the refresh below.
    EXPECT_NE(form_->VoxtalControls.MinFrequency->Value(), 17);
    // Called directly in place of a real activation of the window.
    form_->RefreshToolCounts();
    EXPECT_EQ(form_->VoxtalControls.MinFrequency->Value(), 17);
    // Filling the edits changes their values, but this must not be taken for a change by the user,
    // or the controller would tell the tools their own news.
    EXPECT_EQ(SettledTimesTold233(), 0);
}

// KNConcgram and Chargrams

TEST_F(ToolPagesTest, TheConcgramSeparatorAndWorkingPercentShowAndStoreThroughTheirRules) {
    // 59 is a semicolon, shown as item 1 and stored back as 44, a comma. 9 is a tab, shown as item
    // 0 and stored back unchanged.
    const struct {
        char16_t separator;
        int shown;
    } separators[] = {{59, 1}, {9, 0}};
    for (const auto& c : separators) {
        TConcgramSettings s{};
        GetConcgramSettings(s);
        s.separator = c.separator;
        SetConcgramSettings(s);
        TDevodore_index_settings_rec index{};
        GetDevodoreIndexSettings(index);
        // The two rounds also carry a percentage each: 1.2 is shown and stored back as 1.5, while
        // 2.0 stays as it is.
        index.cluster_settings.max_working_percent = c.separator == 9 ? 2.0f : 1.2f;
        SetDevodoreIndexSettings(index);
        Make();
        form_->ShowPage(mp_concgram);
        TConcgramPageControls& page = form_->ConcgramControls;
        EXPECT_EQ(page.Separator->ItemIndex(), c.shown);
        EXPECT_DOUBLE_EQ(page.MaxFrequencyPercent->Value(), c.separator == 9 ? 2.0 : 1.5);
        // Nothing on the page has been edited, so what changes in the settings comes from showing
        // the values and storing them again.
        form_->StoreShownPages();
        GetConcgramSettings(s);
        EXPECT_EQ(s.separator, c.separator == 9 ? 9 : 44);
        GetDevodoreIndexSettings(index);
        EXPECT_FLOAT_EQ(index.cluster_settings.max_working_percent, c.separator == 9 ? 2.0f : 1.5f);
        form_.reset();
    }
}

TEST_F(ToolPagesTest, TheConcgramFilterStoresItsStatisticsAndRefusesNegativeThresholds) {
    Make();
    form_->ShowPage(mp_concgram);
    TConcgramPageControls& c = form_->ConcgramControls;
    // Item 1 stands for "any", which is stored as 0 in the flag for testing all procedures.
    ClickItem(*c.TestAll, 1);
    EXPECT_EQ(Checks().test_all_procedures, 0) << "ANY";
    c.Statistics[3].On->SetChecked(true);
    TypeInto(*c.Statistics[3].Threshold, "2.5");
    // Row 3 of the page belongs to entry 3 of proc_settings, for the tick as well as for the
    // threshold.
    EXPECT_EQ(Checks().proc_settings[3].do_it, 1);
    EXPECT_FLOAT_EQ(Checks().proc_settings[3].threshold, 2.5f);
    TypeInto(*c.Statistics[3].Threshold, "-1");
    EXPECT_FLOAT_EQ(Checks().proc_settings[3].threshold, 2.5f) << "refused";
    // The field holds 80 characters, so of the 90 typed the last 10 are dropped.
    TypeInto(*c.RequiredWords, QString(90, 'w'));
    EXPECT_EQ(FixedWideText(Checks().search_string), UnicodeString(80, u'w'));
}

TEST_F(ToolPagesTest, TheChargramPositionsMapInitialMedialFinal) {
    TCharGramSettings s{};
    GetCharGramSettings(s);
    // All three positions are cleared first, so that the ones found set are those ticked here.
    s.word_positions = {0, 0, 0};
    SetCharGramSettings(s);
    Make();
    form_->ShowPage(mp_chargrams);
    TChargramsPageControls& c = form_->ChargramsControls;
    // The ticks add up, so after round i the positions 0 to i are set and the later ones are not:
    // after the second round the record holds 1, 1, 0. A box that was tied to the wrong position
    // would break this pattern.
    for (std::size_t i = 0; i < 3; ++i) {
        c.Positions[i]->SetChecked(true);
        GetCharGramSettings(s);
        for (std::size_t j = 0; j < 3; ++j)
            EXPECT_EQ(s.word_positions[j] != 0, j <= i) << i << " " << j;
    }
    c.MinPatternFrequency->SetValue(12);
    GetCharGramSettings(s);
    EXPECT_EQ(s.min_pattern_freq, 12);
}

} // namespace
} // namespace kn
