// Texts the viewers take from outside: a source text's RTF reduced to plain
// text for the text preview, an RTF file's bytes read with their formats
// (the teachers' page), and the lines of related subtitle files laid out for
// the extra text grid.
//
// Input: byte 0 chooses the reader; the rest is the text (UTF-8).
#include "fuzz/fuzz_common.h"
#include "suite/rtf_reader.h"
#include "tindral/frame/multi_tool_base_print.h"
#include "tindral/tindral_extraTextStringGridF.h"

#include <cstdlib>

using namespace kn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpOnce();
    fuzz::Input input(data, size);
    const std::uint8_t which = input.Choice();
    const UnicodeString text = Utf8ToUtf16(std::string(input.Rest()));
    fuzz::Handled([&] {
        if (which % 3 == 0) {
            // Plain text is never longer than the RTF it came from.
            if (PlainTextOfRTF(text).size() > text.size())
                std::abort();
            return;
        }
        if (which % 3 == 1) {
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
