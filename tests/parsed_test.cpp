/*
 * Checks that a Parsed holds either a value or a refusal with its reason, and that the two stay
 * apart when the reason is empty or the value is itself a text.
 */
#include "text/parsed.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace tarvil {
namespace {

Parsed<int> Positive(int value) {
    if (value == 0) {
        return Refusal{};
    }
    if (value < 0) {
        return Refusal{"negative: " + std::to_string(value)};
    }
    return value;
}

TEST(Parsed, ValueOrReason) {
    const Parsed<int> read = Positive(5);
    ASSERT_TRUE(read);
    EXPECT_EQ(read.Value(), 5);
    EXPECT_EQ(read.Reason(), "");

    const Parsed<int> refused = Positive(-2);
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.Reason(), "negative: -2");
    // Asking a refusal for its value ends the process, so a caller has to test the result first.
    EXPECT_DEATH((void)refused.Value(), "");

    // A refusal with nothing to say is still a refusal.
    const Parsed<int> silent = Positive(0);
    EXPECT_FALSE(silent);
    EXPECT_EQ(silent.Reason(), "");
}

TEST(Parsed, HoldsValuesThatOnlyMove) {
    Parsed<std::unique_ptr<std::string>> read = std::make_unique<std::string>("kept");
    ASSERT_TRUE(read);
    // The value is taken from an rvalue, which lets the pointer move out; a unique_ptr could not
    // be copied.
    std::unique_ptr<std::string> taken = std::move(read).Value();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(*taken, "kept");

    // A value that is itself a text is no reason.
    const Parsed<std::string> text = std::string("0x10");
    ASSERT_TRUE(text);
    EXPECT_EQ(text.Value(), "0x10");
    EXPECT_EQ(text.Reason(), "");
}

}  // namespace
}  // namespace tarvil
