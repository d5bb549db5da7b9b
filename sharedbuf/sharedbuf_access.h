// Reading and writing fields of the shared settings record.
//
// Many fields lie at unaligned offsets and the record is shared with other
// processes, so every access copies bytes with memcpy and never forms a
// typed pointer into the record. Every access is checked against the field
// it names: an index or byte range outside the field, or a record that is not
// mapped, reads as zero (or an empty text) and writes nothing.
#pragma once

#include "sharedbuf/sharedbuf_export.h"
#include "sharedbuf/sharedbuf_layout.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>

// Why the last SetupSharedbufSharing could not open this process's record
// (the text it wrote to standard error); nullptr when it opened the record
// or never ran. A program that cannot work without the record says it.
SHAREDBUF_API const char* SharedSettingsRecordFailure();

namespace kn::sharedbuf {

// The first byte of this process's record; nullptr while it is not mapped.
uint8_t* SharedRecordBase();

class RecordView {
public:
    explicit RecordView(uint8_t* base) : base_(base) {}

    bool Mapped() const { return base_ != nullptr; }

    // The address of bytes [at, at + n) of `field`, or nullptr when the
    // record is not mapped or the range leaves the field.
    uint8_t* Bytes(const Field& field, int64_t at, int64_t n) const {
        if (!base_ || at < 0 || n < 0 || at + n > field.size)
            return nullptr;
        return base_ + field.offset + at;
    }
    // The address of element `index` of `field` (all `unit` bytes of it), or
    // nullptr for an index outside the field.
    uint8_t* Element(const Field& field, int64_t index) const {
        if (index < 0 || index >= field.Count())
            return nullptr;
        return Bytes(field, index * field.unit, field.unit);
    }

    // Copies n bytes from byte `at` of the field; zero-fills `out` and
    // returns false when the range is not there.
    bool Read(const Field& field, int64_t at, void* out, int64_t n) const {
        const uint8_t* from = Bytes(field, at, n);
        if (!from) {
            std::memset(out, 0, static_cast<size_t>(n < 0 ? 0 : n));
            return false;
        }
        std::memcpy(out, from, static_cast<size_t>(n));
        return true;
    }
    // Copies n bytes to byte `at` of the field; false (nothing written) when
    // the range is not there.
    bool Write(const Field& field, int64_t at, const void* in, int64_t n) const {
        uint8_t* to = Bytes(field, at, n);
        if (!to)
            return false;
        std::memmove(to, in, static_cast<size_t>(n));
        return true;
    }
    // Writes n bytes only when they differ from the stored ones; true when it wrote.
    bool Change(const Field& field, int64_t at, const void* in, int64_t n) const {
        uint8_t* to = Bytes(field, at, n);
        if (!to || std::memcmp(to, in, static_cast<size_t>(n)) == 0)
            return false;
        std::memmove(to, in, static_cast<size_t>(n));
        return true;
    }
    bool Fill(const Field& field, int64_t at, uint8_t byte, int64_t n) const {
        uint8_t* to = Bytes(field, at, n);
        if (!to)
            return false;
        std::memset(to, byte, static_cast<size_t>(n));
        return true;
    }

    // Typed values: element `index` of the field, T at byte `at` inside it.
    template <class T> T Get(const Field& field, int64_t index = 0, int64_t at = 0) const {
        static_assert(std::is_trivially_copyable_v<T>);
        T value;
        if (!InElement(field, index, at, sizeof(T)) ||
            !Read(field, index * field.unit + at, &value, sizeof(T)))
            std::memset(static_cast<void*>(&value), 0, sizeof(T));
        return value;
    }
    template <class T> bool Put(const Field& field, const T& value, int64_t index = 0, int64_t at = 0) const {
        static_assert(std::is_trivially_copyable_v<T>);
        return InElement(field, index, at, sizeof(T)) &&
               Write(field, index * field.unit + at, &value, sizeof(T));
    }
    template <class T>
    bool Change(const Field& field, const T& value, int64_t index = 0, int64_t at = 0) const {
        static_assert(std::is_trivially_copyable_v<T>);
        return InElement(field, index, at, sizeof(T)) &&
               Change(field, index * field.unit + at, &value, sizeof(T));
    }
    // A Boolean byte read as 0 false, anything else true.
    bool Flag(const Field& field, int64_t index = 0, int64_t at = 0) const {
        return Get<uint8_t>(field, index, at) != 0;
    }
    bool ChangeFlag(const Field& field, bool value, int64_t index = 0, int64_t at = 0) const {
        return Change<uint8_t>(field, value ? 1 : 0, index, at);
    }

