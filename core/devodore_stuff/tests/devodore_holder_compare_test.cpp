// Comparing two saved word lists as key words in the word-list holder: word
// lists of small real texts are counted and saved, compared, and the key
// words, the Dice note and the column headings checked; the holder keeps the
// key-word list (it is saved with the holder and read back); failures leave
// the holder's earlier key words as they were.
#include "core/devodore_stuff/devodore_holder.h"
#include "core/devodore_stuff/tests/devodore_test_support.h"
#include "core/input/TagHandlingGeneral.h"
#include "core/input/shared_chosen_files.h"
#include "core/shell/batch_procs.h"
#include "core/shell/kvane_minimal_progress.h"
#include "core/zuruvizo_stuff/zuruvizo_base.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/my_types.h"
#include "genpack1/my_types_mini.h"
#include "genpack3/headingsU.h"
#include "platform/rtl/sysutils.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/ui/message_box.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_defaults.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace kn {
namespace {

struct KW {
    std::string word;
    Ttwo_KWlongints f;
    bool negative;
    bool operator==(const KW&) const = default;
};

std::ostream& operator<<(std::ostream& os, const KW& k) {
    return os << k.word << " " << k.f[0] << "/" << k.f[1] << (k.negative ? " neg" : "");
}

std::vector<KW> RowsOf(TKeyDevoDore& list) {
    std::vector<KW> rows;
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        const TKeyword_entry_rec& d = list.Entry(i)->data;
        rows.push_back({Utf16ToUtf8(list.Entry(i)->MainWordOnly()), d.f, d.negative_score != 0});
    }
    return rows;
}

bool Registered(TKorvaneholder& holder, const TKNBaseLemmaMatchCapableList* list) {
    for (std::int32_t i = 0; i < holder.KNBaseLists().Count(); ++i)
        if (holder.KNBaseLists().Items(i) == list)
            return true;
    return false;
}

// A text of eight "fish" and "The fish": FISH 9 and THE 1 of 10 running
// words.
const std::string kFishText = "Fish fish fish fish fish fish fish fish. The fish.";
// THE 5, SAT 2, ON 2 and CAT, MAT, DOG, LOG, END once: 8 types, 14 words.
const std::string kCatText = "The cat sat on the mat. The dog sat on the log. The end.";

class DevodoreHolderCompareTest : public TempFileFixture {
protected:
    DevodoreHolderCompareTest() : TempFileFixture(u"devodore_holder_compare") {}

    void SetUp() override {
        TempFileFixture::SetUp();
        SetupSharedbufSharing();
        SetAllDefaults();
        SetConvertTextFileOptions(0);
        SetUseUserFilter(false, 0);
        saved_tool_ = current_tool_var;
        current_tool_var = tt_devodore;
        global_own_HWnd = 0;
        global_panic_state = panic_no_panic;
        Global_run_without_error_messages = false;
        StartKvaneMinimalProgress();
        test_support::UseEnglishWordListSettings();
        SetSharedThresholds(1);
        tags_ = std::make_unique<TTextTagHandler>(1033, 1252);
        BatchProcedures = TBatchProceduresRec{};
    }
    void TearDown() override {
        tags_.reset();
        global_panic_state = panic_no_panic;
        current_tool_var = saved_tool_;
        TempFileFixture::TearDown();
    }

    // p value 0.05, negatives kept, up to 100 key words.
    static void SetSharedThresholds(std::int16_t min_freq, float min_texts_percent = 0) {
        TKN_zuruvizo_settings_type32 s{};
        GetZuruvizoSettings(false, s);
        s.min_LL_P_value = 0.05f;
        s.min_token_or_texts_freq = min_freq;
        s.max_wanted = 100;
        s.exclude_negatives = false;
        s.min_texts_percent = min_texts_percent;
        s.log_ratio_threshold = 0;
        s.BIC_score_threshold = 0;
        SetZuruvizoSettings(s);
    }

