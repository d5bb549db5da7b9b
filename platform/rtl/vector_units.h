// Whether the processor the program runs on has the 256-bit integer vector
// instructions (AVX2, with POPCNT) that the byte and class scans use where
// they can, chosen at run time so that the programs still run on older
// processors.
#pragma once

namespace kn {

inline bool Has256BitVectors() {
#if defined(__x86_64__)
    static const bool has = __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("popcnt") != 0;
    return has;
#else
    return false;
#endif
}

} // namespace kn
