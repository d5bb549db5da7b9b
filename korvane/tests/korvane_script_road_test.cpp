// The controller run unattended on the demo batch script, as a user tries
// it: a working folder holding a copy of the samples, no display, a fresh
// documents folder, and the results read back from the files written.
#include "core/devodore_stuff/devodore_holder.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "genpack1/my_types_mini.h"
#include "platform/rtl/classes.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/utf16_bytes.h"
#include "platform/testing/many_scripts.h"
#include "platform/testing/script_copies.h"
#include "platform/win/instance.h"
#include "platform/win/programs.h"
#include "platform/win/tests/cross_process.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace kn {
namespace {

namespace fs = std::filesystem;

struct TScriptRunResult {
    int status = -1;
    std::string out;
    std::string err;
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    bool Has(const std::string& line) const {
        const auto lines = Lines();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

class KorvaneScriptRoadTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = TempFolder() + "/korvane_script_road";
        fs::remove_all(folder_);
        fs::create_directories(Work() + "/samples/scripts");
        fs::create_directories(Work() + "/samples/texts");
        // The samples as the repository holds them, without any earlier
        // run's results.
        const fs::path samples = fs::path(KN_TEST_SOURCE_DIR) / ".." / ".." / "samples";
        for (const fs::path& sub : {fs::path(), fs::path("scripts"), fs::path("texts")})
            for (const auto& entry : fs::directory_iterator(samples / sub))
                if (entry.is_regular_file())
                    fs::copy_file(entry.path(), fs::path(Work()) / "samples" / sub / entry.path().filename());
        fs::create_directories(Suite());
        test_support::WriteFileWhole(Suite() + "/korvane.ini",
                                     "[INDEXING]\r\nindex min. to show=1\r\nmaximum working percent=100\r\n");
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string Work() const { return folder_ + "/work"; }
    std::string Docs() const { return folder_ + "/docs"; }
    // The suite folder of the test's own instance.
    std::string Suite() const { return Docs() + "/kvane8-" + InstanceName(); }
    std::string Out(const std::string& name) const { return Work() + "/samples/output/" + name; }

    // korvane --script <script> in the working folder, with no display and
    // the test's own instance; waits for its end.
    TScriptRunResult RunScript(const std::string& script) {
        std::vector<std::string> environment;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string_view entry(*e);
            if (!entry.starts_with("DISPLAY=") && !entry.starts_with("WAYLAND_DISPLAY=") &&
                !entry.starts_with("QT_QPA_PLATFORM=") && !entry.starts_with("XDG_DOCUMENTS_DIR="))
                environment.emplace_back(*e);
        }
        environment.push_back("XDG_DOCUMENTS_DIR=" + Docs());
        std::vector<char*> envp;
        for (std::string& e : environment)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string program = Utf16ToUtf8(ProgramFolder()) + "korvane";
        std::string option = "--script";
        std::string file = script;
        char* argv[] = {program.data(), option.data(), file.data(), nullptr};
        const std::string out = folder_ + "/out.txt";
        const std::string err = folder_ + "/err.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addchdir_np(&actions, Work().c_str());
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t child = 0;
        TScriptRunResult result;
        const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(spawned, 0);
        if (spawned != 0)
            return result;
        int status = 0;
        const bool ended = test_support::WaitUntil([&] { return waitpid(child, &status, WNOHANG) == child; },
                                                   std::chrono::seconds(100));
        if (!ended) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }
        EXPECT_TRUE(ended);
        result.status = ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        result.out = test_support::ReadWholeFile(out);
        result.err = test_support::ReadWholeFile(err);
        return result;
    }

    std::string folder_;
};

// The whole-word occurrences of the word in the text, ignoring case; letters
// are ASCII letters and everything beyond ASCII.
std::int32_t WholeWordCount(const UnicodeString& text, const UnicodeString& word) {
    const auto letter = [](char16_t c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c > 0x7F;
    };
    std::int32_t n = 0;
    UnicodeString current;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && letter(text[i])) {
            current += text[i];
            continue;
        }
        if (SameText(current, word))
            ++n;
        current.clear();
    }
    return n;
}

