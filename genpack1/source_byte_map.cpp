#include "genpack1/source_byte_map.h"

#include <algorithm>

namespace kn {
namespace {

constexpr int32_t kStep = 256;

bool IsContinuation(uint8_t b) {
    return (b & 0xC0) == 0x80;
}

// The units a character of the lead byte takes in the decoded text.
int32_t UnitsOfLead(uint8_t lead, bool wide) {
    return wide && lead >= 0xF0 ? 2 : 1;
}

// Units the whole source decodes to.
int32_t UnitsOf(const uint8_t* p, int64_t n, bool wide) {
    int64_t units = 0;
    for (int64_t i = 0; i < n; ++i)
        if (!IsContinuation(p[i]))
            units += UnitsOfLead(p[i], wide);
    return static_cast<int32_t>(std::min<int64_t>(units, INT32_MAX));
}

} // namespace

void TSourceByteMap::Clear() {
    fKind = TKind::None;
    fSource = nullptr;
    fBytes = 0;
    fUnits = 0;
    fOrigins = nullptr;
    fCheckpoints.clear();
}

void TSourceByteMap::SetUtf8(const uint8_t* source, const uint8_t* end, int32_t units, bool wide) {
    Clear();
    fSource = source;
    fBytes = end - source;
    fUnits = units;
    fWide = wide;
    fKind = TKind::Utf8;
    // Checked once the map is asked (MakeCheckpoints): a chunk whose units
    // do not follow the source character by character is mapped in
    // proportion.
}

void TSourceByteMap::SetProportional(int64_t bytes, int32_t units) {
    Clear();
    fBytes = bytes;
    fUnits = units;
    fKind = TKind::Proportional;
}

void TSourceByteMap::SetFixed(int32_t bytes_per_unit, int32_t units) {
    Clear();
    fBytesPerUnit = bytes_per_unit;
    fBytes = int64_t(units) * bytes_per_unit;
    fUnits = units;
    fKind = TKind::Fixed;
}

void TSourceByteMap::MakeCheckpoints() const {
    if (!fCheckpoints.empty() || fKind != TKind::Utf8)
        return;
    if (UnitsOf(fSource, fBytes, fWide) != fUnits) {
        fKind = TKind::Proportional;
        return;
    }
    // Checkpoint k is the last character that starts at or before unit
    // k * kStep: one of two units may start a unit before it.
    fCheckpoints.reserve(static_cast<size_t>(fUnits / kStep) + 1);
    int32_t unit = 0;
    for (int64_t i = 0; i < fBytes; ++i) {
        if (IsContinuation(fSource[i]))
            continue;
        const int32_t next = unit + UnitsOfLead(fSource[i], fWide);
        while (static_cast<int64_t>(fCheckpoints.size()) * kStep < next)
            fCheckpoints.push_back({i, unit});
        unit = next;
    }
}

int64_t TSourceByteMap::ByteOf(int32_t unit) const {
    if (unit <= 0 || fKind == TKind::None)
        return 0;
    if (fOrigins != nullptr && !fOrigins->empty())
        unit = (*fOrigins)[std::min(static_cast<size_t>(unit), fOrigins->size() - 1)];
    return ByteOfDecoded(unit);
}

int64_t TSourceByteMap::ByteOfDecoded(int32_t unit) const {
    if (unit <= 0)
        return 0;
    MakeCheckpoints();
    if (unit >= fUnits)
        return fBytes;
    if (fKind == TKind::Fixed)
        return int64_t(unit) * fBytesPerUnit;
    if (fKind == TKind::Proportional)
        return fUnits > 0 ? static_cast<int64_t>(static_cast<double>(unit) * static_cast<double>(fBytes) /
                                                 static_cast<double>(fUnits))
                          : 0;
    const TCheckpoint& from = fCheckpoints[static_cast<size_t>(unit / kStep)];
    int64_t i = from.byte;
    int32_t reached = from.unit;
    // Character by character to the one that holds the unit.
    while (i < fBytes) {
        const int32_t units = UnitsOfLead(fSource[i], fWide);
        if (reached + units > unit)
            break;
        reached += units;
        ++i;
        while (i < fBytes && IsContinuation(fSource[i]))
            ++i;
    }
    return i;
}

} // namespace kn
