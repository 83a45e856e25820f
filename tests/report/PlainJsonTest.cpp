#include "report/PlainJson.h"

#include "report/QuestionnaireJson.h"
#include "tests/support/SeededRandom.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

namespace rk38 {
namespace {

// The same value with the same types throughout: nlohmann's == takes 1 and 1u for one number.
bool SameValue(const TJson& A, const TJson& B) {
    if (A.type() != B.type() || A.size() != B.size())
        return false;
    if (A.is_object()) {
        for (auto a = A.begin(), b = B.begin(); a != A.end(); ++a, ++b)
            if (a.key() != b.key() || !SameValue(*a, *b))
                return false;
        return true;
    }
    if (A.is_array()) {
        for (std::size_t i = 0; i < A.size(); ++i)
            if (!SameValue(A[i], B[i]))
                return false;
        return true;
    }
    return A == B;
}

// What the quick reading gives, it gives as nlohmann's parser does.
void ExpectAsParsed(std::string_view AText) {
    const std::optional<TJson> plain = ReadPlainJson(AText, MaxJsonValues, MaxJsonDepth);
    if (!plain)
        return;
    const TJson parsed = TJson::parse(AText, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << AText;
    EXPECT_TRUE(SameValue(*plain, parsed)) << AText << "\n" << plain->dump() << "\n" << parsed.dump();
}

std::string Nested(std::size_t ADepth) {
    return std::string(ADepth, '[') + std::string(ADepth, ']');
}

std::string ManyValues(std::size_t ACount) {
    std::string text = "[";
    for (std::size_t i = 1; i < ACount; ++i)
        text += i == 1 ? "0" : ",0";
    return text + "]";
}

TEST(ReadPlainJson, ReadsThePlainFormAsTheParserDoes) {
    for (
        const std::string& text : std::vector<std::string>{
            R"({"organisation": "ООО «Ромашка»", "quantity": 12, "breaker": [0, "Автомат", null], "model": 0})",
            R"({"notes": "строка\nвторая\r\n\t\"в кавычках\" \\ \/ \b\f \u0416\u00e4\u0000", "x": "\u20AC"})",
            R"( [true, false, null, {}, [], "", -0, 0, -1, 9223372036854775807, -9223372036854775808] )",
            R"([18446744073709551615, "del \u007f", "😀 中 €"])",
            "\t\r\n{\"a\":{\"b\":{\"c\":[1,2,{\"d\":\"e\"}]}}}\n",
            "\"" + std::string(100, 'a') + "ш" + std::string(9, 'b') + "\"",
            Nested(MaxJsonDepth),
            ManyValues(MaxJsonValues),
        }) {
        EXPECT_TRUE(ReadPlainJson(text, MaxJsonValues, MaxJsonDepth).has_value()) << text;
        ExpectAsParsed(text);
    }
}

// Everything else goes to the strict reading: what it refuses, and what nlohmann reads in its own way (a
// fraction, a number past 64 bits, a byte order mark, a surrogate).
TEST(ReadPlainJson, LeavesEverythingElseToTheStrictReading) {
    for (const std::string& text : std::vector<std::string>{
             "1.5",
             "1e3",
             "-1E-2",
             "18446744073709551616",
             "-9223372036854775809",
             "\xEF\xBB\xBF{}",
             R"("\ud83d\ude00")",
             R"({"a": 1, "a": 2})",
             "01",
             "-",
             "+1",
             "tru",
             "nul",
             "[1,]",
             "[1 2]",
             "{\"a\" 1}",
             "{\"a\":1,}",
             "{1: 2}",
             "[] []",
             "[",
             "\"abc",
             "\"a\x01\"",
             "\"\xD0\"",
             "\"\xC0\xAF\"",
             "\"\xED\xA0\x80\"",
             "\"\\x\"",
             "\"\\u12\"",
             "\"\\u12G4\"",
             "'a'",
             "",
             "  ",
             Nested(MaxJsonDepth + 1),
             ManyValues(MaxJsonValues + 1),
         })
        EXPECT_FALSE(ReadPlainJson(text, MaxJsonValues, MaxJsonDepth).has_value()) << text;
}

// Broken and mended forms of a questionnaire: whatever the quick reading takes, the parser reads the same.
TEST(ReadPlainJson, AgreesWithTheParserOnDamagedDocuments) {
    const std::string document =
        R"({"organisation": "ООО «Ромашка»", "address": "г. Москва, ул. Лесная, д. 5\t", "contact": "Иванов",)"
        R"( "quantity": 12, "notes": "две\nстроки \"и\" \u0416", "breaker": [0, 13, 7, "Автомат", null],)"
        R"( "accessories": [1, -1, 0], "model": null})";
    constexpr std::string_view bytes = "{}[]\",:\\-0123456789.eEtrufalsn \t\r\n\x01\x7F\x80\xD0\xD1\xFF";
    std::mt19937 random(28);
    for (int round = 0; round < 4000; ++round) {
        std::string text = document;
        for (auto edits = test::RandomBetween(random, 1, 3); edits > 0; --edits) {
            const auto at = test::RandomBelow(random, text.size());
            const char byte = bytes[test::RandomBelow(random, bytes.size())];
            switch (test::RandomBelow(random, 3)) {
            case 0:
                text[at] = byte;
                break;
            case 1:
                text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), byte);
                break;
            default:
                text.erase(at, 1);
            }
        }
        ExpectAsParsed(text);
    }
}

