/*
 * Builds the font objects shared by the exported files: a ToUnicode map for the Windows-1251
 * bytes, and for each of the two Arial faces a font dictionary and a descriptor. The width arrays
 * and the encoding's differences are put together at compile time as ready PDF text, which
 * WriteFont inserts as it stands. ReservePdfFixedObjects sets the numbering that
 * WritePdfFontObjects and the export must share. WritePdfFontObjects reserves that layout in a
 * file of its own, writes the map and the fonts under those numbers and hands the result over as
 * prepared objects.
 */
#include "platform/pdf/PdfFonts.h"

#include "platform/text/ArialMetrics.h"
#include "platform/text/ArialMetricsData.h"
#include "platform/text/Cp1251.h"
#include "platform/text/Hex.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace rk38 {

namespace {

// The range of the /Widths array, 224 codes with both ends included. The font dictionary states
// the same two limits, so array and limits change together.
constexpr int FirstChar = 32;
constexpr int LastChar = 255;

// Adobe glyph names of the Windows-1251 bytes 0x80..0xFF; the lower half is the same as WinAnsiEncoding.
constexpr std::array<std::string_view, 128> UpperGlyphNames = {
    "afii10051",  "afii10052",      "quotesinglbase", "afii10100",      "quotedblbase", "ellipsis",
    "dagger",     "daggerdbl",      "Euro",           "perthousand",    "afii10058",    "guilsinglleft",
    "afii10059",  "afii10061",      "afii10060",      "afii10145",      "afii10099",    "quoteleft",
    "quoteright", "quotedblleft",   "quotedblright",  "bullet",         "endash",       "emdash",
    ".notdef",    "trademark",      "afii10106",      "guilsinglright", "afii10107",    "afii10109",
    "afii10108",  "afii10193",      "space",          "afii10062",      "afii10110",    "afii10057",
    "currency",   "afii10050",      "brokenbar",      "section",        "afii10023",    "copyright",
    "afii10053",  "guillemotleft",  "logicalnot",     "hyphen",         "registered",   "afii10056",
    "degree",     "plusminus",      "afii10055",      "afii10103",      "afii10098",    "mu",
    "paragraph",  "periodcentered", "afii10071",      "afii61352",      "afii10101",    "guillemotright",
    "afii10105",  "afii10054",      "afii10102",      "afii10104",      "afii10017",    "afii10018",
    "afii10019",  "afii10020",      "afii10021",      "afii10022",      "afii10024",    "afii10025",
    "afii10026",  "afii10027",      "afii10028",      "afii10029",      "afii10030",    "afii10031",
    "afii10032",  "afii10033",      "afii10034",      "afii10035",      "afii10036",    "afii10037",
    "afii10038",  "afii10039",      "afii10040",      "afii10041",      "afii10042",    "afii10043",
    "afii10044",  "afii10045",      "afii10046",      "afii10047",      "afii10048",    "afii10049",
    "afii10065",  "afii10066",      "afii10067",      "afii10068",      "afii10069",    "afii10070",
    "afii10072",  "afii10073",      "afii10074",      "afii10075",      "afii10076",    "afii10077",
    "afii10078",  "afii10079",      "afii10080",      "afii10081",      "afii10082",    "afii10083",
    "afii10084",  "afii10085",      "afii10086",      "afii10087",      "afii10088",    "afii10089",
    "afii10090",  "afii10091",      "afii10092",      "afii10093",      "afii10094",    "afii10095",
    "afii10096",  "afii10097",
};

// A text made at compile time, at most 2048 bytes.
struct TConstText {
    // The widths need at most 1121 bytes while each has no more than four digits: 224 numbers, 223
    // blanks and two brackets would be 1121.
    std::array<char, 2048> Bytes{};
    std::size_t Size = 0;

