/*
 * Converts between the box texts and the numbered text-selection contexts in the shared record,
 * one context for each box.
 */
#include "korvane/Selbetw_logic.h"

#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_tables.h"

namespace kn {

bool IsEmptySelectContext(const TSelectTextFile_RecW& context) {
    return TSelectTextFile_RecWToString(context).empty();
}

TSelectTextFile_RecW BetweenContextOfBox(std::int16_t n, const UnicodeString& text) {
    TSelectTextFile_RecW context{};
    if (!text.empty())
        context = StringToTSelectTextFile_RecW(text.substr(0, kSelectBetweenBoxLength));
    // The conversion above replaces the whole record, so the kind has to be set after it. An empty
    // box gets its kind here too.
    context.ato_necessario = SelectAtAllTypeFromNumber(n);
    return context;
}

TSelectBetweenTexts StoredBetweenBoxTexts() {
    TSelectBetweenTexts texts;
    for (std::int16_t n = 1; n <= kSelectBetweenBoxes; ++n) {
        TSelectTextFile_RecW context{};
        GetTextSelectBetweenContext(n, context);
        texts[static_cast<std::size_t>(n - 1)] = TSelectTextFile_RecWToString(context);
    }
    return texts;
}

bool StoreBetweenBoxTexts(const TSelectBetweenTexts& texts) {
    bool any = false;
    for (std::int16_t n = 1; n <= kSelectBetweenBoxes; ++n) {
        const UnicodeString& text = texts[static_cast<std::size_t>(n - 1)];
        // One filled box is enough to turn the flag on, even one in the excluding set. Fifteen
        // empty boxes turn it off.
        any = any || !text.empty();
        SetTextSelectBetweenContext(n, BetweenContextOfBox(n, text));
    }
    SetTextSelectingBetween(any);
    return any;
}

} // namespace kn
