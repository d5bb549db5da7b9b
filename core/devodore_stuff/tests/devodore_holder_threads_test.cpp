// A word list counted on several threads against the same list on one
// thread: a corpus of a few dozen small texts of different lengths, with
// markup, sentences, numbers and over-long words, in one form or another,
// with a text that cannot be read, and with filters that only the merged
// counts can apply. The saved ".lst" must be the same byte for byte, and the
// runs that cannot give that on threads are counted in turn.
#include "core/devodore_stuff/devodore_holder.h"
#include "core/devodore_stuff/tests/devodore_test_support.h"
#include "core/input/TagHandlingGeneral.h"
#include "core/input/shared_chosen_files.h"
#include "core/input/worker_outcomes.h"
#include "core/shell/kn_stats_list.h"
#include "core/shell/kvane_minimal_progress.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/ZivUdaVu.h"
#include "genpack1/my_types_mini.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/testing/utf16_bytes.h"
#include "sharedbuf/sharedbuf.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_records.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace kn {
namespace {

constexpr std::int32_t kThreads = 4;
constexpr int kTexts = 36;

// mixed: ASCII texts and, every fifth, a UTF-16 one with accents;
// mixed_wide_first: the same, the first text among the UTF-16 ones;
// mixed_beyond_ascii: 8-bit texts with accents and, every fifth, UTF-16.
enum class TForm { ascii, ansi, utf8, utf16, mixed, mixed_wide_first, mixed_beyond_ascii };

// Whether text n of a mixed corpus is UTF-16.
bool WideInMix(TForm form, int n) {
    return form == TForm::mixed_wide_first ? n % 5 == 0 : n % 5 == 1;
}

// Text n of the corpus: its length and its words vary with n, sentences
// end now and then, paragraphs and headings are marked, and some words
// carry digits, accents (outside plain ASCII) or run past the longest word
// kept.
std::string CorpusText(int n, TForm form) {
    static const char* const kWords[] = {"the", "cat",    "sat",   "on",   "mat",    "jury", "commission",
                                         "of",  "a",      "house", "red",  "blue",   "fish", "walked",
                                         "to",  "market", "and",   "then", "stayed", "home"};
    const bool accents = form == TForm::ansi || form == TForm::utf8 || form == TForm::utf16 ||
                         form == TForm::mixed_beyond_ascii ||
                         ((form == TForm::mixed || form == TForm::mixed_wide_first) && WideInMix(form, n));
    std::string text = n % 3 == 0 ? "<head>Title " + std::to_string(n) + "</head>\n" : "";
    const int words = 20 + (n * 37) % 400;
    bool sentence_start = true;
    for (int i = 0; i < words; ++i) {
        if (i % 60 == 0)
            text += "<p>";
        const int pick = (i * 7 + n * 13 + i * i) % 20;
        std::string word = kWords[pick];
        if (sentence_start)
            word[0] = static_cast<char>(word[0] - 'a' + 'A');
        sentence_start = (i + n) % 9 == 8;
        text += word;
        if ((i + n) % 17 == 0)
            text += std::to_string(i % 9);
        if (accents && (i + n) % 11 == 0)
            text += "caf\xE9";
        if ((i * n) % 97 == 5)
            text += "supercalifragilisticexpialidociousandthensomemorelettersbeyondfifty";
        text += (i + n) % 9 == 8 ? ". " : " ";
        if (i % 60 == 59)
            text += "</p>\n";
    }
    return text;
}

std::string Encoded(const std::string& latin1, TForm form, int n) {
    const bool mix =
        form == TForm::mixed || form == TForm::mixed_wide_first || form == TForm::mixed_beyond_ascii;
    const TForm own = mix ? (WideInMix(form, n) ? TForm::utf16 : TForm::ascii) : form;
    if (own == TForm::ascii || own == TForm::ansi)
        return latin1;
    std::u16string wide(latin1.begin(), latin1.end());
    for (std::size_t i = 0; i < latin1.size(); ++i)
        wide[i] = static_cast<char16_t>(static_cast<unsigned char>(latin1[i]));
    if (own == TForm::utf8)
        return Utf16ToUtf8(wide);
    return Utf16LeWithMark(wide);
}

class DevodoreThreadsTest : public TempFileFixture {
protected:
    DevodoreThreadsTest() : TempFileFixture(u"devodore_threads") {}