TEST_F(KorvaneScriptRoadTest, TheDemoScriptRunsEveryJobUnattendedAndWritesItsResults) {
    const TScriptRunResult run = RunScript("samples/scripts/demo_script.txt");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::vector<std::string> lines = run.Lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "****** FINISHED ******");

    // The texts the mask takes, and the search word's count in them.
    std::int32_t texts = 0;
    std::int32_t harbour = 0;
    for (const auto& entry : fs::directory_iterator(Work() + "/samples/texts"))
        if (entry.path().extension() == ".txt") {
            ++texts;
            TStringList text;
            text.LoadFromFile(Utf8ToUtf16(entry.path().string()));
            harbour += WholeWordCount(text.Text(), u"harbour");
        }
    ASSERT_GE(harbour, 1);
    const std::string loaded = "\t" + std::to_string(texts) + " files loaded";

    // Each job's own lines, in order, from its heading on.
    const auto job = [&](std::size_t nth_heading, const std::string& heading) {
        std::size_t seen = 0;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].starts_with("*** ") && seen++ == nth_heading) {
                EXPECT_EQ(lines[i], heading);
                std::vector<std::string> own;
                for (std::size_t j = i + 1; j < lines.size() && !lines[j].starts_with("*"); ++j)
                    own.push_back(lines[j]);
                return own;
            }
        ADD_FAILURE() << "no job " << nth_heading << "\n" << run.out;
        return std::vector<std::string>{};
    };

    const std::vector<std::string> zudedevance = {loaded, "\tentries: " + std::to_string(harbour) + " found",
                                                  "\tsamples/output/harbour.tdr saved OK"};
    EXPECT_EQ(job(0, "*** Tindral ***"), zudedevance);
    T_WholeTindralHolder tdr(lt_zudedevance_list, nullptr, nullptr, false, false);
    ASSERT_TRUE(tdr.ReadWholeFromFile(Utf8ToUtf16(Out("harbour.tdr")), tt_tindral).b1);
    EXPECT_EQ(tdr.ZudedevanceList().Count(), harbour);

    const std::vector<std::string> word_list = job(1, "*** Voxtal ***");
    ASSERT_EQ(word_list.size(), 3u) << run.out;
    EXPECT_EQ(word_list[0], loaded);
    std::int32_t entries = 0;
    ASSERT_EQ(std::sscanf(word_list[1].c_str(), "\t%d entries found", &entries), 1) << word_list[1];
    EXPECT_EQ(word_list[2], "\tsamples/output/samples.lst saved OK");
    T_WholeDevodoreHolder lst(nullptr, nullptr, lt_word_list, false, false, nullptr, nullptr);
    ASSERT_TRUE(lst.ReadWholeFromFile(Utf8ToUtf16(Out("samples.lst")), 0).b1);
    EXPECT_EQ(lst.WLWords().Count(), entries);

    const std::vector<std::string> per_text = {loaded, "\t" + std::to_string(texts) + " files saved"};
    EXPECT_EQ(job(2, "*** Voxtal ***"), per_text);
    std::int32_t lists = 0;
    for (const auto& entry : fs::directory_iterator(Out("per_text")))
        lists += entry.path().extension() == ".lst" ? 1 : 0;
    EXPECT_EQ(lists, texts);

    const std::vector<std::string> index = {loaded, "\tsamples/output/samples_index.tokens saved OK",
                                            "\tsamples/output/samples_index.lst saved OK"};
    EXPECT_EQ(job(3, "*** Voxtal ***"), index);

    const std::vector<std::string> key_words = job(4, "*** Prominor ***");
    ASSERT_EQ(key_words.size(), 2u) << run.out;
    std::int32_t key = 0;
    ASSERT_EQ(std::sscanf(key_words[0].c_str(), "\t%d entries found", &key), 1) << key_words[0];
    EXPECT_GE(key, 1);
    EXPECT_EQ(key_words[1], "\tsamples/output/harbour_keywords.pmn saved OK");

    const std::vector<std::string> hits = job(5, "*** Tindral ***");
    ASSERT_EQ(hits.size(), 3u) << run.out;
    EXPECT_EQ(hits[0], loaded);
    EXPECT_EQ(hits[2], "\tsamples/output/word_hits.txt saved OK");
    EXPECT_TRUE(test_support::ReadWholeFile(Out("word_hits.txt")).starts_with("\xFF\xFE"));
    // The report names the text of each count and gives the examples shown.
    TStringList report;
    report.LoadFromFile(Utf8ToUtf16(Out("word_hits.txt")));
    bool named = false, example = false;
    for (int i = 0; i < report.Count(); ++i) {
        named = named || (report.Strings(i).ends_with(u"harbour_utf8.txt") && i + 1 < report.Count() &&
                          report.Strings(i + 1).starts_with(u"(3) harbour\t"));
        example = example || report.Strings(i).find(u"\t(1) ") != UnicodeString::npos;
    }
    EXPECT_TRUE(named) << Utf16ToUtf8(report.Text());
    EXPECT_TRUE(example) << Utf16ToUtf8(report.Text());
}

