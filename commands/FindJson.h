#pragma once
// find: the answer of selection by requirements as JSON, shared by the command line, the HTTP service
// and the browser module.

#include "report/QuestionnaireJson.h"
#include "selection/Find.h"

#include <string>
#include <string_view>

namespace rk38 {

// The name of requirement AIndex in "blocked_by": the number of its row's caption ("1.1" … "2.6"), or
// "model".
std::string RequirementName(int AIndex);

// {"configurations", "codes", "breaker": [11 rows], "accessories": [6 rows], "models": [...]} and, when
// all seventeen rows are required and some configuration meets the requirements, "describe" with the
// describe answer for them. A row: {"value": its requirement's text or null, "determined",
// "offered": [{"value", "configurations", "codes"}], "missing": [{"value", "blocked_by": [[names]]}]}.
// Written as compact JSON text, exactly as DumpJson writes a document without indentation (without its
// final line break).
std::string FindText(const TRequirementInput& AInput, const TFindAnswer& AAnswer);

// find: the answer for a requirement document (ReadRequirements), as text (FindText) for the front ends
// that pass it on, or as a document.
TExpected<std::string> FindDocumentText(std::string_view ADocument);
TExpected<TJson> FindDocument(std::string_view ADocument);

} // namespace rk38
