/*
 * Joins many texts into a few .txt files, each text preceded by a marker line with its number.
 * CreateDirStructure or the first AddToJoinerFile picks the target file, AddToJoinerFile encodes a
 * text and queues it in pending_, and WritePending puts the queue behind what the file already
 * holds when the target changes or Finish is called. form_ describes the encoding of the current
 * target and must match both the queued bytes and those on disk. Texts that could not be written,
 * or that lost characters, are kept in two lists.
 */
#include "tools/filekit/file_joining.h"

#include "platform/rtl/classes.h"
#include "platform/rtl/safe_file.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/utf16_bytes.h"
#include "tools/common/text_lines.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <limits>
#include <string_view>
#include <sys/stat.h>

namespace kn {
namespace {

UnicodeString WithTrailingDelimiter(const UnicodeString& folder) {
    // An empty folder stays empty, as a slash added to it would turn it into the root.
    return folder.empty() || folder.back() == u'/' ? folder : folder + u"/";
}

UnicodeString WithoutTrailingDelimiter(UnicodeString folder) {
    // Stops at one character, so the root "/" is left whole.
    while (folder.size() > 1 && folder.back() == u'/')
        folder.pop_back();
    return folder;
}

// The marker with every "#" replaced by the number.
UnicodeString EndOfTextLine(const UnicodeString& eot, std::int32_t number) {
    // With number 12, "== # ==" becomes "== 12 ==".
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
    // A file that does not exist counts as read, with no bytes. Any other error is a failure, so
    // that the caller does not take unreadable contents for empty ones.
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

bool IsSevenBit(std::string_view bytes) {
    // Tests the high bit and does not compare with 0x80, because where char is signed a byte such
    // as 0xE9 is negative and would pass as small.
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
}

bool IsSevenBit(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; });
}

std::string MarkOf(TextFileEncoding encoding) {
    switch (encoding) {
    case TextFileEncoding::Utf16LE:
        return "\xFF\xFE";
    case TextFileEncoding::Utf16BE:
        return "\xFE\xFF";
    case TextFileEncoding::Utf8:
        return "\xEF\xBB\xBF";
    default:
        return {};
    }
}

// A line in the joiner file's form; `lost` is set when the 8-bit code page
// cannot hold a character of it.
std::string EncodedLine(const UnicodeString& line, TextFileEncoding encoding, bool& lost) {
    switch (encoding) {
    case TextFileEncoding::Utf16LE:
        return Utf16LeBytes(line);
    case TextFileEncoding::Utf16BE:
        return Utf16BeBytes(line);
    case TextFileEncoding::Utf8:
        return Utf16ToUtf8(line);
    case TextFileEncoding::EightBit:
        break;
    }
    std::string bytes = UnicodeToAnsiBytes(line);
    // Converts the bytes back and compares, which shows any character the code page replaced. A
    // flag already set stays set.
    lost = lost || AnsiBytesToUnicode(bytes) != line;
    return bytes;
}

} // namespace

TFileJoiner::TFileJoiner(const UnicodeString& abase_output_dir) {
    joiner_settings.base_output_dir = abase_output_dir;
    current_folder = abase_output_dir;
}

// Texts still queued are written here. Failures found this late can no longer be read from the
// object, so a caller who needs them calls Finish first.
TFileJoiner::~TFileJoiner() {
    Finish();
}

// The file is replaced as a whole, old contents and queue together, so the old contents are read
// again at this point.
void TFileJoiner::WritePending() {
    if (pending_texts_.empty())
        return;
    std::string bytes;
    const bool read = ReadExisting(pending_file_, bytes);
    // The queue was turned to UTF-8 while the part on disk was still in the 8-bit code page. Both
    // halves must be in one encoding before they are put together.
    if (read && form_.recode_disk_text)
        bytes = Utf16ToUtf8(AnsiBytesToUnicode(bytes));
    // After a failed read nothing is written, since replacing the file with the queue alone would
    // drop its old contents. Every queued text is then listed, as none of them arrived.
    if (!read || !SafeReplaceFile(pending_file_, bytes + pending_))
        for (const UnicodeString& text : pending_texts_)
            not_written_.push_back({text, pending_file_});
    // Cleared after a failure too, so a later Finish neither tries again nor lists the texts
    // twice.
    pending_.clear();
    pending_texts_.clear();
}

