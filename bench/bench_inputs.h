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

// Japanese text in UTF-8: mostly three-byte characters with some ASCII.
inline const std::vector<std::uint8_t>& Utf8Text() {
    static const std::vector<std::uint8_t> data = [] {
        std::vector<std::uint8_t> d;
        d.reserve(kInput);
        std::mt19937 random(8);
        while (d.size() + 3 <= kInput) {
            if (random() % 4 == 0) {
                d.push_back(static_cast<std::uint8_t>(0x20 + random() % 0x5F));
            } else {
                const auto c = static_cast<std::uint32_t>(0x4E00 + random() % 0x5000);
                d.push_back(static_cast<std::uint8_t>(0xE0 | (c >> 12)));
                d.push_back(static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F)));
                d.push_back(static_cast<std::uint8_t>(0x80 | (c & 0x3F)));
            }
        }
        d.resize(kInput, 0x20);
        return d;
    }();
    return data;
}

// Chinese text in GB18030: mostly two-byte characters, some ASCII, now and then a four-byte one.
inline const std::vector<std::uint8_t>& Gb18030Text() {
    static const std::vector<std::uint8_t> data = [] {
        std::vector<std::uint8_t> d;
        d.reserve(kInput);
        std::mt19937 random(9);
        while (d.size() + 4 <= kInput) {
            const auto kind = random() % 64;
            if (kind < 16) {
                d.push_back(static_cast<std::uint8_t>(0x20 + random() % 0x5F));
            } else if (kind == 16) {
                d.push_back(static_cast<std::uint8_t>(0x81 + random() % 4));
                d.push_back(static_cast<std::uint8_t>(0x30 + random() % 10));
                d.push_back(static_cast<std::uint8_t>(0x81 + random() % 126));
                d.push_back(static_cast<std::uint8_t>(0x30 + random() % 10));
            } else {
                d.push_back(static_cast<std::uint8_t>(0xB0 + random() % 0x48));
                d.push_back(static_cast<std::uint8_t>(0xA1 + random() % 0x5E));
            }
        }
        d.resize(kInput, 0x20);
        return d;
    }();
    return data;
}

}  // namespace tarvil::bench
