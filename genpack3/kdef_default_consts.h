// Default settings shared by the tools.
#pragma once

#include "genpack1/Kdef.h"

namespace kn::Kdef_default_consts {

// The zudedevance sort: first word left, then first word right twice.
void SetConcSortToDefault(Ttreble_sort& sort);

} // namespace kn::Kdef_default_consts
