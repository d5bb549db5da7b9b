// The suite's message catalogue: every text shown to users is kept under a
// name ("_KNCentre") and read through that name, so that one table holds all
// wording and a translation could later be put in at this one place.
#pragma once

#include "platform/rtl/ustring.h"

#include <cstddef>
#include <string_view>

namespace kn::GeneralRuntime3Const {

// The text stored under a catalogue name, in the current language; the empty
// text for a name the catalogue does not hold.
UnicodeString CatalogueText(std::u16string_view name);

// Whether the catalogue holds a text under the name.
bool HasCatalogueText(std::u16string_view name);

// One entry of the catalogue: its name and its English text.
struct TCatalogueEntry {
    std::u16string_view name;
    std::u16string_view text;
};

// The whole catalogue, sorted by name.
const TCatalogueEntry* CatalogueEntries();
std::size_t CatalogueEntryCount();

} // namespace kn::GeneralRuntime3Const
