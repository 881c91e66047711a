#pragma once

// A slow reference for the character sets' tests: the system's converter (iconv) reading bytes
// one character at a time. POSIX only.

#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace tarvil::test {

class IconvReference {
public:
    explicit IconvReference(const char* charset) : handle_(::iconv_open("UTF-32LE", charset)) {
        if (handle_ == reinterpret_cast<iconv_t>(-1)) {  // NOLINT: iconv's failure value
            throw std::runtime_error(std::string("iconv has no ") + charset);
        }
    }
    IconvReference(const IconvReference&) = delete;
    IconvReference& operator=(const IconvReference&) = delete;
    ~IconvReference() { ::iconv_close(handle_); }

    // The one character that all of `bytes` make; nullopt for none, or for more than one.
    std::optional<char32_t> One(const std::uint8_t* bytes, std::size_t n) {
        ::iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        std::string input(reinterpret_cast<const char*>(bytes), n);
        char* in = input.data();
        std::size_t inLeft = n;
        unsigned char output[16];
        char* out = reinterpret_cast<char*>(output);
        std::size_t outLeft = sizeof output;
        std::size_t result = ::iconv(handle_, &in, &inLeft, &out, &outLeft);
        if (result != static_cast<std::size_t>(-1)) {
            result = ::iconv(handle_, nullptr, nullptr, &out, &outLeft);
        }
        if (result == static_cast<std::size_t>(-1) || inLeft != 0 || sizeof output - outLeft != 4) {
            return std::nullopt;
        }
        return static_cast<char32_t>(std::uint32_t{output[0]} | std::uint32_t{output[1]} << 8 |
                                     std::uint32_t{output[2]} << 16 |
                                     std::uint32_t{output[3]} << 24);
    }
    std::optional<char32_t> One(const std::vector<std::uint8_t>& bytes) {
        return One(bytes.data(), bytes.size());
    }

    // The first character of data[0, n): the fewest bytes (at most 4) that make one character,
    // and the character; nullopt when none of them do.
    std::optional<std::pair<std::size_t, char32_t>> First(const std::uint8_t* data, std::size_t n) {
        for (std::size_t length = 1; length <= 4 && length <= n; ++length) {
            if (std::optional<char32_t> c = One(data, length)) {
                return std::pair{length, *c};
            }
        }
        return std::nullopt;
    }

private:
    iconv_t handle_;
};

}  // namespace tarvil::test
