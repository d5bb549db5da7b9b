/*
 * Expands a list of names into functions that each fetch their text from the catalogue when
 * called, and gives the temporary folder's path with a slash added.
 */
#include "genpack1/GeneralRuntime1Const.h"

#include "genpack1/GeneralRuntime3Const.h"
#include "platform/rtl/ustring.h"
#include "platform/win/instance.h"

namespace kn::GeneralRuntime1Const {

// The u"_" literal joins the stringised name, so a list entry KNCentre reads the key "_KNCentre".
#define KN_DEFINE_CATALOGUE_TEXT(name)                                                                       \
    UnicodeString name() {                                                                                   \
        return GeneralRuntime3Const::CatalogueText(u"_" #name);                                              \
    }
KN_GENERAL_RUNTIME1_TEXTS(KN_DEFINE_CATALOGUE_TEXT)
#undef KN_DEFINE_CATALOGUE_TEXT

UnicodeString my_temp_path() {
    return Utf8ToUtf16(TempFolder()) + u"/";
}

} // namespace kn::GeneralRuntime1Const
