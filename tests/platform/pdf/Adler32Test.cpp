#include "platform/pdf/Adler32.h"
#include "tests/support/SeededRandom.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include <zlib.h>

namespace rk38 {
namespace {

std::uint32_t ZlibAdler32(std::uint32_t AAdler, std::string_view ABytes) {
    return static_cast<std::uint32_t>(
        adler32(AAdler, reinterpret_cast<const Bytef*>(ABytes.data()), static_cast<uInt>(ABytes.size())));
}

// zlib's values for every length around the 16-byte steps and the reduction block, for random bytes and
// for bytes of 0xFF (the largest sums), from a new checksum and continued from one.
TEST(Adler32, TheValuesOfZlib) {
    std::mt19937_64 random(1950);
    const std::size_t lengths[] = {0,    1,    15,   16,    17,    31,    32,   33,
                                   5551, 5552, 5553, 11104, 11120, 20313, 70001};
    for (const std::size_t length : lengths) {
        std::string bytes(length, '\0');
        for (char& c : bytes)
            c = static_cast<char>(test::RandomBelow(random, 256));
        const std::string full(length, '\xFF');
        for (const std::uint32_t start : {1u, 0xFFF0FFF0u, ZlibAdler32(1, "prefix")}) {
            EXPECT_EQ(Adler32(start, bytes), ZlibAdler32(start, bytes)) << length;
            EXPECT_EQ(Adler32(start, full), ZlibAdler32(start, full)) << length;
        }
    }
}

} // namespace
} // namespace rk38
