#pragma once

// A test fixture that owns an empty folder of its own under the instance's
// temporary folder, with small helpers to write and read whole files in it.
// Only test programs include this header.

#include "platform/rtl/ustring.h"
#include "platform/win/instance.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <stdlib.h>
#include <string>
#include <string_view>
#include <utility>

namespace kn {

class TempFileFixture : public ::testing::Test {
protected:
    // folder_name keeps each test program's files apart from the others'.
    explicit TempFileFixture(std::u16string_view folder_name)
        : folder_(Utf8ToUtf16(TempFolder()) + u"/" + UnicodeString(folder_name) + u"/") {}

    // A folder left behind by a test that crashed is emptied first.
    void SetUp() override {
        std::filesystem::remove_all(Utf16ToUtf8(folder_));
        std::filesystem::create_directories(Utf16ToUtf8(folder_));
    }
    void TearDown() override { std::filesystem::remove_all(Utf16ToUtf8(folder_)); }

    UnicodeString Path(std::u16string_view name) const { return folder_ + UnicodeString(name); }
    void Write(std::u16string_view name, const std::string& bytes) const {
        std::ofstream(Utf16ToUtf8(Path(name)), std::ios::binary) << bytes;
    }
    std::string Read(std::u16string_view name) const {
        std::ifstream in(Utf16ToUtf8(Path(name)), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    UnicodeString folder_;
};

// A test fixture that makes a folder of a new, unique name under the
// instance's temporary folder for each test, and removes it afterwards.
class UniqueTempFolderFixture : public ::testing::Test {
protected:
    // The folder's name starts with prefix.
    explicit UniqueTempFolderFixture(std::string prefix) : prefix_(std::move(prefix)) {}

    // A fixture that adds to SetUp returns when HasFatalFailure() is true.
    void SetUp() override {
        std::string templ = TempFolder() + "/" + prefix_ + "XXXXXX";
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        folder_ = templ;
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path folder_;

private:
    std::string prefix_;
};

} // namespace kn
