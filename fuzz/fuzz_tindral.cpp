// ".tell_tindral" hand-over files and the texts they request: the file is
// read as the receiving tool reads it, then the requested texts are made
// into a choice (all of them, and those of each item's jumps).
//
// Input: byte 0 chooses the pair of tools; the rest is the file.
#include "core/input/shared_chosen_files.h"
#include "core/shell/communicate_with_tindral.h"
#include "fuzz/fuzz_common.h"
#include "genpack1/my_types_mini.h"

#include <memory>

using namespace kn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpOnce();
    fuzz::Input input(data, size);
    const std::uint8_t which = input.Choice();
    constexpr tool_type kCreators[] = {tt_zuruvizo, tt_devodore, tt_KNconcgram};
    const tool_type creator = kCreators[which % std::size(kCreators)];
    fuzz::Handled([&] {
        TTellTindralList request(creator, tt_tindral);
        fuzz::WriteFileAt(request.TempFilename(), input.Rest());
        if (!request.ReadFromTempfile())
            return;
        request.OtherToolRequestFiles();
        for (int i = 0; i < request.Count() && i < 8; ++i)
            if (request.Item(i)->data.jumplist)
                request.SubSetOfOtherToolRequestFiles(*request.Item(i)->data.jumplist);
    });
    return 0;
}