// What the quick writing gives, it gives as nlohmann's dump does, indented and not.
void ExpectAsDumped(const TJson& AValue) {
    for (const bool pretty : {false, true}) {
        std::string text = "x";
        if (WritePlainJson(AValue, pretty, text))
            EXPECT_EQ(text, "x" + AValue.dump(pretty ? 2 : -1, ' ', false, TJson::error_handler_t::replace));
        else
            EXPECT_EQ(text, "x");
    }
}

TEST(WritePlainJson, WritesAsDumpDoes) {
    static constexpr char escapes[] = "\"\\/\b\f\n\r\t\x01\x1f\x7f\0 end"; // a NUL inside
    const TJson nested =
        TJson::parse(R"({"a": [], "b": {}, "c": [1, [2, [3, {"d": null}]]], "e": {"f": {"g": true}}})");
    for (const TJson& value : {
             TJson::parse(
                 R"({"organisation": "ООО «Ромашка»", "quantity": 12, "breaker": [0, "Автомат", null]})"),
             TJson::parse(R"([true, false, null, -0, -1, 9223372036854775807, -9223372036854775808])"),
             TJson::parse(R"([18446744073709551615, {}, [], "", " ", [[]], [{}]])"),
             TJson(std::string(escapes, sizeof escapes - 1)),
             TJson("😀 中 € ш " + std::string(20, 'a') + "\tш\n"),
             nested,
         }) {
        std::string text;
        EXPECT_TRUE(WritePlainJson(value, true, text)) << value.dump();
        ExpectAsDumped(value);
    }
}

// A fraction or a string that is not UTF-8 is nlohmann's to write (its shortest digits, its replacement
// of broken sequences).
TEST(WritePlainJson, LeavesFractionsAndBrokenTextsToDump) {
    for (const TJson& value :
         {TJson(1.5), TJson::array({1, 0.1}), TJson("a\xD0"), TJson::object({{"k", "\xC0\xAF"}})}) {
        std::string text = "x";
        EXPECT_FALSE(WritePlainJson(value, false, text))
            << value.dump(-1, ' ', false, TJson::error_handler_t::replace);
        EXPECT_EQ(text, "x");
    }
}

// A string alone, as the questionnaire document's own writing takes it.
TEST(AppendJsonString, WritesAStringAsDumpDoesOrLeavesTheTextAsItWas) {
    std::string text = "x";
    EXPECT_TRUE(AppendJsonString(text, "Иванов \"Пётр\"\n"));
    EXPECT_EQ(text, "x" + TJson("Иванов \"Пётр\"\n").dump(-1, ' ', false));
    EXPECT_FALSE(AppendJsonString(text, "a\xD0"));
    EXPECT_EQ(text, "x" + TJson("Иванов \"Пётр\"\n").dump(-1, ' ', false));
}

// Strings of every kind of character at every offset from an eight-byte boundary, in a document.
TEST(WritePlainJson, WritesEveryCharacterAsDumpDoes) {
    constexpr std::array<std::string_view, 14> pieces{
        "a", "Hello, world", "ш", "\"", "\\", "\n", "\x01", "\x7f", "€", "😀", "\xD0", "\x80", "/", "\r\n"};
    std::mt19937 random(28);
    for (int round = 0; round < 2000; ++round) {
        std::string text;
        for (auto count = test::RandomBelow(random, 12); count > 0; --count)
            text += pieces[test::RandomBelow(random, pieces.size())];
        ExpectAsDumped(TJson{{"notes", text}, {"list", {text, 1}}});
    }
}

// Strings of every kind of character at every offset from an eight-byte boundary: a document of valid
// characters and escapes is read, and one with a broken sequence or a raw control character only as the
// parser reads it.
TEST(ReadPlainJson, ReadsEveryCharacterAsTheParserDoes) {
    constexpr std::array<std::string_view, 14> valid{
        "a", "Hello, world", "ш", "шшшшш", " ", "ё", "«", "€", "😀", "\\\"", "\\\\", "\\n", "\\u0416", "\x7f"};
    constexpr std::array<std::string_view, 5> broken{"\xD0", "\x80", "\xD1\x7f", "\x01", "\xD0\xD0"};
    std::mt19937 random(29);
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        bool damaged = false;
        for (auto count = test::RandomBelow(random, 16); count > 0; --count) {
            if (test::RandomBelow(random, 12) == 0) {
                text += broken[test::RandomBelow(random, broken.size())];
                damaged = true;
            } else {
                text += valid[test::RandomBelow(random, valid.size())];
            }
        }
        const std::string document = "{\"notes\": \"" + text + "\", \"quantity\": 1}";
        if (!damaged) {
            EXPECT_TRUE(ReadPlainJson(document, MaxJsonValues, MaxJsonDepth).has_value()) << document;
        }
        ExpectAsParsed(document);
    }
}

} // namespace
} // namespace rk38