void TFileJoiner::Finish() {
    WritePending();
}

TJoinerForm TFileJoiner::FormOfExisting(const UnicodeString& name) {
    std::string bytes;
    // An empty or unreadable file gives the default form, as for a new one.
    if (!ReadExisting(name, bytes) || bytes.empty())
        return {};
    const DecodedTextFile decoded = DecodeTextFile(bytes);
    TJoinerForm form;
    form.encoding = decoded.encoding;
    form.holds_bytes = true;
    form.on_disk = true;
    form.seven_bit =
        decoded.encoding == TextFileEncoding::Utf8 && decoded.mark_length == 0 && IsSevenBit(bytes);
    return form;
}

// The form a text is written in: a joiner file keeps the form it has; an
// empty one takes the text's; one holding 7-bit text alone takes the text's
// 8-bit or UTF-8 form (its bytes are the same in both), UTF-8 for a UTF-16
// text, as that text's mark cannot stand in the middle of a file.
void TFileJoiner::ChooseFormFor(const DecodedTextFile& text, bool text_seven_bit) {
    if (form_.holds_bytes && !form_.seven_bit)
        return;
    // Has to be taken before the form is changed below.
    const bool empty = !form_.holds_bytes && pending_.empty();
    // Plain 7-bit text leaves the choice open for a later text.
    if (text_seven_bit)
        return;
    form_.seven_bit = false;
    form_.holds_bytes = true;
    if (empty) {
        form_.encoding = text.encoding;
        // A UTF-16 joiner file always has its mark, so that it is read
        // back as UTF-16 whatever script it holds.
        form_.mark = text.mark_length > 0 || text.encoding != TextFileEncoding::Utf8;
    } else {
        form_.encoding =
            text.encoding == TextFileEncoding::EightBit ? TextFileEncoding::EightBit : TextFileEncoding::Utf8;
    }
}

std::string TFileJoiner::JoinedBytes(const DecodedTextFile& text, const TStringList& lines, bool& lost) {
    const bool text_seven_bit =
        text.encoding == TextFileEncoding::Utf8 && text.mark_length == 0 && IsSevenBit(text.text);
    // Read before ChooseFormFor sets holds_bytes, otherwise no file would get its mark.
    const bool starts_file = !form_.holds_bytes && pending_.empty();
    ChooseFormFor(text, text_seven_bit);
    if (!form_.holds_bytes) {
        // 7-bit text into an empty file: it stays open to the next text's form.
        form_.holds_bytes = true;
        form_.seven_bit = true;
        form_.encoding = TextFileEncoding::Utf8;
    }
    // Reads form_ on each call, so a second call after a change of encoding builds the same lines
    // in the new one.
    const auto encoded = [&](bool& lacking) {
        std::string bytes;
        if (starts_file && form_.mark)
            bytes += MarkOf(form_.encoding);
        auto write_line = [&](const UnicodeString& line) {
            bytes += EncodedLine(line + u"\r\n", form_.encoding, lacking);
        };
        write_line(EndOfTextLine(joiner_settings.eot, joiner_files_handled));
        for (int i = 0; i < lines.Count(); ++i)
            write_line(lines[i]);
        return bytes;
    };
    // Kept apart from lost, because a first attempt that fails is made good by the second and must
    // not be reported.
    bool lacking = false;
    std::string bytes = encoded(lacking);
    if (lacking && form_.encoding == TextFileEncoding::EightBit) {
        // Characters the code page lacks: the file takes UTF-8, which
        // holds every text, rather than losing them.
        TurnEightBitFileToUtf8();
        lacking = false;
        bytes = encoded(lacking);
    }
    lost = lost || lacking;
    return bytes;
}