    void SetUp() override {
        TempFileFixture::SetUp();
        saved_tool_ = current_tool_var;
        test_support::StartWordListHolderTest();
        // Sentence ends found as the texts are read, short type/token
        // windows and several dispersion divisions: every text gives the
        // running statistics many steps and its words many positions.
        TTextsett_rec32 text{};
        GetTextSettings(text);
        text.standard_markers[1].auto_process = 1;
        const char16_t* const markers[] = {nullptr, nullptr, u"<p>", u"</p>", u"<head>", u"</head>"};
        for (std::size_t m = 2; m < std::size(markers); ++m) {
            auto& marker = text.standard_markers[m].marker;
            std::fill(std::begin(marker), std::end(marker), u'\0');
            std::copy_n(markers[m], std::char_traits<char16_t>::length(markers[m]), std::begin(marker));
        }
        SetTextSettings(text);
        TDevodore_settings_rec devodore{};
        GetDevodoreSettings(devodore);
        devodore.tokenlimit = 25;
        devodore.maximumWordLength = 30;
        SetDevodoreSettings(devodore);
        tags_ = std::make_unique<TTextTagHandler>(1033, 1252);
        tags_->LoadCurrentTextMarkers();
    }
    void TearDown() override {
        tags_.reset();
        global_panic_state = panic_no_panic;
        current_tool_var = saved_tool_;
        TempFileFixture::TearDown();
    }

    std::vector<std::u16string> WriteCorpus(TForm form, int texts = kTexts) {
        std::vector<std::u16string> names;
        for (int n = 0; n < texts; ++n) {
            const std::u16string name = Utf8ToUtf16("t" + std::to_string(n) + ".txt");
            Write(name, Encoded(CorpusText(n, form), form, n));
            names.push_back(name);
        }
        return names;
    }

    // The texts counted on the threads given and saved without the notes,
    // which hold the run's timings; the file's bytes.
    std::string SavedList(const std::vector<std::u16string>& names, std::int32_t threads,
                          const std::u16string& file) {
        auto holder = std::make_unique<T_WholeDevodoreHolder>(nullptr, nullptr, lt_word_list, false, false,
                                                              tags_.get(), nullptr);
        holder->SetCountThreads(threads);
        TKNFileDetails chosen(false, tt_devodore);
        for (const std::u16string& name : names)
            EXPECT_TRUE(chosen.ToolAddAFile(Path(name))) << Utf16ToUtf8(name);
        // Chosen with their sizes, which place the dispersion divisions.
        std::vector<std::string> kept;
        for (const std::u16string& name : removed_) {
            kept.push_back(Read(name));
            std::remove(Utf16ToUtf8(Path(name)).c_str());
        }
        std::int32_t converted = 0;
        EXPECT_TRUE(holder->MakeDevodore(chosen, simple_list, lt_word_list, converted));
        last_threads_ = holder->LastRunThreads();
        const TKNStatsList& stats = holder->Stats();
        last_sentences_ = stats.Overall_stats.base.text_info[1].n;
        last_rows_ = holder->WLWords().Count();
        holder->MainNotes().Clear();
        EXPECT_TRUE(holder->SaveToFile(Path(file), 0, 0, 0));
        for (std::size_t i = 0; i < removed_.size(); ++i)
            Write(removed_[i], kept[i]);
        return Read(file);
    }

    // The texts' list saved from a run kept on kThreads threads as from a
    // run on one thread.
    void ExpectSavedOnThreadsAsOnOne(const std::vector<std::u16string>& names) {
        const std::string one = SavedList(names, 1, u"one.lst");
        const std::int32_t rows = last_rows_;
        ASSERT_GT(rows, 20);
        const std::string many = SavedList(names, kThreads, u"many.lst");
        EXPECT_EQ(last_threads_, kThreads);
        EXPECT_EQ(last_rows_, rows);
        ASSERT_EQ(many.size(), one.size());
        EXPECT_TRUE(many == one);
    }

