// The key-words holder: runs over word lists saved by the word-list holder
// (plain, missing, in other languages, zipped), the ".pmn" file written,
// read back, cut short and added to a zip, batches zipped, and merging.
#include "core/devodore_stuff/devodore_holder.h"
#include "core/devodore_stuff/tests/devodore_test_support.h"
#include "core/input/TagHandlingGeneral.h"
#include "core/input/shared_chosen_files.h"
#include "core/shell/batch_procs.h"
#include "core/shell/kn_stats_list.h"
#include "core/shell/kvane_minimal_progress.h"
#include "core/zuruvizo_stuff/zuruvizo_holder.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/basic_types.h"
#include "genpack1/my_types.h"
#include "genpack1/my_types_mini.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/utf16_bytes.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/ui/message_box.h"
#include "platform/zip/zip_archive.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_defaults.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "suite/rtf_writer.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace kn {
namespace zuruvizo_holder_test {

// What a key-word row says, in the order compared.
struct KW {
    // The row's main word, turned from UTF-16 into UTF-8 so that tests can compare it with plain
    // literals.
    std::string word;
    // Occurrences of the word: f0 in the text or text set, f1 in the reference. DOG in the
    // text-set tests is 0 and 30.
    std::int32_t f0, f1;
    // Kept as the floats of the list entry, unrounded, so comparing rows before and after a save
    // also checks that no precision was lost on the way.
    float LL, BIC, log_ratio;
    bool negative;
    // The number of texts that hold the word, on the text side and then on the reference side,
    // which is a different thing from its frequency: CAT occurs 20 times in the text set but in 2
    // texts.
    std::int32_t n_texts, ref_n_texts;
    // The defaulted comparison is exact for the three floats too. It suits figures copied or read
    // back, while figures worked out by hand need a tolerance, as DOG's keyness gets in the
    // text-set test.
    bool operator==(const KW&) const = default;
};

// GoogleTest finds this operator when a comparison of rows fails and prints readable rows instead
// of raw bytes.
std::ostream& operator<<(std::ostream& os, const KW& k) {
    return os << k.word << " " << k.f0 << "/" << k.f1 << " LL " << k.LL << " BIC " << k.BIC << " LR "
              << k.log_ratio << (k.negative ? " neg" : "") << " texts " << k.n_texts << "/" << k.ref_n_texts;
}

// Copies the rows in list order into plain values. The result stays usable after the list is
// changed, handed on or destroyed, and comparing two results checks the order of the key words as
// well as their figures.
std::vector<KW> RowsOf(const TKeyDevoDore& list) {
    std::vector<KW> rows;
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        // A reference into the list's own entry, good just for this pass of the loop. The figures
        // are copied out of it at once.
        const TKeyword_entry_rec& d = list.Entry(i)->data;
        rows.push_back({Utf16ToUtf8(list.Entry(i)->MainWordOnly()), d.f[0], d.f[1], d.LL, d.BIC_Score,
                        d.LogRatio, d.negative_score != 0, d.n_texts, d.ref_corpus_n_texts});
    }
    return rows;
}

// The source file name of each statistics row, in row order. Tests use it to tell which texts a
// result was made from and in what order they were taken.
std::vector<UnicodeString> StatsFilesOf(const TKeyDevoDore& list) {
    std::vector<UnicodeString> files;
    for (std::int32_t i = 0; i < list.fKWStats->Count(); ++i)
        files.push_back(list.fKWStats->Entry(i)->DataFormatted().filename);
    return files;
}

// The tool's status bar, keeping every short message shown on it.
class ShortMessages : public TProgressOutput {
public:
    // The bar has to be set up before anything reads its panels, which StatusBarChanged does on
    // its first call.
    ShortMessages() { InitStatusBar(bar); }
    TAdvOfficeStatusBar* StatusBar() override { return &bar; }
    // Records the text of the info panel when it differs from the last one recorded, so repeated
    // refreshes of one message leave one entry. An emptied panel is recorded as an empty string,
    // which lets a test see that a message was cleared.
    void StatusBarChanged() override {
        const UnicodeString& text = bar.Panel(tusp_info).Text;
        if (shown.empty() || shown.back() != text)
            shown.push_back(text);
    }
    // Progress boxes are dropped: the tests that use this class look at the status bar alone.
    void ShowBox(const UnicodeString&, const UnicodeString&) override {}

    TAdvOfficeStatusBar bar{1200};
    // The distinct consecutive messages, oldest first. A test may empty it between two actions to
    // tell their messages apart.
    std::vector<UnicodeString> shown;
};

using Texts = std::vector<std::pair<std::u16string, std::string>>;

// Texts repeated to reach sizes at which words become key words.
std::string Repeated(const std::string& text, int times) {
    // A space follows each copy, the last one included, so results can be joined with + without
    // two words running together: Repeated("dog", 10) + "gin" is 11 words.
    std::string all;
    for (int i = 0; i < times; ++i)
        all += text + " ";
    return all;
}

// 600 running words.
const std::string kReferenceText =
    Repeated("The cat sat on the mat. The dog sat on the log. A cat and a dog sat. The end.", 30);

// Base of the tests here. It puts the process-wide settings and globals into a known state before
// a test, lends the holders a tag handler, and offers helpers that go from text to saved word list
// to computed key words.
class ZuruvizoHolderTest : public TempFileFixture {
protected:
    ZuruvizoHolderTest() : TempFileFixture(u"zuruvizo_holder") {}

    // The order matters: the temporary folder comes first, then the shared settings with their
    // defaults, and after them the values these tests change, which the defaults would otherwise
    // overwrite.
    void SetUp() override {
        TempFileFixture::SetUp();
        SetupSharedbufSharing();
        SetAllDefaults();
        SetConvertTextFileOptions(0);
        SetUseUserFilter(false, 0);
        // Taken before the next line overwrites the global, so that TearDown can put the earlier
        // tool back.
        saved_tool_ = current_tool_var;
        current_tool_var = tt_zuruvizo;
        global_own_HWnd = 0;
        global_panic_state = panic_no_panic;
        // Messages are on by default, so a test sees the boxes a user would. Tests of silent
        // running switch this themselves, and TearDown switches it off again.
        Global_run_without_error_messages = false;
        // Emptied so that a failure text found later comes from the test itself and not from one
        // run earlier in the same process.
        Global_FailureMessage.clear();
        StartKvaneMinimalProgress();
        test_support::UseEnglishWordListSettings();
        TKN_zuruvizo_settings_type32 s{};
        // The current settings are read first and then altered, so fields not named below keep
        // their default values.
        GetZuruvizoSettings(true, s);
        // The limits are set wide, because the sample texts are tiny. A p value up to 0.05 passes,
        // which lets in LOG of the text-set tests at 0.027 and keeps out THE at 0.52.
        s.min_LL_P_value = 0.05f;
        // One occurrence is enough, and the minimum percentage of texts below is 0, so words are
        // not lost for being rare in samples of a few words.
        s.min_token_or_texts_freq = 1;
        s.max_wanted = 100;
        // Words relatively rarer in the text than in the reference stay in the results. The
        // negative rows LOG and DOG depend on this.
        s.exclude_negatives = 0;
        s.min_texts_percent = 0;
        s.log_ratio_threshold = 0;
        // With the threshold at 0 a word of negative BIC still comes through: LOG, at -1.531, is
        // expected among the key words.
        s.BIC_score_threshold = 0;
        SetZuruvizoSettings(s);
        // Runs use minimal processing, and the notes of a result say so. The test that reopens the
        // key words of two texts looks for that line.
        SetFastMinimalProcessing(true, tt_zuruvizo);
        // Made after the defaults are in place. The fixture owns it, and each holder made in a
        // test gets a raw pointer to it.
        tags_ = std::make_unique<TTextTagHandler>(1033, 1252);
        BatchProcedures = TBatchProceduresRec{};
    }
    // Undoes what a test may have left in the globals, since later tests share the process. The
    // tag handler goes after the test's own holders, which are locals of the test body and already
    // gone, and before the base removes its part.
    void TearDown() override {
        Global_run_without_error_messages = false;
        global_panic_state = panic_no_panic;
        Global_batch_mode = false;
        BatchProcedures = TBatchProceduresRec{};
        current_tool_var = saved_tool_;
        tags_.reset();
        TempFileFixture::TearDown();
    }

