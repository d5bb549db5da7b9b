// A follow-up search asked for on the command line, end to end: the real
// program started offscreen with the word and its context word handed over
// in the shared settings, as the controller hands them over.
#include "core/input/shared_chosen_files.h"
#include "core/zudedevance/whole_tindral_holder.h"
#include "core/zudedevance/zudedevance_entry.h"
#include "core/zudedevance/zudedevance_list.h"
#include "genpack1/my_Unicodenew.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"
#include "tindral/frame/tests/child_program_fixture.h"
#include "tindral/tests/tindral_window_fixture.h"

#include <cwctype>
#include <filesystem>

namespace kn {
namespace {

// Of the seven "night"s of the samples, two have "dark" within five words:
// "The night was dark" and "A dark night".
constexpr int kNightsWithDarkNearby = 2;
constexpr int kHorizon = 5;

// The words of a line, lower-cased, and the index of the word starting at
// `hit`.
std::vector<UnicodeString> WordsOf(const UnicodeString& line, std::size_t hit, int& hit_word) {
    std::vector<UnicodeString> words;
    hit_word = -1;
    UnicodeString word;
    for (std::size_t i = 0; i <= line.size(); ++i) {
        const bool letter = i < line.size() && std::iswalpha(static_cast<wint_t>(line[i]));
        if (letter) {
            if (word.empty() && i == hit)
                hit_word = static_cast<int>(words.size());
            word.push_back(static_cast<char16_t>(std::towlower(static_cast<wint_t>(line[i]))));
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

class TindralFollowupRoadTest : public test_support::ChildProgramFixture {
protected:
    void SetUp() override {
        ChildProgramFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        folder_ = TempFolder() + "/followup_road";
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_ + "/rw");
        SetUserReadWriteFolder(Utf8ToUtf16(folder_ + "/rw").c_str());
        test_support::ChooseSamplesAsTheController(folder_);
        if (HasFatalFailure())
            return;
        SetConcSaveRecContextHorizons({kHorizon, kHorizon});
        SetConcSaveRecWithContext(false);
    }
    std::string Transcript() const { return test_support::ReadWholeFile(folder_ + "/transcript.txt"); }
    std::string Log() const {
        const std::string bytes = test_support::ReadWholeFile(folder_ + "/run.log");
        std::u16string units;
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            units.push_back(static_cast<char16_t>(std::uint8_t(bytes[i]) | std::uint8_t(bytes[i + 1]) << 8));
        return Utf16ToUtf8(units);
    }

    std::string folder_;
};

TEST_F(TindralFollowupRoadTest, TheFollowUpWithContextShowsTheWordsLinesWithTheContextWordNearby) {
    SetATempString(u"night", 1);
    SetATempString(u"dark", 2);
    const std::string saved = folder_ + "/night.tdr";
    // The samples mix formats: the run ends with a warning, then the save
    // asks for a name and reports it saved.
    test_support::WriteFileWhole(folder_ + "/dialogs.txt", "file " + saved + "\nOK\nOK\n");
    test_support::WriteFileWhole(folder_ + "/driver.txt", "wait-status 0 " +
                                                              std::to_string(kNightsWithDarkNearby) +
                                                              " entries 60\nmenu 1\nclose\n");
    StartProgram("tindral", {"-Y", "/log", folder_ + "/run.log"},
                 {"KORVANE_DIALOG_SCRIPT=" + folder_ + "/dialogs.txt",
                  "KORVANE_DIALOG_TRANSCRIPT=" + folder_ + "/transcript.txt",
                  "KORVANE_TEST_DRIVER=" + folder_ + "/driver.txt", "LC_ALL=en_US.UTF-8"});
    ASSERT_TRUE(WaitForEnd(std::chrono::seconds(100))) << Transcript();
    EXPECT_EQ(ExitStatus(), 0) << Transcript();
    const std::string transcript = Transcript();
    EXPECT_NE(transcript.find("end: 0 answers and 0 file names left unused"), std::string::npos)
        << transcript;
    const std::string log = Log();
    EXPECT_NE(log.find("Follow-up search_word=night"), std::string::npos) << log;
    EXPECT_NE(log.find("follow =yes, and context = yes"), std::string::npos) << log;

    // The context word and the with-context setting stay in the shared
    // settings.
    TConcSettingsRec32 settings{};
    GetConcSaveRec(settings);
    EXPECT_EQ(Search_word_type32ToString(settings.zudedevance_context_word), u"dark");
    EXPECT_NE(settings.with_context, 0);

    // Every line is a "night" with "dark" within the horizons.
    TTindralTextTagHandler tags(1033, 1252);
    T_WholeTindralHolder holder(lt_zudedevance_list, nullptr, &tags, false, false);
    ASSERT_NE(holder.ReadWholeFromFile(Utf8ToUtf16(saved), tt_tindral).b1, 0);
    ASSERT_EQ(holder.ZudedevanceList().Count(), kNightsWithDarkNearby);
    for (std::int32_t i = 0; i < holder.ZudedevanceList().Count(); ++i) {
        TZudedevanceEntry* entry = holder.ZudedevanceList().Entry(i);
        const UnicodeString line = entry->LineAsString();
        int hit = -1;
        const std::vector<UnicodeString> words =
            WordsOf(line, static_cast<std::size_t>(entry->ThisListsZudedevanceMidpoint()), hit);
        ASSERT_GE(hit, 0) << Utf16ToUtf8(line);
        EXPECT_EQ(words[static_cast<std::size_t>(hit)], u"night") << Utf16ToUtf8(line);
        bool dark_nearby = false;
        for (int w = std::max(hit - kHorizon, 0); w <= std::min<int>(hit + kHorizon, int(words.size()) - 1);
             ++w)
            dark_nearby = dark_nearby || words[static_cast<std::size_t>(w)] == u"dark";
        EXPECT_TRUE(dark_nearby) << Utf16ToUtf8(line);
    }
}

} // namespace
} // namespace kn
