// What every harness shares: a private instance and temporary folder, boxes
// answered silently, the input as a stream or a file, and the rule of what
// counts as handled (the suite's own exceptions, or a false result).
//
// Each harness reads its first input byte (or bytes) as the choice of the
// routine and its options; the rest is the data handed to that routine.
#pragma once

#include "platform/rtl/classes.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/ustring.h"
#include "platform/ui/message_box.h"
#include "platform/win/instance.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <unistd.h>

namespace kn::fuzz {

// Runs once per process: its own instance (so nothing is shared with a
// running suite or another harness), no display, and message boxes answered
// as an unattended run would, without a line on stderr per input.
inline void SetUpOnce() {
    static const bool done = [] {
        {
            const std::string name = "fz" + std::to_string(getpid());
            setenv("KORVANE_INSTANCE", name.c_str(), 1);
        }
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        SetMessageBoxHandler([](const MessageBoxRequest& request, int& answer) {
            answer = UnattendedAnswer(request.ButtonSet);
            return true;
        });
        std::atexit([] { RemoveInstanceFolders(); });
        return true;
    }();
    (void)done;
}

// The input after its choice bytes.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    // The next byte as a choice (0 once the input is used up).
    std::uint8_t Choice() {
        if (at_ >= size_)
            return 0;
        return data_[at_++];
    }
    std::string_view Rest() const { return {reinterpret_cast<const char*>(data_ + at_), size_ - at_}; }
    const std::uint8_t* RestData() const { return data_ + at_; }
    std::size_t RestSize() const { return size_ - at_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// The bytes in a stream of their own, positioned at the start.
inline void Load(TMemoryStream& stream, std::string_view bytes) {
    stream.Clear();
    if (!bytes.empty())
        stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    stream.SetPosition(0);
}

// The bytes as the file of that full name (a reader's hand-over file).
inline void WriteFileAt(const UnicodeString& full_name, std::string_view bytes) {
    if (std::FILE* f = std::fopen(Utf16ToUtf8(full_name).c_str(), "wb")) {
        if (!bytes.empty())
            std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

// The bytes as a file in the instance's temporary folder; its full name.
inline UnicodeString WriteFile(std::u16string_view name, std::string_view bytes) {
    const UnicodeString path = Utf8ToUtf16(TempFolder()) + u"/" + UnicodeString(name);
    WriteFileAt(path, bytes);
    return path;
}

// Runs one reader: the suite's own exceptions are a handled refusal; any
// other exception escapes and stops the run as a fault.
template <class F> void Handled(F&& read) {
    try {
        read();
    } catch (const Exception&) {
    }
}

} // namespace kn::fuzz
