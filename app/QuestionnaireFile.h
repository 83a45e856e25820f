#pragma once
// A questionnaire kept as a data file (.rk38.json): the questionnaire document of the core, which
// rk38-cli pdf reads too, read and written for the window.

#include "platform/base/Expected.h"
#include "report/QuestionnaireJson.h"
#include "report/QuestionnaireSession.h"

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>

class QWidget;

// A questionnaire file larger than this is refused before it is read.
inline constexpr std::size_t MaxQuestionnaireFileBytes = rk38::MaxDocumentBytes;

// How long the window waits for a questionnaire file to be read (a slow network folder) before it
// refuses it.
inline constexpr std::chrono::milliseconds QuestionnaireReadLimit{10000};

// The bytes of the file that keeps ASession: its document, indented for reading, with a final line break.
std::string QuestionnaireFileText(const rk38::TQuestionnaireSession& ASession);

// The questionnaire of the file APath, its rows picked top-down as the grids would. Refused, with a
// Russian message, when the file cannot be read, is no regular file (a FIFO, a device or a socket is
// refused at once, never waited for), is larger than MaxQuestionnaireFileBytes, is not read within
// ALimit, or is not a document that the core's reading accepts (a value its row does not offer, a
// typed text that the questionnaire cannot keep, ...). While the read runs longer than a moment,
// a progress window over AParent (when given) keeps the program painted and takes every input; a read
// that outlasts ALimit is left to end on its own.
rk38::TExpected<rk38::TQuestionnaireSession>
ReadQuestionnaireFile(const std::filesystem::path& APath, QWidget* AParent = nullptr,
                      std::chrono::milliseconds ALimit = QuestionnaireReadLimit);
