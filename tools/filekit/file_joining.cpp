#include "tools/filekit/file_joining.h"

#include "platform/rtl/classes.h"
#include "platform/rtl/safe_file.h"
#include "platform/rtl/sysutils.h"
#include "tools/common/text_lines.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <limits>
#include <sys/stat.h>

namespace kn {
namespace {

UnicodeString WithTrailingDelimiter(const UnicodeString& folder) {
    return folder.empty() || folder.back() == u'/' ? folder : folder + u"/";
}

UnicodeString WithoutTrailingDelimiter(UnicodeString folder) {
    while (folder.size() > 1 && folder.back() == u'/')
        folder.pop_back();
    return folder;
}

// The marker with every "#" replaced by the number.
UnicodeString EndOfTextLine(const UnicodeString& eot, std::int32_t number) {
    const UnicodeString digits = IntToStr(number);
    UnicodeString line;
    for (const char16_t c : eot) {
        if (c == u'#')
            line += digits;
        else
            line.push_back(c);
    }
    return line;
}

// What the joiner file holds already: it is appended to.
bool ReadExisting(const UnicodeString& name, std::string& bytes) {
    bytes.clear();
    struct stat st {};
    if (stat(Utf16ToUtf8(name).c_str(), &st) != 0)
        return errno == ENOENT;
    if (!S_ISREG(st.st_mode))
        return false;
    std::ifstream in(Utf16ToUtf8(name), std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

TFileJoiner::TFileJoiner(const UnicodeString& abase_output_dir) {
    joiner_settings.base_output_dir = abase_output_dir;
    current_folder = abase_output_dir;
}

TFileJoiner::~TFileJoiner() {
    Finish();
}

void TFileJoiner::WritePending() {
    if (pending_texts_.empty())
        return;
    std::string bytes;
    if (!ReadExisting(pending_file_, bytes) || !SafeReplaceFile(pending_file_, bytes + pending_))
        for (const UnicodeString& text : pending_texts_)
            not_written_.push_back({text, pending_file_});
    pending_.clear();
    pending_texts_.clear();
}

void TFileJoiner::Finish() {
    WritePending();
}

void TFileJoiner::StartJoinerFile(std::int32_t n) {
    has_saved = true;
    current_joiner_rec.create_bytes = 0;
    current_joiner_rec.create_file_num = n;
    const bool per_folder = n == 0 && !current_filename.empty() && joiner_settings.one_file_per_folder;
    current_joiner_rec.create_filename =
        WithTrailingDelimiter(current_folder) + (per_folder ? current_filename : IntToStr(n)) + u".txt";
    if (current_joiner_rec.create_filename != pending_file_) {
        WritePending();
        pending_file_ = current_joiner_rec.create_filename;
    }
}

void TFileJoiner::CreateDirStructure(const UnicodeString& source_folder) {
    current_filename.clear();
    const UnicodeString base = WithoutTrailingDelimiter(joiner_settings.base_input_dir);
    const UnicodeString source = WithoutTrailingDelimiter(source_folder);
    UnicodeString relative = source.size() > base.size() ? source.substr(base.size()) : UnicodeString();
    while (!relative.empty() && relative.front() == u'/')
        relative.erase(0, 1);
    const UnicodeString output = WithoutTrailingDelimiter(joiner_settings.base_output_dir);
    if (relative.empty()) {
        current_folder = output;
    } else {
        current_folder = WithTrailingDelimiter(output) + relative;
        if (joiner_settings.one_file_per_folder) {
            const std::size_t slash = current_folder.rfind(u'/');
            current_filename = current_folder.substr(slash + 1);
            current_folder = current_folder.substr(0, slash + 1);
        }
    }
    ForceDirectories(current_folder);
    StartJoinerFile(0);
}

void TFileJoiner::AddToJoinerFile(const UnicodeString& filename) {
    if (!TextFileOrMemberExists(filename))
        return;
    if (!has_saved) {
        current_folder = joiner_settings.base_output_dir;
        StartJoinerFile(current_joiner_rec.create_file_num);
    }
    ++joiner_files_handled;
    TStringList lines;
    if (!LoadTextLines(filename, lines)) {
        not_written_.push_back({filename, current_joiner_rec.create_filename});
        return;
    }
    if (!joiner_settings.one_file_per_folder) {
        std::int64_t length = 0;
        for (int i = 0; i < lines.Count(); ++i)
            length += static_cast<std::int64_t>(lines[i].size()) + 2;
        if (length + current_joiner_rec.create_bytes > joiner_settings.max_size)
            StartJoinerFile(current_joiner_rec.create_file_num + 1);
    }
    bool lost = false;
    auto write_line = [&](const UnicodeString& line) {
        const std::string bytes = UnicodeToAnsiBytes(line);
        lost = lost || AnsiBytesToUnicode(bytes) != line;
        pending_ += bytes;
        pending_ += "\r\n";
        // The 32-bit count stops at its largest value rather than wrap.
        const std::int64_t bytes_now = std::int64_t{current_joiner_rec.create_bytes} + line.size() + 2;
        current_joiner_rec.create_bytes = static_cast<std::int32_t>(
            std::min<std::int64_t>(bytes_now, std::numeric_limits<std::int32_t>::max()));
    };
    write_line(EndOfTextLine(joiner_settings.eot, joiner_files_handled));
    for (int i = 0; i < lines.Count(); ++i)
        write_line(lines[i]);
    pending_texts_.push_back(filename);
    if (lost)
        lost_characters_.push_back(filename);
}

} // namespace kn
