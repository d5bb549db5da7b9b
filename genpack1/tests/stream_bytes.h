// Building and reading the bytes of memory streams in tests of stored forms.
#pragma once

#include "platform/rtl/classes.h"

#include <cstdint>
#include <vector>

namespace kn::test_support {

// All the bytes the stream holds.
inline std::vector<uint8_t> Bytes(TMemoryStream& m) {
    const auto* p = static_cast<const uint8_t*>(m.Memory());
    return std::vector<uint8_t>(p, p + m.Size());
}

// A 32-bit integer as stored: four bytes, least significant first.
inline void PutInt(TStream& m, int32_t v) {
    m.WriteBuffer(&v, 4);
}

} // namespace kn::test_support
