// Arbitrary variable texts, selections and structure lines through preparing the questionnaire and
// writing its PDF. Input: two control bytes (which texts go as quoted literals, and the record count of
// the structure dataset), seventeen selection bytes, then the texts separated by NUL bytes: the eight
// variables in the order the save command sets them, followed by the structure lines.
//
// A preparation may fail (a text that is no expression); then it must have reported why. A
// successful one must give pages whose boxes start on their page and a PDF that starts and ends as a
// PDF does; with RK38_FUZZ_QPDF=1 the PDF must also pass qpdf --check.

#include "platform/pdf/PdfExport.h"
#include "report/Questionnaire.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace rk38;

constexpr std::string_view VariableNames[] = {
    QuestionnaireVariable::OrganisationName, QuestionnaireVariable::AddressAndPhone,
    QuestionnaireVariable::ContactPerson,    QuestionnaireVariable::Quantity,
    QuestionnaireVariable::Description,      QuestionnaireVariable::AdditionalInfo,
    QuestionnaireVariable::OrderCode,        QuestionnaireVariable::Series,
};

void Check(bool ACondition, const char* AWhat) {
    if (!ACondition) {
        std::fprintf(stderr, "violated: %s\n", AWhat);
        std::abort();
    }
}

void CheckWithQpdf(const std::string& APdf) {
    static const bool enabled = std::getenv("RK38_FUZZ_QPDF") != nullptr;
    if (!enabled) {
        return;
    }
    const std::string path = "/tmp/rk38_fuzz_" + std::to_string(static_cast<long long>(std::rand())) + ".pdf";
    FILE* file = std::fopen(path.c_str(), "wb");
    Check(file != nullptr, "temporary file");
    std::fwrite(APdf.data(), 1, APdf.size(), file);
    std::fclose(file);
    const int status = std::system(("qpdf --check '" + path + "' >/dev/null 2>&1").c_str());
    std::remove(path.c_str());
    Check(status == 0, "qpdf --check passes");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize) {
    constexpr std::size_t selectionCount = FillRowCount;
    if (ASize < 2 + selectionCount) {
        return 0;
    }
    const std::uint8_t quoted = AData[0];
    const int recordCount = AData[1] % 40;

    TQuestionnaireInput in;
    for (std::size_t r = 0; r < selectionCount; ++r) {
        // Mostly real positions, sometimes none, sometimes past the list's end.
        const auto sel = static_cast<std::int8_t>(static_cast<int>(AData[2 + r] % 32) - 1);
        const TGridRow row = FillRow(static_cast<int>(r));
        in.Selections.Of(row.Grid)[static_cast<std::size_t>(row.Row)] = sel;
    }

    std::vector<std::string> texts;
    const std::string_view rest(reinterpret_cast<const char*>(AData + 2 + selectionCount),
                                ASize - 2 - selectionCount);
    std::size_t at = 0;
    while (at <= rest.size()) {
        const std::size_t end = std::min(rest.find('\0', at), rest.size());
        texts.emplace_back(rest.substr(at, end - at));
        at = end + 1;
    }

    TQuestionnaireReport report;
    for (std::size_t v = 0; v < std::size(VariableNames); ++v) {
        const std::string text = v < texts.size() ? texts[v] : std::string();
        report.SetVariable(VariableNames[v], (quoted >> v) & 1 ? QuotedLiteral(text) : text);
    }
    for (std::size_t t = std::size(VariableNames); t < texts.size(); ++t) {
        in.StructureLines.push_back(texts[t]);
    }
    BindQuestionnaireData(report, in);
    report.SetStructureLineCount(recordCount);

    if (const TExpected<void, TPrepareErrors> prepared = report.Prepare(); !prepared) {
        Check(!prepared.error().Messages.empty(), "a failed preparation says why");
        Check(report.PreparedPages().Pages.empty(), "a failed preparation has no pages");
        return 0;
    }
    const TPreparedReport& pages = report.PreparedPages();
    Check(!pages.Pages.empty(), "at least one page");
    for (const TPreparedPage& page : pages.Pages) {
        for (const TPageItem& item : page.Items) {
            if (const auto* text = std::get_if<TTextItem>(&item)) {
                // A box starts on its page. (Lines of a growing box in a band that keeps its design
                // height, like the order code's, may run past the page's bottom edge.)
                if (!(text->Baseline > 0 && text->Clip.Top >= 0 && text->Clip.Top < page.HeightPx)) {
                    std::fprintf(stderr, "text at %f in a box at %f of a page %f high: %s\n", text->Baseline,
                                 text->Clip.Top, page.HeightPx, text->Text.substr(0, 80).c_str());
                    Check(false, "texts lie on the page");
                }
            }
        }
    }
    const std::string pdf = ExportQuestionnairePdf(report, TPdfDate{2024, 1, 2, 3, 4, 5, 0}, {});
    Check(pdf.starts_with("%PDF-1.5"), "PDF header");
    Check(pdf.find("%%EOF", pdf.size() > 8 ? pdf.size() - 8 : 0) != std::string::npos, "PDF trailer");
    CheckWithQpdf(pdf);
    return 0;
}
