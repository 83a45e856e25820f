#pragma once
// The JSON documents of a questionnaire, shared by every front end: reading a configuration or a whole
// questionnaire exactly as the two grids would let a user fill it in, and writing sessions, selections,
// models and offers. rk38-cli reads its input through these, and the window opens and saves .rk38.json
// files through the same checks.

#include "cascade/Cascade.h"
#include "platform/base/Expected.h"
#include "report/QuestionnaireSession.h"
#include "report/TypedFields.h"
#include "selection/Find.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rk38 {

using TJson = nlohmann::ordered_json;

// A document that is refused gives, instead of a value, the TError of the first thing refused in it:
// one Russian line, which rk38-cli prints on standard error (exit code 2, nothing written), the service
// answers with 400 and the browser module throws as an Error.

// The largest questionnaire document read, from a file, standard input or a request body; a larger one
// is refused before it is read whole.
inline constexpr std::size_t MaxDocumentBytes = 1024 * 1024;

// The limits of an input document besides its size: values in all (scalars, arrays and objects) and
// depth of nesting. A questionnaire has a few dozen values, two levels deep.
inline constexpr std::size_t MaxJsonValues = 10000;
inline constexpr std::size_t MaxJsonDepth = 8;

// One JSON document and nothing after it but white space; refused with the line and column of the first
// error, a key given twice in one object, a number too large for a double, or a broken limit (its size
// too).
TExpected<TJson> ParseJsonDocument(std::string_view AText);

// Why a document larger than MaxDocumentBytes is not read.
std::string DocumentTooLargeMessage();

// A refusal as a program reads it: {"error": the message, "row": "1.2", "field": the document's key,
// "offered": [what the row or the model offers in its place]}, each but "error" only where the refusal
// has it.
TJson ErrorJson(const TError& AError);

// A configuration as the grids hold it after the user has picked its values top-down, and the model
// asked for (null when none).
struct TConfigurationInput {
    TSelections Selections;
    TJson Model;
};

// Reads {"breaker": [...], "accessories": [...], "model": ...}: every value is picked in its row in
// order, each row accepting only what its drop-down offers after the rows above. With AFields the
// questionnaire keys are accepted too and stored there (AFields is left alone when the document is
// refused). Refused for an unknown key, a wrong type, a text or position that the row does not have, a
// value the row does not offer then, or a line break in one of the one-line fields (organisation,
// address, contact).
TExpected<TConfigurationInput> ReadConfiguration(const TJson& ADoc, TQuestionnaireFields* AFields = nullptr);

// A requirement set of rk38-cli find and the model asked for as the document gives it (null when none).
struct TRequirementInput {
    TRequirements Requirements;
    TJson Model;
};

// Reads {"breaker": [...], "accessories": [...], "model": ...} as requirements: any rows set, in any
// order, each a text or position of the row as ReadConfiguration takes it (null or a short array leaves
// rows free), and the model by its name (every model of that name) or its index 1..19. Refused for an
// unknown key, a wrong type, a text or position that the row does not have, and a model that is none of
// those.
TExpected<TRequirementInput> ReadRequirements(const TJson& ADoc);

// The typed field that a questionnaire document holds under AKey ("organisation", "address",
// "contact", "notes"), or nothing for any other key.
std::optional<TTypedField> TypedFieldOfKey(std::string_view AKey);

// The key of a document that names one pick in its configuration: {"grid": "breaker" or "accessories",
// "row": the row from 0, "value": a text or position of the row, or null}.
inline constexpr std::string_view PickKey = "pick";

// Picks in ASession the value that APick (the object under PickKey) names, as the grid would
// (TQuestionnaireSession::Pick): the rows below it are cleared, and a null value clears the row too.
// Refused, ASession left alone, for an unknown key, a grid or row that the questionnaire does not have,
// and for what the session's Pick refuses (a row whose value the rows above fix, a value that the row
// does not offer now).
TExpected<TPick> ReadPick(const TJson& APick, TQuestionnaireSession& ASession);

// Success when all seventeen rows are set; otherwise the error names the first row that is not, with
// what it offers.
TExpected<void> RequireComplete(const TSelections& ASel);

// The model of a configuration with the candidates ACandidates (ascending), AModel being the model asked
// for (a candidate's name or index, or null): the single candidate; with two or more the one asked for,
// or 0 when 0 (or its name) is asked for, which declines the choice as the dialog's cancel button does.
// Refused when the model asked for is not a candidate, or when two or more fit, none is asked for and
// AChoiceRequired (pdf: a questionnaire says which model is ordered, or that none was chosen on
// purpose); otherwise no model asked for gives 0 then.
TExpected<int> PickRequestedModel(const std::vector<int>& ACandidates, const TJson& AModel,
                                  bool AChoiceRequired = false);

// {"index", "name", "code"} of model index AModel.
TJson ModelJson(int AModel);

// The value texts of the set rows (null for an unset row).
TJson BreakerTextsJson(const TSelections& ASel);
TJson AccessoryTextsJson(const TSelections& ASel);

// The texts of the positions in AItems of a row's full value list.
TJson TextsJson(std::span<const TParamItem> AList, const std::vector<std::int8_t>& AItems);

// The session of a configuration with the typed fields AFields: the rows as read, and, when all
// seventeen are set, the model asked for (PickRequestedModel with AChoiceRequired) with its result
// texts. Refused when the model asked for does not fit.
TExpected<TQuestionnaireSession> SessionOf(const TConfigurationInput& AInput,
                                           const TQuestionnaireFields& AFields, bool AChoiceRequired = false);

// A questionnaire document (UTF-8 text, or a questionnaire PDF carrying it) read into a session, with the
// checks of ReadConfiguration: the typed fields, the rows picked top-down and, when all seventeen rows are
// set, the model the document asks for (undetermined when two models fit and it names none; a window may then
// ask the user by Resolve). A refused document gives the message rk38-cli prints for it.
TExpected<TQuestionnaireSession> ReadQuestionnaireDocument(std::string_view AText);

// The questionnaire document of a session, which ReadQuestionnaireDocument reads back into the same
// session: the typed fields, the value texts of the rows (null for an unset row) and the model index
// (0 when the choice was declined, null while a row is unset).
TJson QuestionnaireDocumentJson(const TQuestionnaireSession& ASession);

// The text of QuestionnaireDocumentJson as "Сохранить данные…" writes it (indented, a final line break):
// the .rk38.json file, and the attachment of every questionnaire PDF.
std::string QuestionnaireDocumentText(const TQuestionnaireSession& ASession);

// Whether AInput is a PDF file (it begins with "%PDF-"; no JSON document does).
bool IsPdfDocument(std::string_view AInput);

// The JSON text of a document given either as itself or as a PDF that RK38 wrote, which carries it as
// the attachment AAttachmentName (at most MaxDocumentBytes); AWhat names the document in the messages
// ("опросный лист", "проект"). A PDF of another program, or one whose attachment is missing or damaged,
// is refused with its reason.
TExpected<std::string> DocumentTextOf(std::string_view AInput, std::string_view AAttachmentName,
                                      std::string_view AWhat);

// ParseJsonDocument of a questionnaire document given as JSON or as a questionnaire PDF; the message of
// a refused attachment says that it comes from the PDF.
TExpected<TJson> ParseQuestionnaireDocument(std::string_view AInput);

// AJson as UTF-8, indented by two when APretty, with a final line break.
std::string DumpJson(const TJson& AJson, bool APretty);

} // namespace rk38
