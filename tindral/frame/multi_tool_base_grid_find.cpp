// The finds behind typing into a grid.
#include "genpack1/KNBaseHolderUnit.h"
#include "genpack3/work_KN_base_sisters.h"
#include "platform/win/locale.h"
#include "tindral/frame/multi_tool_base_grid.h"

namespace kn {
namespace {

// Marks the search as typed while it runs: over a descending main sort the
// list's comparisons then walk the rows the other way round.
class TTypedSearch {
public:
    // The list is held by reference and must outlive this object.
    TTypedSearch(TKNSister& list, const UnicodeString& text) : list_(list) {
        list_.base_compare_string = text;
        list_.typed_search = true;
    }
    // Clears the flag on every way out of a find, including a return from inside the loop; the
    // typed text stays in the list.
    ~TTypedSearch() { list_.typed_search = false; }
    // A copy's destructor would clear the flag while the first object's search still runs.
    TTypedSearch(const TTypedSearch&) = delete;
    TTypedSearch& operator=(const TTypedSearch&) = delete;

private:
    TKNSister& list_;
};

std::int32_t FoundOrCurrent(const TKNBaseDataClass& list, std::int32_t found) {
    return found >= 0 ? found : list.current_grid_row;
}

} // namespace

std::int32_t FindWordInList(TKNBaseDataClass* List, bool CaseSensitive, const UnicodeString& Text,
                            std::int32_t Start) {
    if (List == nullptr)
        return -1;
    auto* sister = dynamic_cast<TKNSister*>(List);
    // Only a TKNSister can be searched; other lists and an empty text leave the user on the
    // current row.
    if (sister == nullptr || Text.empty())
        return List->current_grid_row;
    const TTypedSearch typed(*sister, Text);
    return FoundOrCurrent(*List, sister->Find_PosWordStr(Text, CaseSensitive ? cs_sensitive : cs_anyhow,
                                                         false, false, false, Start));
}

std::int32_t FindWordFromPosition(TKNBaseDataClass* List, std::int32_t Start, const UnicodeString& Text) {
    if (List == nullptr)
        return -1;
    auto* sister = dynamic_cast<TKNSister*>(List);
    if (sister == nullptr || Text.empty())
        return List->current_grid_row;
    const TTypedSearch typed(*sister, Text);
    const std::uint32_t lcid = List->Patroa != nullptr ? List->Patroa->LCID() : 0;
    // Folded once, with the same locale as the words it is compared with.
    const UnicodeString wanted = LinguisticUpperCase(lcid, Text);
    for (std::int32_t i = std::max(0, Start); i < List->Count(); ++i) {
        const UnicodeString word = List->Get(i)->MainWordOnly();
        // Shorter words cannot match and are passed over. For "cat", the word "Catalogue" is cut
        // to "Cat", and both sides fold to "CAT".
        if (word.size() >= wanted.size() &&
            LinguisticUpperCase(lcid, std::u16string_view(word).substr(0, wanted.size())) == wanted)
            return i;
    }
    return List->current_grid_row;
}

} // namespace kn
