#pragma once
// The commands of rk38-cli as functions from their input to their output and exit code. Nothing here
// ends the process; main() only hands over the standard streams and returns the code.

#include "cli/CliArgs.h"
#include "cli/CliJson.h"
#include "cli/Verify.h"
#include "platform/pdf/PdfExport.h"
#include "report/Questionnaire.h"

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace rk38 {

inline constexpr int ExitSuccess = 0;
inline constexpr int ExitFailure = 1;  // a file that cannot be written, a failed check, an internal fault
inline constexpr int ExitBadInput = 2; // bad arguments or a bad input document: nothing is written

// The largest input document read; a larger one is refused (exit code 2).
inline constexpr std::size_t MaxInputBytes = MaxDocumentBytes;

// The --output of pdf that writes the PDF to standard output.
inline constexpr std::string_view StandardOutputName = "-";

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

// One function per command from its input document to its answer, shared by the command line, the
// HTTP service and the browser module.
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

// verify: the counts per catalogue table, the total and the seconds taken.
TJson VerifyJson(const TVerifyReport& AReport);

// The PDF date of a moment given on the command line; without a zone, the local zone's offset then.
TPdfDate PdfDateOf(const TIsoDate& ADate);
// The current moment in local time.
TPdfDate NowPdfDate();

// Runs a parsed command line. The input document comes from AIn unless AArgs names a file; JSON goes to
// AOut, a message to AErr. Returns ExitSuccess, ExitFailure or ExitBadInput.
int RunCommand(const TCliArgs& AArgs, std::istream& AIn, std::ostream& AOut, std::ostream& AErr);

// Parses the arguments (without the program name) and runs the command.
int RunCli(std::span<const std::string> AArgs, std::istream& AIn, std::ostream& AOut, std::ostream& AErr);

} // namespace rk38
