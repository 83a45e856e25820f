#pragma once
// The questionnaire report and the core of the save command "Сохранить в pdf".
//
// What the report prints comes from a TQuestionnaireInput, which TQuestionnaireSession::QuestionnaireInput
// (report/QuestionnaireSession.h) gives for the window and rk38-cli alike. The window holds one
// TQuestionnaireReport for its whole life and saves in stages, so that it can show the preparation's
// errors before it asks for the file name:
//
//   FillQuestionnaire(Report, In);        // the variables and the structure's record count
//   BindQuestionnaireData(Report, In);    // the datasets answer from In, which must outlive Prepare (the
//                                         // window binds it once, to its copy of In taken at each save)
//   if (!Report.Prepare()) ...;           // show the error's Messages
//   ...ask for the file name...
//   std::string Pdf = ExportQuestionnairePdf(Report, Date, In.Document);
//
// The other front ends do all of it in one call, BuildQuestionnairePdf(In, Date), which gives the same
// bytes for the same input and date.

#include "cascade/Cascade.h"
#include "platform/base/Expected.h"
#include "platform/report/Pages.h"
#include "platform/report/Report.h"
#include "report/QuestionnaireTemplate.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rk38 {

struct TPdfDate; // platform/pdf/PdfExport.h

// The text as a literal of the report's script language: 'ab''c' for ab'c, '' for the empty text.
std::string QuotedLiteral(std::string_view AText);

// The lines of a memo's whole text: split at CR LF, LF or CR; a line break at the end starts no further
// line, and the empty text has no lines.
std::vector<std::string> MemoLines(std::string_view AText);

// The text of a memo whose lines break as typed (LF, CR LF or CR): every break as CR LF, as the report
// prints a value with CR LF pairs line by line.
std::string MemoText(std::string_view AText);

// The template frxReport1 with its three datasets and its variables.
class TQuestionnaireReport {
public:
    TQuestionnaireReport();
    TQuestionnaireReport(const TQuestionnaireReport&) = delete;
    TQuestionnaireReport& operator=(const TQuestionnaireReport&) = delete;

    // Sets a report variable by name (letter case ignored); an unknown name is added.
    void SetVariable(std::string_view AName, std::string AValue) {
        FReport.SetVariable(AName, std::move(AValue));
    }
    std::optional<std::string_view> Variable(std::string_view AName) const { return FReport.Variable(AName); }

    // The breaker rows (11 records), the accessory rows (6 records) and the structural composition
    // (RangeEndCount set before every preparation). Set OnGetValue of each to answer its requests.
    TUserDataSet& frxUserDataSet1() { return FReport.DataSet(frxUserDataSet1Index); }
    TUserDataSet& frxUserDataSet2() { return FReport.DataSet(frxUserDataSet2Index); }
    TUserDataSet& frxUserDataSet3() { return FReport.DataSet(frxUserDataSet3Index); }

    // RangeEndCount of frxUserDataSet3.
    void SetStructureLineCount(int ACount) { frxUserDataSet3().RangeEndCount = ACount; }

    // Prepares the report afresh; on failure the error lists every error met and there are no pages.
    TExpected<void, TPrepareErrors> Prepare() { return FReport.PrepareReport(); }
    const TPreparedReport& PreparedPages() const { return FReport.PreparedPages(); }

    TReport& frxReport1() { return FReport; }
    const TReport& frxReport1() const { return FReport; }

private:
    TReport FReport;
};

// Value callbacks. AValue is set for the fields the dataset has and left unset otherwise; a record number
// out of range leaves it unset too.
// frxUserDataSet1: "Param" is the caption of breaker row ARecNo, "Value" the text of its chosen value
// (empty when the row has no selection).
void BreakerRowGetValue(const TSelections& ASel, std::string_view AField, int ARecNo,
                        std::optional<std::string>& AValue);
// frxUserDataSet2: the same for accessory row ARecNo.
void AccessoryRowGetValue(const TSelections& ASel, std::string_view AField, int ARecNo,
                          std::optional<std::string>& AValue);
// frxUserDataSet3: line ARecNo of the structural composition, whatever the field.
void StructureLineGetValue(std::span<const std::string> ALines, std::string_view AField, int ARecNo,
                           std::optional<std::string>& AValue);

// The window's contents that the save command reads. Texts are UTF-8.
struct TQuestionnaireInput {
    std::string OrganisationName;            // Edit1
    std::string AddressAndPhone;             // Edit2
    std::string ContactPerson;               // Edit3
    std::string Quantity = "1";              // the text Edit4 shows
    std::string Description;                 // the window's Memo1, whole text
    std::string OrderCode;                   // the window's Memo2, whole text
    std::vector<std::string> StructureLines; // the lines of the window's Memo3
    std::string AdditionalInfo;              // the window's Memo4, whole text, line breaks as CR LF
    TSelections Selections;                  // FBreakerSel and FAccessorySel
    // The questionnaire document of these contents (QuestionnaireDocumentText), which the PDF carries as
    // its attachment QuestionnaireAttachmentName so that it can be opened again; a PDF of an input
    // without one has no attachment.
    std::string Document;
};

// The name of the file attached to every questionnaire PDF, and the media type of the documents.
inline constexpr std::string_view QuestionnaireAttachmentName = "questionnaire.rk38.json";
inline constexpr std::string_view DocumentMimeType = "application/json";

// The first part of the save command: the record count of frxUserDataSet3 and every variable, each a
// quoted literal except additional information that contains a CR LF pair, which goes unchanged.
void FillQuestionnaire(TQuestionnaireReport& AReport, const TQuestionnaireInput& AInput);

// Points the three datasets' callbacks at AInput, which must outlive every later preparation.
void BindQuestionnaireData(TQuestionnaireReport& AReport, const TQuestionnaireInput& AInput);

// The PDF file of the prepared pages, with creation and modification date ADate and ADocument attached
// under QuestionnaireAttachmentName (nothing attached when it is empty).
std::string ExportQuestionnairePdf(const TQuestionnaireReport& AReport, const TPdfDate& ADate,
                                   std::string_view ADocument);
std::string ExportQuestionnairePages(const TPreparedReport& APages, const TPdfDate& ADate,
                                     std::string_view ADocument);

// Fill, bind and prepare a report of its own: the pages of AInput's questionnaire, or the preparation's
// errors in one message ("Опросный лист не подготовлен: ...").
TExpected<TPreparedReport> PrepareQuestionnairePages(const TQuestionnaireInput& AInput);

// Fill, bind, prepare and export in one call: the file's bytes with AInput.Document attached, or the
// preparation's errors in one message.
TExpected<std::string> BuildQuestionnairePdf(const TQuestionnaireInput& AInput, const TPdfDate& ADate);

// The name that a questionnaire's file is offered under, without its suffix: "Опросный лист" and the
// order code after a space ("Опросный лист РК3802F...") or, without a code, "Опросный лист" alone.
std::string QuestionnaireFileStem(std::string_view AOrderCode);

} // namespace rk38
