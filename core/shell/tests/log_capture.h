// The run log redirected to a file of the test's own for as long as the
// object lives, read back as UTF-8. Only the tool-shell tests include this.
#pragma once

#include "genpack1/logging_utilities.h"
#include "platform/win/instance.h"
#include "platform/win/tests/cross_process.h"

#include <cstdio>
#include <string>

namespace kn::test_support {

class LogCapture {
public:
    explicit LogCapture(const char* name, bool on = true)
        : path_(TempFolder() + "/" + name), saved_name_(GetLogFilename()), saved_on_(global_keeping_log) {
        std::remove(path_.c_str());
        SetLogFilename(Utf8ToUtf16(path_));
        global_keeping_log = on;
    }
    ~LogCapture() {
        SetLogFilename(saved_name_);
        global_keeping_log = saved_on_;
        std::remove(path_.c_str());
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool Exists() const { return FileExists(path_); }
    // The text after the byte-order mark.
    std::string Text() const {
        const std::string bytes = ReadWholeFile(path_);
        std::u16string units;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            units.push_back(static_cast<char16_t>(uint8_t(bytes[i]) | uint8_t(bytes[i + 1]) << 8));
        return Utf16ToUtf8(units);
    }
    bool Holds(const std::string& text) const { return Text().find(text) != std::string::npos; }

private:
    std::string path_;
    UnicodeString saved_name_;
    bool saved_on_;
};

} // namespace kn::test_support
