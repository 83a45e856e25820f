#include "platform/report/TextLayout.h"

#include "platform/text/ArialMetrics.h"
#include "platform/text/Cp1251.h"
#include "platform/text/Utf8.h"

#include <array>

namespace rk38 {

namespace {

constexpr double WidthTolerance = 1e-9;

// The Windows-1251 byte of the character at AText[AIndex] ('?' for one the code page lacks) and the
// number of bytes it takes, as the text is finally drawn, so that lines measure the same.
unsigned char NextChar(std::string_view AText, std::size_t AIndex, std::size_t& ALength) {
    return Cp1251ByteAt(AText, AIndex, ALength);
}

// The width in pixels of every byte in one font and size. The template has a few of them: the last ones
// asked for are kept, per thread.
const std::array<double, 256>& CharWidths(bool ABold, double ASizePt) {
    struct TEntry {
        bool Bold = false;
        double SizePt = -1;
        std::array<double, 256> Widths{};
    };
    thread_local std::array<TEntry, 4> entries;
    thread_local std::size_t next = 0;
    for (const TEntry& e : entries)
        if (e.SizePt == ASizePt && e.Bold == ABold)
            return e.Widths;
    TEntry& entry = entries[next];
    next = (next + 1) % entries.size();
    const TFontMetrics& metrics = ArialMetrics(ABold);
    const double scale = ASizePt * PxPerPt / 1000.0;
    for (std::size_t b = 0; b < entry.Widths.size(); ++b)
        entry.Widths[b] = metrics.Widths[b] * scale;
    entry.Bold = ABold;
    entry.SizePt = ASizePt;
    return entry.Widths;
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
    const std::array<double, 256>& widths = CharWidths(ABold, ASizePt);

    // The same sum as width + charWidth > AMaxWidth + WidthTolerance with the right side made once.
    const double limit = AMaxWidth + WidthTolerance;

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

        while (i < size) {
            // ASCII, the bulk of the bytes, without a call; a line break ends the paragraph.
            std::size_t length = 1;
            auto byte = static_cast<unsigned char>(AText[i]);
            if (byte >= 0x80)
                byte = NextChar(AText, i, length);
            else if (byte == '\r' || byte == '\n')
                break;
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
            if (AWordWrap && width + charWidth > limit && i > lineStart) {
                if (hasRun) {
                    lines.push_back({lineStart, runStart - lineStart, widthAtRunStart});
                    lineStart = runEnd;
                    width -= widthAtRunEnd;
                    hasRun = false;
                }
                // What is left of the word may still be too wide for a line of its own.
                if (width + charWidth > limit && i > lineStart) {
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