// A script of word lists and zudedevances over the texts in many scripts,
// each in UTF-8 without and with a signature and in UTF-16 LE and BE, as
// written and decomposed (the search word too): every
// word list is the independent count, word for word, and every zudedevance
// finds each hit whole. The script is written in UTF-16, as the search words
// it names are beyond any one-byte code page.
TEST_F(KorvaneScriptRoadTest, TextsInManyScriptsGiveTheSameListsAndHitsInEveryEncoding) {
    using namespace test_support;
    fs::create_directories(Work() + "/m");
    std::string script;
    struct TJob {
        std::string text, list, hits, word, segmented;
        TCorpusEncoding encoding;
    };
    std::vector<TJob> jobs;
    const std::vector<TScriptText> texts = ManyScriptTexts();
    for (const TScriptText& text : texts)
        for (const TNormalForm f : kAllNormalForms)
            for (const TCorpusEncoding e : kAllCorpusEncodings) {
                const std::string stem = text.name + "_" + std::to_string(static_cast<int>(e)) + "_" +
                                         std::to_string(static_cast<int>(f));
                const std::string written = InNormalForm(text.utf8, f);
                WriteFileWhole(Work() + "/m/" + stem + ".txt", Encoded(written, e));
                const TJob job{written,
                               "out/" + stem + ".lst",
                               "out/" + stem + ".tdr",
                               InNormalForm(SearchedText(text.name)->last, f),
                               InNormalForm(text.segmented, f),
                               e};
                script += "Voxtal output=\"" + job.list + "\" corpus=\"m/" + stem + ".txt\"\n";
                script += "Tindral output=\"" + job.hits + "\" corpus=\"m/" + stem + ".txt\" node=\"" +
                          job.word + "\"\n";
                jobs.push_back(job);
            }
    WriteFileWhole(Work() + "/many.txt", Encoded(script, TCorpusEncoding::Utf16Le));
    const TScriptRunResult run = RunScript("many.txt");
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    for (const TJob& job : jobs) {
        SCOPED_TRACE(job.list);
        const TWordCount count = CountWords(job.segmented.empty() ? job.text : job.segmented);
        T_WholeDevodoreHolder lst(nullptr, nullptr, lt_word_list, false, false, nullptr, nullptr);
        ASSERT_TRUE(lst.ReadWholeFromFile(Utf8ToUtf16(Work() + "/" + job.list), 0).b1);
        std::map<std::u16string, std::int32_t> rows;
        std::int32_t tokens = 0;
        for (std::int32_t row = 0; row < lst.WLWords().Count(); ++row) {
            const std::int32_t f = lst.WLWords().Entry(row)->data.f;
            rows[UpperText(lst.WLWords().GetMainWordAsString(row))] = f;
            tokens += f;
        }
        EXPECT_EQ(static_cast<std::int32_t>(rows.size()), count.Types());
        EXPECT_EQ(tokens, count.tokens);
        EXPECT_TRUE(rows == count.frequency) << "the rows differ from the independent count";

        T_WholeTindralHolder tdr(lt_zudedevance_list, nullptr, nullptr, false, false);
        ASSERT_TRUE(tdr.ReadWholeFromFile(Utf8ToUtf16(Work() + "/" + job.hits), tt_tindral).b1);
        const TZudedevanceList& lines = tdr.ZudedevanceList();
        ASSERT_EQ(lines.Count(), count.frequency.at(UpperCased(job.word))) << job.word;
        float last = 0;
        for (std::int32_t i = 0; i < lines.Count(); ++i) {
            EXPECT_NE(UpperText(lines.Entry(i)->LineAsString()).find(UpperCased(job.word)),
                      std::u16string::npos);
            last = std::max(last, lines.Entry(i)->fData.percent_of_file);
        }
        EXPECT_NEAR(last, LastWordPercent(job.text, job.word, job.encoding, job.segmented), 0.01);
    }
}

