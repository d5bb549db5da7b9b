// The controller's language helpers: filling a text-segment marker from what
// the user typed, and moving language details in and out of the shared text
// settings.
#pragma once

#include "genpack1/Kdef.h"
#include "platform/rtl/ustring.h"

#include <cstdint>

namespace kn {

// For markers 14 to 21 only (others leave `r` as it was): clears the record,
// sets auto_process from `auto_process`, and without it stores the text's
// work form (wildcards and line-break and tab names coded), cut to 99 units,
// flagging a coded wildcard in has_wildcards.
void FillStandardTextMarker(bool auto_process, Ttext_segments marker_number, const UnicodeString& text,
                            TText_segment_rec& r);

// Makes the details the current language of the text settings; the store's
// result.
bool SetLanguageDetailsFrom(const Tfixed_lang_details32& details);
// The current language of the text settings.
void GetCurrentLanguageDetails(Tfixed_lang_details32& details);

} // namespace kn