    std::unique_ptr<T_WholeDevodoreHolder> NewHolder() {
        return std::make_unique<T_WholeDevodoreHolder>(nullptr, nullptr, lt_word_list, false, false,
                                                       tags_.get(), nullptr);
    }
    // The text written, counted into a word list in the language given and
    // saved as `lst`.
    void SaveWordListOf(const std::u16string& txt, const std::string& bytes, const std::u16string& lst,
                        std::uint32_t lcid = 1033) {
        SaveWordListOfTexts({{txt, bytes}}, lst, lcid);
    }
    // The texts, each a file of its own, counted into one word list.
    void SaveWordListOfTexts(const std::vector<std::pair<std::u16string, std::string>>& texts,
                             const std::u16string& lst, std::uint32_t lcid = 1033) {
        TTextsett_rec32 settings{};
        GetTextSettings(settings);
        const std::uint32_t was = settings.language_info.lcid;
        settings.language_info.lcid = lcid;
        SetTextSettings(settings);
        TKNFileDetails chosen(false, tt_devodore);
        for (const auto& [txt, bytes] : texts) {
            Write(txt, bytes);
            ASSERT_TRUE(chosen.ToolAddAFile(Path(txt)));
        }
        auto holder = NewHolder();
        std::int32_t converted = -1;
        ASSERT_TRUE(holder->MakeDevodore(chosen, simple_list, lt_word_list, converted));
        ASSERT_TRUE(holder->SaveToFile(Path(lst), 0, 0, 0));
        settings.language_info.lcid = was;
        SetTextSettings(settings);
    }
    void SaveFishAndCatLists() {
        SaveWordListOf(u"fish.txt", kFishText, u"a.lst");
        SaveWordListOf(u"cat.txt", kCatText, u"b.lst");
    }

    std::unique_ptr<TTextTagHandler> tags_;

private:
    tool_type saved_tool_ = tt_devodore;
};

