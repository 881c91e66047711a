#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace tarvil {

// Why a text was refused, in words for the one who wrote it (the go-to field's "Offsets start
// at 0", tarvil-dump's "no FILE given"). It may be empty where there is nothing to say, as for
// a field not filled in yet.
struct Refusal {
    std::string reason;
};

// What was read from a text that a user or a file gave: the value, or the reason it was
// refused. A reader returns either, and its caller tests the result:
//
//     Parsed<ByteOffset> ParseGoToOffset(std::string_view text, ByteOffset end) {
//         ...
//         if (offset >= end) {
//             return Refusal{"Past the end: ..."};
//         }
//         return offset;
//     }
//
//     if (const Parsed<ByteOffset> target = ParseGoToOffset(text, end)) {
//         GoTo(target.Value());
//     } else {
//         Show(target.Reason());
//     }
template <class T>
class Parsed {
public:
    // Implicit, so that a reader returns its value, or a Refusal, as it is.
    Parsed(T value) : value_(std::move(value)) {}
    Parsed(Refusal refusal) : reason_(std::move(refusal.reason)) {}

    // Whether a value was read.
    [[nodiscard]] explicit operator bool() const noexcept { return value_.has_value(); }

    // The value read. Only a result that tests true has one: asking a refusal for its value is
    // a fault of the program, not of the text, and ends the program rather than go on with
    // nothing (so no exception leaves a caller that must not throw).
    [[nodiscard]] const T& Value() const& noexcept {
        Check();
        return *value_;
    }
    [[nodiscard]] T& Value() & noexcept {
        Check();
        return *value_;
    }
    [[nodiscard]] T&& Value() && noexcept {
        Check();
        return std::move(*value_);
    }

    // Why the text was refused; empty when a value was read.
    [[nodiscard]] const std::string& Reason() const noexcept { return reason_; }

private:
    void Check() const noexcept {
        if (!value_) {
            std::abort();
        }
    }

    std::optional<T> value_;
    std::string reason_;
};

}  // namespace tarvil
