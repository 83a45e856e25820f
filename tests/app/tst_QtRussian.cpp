// Qt's own texts in Russian whatever the system's language: the save dialog, its replace question, the
// edits' context menus and the error box's button; without the translation the window still works.

#include "AppTestSupport.h"

#include "app/QtRussian.h"
#include "app/SaveCommand.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>

using namespace AppTest;

namespace {

QStringList ButtonTexts(const QWidget* AParent) {
    QStringList Texts;
    for (const QAbstractButton* Button : AParent->findChildren<QAbstractButton*>())
        if (Button->isVisible())
            Texts.append(Button->text());
    Texts.sort();
    return Texts;
}

// The texts of the context menu that a right click on AField opens, shortcuts and separators left out.
QStringList ContextMenuTexts(QWidget* AField) {
    QContextMenuEvent Event(QContextMenuEvent::Mouse, QPoint(5, 5), AField->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(AField, &Event);
    QStringList Texts;
    auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (Menu == nullptr)
        return {QStringLiteral("(no menu)")};
    for (const QAction* Action : Menu->actions())
        if (!Action->isSeparator())
            Texts.append(Action->text().section(QLatin1Char('\t'), 0, 0));
    Menu->close();
    return Texts;
}

} // namespace

class TQtRussianTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QApplication::setQuitOnLastWindowClosed(false);
        // As on a system set to English.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }

    // First, while nothing is installed yet.
    void missingTranslation() {
        QVERIFY(!InstallQtRussian(QStringLiteral("/nonexistent-translations")));
        TWindow Window;
        QVERIFY(Window.Active);
        QVERIFY(Find<QLineEdit>(&Window.Form, "Edit1")->isVisible());
        QCOMPARE(QFileDialog::tr("Save As"), QStringLiteral("Save As"));
    }

    void installs() {
        QVERIFY(InstallQtRussian());
        QCOMPARE(QLocale().language(), QLocale::Russian);
    }

    void saveDialogAndReplaceQuestion() {
        QTemporaryDir Folder;
        const QString Existing = Folder.filePath(QStringLiteral("был.pdf"));
        {
            QFile File(Existing);
            QVERIFY(File.open(QIODevice::WriteOnly));
        }
        QString Title;
        QStringList Labels;
        QStringList DialogButtons;
        QString Question;
        QStringList QuestionButtons;
        TModalAnswer<QMessageBox> Confirm([&](QMessageBox* ABox) {
            Question = ABox->text();
            QuestionButtons = ButtonTexts(ABox);
            ABox->button(QMessageBox::No)->click();
        });
        TModalAnswer<QFileDialog> Answer([&](QFileDialog* ADialog) {
            Title = ADialog->windowTitle();
            for (const char* Name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
                Labels.append(Find<QLabel>(ADialog, Name)->text());
            DialogButtons = ButtonTexts(Find<QDialogButtonBox>(ADialog, "buttonBox"));
            static_cast<QDialog*>(ADialog)->accept(); // asks whether to replace: no
            if (ADialog->isVisible())
                ADialog->reject();
        });
        QCOMPARE(AskPdfFileName(nullptr, Existing), std::nullopt);
        QCOMPARE(Answer.Seen(), 1);
        QCOMPARE(Confirm.Seen(), 1);
        QCOMPARE(Title, QStringLiteral("Сохранить как"));
        QCOMPARE(Labels, (QStringList{QStringLiteral("Перейти к:"), QStringLiteral("&Имя файла:"),
                                      QStringLiteral("Типы файлов:")}));
        QCOMPARE(DialogButtons, (QStringList{QStringLiteral("&Сохранить"), QStringLiteral("Отмена")}));
        QCOMPARE(Question, QStringLiteral("был.pdf уже существует.\nЗаменить его?"));
        QCOMPARE(QuestionButtons, (QStringList{QStringLiteral("&Да"), QStringLiteral("&Нет")}));
    }

    void contextMenus() {
        TWindow Window;
        const QStringList Editable = {
            QStringLiteral("&Отменить действие"), QStringLiteral("&Повторить действие"),
            QStringLiteral("&Вырезать"),          QStringLiteral("&Копировать"),
            QStringLiteral("В&ставить"),          QStringLiteral("Удалить"),
            QStringLiteral("Выделить всё")};
        QCOMPARE(ContextMenuTexts(Find<QLineEdit>(&Window.Form, "Edit1")), Editable);
        QCOMPARE(ContextMenuTexts(Find<QPlainTextEdit>(&Window.Form, "Memo4")->viewport()), Editable);
        // A result text can be copied, not changed.
        QCOMPARE(ContextMenuTexts(Find<QPlainTextEdit>(&Window.Form, "Memo1")->viewport()),
                 (QStringList{QStringLiteral("&Копировать"), QStringLiteral("Выделить всё")}));
    }

    void errorBoxButton() {
        QStringList Buttons;
        TModalAnswer<QMessageBox> Answer([&](QMessageBox* ABox) {
            Buttons = ButtonTexts(ABox);
            ABox->accept();
        });
        ShowSaveError(nullptr, QStringLiteral("Нет доступа"));
        QCOMPARE(Answer.Seen(), 1);
        QCOMPARE(Buttons, QStringList{QStringLiteral("ОК")});
        QCOMPARE(Buttons.front().at(0).unicode(), char16_t(0x041E)); // Cyrillic О and К
        QCOMPARE(Buttons.front().at(1).unicode(), char16_t(0x041A));
    }
};

QTEST_MAIN(TQtRussianTest)
#include "tst_QtRussian.moc"
