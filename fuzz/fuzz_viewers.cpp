// Texts the viewers take from outside: a source text's RTF reduced to plain
// text for the text preview, an RTF file's bytes read with their formats
// (the teachers' page), the lines of related subtitle files laid out for
// the extra text grid, and the aligner's saved documents (".ali", ".vwr").
//
// Input: byte 0 chooses the reader; the rest is the text (UTF-8) or the
// file's bytes.
#include "fuzz/fuzz_common.h"
#include "suite/rtf_reader.h"
#include "tindral/frame/multi_tool_base_print.h"
#include "tindral/tindral_extraTextStringGridF.h"
#include "tools/alignview/WholeViewerHolder.h"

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpOnce();
    fuzz::Input input(data, size);
    const std::uint8_t which = input.Choice();
    const UnicodeString text = Utf8ToUtf16(std::string(input.Rest()));
    fuzz::Handled([&] {
        if (which % 4 == 3) {
            AlignedFile(input.Rest());
            return;
        }
        if (which % 4 == 0) {
            // Plain text is never longer than the RTF it came from.
            if (PlainTextOfRTF(text).size() > text.size())
                std::abort();
            return;
        }
        if (which % 4 == 1) {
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
