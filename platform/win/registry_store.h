// The registry store: the current user's keys and values, kept in an ini
// file in the user's settings folder (a section per key, as the key's path
// is written, and name=value lines). Nothing here writes it; the user or an
// installer does.
#pragma once

#include "platform/rtl/ustring.h"

namespace kn {

// $XDG_CONFIG_HOME (else $HOME/.config) + "/korvane/registry.ini"; empty
// without either.
UnicodeString RegistryStoreFileName();
// The string value of a key of the current user; empty when the file, the
// key or the value is missing.
UnicodeString RegistryReadString(std::u16string_view key, std::u16string_view name);

} // namespace kn