    // Changes the language of the current text settings, so it must be called before SavedList for
    // the language to go into the list. Lists already saved keep the language they were saved
    // under.
    static void SetTextLanguage(std::uint32_t lcid, std::u16string_view name) {
        TTextsett_rec32 settings{};
        // Read first so that the language code and name are the two things replaced and the other
        // text settings stay as they were.
        GetTextSettings(settings);
        settings.language_info.lcid = lcid;
        SetFixedWideText(settings.language_info.nome, name);
        SetTextSettings(settings);
    }

    // The texts written and counted by the word-list holder into one word
    // list, saved as `lst`; its full name.
    UnicodeString SavedList(const std::u16string& lst, const Texts& texts) {
        // Collects the names of the texts for the word-list holder. It is made for that tool and
        // not for the one the test is running.
        auto chosen = std::make_unique<TKNFileDetails>(false, tt_devodore);
        for (const auto& [name, bytes] : texts) {
            // The text is put on disk before its name is added to the chosen files. EXPECT is used
            // here and below because the ASSERT macros need a function returning void, so after a
            // failure the work goes on and the tests using the list fail too.
            Write(name, bytes);
            EXPECT_TRUE(chosen->ToolAddAFile(Path(name)));
        }
        // The word list must be made and saved while the word-list tool is the current one. The
        // former tool is kept here and put back before returning, so that a key-words run
        // afterwards starts under its own tool.
        const tool_type tool = current_tool_var;
        current_tool_var = tt_devodore;
        T_WholeDevodoreHolder holder(nullptr, nullptr, lt_word_list, false, false, tags_.get(), nullptr);
        std::int32_t converted = -1;
        // All the texts go into one word list, yet stay apart in its statistics. A list of two
        // texts therefore gives one key-words result with two statistics rows, while two lists
        // give two results.
        EXPECT_TRUE(holder.MakeDevodore(*chosen, simple_list, lt_word_list, converted));
        EXPECT_TRUE(holder.SaveToFile(Path(lst), 0, 0, 0));
        current_tool_var = tool;
        return Path(lst);
    }
    // The usual reference. Its sample sentence group has 6 + 6 + 6 + 2 = 20 words, taken 30 times,
    // which makes 600. Its words are common ones, so the fish, birds and cows of the test texts
    // are absent from it.
    UnicodeString Reference() { return SavedList(u"ref.lst", {{u"ref.txt", kReferenceText}}); }

    // Tests make a fresh holder for each run, so counters such as KWTextsRead and KWListsMade
    // start anew. The tag handler is lent and must outlive the holder.
    std::unique_ptr<T_WholeZuruvizoHolder> NewHolder() {
        return std::make_unique<T_WholeZuruvizoHolder>(nullptr, nullptr, lt_keyword_list, false, false,
                                                       tags_.get(), nullptr);
    }

    // Builds the string list the holder's calls expect. An empty vector gives an empty list, which
    // the test of too few texts relies on.
    static std::unique_ptr<TStringList> Names(const std::vector<UnicodeString>& names) {
        auto list = std::make_unique<TStringList>();
        for (const UnicodeString& n : names)
            list->Add(n);
        return list;
    }

    // Runs the whole computation from file names: the lists in names against the reference list.
    // The defaults are a simple run that compares the words of both lists. Tests that need another
    // amount of comparison call ComputeKWs directly.
    TKNComputeResultRec Compute(T_WholeZuruvizoHolder& holder, const std::vector<UnicodeString>& names,
                                const UnicodeString& reference, TBatchMode mode = simple_list) {
        // The list made by Names is a temporary that lives until the end of this full expression,
        // and so through the whole call.
        return holder.ComputeKWs(*Names(names), reference, u"", mode, KW_each_word_in_both, lt_keyword_list,
                                 false);
    }

    // Shared by the word-list and key-words holders of a test. Declared in the fixture so that it
    // outlives them.
    std::unique_ptr<TTextTagHandler> tags_;

private:
    tool_type saved_tool_ = tt_zuruvizo;
};

TEST_F(ZuruvizoHolderTest, TextListsInAnotherLanguageThanTheReferenceShowOneBoxAndMakeNothing) {
    // The language is set before each group of lists is saved, which gives a German reference and
    // two English texts.
    SetTextLanguage(1031, u"German");
    const UnicodeString reference =
        SavedList(u"ref.lst", {{u"ref.txt", "Der Hund und die Katze und der Hund."}});
    SetTextLanguage(1033, u"English");
    const UnicodeString a = SavedList(u"a.lst", {{u"a.txt", "The dog and the cat."}});
    const UnicodeString b = SavedList(u"b.lst", {{u"b.txt", "The cat and the dog."}});
    MessageBoxTestMode boxes;
    // There is an answer for each of the two mismatched texts, so the count of one box below shows
    // that the second mismatch is passed over quietly, and not that there was no answer for it.
    boxes.QueueAnswers({mrOk, mrOk});
    auto holder = NewHolder();
    const TKNComputeResultRec result = Compute(*holder, {a, b}, reference);
    EXPECT_EQ(boxes.Transcript().size(), 1u);
    // A language mismatch does not make the run fail. What tells it apart from a good run is the
    // unknown text format, together with the count of lists made, which stays at 0 although both
    // lists were read.
    EXPECT_EQ(result.OK, 1);
    EXPECT_EQ(result.TextFormat, fc_Unknown);
    EXPECT_EQ(holder->KWTextsRead, 2);
    EXPECT_EQ(holder->KWListsMade, 0);
    EXPECT_EQ(holder->KWList()->Count(), 0);
}

