// Source texts as the viewer reads them: a corpus text of any encoding read
// into lines with its line-break offsets, file offsets mapped to the
// viewer's positions, the file-name part of a line, and the link and e-mail
// finder run over the text.
//
// Input: byte 0 chooses the reader, byte 1 its option; the rest is the text.
#include "components/richtext/my_FileStringlists.h"
#include "fuzz/fuzz_common.h"
#include "platform/ui/rich_edit.h"

#include <cstdlib>
#include <string>

using namespace kn;

namespace {

constexpr std::uint32_t kLCID = 1033;

// Every byte offset of a short text, and a spread of them for a long one,
// must map inside the text the viewer shows.
void MapOffsets(const TKNSourceTextFileStringList& lines, std::size_t bytes) {
    const std::size_t step = bytes < 4096 ? 1 : bytes / 4096;
    for (std::size_t at = 0; at <= bytes + 1; at += step)
        (void)lines.RichedCharacterPosition(static_cast<std::int64_t>(at));
    (void)lines.RichedCharacterPosition(-1);
}

UnicodeString AsUtf16(std::string_view bytes) {
    UnicodeString text;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                             (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    return text;
}

void CheckLinks(const UnicodeString& text) {
    for (const auto& [start, end] : FindLinkRanges(text))
        if (start < 0 || end <= start || static_cast<std::size_t>(end) > text.size())
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpOnce();
    fuzz::Input input(data, size);
    const std::uint8_t which = input.Choice();
    const std::uint8_t option = input.Choice();
    fuzz::Handled([&] {
        switch (which % 4) {
        case 0: {
            // A text read from a stream, or from a file whose name tells it is scrambled.
            TKNSourceTextFileStringList lines(kLCID);
            if (option % 2 == 0) {
                TMemoryStream stream;
                fuzz::Load(stream, input.Rest());
                lines.LoadFromStream(stream);
            } else {
                lines.LoadFromFile(fuzz::WriteFile(u"text.KNencrypted", input.Rest()));
            }
            MapOffsets(lines, input.RestSize());
            break;
        }
        case 1: {
            TKNSourceTextFileStringList lines(kLCID);
            const UnicodeString text = AsUtf16(input.Rest());
            lines.SplitIntoLines(text.c_str());
            MapOffsets(lines, text.size() * 2);
            break;
        }
        case 2:
            (void)FilenamePartOfLine(AsUtf16(input.Rest()));
            break;
        default:
            CheckLinks(AsUtf16(input.Rest()));
            break;
        }
    });
    return 0;
}
