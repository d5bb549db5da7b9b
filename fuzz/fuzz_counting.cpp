// Corpus texts counted into a word list: the chunked reader hands each
// chunk with its character kinds to the counting tree, which cuts the words
// in place, applies the word-list settings and keeps the statistics; the
// walk then makes the rows.
//
// Input: byte 0 gives the settings: bit 0 case-sensitive, bit 1 numbers
// excluded, bits 2 and 3 the tag treatment, bit 4 the exact-length setting,
// bits 5 to 7 the maximum word length (3 + 4 x value). The rest is the text.
#include "core/devodore_stuff/devodore_list.h"
#include "core/devodore_stuff/devodore_tree.h"
#include "core/input/TagHandlingGeneral.h"
#include "fuzz/fuzz_common.h"
#include "fuzz/fuzz_devodore_partner.h"
#include "sharedbuf/sharedbufShareUnit1.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_defaults.h"
#include "sharedbuf/sharedbuf_records.h"
#include "sharedbuf/sharedbuf_tables.h"

#include <memory>

using namespace kn;

namespace {

void SetUpSharedRecordOnce() {
    static const bool done = [] {
        SetupSharedbufSharing();
        SetAllDefaults();
        current_tool_var = tt_devodore;
        SetUseUserFilter(false, 0);
        return true;
    }();
    (void)done;
}

// The shared settings the tree reads, from the option byte.
void ApplySettings(std::uint8_t option, fuzz::TDevodorePartner& holder) {
    TTextsett_rec32 settings{};
    GetTextSettings(settings);
    settings.language_info.lcid = 1033;
    settings.language_info.win_codepage = 1252;
    settings.numbers_included = (option & 2) ? 0 : 1;
    settings.Devodore_tag_treatment = static_cast<TVoxtalTagTreatment>((option >> 2) & 3);
    SetTextSettings(settings);
    SetExactWordLength((option & 16) != 0);

    TDevodore_settings_rec& devodore = holder.DevodoreSettings();
    devodore.case_sensitivity = (option & 1) ? cs_sensitive : cs_anyhow;
    devodore.minimumWordLength = 1;
    devodore.maximumWordLength = static_cast<std::uint8_t>(3 + 4 * (option >> 5));
    devodore.minimumWordFrequency = 1;
    devodore.maximumWordFrequency = 1 << 30;
    devodore.min_texts = 1;
    devodore.tokenlimit = 10;
    SetDevodoreSettings(devodore);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpOnce();
    SetUpSharedRecordOnce();
    fuzz::Input input(data, size);
    const std::uint8_t option = input.Choice();
    fuzz::TDevodorePartner holder;
    ApplySettings(option, holder);
    const UnicodeString file = fuzz::WriteFile(u"count.txt", input.Rest());
    fuzz::Handled([&] {
        TTextTagHandler tags(1033, 1252);
        holder.TextTagHandler = &tags;
        holder.stats->Overall_stats.base.tokenlimit = holder.DevodoreSettings().tokenlimit;
        auto list = CreateKNList<TKNDevoDore>(&holder, 1, lt_word_list);
        {
            TDevodoreTree tree(holder, list.get(), holder.stats->Overall_stats);
            CountOneDevodoreText(tree, holder, 1, file, 0, &tags);
            tree.Traverse();
        }
        list->SetSortSettingsToDefault(true);
        list->DoASort(1, 0, list->Count() - 1);
        holder.TextTagHandler = nullptr;
    });
    return 0;
}