    // Has no check of its own: the texts of this file are constexpr constants, so writing past the
    // array stops the compilation.
    constexpr void Add(char AChar) { Bytes[Size++] = AChar; }
    constexpr void Add(std::string_view AText) {
        for (char c : AText)
            Add(c);
    }
    // Collects the digits from the last to the first and then adds them in reverse: 278 is stored
    // as 8, 7, 2 and written as "278". The do loop runs at least once, so 0 gives "0".
    constexpr void AddInt(int AValue) { // 0 or more
        char digits[12]{};
        int n = 0;
        do {
            digits[n++] = static_cast<char>('0' + AValue % 10);
            AValue /= 10;
        } while (AValue != 0);
        while (n > 0)
            Add(digits[--n]);
    }
    constexpr std::string_view View() const { return {Bytes.data(), Size}; }
};

// The glyph names go into the file as PDF names without escapes: letters, digits and full stops.
constexpr bool IsPlainName(std::string_view AName) {
    for (char c : AName)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'))
            return false;
    return true;
}

// The font's /Widths array as TPdfArray writes it: "[", the widths from FirstChar to LastChar separated by
// one blank, "]".
constexpr TConstText WidthsArray(const TFontMetrics& AMetrics) {
    TConstText text;
    text.Add('[');
    for (int b = FirstChar; b <= LastChar; ++b) {
        if (b != FirstChar)
            text.Add(' ');
        // The metrics are indexed by the byte itself, not by its distance from FirstChar.
        text.AddInt(AMetrics.Widths[static_cast<std::size_t>(b)]);
    }
    text.Add(']');
    return text;
}

// The encoding's /Differences array: the upper half of the code page from 0x80 on, by glyph name.
constexpr TConstText DifferencesArray() {
    TConstText text;
    text.Add('[');
    // A number in /Differences sets the code of the name after it, and each further name takes the
    // next code. The text begins "[128 /afii10051 /afii10052", so a name's place in the table is
    // its byte less 0x80; ".notdef" at place 24 stands for 0x98. Leaving out or adding a name
    // would shift all those after it.
    text.AddInt(0x80);
    for (std::string_view glyph : UpperGlyphNames) {
        if (!IsPlainName(glyph))
            throw std::logic_error("a glyph name needs escapes as a PDF name");
        text.Add(" /");
        text.Add(glyph);
    }
    text.Add(']');
    return text;
}

// Kept as constants so that writing a font only copies text; WriteFont picks the one for its face.
constexpr TConstText RegularWidths = WidthsArray(ArialRegularMetrics);
constexpr TConstText BoldWidths = WidthsArray(ArialBoldMetrics);
constexpr TConstText Differences = DifferencesArray();

// Maps every assigned byte from the space up to its Unicode character, so that copied text is exact.
std::string ToUnicodeCMap() {
    // Codes are one byte long, as the codespace range says. The bytes 0x20 to 0x7F equal their
    // Unicode values, so one range covers them and only the upper half needs single entries.
    std::string out = "/CIDInit /ProcSet findresource begin\n"
                      "12 dict begin\n"
                      "begincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n"
                      "/CMapType 2 def\n"
                      "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n"
                      "1 beginbfrange\n<20> <7F> <0020>\nendbfrange\n";
    std::vector<unsigned> upper;
    for (unsigned b = 0x80; b <= 0xFF; ++b) {
        // A result of 0 marks a byte without a character; it gets no entry in the map.
        if (FromCp1251Byte(static_cast<unsigned char>(b)) != 0) {
            upper.push_back(b);
        }
    }
    // A bfchar block may hold at most 100 entries.
    for (std::size_t start = 0; start < upper.size(); start += 100) {
        // The last block takes what is left: 127 assigned bytes would give blocks of 100 and 27.
        // Each block states its own count, which must match the entries that follow.
        const std::size_t end = std::min(upper.size(), start + 100);
        out += std::to_string(end - start) + " beginbfchar\n";
        for (std::size_t i = start; i < end; ++i) {
            const char32_t code = FromCp1251Byte(static_cast<unsigned char>(upper[i]));
            out += '<';
            AppendHexByte(out, static_cast<unsigned char>(upper[i]));
            out += "> <";
            // Four digits make one UTF-16 unit, enough for the characters of this code page: the
            // byte C0, a Cyrillic capital A, maps to 0410.
            AppendHex(out, code, 4);
            out += ">\n";
        }
        out += "endbfchar\n";
    }
    out += "endcmap\n"
           "CMapName currentdict /CMap defineresource pop\n"
           "end\n"
           "end\n";
    return out;
}

// Writes two objects under the numbers reserved for the face. The font refers to its descriptor
// and to the shared map by number, so it doesn't matter which of them is written first.
void WriteFont(TPdfFile& AFile, const TPdfFontNumbers& AObjects, bool ABold, int AToUnicode) {
    const TFontMetrics& metrics = ArialMetrics(ABold);
    // Used for both BaseFont and FontName, which must agree. No font program is embedded, so the
    // viewer finds the face by this name.
    const std::string_view name = ABold ? "Arial,Bold" : "Arial";
    {
        TPdfObject object(AFile, AObjects.Font);
        TPdfDict font = object.Dict();
        font.Name("Type", "Font").Name("Subtype", "TrueType").Name("BaseFont", name);
        font.Int("FirstChar", FirstChar).Int("LastChar", LastChar);
        // Widths are in thousandths of the font size: 278 at 10 pt advances by 2.78 pt. They must
        // come from the same face as the metrics above, hence the same choice by ABold.
        font.Raw("Widths", (ABold ? BoldWidths : RegularWidths).View());
        {
            TPdfDict encoding = font.Dict("Encoding");
            // The base encoding serves the codes below 0x80; the differences replace its upper
            // half with the Windows-1251 glyphs.
            encoding.Name("Type", "Encoding").Name("BaseEncoding", "WinAnsiEncoding");
            encoding.Raw("Differences", Differences.View());
        }
        font.Ref("FontDescriptor", AObjects.Descriptor).Ref("ToUnicode", AToUnicode);
    }
    // The font's object has ended with the block above, so only one object of the file is open at
    // a time.
    TPdfObject object(AFile, AObjects.Descriptor);
    TPdfDict descriptor = object.Dict();
    descriptor.Name("Type", "FontDescriptor").Name("FontName", name);
    // Nonsymbolic: the viewer maps the glyph names of the encoding onto the substituted system font.
    descriptor.Int("Flags", 32);
    {
        TPdfArray box = descriptor.Array("FontBBox");
        for (int v : metrics.BBox) {
            box.Int(v);
        }
    }
    descriptor.Int("ItalicAngle", 0).Int("Ascent", metrics.Ascent).Int("Descent", metrics.Descent);
    descriptor.Int("CapHeight", metrics.CapHeight).Int("FontWeight", ABold ? 700 : 400);
    descriptor.Int("StemV", ABold ? 136 : 80);
}

} // namespace

