#include "platform/os_error.h"

#include <algorithm>
#include <cstdio>

namespace tarvil::platform {

OsError::OsError(int code, std::string_view operation, std::string_view path)
    : OsError(code, operation, path,
              "cannot " + std::string(operation) + " " + QuotedPath(path) + ": " + ErrorText(code) +
                  " (error " + std::to_string(code) + ")") {}

OsError::OsError(int code, std::string_view operation, std::string_view path,
                 const std::string& message)
    : PathError(std::string(path), message),
      code_(code, std::system_category()),
      operation_(operation) {}

namespace {

#ifdef _WIN32
constexpr bool kAnsiNames = true;
#else
constexpr bool kAnsiNames = false;
#endif

// The length of the UTF-8 sequence (on Windows: the byte) of a printable character at the start
// of `text`; 0 when the first byte is a control character (C0, DEL, or C1 written in UTF-8), begins
// no valid sequence (a stray continuation byte, an overlong form, a surrogate, a value past
// U+10FFFF) or the sequence is cut short.
std::size_t PrintableLength(std::string_view text) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x20 || lead == 0x7F) {
        return 0;
    }
    // Windows' names are in the ANSI code page, where every byte from 0x80 up is part of a
    // character (or of a pair); POSIX names are UTF-8.
    if (lead < 0x80 || kAnsiNames) {
        return 1;
    }
    std::size_t length = 0;
    char32_t value = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07u;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0u) != 0x80u) {
            return 0;
        }
        value = (value << 6) | (byte(i) & 0x3Fu);
    }
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF) ||
        (value >= 0x80 && value <= 0x9F)) {
        return 0;
    }
    return length;
}

}  // namespace

std::string QuotedPath(std::string_view path) {
    bool plain = true;
    for (std::size_t at = 0; at < path.size() && plain;) {
        const std::size_t length = PrintableLength(path.substr(at));
        plain = length > 0;
        at += length;
    }
    if (plain) {
        return std::string(path);
    }
    std::string quoted = "$'";
    for (std::size_t at = 0; at < path.size();) {
        const char c = path[at];
        if (const std::size_t length = PrintableLength(path.substr(at)); length > 0) {
            if (c == '\\' || c == '\'') {
                quoted += '\\';
            }
            quoted.append(path.substr(at, length));
            at += length;
            continue;
        }
        switch (c) {
            case '\a':
                quoted += "\\a";
                break;
            case '\b':
                quoted += "\\b";
                break;
            case '\t':
                quoted += "\\t";
                break;
            case '\n':
                quoted += "\\n";
                break;
            case '\v':
                quoted += "\\v";
                break;
            case '\f':
                quoted += "\\f";
                break;
            case '\r':
                quoted += "\\r";
                break;
            default: {
                char octal[8];
                std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned char>(c));
                quoted += octal;
            }
        }
        ++at;
    }
    quoted += "'";
    return quoted;
}

void ThrowLastError(std::string_view operation, std::string_view path) {
    throw OsError(LastErrorCode(), operation, path);
}

}  // namespace tarvil::platform
