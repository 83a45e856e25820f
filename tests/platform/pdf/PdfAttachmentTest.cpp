/*
 * Exports a one-page report with a JSON text attached and checks that ReadPdfAttachment gives back
 * the same bytes, or the right fault once the file is altered. The page, the date and the text are
 * fixed, so two exports can be compared byte by byte and the edits find their places by searching.
 * Refusals go through FaultOf, which fails the test if the reading succeeds after all. Two tests
 * use qpdf as an independent reader and writer.
 */
#include "platform/pdf/PdfAttachment.h"

#include "platform/pdf/PdfExport.h"
#include "tests/platform/pdf/PdfReaders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace rk38 {
namespace {

using test::RunTool;
using test::TTempFile;

const TPdfDate Date{2024, 5, 17, 14, 3, 9, 180};
// 1048576 bytes, well above the largest attachment read under it (300000), so size plays no part
// except where a case passes its own limit.
constexpr std::size_t Limit = 1 << 20;

TPreparedReport OnePage() {
    TPreparedReport report;
    TPreparedPage page;
    page.WidthPx = 210 * 96 / 25.4;
    page.HeightPx = 297 * 96 / 25.4;
    TTextItem text;
    text.X = 40;
    text.Baseline = 60;
    text.Text = "\xD0\x9E\xD0\xBF\xD1\x80\xD0\xBE\xD1\x81"; // Опрос
    text.SizePt = 10;
    text.Clip = {36, 40, 700, 26};
    page.Items.push_back(text);
    report.Pages = {page};
    return report;
}

// A JSON text with Cyrillic letters, every byte value of a line break and a parenthesis in a name.
const std::string Document = "{\n  \"organisation\": \"ООО «Ток» (Тула)\",\n  \"notes\": \"a\\r\\nb\"\n}\n";

std::string WithAttachment(std::string_view ABytes = Document) {
    const TPdfAttachment attachment{"questionnaire.rk38.json", "application/json", ABytes};
    return ExportPdf(OnePage(), Date, std::span(&attachment, 1));
}

// Binary mode keeps line-break bytes as they are on every platform. A file that can't be opened
// gives an empty string, so callers must first know that it was written.
std::string ReadBytes(const std::filesystem::path& APath) {
    std::ifstream in(APath, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The message dereferences the result only when the expectation fails, which is when a value
// exists. NotReadable is then just a filler: the test has already failed, even where NotReadable
// was expected.
TPdfAttachmentFault FaultOf(std::string_view APdf, std::size_t ALimit = Limit) {
    const auto read = ReadPdfAttachment(APdf, "questionnaire.rk38.json", ALimit);
    EXPECT_FALSE(read) << "read " << read->size() << " bytes";
    return read ? TPdfAttachmentFault::NotReadable : read.error().Fault;
}

TEST(PdfAttachment, ReadsBackTheBytesItAttached) {
    // An ordinary text, an empty attachment, which must read back as empty and not as missing, and
    // a long run of one byte.
    for (const std::string& bytes : {Document, std::string(), std::string(300000, 'x')}) {
        const auto read = ReadPdfAttachment(WithAttachment(bytes), "questionnaire.rk38.json", Limit);
        ASSERT_TRUE(read) << read.error().Detail;
        EXPECT_EQ(*read, bytes);
    }
}

TEST(PdfAttachment, LeavesEveryOtherObjectAsItWas) {
    // The attachment's objects follow all others, and only the catalog names them: the pages and their
    // content are the same bytes as without it.
    const std::string plain = ExportPdf(OnePage(), Date);
    const std::string attached = WithAttachment();
    const std::size_t catalogEnd = attached.find("endobj");
    // The catalog grows by its /Names entry and shifts what follows, so each file's object 2 is
    // searched for separately. The length comes from the plain file, which leaves the attachment's
    // own objects out of the comparison.
    const std::size_t rest = plain.find("2 0 obj");
    EXPECT_EQ(attached.substr(attached.find("2 0 obj"), plain.find("xref") - rest),
              plain.substr(rest, plain.find("xref") - rest));
    EXPECT_NE(
        attached.substr(0, catalogEnd).find("/Names << /EmbeddedFiles << /Names [(questionnaire.rk38.json) "),
        std::string::npos);
    EXPECT_EQ(plain.find("/Names"), std::string::npos);
}

TEST(PdfAttachment, QpdfListsAndExtractsIt) {
    RK38_SKIP_UNDER_WINE();
    const TTempFile file(".pdf");
    file.Write(WithAttachment());
    const std::string path = "\"" + test::Utf8(file.Path()) + "\"";
    const test::TToolResult check = RunTool("qpdf --check " + path);
    EXPECT_EQ(check.ExitCode, 0) << check.Output;
    EXPECT_NE(check.Output.find("No syntax or stream encoding errors found"), std::string::npos)
        << check.Output;
    const test::TToolResult list = RunTool("qpdf --list-attachments " + path);
    EXPECT_NE(list.Output.find("questionnaire.rk38.json ->"), std::string::npos) << list.Output;
    const test::TToolResult shown = RunTool("qpdf --show-attachment=questionnaire.rk38.json " + path);
    EXPECT_EQ(shown.Output, Document);
}

TEST(PdfAttachment, RefusesWhatItDidNotWriteOrWhatIsBroken) {
    using enum TPdfAttachmentFault;
    const std::string good = WithAttachment();
    const std::size_t stream = good.find("/Type /EmbeddedFile");
    ASSERT_NE(stream, std::string::npos);
    // The 7 is the length of "stream" with its line break, so this is the offset of the first
    // compressed byte.
    const std::size_t data = good.find("stream\n", stream) + 7;
    // Each case edits a fresh copy, so edits don't add up and the offsets taken from the intact
    // file still fit.
    const auto edited = [&](const std::function<void(std::string&)>& AEdit) {
        std::string pdf = good;
        AEdit(pdf);
        return pdf;
    };
    struct TCase {
        std::string Name;
        std::string Pdf;
        TPdfAttachmentFault Fault;
    };
    // Missing means a readable file without that name, NotReadable a file whose structure is
    // refused, and Damaged an attachment that is found but doesn't hold together. The edits keep
    // the length or insert behind the objects, so the recorded object offsets stay right and each
    // case meets its own fault.
    const std::vector<TCase> cases{
        {"no attachment", ExportPdf(OnePage(), Date), Missing},
        {"another name", edited([](std::string& s) { s.replace(s.find("(questionnaire"), 2, "(Q"); }),
         Missing},
        {"not a PDF", "{\"breaker\": []}", NotReadable},
        {"empty", "", NotReadable},
        {"header only", "%PDF-1.5\n", NotReadable},
        {"cut in the middle", good.substr(0, good.size() / 2), NotReadable},
        {"last bytes cut", good.substr(0, good.size() - 12), NotReadable},
        {"startxref beyond the end", edited([](std::string& s) { s.insert(s.rfind("startxref") + 10, "9"); }),
         NotReadable},
        {"encrypted", edited([](std::string& s) { s.insert(s.find("trailer") + 11, "/Encrypt 1 0 R "); }),
         NotReadable},
        {"compressed data changed",
         edited([&](std::string& s) { s[data + 10] = static_cast<char>(s[data + 10] ^ 0x55); }), Damaged},
        {"stated size wrong", edited([&](std::string& s) {
             // Changes the first digit in place: 87 would become 97, and a leading 9 becomes 1
             // because the character after '9' is no digit.
             const std::size_t size = s.find("/Size ", stream) + 6;
             s[size] = s[size] == '9' ? '1' : static_cast<char>(s[size] + 1);
         }),
         Damaged},
        {"stream length changed", edited([&](std::string& s) {
             // The search starts 80 bytes early to catch a /Length written before /Type.
             // Overwriting digit by digit keeps the width: 123 would become 999.
             for (std::size_t at = s.find("/Length ", stream - 80) + 8; s[at] != ' '; ++at)
                 s[at] = '9';
         }),
         Damaged},
        {"filespec object gone", edited([&](std::string& s) {
             // Goes back from the type to the object's header and changes the last digit of its
             // number, so 12 would become 19. The cross-reference entry then leads to an object
             // with another number.
             const std::size_t spec = s.find("/Type /Filespec");
             const std::size_t obj = s.rfind(" 0 obj", spec);
             s[obj - 1] = s[obj - 1] == '9' ? '8' : '9';
         }),
         Damaged},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(FaultOf(c.Pdf), c.Fault) << c.Name;
    }
    // One byte over the limit. A run of equal bytes compresses to far less than 4999, so the
    // refusal has to come from the uncompressed size.
    EXPECT_EQ(FaultOf(WithAttachment(std::string(5000, 'x')), 4999), TooLarge);
}

TEST(PdfAttachment, RefusesTheSameFileRewrittenWithObjectStreams) {
    // qpdf keeps the attachment but writes a cross-reference stream, a form no file of RK38's has.
    RK38_SKIP_UNDER_WINE();
    const TTempFile in(".pdf");
    const TTempFile out(".pdf");
    in.Write(WithAttachment());
    const test::TToolResult rewritten = RunTool("qpdf --object-streams=generate \"" + test::Utf8(in.Path()) +
                                                "\" \"" + test::Utf8(out.Path()) + "\"");
    // Must stop here on failure: an empty output file would also be NotReadable, and the test
    // would pass for the wrong reason.
    ASSERT_EQ(rewritten.ExitCode, 0) << rewritten.Output;
    EXPECT_EQ(FaultOf(ReadBytes(out.Path())), TPdfAttachmentFault::NotReadable);
}

} // namespace
} // namespace rk38
