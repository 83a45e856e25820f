// The string operations of the result texts, on UTF-8 texts.

#include "result/TextOps.h"
#include "tests/result/TestText.h"

#include <gtest/gtest.h>

namespace rk38 {
namespace {

TEST(TextOps, LowerFirstCharFollowsTheWindows1251CaseMapping) {
    struct TRow {
        const char* In;
        const char* Out;
    };
    const TRow rows[] = {
        {"\u0422\u0435\u0440\u043C\u043E", "\u0442\u0435\u0440\u043C\u043E"}, // Т -> т, rest kept
        {"\u042D\u041B", "\u044D\u041B"},                                     // Э -> э, second capital kept
        {"\u0410", "\u0430"},                                                 // А
        {"\u042F1", "\u044F1"},                                               // Я
        {"\u0401\u043B", "\u0451\u043B"},                                     // Ё
        {"\u0402", "\u0452"},
        {"\u0403", "\u0453"},
        {"\u0404", "\u0454"},
        {"\u0406", "\u0456"},
        {"\u0407", "\u0457"},
        {"\u0408", "\u0458"},
        {"\u040C", "\u045C"},
        {"\u040E", "\u045E"},
        {"\u040F", "\u045F"},
        {"\u0490", "\u0491"},
        {"\u040D", "\u040D"}, // not in the code page
        {"\u0391", "\u0391"}, // Greek Alpha: not in the code page
        {"ABC", "aBC"},
        {"Z", "z"},
        {"\u0442", "\u0442"},
        {"a", "a"},
        {"1\u0410", "1\u0410"},
        {"", ""},
        {"\xFF\xD0", "\xFF\xD0"}, // stray bytes stay as they are
    };
    for (const TRow& row : rows)
        EXPECT_EQ(LowerFirstChar(row.In), row.Out) << row.In;
}

TEST(TextOps, DropLastCharsCountsCharactersNotBytes) {
    EXPECT_EQ(DropLastChars("250 \u0410", 2), "250");
    EXPECT_EQ(DropLastChars("1600 \u0410", 2), "1600");
    EXPECT_EQ(DropLastChars("a, b, ", 2), "a, b");
    EXPECT_EQ(DropLastChars("\u0416", 1), "");
    EXPECT_EQ(DropLastChars("a", 2), "");
    EXPECT_EQ(DropLastChars("", 2), "");
    EXPECT_EQ(DropLastChars("ab", 0), "ab");
}

TEST(TextOps, DeleteCharsRemovesEveryOccurrence) {
    EXPECT_EQ(DeleteChars("\u0420\u041A38-02", " -"), "\u0420\u041A3802");
    EXPECT_EQ(DeleteChars(" a - b -", " -"), "ab");
    EXPECT_EQ(DeleteChars("TYPE 1-2M", " -()"), "TYPE12M");
    EXPECT_EQ(DeleteChars("\u0420\u041A\u0420", "\u041A"), "\u0420\u0420"); // whole characters, not bytes
    EXPECT_EQ(DeleteChars("abc", ""), "abc");
    EXPECT_EQ(DeleteChars("", " "), "");
}

TEST(TextOps, TwoDigitsPadsWithALeadingZero) {
    EXPECT_EQ(TwoDigits(0), "00");
    EXPECT_EQ(TwoDigits(5), "05");
    EXPECT_EQ(TwoDigits(19), "19");
    EXPECT_EQ(TwoDigits(55), "55");
    EXPECT_EQ(TwoDigits(100), "100");
}

TEST(TextOps, CharCount) {
    EXPECT_EQ(CharCount("\u0420\u041A3802F25B1A7102BBBA"), 20u);
    EXPECT_EQ(CharCount(""), 0u);
    EXPECT_EQ(CharCount("\xD0"), 1u); // a cut-off sequence is one character
}

} // namespace
} // namespace rk38
