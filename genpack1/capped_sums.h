// Sums of counts read from files. A damaged or hostile file may hold any
// number, so counts are added in 64 bits and the total is held at the limits
// of the field it goes into instead of overflowing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace kn {

template <class T> T CappedSum(std::int64_t sum) {
    return static_cast<T>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

template <class T> void AddCapped(T& total, std::int64_t add) {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(static_cast<std::int64_t>(total), add, &sum))
        sum = add > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    total = CappedSum<T>(sum);
}

} // namespace kn
