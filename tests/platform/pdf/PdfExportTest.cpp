/*
 * Checks the PDF export on two levels: the exact bytes and strings that the exporter writes, and
 * what qpdf, pdfinfo, pdffonts and pdftotext make of the finished file. Most tests start from
 * SampleReport, whose two pages mix both faces, Latin and Cyrillic look-alikes and a character
 * that can't be encoded. The date is passed in and not read from the clock, which is what makes
 * whole files comparable. PdfReadersTest writes the sample to a temporary file before each of its
 * tests and runs the tools on it through Run.
 */
#include "platform/pdf/PdfExport.h"
#include "platform/pdf/PdfFonts.h"
#include "platform/text/Cp1251.h"

#include "tests/platform/pdf/PdfReaders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace rk38 {
namespace {

using test::HasTool;
using test::NonEmptyLines;
using test::RunTool;
using test::SameBytes;
using test::TTempFile;

// Page sizes are in pixels of 1/96 inch: 210 mm is about 793.70 and 297 mm about 1122.52. A pixel
// is 0.75 pt.
constexpr double A4WidthPx = 210 * 96 / 25.4;
constexpr double A4HeightPx = 297 * 96 / 25.4;

// Look-alike letters spelt out by code point: Latin B, Cyrillic В (U+0412), Latin C, Cyrillic С (U+0421),
// Cyrillic Р (U+0420) and К (U+041A).
const std::string LatinB = "B";
const std::string CyrillicVe = "\xD0\x92";
const std::string LatinC = "C";
const std::string CyrillicEs = "\xD0\xA1";
const std::string CyrillicEr = "\xD0\xA0";
const std::string CyrillicKa = "\xD0\x9A";

// The last value is the offset from UTC in minutes; 180 is written as +03'00'.
const TPdfDate Date{2024, 5, 17, 14, 3, 9, 180};

// The clip follows the position: it begins 4 px to the left and 20 px above the baseline and ends
// 6 px below it, so a baseline of 60 gives a clip from 40 to 66.
TTextItem Text(double AX, double ABaseline, std::string AText, bool ABold = false, double ASizePt = 10) {
    TTextItem item;
    item.X = AX;
    item.Baseline = ABaseline;
    item.Text = std::move(AText);
    item.Bold = ABold;
    item.SizePt = ASizePt;
    item.Clip = {AX - 4, ABaseline - 20, 700, 26};
    return item;
}

TPreparedPage A4Page() {
    TPreparedPage page;
    page.WidthPx = A4WidthPx;
    page.HeightPx = A4HeightPx;
    return page;
}

// Two pages of texts on separate lines, in both faces, with every look-alike pair.
TPreparedReport SampleReport() {
    TPreparedReport report;
    TPreparedPage first = A4Page();
    first.Items.push_back(TFillItem{{37.8, 37.8, 718.11, 26.46}, {219, 229, 241}});
    first.Items.push_back(TLineItem{37.8, 37.8, 755.9, 37.8, 1, {0, 0, 0}});
    first.Items.push_back(Text(40, 60, CyrillicEr + CyrillicKa + "38-" + LatinB + CyrillicVe, true, 16));
    first.Items.push_back(Text(40, 120,
                               LatinC + CyrillicEs +
                                   " \xD0\x9E\xD0\xBF\xD1\x80\xD0\xBE\xD1\x81 \xE2\x84\x96"
                                   "5"));
    TPreparedPage second = A4Page();
    second.Items.push_back(Text(40, 60, "\xC2\xAB\xD1\x91\xC2\xBB \xE2\x80\x94 100%"));
    second.Items.push_back(Text(40, 120,
                                "\xE4\xB8\xAD"
                                "x")); // a character Windows-1251 lacks
    report.Pages = {first, second};
    return report;
}

// A text item draws the Windows-1251 bytes its page holds for it when the preparation made them, and
// converts its text when it has none or their place lies outside the page's bytes: the file is the same.
TEST(PdfExport, TextBytesMadeBeforeGiveTheSameFile) {
    const TPreparedReport plain = SampleReport();
    TPreparedReport made = plain;
    for (TPreparedPage& page : made.Pages) {
        // The filler moves the first text to offset 6, so an exporter that ignored the offset and
        // read from the start would draw other bytes.
        page.Cp1251Bytes = "unused";
        for (TPageItem& item : page.Items) {
            if (auto* text = std::get_if<TTextItem>(&item)) {
                // The offset has to be taken before the bytes are appended and the length after,
                // or the range would not cover this text.
                text->Cp1251Offset = page.Cp1251Bytes.size();
                page.Cp1251Bytes += Utf8ToCp1251(text->Text);
                text->Cp1251Length = page.Cp1251Bytes.size() - text->Cp1251Offset;
            }
        }
    }
    TPreparedReport outside = plain;
    for (TPreparedPage& page : outside.Pages) {
        for (TPageItem& item : page.Items) {
            if (auto* text = std::get_if<TTextItem>(&item)) {
                // These pages hold no converted bytes, so offset 5 is already past their end.
                // Adding npos to 5 wraps round to 4, so the sum alone doesn't show how far the
                // range reaches.
                text->Cp1251Offset = 5;
                text->Cp1251Length = std::string::npos;
            }
        }
    }
    const std::string expected = ExportPdf(plain, Date);
    EXPECT_TRUE(SameBytes(expected, ExportPdf(made, Date)));
    EXPECT_TRUE(SameBytes(expected, ExportPdf(outside, Date)));
}

TEST(PdfExport, DateFormat) {
    EXPECT_EQ(FormatPdfDate(Date), "D:20240517140309+03'00'");
    // The sign stands apart from the hours and minutes: -330 is 5 hours and 30 minutes behind UTC.
    // A zero offset takes the plus sign.
    EXPECT_EQ(FormatPdfDate({1999, 12, 31, 23, 59, 58, -330}), "D:19991231235958-05'30'");
    EXPECT_EQ(FormatPdfDate({2030, 1, 2, 3, 4, 5, 0}), "D:20300102030405+00'00'");
}

TEST(PdfExport, A4PageSizeInPoints) {
    const TPreparedPage page = A4Page();
    // The unrounded width is 595.2756 pt. EXPECT_DOUBLE_EQ allows just a few units in the last
    // place, so the function must round to two decimals.
    EXPECT_DOUBLE_EQ(PageWidthPt(page), 595.28);
    EXPECT_DOUBLE_EQ(PageHeightPt(page), 841.89);
}

TEST(PdfExport, ContentStreamGoldenBytes) {
    TPreparedPage page = A4Page();
    // Pixels become points times 0.75, and y is turned over because PDF counts from the bottom.
    // The left edge is 40 * 0.75 = 30, and the lower edge at 64 px becomes 841.89 - 48 = 793.89.
    // Colours are divided by 255, so 219 gives 0.859.
    page.Items.push_back(TFillItem{{40, 40, 720, 24}, {219, 229, 241}});
    page.Items.push_back(TLineItem{40, 40, 760, 40, 1, {0, 0, 0}});
    TTextItem text;
    text.X = 44;
    text.Baseline = 60;
    text.Text = CyrillicEr + CyrillicKa + "38 " + LatinB + CyrillicVe;
    text.Bold = true;
    text.SizePt = 16;
    text.Color = {31, 73, 125};
    text.Clip = {40, 40, 720, 24};
    page.Items.push_back(text);
    text.Text.clear(); // an empty text draws nothing
    page.Items.push_back(text);
    // push_back copies the item, so the same variable can be changed and added again. This one
    // shows the regular face as /F1 beside the bold /F2, and the default colour as black.
    text.Text = "a";
    text.Bold = false;
    text.SizePt = 1;
    text.Color = {};
    page.Items.push_back(text);
    // The text is written as Windows-1251 in hexadecimal, where the look-alikes stay apart: Latin
    // B is 42 and Cyrillic В is C2. Each text's clip stands between q and Q, so it ends with that
    // text and doesn't narrow what is drawn next.
    EXPECT_TRUE(
        SameBytes("0.859 0.898 0.945 rg\n30 793.89 540 18 re\nf\n"
                  "0 0 0 RG\n0.75 w\n30 811.89 m\n570 811.89 l\nS\n"
                  "q\n30 793.89 540 18 re\nW\nn\nBT\n/F2 16 Tf\n0.122 0.286 0.49 rg\n33 796.89 Td\n"
                  "<D0CA33382042C2> Tj\nET\nQ\n"
                  "q\n30 793.89 540 18 re\nW\nn\nBT\n/F1 1 Tf\n0 0 0 rg\n33 796.89 Td\n<61> Tj\nET\nQ\n",
                  PageContentStream(page, PageHeightPt(page))));
}

TEST(PdfExport, FileStructure) {
    const std::string pdf = ExportPdf(SampleReport(), Date);
    EXPECT_EQ(pdf.rfind("%PDF-1.5\n", 0), 0u);
    EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
    // The space after "/Arial" matters: without it the bold name "/Arial,Bold" would satisfy the
    // search for the regular face too.
    for (const char* present : {"/PageMode /UseNone", "/ViewerPreferences << /PrintScaling /None >>",
                                "/BaseFont /Arial ", "/BaseFont /Arial,Bold ", "/Filter /FlateDecode",
                                "/Differences [128 /afii10051 /afii10052 ", "/afii10019", "/ToUnicode"}) {
        EXPECT_NE(pdf.find(present), std::string::npos) << present;
    }
    for (const char* absent : {"/Outlines", "/Encrypt", "/FontFile", "/Title", "/Creator", "/Producer",
                               "/Keywords", "/Metadata", "/HideToolbar", "/FitWindow"}) {
        EXPECT_EQ(pdf.find(absent), std::string::npos) << absent;
    }
}

TEST(PdfExport, SameInputAndDateGiveTheSameBytes) {
    const std::string once = ExportPdf(SampleReport(), Date);
    EXPECT_TRUE(SameBytes(once, ExportPdf(SampleReport(), Date)));

    // Another moment changes the two dates and nothing else.
    std::string later = ExportPdf(SampleReport(), {2024, 5, 17, 14, 3, 10, 180});
    // Dates have a fixed width, so another second must not change the length of the file.
    ASSERT_EQ(later.size(), once.size());
    std::string restored = later;
    // The 16 characters are "D:" and 14 digits. After a replacement the search resumes at the same
    // place, where the text no longer matches, so the loop moves on and ends.
    for (std::size_t at = 0; (at = restored.find("D:20240517140310", at)) != std::string::npos;) {
        restored.replace(at, 16, "D:20240517140309");
    }
    // Without this the comparison below would also pass if the exporter ignored the date.
    EXPECT_NE(later, once);
    EXPECT_TRUE(SameBytes(once, restored));
}

// A failed assertion or a skip in SetUp keeps the test body from running, so the tests can rely on
// the tools and on a written file. Each test has its own fixture object and so its own file.
class PdfReadersTest : public ::testing::Test {
protected:
    void SetUp() override {
        RK38_SKIP_UNDER_WINE();
        for (const char* tool : {"qpdf", "pdfinfo", "pdffonts", "pdftotext"}) {
            // tools/rk38 installs the readers: a missing one is a missing install step, not a reason to skip.
            ASSERT_TRUE(HasTool(tool)) << tool << " is not installed";
        }
        FFile.Write(ExportPdf(SampleReport(), Date));
    }
    // Runs a reader on the file; AAfter follows the file name (pdftotext's "-" for standard output).
    std::string Run(const std::string& ATool, const std::string& ABefore = "",
                    const std::string& AAfter = "") {
        // The path is quoted in case it contains spaces. A bad exit code is recorded without
        // stopping, and the output is still returned for the caller's checks to print.
        const test::TToolResult result =
            RunTool(ATool + " " + ABefore + " \"" + test::Utf8(FFile.Path()) + "\" " + AAfter);
        EXPECT_EQ(result.ExitCode, 0) << ATool << ": " << result.Output;
        return result.Output;
    }
    TTempFile FFile{".pdf"};
};

TEST_F(PdfReadersTest, QpdfFindsNoErrors) {
    const std::string out = Run("qpdf", "--check");
    EXPECT_NE(out.find("PDF Version: 1.5"), std::string::npos) << out;
    EXPECT_NE(out.find("File is not encrypted"), std::string::npos) << out;
    EXPECT_NE(out.find("No syntax or stream encoding errors found"), std::string::npos) << out;
    EXPECT_EQ(out.find("WARNING"), std::string::npos) << out;
}

TEST_F(PdfReadersTest, DocumentInformation) {
    const std::vector<std::string> lines = NonEmptyLines(Run("pdfinfo", "-isodates"));
    // Compares whole lines, including the padding between label and value, so a longer value that
    // merely begins the same doesn't pass.
    const auto has = [&](const std::string& ALine) {
        return std::find(lines.begin(), lines.end(), ALine) != lines.end();
    };
    for (const char* line :
         {"Author:          FastReport", "Subject:         FastReport PDF export",
          "CreationDate:    2024-05-17T14:03:09+03", "ModDate:         2024-05-17T14:03:09+03",
          "Pages:           2", "Encrypted:       no", "Page size:       595.28 x 841.89 pts (A4)",
          "Page rot:        0", "PDF version:     1.5"}) {
        EXPECT_TRUE(has(line)) << line;
    }
    for (const std::string& line : lines) {
        for (const char* absent : {"Title:", "Creator:", "Producer:", "Keywords:"}) {
            // rfind from position 0 finds a match only at the start of the line, so the word may
            // still occur inside a value.
            EXPECT_NE(line.rfind(absent, 0), 0u) << line;
        }
    }
}

TEST_F(PdfReadersTest, FontsAreNamedTrueTypeWithCustomEncodingNotEmbedded) {
    const std::vector<std::string> lines = NonEmptyLines(Run("pdffonts"));
    // Has to stop the test on a mismatch, since the loop below takes row 2 as the regular face and
    // row 3 as the bold one.
    ASSERT_EQ(lines.size(), 4u) << "a heading, a rule and one row per face";
    for (std::size_t i = 2; i < lines.size(); ++i) {
        std::istringstream row(lines[i]);
        std::string name, type, encoding, embedded, subset, unicode;
        // Splitting at white space works while each column is one word. A type of two words would
        // shift the later columns and fail the checks; subset is read just to reach the column
        // after it.
        row >> name >> type >> encoding >> embedded >> subset >> unicode;
        EXPECT_EQ(name, i == 2 ? "Arial" : "Arial,Bold");
        EXPECT_EQ(type, "TrueType");
        EXPECT_EQ(encoding, "Custom");
        EXPECT_EQ(embedded, "no");
        EXPECT_EQ(unicode, "yes");
    }
}

TEST_F(PdfReadersTest, ExtractedTextIsTheExactUnicodeText) {
    const std::vector<std::string> first = NonEmptyLines(Run("pdftotext", "-enc UTF-8 -q -f 1 -l 1", "-"));
    // The literals are split because a hexadecimal escape takes in all hex digits that follow:
    // "\x9A38" would be read as one escape.
    const std::vector<std::string> expectedFirst = {
        "\xD0\xA0\xD0\x9A"
        "38-B\xD0\x92",
        "C\xD0\xA1 \xD0\x9E\xD0\xBF\xD1\x80\xD0\xBE\xD1\x81 \xE2\x84\x96"
        "5",
    };
    EXPECT_EQ(first, expectedFirst);
    const std::vector<std::string> second = NonEmptyLines(Run("pdftotext", "-enc UTF-8 -q -f 2 -l 2", "-"));
    // The character without a Windows-1251 code is drawn as a question mark, and the x after it is
    // kept.
    const std::vector<std::string> expectedSecond = {"\xC2\xAB\xD1\x91\xC2\xBB \xE2\x80\x94 100%", "?x"};
    EXPECT_EQ(second, expectedSecond);
}

// The fonts and the ToUnicode map that the build wrote into the program are the ones the code writes
// and compresses now, under the same numbers.
TEST(PdfExport, FontObjectsOfTheBuildAreWrittenAnewTheSame) {
    const TPdfPreparedObjects fresh = WritePdfFontObjects();
    const TPdfFontObjectsView objects = PdfFontObjects();
    EXPECT_TRUE(SameBytes(fresh.Bytes, objects.Bytes));
    // Copied into the same type as the fresh offsets, so that object numbers, positions and order
    // are compared at once.
    const std::vector<std::pair<int, std::size_t>> built(objects.Offsets.begin(), objects.Offsets.end());
    EXPECT_EQ(built, fresh.Offsets);
    // front() on an empty vector is undefined, so the test must end here if there are no objects.
    ASSERT_FALSE(built.empty());
    EXPECT_EQ(built.front().first, 4); // the ToUnicode map first, after the catalogue, page tree and info
}

} // namespace
} // namespace rk38
