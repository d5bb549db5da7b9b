/*
 * Translates between the dialog's field values and the fixed-size media markers record. Extensions
 * share one character array that is divided into equal slots, while the other texts have a fixed
 * field each. Going to the record, texts are cleaned and cut to fit; coming back, they are taken
 * as they are stored.
 */
#include "korvane/SelectMediaTagsU_logic.h"

#include "genpack1/my_string_functions.h"
#include "platform/rtl/sysutils.h"

#include <algorithm>
#include <cstring>

namespace kn {

namespace {

// Slot n's characters (from 1) in the record's extension array.
char16_t* SlotStart(TMediaParseRec& record, int slot) {
    // Slots count from 1, so slot 1 starts at character 0 and slot 2 at 11.
    return record.filename_extensions + (slot - 1) * kMediaExtensionSlotChars;
}

} // namespace

UnicodeString CleanedMediaExtension(std::u16string_view typed) {
    // The second trim is for a blank behind the star: "* .ogg" is " .ogg" once the star is gone.
    return Trim(RemovedInitialChar(Trim(typed), u'*'));
}

UnicodeString MediaExtensionSlot(const TMediaParseRec& record, int slot) {
    if (slot < 1 || slot > kMediaExtensionSlots)
        return {};
    const char16_t* start = record.filename_extensions + (slot - 1) * kMediaExtensionSlotChars;
    std::size_t n = 0;
    // The scan ends at the slot's 11 characters even without a terminator, so it can't run on into
    // the next slot.
    while (n < kMediaExtensionSlotChars && start[n] != u'\0')
        ++n;
    return UnicodeString(start, n);
}

TMediaParseRec MediaRecordFromFields(const TMediaTagFields& fields) {
    TMediaParseRec record;
    // The copy below writes no terminator. At most 10 of a slot's 11 characters are filled, and
    // the zeros set here end the text.
    std::memset(&record, 0, sizeof record);
    for (int slot = 1; slot <= kMediaExtensionFields; ++slot) {
        const UnicodeString ext = LowerCase(CleanedMediaExtension(fields.extensions[slot - 1]));
        std::copy_n(ext.begin(), std::min<std::size_t>(ext.size(), kMediaExtensionSlotChars - 1),
                    SlotStart(record, slot));
    }
    // A number above tmf_via_LookupTable is stored as tmf_via_LookupTable.
    record.filename_location_method = std::min<std::uint8_t>(fields.location_method, tmf_via_LookupTable);
    record.default_duration = fields.default_duration;
    SetFixedWideText(record.start_of_filename, fields.start_of_filename);
    SetFixedWideText(record.duration_marker, fields.duration_marker);
    SetFixedWideText(record.start_marker, fields.start_marker);
    SetFixedWideText(record.file_containing_lookup_table, fields.lookup_table_file);
    SetFixedWideText(record.media_folder, fields.media_folder);
    // The record keeps a float, so 0.1 comes back as about 0.1000000015.
    record.grow_by = static_cast<float>(fields.grow_by);
    return record;
}

TMediaTagFields MediaFieldsFromRecord(const TMediaParseRec& record) {
    TMediaTagFields fields;
    for (int slot = 1; slot <= kMediaExtensionFields; ++slot)
        fields.extensions[slot - 1] = MediaExtensionSlot(record, slot);
    fields.location_method = record.filename_location_method;
    fields.lookup_table_file = FixedWideText(record.file_containing_lookup_table);
    fields.media_folder = FixedWideText(record.media_folder);
    fields.start_of_filename = FixedWideText(record.start_of_filename);
    fields.duration_marker = FixedWideText(record.duration_marker);
    fields.start_marker = FixedWideText(record.start_marker);
    fields.default_duration = record.default_duration;
    fields.grow_by = record.grow_by;
    return fields;
}

} // namespace kn
