/*
 * Computes the frequency and spread statistics and sorts integer arrays; each function works only
 * from its argument, and both formulas return 0 early where a divisor would be zero.
 */
#include "platform/suite/Maths_routines.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace kn::Maths_routines {

long double RelativeEntropy(const std::vector<std::int32_t>& values) {
    const size_t n = values.size();
    if (n < 2) {
        return 0;
    }
    long double sum = 0;
    for (std::int32_t f : values) {
        // Negative frequencies count as 0 here and are skipped below, so the shares p still sum to
        // 1: {3, 1} gives 0.75 and 0.25, hence 0.8113.
        sum += f > 0 ? f : 0;
    }
    if (sum <= 0) {
        return 0;
    }
    long double entropy = 0;
    for (std::int32_t f : values) {
        if (f > 0) {
            const long double p = f / sum;
            entropy -= p * std::log2(p);
        }
    }
    return entropy / std::log2(static_cast<long double>(n));
}

void SortAnArrayOfIntegers(std::vector<std::int32_t>& values, std::int32_t direction) {
    if (direction == 1) {
        std::sort(values.begin(), values.end(), std::greater<>());
    } else {
        std::sort(values.begin(), values.end());
    }
}

double DispersionValue(const std::vector<double>& counts) {
    const size_t n = counts.size();
    if (n < 2) {
        return 0;
    }
    double sum = 0;
    for (double c : counts) {
        sum += c;
    }
    const double mean = sum / static_cast<double>(n);
    if (mean == 0) {
        return 0;
    }
    double squares = 0;
    for (double c : counts) {
        squares += (c - mean) * (c - mean);
    }
    const double sd = std::sqrt(squares / static_cast<double>(n));
    // For {2, 1, 0, 1} the mean is 1 and sd is 0.7071, so d = 1 - 0.7071 / 1.7321 = 0.5918.
    const double d = 1.0 - (sd / mean) / std::sqrt(static_cast<double>(n - 1));
    return std::clamp(d, 0.0, 1.0);
}

} // namespace kn::Maths_routines
