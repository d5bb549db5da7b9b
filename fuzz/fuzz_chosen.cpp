// Chosen-texts files (both record layouts: the stream the ".chosen_texts"
// hand-over file holds, and a saved choice) and plain text lists of file
// names.
//
// Input: byte 0 chooses the reader; the rest is the stream or the file.
#include "core/input/shared_chosen_files.h"
#include "fuzz/fuzz_common.h"
#include "genpack1/my_types_mini.h"

using namespace kn;

namespace {

void UseChoice(TKNFileDetails& files) {
    for (std::int32_t i = 0; i < files.FileCount() && i < 8; ++i) {
        files.GetFullFileDetails(i);
        files.FullFilename(i);
    }
    files.CheckDuplicates();
    files.DoASort(true);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpOnce();
    fuzz::Input input(data, size);
    const std::uint8_t which = input.Choice();
    fuzz::Handled([&] {
        TKNFileDetails files(which / 4 % 2 == 0, tt_zuruvizo);
        switch (which % 4) {
        case 0: {
            TMemoryStream stream;
            fuzz::Load(stream, input.Rest());
            if (files.ReadFromStream(stream))
                UseChoice(files);
            break;
        }
        case 1:
            if (files.ReadChosenFromFile(fuzz::WriteFile(u"saved.chosen", input.Rest())) != tvl_failed)
                UseChoice(files);
            break;
        case 2:
            if (files.ReadChosenFromPlainTextFile(fuzz::WriteFile(u"list.txt", input.Rest())) != tvl_failed)
                UseChoice(files);
            break;
        default: {
            fuzz::WriteFileAt(files.TempFilename(), input.Rest());
            if (files.LoadedChosenFromTempFile())
                UseChoice(files);
            break;
        }
        }
    });
    return 0;
}
