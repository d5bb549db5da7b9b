// The file utilities window as the program makes it, with a folder of the
// test's own for the files it works on, and the desktop's trash of the
// test's home.
#pragma once

#include "genpack1/my_types_mini.h"
#include "genpack3/statusbar_panel_handlingU.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/utf16_bytes.h"
#include "platform/ui/message_box.h"
#include "platform/win/file_services.h"
#include "tindral/frame/tests/frame_fixture.h"
#include "tools/filekit/file_utilitiesU.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace kn::test_support {

class FileUtilitiesFixture : public FrameFixture {
protected:
    void SetUp() override {
        FrameFixture::SetUp();
        current_tool_var = tt_file_utilities;
        root_ = TempFolder() + "/file_utilities";
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        EmptyTrash();
        // The window's settings go to a folder of the test's own.
        std::filesystem::create_directories(root_ + "/rw");
        SetUserReadWriteFolder(Utf8ToUtf16(root_ + "/rw").c_str());
        form_ = std::make_unique<TFormFileUtilities>(nullptr);
        form_->Show();
    }
    void TearDown() override {
        form_.reset();
        // A program a command started (the stand-in editor shown a results
        // file) may still be writing below the folder.
        EXPECT_TRUE(WaitUntil(ChildProcessesEnded));
        std::filesystem::remove_all(root_);
        FrameFixture::TearDown();
    }
    // Writes a file below the test's folder, making its folders.
    std::string Write(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = root_ + "/" + name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    std::string Path(const std::string& name) const { return root_ + "/" + name; }
    UnicodeString U(const std::string& name) const { return Utf8ToUtf16(Path(name)); }
    bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }
    // The files of the desktop's trash (the test's XDG_DATA_HOME).
    static std::string Trash() { return std::string(std::getenv("XDG_DATA_HOME")) + "/Trash/files"; }
    // The trash's record of what it holds goes too, so that a file put
    // there again keeps its name.
    static void EmptyTrash() { std::filesystem::remove_all(std::filesystem::path(Trash()).parent_path()); }
    static bool InTrash(const std::string& leaf) { return std::filesystem::exists(Trash() + "/" + leaf); }
    void ShowPage(const char16_t* caption) {
        for (int i = 0; i < form_->PageControl1->AdvPageCount(); ++i)
            if (form_->PageControl1->AdvPages(i)->Caption() == caption)
                form_->PageControl1->SetActivePageIndex(i);
    }
    // The local calendar day of the file's last change; empty when it
    // cannot be read.
    static std::vector<int> LocalDay(const std::string& path) {
        TDateTime written = 0, accessed = 0;
        if (!GetFileTimes(Utf8ToUtf16(path), written, accessed))
            return {};
        std::uint16_t year = 0, month = 0, day = 0;
        DecodeDate(written, year, month, day);
        return {year, month, day};
    }
    UnicodeString MessagePanel() const { return form_->AdvOfficeStatusBar1->Bar().Panel(tusp_message).Text; }
    static std::vector<UnicodeString> Texts(const MessageBoxTestMode& boxes) {
        std::vector<UnicodeString> texts;
        for (const ShownMessageBox& box : boxes.Transcript())
            texts.push_back(box.Text);
        return texts;
    }

    std::string root_;
    std::unique_ptr<TFormFileUtilities> form_;
};

} // namespace kn::test_support
