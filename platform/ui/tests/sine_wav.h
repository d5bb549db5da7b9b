// A small sound file written by the tests that play media: mono 16-bit PCM
// at 8000 samples a second, a 440 Hz sine.
#pragma once

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

namespace kn::test_support {

inline void WriteSineWav(const std::string& path, int milliseconds) {
    constexpr std::uint32_t kRate = 8000;
    const auto samples = static_cast<std::uint32_t>(kRate * static_cast<std::uint64_t>(milliseconds) / 1000);
    const std::uint32_t data_bytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.put(static_cast<char>(v >> (8 * i) & 0xFF));
    };
    auto put16 = [&](std::uint16_t v) {
        out.put(static_cast<char>(v & 0xFF));
        out.put(static_cast<char>(v >> 8));
    };
    out.write("RIFF", 4);
    put32(36 + data_bytes);
    out.write("WAVEfmt ", 8);
    put32(16);
    put16(1); // PCM
    put16(1); // mono
    put32(kRate);
    put32(kRate * 2);
    put16(2);
    put16(16);
    out.write("data", 4);
    put32(data_bytes);
    for (std::uint32_t i = 0; i < samples; ++i)
        put16(static_cast<std::uint16_t>(
            static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440 * i / kRate))));
}

} // namespace kn::test_support
