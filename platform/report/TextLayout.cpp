#include "platform/report/TextLayout.h"

#include "platform/text/ArialMetrics.h"
#include "platform/text/Cp1251.h"
#include "platform/text/Utf8.h"

#include <array>
#include <limits>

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
    // An entry not yet filled is all zeros, the widths of size 0 as they would be computed, so that the
    // entries start as zeros that each thread maps only when it measures (not 8 KB that the program
    // copies at every start and every thread).
    struct TEntry {
        bool Bold = false;
        double SizePt = 0;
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

// Where a pass over a text stands: the next character, the next byte's place, the width so far.
struct TPassAt {
    std::size_t Index;
    std::size_t Out;
    double Width;
};

// Measures and converts characters from AAt on while each is a Cyrillic letter of the code page or
// ASCII above the blank, and each still fits below ALimit; stops at the end, at any other character
// and before one that does not fit. Apart from the pass, so that its state stays in registers.
inline TPassAt PassPlain(const unsigned char* AText, std::size_t ASize, char* AOut,
                         const std::array<double, 256>& AWidths, TPassAt AAt, double ALimit) {
    std::size_t i = AAt.Index, o = AAt.Out;
    double width = AAt.Width;
    while (i < ASize) {
        unsigned byte = AText[i];
        std::size_t length = 1;
        if (byte >= 0x80) {
            if ((byte & 0xFEu) != 0xD0u || i + 1 >= ASize)
                break;
            const unsigned next = AText[i + 1];
            if ((next & 0xC0u) != 0x80u)
                break;
            byte = CyrillicCp1251Bytes[((byte & 1u) << 6) | (next & 0x3Fu)];
            if (byte == 0)
                break;
            length = 2;
        } else if (byte <= ' ') {
            break;
        }
        const double charWidth = AWidths[byte];
        if (width + charWidth > ALimit)
            break;
        AOut[o++] = static_cast<char>(byte);
        width += charWidth;
        i += length;
    }
    return {i, o, width};
}

// Takes the blanks from AAt on.
inline TPassAt PassBlanks(const unsigned char* AText, std::size_t ASize, char* AOut, double ABlankWidth,
                          TPassAt AAt) {
    std::size_t i = AAt.Index, o = AAt.Out;
    double width = AAt.Width;
    while (i < ASize && AText[i] == ' ') {
        AOut[o++] = ' ';
        width += ABlankWidth;
        ++i;
    }
    return {i, o, width};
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
    std::string bytes;
    return BreakText(AText, AMaxWidth, ABold, ASizePt, AWordWrap, bytes);
}

std::vector<TTextLine> BreakText(std::string_view AText, double AMaxWidth, bool ABold, double ASizePt,
                                 bool AWordWrap, std::string& ABytes) {
    const std::array<double, 256>& widths = CharWidths(ABold, ASizePt);
    const double blankWidth = widths[' '];

    // The same sum as width + charWidth > AMaxWidth + WidthTolerance with the right side made once;
    // without wrapping no width reaches it.
    const double wrapLimit = AWordWrap ? AMaxWidth + WidthTolerance : std::numeric_limits<double>::infinity();

    std::vector<TTextLine> lines;
    const std::size_t size = AText.size();
    if (size == 0)
        return lines;
    // Every character gives one byte: the bytes take no more room than the text, and are cut to length
    // at the end.
    const std::size_t base = ABytes.size();
    ABytes.resize(base + size);
    char* const out = ABytes.data();
    std::size_t o = base; // the next byte's place
    const auto* const text = reinterpret_cast<const unsigned char*>(AText.data());
    std::size_t i = 0;
    // The text alternates between words (runs of anything but blanks) and runs of blanks; a line ends at
    // the last run of blanks that follows a word, or within a word wider than a line. Each paragraph is
    // one pass: its characters are measured and converted once.
    while (true) {
        std::size_t lineStart = i, lineStartO = o;
        double width = 0; // of AText[lineStart, i), blanks included
        // Blanks that lead the paragraph belong to its first line: no break there.
        {
            const TPassAt at = PassBlanks(text, size, out, blankWidth, {i, o, width});
            i = at.Index;
            o = at.Out;
            width = at.Width;
        }
        // The last run of blanks on the line that follows a word: the place to break at.
        bool hasRun = false;
        std::size_t runStart = 0, runStartO = 0, runEnd = 0, runEndO = 0;
        double widthAtRunStart = 0, widthAtRunEnd = 0;
        bool endsInBlanks = false;
        bool wordSeen = false;
        while (true) {
            // A word: up to a blank, a line break or the end. The plain characters that fit go in one
            // pass; any other character, or one that may not fit, is taken here.
            const std::size_t wordStart = i;
            while (true) {
                const TPassAt at = PassPlain(text, size, out, widths, {i, o, width}, wrapLimit);
                i = at.Index;
                o = at.Out;
                width = at.Width;
                if (i >= size)
                    break;
                std::size_t length = 1;
                auto byte = static_cast<unsigned char>(AText[i]);
                if (byte >= 0x80)
                    byte = NextChar(AText, i, length);
                else if (byte == ' ' || byte == '\r' || byte == '\n')
                    break;
                const double charWidth = widths[byte];
                if (width + charWidth > wrapLimit && i > lineStart) {
                    if (hasRun) {
                        lines.push_back({lineStart, runStart - lineStart, widthAtRunStart, lineStartO,
                                         runStartO - lineStartO});
                        lineStart = runEnd;
                        lineStartO = runEndO;
                        width -= widthAtRunEnd;
                        hasRun = false;
                    }
                    // What is left of the word may still be too wide for a line of its own.
                    if (width + charWidth > wrapLimit && i > lineStart) {
                        lines.push_back({lineStart, i - lineStart, width, lineStartO, o - lineStartO});
                        lineStart = i;
                        lineStartO = o;
                        width = 0;
                    }
                }
                out[o++] = static_cast<char>(byte);
                width += charWidth;
                i += length;
            }
            wordSeen = wordSeen || i > wordStart;
            if (i == size || AText[i] != ' ') {
                endsInBlanks = false;
                break;
            }
            // A run of blanks; a run before the paragraph's first word was taken above.
            runStart = i;
            runStartO = o;
            widthAtRunStart = width;
            {
                const TPassAt at = PassBlanks(text, size, out, blankWidth, {i, o, width});
                i = at.Index;
                o = at.Out;
                width = at.Width;
            }
            if (i == size || AText[i] == '\r' || AText[i] == '\n') {
                endsInBlanks = wordSeen;
                break;
            }
            hasRun = wordSeen;
            runEnd = i;
            runEndO = o;
            widthAtRunEnd = width;
        }
        // The line ends at its last character that is no blank; a line of blanks only is empty.
        if (endsInBlanks)
            lines.push_back(
                {lineStart, runStart - lineStart, widthAtRunStart, lineStartO, runStartO - lineStartO});
        else if (wordSeen)
            lines.push_back({lineStart, i - lineStart, width, lineStartO, o - lineStartO});
        else
            lines.push_back({lineStart, 0, 0, lineStartO, 0});

        if (i >= size)
            break;
        i += (AText[i] == '\r' && i + 1 < size && AText[i + 1] == '\n') ? 2 : 1;
        if (i >= size)
            break; // a line break at the very end starts no further line
    }
    ABytes.resize(o);
    return lines;
}

} // namespace rk38
