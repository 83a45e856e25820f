// The core for the browser: the shared commands (commands/Commands.h) as C functions over UTF-8 buffers,
// called from rk38.mjs. Every answer is the JSON (or the PDF) that the command line tool gives for the same
// input, and every refusal is its Russian message.

#include "commands/Answers.h"
#include "commands/Commands.h"
#include "commands/FindJson.h"
#include "commands/IsoDate.h"
#include "commands/ProjectCommands.h"
#include "platform/text/TextRules.h"
#include "project/ProjectOutput.h"
#include "report/QuestionnaireJson.h"
#include "report/TypedFields.h"
#include "result/OrderCode.h"

#include <emscripten/emscripten.h>

#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace rk38;

enum class TWebCommand {
    Offers = 0,
    Describe = 1,
    Pdf = 2,
    Decode = 3,
    Captions = 4,
    Pick = 5,
    Open = 6,
    ProjectPdf = 7,
    ProjectCsv = 8,
    DecodeList = 9,
    DecodeListKeepingValid = 10,
    OpenProject = 11,
    Find = 12,
};

enum TWebStatus { WebSuccess = 0, WebBadInput = 1, WebFailure = 2 };

// The answer of the last call: JSON text, the PDF's bytes or the message.
std::string GResult;

// The refusal of the input, as JSON (ErrorJson: the message, and the row, key and offers it is about).
TWebStatus Refuse(const TError& AError) {
    GResult = DumpJson(ErrorJson(AError), false);
    return WebBadInput;
}

// A JSON answer, or the refusal of the input.
TWebStatus Answer(const TExpected<TJson>& AAnswer) {
    if (!AAnswer)
        return Refuse(AAnswer.error());
    GResult = DumpJson(*AAnswer, false);
    return WebSuccess;
}

TWebStatus Run(TWebCommand ACommand, std::string_view AInput, std::string_view ADate) {
    switch (ACommand) {
    case TWebCommand::Offers:
        return Answer(OffersOfDocument(AInput));
    case TWebCommand::Describe:
        return Answer(DescribeDocument(AInput));
    case TWebCommand::Pdf: {
        const TExpected<TIsoDate> date = ParseIsoDate("date", ADate);
        if (!date) {
            TError refusal = date.error();
            refusal.Field = "date";
            return Refuse(refusal);
        }
        const TExpected<TPdfAnswer> answer = PdfOfDocument(AInput, PdfDateOf(*date));
        if (!answer)
            return Refuse(answer.error());
        if (!answer->Pdf) {
            GResult = answer->Pdf.error().Message;
            return WebFailure;
        }
        GResult = *answer->Pdf;
        return WebSuccess;
    }
    case TWebCommand::Decode:
        return Answer(DecodeJson(AInput));
    case TWebCommand::Captions:
        return Answer(CaptionsAnswer());
    case TWebCommand::Pick:
        return Answer(PickDocument(AInput));
    case TWebCommand::ProjectPdf:
    case TWebCommand::ProjectCsv: {
        const TExpected<TIsoDate> date = ParseIsoDate("date", ADate);
        if (!date)
            return Answer(date.error());
        const TExpected<TProject> project = ReadProjectDocument(AInput);
        if (!project)
            return Answer(project.error());
        if (ACommand == TWebCommand::ProjectCsv) {
            GResult = ProjectCsv(*project);
            return WebSuccess;
        }
        if (const TExpected<void> some = RequirePositions(*project); !some)
            return Answer(some.error());
        const TExpected<std::string> pdf = rk38::ProjectPdf(*project, PdfDateOf(*date));
        if (!pdf) {
            GResult = pdf.error().Message;
            return WebFailure;
        }
        GResult = *pdf;
        return WebSuccess;
    }
    case TWebCommand::DecodeList:
    case TWebCommand::DecodeListKeepingValid: {
        TExpected<TDecodedListAnswer> answer =
            DecodeListDocument(AInput, ACommand == TWebCommand::DecodeListKeepingValid);
        if (!answer)
            return Answer(answer.error());
        return Answer(TJson{{"project", std::move(answer->Project)}, {"refused", answer->Refused}});
    }
    case TWebCommand::OpenProject: {
        const TExpected<TProject> project = ReadProjectDocument(AInput);
        if (!project)
            return Answer(project.error());
        return Answer(ProjectDocumentJson(*project));
    }
    case TWebCommand::Open: {
        const TExpected<TQuestionnaireSession> opened = ReadQuestionnaireDocument(AInput);
        if (!opened)
            return Answer(opened.error());
        return Answer(QuestionnaireDocumentJson(*opened));
    }
    case TWebCommand::Find: {
        // The answer's text as it is written, without a document in between.
        TExpected<std::string> text = FindDocumentText(AInput);
        if (!text)
            return Answer(text.error());
        GResult = std::move(*text);
        return WebSuccess;
    }
    }
    throw std::logic_error("unknown command");
}

