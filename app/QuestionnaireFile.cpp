/*
 * Writes a questionnaire session out as document text and reads one back without letting a stalled
 * disk hold up the caller for good. The file is read on a detached thread while the caller polls
 * the result through WaitWithProgress. Text that arrives in time and within the size limit goes on
 * to the core's document reader; a failed read hands its error on unchanged.
 */
#include "app/QuestionnaireFile.h"

#include "app/SaveCommand.h"
#include "platform/file/SaveFile.h"
#include "report/QuestionnaireJson.h"

#include <future>
#include <memory>
#include <thread>

std::string QuestionnaireFileText(const rk38::TQuestionnaireSession& ASession) {
    return rk38::QuestionnaireDocumentText(ASession);
}

rk38::TExpected<rk38::TQuestionnaireSession> ReadQuestionnaireFile(const std::filesystem::path& APath,
                                                                   QWidget* AParent,
                                                                   std::chrono::milliseconds ALimit) {
    // The read runs on a thread of its own that owns all it touches, so that a read which never ends
    // (a network folder gone away) can be left behind.
    auto read = std::make_shared<std::packaged_task<rk38::TExpected<std::string>()>>([APath] {
        return rk38::ReadFileLimited(APath, MaxQuestionnaireFileBytes, rk38::TReadFrom::RegularFile);
    });
    // Unlike a future from std::async, this one does not wait in its destructor, so the early
    // return on a timeout really leaves the thread behind.
    std::future<rk38::TExpected<std::string>> result = read->get_future();
    std::thread([read] { (*read)(); }).detach();
    const bool done = WaitWithProgress(
        AParent, QStringLiteral("Чтение опросного листа…"),
        [&result] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }, ALimit);
    // Milliseconds are rounded up to whole seconds: 10000 gives 10, 1500 gives 2.
    if (!done)
        return rk38::TError{"файл не прочитан за " + std::to_string((ALimit.count() + 999) / 1000) +
                            " с: он на медленном или недоступном диске."};
    const rk38::TExpected<std::string> text = result.get();
    if (!text)
        return text.error();
    if (text->size() > MaxQuestionnaireFileBytes)
        return rk38::TError{"файл больше " + std::to_string(MaxQuestionnaireFileBytes / 1024) + " КиБ (" +
                            std::to_string(MaxQuestionnaireFileBytes) +
                            " байт): такой документ не читается."};
    return rk38::ReadQuestionnaireDocument(*text);
}
