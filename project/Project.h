#pragma once
// A project: the positions of one order (a switchboard, a tender), each a configured breaker with its tag
// ("QF1"), quantity and notes, and the organisation's data once for all of them. Its document
// (.rk38-project.json) is read through the checks of the questionnaire document and its limits, plus
// the limits below; the project PDF carries it as its attachment, so that the PDF opens as the project.
//
//   {"project": "…", "organisation": "…", "address": "…", "contact": "…",
//    "positions": [{"tag": "QF1", "quantity": 2, "notes": "…", "breaker": […], "accessories": […],
//                   "model": …}, …]}

#include "platform/base/Expected.h"
#include "report/QuestionnaireJson.h"
#include "report/QuestionnaireSession.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rk38 {

// The limits of a project besides those of every document (MaxDocumentBytes, MaxJsonValues,
// MaxJsonDepth), which a project of MaxProjectPositions positions keeps well inside.
inline constexpr std::size_t MaxProjectPositions = 200;
inline constexpr std::size_t MaxTagChars = 50; // a position's tag, one line
// A project PDF read back: its pages besides the document it carries (at most MaxDocumentBytes).
inline constexpr std::size_t MaxProjectPdfBytes = 16 * 1024 * 1024;

// The name under which a project PDF carries its project document.
inline constexpr std::string_view ProjectAttachmentName = "project.rk38-project.json";

// One position: its tag and its questionnaire, whose typed fields hold the position's quantity and notes
// (the organisation's fields stay empty: the project holds them).
struct TProjectPosition {
    std::string Tag;
    TQuestionnaireSession Session;
};

struct TProject {
    std::string Name;
    std::string Organisation;
    std::string Address;
    std::string Contact;
    std::vector<TProjectPosition> Positions;
};

// Why AText cannot be a one-line text of at most AMaxChars characters that the questionnaire keeps (the
// project's name, a tag), in the words of TypedFieldProblem, or nothing.
std::optional<std::string> LineProblem(std::string_view AText, std::size_t AMaxChars);

// A project document (UTF-8 JSON, or a project PDF that carries it) read into a project: every position
// complete, its rows picked top-down as the grids would, its model asked for when two fit (0 declines the
// choice). Refused, with a message that names the position ("Позиция 3 («QF3»): ..."), as the
// questionnaire document is refused, and for more than MaxProjectPositions positions or a tag that is
// not one line of at most MaxTagChars characters.
TExpected<TProject> ReadProjectDocument(std::string_view AText);

// The project document of AProject, which ReadProjectDocument reads back into the same project.
TJson ProjectDocumentJson(const TProject& AProject);
// Its text: indented, with a final line break.
std::string ProjectDocumentText(const TProject& AProject);

// What the questionnaire of position AIndex prints: the project's organisation data with the position's
// quantity and notes, and its own document.
TQuestionnaireInput PositionQuestionnaireInput(const TProject& AProject, std::size_t AIndex);

// A list of order codes, one position a line (as copied from an e-mail or a spreadsheet): the code, and
// beside it, separated by tabs, semicolons or spaces, an optional quantity (a whole number) and tag (the
// rest of the line). Blank lines are passed over. Refused, naming every line that is no valid code by its
// number and the decoder's message, unless AKeepValid; then the valid lines make the project and the
// refused ones are listed in Refused.
struct TDecodedList {
    TProject Project;
    std::vector<std::string> Refused; // "Строка 7: Код для заказа: ..."
};
TExpected<TDecodedList> DecodeCodeList(std::string_view AText, bool AKeepValid = false);

} // namespace rk38
