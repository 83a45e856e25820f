#include "platform/text/TextRules.h"

#include <gtest/gtest.h>

namespace rk38 {
namespace {

// Every message quotes through Quoted: a plain text stands as it is, a control character is shown.
TEST(Quoted, ShowsControlCharactersAndKeepsEverythingElse) {
    struct TCase {
        std::string_view Text;
        std::string_view Expected;
    };
    for (const TCase& c : {
             TCase{"", "«»"},
             TCase{"--pretty", "«--pretty»"},
             TCase{"Номинальный ток, А", "«Номинальный ток, А»"},
             TCase{"tab\there", "«tab\\u0009here»"},
             TCase{"two\nlines\r", "«two\\u000alines\\u000d»"},
             TCase{std::string_view("nul\0end", 7), "«nul\\u0000end»"},
             TCase{"\x1b[31mred", "«\\u001b[31mred»"},
             TCase{"del\x7f", "«del\\u007f»"},
             TCase{"c1\xC2\x85", "«c1\\u0085»"},      // NEL, a C1 control
             TCase{"nbsp\xC2\xA0", "«nbsp\xC2\xA0»"}, // C2 A0 is no control
             TCase{"😀", "«😀»"},
         })
        EXPECT_EQ(Quoted(c.Text), c.Expected) << c.Text;
}

TEST(RefusalReason, NamesTheCharacterQuotedAndByCodePoint) {
    EXPECT_EQ(RefusalReason(FirstRefusedChar(std::string_view("a😀"), false)),
              "символ «😀» (U+1F600) нельзя сохранить в опросном листе (кодировка Windows-1251)");
    EXPECT_EQ(RefusalReason(FirstRefusedChar(std::string_view("a\x1b"), false)),
              "управляющий символ U+001B недопустим");
    EXPECT_EQ(LookAlikeHint("PK38", "РК38"), "буквы «P», «K» латинские, нужны кириллические «Р», «К»");
}

} // namespace
} // namespace rk38
