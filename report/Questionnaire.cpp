/*
 * Turns the contents of a questionnaire into report variables and dataset rows, prepares the pages
 * and writes them as a PDF. BuildQuestionnairePdf goes the whole way: PrepareQuestionnairePages
 * fills, binds and prepares a local report, and ExportQuestionnairePages writes its pages with the
 * document attached. Texts go into the report beforehand as variables, while rows are fetched
 * through callbacks that read the input in place. The variables, the record count and the
 * callbacks therefore have to be set before Prepare.
 */
#include "report/Questionnaire.h"

#include "catalogue/ConstUnit.h"
#include "platform/pdf/PdfExport.h"

#include <algorithm>
#include <cstring>

namespace rk38 {

namespace {

// The answer of a Param/Value dataset over the rows of one grid.
void RowGetValue(const TSelections& ASel, TGrid AGrid, std::string_view AField, int ARecNo,
                 std::optional<std::string>& AValue) {
    if (ARecNo < 0 || ARecNo >= RowCount(AGrid)) {
        return;
    }
    if (AField == "Param") {
        AValue = std::string(Caption(AGrid, ARecNo));
    } else if (AField == "Value") {
        // An index outside the value list, negative or past its end, still sets AValue, to an
        // empty text; only an unknown field or row leaves it unset.
        const int sel = ASel.At(AGrid, ARecNo);
        const std::span<const TParamItem> list = ValueList(AGrid, ARecNo);
        AValue = (sel >= 0 && sel < static_cast<int>(list.size()))
                     ? std::string(list[static_cast<std::size_t>(sel)].Name)
                     : std::string();
    }
}

// The first CR or LF in AText from AFrom on, or AText.size(): the first LF, then a CR before it, each
// found by memchr, which looks at many bytes at a time (find_first_of looks each byte up in its set, and a
// loop over the bytes tests each one).
std::size_t FindLineBreak(std::string_view AText, std::size_t AFrom) {
    const char* const from = AText.data() + AFrom;
    const std::size_t rest = AText.size() - AFrom;
    // The data pointer of an empty view may be null, which memchr must not be given, so nothing is
    // searched when no bytes are left.
    const void* lf = rest == 0 ? nullptr : std::memchr(from, '\n', rest);
    const std::size_t beforeLf = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - from) : rest;
    // Only the bytes before the LF matter, since a later CR cannot be the first break. In "a\r\nb"
    // the LF is at 2 and the CR is found at 1, so the caller lands on the CR and can see the whole
    // pair.
    const void* cr = beforeLf == 0 ? nullptr : std::memchr(from, '\r', beforeLf);
    // Both offsets count from AFrom; with neither character found, beforeLf equals rest and the
    // sum is AText.size().
    return AFrom + (cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - from) : beforeLf);
}

} // namespace

std::string QuotedLiteral(std::string_view AText) {
    std::string result;
    result.reserve(AText.size() + 2);
    result.push_back('\'');
    // Whole runs between apostrophes at a time, each apostrophe written twice.
    for (std::size_t i = 0; i < AText.size();) {
        // Without a further apostrophe, find gives npos, which min turns into the text's end: the
        // last run is copied and i = quote + 1 ends the loop. For ab'c the first pass copies ab
        // and writes two apostrophes, the second starts at 3 and copies c.
        const std::size_t quote = std::min(AText.find('\'', i), AText.size());
        result.append(AText.substr(i, quote - i));
        if (quote < AText.size()) {
            result += "''";
        }
        i = quote + 1;
    }
    result.push_back('\'');
    return result;
}