    std::unique_ptr<TTextTagHandler> tags_;
    // Texts chosen, then gone before the count.
    std::vector<std::u16string> removed_;
    std::int32_t last_threads_ = 0;
    std::int32_t last_sentences_ = 0;
    std::int32_t last_rows_ = 0;

private:
    tool_type saved_tool_ = tt_devodore;
};

TEST_F(DevodoreThreadsTest, AListCountedOnThreadsSavesAsOnOneThread) {
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "one core: every run is on one thread";
    struct TCase {
        const char* name;
        TForm form;
        std::int32_t min_frequency;
        std::int32_t min_texts;
    };
    const TCase cases[] = {
        {"plain ASCII", TForm::ascii, 1, 1},
        {"8-bit", TForm::ansi, 1, 1},
        {"UTF-8", TForm::utf8, 1, 1},
        {"UTF-16", TForm::utf16, 1, 1},
        {"words kept by their counts over all texts", TForm::ascii, 3, 4},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        TDevodore_settings_rec devodore{};
        GetDevodoreSettings(devodore);
        devodore.minimumWordFrequency = c.min_frequency;
        devodore.min_texts = c.min_texts;
        SetDevodoreSettings(devodore);
        const std::vector<std::u16string> names = WriteCorpus(c.form);
        const std::string one = SavedList(names, 1, u"one.lst");
        EXPECT_EQ(last_threads_, 1);
        const std::int32_t rows = last_rows_;
        ASSERT_GT(rows, 20);
        EXPECT_GT(last_sentences_, kTexts);
        const std::string many = SavedList(names, kThreads, u"many.lst");
        EXPECT_EQ(last_threads_, std::min<std::int32_t>(kThreads, static_cast<std::int32_t>(
                                                                      std::thread::hardware_concurrency())));
        EXPECT_EQ(last_rows_, rows);
        ASSERT_EQ(many.size(), one.size());
        EXPECT_TRUE(many == one);
    }
}

#if defined(__linux__)
TEST_F(DevodoreThreadsTest, ARunOfNoAskedThreadsTakesOneForEachProcessorItMayRunOn) {
    // The run's threads follow the processors this thread may use (a
    // process held to a few of them, as on a shared machine), not every
    // processor of the machine; the list is the same.
    cpu_set_t own;
    CPU_ZERO(&own);
    ASSERT_EQ(sched_getaffinity(0, sizeof own, &own), 0);
    if (CPU_COUNT(&own) < 2)
        GTEST_SKIP() << "one processor: there is none to hold the run off";
    const ScopedEnv unset(kThreadsVariable, nullptr);
    // Two of them, or one on a machine of two: fewer than all.
    const int narrowed = std::min(2, CPU_COUNT(&own) - 1);
    const std::vector<std::u16string> names = WriteCorpus(TForm::ascii);
    const std::string one = SavedList(names, 1, u"one.lst");
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0, chosen = 0; cpu < CPU_SETSIZE && chosen < narrowed; ++cpu)
        if (CPU_ISSET(cpu, &own)) {
            CPU_SET(cpu, &two);
            ++chosen;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
    const std::string held = SavedList(names, 0, u"held.lst");
    const std::int32_t held_threads = last_threads_;
    ASSERT_EQ(sched_setaffinity(0, sizeof own, &own), 0);
    EXPECT_EQ(held_threads, narrowed);
    EXPECT_TRUE(held == one);
    SavedList(names, 0, u"free.lst");
    EXPECT_EQ(last_threads_, std::min<std::int32_t>(CPU_COUNT(&own), kTexts));
}

TEST_F(DevodoreThreadsTest, ARunOfNoAskedThreadsTakesAsManyWhateverElseTheMachineRuns) {
    // Work that keeps every processor this process may use busy changes
    // nothing: the same job takes the same threads, and makes the same list.
    cpu_set_t own;
    CPU_ZERO(&own);
    ASSERT_EQ(sched_getaffinity(0, sizeof own, &own), 0);
    if (CPU_COUNT(&own) < 2)
        GTEST_SKIP() << "one processor: every run is on one thread";
    const ScopedEnv unset(kThreadsVariable, nullptr);
    const std::vector<std::u16string> names = WriteCorpus(TForm::ascii);
    const std::string one = SavedList(names, 1, u"one.lst");
    std::atomic<bool> stop{false};
    std::vector<std::thread> busy;
    for (int k = 0; k < CPU_COUNT(&own); ++k)
        busy.emplace_back([&stop] {
            while (!stop.load(std::memory_order_relaxed)) {
            }
        });
    const std::string crowded = SavedList(names, 0, u"crowded.lst");
    stop = true;
    for (std::thread& t : busy)
        t.join();
    EXPECT_EQ(last_threads_, std::min<std::int32_t>(CPU_COUNT(&own), kTexts));
    EXPECT_TRUE(crowded == one);
}

TEST_F(DevodoreThreadsTest, TheThreadsVariableChoosesForARunThatAsksForNone) {
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "one core: every run is on one thread";
    const std::vector<std::u16string> names = WriteCorpus(TForm::ascii);
    const std::string one = SavedList(names, 1, u"one.lst");
    {
        const ScopedEnv variable(kThreadsVariable, "2");
        EXPECT_TRUE(SavedList(names, 0, u"two.lst") == one);
        EXPECT_EQ(last_threads_, 2);
        // A number the holder asks for comes first.
        EXPECT_TRUE(SavedList(names, 1, u"asked.lst") == one);
        EXPECT_EQ(last_threads_, 1);
    }
    const ScopedEnv variable(kThreadsVariable, "1");
    EXPECT_TRUE(SavedList(names, 0, u"variable_one.lst") == one);
    EXPECT_EQ(last_threads_, 1);
}
#endif

TEST_F(DevodoreThreadsTest, TextsHandedOverInGroupsSaveAsOnOneThread) {
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "one core: every run is on one thread";
    // The workers and the thread taking their texts are woken once for a
    // group of texts, one per thread: fewer texts than threads make one
    // group, more than the workers may read ahead make them wait for room,
    // and a run whose texts end in part of a group must still take each
    // text once, in order.
    for (const int texts : {kThreads - 1, kThreads + 1, 10 * kThreads + 3}) {
        SCOPED_TRACE(testing::Message() << texts << " texts");
        const std::vector<std::u16string> names = WriteCorpus(TForm::ascii, texts);
        const std::string one = SavedList(names, 1, u"one.lst");
        const std::int32_t rows = last_rows_;
        const std::string many = SavedList(names, kThreads, u"many.lst");
        EXPECT_GT(last_threads_, 1);
        EXPECT_EQ(last_rows_, rows);
        ASSERT_EQ(many.size(), one.size());
        EXPECT_TRUE(many == one);
    }
}

TEST_F(DevodoreThreadsTest, FewerWordTypesThanThreadsMergeAsOnOneThread) {
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "one core: every run is on one thread";
    // The merge cuts the words into a stretch per thread: here most
    // stretches are empty, and one word is in every text.
    std::vector<std::u16string> names;
    for (int n = 0; n < kTexts; ++n) {
        const std::u16string name = Utf8ToUtf16("few" + std::to_string(n) + ".txt");
        Write(name, n % 7 == 3 ? "cat the cat" : "the the");
        names.push_back(name);
    }
    const std::string one = SavedList(names, 1, u"one.lst");
    ASSERT_EQ(last_rows_, 2);
    const std::string many = SavedList(names, kThreads, u"many.lst");
    EXPECT_GT(last_threads_, 1);
    EXPECT_EQ(last_rows_, 2);
    ASSERT_EQ(many.size(), one.size());
    EXPECT_TRUE(many == one);
}

TEST_F(DevodoreThreadsTest, AsciiTextsAmongUtf16OnesAreCountedOnThreadsAndSaveAsOnOne) {
    // One tree turns to UTF-16 for good at its first UTF-16 text; the
    // trees of the threads join the texts of both forms the same way.
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "one core: every run is on one thread";
    for (const TForm form : {TForm::mixed, TForm::mixed_wide_first}) {
        SCOPED_TRACE(form == TForm::mixed ? "a one-byte text first" : "a UTF-16 text first");
        const std::vector<std::u16string> names = WriteCorpus(form);
        ExpectSavedOnThreadsAsOnOne(names);
    }
}

TEST_F(DevodoreThreadsTest, OneUtf16TextAmongOneByteOnesIsCountedOnThreadsAndSavesAsOnOne) {
    // With a single UTF-16 text, most threads count one-byte texts alone
    // and their trees turn to UTF-16 only once counting is over, the words
    // of the UTF-16 text met on one thread only; the text first, amid the
    // others or last.
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "one core: every run is on one thread";
    for (const int wide : {0, kTexts / 2, kTexts - 1}) {
        SCOPED_TRACE(testing::Message() << "UTF-16 text " << wide);
        std::vector<std::u16string> names;
        for (int n = 0; n < kTexts; ++n) {
            const std::u16string name = Utf8ToUtf16("one" + std::to_string(n) + ".txt");
            const TForm form = n == wide ? TForm::utf16 : TForm::ascii;
            Write(name, Encoded(CorpusText(n, form), form, n));
            names.push_back(name);
        }
        ExpectSavedOnThreadsAsOnOne(names);
    }
}

TEST_F(DevodoreThreadsTest, WordsOfEveryThreadAndOfOneAloneMergeAsOnOneThread) {
    // Words every thread meets, a word of each text alone, and words alike
    // in their first bytes that only their ends tell apart: at the 8th and
    // 16th letters, where the merge's keys of one-byte and UTF-16 words end,
    // and beyond. In one-byte texts, in UTF-16 ones, and in both, where the
    // one-byte trees turn to UTF-16 after their words are gathered.
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "one core: every run is on one thread";
    for (const TForm form : {TForm::ascii, TForm::utf16, TForm::mixed}) {
        SCOPED_TRACE(testing::Message() << "form " << static_cast<int>(form));
        std::vector<std::u16string> names;
        for (int n = 0; n < kTexts; ++n) {
            const std::string own =
                std::string("own") + static_cast<char>('a' + n % 26) + static_cast<char>('a' + n / 26);
            std::string text;
            for (int i = 0; i <= n % 5; ++i)
                text += "the commission commissioner commissioners commissi commissio " + own +
                        " interdisciplinar" + own + " ";
            text += n % 2 == 0 ? "interdisciplinary interdisciplinarity interdisciplinar\n"
                               : "interdisciplinarily interdisciplina\n";
            const std::u16string name = Utf8ToUtf16("join" + std::to_string(n) + ".txt");
            Write(name, Encoded(text, form, n));
            names.push_back(name);
        }
        ExpectSavedOnThreadsAsOnOne(names);
    }
}

TEST_F(DevodoreThreadsTest, ARunThreadsCannotMatchIsCountedInTurnAndSavesTheSame) {
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "one core: every run is on one thread";
    struct TCase {
        const char* name;
        TForm form;
        bool text_gone;
    };
    const TCase cases[] = {
        {"8-bit texts beyond ASCII and UTF-16 ones", TForm::mixed_beyond_ascii, false},
        {"a text that cannot be read", TForm::ascii, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::u16string> names = WriteCorpus(c.form);
        if (c.text_gone)
            removed_ = {names[kTexts / 2]};
        const std::string one = SavedList(names, 1, u"one.lst");
        ASSERT_GT(last_rows_, 20);
        const std::string many = SavedList(names, kThreads, u"many.lst");
        EXPECT_EQ(last_threads_, 1);
        ASSERT_EQ(many.size(), one.size());
        EXPECT_TRUE(many == one);
        removed_.clear();
    }
}

TEST_F(DevodoreThreadsTest, ARunThatMustSeeItsTextsInTurnStaysOnOneThread) {
    const std::vector<std::u16string> names = WriteCorpus(TForm::ascii);
    TTextsett_rec32 text{};
    GetTextSettings(text);
    text.Devodore_tag_treatment = wltt_include_tags;
    SetTextSettings(text);
    SavedList(names, kThreads, u"tags.lst");
    EXPECT_EQ(last_threads_, 1);
}

} // namespace
} // namespace kn