void TFileJoiner::TurnEightBitFileToUtf8() {
    const std::size_t before = pending_.size();
    pending_ = Utf16ToUtf8(AnsiBytesToUnicode(pending_));
    // The count follows the queue's new length: an é held in one byte takes two in UTF-8 and adds
    // 1.
    const std::int64_t bytes_now =
        std::int64_t{current_joiner_rec.create_bytes} + static_cast<std::int64_t>(pending_.size() - before);
    current_joiner_rec.create_bytes = static_cast<std::int32_t>(
        std::min<std::int64_t>(bytes_now, std::numeric_limits<std::int32_t>::max()));
    form_.encoding = TextFileEncoding::Utf8;
    // Only the queue is converted here. The part on disk is left until WritePending.
    form_.recode_disk_text = form_.on_disk;
}

void TFileJoiner::StartJoinerFile(std::int32_t n) {
    has_saved = true;
    // Counts what is added from now on. Text already on disk is not included, so max_size does not
    // take it into account.
    current_joiner_rec.create_bytes = 0;
    current_joiner_rec.create_file_num = n;
    const bool per_folder = n == 0 && !current_filename.empty() && joiner_settings.one_file_per_folder;
    current_joiner_rec.create_filename =
        WithTrailingDelimiter(current_folder) + (per_folder ? current_filename : IntToStr(n)) + u".txt";
    // The queue must go out before the name and the form change, as WritePending uses both. If the
    // name is the same, queue and form simply carry on.
    if (current_joiner_rec.create_filename != pending_file_) {
        WritePending();
        pending_file_ = current_joiner_rec.create_filename;
        form_ = FormOfExisting(pending_file_);
    }
}

// With input base /in, output base /out and source /in/a/b, the folder is /out/a/b and the file
// 0.txt in it. With one file per folder it is /out/a/b.txt instead.
void TFileJoiner::CreateDirStructure(const UnicodeString& source_folder) {
    current_filename.clear();
    const UnicodeString base = WithoutTrailingDelimiter(joiner_settings.base_input_dir);
    const UnicodeString source = WithoutTrailingDelimiter(source_folder);
    // The base is cut off by length and not compared, so the source folder must lie below it.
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
    // Nothing has chosen a target yet, so the texts go straight into the output folder.
    if (!has_saved) {
        current_folder = joiner_settings.base_output_dir;
        StartJoinerFile(current_joiner_rec.create_file_num);
    }
    // Counted before loading, so a text that cannot be read leaves a gap in the marker numbers.
    ++joiner_files_handled;
    std::string bytes;
    if (!LoadTextBytes(filename, bytes)) {
        not_written_.push_back({filename, current_joiner_rec.create_filename});
        return;
    }
    const DecodedTextFile decoded = DecodeTextFile(bytes);
    bytes.clear();
    TStringList lines;
    lines.SetText(decoded.text);
    bool lost = false;
    std::string joined = JoinedBytes(decoded, lines, lost);
    // With max_size 1000 and 900 bytes queued, a text of 150 moves to the next file, while one of
    // 100 still fits. The check is made once: a text larger than the limit is written whole.
    if (!joiner_settings.one_file_per_folder &&
        static_cast<std::int64_t>(joined.size()) + current_joiner_rec.create_bytes >
            joiner_settings.max_size) {
        StartJoinerFile(current_joiner_rec.create_file_num + 1);
        lost = false;
        // Encoded again, because the next file may have another form, need a mark or already
        // exist.
        joined = JoinedBytes(decoded, lines, lost);
    }
    pending_ += joined;
    // The 32-bit count stops at its largest value rather than wrap.
    const std::int64_t bytes_now =
        std::int64_t{current_joiner_rec.create_bytes} + static_cast<std::int64_t>(joined.size());
    current_joiner_rec.create_bytes = static_cast<std::int32_t>(
        std::min<std::int64_t>(bytes_now, std::numeric_limits<std::int32_t>::max()));
    pending_texts_.push_back(filename);
    if (lost)
        lost_characters_.push_back(filename);
}

} // namespace kn
