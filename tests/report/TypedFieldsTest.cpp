#include "report/TypedFields.h"

#include "platform/text/TextRules.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace rk38 {
namespace {

TEST(SentenceOf, CapitalisesTheFirstLetterOnly) {
    struct TCase {
        std::string Reason, Expected;
    };
    // The last: a byte that starts no character is left as it is.
    for (const auto& c : {
             TCase{"символ «😀»", "Символ «😀»"},
             TCase{"ёлка и ель", "Ёлка и ель"},
             TCase{"яма", "Яма"},
             TCase{"abc", "Abc"},
             TCase{"Уже", "Уже"},
             TCase{"«x» y", "«x» y"},
             TCase{"", ""},
             TCase{"\xFF!", "\xFF!"},
         })
        EXPECT_EQ(SentenceOf(c.Reason), c.Expected) << c.Reason;
}

// The hints of the window and the browser page: the core's reasons, each a sentence.
TEST(TypedFieldHint, SaysWhyTheTextCannotBeTheFieldsOrNothing) {
    struct TCase {
        TTypedField Field;
        std::string Text;
        std::optional<std::string> Hint;
    };
    std::string lines;
    for (int i = 0; i < 200; ++i)
        lines += "строка\n";
    for (const auto& c : {
             TCase{TTypedField::Contact, "Иван中",
                   "Символ «中» (U+4E2D) нельзя сохранить в опросном листе (кодировка Windows-1251)"},
             TCase{TTypedField::Organisation, "ООО «Ромашка» № 5, €", std::nullopt},
             TCase{TTypedField::Address, "тел.\tдоб. 5", std::nullopt}, // a tab is white space
             TCase{TTypedField::Address, "a\nb", "Поле однострочное, переводы строк в нём недопустимы"},
             TCase{TTypedField::Notes, "a\r\nb\nc", std::nullopt},
             TCase{TTypedField::Notes, "a\x1b", "Управляющий символ U+001B недопустим"},
             TCase{TTypedField::Organisation, std::string(500, 'a'), std::nullopt},
             TCase{TTypedField::Organisation, std::string(501, 'a'),
                   "Допустимо не больше 500 символов, а в тексте 501 символ"},
             TCase{TTypedField::Notes, lines, "Допустимо не больше 200 строк, а в тексте 201 строка"},
         })
        EXPECT_EQ(TypedFieldHint(c.Field, c.Text), c.Hint) << c.Text;
}

// Characters and lines as the user counts them: a Cyrillic letter is one character, CR LF one line break
// and one character, as a lone CR or LF is.
TEST(TypedTextSize, CountsCharactersAndLinesAsTyped) {
    struct TCase {
        std::string Text;
        std::size_t Chars, Lines;
    };
    for (const auto& c : {
             TCase{"", 0, 1},
             TCase{"abc", 3, 1},
             TCase{"Жук ёж", 6, 1},
             TCase{"a\r\nb", 3, 2},
             TCase{"a\rb\nc", 5, 3},
             TCase{"\r\r\n", 2, 3},
             TCase{"\r\n\n", 2, 3},
             TCase{"\n\r", 2, 3},
             TCase{"ш\r\nш\r", 4, 3},
             TCase{"€\xF0\x9F\x98\x80", 2, 1},
         }) {
        const TTextSize size = TypedTextSize(c.Text);
        EXPECT_EQ(size.Chars, c.Chars) << c.Text;
        EXPECT_EQ(size.Lines, c.Lines) << c.Text;
    }
}

} // namespace
} // namespace rk38
