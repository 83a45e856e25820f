#pragma once
// What the commands "Открыть…", "Сохранить данные…" and the unsaved-changes question need of the user
// interface: the file dialogs for questionnaire files, the question itself and the error box.

#include "app/SaveCommand.h"

#include <QString>

#include <functional>
#include <optional>

class QWidget;

// The suffix and the file-dialog filter of a questionnaire kept as data.
inline constexpr char16_t QuestionnaireSuffix[] = u"rk38.json";
QString QuestionnaireFilter();

// Qt's standard open-file dialog for a questionnaire file, starting at AFileName (its folder and name;
// the working folder when empty). The chosen full path, or nullopt when the user cancels.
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

// The document commands' dealings with the user; tests replace them.
struct TDocumentSeams {
    std::function<std::optional<QString>(QWidget* AParent, const QString& AFileName)> AskOpenFileName =
        AskQuestionnaireOpenName;
    std::function<std::optional<QString>(QWidget* AParent, const QString& AFileName)> AskSaveFileName =
        AskQuestionnaireSaveName;
    std::function<TSaveChangesAnswer(QWidget* AParent)> AskSaveChanges = ::AskSaveChanges;
    // Tells the user why a file could not be opened or saved.
    std::function<void(QWidget* AParent, const QString& AText)> ShowError = ShowSaveError;
};
