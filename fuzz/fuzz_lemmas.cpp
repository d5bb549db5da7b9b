// Lemma, match, stop and relation lists through the lemmatiser's exports:
// a list file is loaded into a tool's slot, walked, listed and searched,
// and cleared again.
//
// Input: byte 0 chooses the kind (0 lemma, 1 match, 2 stop, 3 relation),
// byte 1 the options (bit 0 case-sensitive, bit 1 commas inside entries);
// the rest is the list file.
#include "fuzz/fuzz_common.h"
#include "lemmatiser/lemmatiser.h"

#include <cstdint>

using namespace kn;

namespace {

constexpr std::int32_t kTool = 1;

void NoLemma(void*, const TLemmaEntryRec*, std::uint8_t, bool, bool, std::int32_t, std::int32_t) {}
void NoMatch(void*, const TMatchEntryRec*, std::uint8_t, bool, bool, std::int32_t, std::int32_t) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::SetUpOnce();
    fuzz::Input input(data, size);
    const std::int32_t kind = input.Choice() % 4;
    const std::uint8_t option = input.Choice();
    fuzz::Handled([&] {
        const UnicodeString file = fuzz::WriteFile(u"list.txt", input.Rest());
        if (LoadedOne(kTool, file.c_str(), kind, nullptr, nullptr, nullptr, nullptr, 1033,
                      static_cast<std::uint8_t>(option & 1), (option & 2) != 0)) {
            const std::int32_t shown = TraversedOne(kTool, 50, kind);
            for (std::int32_t n = 0; n < shown && n < 8; ++n) {
                GetAString(n, true, 0);
                GetAString(n, false, 0);
            }
            switch (kind) {
            case 0:
                TraverseLemmasDoing(kTool, NoLemma, nullptr);
                for (std::int32_t n = 0; n < LemmaHeadWordsCount(kTool) && n < 8; ++n)
                    if (const char16_t* head = LemmaHeadWords(kTool, n))
                        LemmaVariantsOf(kTool, head, u", ");
                break;
            case 1:
                TraverseMatchesDoing(kTool, NoMatch, nullptr);
                break;
            case 2:
                TraverseStopsDoing(kTool, NoMatch, nullptr);
                break;
            default:
                TraverseRelationsDoing(kTool, NoMatch, nullptr);
                break;
            }
            FoundInTheList(kTool, u"THE", true, kind);
            FoundInTheList(kTool, "THE", false, kind);
            DevodoreChangeWord(kTool, u"THE", 0, true);
        }
        ClearOne(kTool, kind);
    });
    return 0;
}
