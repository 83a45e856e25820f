/*
 * Composes the titles, filters and file names of the document commands and asks the user their
 * questions one at a time. The file pickers are left to ExecFileDialog and AskFileNameToSave,
 * while the message boxes and the menu live on the stack and block in exec until answered. Nothing
 * is kept between calls, so each result depends on the arguments and the user alone. Leaving a
 * question without an answer comes back as nullopt, Cancel or false, never as consent.
 */
#include "app/DocumentDialogs.h"

#include "app/QtText.h"
#include "report/Questionnaire.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

QString ProgramTitle() {
    return QStringLiteral("Автоматические выключатели в литом корпусе серии РК38");
}

// A path that ends in "/" is a folder and names no file, so the title stays bare as for an empty
// path. With "/docs/a.rk38.json" and unsaved changes the program's title is followed by " —
// a.rk38.json*".
QString DocumentTitle(const QString& AFileName, bool AModified) {
    QString title = ProgramTitle();
    if (!AFileName.isEmpty() && !AFileName.endsWith(QLatin1Char('/')))
        title += QStringLiteral(" — ") + QFileInfo(AFileName).fileName();
    if (AModified)
        title += QLatin1Char('*');
    return title;
}

QString ProposedFileName(const QString& ALastPath, const QString& AOrderCode, const QString& ASuffix) {
    const QString name =
        ToQString(rk38::QuestionnaireFileStem(FromQString(AOrderCode))) + QLatin1Char('.') + ASuffix;
    if (ALastPath.isEmpty())
        return name;
    // Only the trailing "/" tells a folder from a file; the disk is not asked. "/home/docs/" is
    // kept whole, while "/home/docs/old.pdf" loses its last part and becomes "/home/docs/". A
    // folder passed without the slash would be taken for a file and its parent used.
    const QString folder = ALastPath.endsWith(QLatin1Char('/'))
                               ? ALastPath
                               : QFileInfo(ALastPath).absolutePath() + QLatin1Char('/');
    return folder + name;
}

QString QuestionnaireFilter() {
    return QStringLiteral("Опросный лист RK38 (*.%1)").arg(QString::fromUtf16(QuestionnaireSuffix));
}

QStringList QuestionnaireOpenFilters() {
    const QString suffix = QString::fromUtf16(QuestionnaireSuffix);
    return {QStringLiteral("Опросный лист RK38 (*.%1 *.pdf)").arg(suffix), QuestionnaireFilter(),
            QStringLiteral("Файл Adobe PDF (*.pdf)")};
}

std::optional<QString> AskQuestionnaireOpenName(QWidget* AParent, const QString& AFileName) {
    // The callback sets what is particular to opening; ExistingFile limits the choice to one file
    // that is there.
    return ExecFileDialog(AParent, AFileName, [](QFileDialog& ADialog) {
        ADialog.setObjectName(QStringLiteral("OpenDialog"));
        ADialog.setAcceptMode(QFileDialog::AcceptOpen);
        ADialog.setFileMode(QFileDialog::ExistingFile);
        ADialog.setNameFilters(QuestionnaireOpenFilters());
    });
}

std::optional<QString> AskQuestionnaireSaveName(QWidget* AParent, const QString& AFileName) {
    return AskFileNameToSave(AParent, AFileName, QuestionnaireFilter(),
                             QString::fromUtf16(QuestionnaireSuffix));
}

TSaveChangesAnswer AskSaveChanges(QWidget* AParent) {
    QMessageBox box(QMessageBox::Question, ProgramTitle(),
                    QStringLiteral("Сохранить изменения в опросном листе?"), QMessageBox::NoButton, AParent);
    box.setObjectName(QStringLiteral("SaveChangesBox"));
    box.setTextFormat(Qt::PlainText);
    // The captions are set here: Qt's own would follow the system's language.
    QPushButton* yesButton = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
    QPushButton* noButton = box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
    QPushButton* cancelButton = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
    yesButton->setObjectName(QStringLiteral("YesButton"));
    noButton->setObjectName(QStringLiteral("NoButton"));
    cancelButton->setObjectName(QStringLiteral("CancelButton"));
    box.setDefaultButton(yesButton);
    // Esc and the close box act as a click on this button, so they end in the last return below.
    box.setEscapeButton(cancelButton);
    box.exec();
    // Buttons are compared by pointer. Whatever is not a click on "Да" or "Нет" falls through to
    // Cancel, so changes are discarded only on an explicit "Нет".
    if (box.clickedButton() == yesButton)
        return TSaveChangesAnswer::Save;
    if (box.clickedButton() == noButton)
        return TSaveChangesAnswer::Discard;
    return TSaveChangesAnswer::Cancel;
}

std::optional<QString> ChooseRecentFile(QWidget* AButton, const QList<TRecentFile>& AFiles) {
    QMenu menu(AButton);
    menu.setObjectName(QStringLiteral("RecentFilesMenu"));
    QAction* other = menu.addAction(QStringLiteral("Другой файл…"));
    menu.addSeparator();
    for (const TRecentFile& file : AFiles) {
        QAction* action = menu.addAction(RecentFileText(file));
        // The path travels with the action, because the visible text comes from RecentFileText and
        // is not read back.
        action->setData(file.Path);
        action->setToolTip(file.Path);
    }
    menu.setActiveAction(other);
    // The button's lower left corner, turned into screen coordinates, which exec expects.
    const QAction* chosen = menu.exec(AButton->mapToGlobal(QPoint(0, AButton->height())));
    if (chosen == nullptr)
        return std::nullopt;
    // An empty text is still a value and means the other file; only a dismissed menu gives
    // nullopt, so callers must test the optional before the text.
    return chosen == other ? QString() : chosen->data().toString();
}

bool AskRestoreCopy(QWidget* AParent) {
    QMessageBox box(QMessageBox::Question, ProgramTitle(),
                    QStringLiteral("Восстановить опросный лист, не сохранённый при прошлом завершении?"),
                    QMessageBox::NoButton, AParent);
    box.setObjectName(QStringLiteral("RestoreBox"));
    box.setTextFormat(Qt::PlainText);
    QPushButton* yesButton = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
    QPushButton* noButton = box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
    yesButton->setObjectName(QStringLiteral("YesButton"));
    noButton->setObjectName(QStringLiteral("NoButton"));
    box.setDefaultButton(yesButton);
    // Esc counts as "Нет", so a closed box returns false.
    box.setEscapeButton(noButton);
    box.exec();
    return box.clickedButton() == yesButton;
}
