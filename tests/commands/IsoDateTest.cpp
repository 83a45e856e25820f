// The ISO 8601 moments of --date, ?date= and the browser module's date.
#include "commands/IsoDate.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace rk38 {
namespace {

// Each case pairs a text with the fields it must yield: year, month, day, hour, minute, second and
// the zone offset in minutes. The offset stays empty when the text names no zone, which differs
// from Z, whose offset is 0. For example, +03:00 gives 3 * 60 = 180 and -05:30 gives -(5 * 60 +
// 30) = -330.
TEST(ParseIsoDate, AcceptedForms) {
    struct TCase {
        std::string Text;
        TIsoDate Date;
    };
    // A time left out reads as midnight and seconds left out read as 0. Year 9999 passes even with
    // an offset.
    const std::vector<TCase> cases{
        {"2024-05-17", {2024, 5, 17, 0, 0, 0, std::nullopt}},
        {"2024-05-17T10:30", {2024, 5, 17, 10, 30, 0, std::nullopt}},
        {"2024-05-17T10:30:59", {2024, 5, 17, 10, 30, 59, std::nullopt}},
        {"2024-05-17T10:30:00Z", {2024, 5, 17, 10, 30, 0, 0}},
        {"2024-05-17T10:30:00+03:00", {2024, 5, 17, 10, 30, 0, 180}},
        {"2024-05-17T10:30-05:30", {2024, 5, 17, 10, 30, 0, -330}},
        {"2024-02-29T23:59:59Z", {2024, 2, 29, 23, 59, 59, 0}},
        {"2000-02-29", {2000, 2, 29, 0, 0, 0, std::nullopt}}, // a leap century
        {"9999-12-31", {9999, 12, 31, 0, 0, 0, std::nullopt}},
        {"9999-12-31T23:59:59+14:00", {9999, 12, 31, 23, 59, 59, 840}},
        {"1970-01-01", {1970, 1, 1, 0, 0, 0, std::nullopt}},
        {"2300-01-01", {2300, 1, 1, 0, 0, 0, std::nullopt}},
    };
    for (const TCase& c : cases) {
        const TExpected<TIsoDate> d = ParseIsoDate("--date", c.Text);
        // Stops at the first refused text, so the comparison below never reads a date from a
        // failed result.
        ASSERT_TRUE(d) << c.Text << ": " << d.error().Message;
        EXPECT_EQ(*d, c.Date) << c.Text;
    }
}

TEST(ParseIsoDate, RejectedTexts) {
    // The offset needs two-digit hours and minutes, so +3 and +03 both fail. 1900 is divisible by
    // 100 but not by 400, so it has no 29 February. Hour 24, second 60 and full-width digits are
    // refused too.
    for (const char* text :
         {"", "2024", "2024-5-17", "2024-05-17 10:30", "2024-05-17T10", "2024-05-17T10:30:00+3",
          "2024-05-17T10:30:00+03", "2024-13-01", "2023-02-29", "1900-02-29", "2024-00-10", "2024-01-00",
          "2024-04-31", "2024-05-17T24:00", "2024-05-17T10:60", "2024-05-17T10:30:60",
          "2024-05-17T10:30:00+24:00", "2024-05-17T10:30:00Zx", "２０２４-05-17"}) {
        const TExpected<TIsoDate> d = ParseIsoDate("date", text);
        ASSERT_FALSE(d) << text;
        EXPECT_EQ(d.error().Message, "Параметр «date»: «" + std::string(text) +
                                         "» — не дата по ISO 8601 (например, 2024-05-17T10:30:00+03:00).");
    }
}

// A year before the local clocks begin is refused, naming the range, whatever the zone.
TEST(ParseIsoDate, YearsBefore1970AreRefused) {
    // The last text is 02:00 on 1 January 1970 in UTC, yet it is refused: the year counts as
    // written, before the offset is applied.
    for (const char* text :
         {"1969-12-31T23:59:59", "1600-01-01", "0000-01-01", "1969-12-31T23:00:00-03:00"}) {
        const TExpected<TIsoDate> d = ParseIsoDate("--date", text);
        ASSERT_FALSE(d) << text;
        EXPECT_EQ(d.error().Message, "Параметр «--date»: «" + std::string(text) +
                                         "» — год вне допустимого диапазона (от 1970 до 9999).");
    }
}

} // namespace
} // namespace rk38