// The order of these calls is part of the format of the prepared bytes: a number added or moved
// here changes what the fonts and every export refer to, so prepared bytes made earlier would no
// longer fit.
TPdfFixedLayout ReservePdfFixedObjects(TPdfFile& AFile) {
    TPdfFixedLayout layout;
    layout.Catalog = AFile.NewObject();
    layout.Pages = AFile.NewObject();
    layout.Info = AFile.NewObject();
    layout.ToUnicode = AFile.NewObject();
    // Values in braces are evaluated from left to right, so the font takes its number before its
    // descriptor.
    layout.Regular = {AFile.NewObject(), AFile.NewObject()};
    layout.Bold = {AFile.NewObject(), AFile.NewObject()};
    return layout;
}

TPdfPreparedObjects WritePdfFontObjects() {
    TPdfFile file;
    // Catalog, Pages and Info are reserved but not written: they only take up their numbers, so
    // that the objects below get the same ones as in an exported file.
    const TPdfFixedLayout layout = ReservePdfFixedObjects(file);
    WriteStreamObject(file, layout.ToUnicode, ToUnicodeCMap());
    WriteFont(file, layout.Regular, false, layout.ToUnicode);
    WriteFont(file, layout.Bold, true, layout.ToUnicode);
    // ToUnicode is the first reserved of the five objects written here; the three before it are
    // left to the export.
    return file.Prepared(layout.ToUnicode);
}

} // namespace rk38
