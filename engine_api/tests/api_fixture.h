// What the engine interface's tests share: the library started once in the
// test's own instance, its state emptied around each test, the small corpus
// written in "c" (outputs go to "o") and a partner acting as the controller.
// Only the engine interface's tests include this header.
#pragma once

#include "engine_api/KN_General_API_non_export_stuff.h"
#include "engine_api/engine_api.h"
#include "genpack1/Kdef_timing.h"
#include "genpack1/Useful_classes_base.h"
#include "genpack1/kdef_mini.h"
#include "genpack1/my_types_mini.h"
#include "lemmatiser/lemmatiser.h"
#include "platform/testing/temp_file_fixture.h"
#include "platform/testing/utf16_bytes.h"
#include "platform/win/messages.h"
#include "platform/win/programs.h"
#include "platform/win/tests/cross_process.h"
#include "sharedbuf/sharedbuf.h"

#include <cwctype>
#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace kn::test_support {

inline UnicodeString Upper(UnicodeString s) {
    for (char16_t& c : s)
        c = static_cast<char16_t>(std::towupper(c));
    return s;
}

// The word list's row of the word, whatever its case; zeros when it has none.
inline TAPIDevodoreDetailsRec WordRow(const UnicodeString& word) {
    for (std::int32_t row = 0;; ++row) {
        TAPIDevodoreDetailsRec rec{};
        GetVoxtalDetails(&rec, row, 0);
        if (rec.word[0] == 0)
            return TAPIDevodoreDetailsRec{};
        if (Upper(rec.word) == Upper(word))
            return rec;
    }
}

class EngineApiTest : public TempFileFixture {
protected:
    EngineApiTest() : TempFileFixture(u"engine_api") {}

    static void SetUpTestSuite() {
        static bool started = false;
        if (!started) {
            APILoadProc();
            started = true;
        }
    }

    void SetUp() override {
        TempFileFixture::SetUp();
        APIUnloadProc();
        API().result = TAPI_rec{};
        SetProcessMessages(nullptr, nullptr);
        SetProgressShowProc(nullptr, nullptr);
        SetProgressBarPositionProc(nullptr, nullptr);
        current_tool_var = tt_no_tool_at_all;
        global_own_HWnd = 0;
        global_panic_state = panic_no_panic;
        Global_FailureMessage.clear();
        SetupSharedbufSharing();
        SetAllDefaults();
        WriteCorpus();
    }

    void TearDown() override {
        APIUnloadProc();
        // Lists a test had the library load stay in the lemmatiser otherwise.
        for (std::int32_t kind = 0; kind < 4; ++kind) {
            ClearOne(tt_devodore, kind);
            ClearOne(tt_tindral, kind);
            ClearOne(tt_zuruvizo, kind);
        }
        Global_stopLemmaMatchLoaded.fill(0);
        if (controller_ != 0 && PostMessage(controller_, 1025, 1350, 0))
            WaitUntil([&] {
                const auto lines = ControllerLines();
                return !lines.empty() && lines.back() == "1025 1350 0";
            });
        SetShellWnd(0);
        global_own_HWnd = 0;
        current_tool_var = tt_no_tool_at_all;
        TempFileFixture::TearDown();
    }

    void WriteCorpus() {
        std::filesystem::create_directories(Utf16ToUtf8(Path(u"c/more")));
        std::filesystem::create_directories(Utf16ToUtf8(Path(u"o")));
        Write(u"c/a.txt", "The house is red. The cat sat in the house.");
        Write(u"c/b.txt", "\xFF\xFE" + Utf16LeBytes(u"A house and a garden. The garden is green."));
        Write(u"c/c.txt", "The caf\xE9 is near the house.");
        Write(u"c/more/d.txt", "The zebra ran. The zebra sat. The zebra is a zebra. A zebra and a zebra.");
    }

    // The corpus file or output of that name, as the exports take it.
    UnicodeString C(std::u16string_view name) const { return Path(u"c/" + UnicodeString(name)); }
    UnicodeString O(std::u16string_view name) const { return Path(u"o/" + UnicodeString(name)); }

    void AddFiles(std::initializer_list<std::u16string_view> names) {
        for (const auto name : names)
            ASSERT_EQ(AddAFileToProcess(C(name).c_str()), -1) << Utf16ToUtf8(UnicodeString(name));
    }

    // The partner controller started, its defaults filled and its window
    // registered in the shared record.
    void StartController() {
        ASSERT_EQ(StartProgram(u"api_controller", {RecordFile()}), kStartOk);
        ASSERT_TRUE(WaitUntil([&] { return !ControllerLines().empty(); }));
        controller_ = static_cast<HWND>(std::stoul(ControllerLines().front().substr(6)));
        ASSERT_TRUE(WaitUntil([&] { return GetShellWnd() == controller_; }));
    }
    // The controller started to fill the settings' defaults, and every word
    // near a line wanted as a collocate, however rare: `wanted` gets the
    // settings now in force, `before` those to put back.
    void WantEveryCollocate(TConcSettingsRec32& wanted, TConcSettingsRec32& before) {
        StartController();
        ReadSettingsAndSetupWindowMessaging(12345 * 256 + 1, nullptr, nullptr);
        GetConcSaveRec(before);
        wanted = before;
        wanted.min_coll_freq = 1;
        wanted.min_colloc_texts = 1;
        wanted.min_coll_len = 1;
        SetConcSaveRec(wanted);
    }
    UnicodeString RecordFile() const { return Path(u"controller.txt"); }
    std::vector<std::string> ControllerLines() const {
        std::vector<std::string> lines;
        std::istringstream in(ReadWholeFile(Utf16ToUtf8(RecordFile())));
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    HWND controller_ = 0;
};

} // namespace kn::test_support
