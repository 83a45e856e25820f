#include "app/SaveCommand.h"

#include "app/DocumentDialogs.h"
#include "app/QtText.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QProgressDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <exception>
#include <future>
#include <thread>

namespace {

// A progress window that the user cannot dismiss: the work behind it cannot be stopped halfway, and
// the window behind it must stay blocked until the work is done.
class TBusyDialog : public QProgressDialog {
public:
    TBusyDialog(QWidget* AParent, const QString& ALabel) : QProgressDialog(AParent) {
        setObjectName(QStringLiteral("SaveProgress"));
        if (AParent != nullptr)
            setWindowTitle(ProgramTitle());
        setLabelText(ALabel);
        setCancelButton(nullptr);
        // No steps are known: the bar runs as a busy indicator.
        setRange(0, 0);
        setMinimumDuration(0);
        setAutoReset(false);
        setAutoClose(false);
        setWindowModality(Qt::ApplicationModal);
    }

    void reject() override {}

protected:
    void closeEvent(QCloseEvent* AEvent) override { AEvent->ignore(); }
};

// Icons and types of the save dialog's entries by kind and by name alone. Qt's own provider guesses a
// file's type from its contents as well, which blocks the whole program on a file whose read never
// ends (the files of /proc, say) and reads through every file of a folder that is merely shown.
class TNameOnlyIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;

    QIcon icon(const QFileInfo& AInfo) const override {
        if (AInfo.isRoot())
            return icon(Drive);
        return icon(AInfo.isDir() ? Folder : File);
    }

    QString type(const QFileInfo& AInfo) const override {
        // Folders, drives and special files (FIFOs, devices, sockets) by their kind alone, in Russian:
        // Qt's Russian texts lack these.
        if (AInfo.isRoot())
            return QStringLiteral("Диск");
        if (AInfo.isDir())
            return QStringLiteral("Папка");
        if (!AInfo.isFile())
            return QStringLiteral("Особый файл");
        const QMimeType type = FMimeTypes.mimeTypeForFile(AInfo.fileName(), QMimeDatabase::MatchExtension);
        return type.comment().isEmpty() ? type.name() : type.comment();
    }

private:
    QMimeDatabase FMimeTypes;
};

// The detail view of the dialog shows every column whole: the size, type and date as wide as their
// texts, the name with the rest of the room; the dialog is wide enough for all of them.
void ShowColumnsWhole(QFileDialog& ADialog) {
    constexpr int MinDialogWidth = 820;
    ADialog.setViewMode(QFileDialog::Detail);
    if (auto* view = ADialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = view->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    ADialog.resize(std::max(ADialog.width(), MinDialogWidth), ADialog.height());
}

// The user's documents folder, or the home folder where the system names none that exists.
QString DocumentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

} // namespace

std::optional<QString> ExecFileDialog(QWidget* AParent, const QString& AFileName,
                                      const std::function<void(QFileDialog& ADialog)>& ASetUp) {
    // Outlives the dialog, whose folder model asks it from a thread of its own.
    TNameOnlyIconProvider icons;
    QFileDialog dialog(AParent);
    // Qt's own dialog on every system, so that the provider below decides what a listing reads.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::DontUseCustomDirectoryIcons, true);
    dialog.setIconProvider(&icons);
    ASetUp(dialog);
    dialog.setSizeGripEnabled(true);
    ShowColumnsWhole(dialog);
    // A name without a folder is offered in the user's documents, never in the folder the program
    // was started from (a start-menu entry starts it in its installation folder).
    const QFileInfo info(AFileName);
    dialog.setDirectory(!AFileName.isEmpty() && info.isAbsolute() ? info.absolutePath() : DocumentsFolder());
    if (!AFileName.isEmpty())
        dialog.selectFile(info.fileName());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return std::nullopt;
    return files.front();
}

