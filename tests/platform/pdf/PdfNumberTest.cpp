#include "platform/pdf/PdfNumber.h"
#include "tests/support/SeededRandom.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

namespace rk38 {
namespace {

// What the writer printed before it had a formatter of its own: the native fixed-notation digits with
// the trailing zeros, the trailing point and the sign of a zero dropped.
std::string NativePdfNumber(double AValue, int ADecimals) {
    if (!std::isfinite(AValue))
        return "0";
    std::array<char, 400> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), AValue,
                                      std::chars_format::fixed, ADecimals);
    std::string text(buffer.data(), result.ptr);
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    if (text == "-0")
        text = "0";
    return text;
}

// RK38_NUMBER_SAMPLES raises the count for a long run by hand.
std::uint64_t SampleCount() {
    const char* text = std::getenv("RK38_NUMBER_SAMPLES");
    return text ? std::strtoull(text, nullptr, 10) : 1000000;
}

TEST(PdfNumber, EdgesOfTheFastPath) {
    struct TCase {
        double Value;
        int Decimals;
        const char* Text;
    };
    const TCase cases[] = {
        {0.125, 2, "0.12"}, // an exact tie goes to the even digit
        {0.375, 2, "0.38"},
        {-0.125, 2, "-0.12"},
        {2.5, 0, "2"},
        {3.5, 0, "4"},
        {0.0005, 3, "0.001"}, // not a tie: the binary value lies above one half
        {0.0015, 3, "0.002"},
        {1e-300, 3, "0"},
        {-4e-4, 3, "0"},
        {8796093022208.5, 0, "8796093022208"},
        {1e22, 3, "10000000000000000000000"},
        {std::numeric_limits<double>::max(), 0, nullptr},
        {std::numeric_limits<double>::denorm_min(), 17, "0"},
        {123.456, 12, "123.456"},
    };
    for (const TCase& c : cases) {
        const std::string expected = c.Text ? c.Text : NativePdfNumber(c.Value, c.Decimals);
        EXPECT_EQ(PdfNumber(c.Value, c.Decimals), expected) << c.Value << " to " << c.Decimals;
        EXPECT_EQ(NativePdfNumber(c.Value, c.Decimals), expected) << c.Value << " to " << c.Decimals;
    }
}

// Page coordinates, values a hair off a rounding tie, and arbitrary bit patterns, each at 0 to 9
// decimals: the digits equal the native ones every time.
TEST(PdfNumber, SameDigitsAsTheNativeFormatter) {
    std::mt19937_64 random(20240517);
    const std::uint64_t count = SampleCount();
    std::uint64_t failures = 0;
    for (std::uint64_t i = 0; i < count && failures < 10; ++i) {
        const int d = i % 4 == 0 ? 3 : static_cast<int>(test::RandomBelow(random, 10));
        double v = 0;
        switch (i % 4) {
        case 0:
        case 1:
            v = test::RandomReal(random, -2000.0, 2000.0);
            break;
        case 2: { // k + 1/2 units of the last decimal, nudged by a few ulps
            const double unit = std::pow(10.0, -d);
            v = (static_cast<double>(test::RandomBetween(random, -2000000000, 2000000000) % 100000000) +
                 0.5) *
                unit;
            for (auto s = test::RandomBetween(random, -3, 3); s != 0; s += s > 0 ? -1 : 1)
                v = std::nextafter(v, s > 0 ? 1e300 : -1e300);
            break;
        }
        default:
            do
                v = std::bit_cast<double>(random());
            while (!std::isfinite(v));
            break;
        }
        const std::string found = PdfNumber(v, d);
        const std::string expected = NativePdfNumber(v, d);
        if (found != expected) {
            ++failures;
            ADD_FAILURE() << std::hexfloat << v << " to " << d << ": " << found << " instead of " << expected;
        }
    }
    EXPECT_EQ(failures, 0u);
}

// Every point of the page on a grid of 1/16 pixel, as the page writes it (three quarters of a pixel a
// point, measured from the top), and the same values at 0 to 9 decimals: binary fractions whose decimal
// expansions end exactly on one half of a unit, the ties, come out as the native ones.
TEST(PdfNumber, BinaryFractionsOfThePage) {
    std::uint64_t failures = 0;
    for (int n = -16; n <= 1123 * 16 && failures < 10; ++n) {
        const double px = n / 16.0;
        for (const double v : {px * 0.75, 841.89 - px * 0.75, px}) {
            for (int d = 0; d <= 9; ++d) {
                const std::string found = PdfNumber(v, d);
                const std::string expected = NativePdfNumber(v, d);
                if (found != expected) {
                    ++failures;
                    ADD_FAILURE() << std::hexfloat << v << " to " << d << ": " << found << " instead of "
                                  << expected;
                }
            }
        }
    }
    EXPECT_EQ(failures, 0u);
}

} // namespace
} // namespace rk38
