// Corpus texts through the chunked reader: format and code-page detection,
// scrambled texts, tags and entities, the selection of parts, chunk
// boundaries, partial reads from jump positions, and a saved buffer read
// back from its stream.
//
// Input: byte 0 chooses the reader (even: a text file; odd: a saved
// buffer). Byte 1 gives the options: bit 0 the text exactly as decoded (no
// tag, punctuation or header processing), bit 1 lower-case words cut, bit 2
// a partial read from the jump position in bytes 2 and 3, bit 3 an
// encrypted text, bit 4 the whole round as every tool runs it. The rest is
// the text (or the saved buffer).
#include "core/input/FileBufHandler.h"
#include "core/input/TagHandlingGeneral.h"
#include "core/shell/kvane_minimal_progress.h"
#include "fuzz/fuzz_common.h"
#include "genpack1/Kdef_runwide.h"
#include "genpack1/Useful_classes.h"
#include "genpack1/file_utils.h"
#include "genpack1/my_types_mini.h"
#include "sharedbuf/sharedbuf.h"

#include <algorithm>
#include <memory>

using namespace kn;

namespace {

class THolder : public TKNBaseHolder, public TBufferHolderPartner {
public:
    TKNBaseHolder& BaseHolder() override { return *this; }
    const TTextsett_rec32& HolderTextSettings() const override { return settings; }
    T1ChosenFileAlteredFields& filechanges() override { return changes; }
    void OnDudFile(const UnicodeString&) override {}

    TTextsett_rec32 settings{};
    T1ChosenFileAlteredFields changes{};
};

// Walks every chunk it is given, as a tool's processing would.
class TWalkingProcessor : public TBufferProcessor {
public:
    using TBufferProcessor::TBufferProcessor;

    int32_t SetupTheBuffer() override {
        const int32_t result = TBufferProcessor::SetupTheBuffer();
        if (raw) {
            Removing_Punctuation = false;
            Has_ignoreTags = false;
            Cutting_Header = false;
            SetMarking_Text_Elements(false);
        }
        return result;
    }
    bool ExtraPreProcessing() override {
        if (cut_lower_case)
            CutLowerCaseWords();
        return true;
    }
    bool ProcessAChunkOfFile(int32_t, int32_t, int32_t) override {
        const int32_t n = ValidBufferCharacters;
        const std::uint16_t* kinds = Wchar_Kinds();
        std::uint32_t sum = 0;
        for (int32_t i = 0; i < n; ++i)
            sum += kinds[i] + (CharSize() == 2
                                   ? static_cast<const char16_t*>(StartOfText)[i]
                                   : static_cast<std::uint8_t>(static_cast<const char*>(StartOfText)[i]));
        checksum += sum;
        // Where the chunk's characters began in the file's bytes, as a hit's
        // "%" asks it: never before an earlier character's.
        if (SourceBytes().Active()) {
            std::int64_t before = 0;
            for (int32_t i = 0; i <= n; i += std::max<int32_t>(1, n / 16)) {
                const std::int64_t at = SourceBytes().ByteOf(i);
                if (at < before)
                    __builtin_trap();
                before = at;
            }
            checksum += static_cast<std::uint32_t>(before);
        }
        return true;
    }

    bool raw = true;
    bool cut_lower_case = false;
    std::uint32_t checksum = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpOnce();
    static THolder* holder = [] {
        SetupSharedbufSharing();
        SetAllDefaults();
        SetConvertTextFileOptions(0);
        current_tool_var = tt_zuruvizo;
        auto* h = new THolder;
        GetTextSettings(h->settings);
        h->settings.language_info.win_codepage = 1252;
        h->settings.Language_Requires_Unicode = 0;
        h->SetLCID(1033);
        return h;
    }();
    fuzz::Input input(data, size);
    const std::uint8_t which = input.Choice();
    const std::uint8_t option = input.Choice();
    std::uint32_t jump = input.Choice();
    jump = jump << 8 | input.Choice();
    holder->changes = T1ChosenFileAlteredFields{};
    holder->Must_Use_Unicode = false;
    fuzz::Handled([&] {
        TTextTagHandler tags(1033, 1252);
        T1LongintList jumps;
        if (option & 4)
            jumps.AddOne(static_cast<std::int32_t>(jump));
        if (which % 2 == 1) {
            TWalkingProcessor p(holder, true, false, false, lt_word_list, nullptr, u"saved", 0, 0, 0, &tags,
                                nullptr, nullptr);
            TMemoryStream stream;
            fuzz::Load(stream, input.Rest());
            // A tool goes on to work through the buffer it read back.
            if (p.ReadBufferFromStream(stream, 0))
                p.ProcessAChunkOfFile(1, 0, 0);
            return;
        }
        const UnicodeString file = fuzz::WriteFile(u"text.txt", input.Rest());
        TWalkingProcessor p(holder, true, false, (option & 8) != 0, lt_word_list,
                            (option & 4) ? &jumps : nullptr, file, 0, 0, 0, &tags, nullptr, nullptr);
        p.raw = (option & 1) != 0;
        p.cut_lower_case = (option & 2) != 0;
        if (option & 16) {
            TChosenFileDetailsFullRec details;
            ProcessOneText(p, *holder, 1, details);
        } else if (p.SetupTheBuffer() == 1) {
            p.ReadAndProcess(1);
        }
    });
    return 0;
}
