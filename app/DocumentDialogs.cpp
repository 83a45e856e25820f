#include "app/DocumentDialogs.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

QString QuestionnaireFilter() {
    return QStringLiteral("Опросный лист RK38 (*.%1)").arg(QString::fromUtf16(QuestionnaireSuffix));
}

std::optional<QString> AskQuestionnaireOpenName(QWidget* AParent, const QString& AFileName) {
    return ExecFileDialog(AParent, AFileName, [](QFileDialog& ADialog) {
        ADialog.setObjectName(QStringLiteral("OpenDialog"));
        ADialog.setAcceptMode(QFileDialog::AcceptOpen);
        ADialog.setFileMode(QFileDialog::ExistingFile);
        ADialog.setNameFilter(QuestionnaireFilter());
    });
}

std::optional<QString> AskQuestionnaireSaveName(QWidget* AParent, const QString& AFileName) {
    return AskFileNameToSave(AParent, AFileName, QuestionnaireFilter(),
                             QString::fromUtf16(QuestionnaireSuffix));
}

TSaveChangesAnswer AskSaveChanges(QWidget* AParent) {
    QMessageBox Box(QMessageBox::Question, AParent != nullptr ? AParent->window()->windowTitle() : QString(),
                    QStringLiteral("Сохранить изменения в опросном листе?"), QMessageBox::NoButton, AParent);
    Box.setObjectName(QStringLiteral("SaveChangesBox"));
    Box.setTextFormat(Qt::PlainText);
    // The captions are set here: Qt's own would follow the system's language.
    QPushButton* Yes = Box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
    QPushButton* No = Box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
    QPushButton* Cancel = Box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
    Yes->setObjectName(QStringLiteral("YesButton"));
    No->setObjectName(QStringLiteral("NoButton"));
    Cancel->setObjectName(QStringLiteral("CancelButton"));
    Box.setDefaultButton(Yes);
    Box.setEscapeButton(Cancel);
    Box.exec();
    if (Box.clickedButton() == Yes)
        return TSaveChangesAnswer::Save;
    if (Box.clickedButton() == No)
        return TSaveChangesAnswer::Discard;
    return TSaveChangesAnswer::Cancel;
}
