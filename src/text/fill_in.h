#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace tarvil {

// `text` with %1 to %9 replaced by the values in order, as a translated message places them
// where its language puts them ("%1 を開けません"), in one pass (a value that holds "%2" keeps
// it); any other % stays as it is.
[[nodiscard]] inline std::string FillIn(std::string_view text,
                                        std::initializer_list<std::string_view> values) {
    std::string filled;
    filled.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (c != '%' || at + 1 == text.size()) {
            filled += c;
            continue;
        }
        const char next = text[at + 1];
        const auto index = static_cast<std::size_t>(next - '1');
        if (next >= '1' && next <= '9' && index < values.size()) {
            filled.append(*(values.begin() + index));
            ++at;
            continue;
        }
        filled += c;
    }
    return filled;
}

}  // namespace tarvil
