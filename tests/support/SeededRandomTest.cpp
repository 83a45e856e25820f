// The numbers of a seeded test are the same on every build: the engines' sequences are fixed by the
// standard, and the mapping to a range is our own. The values below were drawn once; a build whose
// numbers differ would walk the seeded tests down other paths.

#include "tests/support/SeededRandom.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace rk38::test {
namespace {

TEST(SeededRandom, TheEnginesAreThoseTheStandardFixes) {
    // The standard names the 10000th number of each default-seeded engine.
    std::mt19937 small;
    small.discard(9999);
    EXPECT_EQ(small(), 4123659995u);
    std::mt19937_64 large;
    large.discard(9999);
    EXPECT_EQ(large(), 9981545732273789042u);
}

TEST(SeededRandom, TheSameNumbersOnEveryBuild) {
    std::mt19937 small(38u);
    std::vector<std::uint64_t> below;
    for (int i = 0; i < 6; ++i)
        below.push_back(RandomBelow(small, 17));
    EXPECT_EQ(below, (std::vector<std::uint64_t>{2, 16, 9, 14, 8, 9}));

    std::mt19937_64 large(20240517);
    std::vector<std::int64_t> between;
    for (int i = 0; i < 4; ++i)
        between.push_back(RandomBetween(large, -3, 3));
    EXPECT_EQ(between, (std::vector<std::int64_t>{3, 3, -2, 2}));
    EXPECT_EQ(RandomReal(large, -2000.0, 2000.0), 0x1.b443f838493ep+10);
    EXPECT_EQ(RandomReal(large, -2000.0, 2000.0), 0x1.7519015d97edp+8);
    EXPECT_EQ(RandomReal(large, -2000.0, 2000.0), 0x1.65623dbdfe6fap+10);

    // A 32-bit engine gives 64 bits in two draws, the first the high half.
    std::mt19937 halves(1u);
    std::mt19937 whole(1u);
    const std::uint64_t high = halves();
    EXPECT_EQ(RandomBits(whole), high << 32 | halves());

    std::mt19937_64 wide(7);
    EXPECT_EQ(RandomBetween(wide, -2000000000, 2000000000), 1196322857);
    EXPECT_EQ(RandomBetween(wide, 5, 5), 5);
}

} // namespace
} // namespace rk38::test
