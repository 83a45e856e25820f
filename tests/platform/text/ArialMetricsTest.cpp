#include "platform/text/ArialMetrics.h"

#include <gtest/gtest.h>

namespace rk38 {
namespace {

// Advance widths in 1/1000 em that Arial and the metric-compatible Liberation Sans share.
TEST(ArialMetrics, KnownWidths) {
    struct TCase {
        unsigned char Byte;
        bool Bold;
        int Width;
    };
    const TCase cases[] = {
        {' ', false, 278},   {'A', false, 667}, {'W', false, 944}, {'i', false, 222}, {'0', false, 556},
        {0xC0, false, 667},  // А
        {0xC6, false, 923},  // Ж
        {0xE0, false, 556},  // а
        {0xB9, false, 1073}, // №
        {' ', true, 278},    {'A', true, 722},  {'i', true, 278},  {'0', true, 556},  {0xC6, true, 904},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(ArialMetrics(c.Bold).Widths[c.Byte], c.Width) << int{c.Byte} << (c.Bold ? " bold" : "");
    }
}

TEST(ArialMetrics, VerticalMetrics) {
    for (bool bold : {false, true}) {
        const TFontMetrics& m = ArialMetrics(bold);
        EXPECT_EQ(m.Ascent, 905);
        EXPECT_EQ(m.Descent, -212);
        EXPECT_GT(m.CapHeight, 0);
        EXPECT_LT(m.BBox[0], 0);
        EXPECT_LT(m.BBox[1], 0);
        EXPECT_GT(m.BBox[2], 1000);
        EXPECT_GT(m.BBox[3], m.Ascent);
    }
}

TEST(ArialMetrics, TextWidthPxSumsAdvancesAt96Dpi) {
    // 667/1000 em at 12 pt is 8.004 pt, 10.672 px.
    EXPECT_DOUBLE_EQ(TextWidthPx("A", false, 12), 10.672);
    EXPECT_DOUBLE_EQ(TextWidthPx("", false, 12), 0);
    // "АВ" in Cyrillic: 667 + 667 at 9 pt.
    EXPECT_DOUBLE_EQ(TextWidthPx("\xD0\x90\xD0\x92", false, 9), 1.334 * 9 * 96 / 72);
    // Bold is wider, and a Latin B measures as its own letter.
    EXPECT_GT(TextWidthPx("Bold", true, 10), TextWidthPx("Bold", false, 10));
    EXPECT_DOUBLE_EQ(TextWidthPx("B", false, 10), TextWidthPx("\xD0\x92", false, 10));
    // A character outside Windows-1251 is measured as the '?' it is drawn as.
    EXPECT_DOUBLE_EQ(TextWidthPx("\xE4\xB8\xAD", false, 10), TextWidthPx("?", false, 10));
}

} // namespace
} // namespace rk38
