#pragma once
// What the command "Сохранить в pdf" needs of the user interface besides the window itself: the save
// dialog, the error box, the clock, and running a long step on a worker thread behind a progress window.

#include "platform/pdf/PdfExport.h"
#include "platform/report/Pages.h"

#include <QString>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QDateTime;
class QFileDialog;
class QWidget;

// Runs Qt's own file dialog (on every system, listing a folder without reading its files) over AParent,
// set up by ASetUp, resizable, starting at AFileName (its folder and name; the dialog's own default when
// empty). The chosen full path, or nullopt when the user cancels.
std::optional<QString> ExecFileDialog(QWidget* AParent, const QString& AFileName,
                                      const std::function<void(QFileDialog& ADialog)>& ASetUp);

// Qt's standard save-file dialog: the single filter AFilter ("Описание (*.suffix)"), ASuffix appended to
// a name typed without one, confirmation before an existing file is replaced, AFileName offered (nothing
// when empty). The chosen full path, or nullopt when the user cancels.
std::optional<QString> AskFileNameToSave(QWidget* AParent, const QString& AFileName, const QString& AFilter,
                                         const QString& ASuffix);

// Qt's standard save-file dialog for the questionnaire: the single filter "Файл Adobe PDF (*.pdf)",
// default suffix pdf, confirmation before an existing file is replaced, AFileName offered (nothing
// when empty). The chosen full path, or nullopt when the user cancels.
std::optional<QString> AskPdfFileName(QWidget* AParent, const QString& AFileName);

// A modal Russian error box over AParent.
void ShowSaveError(QWidget* AParent, const QString& AText);

// AMoment as a PDF date: its local date and time with its offset from UTC.
rk38::TPdfDate PdfDateOf(const QDateTime& AMoment);

// The present moment in local time.
rk38::TPdfDate CurrentPdfDate();

// The message of a failed preparation: a Russian heading, then one error per line.
QString PreparationErrorText(const std::vector<std::string>& AErrors);

// Runs AWork on a worker thread and returns when it has finished; an exception it throws is rethrown
// here. Waits for it up to ADelay without handling events; when it runs longer, a modal progress window
// with ALabel keeps the application painted and takes every input until the work is done. AWork must
// touch nothing that the user-interface thread uses meanwhile.
void RunWithProgress(QWidget* AParent, const QString& ALabel, std::chrono::milliseconds ADelay,
                     const std::function<void()>& AWork);

// Waits until AReady holds, at most ALimit. After ADelay a modal progress window with ALabel keeps the
// application painted and takes every input while it waits. True when AReady held in time.
bool WaitWithProgress(QWidget* AParent, const QString& ALabel, const std::function<bool()>& AReady,
                      std::chrono::milliseconds ALimit,
                      std::chrono::milliseconds ADelay = std::chrono::milliseconds(500));

// The save command's dealings with the user and the clock; tests replace them.
struct TSaveSeams {
    // Asks for the file to write, offering AFileName; nullopt when the user cancels.
    std::function<std::optional<QString>(QWidget* AParent, const QString& AFileName)> AskSaveFileName =
        AskPdfFileName;
    // Tells the user about a fault.
    std::function<void(QWidget* AParent, const QString& AText)> ShowError = ShowSaveError;
    // The moment of the export; called on the worker thread that writes the file.
    std::function<rk38::TPdfDate()> Now = CurrentPdfDate;
    // How long a step runs unseen before its progress window shows.
    std::chrono::milliseconds ProgressDelay{500};
    // "Печать…": shows the prepared pages in the print preview, from which the user prints them (none
    // where the program has no print support).
    std::function<void(QWidget* AParent, const rk38::TPreparedReport& AReport)> ShowPrintPreview;
};
