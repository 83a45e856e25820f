#pragma once
// What the commands "Открыть…", "Сохранить данные…" and the unsaved-changes question need of the user
// interface: the file dialogs for questionnaire files, the question itself and the error box.

#include "app/RecentFiles.h"
#include "app/SaveCommand.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The program's title: the main window's caption, the application's name and the title of its boxes.
QString ProgramTitle();

// The main window's title: the program's title, then " — " and the file's name when the questionnaire
// has a file (AFileName, a full path; none when empty), and "*" at the end while it has unsaved changes.
QString DocumentTitle(const QString& AFileName, bool AModified);

// The file a save dialog offers for a questionnaire: «Опросный лист <order code>.<suffix>» («Опросный
// лист.<suffix>» without a code) in the folder of ALastPath (a file or a folder ending in "/"; the
// dialog's own folder when empty).
QString ProposedFileName(const QString& ALastPath, const QString& AOrderCode, const QString& ASuffix);

// The suffix and the file-dialog filter of a questionnaire kept as data.
inline constexpr char16_t QuestionnaireSuffix[] = u"rk38.json";
QString QuestionnaireFilter();

// The filters of the open dialog: both kinds of file that hold a questionnaire (its data file and the
// PDF that RK38 saved, which carries it) first, then each kind alone.
QStringList QuestionnaireOpenFilters();

// Qt's standard open-file dialog for a questionnaire file or PDF, starting at AFileName (its folder and
// name; the working folder when empty). The chosen full path, or nullopt when the user cancels.
std::optional<QString> AskQuestionnaireOpenName(QWidget* AParent, const QString& AFileName);

// Qt's standard save-file dialog for a questionnaire file: a name typed without a suffix gets
// ".rk38.json", replacing an existing file is confirmed first, AFileName offered (nothing when empty).
// The chosen full path, or nullopt when the user cancels.
std::optional<QString> AskQuestionnaireSaveName(QWidget* AParent, const QString& AFileName);

// The answer to «Сохранить изменения в опросном листе?».
enum class TSaveChangesAnswer { Save, Discard, Cancel };

// Asks «Сохранить изменения в опросном листе?» with "Да", "Нет" and "Отмена" ("Да" the default, Esc and
// the close box "Отмена").
TSaveChangesAnswer AskSaveChanges(QWidget* AParent);

// The menu of "Открыть…" under AButton: «Другой файл…» first, then each recent file with its order code.
// The chosen path, an empty text for «Другой файл…», nullopt when the menu is dismissed.
std::optional<QString> ChooseRecentFile(QWidget* AButton, const QList<TRecentFile>& AFiles);

// Asks «Восстановить опросный лист, не сохранённый при прошлом завершении?» ("Да", "Нет"); true for "Да".
bool AskRestoreCopy(QWidget* AParent);

// The document commands' dealings with the user; tests replace them.
struct TDocumentSeams {
    std::function<std::optional<QString>(QWidget* AParent, const QString& AFileName)> AskOpenFileName =
        AskQuestionnaireOpenName;
    std::function<std::optional<QString>(QWidget* AParent, const QString& AFileName)> AskSaveFileName =
        AskQuestionnaireSaveName;
    std::function<TSaveChangesAnswer(QWidget* AParent)> AskSaveChanges = ::AskSaveChanges;
    // Tells the user why a file could not be opened or saved.
    std::function<void(QWidget* AParent, const QString& AText)> ShowError = ShowSaveError;
    // Offers the recent files: the chosen path, an empty text for another file (the open dialog), or
    // nullopt when the user cancels.
    std::function<std::optional<QString>(QWidget* AButton, const QList<TRecentFile>& AFiles)> ChooseRecent =
        ::ChooseRecentFile;
    // Asks whether to restore the recovery copy of the last run.
    std::function<bool(QWidget* AParent)> AskRestore = ::AskRestoreCopy;
};
