#pragma once
// The commands that every front end without the window answers the same way: rk38-cli, the HTTP
// service and the browser module. Each is a function from its input (a JSON document, an order code)
// to its answer, through one TQuestionnaireSession; none reads or writes a file or ends the process.

#include "platform/pdf/PdfExport.h"
#include "report/Questionnaire.h"
#include "report/QuestionnaireJson.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace rk38 {

// The exit codes of a command's outcomes, for the programs that run one.
inline constexpr int ExitSuccess = 0;
inline constexpr int ExitFailure = 1;  // a file that cannot be written, a failed check, an internal fault
inline constexpr int ExitBadInput = 2; // bad arguments or a bad input document: nothing is written

// The largest input document read; a larger one is refused (rk38-cli: exit code 2, the service: 413).
inline constexpr std::size_t MaxInputBytes = MaxDocumentBytes;

// A command refuses its input by returning the TError of the first thing refused (exit code 2, HTTP 400)
// instead of its answer. The one failure for a valid input, a report that cannot be prepared (exit code
// 1, HTTP 500), is the error of TPdfAnswer::Pdf.

// offers: what the drop-down of every row offers now, exactly as the grids would, and the label of the
// catalogue table of the series and rated current (null when there is none).
TJson OffersJson(const TSelections& ASel);

// describe: the candidates, the model (asked for by AModel when two fit), the description, the order
// code and the structural composition of a complete configuration.
TExpected<TJson> DescribeJson(const TConfigurationInput& AInput);

// The window's contents for a questionnaire: the typed fields, the configuration, and the result texts
// of the model asked for. Refused unless the configuration is complete, and when two models fit and
// none is asked for ("model": 0 declines the choice on purpose, and the texts say that no model is
// determined).
TExpected<TQuestionnaireInput> QuestionnaireOf(const TConfigurationInput& AInput,
                                               const TQuestionnaireFields& AFields);

// decode: the configuration and model of an order code.
TExpected<TJson> DecodeJson(std::string_view ACode);

// One function per command from its input document to its answer.
TExpected<TJson> OffersOfDocument(std::string_view ADocument);
TExpected<TJson> DescribeDocument(std::string_view ADocument);

// The configuration of a document after the pick that its "pick" key names (ReadPick), as the grids then
// hold it: {"breaker", "accessories"} with the value texts of the rows (null for an unset row) and
// "complete", whether all seventeen rows are set; without "pick", the configuration as read. An answer
// is read back as it stands (its "complete" is passed over). The browser page follows every pick of its
// rows through this.
TExpected<TJson> PickDocument(std::string_view ADocument);

// pdf: the questionnaire file of an accepted questionnaire document, dated ADate, or why the report
// could not be prepared; and its order code (empty while the model is undetermined).
struct TPdfAnswer {
    TExpected<std::string> Pdf;
    std::string OrderCode;
};
TExpected<TPdfAnswer> PdfOfDocument(std::string_view ADocument, const TPdfDate& ADate);

} // namespace rk38