// A script's word list of texts in several scripts (decomposed, in UTF-8),
// then one zudedevance for each row of it, the row as the list shows it:
// every zudedevance finds as many lines as the row's frequency.
TEST_F(KorvaneScriptRoadTest, EveryRowOfAScriptsWordListFindsItsFrequency) {
    using namespace test_support;
    fs::create_directories(Work() + "/m");
    std::string lists;
    std::vector<std::string> names;
    for (const TScriptText& text : ManyScriptTexts()) {
        if (text.name != "greek_capitals" && text.name != "turkish" && text.name != "vietnamese_published" &&
            text.name != "chinese")
            continue;
        names.push_back(text.name);
        WriteFileWhole(Work() + "/m/" + text.name + ".txt", InNormalForm(text.utf8, TNormalForm::Decomposed));
        lists += "Voxtal output=\"out/" + text.name + ".lst\" corpus=\"m/" + text.name + ".txt\"\n";
    }
    ASSERT_EQ(names.size(), 4u);
    WriteFileWhole(Work() + "/lists.txt", lists);
    const TScriptRunResult listed = RunScript("lists.txt");
    ASSERT_EQ(listed.status, 0) << listed.out << listed.err;

    struct TRow {
        std::string word;
        std::int32_t f;
    };
    std::vector<TRow> rows;
    std::string searches;
    for (const std::string& name : names) {
        T_WholeDevodoreHolder lst(nullptr, nullptr, lt_word_list, false, false, nullptr, nullptr);
        ASSERT_TRUE(lst.ReadWholeFromFile(Utf8ToUtf16(Work() + "/out/" + name + ".lst"), 0).b1);
        ASSERT_GT(lst.WLWords().Count(), 40) << name;
        for (std::int32_t row = 0; row < lst.WLWords().Count(); ++row) {
            const std::string word = Utf16ToUtf8(lst.WLWords().GetMainWordAsString(row));
            rows.push_back({word, lst.WLWords().Entry(row)->data.f});
            searches += "Tindral output=\"hits/" + std::to_string(rows.size()) + ".tdr\" corpus=\"m/" + name +
                        ".txt\" node=\"" + word + "\"\n";
        }
    }
    WriteFileWhole(Work() + "/searches.txt", Encoded(searches, TCorpusEncoding::Utf16Le));
    const TScriptRunResult searched = RunScript("searches.txt");
    ASSERT_EQ(searched.status, 0) << searched.out << searched.err;
    std::vector<std::int32_t> found;
    for (const std::string& line : searched.Lines()) {
        std::int32_t n = 0;
        if (std::sscanf(line.c_str(), "\tentries: %d found", &n) == 1)
            found.push_back(n);
    }
    ASSERT_EQ(found.size(), rows.size()) << searched.out;
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(found[i], rows[i].f) << rows[i].word;
}

TEST_F(KorvaneScriptRoadTest, AFailingLineAndAMissingScriptGiveTheirExitStatus) {
    test_support::WriteFileWhole(Work() + "/failing.txt",
                                 "Voxtal output=\"samples/output/x.lst\" corpus=\"nowhere/*.txt\"\n"
                                 "Prominor output=\"samples/output/k.pmn\"\n");
    const TScriptRunResult failing = RunScript("failing.txt");
    EXPECT_EQ(failing.status, 1) << failing.out << failing.err;
    EXPECT_TRUE(failing.Has("nowhere/*.txt not found")) << failing.out;
    EXPECT_TRUE(failing.Has("devodore not found")) << failing.out;
    EXPECT_TRUE(failing.Has("****** FINISHED ******")) << failing.out;

    const TScriptRunResult missing = RunScript("missing.txt");
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.out, "");
    EXPECT_NE(missing.err.find("missing.txt"), std::string::npos) << missing.err;
}

// A script as editors write it (UTF-8, with or without the signature) or in
// UTF-16 names a text by a Cyrillic name and a Cyrillic search word: both
// are taken whole.
TEST_F(KorvaneScriptRoadTest, AScriptInEveryEncodingFindsACyrillicTextAndWord) {
    fs::create_directories(Work() + "/t");
    test_support::WriteFileWhole(Work() + "/t/декларация.txt",
                                 "\xFF\xFE" + Utf16LeBytes(u"Все люди имеют права. Права и свободы; права."));
    const std::string script =
        "Tindral output=\"out/права.tdr\" corpus=\"t/декларация.txt\" node=\"права\"\n";
    for (const auto& copy : test_support::EncodedCopies(script)) {
        SCOPED_TRACE(copy.encoding);
        fs::remove_all(Work() + "/out");
        test_support::WriteFileWhole(Work() + "/script.txt", copy.bytes);
        const TScriptRunResult run = RunScript("script.txt");
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        const std::vector<std::string> expected = {"*** Tindral ***", "\t1 files loaded",
                                                   "\tentries: 3 found", "\tout/права.tdr saved OK",
                                                   "****** FINISHED ******"};
        EXPECT_EQ(run.Lines(), expected) << run.out;
        EXPECT_TRUE(fs::exists(Work() + "/out/права.tdr"));
    }
}

