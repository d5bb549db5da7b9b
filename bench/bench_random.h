// The benchmarks' corpus generators draw from this small xorshift generator,
// so that a seed always gives the same corpus.
#pragma once

#include <cstdint>

namespace kn::bench {

class Random {
public:
    explicit Random(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint64_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    uint32_t Below(uint32_t n) { return static_cast<uint32_t>(Next() % n); }
    // A double in [0, 1).
    double Unit() { return double(Next() >> 11) / double(1ull << 53); }

private:
    uint64_t state_;
};

} // namespace kn::bench
