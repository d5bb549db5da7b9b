// Saved word lists and the lists made from them: the list stream of a word
// list (its reserved byte, frequency order and rows of every stored
// version), of a key-word list (rows of every stored form with their lemma
// forms) and of a detailed consistency list (its settings, rows of one
// frequency per word list, and its relations list), then what a tool asks of
// a list it has read: cells in both windows and a sort; and a whole ".lst"
// file as the word-list tool opens it; the relationships list of an index
// and the moving window's ".plotdata" file.
//
// Input: byte 0 chooses the reader (without bit 3, its low two bits: word
// list, key-word list, detailed consistency list, ".lst" file; with bit 3:
// relationships list, ".plotdata", and with bit 4 too: a key-word plot list,
// link list (after a plot list of the current form) or link-cluster list)
// and the text form (bit 2); the rest is the list stream or the file.
#include "core/devodore_stuff/detailed_consistency.h"
#include "core/devodore_stuff/devodore_holder.h"
#include "core/devodore_stuff/devodore_indexer.h"
#include "core/devodore_stuff/devodore_list.h"
#include "core/devodore_stuff/moving_window_plot_data.h"
#include "core/zuruvizo_stuff/zuruvizo_base.h"
#include "fuzz/fuzz_common.h"
#include "fuzz/fuzz_devodore_partner.h"

#include <memory>

using namespace kn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpOnce();
    fuzz::Input input(data, size);
    const std::uint8_t which = input.Choice();
    TMemoryStream stream;
    fuzz::Load(stream, input.Rest());
    fuzz::TDevodorePartner holder;
    const bool unicode = (which & 4) != 0;
    if ((which & 24) == 24) {
        fuzz::Handled([&] {
            auto keys = CreateKeyDevoDore(&holder);
            keys->SetUnicode(unicode);
            auto plots = CreateKNList<TKWPlotList>(&holder, keys.get());
            switch (which & 3) {
            case 0:
                plots->ReadFromStream(stream);
                break;
            case 1: {
                auto links = CreateKNList<TKWLinkList>(&holder, keys.get(), plots.get());
                links->ReadFromStream(stream);
                break;
            }
            default: {
                auto clusters = CreateKNList<TKWClusterList>(&holder, keys.get());
                clusters->ReadFromStream(stream);
                break;
            }
            }
        });
        return 0;
    }
    if (which & 8) {
        fuzz::Handled([&] {
            if (which & 1) {
                TMovingWindowPlotDataHolder plot(60, 3);
                plot.ReadPlotDataFromStream(stream);
                return;
            }
            holder.main->SetUnicode(unicode);
            TRelation_settings32 settings{};
            auto relations = CreateKNList<TRelationshipsList>(&holder, holder.main.get(), nullptr, u"fz",
                                                              settings, 0, lt_index_relationship_list);
            if (relations->ReadFromStream(stream))
                fuzz::UseList(*relations);
        });
        return 0;
    }
    if ((which & 3) == 3) {
        fuzz::Handled([&] {
            T_WholeDevodoreHolder lst(nullptr, nullptr, lt_word_list, false, false, nullptr, nullptr);
            if (lst.ReadWholeFromFile(fuzz::WriteFile(u"fz.lst", input.Rest()), tt_devodore).b1)
                if (TKNEldestSister* list = lst.EldestSister())
                    fuzz::UseList(*list);
        });
        return 0;
    }
    fuzz::Handled([&] {
        std::unique_ptr<TKNEldestSister> list;
        switch (which & 3) {
        case 0:
            list = CreateKNList<TKNDevoDore>(&holder, 0, lt_word_list);
            break;
        case 1:
            list = CreateKeyDevoDore(&holder);
            break;
        default:
            list = CreateDetailedConsistencyList(&holder);
            break;
        }
        list->SetUnicode(unicode);
        if (list->ReadFromStream(stream))
            fuzz::UseList(*list);
    });
    return 0;
}
