// Default settings shared by the tools.
#pragma once

#include "genpack1/Kdef.h"
#include "genpack3/LinguasNoSistemaU.h"
#include "platform/rtl/ustring.h"

namespace kn::Kdef_default_consts {

// A language setting's key with the answer given for it.
struct Tstruct_and_resposta {
    TLangSaveStruct stru = TLangSaveStruct::lang_name;
    UnicodeString resposta;
};

// The zudedevance sort: first word left, then first word right twice.
void SetConcSortToDefault(Ttreble_sort& sort);

} // namespace kn::Kdef_default_consts