TEST_F(DevodoreHolderCompareTest, KeyWordsOfTheFirstListAgainstTheSecondWithTheirDiceNoteAndHeadings) {
    SaveFishAndCatLists();
    // The Dice figures, worked from the two lists: twice the types both
    // lists weigh over the types each weighs. At a minimum of 1, a weighs
    // FISH and THE, b its 8 types, THE in both: 2 x 1 / (2 + 8), whether
    // b's words are scored (both passes) or only weighed (one pass). A
    // minimum of 3 falls to 2 in a text of 10 words: FISH alone of a; THE,
    // SAT and ON of b; none in both: 2 x 0 / (1 + 3).
    struct Case {
        TKWHandlingAmount amount;
        std::int16_t min_freq;
        std::u16string note;
    };
    const Case cases[] = {
        {KW_each_word_in_both, 1,
         u"Dice coefficient, based on 2 and 8 types of 1 or greater frequency = 0.200"},
        {KW_each_word_in_little, 1,
         u"Dice coefficient, based on 2 and 8 types of 1 or greater frequency = 0.200"},
        {KW_each_word_in_both, 3,
         u"Dice coefficient, based on 1 and 3 types of 2 or greater frequency = 0.000"},
        {KW_each_word_in_little, 3,
         u"Dice coefficient, based on 1 and 3 types of 2 or greater frequency = 0.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.note));
        SetSharedThresholds(c.min_freq);
        SetFastMinimalProcessing(false, tt_devodore);
        auto holder = NewHolder();
        const std::int32_t notes_before = holder->MainNotes().Count();
        const std::int32_t lists_before = holder->KNBaseLists().Count();

        const TKNComputeResultRec r = holder->ComparedDevodores(Path(u"a.lst"), Path(u"b.lst"), c.amount);
        EXPECT_EQ(r.OK, 1);
        EXPECT_EQ(r.insufficient_texts, 0);
        EXPECT_EQ(r.suspended, 0);
        EXPECT_NE(r.TextFormat, fc_Unknown);

        TKeyDevoDore& kw = holder->ZuruvizoList();
        ASSERT_GE(kw.Count(), 1);
        EXPECT_EQ(RowsOf(kw)[0], (KW{"FISH", {9, 0}, false}));
        EXPECT_EQ(kw.KWSettings.Source_tokens, (Ttwo_KWlongints{10, 14}));
        EXPECT_EQ(FixedWideText(kw.KWSettings.ref_corpus_devodore_filename), Path(u"b.lst"));

        // One note line: the date and time, a tab, the filled Dice text.
        ASSERT_EQ(holder->MainNotes().Count(), notes_before + 1);
        const UnicodeString line = holder->MainNotes().Strings(notes_before);
        const std::size_t tab = line.find(u'\t');
        ASSERT_NE(tab, UnicodeString::npos);
        EXPECT_GT(tab, 0u);
        EXPECT_EQ(line.substr(tab + 1), c.note);

        const TGridHeaderList& headings = *kw.GridHeadings();
        EXPECT_EQ(headings.GetColumnName(2), u"freq. in a");
        EXPECT_EQ(headings.GetColumnName(5), u"freq. in b");

        // The list and its statistics belong to this holder, which shows it
        // among its lists in place of the one it had.
        EXPECT_EQ(kw.Patroa, holder.get());
        EXPECT_EQ(kw.KWStats().Patroa, holder.get());
        EXPECT_EQ(kw.KWStats().Count(), 1);
        EXPECT_EQ(holder->KNBaseLists().Count(), lists_before);
        EXPECT_TRUE(Registered(*holder, &kw));
        // The user's minimal-processing choice is as it was, nothing busy.
        EXPECT_FALSE(GetFastMinimalProcessing(tt_devodore));
        EXPECT_FALSE(Global_Busy_Dont_Show_Data);
    }
}

std::string Words(const std::string& word, int times) {
    std::string all;
    for (int i = 0; i < times; ++i)
        all += word + " ";
    return all;
}

TEST_F(DevodoreHolderCompareTest, TheDiceNoteCountsEachListsTypesOfTheFrequencyItNamesWhateverTheirTexts) {
    // Four texts of 200 running words against four of 400, a word of the
    // minimum frequency being a type whether or not it is in enough texts:
    //          a (texts)   b (texts)
    //   THE    170 (4)     361 (4)
    //   CAT     20 (2)       1 (1)
    //   GIN     10 (1)       2 (2)
    //   DOG      0          30 (3)
    //   LOG      0           6 (2)
    // At 1 or more: a's 3 types, b's 5, 3 in both: 2 x 3 / (3 + 5). At 3,
    // which falls to 2 in a text of 200 words: a's 3, b's 4 (no CAT), THE
    // and GIN in both: 2 x 2 / (3 + 4).
    SaveWordListOfTexts({{u"a1.txt", Words("cat", 10) + Words("the", 30) + Words("gin", 10)},
                         {u"a2.txt", Words("cat", 10) + Words("the", 40)},
                         {u"a3.txt", Words("the", 50)},
                         {u"a4.txt", Words("the", 50)}},
                        u"a.lst");
    SaveWordListOfTexts({{u"b1.txt", Words("the", 89) + Words("dog", 10) + "gin"},
                         {u"b2.txt", Words("the", 89) + Words("dog", 10) + "gin"},
                         {u"b3.txt", Words("the", 87) + Words("dog", 10) + Words("log", 3)},
                         {u"b4.txt", Words("the", 96) + "cat " + Words("log", 3)}},
                        u"b.lst");
    struct Case {
        std::int16_t min_freq;
        float min_texts_percent;
        std::u16string note;
    };
    const Case cases[] = {
        {1, 0, u"Dice coefficient, based on 3 and 5 types of 1 or greater frequency = 0.750"},
        {1, 50, u"Dice coefficient, based on 3 and 5 types of 1 or greater frequency = 0.750"},
        {3, 50, u"Dice coefficient, based on 3 and 4 types of 2 or greater frequency = 0.571"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.note) + " at " + std::to_string(c.min_texts_percent));
        SetSharedThresholds(c.min_freq, c.min_texts_percent);
        MessageBoxTestMode boxes;
        boxes.QueueAnswer(mrOk);
        auto holder = NewHolder();
        const std::int32_t notes_before = holder->MainNotes().Count();
        ASSERT_EQ(holder->ComparedDevodores(Path(u"a.lst"), Path(u"b.lst"), KW_each_word_in_both).OK, 1);
        ASSERT_EQ(holder->MainNotes().Count(), notes_before + 1);
        const UnicodeString line = holder->MainNotes().Strings(notes_before);
        EXPECT_EQ(line.substr(line.find(u'\t') + 1), c.note);
    }
}

