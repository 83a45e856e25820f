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
    QMessageBox box(QMessageBox::Question, AParent != nullptr ? AParent->window()->windowTitle() : QString(),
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
    box.setEscapeButton(cancelButton);
    box.exec();
    if (box.clickedButton() == yesButton)
        return TSaveChangesAnswer::Save;
    if (box.clickedButton() == noButton)
        return TSaveChangesAnswer::Discard;
    return TSaveChangesAnswer::Cancel;
}