// The hint for AText in the typed field under AKey, as the window shows it beside the field.
TWebStatus TypedFieldHintOf(std::string_view AKey, std::string_view AText) {
    const std::optional<TTypedField> field = TypedFieldOfKey(AKey);
    if (!field) {
        GResult = "Поле " + Quoted(AKey) + ": в опросном листе нет такого поля для ввода.";
        return WebFailure;
    }
    const std::optional<std::string> hint = TypedFieldHint(*field, AText);
    GResult = hint.value_or("");
    return hint ? WebBadInput : WebSuccess;
}

// The status of ACall(), or a failure with the message of what it threw.
template <typename TCall> int Guarded(TCall ACall) {
    try {
        return ACall();
    } catch (const std::exception& e) {
        GResult = std::string("Внутренняя ошибка: ") + e.what();
        return WebFailure;
    }
}

} // namespace

extern "C" {

// Runs command ACommand (0 offers, 1 describe, 2 pdf, 3 decode, 4 the row captions, the order code's
// length and the quantity's range, 5 a pick, 6 the questionnaire of a document or PDF, 7 the project PDF,
// 8 the project CSV, 9 and 10 the project of a list of codes (10 taking the valid lines), 11 the project
// of a project document or PDF, 12 find) on the UTF-8 text (or PDF file) AInput of ALength bytes (a JSON
// document, or the order code for decode); ADate, of ADateLength bytes, is the ISO 8601 moment of the PDF
// (all of it: a NUL inside is no end of the text but a character that no moment has). Returns 0 with the
// answer, 1 for bad input with its refusal as JSON ({"error": the message, "row", "field", "offered"}) and 2
// for another failure with the message, each in the buffer of Rk38ResultData and Rk38ResultSize until the
// next call.
EMSCRIPTEN_KEEPALIVE int Rk38Run(int ACommand, const char* AInput, std::size_t ALength, const char* ADate,
                                 std::size_t ADateLength) {
    return Guarded([&] {
        return Run(static_cast<TWebCommand>(ACommand), std::string_view(AInput, ALength),
                   std::string_view(ADate, ADateLength));
    });
}

// Whether the typed field named AKey ("organisation", "address", "contact" or "notes") may hold the
// UTF-8 text AText of ALength bytes, by the window's rules: 0 when it may (the buffer empty), 1 with the
// hint that the window would show beside the field, 2 with the message for a key that names no field.
EMSCRIPTEN_KEEPALIVE int Rk38TypedFieldHint(const char* AKey, const char* AText, std::size_t ALength) {
    return Guarded([&] { return TypedFieldHintOf(AKey, std::string_view(AText, ALength)); });
}

EMSCRIPTEN_KEEPALIVE const char* Rk38ResultData() {
    return GResult.data();
}

EMSCRIPTEN_KEEPALIVE std::size_t Rk38ResultSize() {
    return GResult.size();
}
}
