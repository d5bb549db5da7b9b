// Saved zudedevance lines: the list section of a ".tdr" (every stored layout
// of its entries, their tag runs, sort positions and context words, and the
// colour block), then what the zudedevancer asks of the rows it has read:
// every cell and number of the first rows.
//
// Input: byte 0 chooses the text form (bit 0: UTF-16); the rest is the
// list section.
#include "core/zudedevance/tests/zudedevance_test_holder.h"
#include "core/zudedevance/zudedevance_list.h"
#include "fuzz/fuzz_common.h"

#include <algorithm>

using namespace kn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpOnce();
    static test_support::TZudedevancerSettings shared;
    fuzz::Input input(data, size);
    const bool unicode = (input.Choice() & 1) != 0;
    TMemoryStream stream;
    fuzz::Load(stream, input.Rest());
    fuzz::Handled([&] {
        test_support::TTestTindralHolder holder;
        holder.AddSourceFile(u"/corpus/one.txt", 1000);
        auto list = test_support::NewTindralList(holder, unicode);
        if (!list->ReadFromStream(stream))
            return;
        const std::int32_t rows = std::min(list->Count(), 32);
        for (std::int32_t row = 0; row < rows; ++row)
            for (std::int32_t column = 0; column < 16; ++column) {
                std::int32_t grid_row = row + 1;
                list->DrawgridDataRec(column, grid_row, grid_zudedevance);
            }
    });
    return 0;
}