TEST_F(DevodoreHolderCompareTest, TheKeyWordListIsSavedWithTheHolderAndReadsBack) {
    SaveFishAndCatLists();
    auto holder = NewHolder();
    ASSERT_EQ(holder->ComparedDevodores(Path(u"a.lst"), Path(u"b.lst"), KW_each_word_in_both).OK, 1);
    const std::vector<KW> computed = RowsOf(holder->ZuruvizoList());
    ASSERT_FALSE(computed.empty());
    // The list asks its holder whether it rests on one text: this holder has
    // counted none.
    EXPECT_FALSE(holder->ZuruvizoList().BasedOnOneTextFile());
    ASSERT_TRUE(holder->SaveToFile(Path(u"compared.lst"), 0, 0, 0));

    auto read = NewHolder();
    ASSERT_TRUE(read->ReadWholeFromFile(Path(u"compared.lst"), tt_devodore).b1);
    EXPECT_EQ(RowsOf(read->ZuruvizoList()), computed);
    EXPECT_EQ(FixedWideText(read->ZuruvizoList().KWSettings.ref_corpus_devodore_filename), Path(u"b.lst"));
}

TEST_F(DevodoreHolderCompareTest, FailuresLeaveTheHoldersKeyWordsAsTheyWere) {
    SaveFishAndCatLists();
    SaveWordListOf(u"hund.txt", "Der Hund und die Katze und der Hund.", u"de.lst", 1031);
    Write(u"plain.txt", kCatText);
    struct Case {
        std::u16string text, reference;
        std::uint8_t ok, insufficient;
        // The start of the box shown, or empty for none.
        UnicodeString shown;
    };
    const Case cases[] = {
        {u"missing.lst", u"b.lst", 0, 1, u""},
        {u"a.lst", u"missing.lst", 0, 1, u""},
        {u"a.lst", u"plain.txt", 0, 0,
         Format(u"%s doesn't seem to be a valid file for %s", {Path(u"plain.txt"), Tool_Name(tt_devodore)})},
        // A reference in another language makes no key words.
        {u"a.lst", u"de.lst", 1, 0, u"Can't compute key words if languages differ"},
    };
    auto holder = NewHolder();
    ASSERT_EQ(holder->ComparedDevodores(Path(u"a.lst"), Path(u"b.lst"), KW_each_word_in_both).OK, 1);
    const std::vector<KW> kept = RowsOf(holder->ZuruvizoList());
    const std::int32_t notes = holder->MainNotes().Count();
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.text + u" against " + c.reference));
        MessageBoxTestMode boxes;
        if (!c.shown.empty())
            boxes.QueueAnswer(mrOk);
        const TKNComputeResultRec r =
            holder->ComparedDevodores(Path(c.text), Path(c.reference), KW_each_word_in_both);
        EXPECT_EQ(r.OK, c.ok);
        EXPECT_EQ(r.insufficient_texts, c.insufficient);
        EXPECT_EQ(r.TextFormat, fc_Unknown);
        if (c.shown.empty()) {
            EXPECT_TRUE(boxes.Transcript().empty());
        } else {
            ASSERT_EQ(boxes.Transcript().size(), 1u);
            EXPECT_EQ(boxes.Transcript()[0].Text.substr(0, c.shown.size()), c.shown);
        }
        EXPECT_EQ(RowsOf(holder->ZuruvizoList()), kept);
        EXPECT_EQ(holder->MainNotes().Count(), notes);
        EXPECT_EQ(holder->ZuruvizoList().Patroa, holder.get());
    }
}

} // namespace
} // namespace kn
