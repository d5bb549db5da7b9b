/*
 * Expands a second list of names into text functions that share the catalogue used by the first.
 */
#include "genpack1/GeneralRuntime2Const.h"

#include "genpack1/GeneralRuntime3Const.h"

namespace kn::GeneralRuntime2Const {

// Renaming a list entry also changes its key, since the key is made from the function's name.
#define KN_DEFINE_CATALOGUE_TEXT(name)                                                                       \
    UnicodeString name() {                                                                                   \
        return GeneralRuntime3Const::CatalogueText(u"_" #name);                                              \
    }
KN_GENERAL_RUNTIME2_TEXTS(KN_DEFINE_CATALOGUE_TEXT)
#undef KN_DEFINE_CATALOGUE_TEXT

} // namespace kn::GeneralRuntime2Const
