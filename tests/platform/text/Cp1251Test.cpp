#include "platform/text/Cp1251.h"
#include "platform/text/Utf8.h"
#include "tests/support/SeededRandom.h"

#include <gtest/gtest.h>

#include <array>
#include <random>

namespace rk38 {
namespace {

std::string CodePoint(char32_t ACode) {
    return std::to_string(static_cast<unsigned long>(ACode));
}

TEST(Cp1251, EveryAssignedByteRoundTrips) {
    int assigned = 0;
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        if (byte == 0x98) {
            EXPECT_EQ(FromCp1251Byte(byte), U'\0');
            continue;
        }
        const char32_t code = FromCp1251Byte(byte);
        ASSERT_TRUE(IsCp1251(code)) << "byte " << b;
        EXPECT_EQ(ToCp1251Byte(code), byte) << "byte " << b;
        const std::string single(1, static_cast<char>(byte));
        EXPECT_EQ(Utf8ToCp1251(Cp1251ToUtf8(single)), single) << "byte " << b;
        ++assigned;
    }
    EXPECT_EQ(assigned, 255);
}

// Latin letters and their Cyrillic look-alikes are different bytes; a mixed catalogue text keeps each one.
TEST(Cp1251, LookAlikesMapToDifferentBytes) {
    struct TCase {
        char32_t Code;
        unsigned char Byte;
    };
    const TCase cases[] = {
        {U'\u0041', 0x41}, {U'\u0410', 0xC0}, // A / А
        {U'\u0042', 0x42}, {U'\u0412', 0xC2}, // B / В
        {U'\u0043', 0x43}, {U'\u0421', 0xD1}, // C / С
        {U'\u0045', 0x45}, {U'\u0415', 0xC5}, // E / Е
        {U'\u0050', 0x50}, {U'\u0420', 0xD0}, // P / Р
        {U'\u004B', 0x4B}, {U'\u041A', 0xCA}, // K / К
        {U'\u0451', 0xB8}, {U'\u2116', 0xB9}, // ё, №
        {U'\u20AC', 0x88}, {U'\u00AB', 0xAB}, // €, «
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(ToCp1251Byte(c.Code), c.Byte) << std::hex << static_cast<unsigned>(c.Code);
    }
    // "РК38-B" with Cyrillic Р, К and a Latin B, then a Cyrillic В.
    EXPECT_EQ(Utf8ToCp1251("\xD0\xA0\xD0\x9A"
                           "38-B\xD0\x92"),
              "\xD0\xCA"
              "38-B\xC2");
}

TEST(Cp1251, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    EXPECT_FALSE(IsCp1251(U'\u00E4'));
    EXPECT_FALSE(ToCp1251Byte(U'\u4E2D').has_value());
    EXPECT_EQ(Utf8ToCp1251("a\xC3\xA4"
                           "b\xE4\xB8\xAD"),
              "a?b?");
    EXPECT_EQ(Cp1251ToUtf8("\x98"), "\xEF\xBF\xBD");
}

TEST(Cp1251, InvalidUtf8YieldsOneReplacementPerBadByte) {
    struct TCase {
        std::string Input;
        std::u32string Expected;
    };
    const TCase cases[] = {
        {"ok", U"ok"},
        {"\xD0\x96", U"\u0416"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\xC3", U"\uFFFD"},                                // truncated at the end
        {"\xE2\x82z", U"\uFFFD\uFFFDz"},                    // truncated before an ASCII byte
        {"\xC0\xAF", U"\uFFFD\uFFFD"},                      // overlong '/'
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},            // a surrogate
        {"\xF4\x90\x80\x80", std::u32string(4, U'\uFFFD')}, // past U+10FFFF
        {"\x80"
         "a\xFF",
         U"\uFFFDa\uFFFD"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(DecodeUtf8(c.Input), c.Expected) << c.Input;
    }
}

// The Cyrillic block takes a short path of its own; every character of it, and every broken form of its
// two-byte sequences, converts as the code point does (or as one '?' per bad byte).
TEST(Cp1251, TheCyrillicBlockConvertsAsItsCodePoints) {
    for (char32_t code = 0x0400; code < 0x0480; ++code) {
        const std::string utf8 = EncodeUtf8(std::u32string(1, code));
        const std::string expected(1, static_cast<char>(ToCp1251Byte(code).value_or('?')));
        EXPECT_EQ(Utf8ToCp1251(utf8), expected) << CodePoint(code);
        EXPECT_EQ(Utf8ToCp1251("a" + utf8 + "b"), "a" + expected + "b") << CodePoint(code);
        std::size_t length = 0;
        EXPECT_EQ(Cp1251ByteAt(utf8, 0, length), static_cast<unsigned char>(expected[0]));
        EXPECT_EQ(length, 2u);
    }
    EXPECT_EQ(Utf8ToCp1251("\xD0\x96\xD1\x91"), "\xC6\xB8"); // Ж ё
    EXPECT_EQ(Utf8ToCp1251("\xD0"), "?");                    // truncated at the end
    EXPECT_EQ(Utf8ToCp1251("\xD1z"), "?z");                  // no continuation
    EXPECT_EQ(Utf8ToCp1251("\xD0\xD0\x96"), "?\xC6");        // a lead before a whole sequence
    EXPECT_EQ(Utf8ToCp1251("\xD0\x80"), "?");                // U+0400, not in the code page
    std::string appended = "x";
    AppendUtf8AsCp1251(appended, "\xD0\xAF\xE2\x84\x96"); // Я №
    EXPECT_EQ(appended, "x\xDF\xB9");
}

// What the one pass of ScanUtf8 and AppendUtf8AsCp1251 must find, worked out a character at a time.
TUtf8Scan ScanOneByOne(std::string_view AText, std::string& ABytes) {
    TUtf8Scan scan;
    const auto note = [](std::size_t& AFirst, std::size_t AAt) {
        if (AFirst == TUtf8Scan::NoChar)
            AFirst = AAt;
    };
    for (std::size_t i = 0; i < AText.size();) {
        std::size_t length = 0;
        ABytes.push_back(static_cast<char>(Cp1251ByteAt(AText, i, length)));
        const TUtf8Char c = DecodeUtf8Char(AText, i);
        if (c.Code == U'\r' || c.Code == U'\n') {
            note(scan.FirstBreak, i);
            ++scan.Breaks;
        } else if (c.Valid && c.Code != U'\t' && (c.Code < 0x20 || (c.Code >= 0x7F && c.Code <= 0x9F))) {
            note(scan.FirstControl, i);
        }
        if (!c.Valid || !IsCp1251(c.Code))
            note(scan.FirstUnmapped, i);
        scan.Chars += c.Valid || (static_cast<unsigned char>(AText[i]) & 0xC0) != 0x80;
        if (AText.substr(i, 2) == "\r\n") {
            ABytes.push_back('\n');
            ++length;
        }
        i += length;
    }
    return scan;
}

// Texts of every kind of character at every offset from an eight-byte boundary: printable ASCII runs, the
// Cyrillic block with its characters that the code page lacks, the other characters the code page has and
// lacks, controls, the three line breaks and broken sequences (also as a text's last byte).
TEST(Cp1251, OnePassFindsWhatEachCharacterSaysAndConvertsAsEachCharacterDoes) {
    constexpr std::array<std::string_view, 20> pieces{"a",
                                                      "Hello, world",
                                                      "ш",
                                                      "Ёлка",
                                                      "\xD0\x80" /* U+0400 */,
                                                      "\xD1\x9D" /* U+045D */,
                                                      "\xD1\xA0",
                                                      "€",
                                                      "№",
                                                      "😀",
                                                      "中",
                                                      "\t",
                                                      "\r\n",
                                                      "\r",
                                                      "\n",
                                                      "\x1b",
                                                      "\x7f",
                                                      "\xC2\x85",
                                                      "\xD0",
                                                      "\x80"};
    std::mt19937 random(28);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const auto count = test::RandomBelow(random, 12);
        for (std::uint64_t k = 0; k < count; ++k)
            text += pieces[test::RandomBelow(random, pieces.size())];
        std::string expectedBytes;
        const TUtf8Scan expected = ScanOneByOne(text, expectedBytes);
        const TUtf8Scan found = ScanUtf8(text);
        EXPECT_EQ(found.Chars, expected.Chars) << text;
        EXPECT_EQ(found.Breaks, expected.Breaks) << text;
        EXPECT_EQ(found.FirstControl, expected.FirstControl) << text;
        EXPECT_EQ(found.FirstBreak, expected.FirstBreak) << text;
        EXPECT_EQ(found.FirstUnmapped, expected.FirstUnmapped) << text;
        std::string bytes = "x";
        AppendUtf8AsCp1251(bytes, text);
        EXPECT_EQ(bytes, "x" + expectedBytes) << text;
    }
}

TEST(Cp1251, EncodeUtf8RoundTripsAndReplacesNonCharacters) {
    const std::u32string codes = U"A\u0416\u20AC\U0001F600";
    EXPECT_EQ(DecodeUtf8(EncodeUtf8(codes)), codes);
    EXPECT_EQ(EncodeUtf8(U"\u0416"), "\xD0\x96");
    EXPECT_EQ(EncodeUtf8(std::u32string(1, char32_t{0xD800})), "\xEF\xBF\xBD");
    EXPECT_EQ(EncodeUtf8(std::u32string(1, char32_t{0x110000})), "\xEF\xBF\xBD");
}

} // namespace
} // namespace rk38
