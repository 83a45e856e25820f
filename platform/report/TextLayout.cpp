#include "platform/report/TextLayout.h"

#include "platform/text/ArialMetrics.h"
#include "platform/text/Cp1251.h"
#include "platform/text/Utf8.h"

#include <array>

namespace rk38 {

namespace {

constexpr double WidthTolerance = 1e-9;

// The Windows-1251 byte of the character at AText[AIndex] ('?' for one the code page lacks) and the
// number of bytes it takes. An invalid sequence is one character per byte, as Utf8ToCp1251 reads it, so
// that lines measure the same as the text that is finally drawn.
unsigned char NextChar(std::string_view AText, std::size_t AIndex, std::size_t& ALength) {
    const TUtf8Char c = DecodeUtf8Char(AText, AIndex);
    ALength = c.Length;
    if (!c.Valid) {
        return '?';
    }
    const char32_t code = c.Code;
    if (code < 0x80) {
        return static_cast<unsigned char>(code);
    }
    // The basic Cyrillic letters are the bulk of every text here: skip the table search for them.
    if (code >= 0x0410 && code <= 0x044F) {
        return static_cast<unsigned char>(code - 0x0410 + 0xC0);
    }
    return ToCp1251Byte(code).value_or('?');
}

} // namespace

double LineHeightPx(double ASizePt) {
    return ASizePt * PxPerPt * LineHeightEm;
}

double BaselineOffsetPx(double ASizePt, bool ABold) {
    const TFontMetrics& metrics = ArialMetrics(ABold);
    const double em = ASizePt * PxPerPt;
    const double glyphs = static_cast<double>(metrics.Ascent - metrics.Descent) / 1000.0;
    // The line gap is shared above and below the glyphs.
    return em * ((LineHeightEm - glyphs) / 2.0 + static_cast<double>(metrics.Ascent) / 1000.0);
}

std::vector<TTextLine> BreakText(std::string_view AText, double AMaxWidth, bool ABold, double ASizePt,
                                 bool AWordWrap) {
    const TFontMetrics& metrics = ArialMetrics(ABold);
    const double scale = ASizePt * PxPerPt / 1000.0;
    std::array<double, 256> widths{};
    for (std::size_t b = 0; b < widths.size(); ++b) {
        widths[b] = metrics.Widths[b] * scale;
    }

    std::vector<TTextLine> lines;
    const std::size_t size = AText.size();
    std::size_t i = 0;
    while (i < size) {
        std::size_t lineStart = i;
        double width = 0; // of AText[lineStart, i), blanks included
        std::size_t inkEnd = i;
        double inkWidth = 0;
        // The last run of blanks on the line that follows a character: the place to break at.
        bool hasRun = false;
        bool inRun = false;
        std::size_t runStart = 0, runEnd = 0;
        double widthAtRunStart = 0, widthAtRunEnd = 0;
        bool seenInk = false;

        while (i < size && AText[i] != '\r' && AText[i] != '\n') {
            std::size_t length = 1;
            const unsigned char byte = NextChar(AText, i, length);
            const double charWidth = widths[byte];
            if (byte == ' ') {
                if (seenInk && !inRun) {
                    inRun = true;
                    runStart = i;
                    widthAtRunStart = width;
                }
                width += charWidth;
                i += length;
                continue;
            }
            if (inRun) {
                inRun = false;
                hasRun = true;
                runEnd = i;
                widthAtRunEnd = width;
            }
            if (AWordWrap && width + charWidth > AMaxWidth + WidthTolerance && i > lineStart) {
                if (hasRun) {
                    lines.push_back({lineStart, runStart - lineStart, widthAtRunStart});
                    lineStart = runEnd;
                    width -= widthAtRunEnd;
                    hasRun = false;
                }
                // What is left of the word may still be too wide for a line of its own.
                if (width + charWidth > AMaxWidth + WidthTolerance && i > lineStart) {
                    lines.push_back({lineStart, i - lineStart, width});
                    lineStart = i;
                    width = 0;
                }
            }
            width += charWidth;
            seenInk = true;
            inkEnd = i + length;
            inkWidth = width;
            i += length;
        }
        if (inkEnd < lineStart) {
            inkEnd = lineStart; // the line holds blanks only
            inkWidth = 0;
        }
        lines.push_back({lineStart, inkEnd - lineStart, inkWidth});

        if (i < size) {
            i += (AText[i] == '\r' && i + 1 < size && AText[i + 1] == '\n') ? 2 : 1;
        }
    }
    return lines;
}

} // namespace rk38
