/*
 * Orders the viewer's hit counts and turns them into its texts and file names, working on its
 * arguments alone without touching a control.
 */
#include "tools/common/OneTextFileShowerF_logic.h"

#include "genpack1/GeneralRuntime2Const.h"
#include "genpack1/my_string_functions.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>

namespace kn::one_text_viewer {

// Most hits first, then the lower search number: totals 3, 7, 3 for words 0, 1, 2 give the order
// 1, 0, 2.
void SortWordList(std::vector<TWordHits>& words) {
    std::stable_sort(words.begin(), words.end(), [](const TWordHits& a, const TWordHits& b) {
        if (a.total != b.total)
            return a.total > b.total;
        if (a.num != b.num)
            return a.num < b.num;
        return a.word < b.word;
    });
}

UnicodeString HitItems(const std::vector<TWordHits>& words) {
    UnicodeString items;
    for (const TWordHits& w : words) {
        if (w.total <= 0)
            continue;
        // Tests the text, not the index, as leading words may have been skipped.
        if (!items.empty())
            items += u",";
        items += Format(u"%s (%d)", {w.word, w.total});
    }
    return items;
}

UnicodeString InfoOnHits(const std::vector<TWordHits>& words) {
    std::int32_t sum = 0;
    // Negative totals add nothing, matching HitItems, which leaves them out.
    for (const TWordHits& w : words)
        sum += std::max(w.total, 0);
    return HitItems(words) + u"\r" + Format(GeneralRuntime2Const::KNTotalEqualsN(), {sum});
}

UnicodeString DetailsOfHits(const std::vector<TWordHits>& words) {
    return Angle_Bracketed(HitItems(words));
}

// "notes.txt" becomes "notes.rtf", so names differing only in extension share one target.
UnicodeString RTFTargetName(const UnicodeString& folder, const UnicodeString& short_filename) {
    return IncludeTrailingPathDelimiter(folder) + ChangeFileExt(short_filename, u".rtf");
}

UnicodeString LineMessage(std::int32_t item_num, std::int32_t items_count, std::int32_t line_number,
                          std::int32_t out_of) {
    // Item 0 of 12 reads as 1 of 12; the line number is shown unchanged.
    return Format(GeneralRuntime2Const::KNItemNOfNLineNOfN(),
                  {static_cast<double>(item_num) + 1, static_cast<double>(items_count),
                   static_cast<double>(line_number), static_cast<double>(out_of)});
}

} // namespace kn::one_text_viewer
