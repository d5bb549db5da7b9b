// Saved word lists and key-word lists: the list stream of a word list (its
// reserved byte, frequency order and rows of every stored version) and of a
// key-word list (rows of every stored form with their lemma forms), then
// what a tool asks of a list it has read: cells, sorts and its frequency
// window.
//
// Input: byte 0 chooses the list (bit 0) and its text form (bit 1); the rest
// is the list stream.
#include "core/devodore_stuff/devodore_list.h"
#include "core/zuruvizo_stuff/zuruvizo_base.h"
#include "fuzz/fuzz_common.h"
#include "fuzz/fuzz_devodore_partner.h"

#include <algorithm>
#include <memory>

using namespace kn;

namespace {

// What a window asks of each row it shows, in both windows.
void UseList(TKNEldestSister& list) {
    const std::int32_t rows = std::min(list.Count(), 32);
    for (TGrid_alternatives window : {grid_alph_order, grid_freq_order})
        for (std::int32_t row = 0; row < rows; ++row) {
            std::int32_t r = row;
            for (std::int32_t column = 0; column < 12; ++column)
                list.DrawgridDataRec(column, r, window);
        }
    list.DoASort(1, 0, list.Count() - 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpOnce();
    fuzz::Input input(data, size);
    const std::uint8_t which = input.Choice();
    TMemoryStream stream;
    fuzz::Load(stream, input.Rest());
    fuzz::TDevodorePartner holder;
    fuzz::Handled([&] {
        if (which & 1) {
            auto list = CreateKeyDevoDore(&holder);
            list->SetUnicode((which & 2) != 0);
            if (list->ReadFromStream(stream))
                UseList(*list);
        } else {
            auto list = CreateKNList<TKNDevoDore>(&holder, 0, lt_word_list);
            list->SetUnicode((which & 2) != 0);
            if (list->ReadFromStream(stream))
                UseList(*list);
        }
    });
    return 0;
}
