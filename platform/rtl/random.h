// The run-time library's pseudo-random generator: one per thread, seeded
// from the clock by Randomize. Tests fix the seed so that draws repeat.
#pragma once

#include <cstdint>
#include <optional>

namespace kn {

// Seeds the generator from the clock, or with the fixed seed when one is set.
void Randomize();
// Seeds the generator with the value given.
void RandSeed(uint32_t seed);
// A whole number from 0 to range - 1; 0 when range is below 1.
int32_t Random(int32_t range);
// A number from 0 up to (not including) 1.
double Random();
// From now on Randomize seeds with this value; std::nullopt returns to the clock.
void SetFixedRandomizeSeed(std::optional<uint32_t> seed);

} // namespace kn
