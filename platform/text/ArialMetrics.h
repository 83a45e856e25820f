#pragma once
// Advance widths of Arial (regular and bold) for every Windows-1251 byte, compiled in so that the layout
// is the same on every machine whether or not any font is installed. Widths simply add up character by
// character: there is no kerning, no ligature and no font fallback.

#include <array>
#include <cstdint>
#include <string_view>

namespace rk38 {

struct TFontMetrics {
    std::array<std::uint16_t, 256> Widths; // advance width per Windows-1251 byte, in 1/1000 em
    int Ascent;                            // in 1/1000 em, positive
    int Descent;                           // in 1/1000 em, negative
    int CapHeight;
    std::array<int, 4> BBox; // font bounding box, 1/1000 em
};

const TFontMetrics& ArialMetrics(bool ABold);

// The width in pixels (96 per inch) of a UTF-8 text set in Arial at ASizePt points.
double TextWidthPx(std::string_view AUtf8, bool ABold, double ASizePt);

} // namespace rk38
