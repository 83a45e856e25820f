#include "platform/base/Expected.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace rk38 {
namespace {

TExpected<void> Check(bool AGood) {
    if (!AGood)
        return TError{"Файл не записан"};
    return {};
}

TEST(ExpectedVoid, SuccessHasNoError) {
    const TExpected<void> done = Check(true);
    EXPECT_TRUE(done.has_value());
    EXPECT_TRUE(static_cast<bool>(done));
    EXPECT_NO_THROW(done.value());
    EXPECT_THROW(done.error(), std::logic_error);
}

TEST(ExpectedVoid, FailureCarriesItsMessage) {
    const TExpected<void> failed = Check(false);
    EXPECT_FALSE(failed.has_value());
    EXPECT_FALSE(static_cast<bool>(failed));
    EXPECT_EQ(failed.error(), TError{"Файл не записан"});
    // Ignoring a failure by asking for the value is a programmer error, named with the message.
    try {
        failed.value();
        FAIL() << "value() on a failure did not throw";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), "TExpected::value() called on an error: Файл не записан");
    }
}

// An operation with more to report than one message has an error type of its own.
TEST(ExpectedVoid, AnErrorTypeOfItsOwn) {
    struct TErrors {
        std::vector<std::string> Messages;
    };
    const TExpected<void, TErrors> failed = TErrors{{"Memo1: ошибка", "Memo2: ошибка"}};
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().Messages.size(), 2u);
    try {
        failed.value();
        FAIL() << "value() on a failure did not throw";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), "TExpected::value() called on an error");
    }
    EXPECT_TRUE((TExpected<void, TErrors>()));
}

TEST(ExpectedValue, HoldsValueOrError) {
    TExpected<std::string> text = std::string("РК38");
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "РК38");
    EXPECT_EQ(text->size(), 6u); // two Cyrillic letters of two bytes each
    EXPECT_EQ(std::move(text).value(), "РК38");

    const TExpected<std::string> none = TError{"Нет значения"};
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error().Message, "Нет значения");
    EXPECT_THROW(none.value(), std::logic_error);
}

} // namespace
} // namespace rk38
