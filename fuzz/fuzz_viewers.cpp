// Texts the viewers take from outside: a source text's RTF reduced to plain
// text for the text preview, an RTF file's bytes read with their formats
// (the teachers' page), the lines of related subtitle files laid out for
// the extra text grid, the aligner's saved documents (".ali", ".vwr"), and
// any file as the file viewer reads it into its text pane's lines.
//
// Input: byte 0 chooses the reader; the rest is the text (UTF-8) or the
// file's bytes.
#include "fuzz/fuzz_common.h"
#include "platform/rtl/text_decoding.h"
#include "platform/win/codepages.h"
#include "suite/rtf_reader.h"
#include "tindral/frame/multi_tool_base_print.h"
#include "tindral/tindral_extraTextStringGridF.h"
#include "tools/alignview/WholeViewerHolder.h"
#include "tools/byteview/KN_file_viewer_Unit_logic.h"

#include <cstdlib>

using namespace kn;

namespace {

// An aligned file read as the aligner opens it; a document that opens is
// saved and must open again with the same languages.
void AlignedFile(std::string_view bytes) {
    const UnicodeString name = fuzz::WriteFile(u"fuzz.ali", bytes);
    current_tool_var = tt_viewer_aligner;
    T_WholeViewerHolder doc(nullptr, nullptr, 2, nullptr, nullptr, nullptr, {}, lt_aligner_list);
    if (!doc.ReadWholeFromFile(name, tt_viewer_aligner).b1)
        return;
    const UnicodeString saved = name + u".saved.ali";
    if (!doc.SaveToFile(saved, 0, 0, 0))
        return;
    T_WholeViewerHolder again(nullptr, nullptr, 2, nullptr, nullptr, nullptr, {}, lt_aligner_list);
    if (!again.ReadWholeFromFile(saved, tt_viewer_aligner).b1 ||
        again.languages_in_use() != doc.languages_in_use())
        std::abort();
}

// The text after its byte-order mark decoded whole (UTF-8 where it reads as
// UTF-8, else windows-1252) and cut at CR LF, LF and CR, a last line without
// an end counting.
std::vector<UnicodeString> WholeTextLines(std::string_view bytes) {
    UnicodeString text;
    std::size_t mark = 0;
    if (TextFileEncodingOf(bytes, mark) == TextFileEncoding::Utf8) {
        text = CodePageToUnicode(CP_UTF8, bytes.substr(mark));
    } else if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF")) {
        const bool big_endian = bytes[0] == '\xFE';
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const auto a = static_cast<std::uint8_t>(bytes[i]);
            const auto b = static_cast<std::uint8_t>(bytes[i + 1]);
            text += static_cast<char16_t>(big_endian ? (a << 8 | b) : (b << 8 | a));
        }
    } else {
        text = CodePageToUnicode(1252, bytes);
    }
    std::vector<UnicodeString> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n')
            continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

// The file viewer makes each line from its buffer when the text pane asks:
// the lines must be those of the whole text, each of the length the pane
// is told.
void FileViewerLines(std::string_view bytes) {
    const UnicodeString name = fuzz::WriteFile(u"fuzz.txt", bytes);
    file_viewer::TFileViewerLogic viewer;
    if (viewer.LoadFile(name, 16) != file_viewer::TLoadResult::loaded)
        return;
    const std::vector<UnicodeString> lines = viewer.DecodedLines();
    if (lines != WholeTextLines(bytes))
        std::abort();
    // Backwards, each line is found afresh from the line start kept before it.
    for (std::size_t i = lines.size(); i-- > 0;)
        if (viewer.LineLength(static_cast<std::int32_t>(i)) != static_cast<std::int32_t>(lines[i].size()) ||
            viewer.Line(static_cast<std::int32_t>(i)) != lines[i])
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpOnce();
    fuzz::Input input(data, size);
    const std::uint8_t which = input.Choice();
    const UnicodeString text = Utf8ToUtf16(std::string(input.Rest()));
    fuzz::Handled([&] {
        if (which % 5 == 4) {
            FileViewerLines(input.Rest());
            return;
        }
        if (which % 5 == 3) {
            AlignedFile(input.Rest());
            return;
        }
        if (which % 5 == 0) {
            // Plain text is never longer than the RTF it came from.
            if (PlainTextOfRTF(text).size() > text.size())
                std::abort();
            return;
        }
        if (which % 5 == 1) {
            const std::string_view bytes = input.Rest();
            const TRtfDocument document = TRtfReader().ReadBytes(bytes);
            if (document.PlainText().size() > bytes.size())
                std::abort();
            for (const TRtfRun& run : document.runs)
                if (run.text.empty())
                    std::abort();
            return;
        }
        ExtraGridLine(text);
        const UnicodeString code = ExtraGridLanguageCode(text);
        if (code.size() > 2)
            std::abort();
    });
    return 0;
}