TEST_F(ZuruvizoHolderTest, NoTextOrNoReferenceIsTooFewAndAMissingTextListIsPassedOver) {
    const UnicodeString reference = Reference();
    const UnicodeString a = SavedList(u"a.lst", {{u"a.txt", "The fish swam. A fish and a fish."}});
    const UnicodeString c = SavedList(u"c.lst", {{u"c.txt", "A bird flew. The bird sang."}});
    struct Case {
        const char* what;
        std::vector<UnicodeString> names;
        UnicodeString reference;
    };
    // A missing first list ends the run as too few texts even though a good one follows it. The
    // run further down has the missing list in second place, and there it is skipped.
    const Case too_few[] = {
        {"no names", {}, reference},
        {"missing reference", {a}, Path(u"nowhere.lst")},
        {"missing first text list", {Path(u"gone.lst"), a}, reference},
    };
    for (const Case& c : too_few) {
        SCOPED_TRACE(c.what);
        auto holder = NewHolder();
        const TKNComputeResultRec result = Compute(*holder, c.names, c.reference);
        EXPECT_EQ(result.OK, 0);
        EXPECT_EQ(result.insufficient_texts, 1);
    }
    auto holder = NewHolder();
    // The missing name stands between two good ones, so two lists are read and two results made
    // out of three names.
    const TKNComputeResultRec result = Compute(*holder, {a, Path(u"gone.lst"), c}, reference);
    EXPECT_EQ(result.OK, 1);
    EXPECT_EQ(result.insufficient_texts, 0);
    EXPECT_NE(result.TextFormat, fc_Unknown);
    EXPECT_EQ(holder->KWTextsRead, 2);
    EXPECT_EQ(holder->KWListsMade, 2);
    // In a simple run the list holds the last text's key words.
    // The statistics gather every text's row.
    EXPECT_EQ(StatsFilesOf(*holder->KWList()), (std::vector<UnicodeString>{Path(u"a.txt"), Path(u"c.txt")}));
    // BIRD leads because it is the one word found twice in the last text and is absent from the
    // reference.
    EXPECT_EQ(holder->KWList()->Entry(0)->MainWordOnly(), u"BIRD");
    EXPECT_EQ(FixedWideText(holder->KWList()->KWSettings.ref_corpus_devodore_filename), reference);
    // The stored field keeps as many characters as it holds, however long
    // the test's temporary folder makes the names.
    const UnicodeString sources = a + u"," + Path(u"gone.lst") + u"," + c;
    // The array's extent less one leaves room for the terminating zero. With short folder names
    // the substr call takes the whole string.
    EXPECT_EQ(FixedWideText(holder->KWList()->KWSettings.source_devodores),
              sources.substr(0, std::extent_v<twohundred22widechar> - 1));
}