std::optional<QString> AskFileNameToSave(QWidget* AParent, const QString& AFileName, const QString& AFilter,
                                         const QString& ASuffix) {
    return ExecFileDialog(AParent, AFileName, [&](QFileDialog& ADialog) {
        ADialog.setObjectName(QStringLiteral("SaveDialog"));
        ADialog.setAcceptMode(QFileDialog::AcceptSave);
        ADialog.setFileMode(QFileDialog::AnyFile);
        ADialog.setNameFilter(AFilter);
        ADialog.setDefaultSuffix(ASuffix);
        ADialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    });
}

std::optional<QString> AskPdfFileName(QWidget* AParent, const QString& AFileName) {
    return AskFileNameToSave(AParent, AFileName, QStringLiteral("Файл Adobe PDF (*.pdf)"),
                             QStringLiteral("pdf"));
}

void ShowSaveError(QWidget* AParent, const QString& AText) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Ошибка"), AText, QMessageBox::Ok, AParent);
    box.setObjectName(QStringLiteral("SaveError"));
    box.setTextFormat(Qt::PlainText);
    // Qt's Russian translation leaves the button in Latin letters.
    box.button(QMessageBox::Ok)->setText(QStringLiteral("ОК"));
    box.exec();
}

rk38::TPdfDate PdfDateOf(const QDateTime& AMoment) {
    const QDate date = AMoment.date();
    const QTime time = AMoment.time();
    rk38::TPdfDate result;
    result.Year = date.year();
    result.Month = date.month();
    result.Day = date.day();
    result.Hour = time.hour();
    result.Minute = time.minute();
    result.Second = time.second();
    result.UtcOffsetMinutes = AMoment.offsetFromUtc() / 60;
    return result;
}

rk38::TPdfDate CurrentPdfDate() {
    return PdfDateOf(QDateTime::currentDateTime());
}

QString PreparationErrorText(const std::vector<std::string>& AErrors) {
    QString text = QStringLiteral("Не удалось подготовить опросный лист:");
    for (const std::string& error : AErrors)
        text += QLatin1Char('\n') + ToQString(error);
    return text;
}

void RunWithProgress(QWidget* AParent, const QString& ALabel, std::chrono::milliseconds ADelay,
                     const std::function<void()>& AWork) {
    QEventLoop loop;
    std::exception_ptr fault;
    std::promise<void> finished;
    std::future<void> done = finished.get_future();
    std::thread worker([&] {
        try {
            AWork();
        } catch (...) {
            fault = std::current_exception();
        }
        // Posted before the promise is kept: once Done is ready, the loop below is sure to see the quit.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        finished.set_value();
    });

    // A short step ends before anyone would notice the wait: no window flashes up.
    if (done.wait_for(ADelay) == std::future_status::timeout) {
        TBusyDialog progress(AParent, ALabel);
        progress.show();
        if (done.wait_for(std::chrono::milliseconds(0)) == std::future_status::timeout)
            loop.exec();
    }
    worker.join();
    if (fault)
        std::rethrow_exception(fault);
}

bool WaitWithProgress(QWidget* AParent, const QString& ALabel, const std::function<bool()>& AReady,
                      std::chrono::milliseconds ALimit, std::chrono::milliseconds ADelay) {
    constexpr std::chrono::milliseconds poll(10);
    QElapsedTimer clock;
    clock.start();
    const auto elapsed = [&clock] { return std::chrono::milliseconds(clock.elapsed()); };
    // A short wait ends before anyone would notice it: no window flashes up.
    while (elapsed() < std::min(ADelay, ALimit)) {
        if (AReady())
            return true;
        std::this_thread::sleep_for(poll);
    }
    if (AReady())
        return true;
    if (elapsed() >= ALimit)
        return false;
    TBusyDialog progress(AParent, ALabel);
    progress.show();
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (AReady() || elapsed() >= ALimit)
            loop.quit();
    });
    check.start(poll);
    loop.exec();
    return AReady();
}
