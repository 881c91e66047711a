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

std::string QuotedPath(std::string_view path) {
    auto isControl = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; };
    if (std::none_of(path.begin(), path.end(), isControl)) {
        return std::string(path);
    }
    std::string quoted = "$'";
    for (char c : path) {
        switch (c) {
            case '\\':
                quoted += "\\\\";
                break;
            case '\'':
                quoted += "\\'";
                break;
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
            default:
                if (isControl(c)) {
                    char octal[8];
                    std::snprintf(octal, sizeof octal, "\\%03o", static_cast<unsigned char>(c));
                    quoted += octal;
                } else {
                    quoted += c;
                }
        }
    }
    quoted += "'";
    return quoted;
}

void ThrowLastError(std::string_view operation, std::string_view path) {
    throw OsError(LastErrorCode(), operation, path);
}

}  // namespace tarvil::platform
