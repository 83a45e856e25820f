/*
 * Checks how text is broken into lines for a box of a given pixel width and how tall those lines
 * are. Most breaking cases run from one table: a helper turns the offsets and lengths that
 * BreakText returns back into strings, and box widths are mostly measured from sample text, so the
 * limits follow the font metrics. Further tests compare each line's reported width and
 * Windows-1251 bytes with values computed separately from the same slice of text. The last test
 * ties line height and baseline to the Arial metrics.
 */
#include "platform/report/TextLayout.h"

#include "platform/text/ArialMetrics.h"
#include "platform/text/Cp1251.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rk38 {
namespace {

// Offsets and lengths count UTF-8 bytes of AText, so each line is cut straight from the input. The
// face is fixed at regular 10 pt and must match Width() below, or the exact-fit cases lose their
// meaning.
std::vector<std::string> Lines(std::string_view AText, double AWidth, bool AWrap = true) {
    std::vector<std::string> result;
    for (const TTextLine& line : BreakText(AText, AWidth, false, 10, AWrap)) {
        result.emplace_back(AText.substr(line.Offset, line.Length));
    }
    return result;
}

double Width(std::string_view AText) {
    return TextWidthPx(AText, false, 10);
}

struct TBreakCase {
    const char* Name;
    std::string Text;
    double MaxWidth;
    bool Wrap;
    std::vector<std::string> Expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const TBreakCase& ACase, std::ostream* AOut) {
    *AOut << ACase.Name;
}

class BreakTextTest : public ::testing::TestWithParam<TBreakCase> {};

TEST_P(BreakTextTest, GivesTheLines) {
    const TBreakCase& c = GetParam();
    EXPECT_EQ(Lines(c.Text, c.MaxWidth, c.Wrap), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BreakTextTest,
    ::testing::Values(
        TBreakCase{"FitsExactly", "aaa bbb ccc", Width("aaa bbb"), true, {"aaa bbb", "ccc"}},
        TBreakCase{"JustTooNarrow", "aaa bbb ccc", Width("aaa bbb") - 0.01, true, {"aaa", "bbb ccc"}},
        TBreakCase{"WideEnough", "aaa bbb ccc", 1000, true, {"aaa bbb ccc"}},
        TBreakCase{"LongWordBreaksBetweenCharacters", "abcdefgh", Width("abc"), true, {"abc", "def", "gh"}},
        TBreakCase{"LongWordAfterAWord", "aa abcdefgh", Width("abc"), true, {"aa", "abc", "def", "gh"}},
        TBreakCase{"BlanksAtTheBreakAreDropped", "aaa    bbb", Width("aaa  "), true, {"aaa", "bbb"}},
        TBreakCase{"LeadingBlanksAreKept", "  aa bb", Width("  aa"), true, {"  aa", "bb"}},
        TBreakCase{"CyrillicWords", "Привет мир", Width("Привет"), true, {"Привет", "мир"}},
        TBreakCase{"CyrillicLongWord", "Ёжикжжж", Width("Ёжик"), true, {"Ёжик", "жжж"}},
        TBreakCase{"OneCharacterWiderThanTheBox", "WW", 1, true, {"W", "W"}},
        TBreakCase{"AllLineBreaks", "a\r\nb\nc\rd", 1000, true, {"a", "b", "c", "d"}},
        TBreakCase{"FinalBreakStartsNoLine", "a\r\n", 1000, true, {"a"}},
        TBreakCase{"EmptyLinesInside", "a\r\n\r\nb", 1000, true, {"a", "", "b"}},
        TBreakCase{"OnlyABreak", "\r\n", 1000, true, {""}}, TBreakCase{"EmptyText", "", 1000, true, {}},
        TBreakCase{"BlanksOnly", "   ", 1000, true, {""}},
        TBreakCase{"NoWrapKeepsParagraphs", "aaa bbb\r\nccc", 1, false, {"aaa bbb", "ccc"}},
        TBreakCase{
            "InvalidUtf8IsOneCharacterPerByte", "\xC3\xC3\xC3", Width("??"), true, {"\xC3\xC3", "\xC3"}}),
    [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST(BreakText, LineWidthsAreTheWidthsOfTheLineTexts) {
    const std::string text = "Номинальная предельная наибольшая отключающая способность (Icu), кА (действ.)";
    for (bool bold : {false, true}) {
        for (const TTextLine& line : BreakText(text, 150, bold, 10, true)) {
            // The tolerance absorbs floating-point rounding only; the box limit below has none.
            EXPECT_NEAR(line.Width, TextWidthPx(text.substr(line.Offset, line.Length), bold, 10), 1e-9);
            EXPECT_LE(line.Width, 150);
        }
    }
}

// The Windows-1251 bytes the breaking writes are those of each line's text, after whatever the buffer
// held, for wrapped and unwrapped texts, breaks, blanks, characters the code page lacks and bad UTF-8.
TEST(BreakText, WritesEachLinesWindows1251Bytes) {
    const std::string texts[] = {"Номинальный ток - 250 А, 36 кА при DС 250 В",
                                 "  ведущие пробелы   и   хвост   ",
                                 "a\r\nб\nв\rг\r\n\r\n",
                                 "Ёжикжжжжжжжжжжжжжжжжжжжжжжжжжжжж",
                                 "«кавычки» — тире… №5 €\t\xC2\xA0ш",
                                 "漢字 и 😀 без байта",
                                 "\xC3\xC3 \xD0 \xE2\x82 ok",
                                 ""};
    for (const std::string& text : texts) {
        for (bool wrap : {true, false}) {
            std::string bytes = "before";
            const std::vector<TTextLine> lines = BreakText(text, 60, false, 10, wrap, bytes);
            EXPECT_EQ(bytes.substr(0, 6), "before");
            // Byte offsets count from the start of the buffer, so the first line can begin no
            // earlier than 6, just past "before".
            std::size_t next = 6;
            for (const TTextLine& line : lines) {
                // Ranges must be in order and may not overlap, but gaps are allowed.
                EXPECT_EQ(line.BytesOffset >= next, true) << text;
                EXPECT_EQ(bytes.substr(line.BytesOffset, line.BytesLength),
                          Utf8ToCp1251(text.substr(line.Offset, line.Length)))
                    << text;
                next = line.BytesOffset + line.BytesLength;
            }
            EXPECT_LE(next, bytes.size());
            // The same lines as without the bytes.
            const std::vector<TTextLine> plain = BreakText(text, 60, false, 10, wrap);
            // Stops the test on a mismatch, since the loop below indexes both vectors by the same
            // k.
            ASSERT_EQ(plain.size(), lines.size()) << text;
            for (std::size_t k = 0; k < lines.size(); ++k) {
                EXPECT_EQ(plain[k].Offset, lines[k].Offset);
                EXPECT_EQ(plain[k].Length, lines[k].Length);
                EXPECT_EQ(plain[k].Width, lines[k].Width);
            }
        }
    }
}

TEST(LineHeight, OneTenPointLineFitsAFiveMillimetreBoxAndTwoDoNot) {
    // 5 mm at 96 dpi: 5 / 25.4 * 96 = 18.8976 px. One line needs 15.33 + 2 = 17.33 px, two need
    // 32.67 px.
    const double box = 18.89765;
    const double gaps = 1 + 1;
    EXPECT_LE(LineHeightPx(10) + gaps, box);
    EXPECT_GT(2 * LineHeightPx(10) + gaps, box);
    EXPECT_NEAR(LineHeightPx(10), 15.3333, 1e-3);
    // Ascenders and descenders both stay inside the line.
    for (bool bold : {false, true}) {
        const TFontMetrics& metrics = ArialMetrics(bold);
        const double em = 10 * PxPerPt;
        // Descent is negative, so subtracting it moves down from the baseline. With 905 and -212
        // at an em of 13.33 px, the baseline must lie between about 12.07 and 12.51 px.
        EXPECT_GE(BaselineOffsetPx(10, bold) - metrics.Ascent / 1000.0 * em, 0);
        EXPECT_LE(BaselineOffsetPx(10, bold) - metrics.Descent / 1000.0 * em, LineHeightPx(10));
    }
}

} // namespace
} // namespace rk38
