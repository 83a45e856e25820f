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

// Where the breaking of a paragraph stands.
struct TBreakState {
    std::size_t I = 0, O = 0;                  // the next character and the next byte's place
    std::size_t LineStart = 0, LineStartO = 0; // the line's first character and byte
    double Width = 0;                          // of the line so far, blanks included
    // The last run of blanks on the line that follows a word (the place to break at), and the run the
    // pass is in, if any.
    bool HasRun = false, InBlanks = false;
    std::size_t RunStart = 0, RunStartO = 0, RunEnd = 0, RunEndO = 0;
    double WidthAtRunStart = 0, WidthAtRunEnd = 0;
    bool WordSeen = false; // a character other than a blank in the paragraph so far
};

// The byte and length of the character at AText[AAt] (AAt < ASize) when it is a Cyrillic letter of the code
// page or ASCII above the blank; false for any other character.
inline bool PlainChar(const unsigned char* AText, std::size_t ASize, std::size_t AAt, unsigned& AByte,
                      std::size_t& ALength) {
    unsigned byte = AText[AAt];
    if (byte >= 0x80) {
        if ((byte & 0xFEu) != 0xD0u || AAt + 1 >= ASize)
            return false;
        byte = CyrillicPairCp1251Bytes[((byte & 1u) << 8) | AText[AAt + 1]];
        if (byte == 0)
            return false;
        AByte = byte;
        ALength = 2;
        return true;
    }
    AByte = byte;
    ALength = 1;
    return byte > ' ';
}

// Takes the blanks, the Cyrillic letters of the code page and ASCII above the blank from AState on, while
// each fits below ALimit; stops at the end, at any other character and before one that may not fit,
// which the caller takes. A word and a run of blanks each go through a loop of their own. The state is
// copied in and out, so that it stays in registers.
inline void PassPlain(TBreakState& AState, const unsigned char* AText, std::size_t ASize, char* AOut,
                      const std::array<double, 256>& AWidths, double ABlankWidth, double ALimit) {
    std::size_t i = AState.I, o = AState.O;
    double width = AState.Width;
    bool inBlanks = AState.InBlanks, wordSeen = AState.WordSeen;
    std::size_t runStart = AState.RunStart, runStartO = AState.RunStartO;
    double widthAtRunStart = AState.WidthAtRunStart;
    bool runEnded = false; // a word followed the run: the run is the place to break at
    std::size_t runEnd = 0, runEndO = 0;
    double widthAtRunEnd = 0;
    unsigned byte = 0;
    std::size_t length = 0;
    while (i < ASize) {
        if (AText[i] == ' ') {
            // A run of blanks; the blanks before the paragraph's first word are none.
            if (wordSeen && !inBlanks) {
                inBlanks = true;
                runStart = i;
                runStartO = o;
                widthAtRunStart = width;
            }
            do {
                AOut[o++] = ' ';
                width += ABlankWidth;
                ++i;
            } while (i < ASize && AText[i] == ' ');
            continue;
        }
        // A word's first character, which ends the run of blanks before it.
        if (!PlainChar(AText, ASize, i, byte, length) || width + AWidths[byte] > ALimit)
            break;
        if (inBlanks) {
            inBlanks = false;
            runEnded = true;
            runEnd = i;
            runEndO = o;
            widthAtRunEnd = width;
        }
        wordSeen = true;
        // The rest of the word.
        do {
            AOut[o++] = static_cast<char>(byte);
            width += AWidths[byte];
            i += length;
        } while (i < ASize && PlainChar(AText, ASize, i, byte, length) && width + AWidths[byte] <= ALimit);
        if (i < ASize && AText[i] != ' ')
            break;
    }
    AState.I = i;
    AState.O = o;
    AState.Width = width;
    AState.InBlanks = inBlanks;
    AState.WordSeen = wordSeen;
    AState.RunStart = runStart;
    AState.RunStartO = runStartO;
    AState.WidthAtRunStart = widthAtRunStart;
    if (runEnded) {
        AState.HasRun = true;
        AState.RunEnd = runEnd;
        AState.RunEndO = runEndO;
        AState.WidthAtRunEnd = widthAtRunEnd;
    }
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
    // A line ends at the last run of blanks that follows a word, or within a word wider than a line. Each
    // paragraph is one pass: its characters are measured and converted once.
    while (true) {
        TBreakState st;
        st.I = st.LineStart = i;
        st.O = st.LineStartO = o;
        while (true) {
            PassPlain(st, text, size, out, widths, blankWidth, wrapLimit);
            if (st.I >= size)
                break;
            // A line break, any other character, or one that may not fit.
            std::size_t length = 1;
            auto byte = static_cast<unsigned char>(AText[st.I]);
            if (byte >= 0x80)
                byte = NextChar(AText, st.I, length);
            else if (byte == '\r' || byte == '\n')
                break;
            if (st.InBlanks) {
                st.InBlanks = false;
                st.HasRun = true;
                st.RunEnd = st.I;
                st.RunEndO = st.O;
                st.WidthAtRunEnd = st.Width;
            }
            const double charWidth = widths[byte];
            if (st.Width + charWidth > wrapLimit && st.I > st.LineStart) {
                if (st.HasRun) {
                    lines.push_back({st.LineStart, st.RunStart - st.LineStart, st.WidthAtRunStart,
                                     st.LineStartO, st.RunStartO - st.LineStartO});
                    st.LineStart = st.RunEnd;
                    st.LineStartO = st.RunEndO;
                    st.Width -= st.WidthAtRunEnd;
                    st.HasRun = false;
                }
                // What is left of the word may still be too wide for a line of its own.
                if (st.Width + charWidth > wrapLimit && st.I > st.LineStart) {
                    lines.push_back(
                        {st.LineStart, st.I - st.LineStart, st.Width, st.LineStartO, st.O - st.LineStartO});
                    st.LineStart = st.I;
                    st.LineStartO = st.O;
                    st.Width = 0;
                }
            }
            out[st.O++] = static_cast<char>(byte);
            st.Width += charWidth;
            st.I += length;
            st.WordSeen = true;
        }
        // The line ends at its last character that is no blank; a line of blanks only is empty.
        if (st.InBlanks)
            lines.push_back({st.LineStart, st.RunStart - st.LineStart, st.WidthAtRunStart, st.LineStartO,
                             st.RunStartO - st.LineStartO});
        else if (st.WordSeen)
            lines.push_back(
                {st.LineStart, st.I - st.LineStart, st.Width, st.LineStartO, st.O - st.LineStartO});
        else
            lines.push_back({st.LineStart, 0, 0, st.LineStartO, 0});
        i = st.I;
        o = st.O;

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
