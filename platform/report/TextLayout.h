#pragma once
// Text measurement and line breaking for the report's text boxes, in Arial by the compiled-in metrics.
//
// A line of text is 1.15 em high: Arial's ascent, descent and line gap together (1854 + 434 + 67 units
// of 2048). At 10 pt (13.33 px) that is 15.33 px, so one line with the usual vertical gaps of 1 px fits
// a box of 18.89765 px and a second line makes the box grow.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace rk38 {

inline constexpr double LineHeightEm = 1.15;

// Pixels (96 per inch) per point.
inline constexpr double PxPerPt = 96.0 / 72.0;

// The height of one line of text at ASizePt points, in pixels.
double LineHeightPx(double ASizePt);

// The distance from a line's top to its baseline, in pixels.
double BaselineOffsetPx(double ASizePt, bool ABold);

// One line of a broken text: a byte range of the text, without the line break and without trailing
// blanks, its width in pixels, and where its Windows-1251 bytes stand when the breaking wrote them.
struct TTextLine {
    std::size_t Offset = 0;
    std::size_t Length = 0;
    double Width = 0;
    std::size_t BytesOffset = 0; // in the bytes BreakText appended to
    std::size_t BytesLength = 0; // one byte a character
};

// Breaks AText into lines. CR LF, LF and CR end a paragraph; a line break at the very end starts no
// further line and the empty text has no lines. With AWordWrap each paragraph is broken between words
// so that every line fits AMaxWidth pixels, and a word wider than that is broken between characters
// (a line always holds at least one character). Runs in time linear in the text's length.
std::vector<TTextLine> BreakText(std::string_view AText, double AMaxWidth, bool ABold, double ASizePt,
                                 bool AWordWrap);
// The same in the same pass, appending to ABytes the Windows-1251 bytes of every line (as
// AppendUtf8AsCp1251 gives them for the line's text, which is how they are measured): each line's bytes
// are ABytes[BytesOffset, BytesOffset + BytesLength).
std::vector<TTextLine> BreakText(std::string_view AText, double AMaxWidth, bool ABold, double ASizePt,
                                 bool AWordWrap, std::string& ABytes);

} // namespace rk38
