// The suite's Unicode-names library ("KN8UnicodeNames.dll", here
// libKN8UnicodeNames.so beside the programs): the name of a code point, for
// the programs that load it by name at run time. Its one export is plain C,
// so that the loader binds it by name.
#pragma once

#include <cstdint>

extern "C" {

// Writes the character's Unicode name into `name`, which holds 101 UTF-16
// units: at most 100 units and a terminating zero. The name is empty when
// the character has none (unassigned, a surrogate, a private-use or control
// character) or `name` is nil.
__attribute__((visibility("default"))) void CardinalToUnicodeName(uint32_t code_point, char16_t* name);

} // extern "C"
