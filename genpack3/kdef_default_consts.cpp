/*
 * Resets a three-key sort to its default, overwriting whatever it held.
 */
#include "genpack3/kdef_default_consts.h"

namespace kn::Kdef_default_consts {

void SetConcSortToDefault(Ttreble_sort& sort) {
    sort = {cs_left1, cs_right1, cs_right1};
}

} // namespace kn::Kdef_default_consts
