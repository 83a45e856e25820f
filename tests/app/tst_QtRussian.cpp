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

// Collects hidden buttons' texts too late to matter: invisible ones are skipped, and the rest are
// sorted so that a platform's button order does not affect the comparison. The "&" of a shortcut
// letter stays in the text and sorts before Cyrillic, so "&Сохранить" comes before "Отмена".
QStringList ButtonTexts(const QWidget* AParent) {
    QStringList texts;
    for (const QAbstractButton* button : AParent->findChildren<QAbstractButton*>())
        if (button->isVisible())
            texts.append(button->text());
    texts.sort();
    return texts;
}

// The texts of the context menu that a right click on AField opens, shortcuts and separators left out.
QStringList ContextMenuTexts(QWidget* AField) {
    // The event is sent straight to the widget, and the menu it opens is then found as the active
    // popup.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), AField->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(AField, &event);
    QStringList texts;
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // A readable marker, so a missing menu shows up in the failed comparison instead of crashing
    // on a null pointer.
    if (menu == nullptr)
        return {QStringLiteral("(no menu)")};
    // Qt puts the shortcut after a tab: "&Копировать\tCtrl+C" becomes "&Копировать".
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            texts.append(action->text().section(QLatin1Char('\t'), 0, 0));
    // An open menu would remain the active popup and could be mistaken for the next field's.
    menu->close();
    return texts;
}

} // namespace

// The slots share the application's installed translators and default locale, so their order
// matters. The locale starts as English, missingTranslation sees Qt's untranslated texts, installs
// switches to Russian, and the slots after it read the texts of real dialogs and menus. Modal
// boxes are answered by TModalAnswer objects set up before the blocking call.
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
        // A folder without translations must give false and leave Qt's texts as they were; "Save
        // As" below is still the English source text.
        QVERIFY(!InstallQtRussian(QStringLiteral("/nonexistent-translations")));
        TWindow window;
        QVERIFY(window.Active);
        QVERIFY(Find<QLineEdit>(&window.Form, "Edit1")->isVisible());
        QCOMPARE(QFileDialog::tr("Save As"), QStringLiteral("Save As"));
    }

    void installs() {
        QVERIFY(InstallQtRussian());
        // initTestCase set the default to English, so Russian here is the work of
        // InstallQtRussian.
        QCOMPARE(QLocale().language(), QLocale::Russian);
    }

    // Asks for a PDF name that already exists, declines to replace it and then cancels. Texts are
    // copied inside the handlers, as the dialogs are gone when AskPdfFileName returns.
    void saveDialogAndReplaceQuestion() {
        QTemporaryDir folder;
        const QString existing = folder.filePath(QStringLiteral("был.pdf"));
        {
            // An empty file is enough, since its existence alone brings up the question.
            QFile file(existing);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QString title;
        QStringList labels;
        QStringList dialogButtons;
        QString question;
        QStringList questionButtons;
        // Must be ready before the file dialog is accepted, because the question opens inside that
        // accept() and blocks it.
        TModalAnswer<QMessageBox> confirm([&](QMessageBox* ABox) {
            question = ABox->text();
            questionButtons = ButtonTexts(ABox);
            ABox->button(QMessageBox::No)->click();
        });
        TModalAnswer<QFileDialog> answer([&](QFileDialog* ADialog) {
            title = ADialog->windowTitle();
            for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"})
                labels.append(Find<QLabel>(ADialog, name)->text());
            dialogButtons = ButtonTexts(Find<QDialogButtonBox>(ADialog, "buttonBox"));
            // accept() is protected in QFileDialog but public in QDialog; the call is virtual, so
            // the file dialog's own check still runs.
            static_cast<QDialog*>(ADialog)->accept(); // asks whether to replace: no
            // After "No" the file dialog stays open; rejecting it lets AskPdfFileName return
            // without a name.
            if (ADialog->isVisible())
                ADialog->reject();
        });
        QCOMPARE(AskPdfFileName(nullptr, existing), std::nullopt);
        QCOMPARE(answer.Seen(), 1);
        QCOMPARE(confirm.Seen(), 1);
        QCOMPARE(title, QStringLiteral("Сохранить как"));
        QCOMPARE(labels, (QStringList{QStringLiteral("Перейти к:"), QStringLiteral("&Имя файла:"),
                                      QStringLiteral("Типы файлов:")}));
        QCOMPARE(dialogButtons, (QStringList{QStringLiteral("&Сохранить"), QStringLiteral("Отмена")}));
        QCOMPARE(question, QStringLiteral("был.pdf уже существует.\nЗаменить его?"));
        QCOMPARE(questionButtons, (QStringList{QStringLiteral("&Да"), QStringLiteral("&Нет")}));
    }

    void contextMenus() {
        TWindow window;
        const QStringList editable = {
            QStringLiteral("&Отменить действие"), QStringLiteral("&Повторить действие"),
            QStringLiteral("&Вырезать"),          QStringLiteral("&Копировать"),
            QStringLiteral("В&ставить"),          QStringLiteral("Удалить"),
            QStringLiteral("Выделить всё")};
        QCOMPARE(ContextMenuTexts(Find<QLineEdit>(&window.Form, "Edit1")), editable);
        // The viewport is the child of the text edit that receives mouse and context menu events.
        QCOMPARE(ContextMenuTexts(Find<QPlainTextEdit>(&window.Form, "Memo4")->viewport()), editable);
        // A result text can be copied, not changed.
        QCOMPARE(ContextMenuTexts(Find<QPlainTextEdit>(&window.Form, "Memo1")->viewport()),
                 (QStringList{QStringLiteral("&Копировать"), QStringLiteral("Выделить всё")}));
    }

    // Compares the button by text and then by character code, because Latin "OK" looks the same as
    // the Cyrillic word: U+004F against U+041E for the first letter.
    void errorBoxButton() {
        QStringList buttons;
        TModalAnswer<QMessageBox> answer([&](QMessageBox* ABox) {
            buttons = ButtonTexts(ABox);
            ABox->accept();
        });
        ShowSaveError(nullptr, QStringLiteral("Нет доступа"));
        QCOMPARE(answer.Seen(), 1);
        QCOMPARE(buttons, QStringList{QStringLiteral("ОК")});
        QCOMPARE(buttons.front().at(0).unicode(), char16_t(0x041E)); // Cyrillic О and К
        QCOMPARE(buttons.front().at(1).unicode(), char16_t(0x041A));
    }
};

QTEST_MAIN(TQtRussianTest)
#include "tst_QtRussian.moc"
