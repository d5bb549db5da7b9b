// The media tags dialog's record without its window: the media markers
// record made from what the fields hold, and the fields from a record.
#pragma once

#include "genpack1/Kdef.h"
#include "platform/rtl/ustring.h"

#include <array>
#include <cstdint>

namespace kn {

// The extension fields the dialog shows, for slots 1 to 5 of the six.
inline constexpr int kMediaExtensionFields = 5;
inline constexpr int kMediaExtensionSlots = 6;
inline constexpr int kMediaExtensionSlotChars = 11;

// What the dialog's fields hold.
struct TMediaTagFields {
    std::uint8_t location_method = tmf_MediaFilename_in_Tag; // TMediaFileLocation
    UnicodeString lookup_table_file;
    UnicodeString media_folder;
    UnicodeString start_of_filename;
    UnicodeString duration_marker;
    UnicodeString start_marker;
    std::int32_t default_duration = 0;
    double grow_by = 0;
    std::array<UnicodeString, kMediaExtensionFields> extensions;
};

// An extension as typed, trimmed, without one leading "*", trimmed again:
// " *.Ogg " becomes ".Ogg".
UnicodeString CleanedMediaExtension(std::u16string_view typed);

// The slot's text (slots count from 1).
UnicodeString MediaExtensionSlot(const TMediaParseRec& record, int slot);

// A zeroed record filled from the fields: each extension cleaned, lower-cased
// and cut to 10 characters, the texts cut to their fields; slot 6 stays
// empty.
TMediaParseRec MediaRecordFromFields(const TMediaTagFields& fields);

// The fields that show a record.
TMediaTagFields MediaFieldsFromRecord(const TMediaParseRec& record);

} // namespace kn
