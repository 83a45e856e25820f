#include "app/SaveCommand.h"

#include "app/QtText.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QProgressDialog>
#include <QPushButton>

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
            setWindowTitle(AParent->window()->windowTitle());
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
        // Folders, drives, links and special files (FIFOs, devices): Qt's texts, which need no reading.
        if (!AInfo.isFile() || AInfo.isRoot())
            return QFileIconProvider::type(AInfo);
        const QMimeType Type = FMimeTypes.mimeTypeForFile(AInfo.fileName(), QMimeDatabase::MatchExtension);
        return Type.comment().isEmpty() ? Type.name() : Type.comment();
    }

private:
    QMimeDatabase FMimeTypes;
};

} // namespace

std::optional<QString> ExecFileDialog(QWidget* AParent, const QString& AFileName,
                                      const std::function<void(QFileDialog& ADialog)>& ASetUp) {
    // Outlives the dialog, whose folder model asks it from a thread of its own.
    TNameOnlyIconProvider Icons;
    QFileDialog Dialog(AParent);
    // Qt's own dialog on every system, so that the provider below decides what a listing reads.
    Dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    Dialog.setOption(QFileDialog::DontUseCustomDirectoryIcons, true);
    Dialog.setIconProvider(&Icons);
    ASetUp(Dialog);
    Dialog.setSizeGripEnabled(true);
    if (!AFileName.isEmpty()) {
        const QFileInfo Info(AFileName);
        Dialog.setDirectory(Info.absolutePath());
        Dialog.selectFile(Info.fileName());
    }
    if (Dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList Files = Dialog.selectedFiles();
    if (Files.isEmpty())
        return std::nullopt;
    return Files.front();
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
    QMessageBox Box(QMessageBox::Critical, QStringLiteral("Ошибка"), AText, QMessageBox::Ok, AParent);
    Box.setObjectName(QStringLiteral("SaveError"));
    Box.setTextFormat(Qt::PlainText);
    // Qt's Russian translation leaves the button in Latin letters.
    Box.button(QMessageBox::Ok)->setText(QStringLiteral("ОК"));
    Box.exec();
}

rk38::TPdfDate PdfDateOf(const QDateTime& AMoment) {
    const QDate Date = AMoment.date();
    const QTime Time = AMoment.time();
    rk38::TPdfDate Result;
    Result.Year = Date.year();
    Result.Month = Date.month();
    Result.Day = Date.day();
    Result.Hour = Time.hour();
    Result.Minute = Time.minute();
    Result.Second = Time.second();
    Result.UtcOffsetMinutes = AMoment.offsetFromUtc() / 60;
    return Result;
}

rk38::TPdfDate CurrentPdfDate() {
    return PdfDateOf(QDateTime::currentDateTime());
}

QString PreparationErrorText(const std::vector<std::string>& AErrors) {
    QString Text = QStringLiteral("Не удалось подготовить опросный лист:");
    for (const std::string& Error : AErrors)
        Text += QLatin1Char('\n') + ToQString(Error);
    return Text;
}

void RunWithProgress(QWidget* AParent, const QString& ALabel, std::chrono::milliseconds ADelay,
                     const std::function<void()>& AWork) {
    QEventLoop Loop;
    std::exception_ptr Fault;
    std::promise<void> Finished;
    std::future<void> Done = Finished.get_future();
    std::thread Worker([&] {
        try {
            AWork();
        } catch (...) {
            Fault = std::current_exception();
        }
        // Posted before the promise is kept: once Done is ready, the loop below is sure to see the quit.
        QMetaObject::invokeMethod(&Loop, &QEventLoop::quit, Qt::QueuedConnection);
        Finished.set_value();
    });

    // A short step ends before anyone would notice the wait: no window flashes up.
    if (Done.wait_for(ADelay) == std::future_status::timeout) {
        TBusyDialog Progress(AParent, ALabel);
        Progress.show();
        if (Done.wait_for(std::chrono::milliseconds(0)) == std::future_status::timeout)
            Loop.exec();
    }
    Worker.join();
    if (Fault)
        std::rethrow_exception(Fault);
}
