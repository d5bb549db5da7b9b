// Saved result files: the file-chooser recognisers (check signature, older
// files, batch zips), the result holder's head and extra-data block, its
// notes, text settings, key-word settings and colours of every holder
// version, a whole saved file as a tool reads it, and the source-file list.
//
// Input: byte 0 chooses the reader, byte 1 the tool (or holder version);
// the rest is the file or stream.
#include "core/shell/korvaneholder.h"
#include "core/shell/tindral_filename_list.h"
#include "core/shell/tool_files.h"
#include "fuzz/fuzz_common.h"
#include "genpack1/Kdef.h"
#include "genpack1/my_types_mini.h"
#include "genpack3/work_KN_base.h"

#include <memory>

using namespace kn;

namespace {

TTextsett_rec32 SomeTextSettings() {
    TTextsett_rec32 settings{};
    settings.language_info.lcid = 1033;
    settings.max_texts = 50;
    return settings;
}

// A holder whose file holds, after its head, the notes, the text settings
// and the colours, as a tool's holder reads them.
class TFuzzHolder : public TKorvaneholder {
public:
    TFuzzHolder() : TKorvaneholder(nullptr, nullptr, SomeTextSettings(), false, false, nullptr, nullptr) {}
    bool ReadWholeFromStream(TStream& s) override {
        return TKorvaneholder::ReadWholeFromStream(s) && ReadNotes(s) && ReadTextSettings(s) &&
               ReadColours(s, KorvaneHolderVersionNumber());
    }
};

void Recognise(const UnicodeString& file, std::uint8_t option) {
    TKN_MainFile_rec rec;
    rec.filename = file;
    switch (option % 6) {
    case 0:
        IsAKorvane32BitFileForTool(rec, option / 6 % 17);
        break;
    case 1:
        IsAKorvane32BitFile(rec);
        break;
    case 2:
        WasAKorvane32BitFile(rec);
        break;
    case 3:
        WhichToolsKorvane32BitFile(rec);
        break;
    case 4:
        IsAnOldKorvaneFile(rec);
        break;
    default:
        // Whether the file is for a tool asks both recognisers in turn.
        if (option / 6 % 2)
            MainFileIsForTool(rec, option / 12 % 17);
        else
            IsABatchZipFileForListType(rec);
        break;
    }
}

void ReadSection(TStream& stream, std::uint8_t option) {
    TFuzzHolder holder;
    switch (option % 7) {
    case 0:
        if (holder.StartReadFromStream(stream))
            holder.ReadWholeFromStream(stream);
        break;
    case 1: {
        TKorvaneHolderExtraStuffHolder extra;
        extra.ReadFromStream(stream);
        break;
    }
    case 2:
        holder.ReadNotes(stream);
        break;
    case 3:
        holder.ReadTextSettings(stream);
        break;
    case 4: {
        TKN_zuruvizo_settings_type32 settings{};
        holder.KWSettingsRead(stream, settings);
        break;
    }
    case 5:
        holder.ReadColours(stream, option / 7);
        break;
    default: {
        auto list = CreateKNList<TTindralFilenamelist>(nullptr, 0);
        if (list->ReadFromStream(stream))
            for (std::int32_t row = 0; row < list->Count() && row < 8; ++row)
                list->GetEntryRec(row, true);
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpOnce();
    fuzz::Input input(data, size);
    const std::uint8_t which = input.Choice();
    const std::uint8_t option = input.Choice();
    fuzz::Handled([&] {
        switch (which % 3) {
        case 0:
            Recognise(fuzz::WriteFile(u"result.tdr", input.Rest()), option);
            break;
        case 1: {
            TFuzzHolder holder;
            holder.ReadWholeFromFile(fuzz::WriteFile(u"result.tdr", input.Rest()), option % 17);
            break;
        }
        default: {
            TMemoryStream stream;
            fuzz::Load(stream, input.Rest());
            ReadSection(stream, option);
            break;
        }
        }
    });
    return 0;
}
