#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "platform/text_codec.h"

namespace tarvil::platform {

namespace {

// The owner of one iconv converter from a code page to UTF-32LE: it closes the converter when
// it goes.
class Converter {
public:
    explicit Converter(const std::string& codePageName)
        : handle_(::iconv_open("UTF-32LE", codePageName.c_str())) {}
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    ~Converter() {
        if (IsOpen()) {
            ::iconv_close(handle_);
        }
    }

    // False when the system knows no such code page.
    [[nodiscard]] bool IsOpen() const noexcept { return handle_ != Failed(); }
    [[nodiscard]] iconv_t Handle() const noexcept { return handle_; }

private:
    static iconv_t Failed() noexcept {
        return reinterpret_cast<iconv_t>(-1);  // NOLINT: iconv's own failure value
    }

    iconv_t handle_;
};

// glibc knows every Windows code page under its "CPnnn" name, and the others under their own.
std::string ConverterName(int codePage) {
    switch (codePage) {
        case 51932:
            return "EUC-JP";
        case 54936:
            return "GB18030";
        case 37:
            return "IBM037";
        default:
            return "CP" + std::to_string(codePage);
    }
}

// One converter per code page is opened on first use and kept until the process ends: tables
// are built from it once per process. Tables may be built from several threads at once.
Converter& ConverterFor(int codePage) {
    static std::map<int, Converter> converters;
    auto it = converters.find(codePage);
    if (it == converters.end()) {
        it = converters.try_emplace(codePage, ConverterName(codePage)).first;
    }
    return it->second;
}

}  // namespace

namespace detail {

std::optional<char32_t> DecodeWithSystemTables(int codePage, const unsigned char* bytes,
                                               std::size_t length) {
    // glibc's table of 1255 lacks one character that Windows defines.
    if (codePage == 1255 && length == 1 && bytes[0] == 0xCA) {
        return U'\u05BA';  // HEBREW POINT HOLAM HASER FOR VAV
    }
    static std::mutex lock;
    const std::lock_guard<std::mutex> held(lock);
    Converter& owner = ConverterFor(codePage);
    if (!owner.IsOpen()) {
        return std::nullopt;
    }
    iconv_t converter = owner.Handle();
    ::iconv(converter, nullptr, nullptr, nullptr, nullptr);
    char input[4];
    for (std::size_t i = 0; i < length && i < sizeof input; ++i) {
        input[i] = static_cast<char>(bytes[i]);
    }
    unsigned char output[8];
    char* in = input;
    char* outp = reinterpret_cast<char*>(output);
    std::size_t inLeft = length;
    std::size_t outLeft = sizeof output;
    std::size_t result = ::iconv(converter, &in, &inLeft, &outp, &outLeft);
    // The converters of 1255 and 1258 hold a letter back until they see whether a combining
    // mark follows: the end of the input lets it out.
    if (result != static_cast<std::size_t>(-1)) {
        result = ::iconv(converter, nullptr, nullptr, &outp, &outLeft);
    }
    // Exactly one character must come out of all the bytes given.
    if (result == static_cast<std::size_t>(-1) || inLeft != 0 || sizeof output - outLeft != 4) {
        return std::nullopt;
    }
    return static_cast<char32_t>(output[0] | (std::uint32_t{output[1]} << 8) |
                                 (std::uint32_t{output[2]} << 16) |
                                 (std::uint32_t{output[3]} << 24));
}

}  // namespace detail

bool LocaleCharsetIsUtf8() {
    // Only the character set is taken from the environment; the rest stays "C".
    if (::setlocale(LC_CTYPE, "") == nullptr) {
        return false;
    }
    std::string codeset = ::nl_langinfo(CODESET);
    for (char& c : codeset) {
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    return codeset == "utf-8" || codeset == "utf8";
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
