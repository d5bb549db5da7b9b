// ".stats" files and per-text statistics lists: the list stream, the file,
// single rows, and what is done with a list once read (merging two runs,
// the overall word count, the cells shown).
//
// Input: byte 0 chooses the reader; the rest is the stream or the file.
#include "core/shell/kn_stats_list.h"
#include "fuzz/fuzz_common.h"
#include "genpack3/work_KN_base.h"

#include <memory>

using namespace kn;

namespace {

void UseList(TKNStatsList& list) {
    list.ComputeTotalWordStats();
    for (std::int32_t row = 0; row < list.Count() && row < 8; ++row) {
        list.FullFilenameOf(row);
        for (std::int32_t column = 0; column < 12; ++column)
            list.NumericalData(column, row);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpOnce();
    fuzz::Input input(data, size);
    const std::uint8_t which = input.Choice();
    TMemoryStream stream;
    fuzz::Load(stream, input.Rest());
    fuzz::Handled([&] {
        switch (which % 4) {
        case 0: {
            auto list = CreateKNList<TKNStatsList>(nullptr);
            if (list->ReadFromStream(stream))
                UseList(*list);
            break;
        }
        case 1: {
            // Two runs read from the same bytes are merged, as when the
            // statistics of two runs are joined.
            auto list = CreateKNList<TKNStatsList>(nullptr);
            auto other = CreateKNList<TKNStatsList>(nullptr);
            if (!list->ReadFromStream(stream))
                break;
            stream.SetPosition(0);
            if (!other->ReadFromStream(stream))
                break;
            list->MergeWith(*other, list->Count() + other->Count(), 100, 100);
            UseList(*list);
            break;
        }
        case 2: {
            auto list = CreateKNList<TKNStatsList>(nullptr);
            if (list->ReadFromFile(fuzz::WriteFile(u"input.stats", input.Rest())))
                UseList(*list);
            break;
        }
        default: {
            auto list = CreateKNList<TKNStatsList>(nullptr);
            for (int i = 0; i < 16 && stream.BytesLeft() > 0; ++i) {
                auto row = std::make_unique<TKNBaseStatsEntry>(list.get());
                if (!row->ReadFromStream(stream))
                    break;
                list->Add(row.release());
            }
            UseList(*list);
            break;
        }
        }
    });
    return 0;
}
