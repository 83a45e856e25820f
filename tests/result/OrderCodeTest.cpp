// The order code's layout table and the decoder that reads a code back through it.

#include "result/OrderCode.h"
#include "cascade/Walk.h"
#include "result/Result.h"
#include "tests/support/WorkedExamples.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rk38 {
namespace {

TEST(OrderCodeFields, NamesAndPositionsAsTheMessagesShowThem) {
    const std::vector<std::tuple<std::string_view, int, int>> expected = {
        {"модель", 1, 7},
        {"номинальный ток", 8, 9},
        {"количество полюсов", 10, 10},
        {"исполнение", 11, 11},
        {"подтип расцепителя", 12, 13},
        {"вспомогательные контакты", 14, 14},
        {"номер расцепителя", 15, 16},
        {"крышки выводов", 17, 17},
        {"рукоятка или моторный привод", 18, 18},
        {"межполюсные перегородки", 19, 19},
        {"трансформатор тока для нейтрали", 20, 20},
    };
    ASSERT_EQ(OrderCodeFields.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_EQ(OrderCodeFields[k].Name, std::get<0>(expected[k]));
        EXPECT_EQ(OrderCodeFields[k].First, std::get<1>(expected[k])) << k;
        EXPECT_EQ(OrderCodeFields[k].Last, std::get<2>(expected[k])) << k;
    }
}

TEST(DecodeOrderCode, WorkedExamplesComeBack) {
    const TSelections example1 = test::Example1.Selections();
    const TSelections example2 = test::Example2.Selections();
    for (const auto& [sel, model] :
         {std::pair{example1, 3}, std::pair{example2, 10}, std::pair{example2, 3}}) {
        const std::string code = BuildOrderCode(sel, model);
        const TExpected<TDecodedCode> decoded = DecodeOrderCode(code);
        ASSERT_TRUE(decoded) << code << ": " << decoded.error().Message;
        EXPECT_EQ(decoded->Selections, sel) << code;
        EXPECT_EQ(decoded->Model, model) << code;
    }
}

// Every release number and handle letter, through every configuration of one pair of the catalogue:
// each code comes back as the configuration that gave it.
TEST(DecodeOrderCode, EveryConfigurationOfAPairComesBack) {
    std::size_t checked = 0;
    ForEachReachable(1, 13, [&checked](const TSelections& ASel) {
        // A sample of the pair's configurations keeps the test fast; the walk's order spreads it over
        // every row.
        if (++checked % 997 != 0)
            return;
        for (const int model : ModelCandidates(ASel)) {
            const std::string code = BuildOrderCode(ASel, model);
            const TExpected<TDecodedCode> decoded = DecodeOrderCode(code);
            ASSERT_TRUE(decoded) << code;
            ASSERT_EQ(decoded->Selections, ASel) << code;
            ASSERT_EQ(decoded->Model, model) << code;
        }
    });
    EXPECT_GT(checked, 100'000u);
}

TEST(DecodeOrderCode, TheFirstFieldThatCannotMatchIsNamed) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "Код для заказа пуст."},
        {"РК3802F25B1A71", "Код для заказа: поле «номер расцепителя» (позиции 15–16) отсутствует: в коде 14 "
                           "символов, а нужно 20."},
        {"РК3802F25B1A7199BBBA", "Код для заказа: поле «номер расцепителя» (позиции 15–16) «99» не "
                                 "соответствует ни одному значению."},
        {"РК3802F25B1A7102BBBAX", "Код для заказа длиннее 20 символов: после позиции 20 стоит «X»."},
    };
    for (const auto& [code, message] : cases) {
        const TExpected<TDecodedCode> decoded = DecodeOrderCode(code);
        ASSERT_FALSE(decoded) << code;
        EXPECT_EQ(decoded.error().Message, message) << code;
    }
}

// The decoder that keeps the breaker rows of the last code answers what DecodeOrderCode answers, for codes
// in walk order (the last rows fastest), codes of the same breaker fields with accessory fields that do not
// match, and codes that fail before them.
TEST(TOrderCodeDecoder, AnswersAsDecodeOrderCodeCodeAfterCode) {
    std::vector<std::string> codes;
    std::size_t visited = 0;
    ForEachReachable(1, 13, [&](const TSelections& ASel) {
        // Runs of eight neighbours, spread over the pair's whole walk.
        if (++visited % 20011 >= 8)
            return;
        for (const int model : ModelCandidates(ASel)) {
            std::string code = BuildOrderCode(ASel, model);
            codes.push_back(code);
            // The same breaker fields with accessory fields that no configuration gives, or shortened.
            codes.push_back(code.substr(0, code.size() - 4) + "ZZZZ");
            codes.push_back(code.substr(0, code.size() - 1) + "Z");
            codes.push_back(code.substr(0, code.size() - 1));
            codes.push_back(code + "A");
        }
    });
    const std::string_view worked = test::Example1.Result.OrderCode;
    for (const std::string_view code :
         {std::string_view(), std::string_view("РК3802F25B1A71"), std::string_view("РК3802F25B1A7199BBBA"),
          worked, std::string_view("РК3802F25B1A7102BBBAX"), worked})
        codes.emplace_back(code);
    ASSERT_GT(codes.size(), 10'000u);

    TOrderCodeDecoder decoder;
    for (const std::string& code : codes) {
        const TExpected<TDecodedCode> expected = DecodeOrderCode(code);
        const TExpected<TDecodedCode> decoded = decoder.Decode(code);
        ASSERT_EQ(decoded.has_value(), expected.has_value()) << code;
        if (expected)
            ASSERT_EQ(*decoded, *expected) << code;
        else
            ASSERT_EQ(decoded.error(), expected.error()) << code;
    }
}

} // namespace
} // namespace rk38
