/*
 * Keeps a copy of unsaved text on disk and brings it up to date from a timer. Each tick runs Keep,
 * which asks FUnsaved for the text and then writes, skips or removes the copy; FWritten holds what
 * this object last saved. On SIGTERM the handler only writes a byte to a pipe, and a notifier in
 * the event loop does the saving and ends the program.
 */
#include "app/RecoveryCopy.h"

#include "platform/file/SaveFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>

#include <filesystem>
#include <utility>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

QString DefaultPath() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return folder + QStringLiteral("/RK38/recovery.rk38.json");
}

#ifndef _WIN32
int GTerminatePipe[2] = {-1, -1};

// A signal handler may call only async-signal-safe functions; write is one, while Keep allocates
// memory and touches files.
void OnTerminate(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(GTerminatePipe[1], &byte, 1);
}
#endif

} // namespace

TRecoveryCopy::TRecoveryCopy(QObject* AParent, std::function<std::optional<std::string>()> AUnsaved,
                             QString APath)
    : QObject(AParent), FUnsaved(std::move(AUnsaved)),
      FPath(APath.isEmpty() ? DefaultPath() : std::move(APath)), FTimer(new QTimer(this)) {
    FTimer->setInterval(IntervalMilliseconds);
    connect(FTimer, &QTimer::timeout, this, &TRecoveryCopy::Keep);
    FTimer->start();
}

TRecoveryCopy::~TRecoveryCopy() = default;

bool TRecoveryCopy::Left() const {
    return QFileInfo(FPath).isFile();
}

void TRecoveryCopy::Keep() {
    std::optional<std::string> text = FUnsaved();
    if (!text) {
        // FWritten is empty until this object has saved something, so a copy left by an earlier
        // run survives the ticks with nothing unsaved.
        if (FWritten)
            Remove();
        return;
    }
    if (FWritten == text)
        return;
    QDir().mkpath(QFileInfo(FPath).absolutePath());
    // The durable save: the copy is whole, the old one or the new one, whatever happens meanwhile.
    if (rk38::SaveFile(std::filesystem::path(FPath.toStdU16String()), *text))
        FWritten = std::move(text);
}

void TRecoveryCopy::Remove() {
    QFile::remove(FPath);
    FWritten.reset();
}

void TRecoveryCopy::KeepOnTerminate() {
#ifndef _WIN32
    if (FTerminate != nullptr || ::pipe(GTerminatePipe) != 0)
        return;
    for (const int fd : GTerminatePipe)
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    FTerminate = new QSocketNotifier(GTerminatePipe[0], QSocketNotifier::Read, this);
    connect(FTerminate, &QSocketNotifier::activated, this, [this] {
        // The byte is never read, so the pipe stays readable and an enabled notifier would keep
        // firing.
        FTerminate->setEnabled(false);
        Keep();
        QCoreApplication::exit(0);
    });
    // The handler is installed last, once the pipe and its notifier exist.
    struct sigaction action {};
    action.sa_handler = OnTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
#endif
}
