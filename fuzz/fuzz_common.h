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
#include "platform/testing/own_folders.h"
#include "platform/ui/message_box.h"
#include "platform/win/instance.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace kn::fuzz {

// Runs once per process: its own instance (so nothing is shared with a
// running suite or another harness), its own home, XDG folders and
// temporary folder (so no input reads or writes the user's files), no
// display, and message boxes answered as an unattended run would, without a
// line on stderr per input. The folders go when the process ends.
inline void SetUpOnce() {
    static const bool done = [] {
        {
            const std::string name = "fz" + std::to_string(getpid());
            setenv("KORVANE_INSTANCE", name.c_str(), 1);
        }
        static const std::string own_folder = test_support::MakeOwnFolder("kn-fuzz");
        test_support::UseOwnFolders(own_folder);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(own_folder, ignored);
        });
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

// The data cut at each kPartSeparator byte (at most `most` parts, the last
// taking the rest): the several files or names one input stands for.
inline constexpr char kPartSeparator = '\x1E';
inline std::vector<std::string_view> Parts(std::string_view data, std::size_t most) {
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < most) {
        const std::size_t end = data.find(kPartSeparator);
        if (end == std::string_view::npos)
            break;
        parts.push_back(data.substr(0, end));
        data.remove_prefix(end + 1);
    }
    parts.push_back(data);
    return parts;
}

// The bytes as a file name the file system takes: "/" and NUL become "_",
// at most 100 bytes, and "", "." and ".." become "_" too.
inline std::string FileNamePart(std::string_view bytes) {
    std::string name(bytes.substr(0, 100));
    for (char& c : name)
        if (c == '/' || c == '\0')
            c = '_';
    if (name.empty() || name == "." || name == "..")
        name = "_";
    return name;
}

// A fresh, empty folder of that name in the instance's temporary folder;
// its full name.
inline std::string FreshFolder(const std::string& name) {
    const std::string folder = TempFolder() + "/" + name;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    std::filesystem::create_directories(folder, ignored);
    return folder;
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
