#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "platform/text_codec.h"

namespace tarvil::platform {

namespace {

// glibc knows every Windows code page under its "CPnnn" name. One converter per code page is
// opened on first use and kept: tables are built from it once per process.
iconv_t ConverterFor(int codePage) {
    static std::map<int, iconv_t> converters;
    auto it = converters.find(codePage);
    if (it == converters.end()) {
        std::string name = "CP" + std::to_string(codePage);
        it = converters.emplace(codePage, ::iconv_open("UTF-32LE", name.c_str())).first;
    }
    return it->second;
}

}  // namespace

bool DecodeCodePageCharacter(int codePage, const unsigned char* bytes, std::size_t length,
                             char32_t& out) {
    iconv_t converter = ConverterFor(codePage);
    if (converter == reinterpret_cast<iconv_t>(-1)) {  // NOLINT: iconv's own failure value
        return false;
    }
    ::iconv(converter, nullptr, nullptr, nullptr, nullptr);
    char input[2];
    for (std::size_t i = 0; i < length && i < sizeof input; ++i) {
        input[i] = static_cast<char>(bytes[i]);
    }
    unsigned char output[8];
    char* in = input;
    char* outp = reinterpret_cast<char*>(output);
    std::size_t inLeft = length;
    std::size_t outLeft = sizeof output;
    std::size_t result = ::iconv(converter, &in, &inLeft, &outp, &outLeft);
    // Exactly one character must come out of all the bytes given.
    if (result == static_cast<std::size_t>(-1) || inLeft != 0 || sizeof output - outLeft != 4) {
        return false;
    }
    out = static_cast<char32_t>(output[0] | (output[1] << 8) | (output[2] << 16) |
                                (static_cast<std::uint32_t>(output[3]) << 24));
    return true;
}

int SystemAnsiCodePage() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            return CodePageForLocaleName(value);
        }
    }
    return 1252;
}

}  // namespace tarvil::platform
