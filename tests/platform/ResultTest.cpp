/*
 * Checks Result, which holds either a value or a failure's reason given as Failure{...}. It tests
 * true only with a value, and Error gives the reason, or empty text on success. Dereferencing
 * reaches the value, and Result<void> carries only success or a reason. A caller can hand a
 * failure on with words of its own in front.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/Result.h"

namespace vx9kr {
namespace {

// The virtual destructor makes Base polymorphic, so dynamic_cast can show that the Derived object
// put into the result keeps its type.
struct Base {
    virtual ~Base() = default;
};
struct Derived final : Base {};

TEST(ResultTest, HoldsTheValueAndNoReason) {
    Result<std::unique_ptr<Base>> made = std::make_unique<Derived>();
    ASSERT_TRUE(made);
    EXPECT_NE(dynamic_cast<Derived*>(made->get()), nullptr);
    EXPECT_EQ(made.Error(), "");
    // The value is moved out of the rvalue result, which is the only way to take a unique_ptr,
    // since it cannot be copied.
    const std::unique_ptr<Base> taken = *std::move(made);
    EXPECT_NE(taken, nullptr);
}

TEST(ResultTest, HoldsTheReasonAndNoValue) {
    const Result<std::unique_ptr<Base>> refused = Failure{"The port is in use."};
    EXPECT_FALSE(refused);
    EXPECT_EQ(refused.Error(), "The port is in use.");
}

TEST(ResultTest, WithoutAValueSaysOnlyWhetherAndWhy) {
    // A default-made Result<void> counts as success with no reason.
    const Result<void> done;
    EXPECT_TRUE(done);
    EXPECT_EQ(done.Error(), "");
    const Result<void> failed = Failure{"The message is empty."};
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.Error(), "The message is empty.");
}

TEST(ResultTest, AFailurePassesThroughWithItsWords) {
    // The inner failure's reason is read through Error and wrapped, so the outer Result of another
    // type keeps the original words after its prefix.
    const auto inner = []() -> Result<int> { return Failure{"no JACK server is running."}; };
    const auto outer = [&]() -> Result<std::string> {
        const Result<int> number = inner();
        if (!number)
            return Failure{"JACK: " + number.Error()};
        return std::to_string(*number);
    };
    EXPECT_EQ(outer().Error(), "JACK: no JACK server is running.");
}

}  // namespace
}  // namespace vx9kr
