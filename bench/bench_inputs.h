#pragma once

// The inputs the benchmarks format and search: 64 MiB each, made once and kept, the same bytes
// in every run.

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

namespace tarvil::bench {

inline constexpr std::size_t kInput = std::size_t{64} << 20;

// Random bytes: the worst case for pairing and the usual one for binary files.
inline const std::vector<std::uint8_t>& RandomBytes() {
    static const std::vector<std::uint8_t> data = [] {
        std::vector<std::uint8_t> d(kInput);
        std::mt19937_64 random(42);
        for (std::size_t i = 0; i < d.size(); i += 8) {
            const std::uint64_t v = random();
            for (int k = 0; k < 8; ++k) {
                d[i + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v >> (8 * k));
            }
        }
        return d;
    }();
    return data;
}

// Japanese text: mostly double-byte characters with some ASCII.
inline const std::vector<std::uint8_t>& ShiftJisText() {
    static const std::vector<std::uint8_t> data = [] {
        std::vector<std::uint8_t> d;
        d.reserve(kInput);
        std::mt19937 random(7);
        while (d.size() + 2 <= kInput) {
            if (random() % 4 == 0) {
                d.push_back(static_cast<std::uint8_t>(0x20 + random() % 0x5F));
            } else {
                d.push_back(static_cast<std::uint8_t>(0x88 + random() % 0x10));
                d.push_back(static_cast<std::uint8_t>(0x40 + random() % 0xBC));
            }
        }
        d.resize(kInput, 0x20);
        return d;
    }();
    return data;
}

}  // namespace tarvil::bench
