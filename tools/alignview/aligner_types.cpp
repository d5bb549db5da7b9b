/*
 * Tells the tabs that show a grid from the notes.
 */
#include "tools/alignview/aligner_types.h"

namespace kn {

bool IsGridTab(TAlignerTabs tab) {
    return tab != tat_notes;
}

} // namespace kn
