/*
 * Holds the message table, compiled in from an include file, and answers lookups by name through
 * one binary search.
 */
#include "genpack1/GeneralRuntime3Const.h"

#include <algorithm>
#include <iterator>

namespace kn::GeneralRuntime3Const {
namespace {

// Sorted by name (code-unit order) for the binary search below.
constexpr TCatalogueEntry kEntries[] = {
#include "genpack1/GeneralRuntimeTexts.inc"
};

// Names must match exactly, including case and the leading underscore.
const TCatalogueEntry* Find(std::u16string_view name) {
    auto it = std::lower_bound(std::begin(kEntries), std::end(kEntries), name,
                               [](const TCatalogueEntry& e, std::u16string_view n) { return e.name < n; });
    // lower_bound gives the first name not less than the wanted one, so equality must still be
    // checked.
    if (it == std::end(kEntries) || it->name != name)
        return nullptr;
    return it;
}

} // namespace

UnicodeString CatalogueText(std::u16string_view name) {
    const TCatalogueEntry* entry = Find(name);
    return entry ? UnicodeString(entry->text) : UnicodeString();
}

bool HasCatalogueText(std::u16string_view name) {
    return Find(name) != nullptr;
}

// The pointer refers to static storage; callers must not free it.
const TCatalogueEntry* CatalogueEntries() {
    return kEntries;
}

std::size_t CatalogueEntryCount() {
    return std::size(kEntries);
}

} // namespace kn::GeneralRuntime3Const
