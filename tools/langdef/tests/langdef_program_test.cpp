/*
 * Runs the langdef program as a child process and judges it from outside, by its exit status, its
 * transcript, the choices file it saves and the messages that reach the test. Each test first
 * writes a choices file with English as the main language, then the dialog and driver scripts, and
 * only then starts the program, whose environment names those files.
 */
#include "genpack3/LinguasNoSistemaU.h"
#include "tindral/frame/tests/child_program_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <signal.h>

namespace kn {
namespace {

using test_support::PumpUntil;

class LangdefProgramTest : public test_support::UtilityProgramFixture {
protected:
    LangdefProgramTest() : UtilityProgramFixture("langdef_program") {}

    std::string ChoicesFile() const { return folder_ + "/rw/KN8_language_choices.ini"; }
    // English as the main language.
    void WriteEnglish() {
        Tfixed_lang_details32 english{};
        SetFixedWideText(english.nome, u"English");
        english.lcid = 0x0009; // no country: the loader keeps the name
        english.preference = lang_a_preferida;
        english.hyphen_breaks_word = 1;
        english.new_win_font.fontsize = 10;
        SetFixedWideText(english.new_win_font.fontname, u"Tahoma");
        TLinguaKvane langs;
        langs.AddALanguage(english);
        ASSERT_TRUE(langs.SavedToFile(Utf8ToUtf16(ChoicesFile())));
    }
    std::vector<std::string> Environment() const {
        return {"KORVANE_DIALOG_SCRIPT=" + folder_ + "/dialogs.txt",
                "KORVANE_DIALOG_TRANSCRIPT=" + folder_ + "/transcript.txt",
                "KORVANE_TEST_DRIVER=" + folder_ + "/driver.txt"};
    }
    // The commands the controller heard, in order.
    std::vector<std::uint32_t> Commands() const {
        std::vector<std::uint32_t> codes;
        // The command is the low 16 bits of WParam and the high half is dropped here. A WParam of
        // 560 | (10 << 16) is therefore listed as 560; tests that care about the high half search
        // for the full value with Find.
        for (const TMessage& m : received_)
            if (m.Msg == 0x401)
                codes.push_back(static_cast<std::uint32_t>(m.WParam) & 0xFFFF);
        return codes;
    }
};

TEST_F(LangdefProgramTest, FrenchAddedMadeMainSavedAndTheControllerToldInOrder) {
    WriteEnglish();
    Write("dialogs.txt", "OK\n");
    Write("driver.txt", "select ListAvailable French (France)\npress ButtonAdd\n"
                        "select ListChosen French (France)\nmenu 16\nmenu 12\nmenu 13\n");
    StartProgram("langdef", {}, Environment());

    ASSERT_TRUE(WaitForEnd()) << Transcript();
    EXPECT_EQ(ExitStatus(), 0) << Transcript();
    EXPECT_NE(Transcript().find("saved OK"), std::string::npos) << Transcript();
    TLinguaKvane saved;
    ASSERT_TRUE(saved.LoadedFromFile(Utf8ToUtf16(ChoicesFile())));
    const int french = saved.IndexOfLanguageName(u"French (France)");
    // The index is used to reach into the list below, so a missing language has to end the test
    // here.
    ASSERT_GE(french, 0);
    EXPECT_EQ(saved.Items(french).data.preference, lang_a_preferida);
    EXPECT_EQ(saved.Items(french).data.lcid, 0x040Cu);
    EXPECT_EQ(saved.Items(saved.IndexOfLanguageName(u"English")).data.preference, lang_rank_2);

    // Waiting for at least three commands, and then comparing the whole list, also catches a
    // fourth command or a changed order.
    ASSERT_TRUE(PumpUntil([&] { return Commands().size() >= 3; }));
    EXPECT_EQ(Commands(), (std::vector<std::uint32_t>{4601, 560, 4600}));
    EXPECT_TRUE(Find(0x401, 560u | (10u << 16)).has_value());
}

TEST_F(LangdefProgramTest, ASecondCopyEndsAndTheFirstStaysRegistered) {
    WriteEnglish();
    Write("dialogs.txt", "");
    Write("driver.txt", "");
    StartProgram("langdef", {}, Environment());
    const std::uint32_t has_data = 4601u | (10u << 16);
    ASSERT_TRUE(PumpUntil([&] { return Find(0x401, has_data).has_value(); })) << Transcript();
    const auto first_window = static_cast<HWND>(received_[*Find(0x401, has_data)].LParam);
    // The first copy's process id is kept because the fixture's own pid_ is needed for the second
    // copy, and is put back before the last wait.
    const pid_t first = pid_;

    StartProgram("langdef", {}, Environment());
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(ExitStatus(), 0);
    // The single 4601 is the one from the first copy, so the second added no command before it
    // ended.
    EXPECT_EQ(Commands(), std::vector<std::uint32_t>{4601});
    EXPECT_TRUE(WindowProcessAlive(first_window));

    // The first ends when the controller closes down.
    pid_ = first;
    // The status held is the second copy's; it is cleared so that the next wait and check concern
    // the first.
    status_.reset();
    ASSERT_TRUE(PostMessage(first_window, 0x401, 1350u | (16u << 16), 0));
    ASSERT_TRUE(WaitForEnd());
    EXPECT_EQ(ExitStatus(), 0);
}

} // namespace
} // namespace kn
