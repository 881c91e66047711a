#pragma once

#include <optional>
#include <string>
#include <utility>

namespace tarvil {

// What reading a value from the user's text gives: the value, or the reason it is refused, a
// short sentence for the user (empty where there is nothing to say, as for an empty field).
template <class T>
class Parsed {
public:
    // A value read.
    Parsed(T value) : value_(std::move(value)) {}  // NOLINT: a value converts to its reading
    // A refusal, for `reason`.
    [[nodiscard]] static Parsed Refused(std::string reason) {
        Parsed refused;
        refused.reason_ = std::move(reason);
        return refused;
    }

    explicit operator bool() const noexcept { return value_.has_value(); }
    // The value; only when there is one.
    [[nodiscard]] const T& Value() const& noexcept { return *value_; }
    [[nodiscard]] T&& Value() && noexcept { return std::move(*value_); }
    // Why the text is refused; empty for a value.
    [[nodiscard]] const std::string& Reason() const noexcept { return reason_; }

private:
    Parsed() = default;

    std::optional<T> value_;
    std::string reason_;
};

}  // namespace tarvil
