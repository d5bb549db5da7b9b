#pragma once

// Puts the partner program menu_fake_opener on PATH as xdg-open for the
// life of one object, so that a test sees what the suite opens (help pages,
// files): the partner appends its arguments, a line each, to Opened().
// Only test programs include this header.

#include "platform/rtl/ustring.h"
#include "platform/testing/scoped_env.h"
#include "platform/win/programs.h"

#include <filesystem>
#include <string>

namespace kn::test_support {

class FakeXdgOpen {
public:
    // `folder` holds the stand-in and the record; each object wants its own.
    explicit FakeXdgOpen(const std::string& folder)
        : bin_(MadeBinFolder(folder)), opened_(folder + "/opened.txt"), path_("PATH", bin_),
          record_("KN_MENU_OPENED", opened_) {}

    const std::string& Opened() const { return opened_; }

private:
    static std::string MadeBinFolder(const std::string& folder) {
        const std::string bin = folder + "/bin";
        std::filesystem::create_directories(bin);
        std::filesystem::create_symlink(Utf16ToUtf8(ProgramFolder()) + "menu_fake_opener", bin + "/xdg-open");
        return bin;
    }

    std::string bin_;
    std::string opened_;
    ScopedEnv path_;
    ScopedEnv record_;
};

} // namespace kn::test_support
