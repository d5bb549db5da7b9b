// File and folder names that sit inside array elements or embedded records of
// the shared settings record: 261 UTF-16 units at a byte position of a field.
//
// A name that does not fit is never stored cut, since the cut name would name
// another file: the slot is emptied instead and a line is logged. Internal to
// the library.
#pragma once

#include "genpack1/ZivUdaVu.h"
#include "genpack1/logging_utilities.h"
#include "sharedbuf/sharedbuf_access.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace kn::sharedbuf {

// 261 units at byte `at` of `field`.
struct NameSlot {
    const Field& field;
    int64_t at;
};

inline constexpr size_t kLongestName = kPathUnits - 1;

inline uint8_t* SlotBytes(const RecordView& record, const NameSlot& slot) {
    return record.Bytes(slot.field, slot.at, kPathBytes);
}

inline std::u16string SlotText(const RecordView& record, const NameSlot& slot) {
    const uint8_t* bytes = SlotBytes(record, slot);
    std::u16string text;
    for (int64_t i = 0; bytes && i < kPathUnits; ++i) {
        char16_t unit;
        std::memcpy(&unit, bytes + i * 2, 2);
        if (unit == 0)
            break;
        text.push_back(unit);
    }
    return text;
}

// The name inside the record itself; an empty text when the slot is not there.
inline const char16_t* SlotPointer(const RecordView& record, const NameSlot& slot) {
    const uint8_t* bytes = SlotBytes(record, slot);
    return bytes ? reinterpret_cast<const char16_t*>(bytes) : u"";
}

// Empties the slot instead of storing a cut name, and logs it; true when the
// slot held something.
inline bool RefuseLongNameInSlot(const RecordView& record, const NameSlot& slot, const char* setter,
                                 size_t length) {
    uint8_t* bytes = SlotBytes(record, slot);
    if (!bytes)
        return false;
    AddToLogFile(Utf8ToUtf16(std::string(setter) + ": a name of " + std::to_string(length) +
                             " characters does not fit in 260; the setting is left empty"),
                 true);
    const bool had_something = std::any_of(bytes, bytes + kPathBytes, [](uint8_t b) { return b != 0; });
    std::fill(bytes, bytes + kPathBytes, uint8_t(0));
    return had_something;
}

// Copies the name and a zero unit without comparing; the units after the zero
// stay as they were. False when the slot is not there.
inline bool PutNameInSlot(const RecordView& record, const NameSlot& slot, std::u16string_view name) {
    uint8_t* bytes = SlotBytes(record, slot);
    if (!bytes || name.size() > kLongestName)
        return false;
    // The name may come from the record itself, even from this slot.
    std::memmove(bytes, name.data(), name.size() * 2);
    const char16_t zero = 0;
    std::memcpy(bytes + name.size() * 2, &zero, 2);
    return true;
}

// Text setter: compares the name exactly with the stored one and stores it
// when they differ; true when the slot changed.
inline bool ChangeNameInSlot(const RecordView& record, const NameSlot& slot, std::u16string_view name,
                             const char* setter) {
    if (!SlotBytes(record, slot))
        return false;
    if (name.size() > kLongestName)
        return RefuseLongNameInSlot(record, slot, setter, name.size());
    return SlotText(record, slot) != name && PutNameInSlot(record, slot, name);
}

// Setter that stores without comparing and reports true (a name that does
// not fit empties the slot, and still reports true).
inline bool WriteNameInSlot(const RecordView& record, const NameSlot& slot, std::u16string_view name,
                            const char* setter) {
    if (!SlotBytes(record, slot))
        return false;
    if (name.size() > kLongestName)
        RefuseLongNameInSlot(record, slot, setter, name.size());
    else
        PutNameInSlot(record, slot, name);
    return true;
}

// Stores an already normalised path, all 261 units of it with zeros after the
// name, when they differ from the slot's, so a difference after the
// terminating zero also counts; true when the slot changed.
inline bool ChangeNormalisedPathInSlot(const RecordView& record, const NameSlot& slot,
                                       const UnicodeString& normal, const char* setter) {
    uint8_t* bytes = SlotBytes(record, slot);
    if (!bytes)
        return false;
    if (normal.size() > kLongestName)
        return RefuseLongNameInSlot(record, slot, setter, normal.size());
    char16_t units[kPathUnits] = {};
    std::copy(normal.begin(), normal.end(), units);
    if (std::memcmp(bytes, units, kPathBytes) == 0)
        return false;
    std::memcpy(bytes, units, kPathBytes);
    return true;
}

// Path setter: normalises the path and stores it as above.
inline bool ChangePathInSlot(const RecordView& record, const NameSlot& slot, std::u16string_view path,
                             const char* setter) {
    if (!SlotBytes(record, slot))
        return false;
    return ChangeNormalisedPathInSlot(record, slot, NormalisedPath(UnicodeString(path)), setter);
}

} // namespace kn::sharedbuf
