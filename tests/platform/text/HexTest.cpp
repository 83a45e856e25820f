/*
 * Pins down the exact text the hexadecimal helpers produce, in both letter cases, for single
 * digits, fixed-width numbers, bytes and code point names.
 */
#include "platform/text/Hex.h"

#include <gtest/gtest.h>

namespace rk38 {
namespace {

// 0x1F gives 'f': the digit comes from the low four bits, so a caller need not mask the value
// first.
static_assert(HexDigit(0xA) == 'A' && HexDigit(0x1F, THexCase::Lower) == 'f');

TEST(Hex, FixedWidthKeepsLeadingZerosAndDropsHigherDigits) {
    struct TCase {
        unsigned long long Value;
        std::size_t Digits;
        THexCase Case;
        std::string_view Expected;
    };
    for (const TCase& c : {
             TCase{0x41, 4, THexCase::Upper, "0041"},
             TCase{0x0A, 2, THexCase::Upper, "0A"},
             TCase{0xABCDEF, 4, THexCase::Upper, "CDEF"},
             TCase{0x1B, 4, THexCase::Lower, "001b"},
             TCase{0xFEDCBA9876543210, 16, THexCase::Lower, "fedcba9876543210"},
             TCase{0x7, 0, THexCase::Upper, ""},
         }) {
        // The "x" already there shows that the helper appends; with 0 digits the string must stay
        // "x".
        std::string out = "x";
        AppendHex(out, c.Value, c.Digits, c.Case);
        EXPECT_EQ(out, "x" + std::string(c.Expected)) << c.Value;
    }
}

TEST(Hex, ByteAsTwoDigits) {
    std::string out;
    for (const int byte : {0x00, 0x09, 0x7F, 0xC0, 0xFF})
        AppendHexByte(out, static_cast<unsigned char>(byte));
    EXPECT_EQ(out, "00097FC0FF");
    out.clear();
    AppendHexByte(out, 0xAB, THexCase::Lower);
    EXPECT_EQ(out, "ab");
}

TEST(Hex, CodePointNameHasAtLeastFourDigits) {
    EXPECT_EQ(CodePointName(0x0), "U+0000");
    EXPECT_EQ(CodePointName(U'A'), "U+0041");
    EXPECT_EQ(CodePointName(0x044F), "U+044F");
    EXPECT_EQ(CodePointName(0xFFFF), "U+FFFF");
    // Four digits are a minimum, not a width: 0x1F600 takes five, and 0xFFFFFFFF, past the last
    // code point 0x10FFFF, keeps all eight.
    EXPECT_EQ(CodePointName(0x1F600), "U+1F600");
    EXPECT_EQ(CodePointName(0x10FFFF), "U+10FFFF");
    EXPECT_EQ(CodePointName(0xFFFFFFFF), "U+FFFFFFFF");
}

} // namespace
} // namespace rk38
