#pragma once

#include <string_view>

namespace tarvil {

// `text` without the characters of codes 0 to 32 (blanks, tabs, other controls) at either end,
// as the settings file trims its keys and values and the go-to field its offset.
[[nodiscard]] constexpr std::string_view TrimBlanks(std::string_view text) noexcept {
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace tarvil
