#include "platform/rtl/random.h"

#include <chrono>
#include <random>

namespace kn {

namespace {

// One generator per thread: texts sampled side by side each draw from their
// own, seeded by Randomize as one text on one thread would be.
std::mt19937& Generator() {
    thread_local std::mt19937 generator{5489u};
    return generator;
}

std::optional<uint32_t>& FixedSeed() {
    static std::optional<uint32_t> seed;
    return seed;
}

} // namespace

void Randomize() {
    if (FixedSeed()) {
        Generator().seed(*FixedSeed());
        return;
    }
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    Generator().seed(static_cast<uint32_t>(ticks ^ (ticks >> 32)));
}

void RandSeed(uint32_t seed) {
    Generator().seed(seed);
}

int32_t Random(int32_t range) {
    if (range < 1)
        return 0;
    return std::uniform_int_distribution<int32_t>(0, range - 1)(Generator());
}

double Random() {
    return std::uniform_real_distribution<double>(0.0, 1.0)(Generator());
}

void SetFixedRandomizeSeed(std::optional<uint32_t> seed) {
    FixedSeed() = seed;
}

} // namespace kn
