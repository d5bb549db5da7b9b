// Runs of the zudedevancer's window over the samples: batches by search word
// and by text through the batch dialog, and the warning before a run.
#include "core/input/TagHandlingGeneral.h"
#include "core/input/my_TagSwapLists.h"
#include "core/input/shared_chosen_files.h"
#include "core/shell/batch_procs.h"
#include "core/shell/ui/BatchProcessSetupF.h"
#include "core/shell/ui/ToolPagesU_ui.h"
#include "core/shell/ui/tests/menu_test_support.h"
#include "core/shell/ui/tool_data_module.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "genpack1/kdef_mini.h"
#include "genpack1/search_engines_do.h"
#include "platform/ui/file_dialogs.h"
#include "platform/ui/message_box.h"
#include "platform/win/messages.h"
#include "platform/win/programs.h"
#include "platform/win/tests/cross_process.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"
#include "tindral/BatchChooseU.h"
#include "tindral/StartWizardC.h"
#include "tindral/TindralF.h"
#include "tindral/frame/tests/child_program_fixture.h"
#include "tindral/tag_colour_chooserF.h"
#include "tindral/tests/tindral_window_fixture.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace kn {
namespace tindral_runs_test {

namespace fs = std::filesystem;

using test_support::kTindralSampleTexts;

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}
constexpr int kLoveInSamples = 6;

class TindralRunsTest : public test_support::TindralWindowFixture {
protected:
    TindralRunsTest() : TindralWindowFixture("tindral_runs") {}
    void SetUp() override {
        TindralWindowFixture::SetUp();
        batch_folder_ = folder_ + "/F";
        ChooseSamples();
    }