TEST_F(ZuruvizoHolderTest, AnUnreadableReferenceIsToldByWhatItIs) {
    const UnicodeString a = SavedList(u"a.lst", {{u"a.txt", "The fish swam."}});
    const UnicodeString whole = Reference();
    std::ifstream in(Utf16ToUtf8(whole), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A real word list with its end cut off: the start is genuine, so it is told as a failure to
    // read and not as a file of the wrong kind, which is how the plain text beside it is told.
    Write(u"short.lst", bytes.substr(0, 600));
    Write(u"plain.txt", "just a text");
    struct Case {
        UnicodeString name;
        const char16_t* box_says;
    };
    const Case cases[] = {
        {Path(u"missing.lst"), u"find"},
        {Path(u"short.lst"), u"read"},
        {Path(u"plain.txt"), u"valid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.name));
        // Made anew for each case, so the transcript holds the boxes of that case alone and its
        // first entry is the one to check.
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(mrOk);
        auto holder = NewHolder();
        // Called directly, without ComputeKWs, so that the box seen comes from reading the
        // reference and from no later step.
        EXPECT_FALSE(holder->ReadReferenceDevodore(c.name, *Names({a})));
        // An ASSERT, because the next line takes the first box and would read past the end of an
        // empty transcript.
        ASSERT_EQ(boxes.Transcript().size(), 1u);
        EXPECT_NE(boxes.Transcript()[0].Text.find(c.box_says), UnicodeString::npos)
            << Utf16ToUtf8(boxes.Transcript()[0].Text);
    }
    // Without messages only the reason is kept.
    Global_run_without_error_messages = true;
    MessageBoxTestMode boxes;
    auto holder = NewHolder();
    const TKNComputeResultRec result = Compute(*holder, {a}, Path(u"short.lst"));
    EXPECT_EQ(result.OK, 0);
    EXPECT_TRUE(boxes.Transcript().empty());
    // The reason still names the file, so a caller running without boxes can report which one
    // failed.
    EXPECT_EQ(Global_FailureMessage, u"Failed to read " + Path(u"short.lst"));
}

TEST_F(ZuruvizoHolderTest, AfterATextFewWordsFoundInTheReferenceAreToldWhenOnlyTheTextsWordsAreCompared) {
    const UnicodeString reference = Reference();
    // One word of four is in the reference.
    const UnicodeString a = SavedList(u"a.lst", {{u"a.txt", "Fish bird cow the."}});
    struct Case {
        const char* what;
        TKWHandlingAmount amount;
        bool silent;
        std::size_t boxes;
    };
    const Case cases[] = {
        {"the text's words", KW_each_word_in_little, false, 1},
        {"both lists' words", KW_each_word_in_both, false, 0},
        {"silent running", KW_each_word_in_little, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set in each case, so the silent last case does not depend on what the others left
        // behind.
        Global_run_without_error_messages = c.silent;
        MessageBoxTestMode boxes;
        // An answer is queued in the cases without a box as well. Should a box appear there it is
        // answered, and the count below shows it.
        boxes.QueueAnswer(mrOk);
        auto holder = NewHolder();
        const TKNComputeResultRec result =
            holder->ComputeKWs(*Names({a}), reference, u"", simple_list, c.amount, lt_keyword_list, false);
        EXPECT_EQ(result.OK, 1);
        // THE is the one word of four that the reference has: 1 / 4 = 25 percent. The figure is
        // stored in all three cases, whether or not a box tells it.
        EXPECT_EQ(holder->KWList()->KWSettings.percent_little_wds_found_in_rc, 25);
        ASSERT_EQ(boxes.Transcript().size(), c.boxes);
        if (c.boxes > 0) {
            EXPECT_NE(boxes.Transcript()[0].Text.find(u"only 25 % of the words found in ref. corpus;"),
                      UnicodeString::npos);
        }
    }
}

TEST_F(ZuruvizoHolderTest, UnderSilentRunningATextNoneOfWhoseWordsTheReferenceHasStopsTheRun) {
    const UnicodeString reference = Reference();
    // 120 running words of one type that the reference lacks, so no word at all of this text is
    // found there. The list is named first, to show that the run stops before the next text.
    const UnicodeString z = SavedList(u"z.lst", {{u"z.txt", Repeated("zebra", 120)}});
    const UnicodeString a = SavedList(u"a.lst", {{u"a.txt", "Fish fish fish. The fish."}});
    Global_run_without_error_messages = true;
    MessageBoxTestMode boxes;
    auto holder = NewHolder();
    const TKNComputeResultRec result = Compute(*holder, {z, a}, reference);
    // The run reports itself suspended and marks the mismatch on the holder. With no box shown,
    // these two values are how a caller learns of it.
    EXPECT_EQ(result.suspended, 1);
    EXPECT_EQ(result.TextFormat, fc_Unknown);
    EXPECT_EQ(holder->ref_corpus_and_KW_mismatch, 1);
    // The second text is not taken.
    EXPECT_EQ(holder->KWTextsRead, 1);
    EXPECT_EQ(holder->KWListsMade, 0);
    EXPECT_TRUE(boxes.Transcript().empty());
}

// Four texts against four reference texts, of 200 and 400 running words:
//          text set (texts)   reference (texts)
//   THE    170 (4)            361 (4)
//   CAT     20 (2)              1 (1)
//   GIN     10 (1)              2 (2)
//   DOG      0                 30 (3)
//   LOG      0                  6 (2)
// Keyness (G2 signed as the text's share stands to the reference's), BIC
// (G2 - ln 600) and log ratio (log2 of the shares, 0.5 for none), p:
//   CAT   36.715  30.318   5.322  1e-9
//   GIN   12.781   6.384   3.322  0.0004
//   LOG   -4.866  -1.531  -2.585  0.027
//   DOG  -24.328  17.931  -4.907  1e-6
//   THE   -0.418  -5.979  -0.086  0.52 (not key)
class TextSetTest : public ZuruvizoHolderTest {
protected:
    // The base goes first, because saving lists needs its folder, settings and tag handler.
    void SetUp() override {
        ZuruvizoHolderTest::SetUp();
        // Each text has 50 words: 10 + 30 + 10, 10 + 40, 50 and 50, together 200. THE comes to 30
        // + 40 + 50 + 50 = 170. Changing a number here changes the table above and the figures
        // expected by the tests.
        texts_ = SavedList(u"set.lst",
                           {{u"set1.txt", Repeated("cat", 10) + Repeated("the", 30) + Repeated("gin", 10)},
                            {u"set2.txt", Repeated("cat", 10) + Repeated("the", 40)},
                            {u"set3.txt", Repeated("the", 50)},
                            {u"set4.txt", Repeated("the", 50)}});
        // Each text has 100 words, for example 87 + 10 + 3 in the third, together 400. THE comes
        // to 89 + 89 + 87 + 96 = 361.
        reference_ = SavedList(u"ref.lst",
                               {{u"ref1.txt", Repeated("the", 89) + Repeated("dog", 10) + "gin"},
                                {u"ref2.txt", Repeated("the", 89) + Repeated("dog", 10) + "gin"},
                                {u"ref3.txt", Repeated("the", 87) + Repeated("dog", 10) + Repeated("log", 3)},
                                {u"ref4.txt", Repeated("the", 96) + "cat " + Repeated("log", 3)}});
    }
    // Changes this one limit and keeps the others from SetUp. It has to be called before KeyWords,
    // which computes with the settings then in force.
    static void SetMinimumTextsPercent(float percent) {
        TKN_zuruvizo_settings_type32 s{};
        GetZuruvizoSettings(true, s);
        s.min_texts_percent = percent;
        SetZuruvizoSettings(s);
    }
    // The key words of the text set against the reference, the box on
    // words in too few texts answered.
    std::unique_ptr<T_WholeZuruvizoHolder> KeyWords() {
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(mrOk);
        auto holder = NewHolder();
        // The one name is a list of four texts, so they are compared as a set and give one result,
        // not four.
        EXPECT_EQ(Compute(*holder, {texts_}, reference_).OK, 1);
        // Checks the running words of both sides first, since the expected keyness figures follow
        // from these two totals.
        EXPECT_EQ(holder->KWList()->KWSettings.Source_tokens, (Ttwo_KWlongints{200, 400}));
        return holder;
    }

    UnicodeString texts_;
    UnicodeString reference_;
};

TEST_F(TextSetTest, AWordTheTextSetLacksIsANegativeKeyWordWhenInEnoughReferenceTexts) {
    struct Case {
        float percent;
        // In the order of the list, which is by falling signed keyness: 36.7 for CAT, 12.8 for
        // GIN, then -4.9 for LOG and -24.3 for DOG.
        std::vector<std::string> words;
    };
    // At 50 percent of 4 texts a word must be in 2 texts of the list
    // walked: GIN, in 1 of the set's, is out of the first pass, and the
    // second adds no word more frequent in the set. DOG and LOG, which the
    // set lacks, are in 3 and 2 reference texts.
    const Case cases[] = {{0, {"CAT", "GIN", "LOG", "DOG"}}, {50, {"CAT", "LOG", "DOG"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        SetMinimumTextsPercent(c.percent);
        // The holder is a temporary, gone at the end of this line. RowsOf has copied the figures
        // by then.
        const std::vector<KW> rows = RowsOf(*KeyWords()->KWList());
        std::vector<std::string> words;
        for (const KW& k : rows)
            words.push_back(k.word);
        EXPECT_EQ(words, c.words);
        const auto dog = std::find_if(rows.begin(), rows.end(), [](const KW& k) { return k.word == "DOG"; });
        // Stops the test if DOG is absent, since the checks below dereference the iterator.
        ASSERT_NE(dog, rows.end());
        EXPECT_EQ(std::tie(dog->f0, dog->f1, dog->negative, dog->n_texts, dog->ref_n_texts),
                  std::make_tuple(0, 30, true, 0, 3));
        // By hand: DOG's 30 occurrences would put 30 x 400 / 600 = 20 in the reference if spread
        // evenly, so G2 is 2 x 30 x ln(30 / 20) = 24.328. The sign is negative because the set's
        // share is 0.
        EXPECT_NEAR(dog->LL, -24.328, 0.001);
    }
}

TEST_F(TextSetTest, TheDiceCoefficientCountsTheTypesOfTheMinimumFrequencyWhateverTheirTexts) {
    // The set's THE, CAT and GIN; the reference's 5 types; THE, CAT and GIN
    // in both: 2 x 3 / (3 + 5), however many texts are asked for.
    for (const float percent : {0.0f, 50.0f}) {
        SCOPED_TRACE(percent);
        // At 50 percent GIN is no longer a key word, being in one text of four, but it must still
        // be counted among the types here.
        SetMinimumTextsPercent(percent);
        auto holder = KeyWords();
        EXPECT_EQ(holder->KWList()->wds_considered_for_Dice, (Ttwo_KWlongints{3, 5}));
        // 6 / 8 is exact in binary, so the comparison has no rounding to allow for.
        EXPECT_FLOAT_EQ(holder->KWList()->DiceCoefficient, 0.75f);
    }
}

// Every export writes the figures of a negative key word with their sign,
// as the grid shows them: the columns BIC, Keyness and Log_R of LOG
// (-1.53, -4.87, -2.58) and DOG (17.93, -24.33, -4.91).
TEST_F(TextSetTest, EveryExportWritesTheNegativeKeyWordsFiguresWithTheirSign) {
    // With no minimum of texts both negative words are in the list, along with CAT and GIN.
    SetMinimumTextsPercent(0);
    auto holder = KeyWords();
    TKeyDevoDore& list = *holder->KWList();
    TRtfWriter rtf;
    ASSERT_TRUE(holder->SaveListAsTXT(list, Path(u"kw.txt")));
    ASSERT_TRUE(holder->SaveListAsXML(list, Path(u"kw.xml")));
    ASSERT_TRUE(holder->SaveListAsRTF(list, Path(u"kw.rtf"), rtf));
    ASSERT_TRUE(holder->SaveListAsExcel(list, Path(u"kw.xlsx")));
    // Looks for the text both as UTF-16 and as UTF-8 bytes, so the test does not depend on which
    // encoding an export uses.
    const auto holds = [](const std::string& bytes, const std::u16string& text) {
        return bytes.find(Utf16LeBytes(text)) != std::string::npos ||
               bytes.find(Utf16ToUtf8(text)) != std::string::npos;
    };
    const std::string txt = Read(u"kw.txt");
    // The tabs on both sides pin whole cells: the three figures must stand next to each other, in
    // this order, and with nothing before the minus sign.
    EXPECT_TRUE(holds(txt, u"\t-1.53\t-4.87\t-2.58\t"));
    EXPECT_TRUE(holds(txt, u"\t17.93\t-24.33\t-4.91\t"));
    const std::string xml = Read(u"kw.xml");
    // The closing tag and quotes are part of the text sought, so a figure with more digits or
    // without its sign is not taken for a match.
    for (const char16_t* cell :
         {u"<BIC7>\"-1.53\"</BIC7>", u"<Keyness8>\"-4.87\"</Keyness8>", u"<Log_R9>\"-2.58\"</Log_R9>",
          u"<Keyness8>\"-24.33\"</Keyness8>", u"<Log_R9>\"-4.91\"</Log_R9>"})
        EXPECT_TRUE(holds(xml, cell)) << Utf16ToUtf8(cell);
    const std::string document = Read(u"kw.rtf");
    for (const char* figure : {"-1.53", "-4.87", "-2.58", "-24.33", "-4.91"})
        EXPECT_NE(document.find(figure), std::string::npos) << figure;
    // The workbook is a zip archive, so the cells are read from the sheet's entry inside it.
    TZipArchive book;
    book.Open(Path(u"kw.xlsx"));
    const std::string sheet = book.ReadEntry(u"xl/worksheets/sheet1.xml");
    // These are beginnings of unrounded numbers: the sheet keeps -4.866 and -24.328, which start
    // with -4.86 and -24.32, where the other exports round to -4.87 and -24.33. The tag in front
    // makes sure the sign is the first character of the cell.
    for (const char* figure : {"<v>-1.53", "<v>-4.86", "<v>-2.58", "<v>-24.32", "<v>-4.90"})
        EXPECT_NE(sheet.find(figure), std::string::npos) << figure;
}

// A result with a cluster row and the running words of its text beside its
// key words, as the ".pmn" keeps them.
class PmnTest : public ZuruvizoHolderTest {
protected:
    // Computes a real result and then adds by hand what such a run leaves out, so that a saved
    // file has something in those parts too. The returned holder is the one to save and to compare
    // with.
    std::unique_ptr<T_WholeZuruvizoHolder> Computed() {
        const UnicodeString reference = Reference();
        // One round has 8 + 3 = 11 words, so the text has 110, of which FISH makes up 90. That is
        // far more than the reference, which has no fish, can account for.
        const UnicodeString fish = SavedList(
            u"fish.lst",
            {{u"fish.txt", Repeated("Fish fish fish fish fish fish fish fish. The fish sat.", 10)}});
        auto holder = NewHolder();
        EXPECT_EQ(Compute(*holder, {fish}, reference).OK, 1);
        EXPECT_GE(holder->KWList()->Count(), 2);
        // The run itself makes no clusters, so this is the one row that ExpectSameResult finds
        // after reading back.
        holder->ClusterList().Add(new TKWLinkClusterEntry(&holder->ClusterList(), {u"FISH THE", 3}));
        // A value set by hand and unrelated to the 110 words of the text, so it can come back just
        // by having been saved and read.
        holder->Plots().words_in_file = 1234;
        return holder;
    }
    // Opens a saved result in a fresh holder, so nothing can be left over from computing it. A b1
    // of 1 means the file was read whole; files expected to fail are read by other means.
    std::unique_ptr<T_WholeZuruvizoHolder> Reopened(const UnicodeString& name) {
        auto holder = NewHolder();
        EXPECT_EQ(holder->ReadWholeFromFile(name, tt_zuruvizo).b1, 1);
        return holder;
    }
    // Compares a result read from disk with the one it was saved from. It expects what Computed
    // adds by hand, so it suits results made there and no others.
    static void ExpectSameResult(T_WholeZuruvizoHolder& read, T_WholeZuruvizoHolder& saved) {
        EXPECT_EQ(read.MainFile.ListType, lt_keyword_list);
        EXPECT_EQ(RowsOf(*read.KWList()), RowsOf(*saved.KWList()));
        EXPECT_EQ(StatsFilesOf(*read.KWList()), StatsFilesOf(*saved.KWList()));
        EXPECT_EQ(read.OverallKWStats().base.overall_token_count,
                  saved.OverallKWStats().base.overall_token_count);
        const TKN_zuruvizo_settings_type32 a = read.CopyKWSettings();
        // A copy, so the flag changed below is not changed in the saved holder itself.
        TKN_zuruvizo_settings_type32 b = saved.CopyKWSettings();
        // Reading tells from the lists whether links exist.
        b.links_computed = 1;
        // Compares the whole record byte by byte. A field added to the settings is thereby covered
        // without a change here, but the bytes between fields must survive the file as well.
        EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
        EXPECT_EQ(read.MainNotes().Text(), saved.MainNotes().Text());
        // An ASSERT, as the next lines take row 0.
        ASSERT_EQ(read.ClusterList().Count(), 1);
        EXPECT_EQ(read.ClusterList().ClusterData(0).cluster, u"FISH THE");
        EXPECT_EQ(read.ClusterList().ClusterData(0).freq, 3);
        // No plots or links were computed, so these lists must come back empty, although the count
        // of running words kept beside the plots is restored.
        EXPECT_EQ(read.Plots().Count(), 0);
        EXPECT_EQ(read.KWLinks().Count(), 0);
        EXPECT_EQ(read.Plots().words_in_file, 1234);
        EXPECT_EQ(read.KWList()->KWSettings.plot_computed, 0);
    }
};

TEST_F(PmnTest, ASavedResultReadsBackWhole) {
    auto holder = Computed();
    ASSERT_TRUE(holder->SaveToFile(Path(u"fish.pmn"), 0, 0, 0));
    auto read = Reopened(Path(u"fish.pmn"));
    ExpectSameResult(*read, *holder);
    EXPECT_EQ(read->KorvaneHolderMainListCount(), holder->KWList()->Count());
}

TEST_F(PmnTest, AResultCutShortAnywhereReadsFalse) {
    auto holder = Computed();
    ASSERT_TRUE(holder->SaveToFile(Path(u"fish.pmn"), 0, 0, 0));
    std::ifstream in(Utf16ToUtf8(Path(u"fish.pmn")), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The cuts run from near the start to the very last byte. The fixed ones must stay below the
    // size of the file: substr with a larger count returns everything, and the uncut file would
    // read well and fail the test.
    for (const std::size_t keep : {std::size_t{60}, std::size_t{600}, std::size_t{3000}, std::size_t{6500},
                                   bytes.size() / 2, bytes.size() - 20, bytes.size() - 1}) {
        SCOPED_TRACE(keep);
        Write(u"cut.pmn", bytes.substr(0, keep));
        // Made without Reopened, which expects the reading to succeed.
        auto read = NewHolder();
        EXPECT_EQ(read->ReadWholeFromFile(Path(u"cut.pmn"), tt_zuruvizo).b1, 0);
    }
}

TEST_F(PmnTest, AResultSavedUnderAnotherLanguageShowsItsNameWhenRead) {
    auto holder = Computed();
    // The language is changed on the finished result and not in the settings. The program's own
    // language therefore stays English, and the German file is the foreign one when read.
    Tfixed_lang_details32 german = holder->TextSettings_Language();
    german.lcid = 1031;
    SetFixedWideText(german.nome, u"Deutsch");
    holder->SetTextSettings_Language(german);
    ASSERT_TRUE(holder->SaveToFile(Path(u"de.pmn"), 0, 0, 0));
    // Made from the German record with code and name replaced, so the two files differ in their
    // language and not in their key words.
    Tfixed_lang_details32 english = german;
    english.lcid = 1033;
    SetFixedWideText(english.nome, u"English");
    holder->SetTextSettings_Language(english);
    ASSERT_TRUE(holder->SaveToFile(Path(u"en.pmn"), 0, 0, 0));

    ShortMessages messages;
    TProgressClass& progress = *Global_ProgressClass();
    // The progress object is global and now points to a local of this test, so the bar must be
    // detached before the test ends.
    progress.SetProgressStatusBar(&messages);
    progress.ShowWhere(t_Tool);
    auto read_de = Reopened(Path(u"de.pmn"));
    // Copied because the list is emptied before the English file is read.
    const std::vector<UnicodeString> de_shown = messages.shown;
    messages.shown.clear();
    auto read_en = Reopened(Path(u"en.pmn"));
    const std::vector<UnicodeString> en_shown = messages.shown;
    // Detached before the checks below, since an ASSERT that fails returns at once and would leave
    // the global pointing to a destroyed object.
    progress.SetProgressStatusBar(nullptr);
    progress.ShowWhere(t_controller);

    EXPECT_NE(std::find(de_shown.begin(), de_shown.end(), u"Deutsch"), de_shown.end());
    // A file in the current language has nothing to tell, so its name must not appear at any point
    // of the reading.
    EXPECT_EQ(std::find(en_shown.begin(), en_shown.end(), u"English"), en_shown.end());
    EXPECT_EQ(read_de->LCID(), 1031u);
    // The message is cleared once the file is read.
    ASSERT_FALSE(de_shown.empty());
    EXPECT_EQ(de_shown.back(), u"");
}

TEST_F(PmnTest, AResultAddedToAZipIsAnArchiveMemberThatReadsBack) {
    auto holder = Computed();
    TZipArchive zip;
    zip.OpenForAdding(Path(u"results.zip"));
    ASSERT_TRUE(holder->AddToZipFile(&zip, u"fish.pmn"));
    // Adding closes the archive. Here that is what completes the file, which is opened again below
    // by another object, and it is also why the second addition at the end is refused.
    EXPECT_FALSE(zip.IsOpen());

    TZipArchive written;
    written.Open(Path(u"results.zip"));
    ASSERT_EQ(written.EntryCount(), 1);
    EXPECT_EQ(written.EntryName(0), u"fish.pmn");
    TZipEntryDetails details;
    ASSERT_TRUE(written.EntryDetails(0, details));
    EXPECT_EQ(details.Attr, 32u);
    // Times are counted in days, so 1 / 24 is one hour: the member carries the time of saving and
    // not an empty date.
    EXPECT_LT(std::abs(details.DateTime - Now()), 1.0 / 24);
    const std::string bytes = written.ReadEntry(0);
    TCheckSignature check{};
    // The size is checked before the record is copied out of the front of the bytes.
    ASSERT_GE(bytes.size(), sizeof check);
    std::memcpy(&check, bytes.data(), sizeof check);
    EXPECT_EQ(DiskFileType(check), lt_keyword_list);
    EXPECT_EQ(check.signature, CurrentSignature[tt_zuruvizo]);
    // The holder reads from a named file, so the member is put on disk before it is opened.
    Write(u"member.pmn", bytes);
    auto read = Reopened(Path(u"member.pmn"));
    ExpectSameResult(*read, *holder);

    // A closed archive takes nothing.
    EXPECT_FALSE(holder->AddToZipFile(&zip, u"again.pmn"));
}

TEST_F(ZuruvizoHolderTest, ABatchSavesOneResultPerTextIntoTheBatchZip) {
    const UnicodeString reference = Reference();
    const UnicodeString a = SavedList(u"a.lst", {{u"a.txt", "Fish fish fish. The fish."}});
    const UnicodeString b = SavedList(u"b.lst", {{u"b.txt", "A bird, a bird. The bird sang."}});
    const UnicodeString c = SavedList(u"c.lst", {{u"c.txt", "Cows and cows and cows."}});
    // The results and their zip go under this folder. The batch settings are global and must be in
    // place before the run, and TearDown clears them.
    BatchProcedures.BatchRootFolder = Path(u"batch/");
    BatchProcedures.Zip_Too = true;
    BatchProcedures.ZipShortFilename = u"kw.zip";
    StartBatchFileLists();
    auto holder = NewHolder();
    // This mode makes the run save a result for each text, where a simple run leaves the last one
    // in the holder.
    const TKNComputeResultRec result =
        Compute(*holder, {a, b, c}, reference, one_batchfile_holding_individual_data);
    EXPECT_EQ(result.OK, 1);
    EXPECT_EQ(holder->KWListsMade, 3);
    // Each result was saved and the list emptied for the next.
    EXPECT_EQ(holder->KWList()->Count(), 0);

    TZipArchive zip;
    zip.Open(Path(u"batch/kw.zip"));
    EXPECT_EQ(zip.Comment(), u"Kvane Batch file .pmn");
    std::vector<UnicodeString> members;
    for (std::int64_t i = 0; i < zip.EntryCount(); ++i)
        members.push_back(zip.EntryName(i));
    // Sorted because the order in which members enter the zip is not part of what is tested.
    std::sort(members.begin(), members.end());
    const std::vector<UnicodeString> expected{u"a.pmn", u"b.pmn", u"c.pmn"};
    EXPECT_EQ(members, expected);
    // Each member is the key words of its own text.
    Write(u"b_member.pmn", zip.ReadEntry(u"b.pmn"));
    auto read = NewHolder();
    ASSERT_EQ(read->ReadWholeFromFile(Path(u"b_member.pmn"), tt_zuruvizo).b1, 1);
    EXPECT_EQ(StatsFilesOf(*read->KWList()), std::vector<UnicodeString>{Path(u"b.txt")});
    // The same key words as a run of that text alone.
    Global_batch_mode = false;
    auto alone = NewHolder();
    ASSERT_EQ(Compute(*alone, {b}, reference).OK, 1);
    EXPECT_EQ(alone->KWList()->Entry(0)->MainWordOnly(), u"BIRD");
    // An exact comparison: being the second of three texts must leave no trace of the others in
    // the figures, and saving must not round them.
    EXPECT_EQ(RowsOf(*read->KWList()), RowsOf(*alone->KWList()));
}

TEST_F(ZuruvizoHolderTest, AZipOfTextListsFailsWhenItsLastMemberCannotBeRead) {
    const UnicodeString reference = Reference();
    const UnicodeString a = SavedList(u"a.lst", {{u"a.txt", "Fish fish fish. The fish."}});
    const UnicodeString b = SavedList(u"b.lst", {{u"b.txt", "A bird, a bird. The bird sang."}});
    // Reads a saved list back as raw bytes, so that it can be put into a zip as it stands.
    const auto bytes_of = [](const UnicodeString& name) {
        std::ifstream in(Utf16ToUtf8(name), std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    struct Case {
        // Two expectations are kept apart: ok is the outcome of the whole run, and lists is how
        // many results were made. A bad last member fails the run although the two good lists
        // before it have been worked through.
        const char* what;
        std::vector<std::pair<std::u16string, std::string>> members;
        std::int64_t cap;
        bool ok;
        std::int32_t lists;
    };
    // In the last case the cap is 100 bytes, less than either list takes, so no member is read and
    // the count stays at 0.
    const Case cases[] = {
        {"two word lists", {{u"a.lst", bytes_of(a)}, {u"b.lst", bytes_of(b)}}, kZipEntryReadLimit, true, 2},
        {"a last member too short for its check record",
         {{u"a.lst", bytes_of(a)}, {u"b.lst", bytes_of(b)}, {u"bad.lst", "0123456789"}},
         kZipEntryReadLimit,
         false,
         2},
        {"members above the cap", {{u"a.lst", bytes_of(a)}, {u"b.lst", bytes_of(b)}}, 100, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // The inner scope ends with the archive closed and complete before the holder opens
            // it. Create starts it afresh, so members of an earlier case do not remain.
            TZipArchive zip;
            zip.Create(Path(u"lists.zip"));
            for (const auto& [name, bytes] : c.members)
                zip.AddMember(name, bytes);
            zip.Close();
        }
        auto holder = NewHolder();
        // Set on the holder before the run, since the members are read during it.
        holder->MaxZipMemberBytes = c.cap;
        const TKNComputeResultRec result = Compute(*holder, {Path(u"lists.zip")}, reference);
        EXPECT_EQ(result.OK, c.ok ? 1 : 0);
        EXPECT_EQ(result.zip_failure, c.ok ? 0 : 1);
        EXPECT_EQ(holder->KWListsMade, c.lists);
    }
}

TEST_F(ZuruvizoHolderTest, KeyWordsOfTwoTextsReopenedFromTheirPmnAreThoseComputed) {
    const UnicodeString reference = Reference();
    const UnicodeString texts =
        SavedList(u"fishbird.lst", {{u"fish.txt", "Fish fish fish fish. The fish sat on a fish."},
                                    {u"bird.txt", "A fish and a bird. The bird sat."}});
    auto holder = NewHolder();
    const TKNComputeResultRec result = Compute(*holder, {texts}, reference);
    ASSERT_EQ(result.OK, 1);
    const std::vector<KW> computed = RowsOf(*holder->KWList());
    // The checks below take the first row, so an empty list has to stop the test here.
    ASSERT_GE(computed.size(), 2u);
    // FISH: 7 in the two texts, none in the reference; in both texts.
    EXPECT_EQ(computed[0].word, "FISH");
    // Six in the first text, counting the capitalised one, and one in the second.
    EXPECT_EQ(computed[0].f0, 7);
    EXPECT_EQ(computed[0].f1, 0);
    EXPECT_EQ(computed[0].n_texts, 2);
    EXPECT_FALSE(computed[0].negative);
    // One word list was named, but it covers two texts, and the result must remember that.
    EXPECT_EQ(holder->KWList()->KWSettings.multiple_source_texts, 1);
    EXPECT_EQ(StatsFilesOf(*holder->KWList()),
              (std::vector<UnicodeString>{Path(u"fish.txt"), Path(u"bird.txt")}));
    EXPECT_NE(holder->MainNotes().Text().find(u"based on 2 files"), UnicodeString::npos);
    EXPECT_NE(holder->MainNotes().Text().find(u"\tminimal processing"), UnicodeString::npos);

    ASSERT_TRUE(holder->SaveToFile(Path(u"fishbird.pmn"), 0, 0, 0));
    auto read = NewHolder();
    ASSERT_EQ(read->ReadWholeFromFile(Path(u"fishbird.pmn"), tt_zuruvizo).b1, 1);
    EXPECT_EQ(RowsOf(*read->KWList()), computed);
    EXPECT_EQ(StatsFilesOf(*read->KWList()), StatsFilesOf(*holder->KWList()));
}

TEST_F(ZuruvizoHolderTest, MergingTwoResultsJoinsTheirKeyWordsStatisticsAndNotes) {
    const UnicodeString reference = Reference();
    const UnicodeString a = SavedList(u"a.lst", {{u"a.txt", "Fish fish fish. The fish."}});
    const UnicodeString b = SavedList(u"b.lst", {{u"b.txt", "A bird, a bird. The bird sang."}});
    auto first = NewHolder();
    ASSERT_EQ(Compute(*first, {a}, reference).OK, 1);
    auto second = NewHolder();
    ASSERT_EQ(Compute(*second, {b}, reference).OK, 1);
    // Added up before the merge, because the first list grows by it and could no longer give its
    // own count.
    const std::int32_t rows = first->KWList()->Count() + second->KWList()->Count();
    // Given to the second result alone, so a cluster found in the first afterwards must have come
    // through the merge.
    second->ClusterList().Add(new TKWLinkClusterEntry(&second->ClusterList(), {u"A BIRD", 2}));
    // The name goes into the merged notes, where it tells where the added rows came from.
    ASSERT_TRUE(first->MergeWith(*second, u"b.pmn"));
    EXPECT_EQ(first->KWList()->Count(), rows);
    EXPECT_EQ(StatsFilesOf(*first->KWList()), (std::vector<UnicodeString>{Path(u"a.txt"), Path(u"b.txt")}));
    EXPECT_EQ(first->ClusterList().Count(), 1);
    EXPECT_NE(first->MainNotes().Text().find(u"b.pmn"), UnicodeString::npos);
    // A holder of another kind is not merged.
    T_WholeDevodoreHolder word_list(nullptr, nullptr, lt_word_list, false, false, tags_.get(), nullptr);
    // The refusal must also leave the first result as it was, which the unchanged row count shows.
    EXPECT_FALSE(first->MergeWith(word_list, u"x.lst"));
    EXPECT_EQ(first->KWList()->Count(), rows);
}

// The overall count of entries of two results, each within its field, may
// not be within it together: the merged count is held at the field's limit,
// as the merged rows' counts are, and saved so.
TEST_F(ZuruvizoHolderTest, MergedOverallEntriesAreHeldAtTheirFieldsLimit) {
    const UnicodeString reference = Reference();
    const UnicodeString a = SavedList(u"a.lst", {{u"a.txt", "Fish fish fish. The fish."}});
    const UnicodeString b = SavedList(u"b.lst", {{u"b.txt", "A bird, a bird. The bird sang."}});
    struct Case {
        std::int32_t mine;
        std::int32_t theirs;
        std::int32_t merged;
    };
    // 1,811,966,976 twice is 3,623,933,952, beyond the upper limit of 2,147,483,647, while the
    // limits plus or minus one go just past either end. The last pair adds up to 2,000,000,000,
    // which fits and must come out as the plain sum.
    for (const Case& c :
         {Case{1'811'966'976, 1'811'966'976, INT32_MAX}, Case{INT32_MAX, 1, INT32_MAX},
          Case{INT32_MIN, -1, INT32_MIN}, Case{1'000'000'000, 1'000'000'000, 2'000'000'000}}) {
        SCOPED_TRACE(std::to_string(c.mine) + " + " + std::to_string(c.theirs));
        auto first = NewHolder();
        ASSERT_EQ(Compute(*first, {a}, reference).OK, 1);
        auto second = NewHolder();
        ASSERT_EQ(Compute(*second, {b}, reference).OK, 1);
        // Written straight into the statistics, as no sample text could be large enough to reach
        // such counts.
        first->KWList()->KWStats().Overall_stats.base.entries = c.mine;
        second->KWList()->KWStats().Overall_stats.base.entries = c.theirs;
        // The second count travels through a file first, so the merge works on a value as read
        // from disk and each value is shown to be valid by itself.
        ASSERT_TRUE(second->SaveToFile(Path(u"b.pmn"), 0, 0, 0));
        auto other = NewHolder();
        ASSERT_EQ(other->ReadWholeFromFile(Path(u"b.pmn"), tt_zuruvizo).b1, 1);
        ASSERT_TRUE(first->MergeWith(*other, Path(u"b.pmn")));
        EXPECT_EQ(first->OverallKWStats().base.entries, c.merged);
        // Saved and read once more, because a count that is right in memory could still be changed
        // on its way into or out of the file.
        ASSERT_TRUE(first->SaveToFile(Path(u"merged.pmn"), 0, 0, 0));
        auto read = NewHolder();
        ASSERT_EQ(read->ReadWholeFromFile(Path(u"merged.pmn"), tt_zuruvizo).b1, 1);
        EXPECT_EQ(read->OverallKWStats().base.entries, c.merged);
    }
}

TEST_F(ZuruvizoHolderTest, AMovedSourceTextIsFoundAgainThroughItsRenamedStatistics) {
    const UnicodeString reference = Reference();
    ASSERT_TRUE(ForceDirectories(Path(u"old")));
    ASSERT_TRUE(ForceDirectories(Path(u"new")));
    const UnicodeString a = SavedList(u"a.lst", {{u"old/a.txt", "Fish fish fish. The fish."}});
    auto holder = NewHolder();
    ASSERT_EQ(Compute(*holder, {a}, reference).OK, 1);
    // A reference into the list's own settings, so the checks below see what
    // UpdateSearchReplaceFilenames changes without fetching them again.
    TKN_zuruvizo_settings_type32& s = holder->KWList()->KWSettings;
    ASSERT_EQ(FixedWideText(s.source_text_filename), Path(u"old/a.txt"));
    // The copy in the new folder exists before the first call, so that call leaves the name alone
    // because the old file is still there and not because the new one is missing.
    Write(u"new/a.txt", "Fish fish fish. The fish.");
    // Still there: nothing changes.
    holder->UpdateSearchReplaceFilenames(Path(u"old"), Path(u"new"));
    EXPECT_EQ(FixedWideText(s.source_text_filename), Path(u"old/a.txt"));
    // With the old file gone, the same call has a reason to act and a file to find under the new
    // folder.
    ASSERT_TRUE(DeleteFile(Path(u"old/a.txt")));
    holder->UpdateSearchReplaceFilenames(Path(u"old"), Path(u"new"));
    EXPECT_EQ(StatsFilesOf(*holder->KWList()), std::vector<UnicodeString>{Path(u"new/a.txt")});
    EXPECT_EQ(FixedWideText(s.source_text_filename), Path(u"new/a.txt"));
}

TEST_F(ZuruvizoHolderTest, AKeyWordListTakenOverOutlivesItsHolderAndCanBeInstalledInAnother) {
    const UnicodeString reference = Reference();
    const UnicodeString a = SavedList(u"a.lst", {{u"a.txt", "Fish fish fish. The fish."}});
    auto holder = NewHolder();
    ASSERT_EQ(Compute(*holder, {a}, reference).OK, 1);
    const std::vector<KW> rows = RowsOf(*holder->KWList());
    // Ownership passes to the test, and the holder is left without a key-word list until it is
    // destroyed.
    std::unique_ptr<TKeyDevoDore> taken = holder->SetKWsToNil();
    EXPECT_EQ(holder->EldestSister(), nullptr);
    TMemoryStream stream;
    // With no list there is nothing to save, and the call reports this by its result.
    EXPECT_FALSE(holder->SaveToStream(stream));
    // Destroyed on purpose before the list is read, to show that the rows do not lean on anything
    // the holder owned.
    holder.reset();
    EXPECT_EQ(RowsOf(*taken), rows);

    auto other = NewHolder();
    // The address is noted before the move, which leaves the smart pointer empty.
    TKeyDevoDore* list = taken.get();
    other->SetKWsToThis(std::move(taken));
    EXPECT_EQ(other->EldestSister(), list);
    // The plots and links refer to the key-word list as their elder sister, so installing a list
    // must redirect them as well. Otherwise they would still refer to the list it replaced.
    EXPECT_EQ(other->Plots().ElderSister(), list);
    EXPECT_EQ(other->KWLinks().ElderSister(), list);
    // Saving and reading back shows that the installed list works as the holder's own, beyond the
    // pointers being right.
    ASSERT_TRUE(other->SaveToFile(Path(u"taken.pmn"), 0, 0, 0));
    auto read = NewHolder();
    ASSERT_EQ(read->ReadWholeFromFile(Path(u"taken.pmn"), tt_zuruvizo).b1, 1);
    EXPECT_EQ(RowsOf(*read->KWList()), rows);
}

} // namespace zuruvizo_holder_test
} // namespace kn