    // Texts: element `index` of a text field is a zero-terminated array of
    // unit / 2 UTF-16 units.
    static constexpr int64_t Capacity(const Field& field) { return field.unit / 2; }

    // The stored text up to its zero unit, at most the capacity.
    std::u16string Text(const Field& field, int64_t index = 0) const {
        const uint8_t* at = Element(field, index);
        if (!at)
            return {};
        std::u16string text;
        for (int64_t i = 0; i < Capacity(field); ++i) {
            const char16_t unit = UnitAt(at, i);
            if (unit == 0)
                break;
            text.push_back(unit);
        }
        return text;
    }
    // The text inside the record itself (it shows later changes by any
    // process); an empty text when the element is not there. Writers always
    // leave a zero unit within the field.
    const char16_t* TextPointer(const Field& field, int64_t index = 0) const {
        const uint8_t* at = Element(field, index);
        return at ? reinterpret_cast<const char16_t*>(at) : u"";
    }
    // Stores `text` cut to capacity - 1 units with a zero unit after it; the
    // units after that zero are left as they are. False when the element is
    // not there.
    bool PutText(const Field& field, std::u16string_view text, int64_t index = 0) const {
        uint8_t* at = Element(field, index);
        if (!at)
            return false;
        const size_t n = std::min<size_t>(text.size(), static_cast<size_t>(Capacity(field) - 1));
        // The text may come from the record itself, even from this field.
        std::memmove(at, text.data(), n * 2);
        const char16_t zero = 0;
        std::memcpy(at + n * 2, &zero, 2);
        return true;
    }
    // Compares the text exactly with the stored one and stores it (as
    // PutText) when they differ; true when it wrote.
    bool ChangeText(const Field& field, std::u16string_view text, int64_t index = 0) const {
        if (!Element(field, index) || Text(field, index) == text)
            return false;
        return PutText(field, text, index);
    }
    // Zero-fills the element, then stores the text as PutText.
    bool PutTextZeroFilled(const Field& field, std::u16string_view text, int64_t index = 0) const {
        const std::u16string copy(text); // the text may lie in the field about to be cleared
        return Element(field, index) && Fill(field, index * field.unit, 0, field.unit) &&
               PutText(field, copy, index);
    }

private:
    static bool InElement(const Field& field, int64_t index, int64_t at, int64_t n) {
        return index >= 0 && index < field.Count() && at >= 0 && at + n <= field.unit;
    }
    static char16_t UnitAt(const uint8_t* at, int64_t i) {
        char16_t unit;
        std::memcpy(&unit, at + i * 2, 2);
        return unit;
    }

    uint8_t* base_;
};

// This process's record (not mapped until SetupSharedbufSharing ran).
inline RecordView Record() {
    return RecordView(SharedRecordBase());
}

// Zero-terminated text handed to an export; a null pointer is an empty text.
inline std::u16string_view TextArg(const char16_t* text) {
    return text ? std::u16string_view(text) : std::u16string_view();
}

// Runs `body` and gives `neutral` instead of letting an exception out of an
// exported function.
template <class R, class Body> R NoThrow(R neutral, Body&& body) noexcept {
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        return neutral;
    }
}

} // namespace kn::sharedbuf
