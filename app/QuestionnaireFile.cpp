#include "app/QuestionnaireFile.h"

#include "platform/file/SaveFile.h"
#include "report/QuestionnaireJson.h"

std::string QuestionnaireFileText(const rk38::TQuestionnaireSession& ASession) {
    return rk38::DumpJson(rk38::QuestionnaireDocumentJson(ASession), true);
}

rk38::TExpected<rk38::TQuestionnaireSession> ReadQuestionnaireFile(const std::filesystem::path& APath) {
    const rk38::TExpected<std::string> text = rk38::ReadFileLimited(APath, MaxQuestionnaireFileBytes);
    if (!text)
        return text.error();
    if (text->size() > MaxQuestionnaireFileBytes)
        return rk38::TError{"файл больше " + std::to_string(MaxQuestionnaireFileBytes / 1024) + " КиБ (" +
                            std::to_string(MaxQuestionnaireFileBytes) +
                            " байт): такой документ не читается."};
    return rk38::ReadQuestionnaireDocument(*text);
}
