#pragma once
// A questionnaire kept as a data file (.rk38.json): the questionnaire document of the core, which
// rk38-cli pdf reads too, read and written for the window.

#include "platform/base/Expected.h"
#include "report/QuestionnaireJson.h"
#include "report/QuestionnaireSession.h"

#include <cstddef>
#include <filesystem>
#include <string>

// A questionnaire file larger than this is refused before it is read.
inline constexpr std::size_t MaxQuestionnaireFileBytes = rk38::MaxDocumentBytes;

// The bytes of the file that keeps ASession: its document, indented for reading, with a final line break.
std::string QuestionnaireFileText(const rk38::TQuestionnaireSession& ASession);

// The questionnaire of the file APath, its rows picked top-down as the grids would. Refused, with a
// Russian message, when the file cannot be read, is larger than MaxQuestionnaireFileBytes, or is not a
// document that the core's reading accepts (a value its row does not offer, a typed text that the
// questionnaire cannot keep, ...).
rk38::TExpected<rk38::TQuestionnaireSession> ReadQuestionnaireFile(const std::filesystem::path& APath);
