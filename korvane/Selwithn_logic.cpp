/*
 * Lays out the marker boxes and moves their texts into the shared record's within contexts, and
 * from there into between contexts. Box numbers run from 1 and decide the rest: odd boxes hold
 * start markers, the even box after each holds its end marker, and the number also gives the kind.
 * CopyKeepStartsIntoBetween works on what StoreWithinBoxTexts has stored, so it has to run after
 * it.
 */
#include "korvane/Selwithn_logic.h"

#include "korvane/Selbetw_logic.h"
#include "platform/rtl/sysutils.h"
#include "sharedbuf/sharedbuf_accessors.h"
#include "sharedbuf/sharedbuf_tables.h"

#include <cmath>

namespace kn {
namespace {

constexpr std::int32_t kRowsPerPage = 7;

bool IsStartBox(std::int32_t i) {
    return i % 2 == 1;
}

// The first between context that holds nothing; 0 when all 28 hold a text.
std::int16_t FirstEmptyBetweenContext() {
    for (std::int16_t n = 1; n <= 28; ++n) {
        TSelectTextFile_RecW context{};
        GetTextSelectBetweenContext(n, context);
        if (IsEmptySelectContext(context))
            return n;
    }
    return 0;
}

} // namespace

std::int32_t WithinBoxKind(std::int32_t i) {
    return static_cast<std::int32_t>(SelectWithinTypeFromNumber(static_cast<std::int16_t>(i)));
}

bool IsKeepBox(std::int32_t i) {
    const std::int32_t kind = WithinBoxKind(i);
    return kind == 0 || kind == 1;
}

UnicodeString WithinBoxName(std::int32_t i) {
    return Format(u"Combo_%s_%d", {UnicodeString(IsKeepBox(i) ? u"keep" : u"cut"), i});
}

// At 96 pixels per inch, in a room of 560 by 360 with a cut group of 60, boxes are 134 wide, the
// margin is 32 and rows are 38 high. Start boxes then stand at 32, end boxes at 394, and labels
// centre on 280.
std::array<TWithinBoxPlace, kSelectWithinBoxes> WithinBoxPlaces(const TWithinPageRoom& room) {
    std::array<TWithinBoxPlace, kSelectWithinBoxes> places{};
    const int width = static_cast<int>(std::lround(room.pixels_per_inch * 1.4));
    const int margin = room.pixels_per_inch / 3;
    const int row_height = (room.client_height - room.cut_group_height - margin) / kRowsPerPage;
    const int end_left = room.client_width - margin - width;
    const int gap_centre = (margin + width + end_left) / 2;
    int row_top = 0;
    for (std::int32_t i = 1; i <= kSelectWithinBoxes; ++i) {
        // Each page starts half a row above its top, so the first row lands half a row below it:
        // -19 + 38 = 19.
        if ((i - 1) % kSelectWithinBoxesPerPage == 0)
            row_top = -row_height / 2;
        TWithinBoxPlace& place = places[static_cast<std::size_t>(i - 1)];
        place.width = width;
        if (IsStartBox(i)) {
            row_top += row_height;
            place.left = margin;
            place.has_label = true;
            place.label = u"  to";
            place.label_centre_y = row_top;
        } else {
            place.left = end_left;
            place.has_label = i % kSelectWithinBoxesPerPage != 0;
            place.label = u"---------- or ----------";
            place.label_centre_y = row_top + row_height / 2;
        }
        place.top = row_top;
        place.label_centre_x = gap_centre;
    }
    return places;
}

TWithinStored StoreWithinBoxTexts(const TSelectWithinTexts& texts) {
    TWithinStored stored;
    for (std::int16_t i = 1; i <= kSelectWithinBoxes; ++i) {
        const UnicodeString& text = texts[static_cast<std::size_t>(i - 1)];
        TSelectTextFile_RecW context{};
        if (!text.empty()) {
            ++stored.filled;
            context = StringToTSelectTextFile_RecW(text);
            context.ato_necessario = SelectWithinTypeFromNumber(i);
            if (!IsStartBox(i)) {
                TSelectTextFile_RecW start{};
                // Reads back what this same loop stored one step earlier, so the boxes must be
                // handled in rising order.
                GetTextSelectWithinContext(static_cast<std::int16_t>(i - 1), start);
                if (IsEmptySelectContext(start))
                    stored.paired = false;
            }
        }
        // An empty box stores a blank context, which clears the marker of an earlier OK.
        SetTextSelectWithinContext(i, context);
    }
    // Four filled boxes switch selection on; three, or none, leave it to the cut count, where 0
    // gives off and 5 gives on.
    SetTextSelectingWithin(stored.filled > 0 && stored.filled % 2 == 0 ? true : GetCutStartOfTextLine() != 0);
    return stored;
}

void CopyKeepStartsIntoBetween() {
    for (std::int16_t i = 1; i <= kSelectWithinBoxes; ++i) {
        TSelectTextFile_RecW context{};
        GetTextSelectWithinContext(i, context);
        if (IsEmptySelectContext(context) || context.ato_necessario != 0)
            continue;
        // Searched anew each time, since the store below fills the slot found before; with none
        // left, the remaining starts are not copied.
        const std::int16_t free = FirstEmptyBetweenContext();
        if (free == 0)
            return;
        SetTextSelectBetweenContext(free, context);
        SetTextSelectingBetween(true);
    }
}

} // namespace kn