    // The wizard's search words, each taken whole.
    void SearchWords(std::initializer_list<const char16_t*> words) {
        wizard_->WizardSearchWordItems->Clear();
        wizard_->WizardSearchWordItems->SetSplittingAtSlashes(false);
        for (const char16_t* word : words)
            wizard_->WizardSearchWordItems->AddedSearchWords(UnicodeString(word));
    }
    // Once the batch dialog is up, `set_up` fills it in and OK is pressed;
    // then the start message of a batch arrives.
    void RunBatch(bool per_search_word, const std::function<void(TFormBatchProcessSetup&)>& set_up) {
        wizard_->SWBatch = per_search_word;
        QTimer press;
        press.setInterval(0);
        QObject::connect(&press, &QTimer::timeout, [&] {
            TFormBatchProcessSetup* dialog = form_->BatchSetup.get();
            if (dialog == nullptr || !dialog->isVisible())
                return;
            press.stop();
            dialog->ElFolderNameEditBatch->SetText(Utf8ToUtf16(batch_folder_));
            set_up(*dialog);
        });
        press.start();
        form_->WMStartZudedevance(1, lt_zudedevance_list);
    }
    static void PressOK(TFormBatchProcessSetup& dialog) { dialog.ButtonOKClick(nullptr); }
    // The ".tdr" files in the batch folder, by name.
    std::vector<std::string> Results() const {
        std::vector<std::string> names;
        if (fs::exists(batch_folder_))
            for (const auto& entry : fs::directory_iterator(batch_folder_))
                if (entry.path().extension() == ".tdr")
                    names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::int32_t LinesIn(const std::string& name) const {
        T_WholeTindralHolder holder(lt_zudedevance_list, nullptr, tags_.get(), false, false);
        if (holder.ReadWholeFromFile(Utf8ToUtf16(batch_folder_ + "/" + name), tt_tindral).b1 == 0)
            return -1;
        return holder.ZudedevanceList().Count();
    }

    // A batch by text of "love", zipped; `open_members` answers the question
    // whether to list the zip's members. The zip's name.
    UnicodeString ZippedBatch(int open_members) {
        const std::string temp_zip = folder_ + "/zip_temp";
        fs::create_directories(temp_zip);
        SetTempZipFolder(Utf8ToUtf16(temp_zip).c_str());
        SearchWords({u"love"});
        boxes_->QueueAnswers({mrOk, open_members});
        RunBatch(false, [](TFormBatchProcessSetup& dialog) {
            dialog.CheckBoxZip->SetChecked(true);
            PressOK(dialog);
        });
        return Utf8ToUtf16(batch_folder_ + "/") + BatchProcedures.ZipShortFilename;
    }
    // The member is chosen in the batch chooser as a double click does; true
    // when the window then shows it.
    bool ChooseMember(int index) {
        form_->BatchChooser->ListBox1->SetItemIndex(index);
        form_->BatchChooser->OpenSelected();
        Pump();
        return form_->HasData() && form_->BatchChooser->OpenFileNum() == index;
    }
    static constexpr const char16_t* kBatchQuestion = u"open the batch to see the individual lists";

    std::string batch_folder_;
    std::unique_ptr<TTindralTextTagHandler> tags_ = std::make_unique<TTindralTextTagHandler>(1033, 1252);
};

TEST_F(TindralRunsTest, EachSearchWordGetsItsOwnFileInTheBatchFolder) {
    SearchWords({u"love", u"night", u"love*"});
    boxes_->QueueAnswer(mrOk);
    RunBatch(true, PressOK);

    EXPECT_EQ(Results(), (std::vector<std::string>{"love_.tdr", "love_2_.tdr", "night_.tdr"}));
    ASSERT_EQ(form_->BatchSavednames.Count(), 3);
    EXPECT_EQ(form_->BatchSavednames[2], Utf8ToUtf16(batch_folder_ + "/love_2_.tdr"));
    EXPECT_FALSE(form_->HasData());
    EXPECT_FALSE(form_->BatchSetup->isVisible());
    EXPECT_FALSE(form_->TimerZudedevancing.isActive());
    // The dialog hidden at the end is no stop for what comes next.
    EXPECT_EQ(global_panic_state, panic_no_panic);
    // Each file holds its own word's lines: "love*" also finds "lovely".
    EXPECT_EQ(LinesIn("love_.tdr"), kLoveInSamples);
    EXPECT_GT(LinesIn("night_.tdr"), 0);
    EXPECT_GT(LinesIn("love_2_.tdr"), kLoveInSamples);
    ASSERT_EQ(boxes_->Transcript().size(), 1u);
    EXPECT_NE(boxes_->Transcript()[0].Text.find(Utf8ToUtf16("3 entries in " + batch_folder_)),
              UnicodeString::npos)
        << Utf16ToUtf8(boxes_->Transcript()[0].Text);
    EXPECT_TRUE(Told(561));
}

TEST_F(TindralRunsTest, ASearchWordFindingNothingEndsTheBatchWithoutAMessage) {
    SearchWords({u"love", u"zzqx", u"night"});
    RunBatch(true, PressOK);
    EXPECT_EQ(Results(), std::vector<std::string>{"love_.tdr"});
    EXPECT_EQ(form_->BatchSavednames.Count(), 1);
    EXPECT_TRUE(boxes_->Transcript().empty());
    EXPECT_FALSE(form_->HasData());
}

TEST_F(TindralRunsTest, AStopEndsTheBatchBeforeTheNextSearchWord) {
    SearchWords({u"love", u"night"});
    boxes_->QueueAnswer(mrOk);
    RunBatch(true, [](TFormBatchProcessSetup& dialog) {
        PressOK(dialog);
        // The user stops once the first result is saved.
        BatchProcedures.OnProgressing = [](std::int32_t) { global_panic_state = panic_stop_asap; };
    });
    EXPECT_EQ(Results(), std::vector<std::string>{"love_.tdr"});
    // What was saved is still reported.
    ASSERT_EQ(boxes_->Transcript().size(), 1u);
    EXPECT_NE(boxes_->Transcript()[0].Text.find(u"1 entries in "), UnicodeString::npos);
    EXPECT_FALSE(form_->HasData());
}

TEST_F(TindralRunsTest, ABatchByTextWithoutZippingLeavesOneResultPerTextAndAnEmptyWindow) {
    SearchWords({u"love"});
    RunBatch(false, [](TFormBatchProcessSetup& dialog) {
        dialog.CheckBoxZip->SetChecked(false);
        PressOK(dialog);
    });
    const std::vector<std::string> results = Results();
    ASSERT_FALSE(results.empty());
    std::int32_t lines = 0;
    for (const std::string& name : results) {
        // Named after its text.
        const std::string stem = fs::path(name).stem().string();
        EXPECT_TRUE(std::any_of(std::begin(kTindralSampleTexts), std::end(kTindralSampleTexts),
                                [&](const char* text) { return fs::path(text).stem().string() == stem; }))
            << name;
        const std::int32_t in_file = LinesIn(name);
        EXPECT_GT(in_file, 0) << name;
        lines += in_file;
    }
    EXPECT_EQ(lines, kLoveInSamples);
    EXPECT_FALSE(form_->HasData());
    EXPECT_FALSE(form_->BatchSetup->isVisible());
    EXPECT_TRUE(boxes_->Transcript().empty());
    EXPECT_EQ(global_panic_state, panic_no_panic);
}

TEST_F(TindralRunsTest, AZippedBatchByTextIsReportedAsOneSavedFileAndOffersItsMembers) {
    const UnicodeString zip = ZippedBatch(mrYes);
    EXPECT_TRUE(FileExists(zip)) << Utf16ToUtf8(zip);
    const std::int32_t members = TKorvaneholder::ZipMemberCount(zip);
    EXPECT_GT(members, 1);
    // The save is reported, then the zip opens at once with the question.
    ASSERT_EQ(boxes_->Transcript().size(), 2u);
    EXPECT_NE(boxes_->Transcript()[0].Text.find(zip), UnicodeString::npos);
    EXPECT_NE(boxes_->Transcript()[1].Text.find(kBatchQuestion), UnicodeString::npos)
        << Utf16ToUtf8(boxes_->Transcript()[1].Text);
    // The results went into the zip.
    EXPECT_TRUE(Results().empty());
    EXPECT_TRUE(Told(615));
    EXPECT_FALSE(form_->HasData());
    // Yes lists the members; one chosen is shown.
    ASSERT_NE(form_->BatchChooser, nullptr);
    EXPECT_TRUE(form_->BatchChooser->isVisible());
    ASSERT_EQ(form_->BatchChooser->ListBox1->Items().Count(), members);
    EXPECT_EQ(ChooseMember(0), true);
    EXPECT_GT(form_->Holder()->ZudedevanceList().Count(), 0);
}

TEST_F(TindralRunsTest, EveryWayOfOpeningABatchZipAsksAndThenListsItsMembers) {
    const UnicodeString zip = ZippedBatch(mrNo);
    ASSERT_FALSE(form_->HasData());
    EXPECT_EQ(form_->BatchChooser, nullptr);
    const std::int32_t members = TKorvaneholder::ZipMemberCount(zip);
    ASSERT_GT(members, 1);
    // A file of the user's that shares the name a member was once read
    // through stays as it is.
    const std::string mine = folder_ + "/batch_member.tdr";
    std::ofstream(mine, std::ios::binary) << "mine";

    FileDialogTestMode files;
    const struct {
        const char* name;
        std::function<void()> open;
    } ways[] = {
        {"File | Open",
         [&] {
             files.QueueAnswer(zip);
             form_->DoCommand(3);
         }},
        {"drop", [&] { form_->DroppedFiles({zip}); }},
        {"controller's hand-over",
         [&] {
             SetMyTempFilename(zip.c_str());
             TMessage message{0x401, 613u | (16u << 16), 0, 0};
             form_->WMControllerCommand(message);
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // No: nothing is listed and nothing is reported as unread.
        if (form_->BatchChooser != nullptr)
            form_->BatchChooser->hide();
        boxes_->ClearTranscript();
        boxes_->QueueAnswer(mrNo);
        way.open();
        ASSERT_EQ(boxes_->Transcript().size(), 1u);
        EXPECT_NE(boxes_->Transcript()[0].Text.find(kBatchQuestion), UnicodeString::npos)
            << Utf16ToUtf8(boxes_->Transcript()[0].Text);
        EXPECT_TRUE(form_->BatchChooser == nullptr || !form_->BatchChooser->isVisible());

        // Yes: the members are listed, and the one chosen is shown.
        boxes_->ClearTranscript();
        boxes_->QueueAnswer(mrYes);
        way.open();
        ASSERT_EQ(boxes_->Transcript().size(), 1u);
        ASSERT_NE(form_->BatchChooser, nullptr);
        EXPECT_TRUE(form_->BatchChooser->isVisible());
        EXPECT_EQ(form_->BatchChooser->ListBox1->Items().Count(), members);
        EXPECT_TRUE(ChooseMember(1));
        EXPECT_GT(form_->Holder()->ZudedevanceList().Count(), 0);
        EXPECT_EQ(boxes_->Transcript().size(), 1u);
        EXPECT_EQ(FileBytes(mine), "mine");
    }
}

TEST_F(TindralRunsTest, ARunWithTagsShowsTheirColoursAndOffersThemAsPrefixesOnce) {
    TTextsett_rec32 text_settings{};
    GetTextSettings(text_settings);
    text_settings.Devodore_tag_treatment = wltt_include_tags;
    text_settings.tag_visibility = wltd_no_tags;
    ASSERT_TRUE(SetTextSettings(text_settings));
    // A tag of the tag file, in a colour of its own.
    TStoredTagRec tag{};
    tag.tag = u"<q>";
    tag.tag_type = on_tag;
    tag.foreground_colour = 0x0000FF;
    tag.background_colour = 0xFFFFFF;
    ASSERT_NE(form_->TagHandler(), nullptr);
    form_->TagHandler()->Add(new TTagStringItem(tag, form_->TagHandler()));
    ChooseSamples(1);
    wizard_->ComboBoxSearchWord->SetText(u"the");
    ASSERT_TRUE(wizard_->GatherChoices());

    boxes_->QueueAnswer(mrYes);
    form_->WMStartZudedevance(0, lt_zudedevance_list);
    ASSERT_TRUE(form_->HasData());
    ASSERT_NE(form_->TagColourChooser, nullptr);
    EXPECT_TRUE(form_->TagColourChooser->isVisible());
    ASSERT_EQ(boxes_->Transcript().size(), 1u);
    EXPECT_NE(boxes_->Transcript()[0].Text.find(u"show tags as prefix"), UnicodeString::npos)
        << Utf16ToUtf8(boxes_->Transcript()[0].Text);
    EXPECT_EQ(form_->Holder()->TextSettings_TagDisplay(), wltd_tags_as_prefix);
    GetTextSettings(text_settings);
    EXPECT_EQ(text_settings.tag_visibility, wltd_tags_as_prefix);

    // Tags already shown as prefixes are not offered again: only the
    // question whether to save the run shown comes.
    boxes_->ClearTranscript();
    boxes_->QueueAnswer(mrNo);
    form_->WMStartZudedevance(0, lt_zudedevance_list);
    ASSERT_TRUE(form_->HasData());
    ASSERT_EQ(boxes_->Transcript().size(), 1u);
    EXPECT_EQ(boxes_->Transcript()[0].Text.find(u"prefix"), UnicodeString::npos);
}

// The samples' first two texts are UTF-8; the third is 8-bit.
TEST_F(TindralRunsTest, ARunOverTextsOfTwoFormatsWarnsOnceAndOverOneFormatNot) {
    wizard_->ComboBoxSearchWord->SetText(u"the");
    ASSERT_TRUE(wizard_->GatherChoices());
    // One format: no box at all (an unscripted one fails the test).
    ChooseSamples(2);
    form_->WMStartZudedevance(0, lt_zudedevance_list);
    ASSERT_TRUE(form_->HasData());
    EXPECT_TRUE(boxes_->Transcript().empty());

    // Two formats: the question whether to save the run shown, then the
    // warning, once.
    ChooseSamples(3);
    boxes_->QueueAnswers({mrNo, mrOk});
    form_->WMStartZudedevance(0, lt_zudedevance_list);
    ASSERT_TRUE(form_->HasData());
    const auto shown = boxes_->Transcript();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].Title, u"Unicode");
    EXPECT_EQ(shown[1].Text, u"Recommendation: convert into Unicode the texts not in UTF-8/UTF-16 (mixed "
                             u"formats: 1 ANSI,2 UTF-8)");
    EXPECT_EQ(shown[1].ButtonSet, Buttons(mbOK, mbHelp));
    EXPECT_EQ(shown[1].TimeOutSeconds, 10);
    EXPECT_EQ(boxes_->PendingAnswers(), 0u);
}

// The "%" column gives where each hit stands in its own text, as a share of
// the text's bytes, whichever texts were read before it: a UTF-8 text read
// after one of UTF-16 is widened to UTF-16 for the search, and a UTF-16
// text read after a widened one is not.
TEST_F(TindralRunsTest, EachLinesPercentIsItsPlaceInItsOwnTextWhicheverTextsCameBefore) {
    // "love" and "harbour" at byte k of a text of n bytes: the place is
    // the hit's first byte in the file, so the two-byte characters ("café")
    // before a hit count two each.
    const std::map<std::string, std::vector<double>> percents = {
        {"nightsong_utf8.txt",
         {0 * 100.0 / 253, 22 * 100.0 / 253, 144 * 100.0 / 253, 158 * 100.0 / 253, 247 * 100.0 / 253}},
        {"letters_utf16le.txt", {88 * 100.0 / 248, 228 * 100.0 / 248}},
        {"harbour_utf8.txt", {4 * 100.0 / 1678, 56 * 100.0 / 1678, 581 * 100.0 / 1678, 1500 * 100.0 / 1678}},
    };
    const std::vector<std::vector<const char*>> orders = {
        {"letters_utf16le.txt", "nightsong_utf8.txt", "harbour_utf8.txt"},
        {"nightsong_utf8.txt", "letters_utf16le.txt", "harbour_utf8.txt"},
        {"harbour_utf8.txt", "nightsong_utf8.txt", "letters_utf16le.txt"},
    };
    for (const auto& order : orders) {
        SCOPED_TRACE(std::string("first ") + order.front() + ", then " + order[1]);
        form_->ChosenTexts->ClearThem();
        for (const char* name : order)
            ASSERT_TRUE(
                form_->ChosenTexts->ToolAddAFile(Utf8ToUtf16(std::string(KN_SAMPLE_TEXTS_DIR "/") + name)));
        wizard_->SetChosenFiles(form_->ChosenTexts.get());
        SearchWords({u"love", u"harbour"});
        wizard_->SWBatch = false;
        boxes_->ClearTranscript();
        // The run shown before is not to be saved.
        if (form_->HasData())
            boxes_->QueueAnswer(mrNo);
        form_->WMStartZudedevance(0, lt_zudedevance_list);
        ASSERT_TRUE(form_->HasData());
        EXPECT_EQ(boxes_->PendingAnswers(), 0u);

        std::map<std::string, std::vector<double>> shown;
        const TZudedevanceList& lines = form_->Holder()->ZudedevanceList();
        for (std::int32_t i = 0; i < lines.Count(); ++i) {
            const TTindralEntryRec& line = lines.Entry(i)->fData;
            const std::string text =
                fs::path(Utf16ToUtf8(form_->SourceFileOfLine(line.filenum_1_based_original)))
                    .filename()
                    .string();
            shown[text].push_back(line.percent_of_file);
        }
        ASSERT_EQ(shown.size(), percents.size());
        for (const auto& [text, expected] : percents) {
            std::vector<double> got = shown[text];
            std::sort(got.begin(), got.end());
            ASSERT_EQ(got.size(), expected.size()) << text;
            for (std::size_t k = 0; k < got.size(); ++k)
                EXPECT_NEAR(got[k], expected[k], 0.01) << text << ", hit " << k;
        }
    }
}

// Texts in UTF-8 and in UTF-16 are in Unicode already: a run over them, an
// empty text among them, recommends no converting (an unscripted box fails
// the test); one 8-bit text among them brings the recommendation.
TEST_F(TindralRunsTest, OnlyATextNotInUnicodeBringsTheRecommendationToConvert) {
    struct Case {
        const char* folder;
        std::vector<const char*> samples;
        const char16_t* recommendation; // none when null
    };
    const Case cases[] = {
        {"unicode", {"nightsong_utf8.txt", "letters_utf16le.txt"}, nullptr},
        {"with_ansi",
         {"nightsong_utf8.txt", "letters_utf16le.txt", "bakery_cp1252.txt"},
         u"Recommendation: convert into Unicode the texts not in UTF-8/UTF-16 (mixed formats: 1 ANSI,1 "
         u"UTF-8,1 Unicode)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string texts = folder_ + "/" + c.folder;
        fs::create_directories(texts);
        for (const char* name : c.samples)
            fs::copy_file(std::string(KN_SAMPLE_TEXTS_DIR "/") + name, texts + "/" + name);
        ASSERT_TRUE(test_support::WriteFileWhole(texts + "/empty.txt", ""));
        form_->ChosenTexts->ClearThem();
        ASSERT_EQ(form_->ChosenTexts->AddedFolderContents(Utf8ToUtf16(texts), u"*.txt", false, false),
                  static_cast<std::int32_t>(c.samples.size()) + 1);
        wizard_->SetChosenFiles(form_->ChosenTexts.get());
        wizard_->ComboBoxSearchWord->SetText(u"love");
        ASSERT_TRUE(wizard_->GatherChoices());
        boxes_->ClearTranscript();
        // The run shown before is not to be saved.
        const std::size_t asked = form_->HasData() ? 1u : 0u;
        if (asked != 0)
            boxes_->QueueAnswer(mrNo);
        if (c.recommendation != nullptr)
            boxes_->QueueAnswer(mrOk);
        form_->WMStartZudedevance(0, lt_zudedevance_list);
        ASSERT_TRUE(form_->HasData());
        const auto shown = boxes_->Transcript();
        ASSERT_EQ(shown.size(), asked + (c.recommendation != nullptr ? 1u : 0u));
        if (c.recommendation != nullptr) {
            EXPECT_EQ(shown.back().Title, u"Unicode");
            EXPECT_EQ(shown.back().Text, c.recommendation);
        }
        EXPECT_EQ(boxes_->PendingAnswers(), 0u);
    }
}

TEST_F(TindralRunsTest, ARunThatFindsNothingStillLeavesANewZudedevancePending) {
    wizard_->ComboBoxSearchWord->SetText(u"xyzzyq");
    ASSERT_TRUE(wizard_->GatherChoices());
    Global_ToolWindows()->Last_actions = 0;
    boxes_->QueueAnswer(mrOk);
    form_->WMStartZudedevance(0, lt_zudedevance_list);
    EXPECT_FALSE(form_->HasData());
    EXPECT_NE(Global_ToolWindows()->Last_actions & 32, 0);
    // Said in a box, and in the status bar, where it stays.
    const auto shown = boxes_->Transcript();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text, u"No entries were found.");
    Pump();
    EXPECT_EQ(form_->AdvOfficeStatusBar1->Panels()[0].Text, u"No entries found");
}

TEST_F(TindralRunsTest, ABinaryFileAmongTheTextsIsNamedAfterTheRun) {
    // The head of a program: zero bytes among its first bytes.
    std::string program = std::string("\x7F"
                                      "ELF\x02\x01\x01") +
                          std::string(9, '\0');
    for (int i = 0; i < 501; ++i)
        program += static_cast<char>(i * 13 % 256);
    const std::string binary = folder_ + "/tool.bin";
    ASSERT_TRUE(test_support::WriteFileWhole(binary, program));
    ASSERT_TRUE(form_->ChosenTexts->ToolAddAFile(Utf8ToUtf16(binary)));
    wizard_->SetChosenFiles(form_->ChosenTexts.get());
    StartZudedevanceOf(u"love");
    EXPECT_EQ(form_->Holder()->ZudedevanceList().Count(), kLoveInSamples);
    EXPECT_EQ(form_->AdvOfficeStatusBar1->Panels()[10].Text, u"not a text file: tool.bin");
}

// A folder of texts chosen whole that holds, beside a text, an empty one or
// one gone since it was chosen. The empty text is read as a text without
// words, and has no format of its own to count among the texts' formats;
// the gone one is named in a box, once. Either way the run keeps the other
// text's lines: any other box ("No entries were found", the mixed-formats
// warning) fails the test.
TEST_F(TindralRunsTest, EmptyAndUnreadableTextsLeaveTheOthersLines) {
    for (const bool gone : {false, true}) {
        SCOPED_TRACE(gone ? "a text gone" : "an empty text");
        const std::string texts = folder_ + (gone ? "/with_gone" : "/with_empty");
        const std::string other = texts + (gone ? "/gone.txt" : "/empty.txt");
        fs::create_directories(texts);
        fs::copy_file(KN_SAMPLE_TEXTS_DIR "/nightsong_utf8.txt", texts + "/nightsong_utf8.txt");
        ASSERT_TRUE(test_support::WriteFileWhole(other, gone ? "love" : ""));
        form_->ChosenTexts->ClearThem();
        ASSERT_EQ(form_->ChosenTexts->AddedFolderContents(Utf8ToUtf16(texts), u"*.txt", false, false), 2);
        wizard_->SetChosenFiles(form_->ChosenTexts.get());
        if (gone)
            fs::remove(other);
        wizard_->ComboBoxSearchWord->SetText(u"love");
        ASSERT_TRUE(wizard_->GatherChoices());
        boxes_->ClearTranscript();
        // The run shown before is not to be saved.
        const std::size_t asked = form_->HasData() ? 1u : 0u;
        if (asked != 0)
            boxes_->QueueAnswer(mrNo);
        if (gone)
            boxes_->QueueAnswer(mrOk);
        form_->WMStartZudedevance(0, lt_zudedevance_list);
        ASSERT_TRUE(form_->HasData());
        EXPECT_EQ(form_->Holder()->ZudedevanceList().Count(), 4);
        const auto shown = boxes_->Transcript();
        ASSERT_EQ(shown.size(), asked + (gone ? 1u : 0u));
        if (gone) {
            EXPECT_NE(shown.back().Text.find(u"gone.txt"), UnicodeString::npos)
                << Utf16ToUtf8(shown.back().Text);
        }
        EXPECT_EQ(boxes_->PendingAnswers(), 0u);
    }
}

TEST_F(TindralRunsTest, ClosingTheBatchDialogRunsNothing) {
    SearchWords({u"love"});
    RunBatch(true, [](TFormBatchProcessSetup& dialog) { dialog.Close(); });
    EXPECT_FALSE(fs::exists(batch_folder_));
    EXPECT_FALSE(form_->HasData());
    EXPECT_FALSE(form_->BatchRunning);
    EXPECT_TRUE(boxes_->Transcript().empty());
}

TEST_F(TindralRunsTest, AMinimumOfTextsIsCheckedWithTheUserAndTheRunGoesOnWhateverTheAnswer) {
    TConcSettingsRec32 settings{};
    GetConcSaveRec(settings);
    settings.min_colloc_texts = 3;
    SetConcSaveRec(settings);
    wizard_->ComboBoxSearchWord->SetText(u"love");
    ASSERT_TRUE(wizard_->GatherChoices());
    boxes_->QueueAnswer(mrNo);
    EXPECT_TRUE(AnswerTheMixedFormatsWarning());
    form_->WMStartZudedevance(0, lt_zudedevance_list);
    ASSERT_EQ(boxes_->Transcript().size(), 2u);
    EXPECT_NE(boxes_->Transcript()[0].Text.find(u"Checking: minimum texts = 3, OK?"), UnicodeString::npos)
        << Utf16ToUtf8(boxes_->Transcript()[0].Text);
    ASSERT_TRUE(form_->HasData());
    EXPECT_EQ(form_->Holder()->ZudedevanceList().Count(), kLoveInSamples);

    // One text as the minimum asks nothing.
    boxes_->ClearTranscript();
    settings.min_colloc_texts = 1;
    SetConcSaveRec(settings);
    boxes_->QueueAnswer(mrNo);
    AnswerTheMixedFormatsWarning();
    form_->WMStartZudedevance(0, lt_zudedevance_list);
    for (const ShownMessageBox& box : boxes_->Transcript())
        EXPECT_EQ(box.Text.find(u"minimum"), UnicodeString::npos) << Utf16ToUtf8(box.Text);
}

TEST_F(TindralRunsTest, ARunStoppedByTheEntryLimitKeepsItsLinesAndSaysSo) {
    TConcSettingsRec32 settings{};
    GetConcSaveRec(settings);
    settings.entries_wanted_per_sw = 2;
    SetConcSaveRec(settings);
    wizard_->ComboBoxSearchWord->SetText(u"love");
    ASSERT_TRUE(wizard_->GatherChoices());
    // The limit is reached in the fifth text, after texts of three formats.
    boxes_->QueueAnswer(mrOk);
    EXPECT_TRUE(AnswerTheMixedFormatsWarning());
    form_->WMStartZudedevance(0, lt_zudedevance_list);
    ASSERT_TRUE(form_->HasData());
    EXPECT_EQ(form_->Holder()->ZudedevanceList().Count(), 2);
    ASSERT_EQ(boxes_->Transcript().size(), 2u);
    EXPECT_NE(boxes_->Transcript()[0].Text.find(u"limit of 2 entries"), UnicodeString::npos)
        << Utf16ToUtf8(boxes_->Transcript()[0].Text);

    // Within the limit nothing is said.
    settings.entries_wanted_per_sw = 100;
    SetConcSaveRec(settings);
    boxes_->ClearTranscript();
    boxes_->QueueAnswer(mrNo);
    AnswerTheMixedFormatsWarning();
    form_->WMStartZudedevance(0, lt_zudedevance_list);
    ASSERT_TRUE(form_->HasData());
    EXPECT_EQ(form_->Holder()->ZudedevanceList().Count(), kLoveInSamples);
    for (const ShownMessageBox& box : boxes_->Transcript())
        EXPECT_EQ(box.Text.find(u"limit"), UnicodeString::npos) << Utf16ToUtf8(box.Text);
}

TEST_F(TindralRunsTest, OpenFromTheSourceTextPageAsksBeforeTheFileIsChosenAndOnlyOnce) {
    FileDialogTestMode files;
    wizard_->ComboBoxSearchWord->SetText(u"love");
    ASSERT_TRUE(wizard_->GatherChoices());
    AnswerTheMixedFormatsWarning();
    form_->WMStartZudedevance(0, lt_zudedevance_list);
    ASSERT_TRUE(form_->HasData());
    boxes_->ClearTranscript();
    const UnicodeString saved = Utf8ToUtf16(folder_ + "/saved.tdr");
    ASSERT_TRUE(form_->fData->SaveToFile(saved, 300, 400, 96));
    const TKorvaneholder* run = form_->fData.get();
    form_->AdvOfficePager1->SetActivePageIndex(7);

    boxes_->QueueAnswer(mrCancel);
    form_->DoCommand(3);
    EXPECT_EQ(form_->fData.get(), run);
    ASSERT_EQ(boxes_->Transcript().size(), 1u);
    EXPECT_EQ(boxes_->Transcript()[0].ButtonSet, mbYesNoCancel);
    EXPECT_TRUE(files.Transcript().empty());

    boxes_->ClearTranscript();
    boxes_->QueueAnswer(mrNo);
    files.QueueAnswer(saved);
    form_->DoCommand(3);
    EXPECT_EQ(boxes_->Transcript().size(), 1u);
    EXPECT_EQ(files.Transcript().size(), 1u);
    ASSERT_TRUE(form_->HasData());
    EXPECT_EQ(form_->fData->MainFile.filename, saved);
    EXPECT_FALSE(form_->DataCloseAsked);
}

// The program started with no parameters, as the user starts it, with this
// test as the controller.
class TindralStartTest : public test_support::ChildProgramFixture {
protected:
    void SetUp() override {
        ChildProgramFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        folder_ = TempFolder() + "/tindral_start";
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        SetUserReadWriteFolder(Utf8ToUtf16(folder_).c_str());
    }
    void TearDown() override {
        ChildProgramFixture::TearDown();
        if (!folder_.empty())
            fs::remove_all(folder_);
    }
    // Runs the program with the driver's steps to its end; its exit status.
    int Run(const std::string& steps) {
        transcript_ = folder_ + "/transcript.txt";
        test_support::WriteFileWhole(folder_ + "/dialogs.txt", "");
        test_support::WriteFileWhole(folder_ + "/driver.txt", steps);
        StartProgram("tindral", {},
                     {"KORVANE_DIALOG_SCRIPT=" + folder_ + "/dialogs.txt",
                      "KORVANE_DIALOG_TRANSCRIPT=" + transcript_,
                      "KORVANE_TEST_DRIVER=" + folder_ + "/driver.txt"});
        EXPECT_TRUE(WaitForEnd(std::chrono::seconds(100))) << test_support::ReadWholeFile(transcript_);
        return ExitStatus();
    }

