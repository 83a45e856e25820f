#pragma once
// The prepared report: pages of positioned texts, fills and lines, which an export filter draws.
// Coordinates are pixels at 96 per inch from the top-left corner of the page, y growing downwards.

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace rk38 {

struct TColor {
    std::uint8_t R = 0, G = 0, B = 0;
    friend bool operator==(const TColor&, const TColor&) = default;
};

struct TRectPx {
    double Left = 0, Top = 0, Width = 0, Height = 0;
};

// A filled rectangle, drawn under whatever follows it.
struct TFillItem {
    TRectPx Rect;
    TColor Color;
};

// A straight line of the given width (frames are drawn as four of these).
struct TLineItem {
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    double Width = 1;
    TColor Color;
};

// One line of text in Arial, drawn from (X, Baseline), clipped to Clip.
struct TTextItem {
    double X = 0, Baseline = 0;
    std::string Text; // UTF-8
    // The same text in Windows-1251, the bytes it was measured by, when the preparation made them: the
    // page's Cp1251Bytes[Cp1251Offset, Cp1251Offset + Cp1251Length); a length of 0 for a text that has
    // characters means none were made.
    std::size_t Cp1251Offset = 0, Cp1251Length = 0;
    bool Bold = false;
    double SizePt = 10;
    TColor Color;
    TRectPx Clip;
};

using TPageItem = std::variant<TFillItem, TLineItem, TTextItem>;

struct TPreparedPage {
    double WidthPx = 0, HeightPx = 0; // the paper size
    std::vector<TPageItem> Items;     // in drawing order
    std::string Cp1251Bytes;          // of the text items, one after the other
};

struct TPreparedReport {
    std::vector<TPreparedPage> Pages;
};

} // namespace rk38
