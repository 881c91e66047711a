#pragma once

namespace tarvil {

// The value of a hexadecimal digit in either case, or -1: how the settings file's numbers and
// the hex bytes a user types are read.
constexpr int HexDigitValue(char c) noexcept {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace tarvil