std::vector<std::string> MemoLines(std::string_view AText) {
    std::vector<std::string> lines;
    std::size_t i = 0;
    while (i < AText.size()) {
        const std::size_t end = FindLineBreak(AText, i);
        // The rest after the last break is a line of its own only if it has characters: "a\n" ends
        // the loop with i at the size and gives one line, while "a\n\nb" gives "a", "" and "b".
        if (end == AText.size()) {
            lines.emplace_back(AText.substr(i));
            break;
        }
        lines.emplace_back(AText.substr(i, end - i));
        // A CR LF pair counts as one break, otherwise it would yield an extra empty line. The size
        // is tested before the next character is read, as the CR may be the last one.
        i = end + ((AText[end] == '\r' && end + 1 < AText.size() && AText[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

std::string MemoText(std::string_view AText) {
    std::string s;
    // Enough when every break is CR LF already; each lone CR or LF makes the result one byte
    // longer.
    s.reserve(AText.size());
    // Whole lines at a time; every line break, of whichever kind, becomes CR LF.
    for (std::size_t i = 0; i < AText.size();) {
        const std::size_t end = FindLineBreak(AText, i);
        s.append(AText.substr(i, end - i));
        // No break is added after an unfinished last line: "a\nb" becomes "a\r\nb", and a break at
        // the end is kept as one CR LF.
        if (end == AText.size()) {
            break;
        }
        s += "\r\n";
        i = end + (AText[end] == '\r' && end + 1 < AText.size() && AText[end + 1] == '\n' ? 2 : 1);
    }
    return s;
}

TQuestionnaireReport::TQuestionnaireReport() : FReport(QuestionnaireTemplate()) {}

void BreakerRowGetValue(const TSelections& ASel, std::string_view AField, int ARecNo,
                        std::optional<std::string>& AValue) {
    RowGetValue(ASel, TGrid::Breaker, AField, ARecNo, AValue);
}

void AccessoryRowGetValue(const TSelections& ASel, std::string_view AField, int ARecNo,
                          std::optional<std::string>& AValue) {
    RowGetValue(ASel, TGrid::Accessory, AField, ARecNo, AValue);
}

void StructureLineGetValue(std::span<const std::string> ALines, std::string_view /*AField*/, int ARecNo,
                           std::optional<std::string>& AValue) {
    // The negative test comes first, so that the cast to an unsigned index cannot wrap.
    if (ARecNo >= 0 && ARecNo < static_cast<int>(ALines.size())) {
        AValue = ALines[static_cast<std::size_t>(ARecNo)];
    }
}

void FillQuestionnaire(TQuestionnaireReport& AReport, const TQuestionnaireInput& AInput) {
    namespace V = QuestionnaireVariable;
    std::string orderCode = QuotedLiteral(AInput.OrderCode);
    // Must agree with the lines that StructureLineGetValue serves, so both are taken from the same
    // StructureLines.
    AReport.SetStructureLineCount(static_cast<int>(AInput.StructureLines.size()));
    AReport.SetVariable(V::OrganisationName, QuotedLiteral(AInput.OrganisationName));
    AReport.SetVariable(V::AddressAndPhone, QuotedLiteral(AInput.AddressAndPhone));
    AReport.SetVariable(V::ContactPerson, QuotedLiteral(AInput.ContactPerson));
    AReport.SetVariable(V::Quantity, QuotedLiteral(AInput.Quantity));
    AReport.SetVariable(V::Description, QuotedLiteral(AInput.Description));
    // A text with a CR LF pair is not an expression: the report prints such a value as it is.
    AReport.SetVariable(V::AdditionalInfo, AInput.AdditionalInfo.find("\r\n") != std::string::npos
                                               ? AInput.AdditionalInfo
                                               : QuotedLiteral(AInput.AdditionalInfo));
    AReport.SetVariable(V::OrderCode, std::move(orderCode));
    // An index into SeriesItems; when it is out of range the variable becomes the quoted empty
    // text, so a value from an earlier filling does not remain.
    const int series = AInput.Selections.Breaker[BreakerRow::Series];
    AReport.SetVariable(V::Series, QuotedLiteral(series >= 0 && series < static_cast<int>(SeriesItems.size())
                                                     ? SeriesItems[static_cast<std::size_t>(series)].Name
                                                     : std::string_view()));
}

void BindQuestionnaireData(TQuestionnaireReport& AReport, const TQuestionnaireInput& AInput) {
    // The callbacks hold this pointer and no copy, so each request reads the input as it is at
    // that moment.
    const TQuestionnaireInput* input = &AInput;
    AReport.frxUserDataSet1().OnGetValue = [input](std::string_view AField, int ARecNo,
                                                   std::optional<std::string>& AValue) {
        BreakerRowGetValue(input->Selections, AField, ARecNo, AValue);
    };
    AReport.frxUserDataSet2().OnGetValue = [input](std::string_view AField, int ARecNo,
                                                   std::optional<std::string>& AValue) {
        AccessoryRowGetValue(input->Selections, AField, ARecNo, AValue);
    };
    AReport.frxUserDataSet3().OnGetValue = [input](std::string_view AField, int ARecNo,
                                                   std::optional<std::string>& AValue) {
        StructureLineGetValue(input->StructureLines, AField, ARecNo, AValue);
    };
}

std::string ExportQuestionnairePdf(const TQuestionnaireReport& AReport, const TPdfDate& ADate,
                                   std::string_view ADocument) {
    return ExportQuestionnairePages(AReport.PreparedPages(), ADate, ADocument);
}

std::string ExportQuestionnairePages(const TPreparedReport& APages, const TPdfDate& ADate,
                                     std::string_view ADocument) {
    if (ADocument.empty()) {
        return ExportPdf(APages, ADate);
    }
    const TPdfAttachment attachment{QuestionnaireAttachmentName, DocumentMimeType, ADocument};
    // The single local attachment is passed as a list of one and stays alive until ExportPdf has
    // returned the bytes.
    return ExportPdf(APages, ADate, std::span(&attachment, 1));
}

TExpected<TPreparedReport> PrepareQuestionnairePages(const TQuestionnaireInput& AInput) {
    TQuestionnaireReport report;
    FillQuestionnaire(report, AInput);
    BindQuestionnaireData(report, AInput);
    if (const TExpected<void, TPrepareErrors> prepared = report.Prepare(); !prepared) {
        std::string message = "Опросный лист не подготовлен:";
        // The messages are joined by spaces into one line, in the order the report lists them.
        for (const std::string& e : prepared.error().Messages) {
            message += " " + e;
        }
        return TError{message};
    }
    // The pages belong to the local report, so the result takes its own copy before the report is
    // destroyed.
    return report.PreparedPages();
}

TExpected<std::string> BuildQuestionnairePdf(const TQuestionnaireInput& AInput, const TPdfDate& ADate) {
    const TExpected<TPreparedReport> pages = PrepareQuestionnairePages(AInput);
    if (!pages) {
        return pages.error();
    }
    return ExportQuestionnairePages(*pages, ADate, AInput.Document);
}

std::string QuestionnaireFileStem(std::string_view AOrderCode) {
    std::string name = "Опросный лист";
    if (!AOrderCode.empty())
        name.append(" ").append(AOrderCode);
    return name;
}

} // namespace rk38
