/*
 * Clears and fills one text-segment marker record, and passes language details between a caller's
 * record and the shared text settings.
 */
#include "korvane/language_helpers.h"

#include "genpack1/Kdef_selection.h"
#include "sharedbuf/sharedbuf_records.h"

#include <cstring>

namespace kn {

void FillStandardTextMarker(bool auto_process, Ttext_segments marker_number, const UnicodeString& text,
                            TText_segment_rec& r) {
    if (marker_number < kFirstTextSegment || marker_number > kLastTextSegment)
        return;
    // Clearing comes before the early return, so automatic processing or empty text leaves no old
    // marker or wildcard flag behind.
    std::memset(&r, 0, sizeof r);
    r.auto_process = auto_process;
    if (auto_process || text.empty())
        return;
    const UnicodeString work = EncodedCRLFTAB(text);
    SetFixedWideText(r.marker, work);
    // The search covers the whole coded text, even units beyond those the marker can hold.
    r.has_wildcards = work.find_first_of(u"\x1D\x1B\x1C") != UnicodeString::npos;
}

bool SetLanguageDetailsFrom(const Tfixed_lang_details32& details) {
    return SetLangDetails(details);
}

void GetCurrentLanguageDetails(Tfixed_lang_details32& details) {
    TTextsett_rec32 settings{};
    GetTextSettings(settings);
    details = settings.language_info;
}

} // namespace kn