    std::string folder_;
    std::string transcript_;
};

TEST_F(TindralStartTest, WithTheOptionToRetrieveItTheLastFileOpensAtTheStart) {
    current_tool_var = tt_tindral;
    const std::string saved = folder_ + "/last.tdr";
    {
        TTindralTextTagHandler tags(1033, 1252);
        T_WholeTindralHolder holder(lt_zudedevance_list, nullptr, &tags, false, false);
        TKNFileDetails chosen(false, tt_tindral);
        for (const char* name : kTindralSampleTexts)
            ASSERT_TRUE(chosen.ToolAddAFile(Utf8ToUtf16(std::string(KN_SAMPLE_TEXTS_DIR "/") + name)));
        TSearchWordItems items(TIgnore_tag{}, 1033, false);
        items.AddedSearchWords(u"love");
        bool converted = false;
        ASSERT_TRUE(holder.MakeZudedevance(chosen, items, false, false, simple_list, lt_zudedevance_list,
                                           converted, 0, nullptr, nullptr, nullptr));
        holder.MainFile.ListType = lt_zudedevance_list;
        ASSERT_TRUE(holder.SaveToFile(Utf8ToUtf16(saved), 400, 600, 96));
    }
    ASSERT_TRUE(SetLastMainToolFileName(Utf8ToUtf16(saved).c_str()));
    TKNStartupOptions options{};
    GetStartupOptions(options);
    options.RetrieveLastFile = 1;
    ASSERT_TRUE(SetStartupOptions(options));

    // Waiting for the entries fails the run unless the file opened.
    EXPECT_EQ(Run("wait-status 0 " + std::to_string(kLoveInSamples) + " entries 60\nclose\n"), 0)
        << test_support::ReadWholeFile(transcript_);
    EXPECT_TRUE(Told(615));
}

// The program started as a user starts it, with no controller running and
// none beside it: it names the controller's file as this platform has it.
TEST(TindralAloneTest, AMissingControllerIsNamedByItsFileOnThisPlatform) {
    const char* tmp = std::getenv("TMPDIR");
    ASSERT_NE(tmp, nullptr);
    const fs::path folder = fs::path(tmp) / "tindral_alone";
    fs::remove_all(folder);
    fs::create_directories(folder);
    // The program and the libraries it loads, without the controller.
    const fs::path bin = Utf16ToUtf8(ProgramFolder());
    for (const fs::directory_entry& entry : fs::directory_iterator(bin)) {
        const std::string name = entry.path().filename().string();
        if (name != "tindral" && !name.ends_with(".so"))
            continue;
        std::error_code linked;
        fs::create_hard_link(entry.path(), folder / name, linked);
        if (linked)
            fs::copy_file(entry.path(), folder / name);
    }
    ASSERT_FALSE(fs::exists(folder / "korvane"));

    // No answer is scripted: the first box ends the program and is written
    // to the transcript.
    const std::string transcript = (folder / "transcript.txt").string();
    const std::string script = (folder / "dialogs.txt").string();
    ASSERT_TRUE(test_support::WriteFileWhole(script, ""));
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e)
        environment.emplace_back(*e);
    environment.push_back("KORVANE_DIALOG_SCRIPT=" + script);
    environment.push_back("KORVANE_DIALOG_TRANSCRIPT=" + transcript);
    std::vector<char*> envp;
    for (std::string& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = (folder / "tindral").string();
    char* argv[] = {program.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = -1;
    const bool ended = test_support::WaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; },
                                               std::chrono::seconds(60));
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    ASSERT_TRUE(ended);
    const std::string shown = test_support::ReadWholeFile(transcript);
    // The box says what failed and why, and the program goes on: nothing
    // calls it fatal.
    EXPECT_NE(shown.find("\"Can't start the controller\": The program " + (folder / "korvane").string() +
                         " is missing. Build the suite's programs with ./run.sh"),
              std::string::npos)
        << shown;
    EXPECT_EQ(shown.find("korvane.exe"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Fatal"), std::string::npos) << shown;
    fs::remove_all(folder);
}

} // namespace tindral_runs_test
} // namespace kn