TEST_F(KorvaneScriptRoadTest, AZudedevanceJobOverMixedTextsRunsWithoutAnyBox) {
    // A new account: without a settings file of its own in the suite folder,
    // the first run's copy of the settings has nothing to ask about.
    fs::remove(Suite() + "/korvane.ini");
    // One text in each form: the system code page, UTF-8 with its mark, and
    // UTF-16 with its mark; the window would warn of the mix.
    fs::create_directories(Work() + "/mixed");
    test_support::WriteFileWhole(Work() + "/mixed/ansi.txt", "caf\xE9 love and more\r\n");
    test_support::WriteFileWhole(Work() + "/mixed/utf8.txt", "\xEF\xBB\xBFna\xC3\xAFve love\r\n");
    std::string utf16 = "\xFF\xFE";
    for (const char c : std::string("old love song\r\n"))
        utf16 += std::string{c, '\0'};
    test_support::WriteFileWhole(Work() + "/mixed/utf16.txt", utf16);
    test_support::WriteFileWhole(Work() + "/mixed.txt",
                                 "Tindral output=\"out/love.tdr\" corpus=\"mixed/*.txt\" node=\"love\"\n");

    const TScriptRunResult run = RunScript("mixed.txt");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    const std::vector<std::string> expected = {"*** Tindral ***", "\t3 files loaded", "\tentries: 3 found",
                                               "\tout/love.tdr saved OK", "****** FINISHED ******"};
    EXPECT_EQ(run.Lines(), expected) << run.out;
    // A box nobody can answer is written to standard error as it is taken.
    EXPECT_EQ(run.err.find("message box"), std::string::npos) << run.err;
    EXPECT_TRUE(fs::exists(Work() + "/out/love.tdr"));
}

// A word list saved by a script line over a corpus named relative to the
// script's folder holds its folder as written, so that a later line's
// collocates of it read its texts; a text gone since is reported once on the
// script's output, with no box, and the run goes on with the others.
TEST_F(KorvaneScriptRoadTest, CollocatesOfASavedListReadItsTextsAndReportAMissingOneOnceWithoutABox) {
    // Every word is worth a collocates file.
    test_support::WriteFileWhole(Suite() + "/korvane.ini",
                                 "[ADVANCED]\r\ncollocate script min. word frequency=1\r\n"
                                 "collocate script collocate-list min. total=1\r\n");
    fs::create_directories(Work() + "/in/small");
    test_support::WriteFileWhole(Work() + "/in/small/a.txt",
                                 "the house is red and the cat sat in the house\r\n");
    test_support::WriteFileWhole(Work() + "/in/small/b.txt", "a red house and a garden and the cat\r\n");
    test_support::WriteFileWhole(Work() + "/list.txt",
                                 "Voxtal output=\"out/all.lst\" corpus=\"in/small/*.txt\"\n");
    const TScriptRunResult listed = RunScript("list.txt");
    ASSERT_EQ(listed.status, 0) << listed.out << listed.err;
    ASSERT_TRUE(listed.Has("\tout/all.lst saved OK")) << listed.out;

    test_support::WriteFileWhole(Work() + "/colls.txt",
                                 "Voxtal output=\"out/colls\" collocates of \"out/all.lst\"\n");
    for (const bool b_there : {true, false}) {
        SCOPED_TRACE(b_there ? "both texts there" : "b.txt gone");
        if (!b_there)
            fs::remove(Work() + "/in/small/b.txt");
        fs::remove_all(Work() + "/out/colls");
        const TScriptRunResult run = RunScript("colls.txt");
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        EXPECT_EQ(run.err.find("message box"), std::string::npos) << run.err;
        std::size_t failures = 0, saved = 0;
        for (const std::string& line : run.Lines()) {
            failures += line.ends_with(" Failed to read in/small/b.txt") ? 1 : 0;
            saved += line.ends_with(" saved OK") ? 1 : 0;
        }
        EXPECT_EQ(failures, b_there ? 0u : 1u) << run.out;
        // The words of a.txt still get their files.
        EXPECT_GE(saved, 1u) << run.out;
        EXPECT_TRUE(fs::exists(Work() + "/out/colls/THE.txt")) << run.out;
        EXPECT_TRUE(run.Has("****** FINISHED ******")) << run.out;
    }
}

} // namespace
} // namespace kn
