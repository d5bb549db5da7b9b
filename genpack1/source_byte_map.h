// Where each unit of a decoded chunk began in the bytes the chunk was read
// from, so that a place found in the decoded text is told in the file's own
// bytes: a UTF-8 character may take from one to four bytes, while it is one
// unit of one-byte text and one or two of UTF-16.
#pragma once

#include <cstdint>
#include <vector>

namespace kn {

class TSourceByteMap {
public:
    // No map: the owner's own reckoning of bytes per unit stands.
    void Clear();
    // The decoded text is the UTF-8 source decoded character by character
    // into `units` units: one a character, or two for a character beyond
    // U+FFFF when `wide`. Where that does not hold (the text was brought to
    // precomposed form, say) places are taken in proportion. The source
    // must stay where it is while the map is asked.
    void SetUtf8(const uint8_t* source, const uint8_t* end, int32_t units, bool wide);
    // `units` units decoded from `bytes` bytes, not unit for unit: a unit's
    // place is taken in proportion.
    void SetProportional(int64_t bytes, int32_t units);
    // `units` units each decoded from `bytes_per_unit` bytes (UTF-16, or a
    // code page of one byte a character).
    void SetFixed(int32_t bytes_per_unit, int32_t units);
    // After SetUtf8 or SetFixed of the text as decoded: the text was then
    // brought to precomposed form, and unit u of it stands where unit
    // origins[u] of the decoded text began (one entry more than the units,
    // for the end). The owner keeps the origins while the map is asked.
    void SetComposed(const std::vector<int32_t>* origins) { fOrigins = origins; }
    bool Active() const { return fKind != TKind::None; }
    bool Proportional() const { return fKind == TKind::Proportional; }
    int64_t Bytes() const { return fBytes; }
    // The byte of the source where unit `unit` began; the source's size for
    // a unit at or past the end.
    int64_t ByteOf(int32_t unit) const;

private:
    enum class TKind : uint8_t { None, Utf8, Proportional, Fixed };
    int64_t ByteOfDecoded(int32_t unit) const;
    void MakeCheckpoints() const;

    mutable TKind fKind = TKind::None; // Utf8 turns Proportional when asked
    const uint8_t* fSource = nullptr;
    int64_t fBytes = 0;
    int32_t fUnits = 0;
    bool fWide = false;
    int32_t fBytesPerUnit = 1;
    const std::vector<int32_t>* fOrigins = nullptr;
    // Where every kStep-th unit's character began, made at the first
    // question: most chunks are never asked.
    struct TCheckpoint {
        int64_t byte;
        int32_t unit;
    };
    mutable std::vector<TCheckpoint> fCheckpoints;
};

} // namespace kn
