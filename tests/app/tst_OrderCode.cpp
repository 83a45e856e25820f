// The order-code dialog: a code typed or pasted fills the window exactly as picking the rows would, a
// refused code changes nothing and shows the decoder's message, the current code can be copied.

#include "AppTestSupport.h"

#include "app/OrderCodeFrm.h"
#include "result/OrderCode.h"

#include <QClipboard>
#include <QTemporaryDir>

using namespace AppTest;

namespace {

// Worked example 1 (one model) and worked example 2 with each of its two models.
const QString Code1 = ToQString(rk38::test::Example1.Result.OrderCode);
// Both come from one worked example. Other is dereferenced during static initialization, before
// main, so example 2 has to carry its second result.
const QString Code2With06 = ToQString(rk38::test::Example2.Result.OrderCode);
const QString Code2With02 = ToQString(rk38::test::Example2.Other->OrderCode);

// Opens the order-code dialog with Ctrl+K from AFocus and lets AAnswer work it; the answer must close
// it. Returns how many such dialogs opened.
int WithOrderCodeDialog(QWidget* AFocus, const std::function<void(TOrderCodeForm*)>& AAnswer) {
    // The answer is armed before the key press because the count is read as soon as PressCtrl
    // returns: the dialog has to open, be worked and close within that press.
    TModalAnswer<TOrderCodeForm> answer(AAnswer);
    PressCtrl(AFocus, Qt::Key_K);
    return answer.Seen();
}

// Types ACode into the dialog's edit and presses Enter.
void EnterCode(TOrderCodeForm* ADialog, const QString& ACode) {
    // The edit is emptied first so that the result is ACode alone. Enter works through the default
    // button, which dialogButtonsAndKeys pins to "Применить".
    auto* edit = Find<QLineEdit>(ADialog, "CodeEdit");
    edit->clear();
    TypeText(edit, ACode);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Takes the expected text from the decoder itself, so the tests hold when its wording changes. An
// empty result means that the code decodes; blanks around it are cut first, as the dialog does.
QString DecoderMessage(const QString& ACode) {
    const rk38::TExpected<rk38::TDecodedCode> decoded = rk38::DecodeOrderCode(FromQString(ACode.trimmed()));
    return decoded ? QString() : ToQString(decoded.error().Message);
}

} // namespace

// Each test builds its own windows, so no configuration carries over from one to the next; the
// clipboard is the state they share with the rest of the desktop.
class TOrderCodeTest : public QObject {
    Q_OBJECT
private slots:
    // Tests close windows and dialogs all the time; without this, closing the last one would ask
    // the application to quit and could end a later event loop early.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void codeGivesWhatPickingGives_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("twoModels");
        QTest::addColumn<QString>("model");
        // The model stays empty here, since a one-model configuration leaves nothing to choose.
        QTest::newRow("worked example 1") << Code1 << false << QString();
        QTest::newRow("worked example 2, РК38-06") << Code2With06 << true << QStringLiteral("РК38-06");
        QTest::newRow("worked example 2, РК38-02") << Code2With02 << true << QStringLiteral("РК38-02");
        QTest::newRow("pasted with blanks and a tab")
            << QStringLiteral("  \t") + Code2With06 + QStringLiteral("  ") << true
            << QStringLiteral("РК38-06");
    }
    // Fills one window by picking and another by code, with the same typed fields, then compares
    // state, PDF and the choices still offered. Both windows live to the end for the last
    // comparison.
    void codeGivesWhatPickingGives() {
        QFETCH(QString, code);
        QFETCH(bool, twoModels);
        QFETCH(QString, model);
        QTemporaryDir folder;

        TFilledWindow picked;
        picked.TypeFields();
        QCOMPARE(picked.PickWithModel(twoModels ? TwoModelsConfiguration : OneModelConfiguration, model),
                 QString());
        const QByteArray pickedPdf = picked.Pdf(folder.filePath(QStringLiteral("picked.pdf")));
        // Without this check two failed saves, both giving empty bytes, would pass as equal
        // further down.
        QVERIFY(pickedPdf.startsWith("%PDF-1.5"));

        TFilledWindow coded;
        coded.TypeFields();
        // Something picked before: the code replaces the whole configuration, after the unsaved-changes
        // question ("Нет": the typed fields stay all the same).
        QCOMPARE(coded.Pick(OneModelConfiguration, 2), QString());
        int asked = 0;
        coded.Form.DocumentSeams().AskSaveChanges = [&asked](QWidget*) {
            ++asked;
            return TSaveChangesAnswer::Discard;
        };
        bool focused = false;
        QString current = QStringLiteral("?");
        // Armed although no model dialog is expected: should one open, it is rejected and counted,
        // so the test fails on the count instead of hanging.
        TDialogAnswer noModelDialog([](TSelModelForm* ADialog) { ADialog->reject(); });
        QCOMPARE(WithOrderCodeDialog(Find<QLineEdit>(&coded.Form, "Edit1"),
                                     [&](TOrderCodeForm* ADialog) {
                                         // Focus and current code are read before EnterCode, which
                                         // closes the dialog, and kept in locals for the checks
                                         // after it.
                                         focused =
                                             ADialog->focusWidget() == Find<QLineEdit>(ADialog, "CodeEdit");
                                         current = Find<QLineEdit>(ADialog, "CurrentEdit")->text();
                                         EnterCode(ADialog, code);
                                     }),
                 1);
        QCOMPARE(asked, 1);
        QCOMPARE(noModelDialog.Seen(), 0); // the code names the model
        QVERIFY(focused);
        QCOMPARE(current, QString()); // nothing to show while the configuration is incomplete
        QCOMPARE(coded.Errors, QStringList());
        QCOMPARE(coded.State(), picked.State());
        QCOMPARE(coded.Memo("Memo2"), code.trimmed());
        QVERIFY(coded.Save->isEnabled());
        // Compared byte for byte, so the PDF may hold nothing that differs between two saves, such
        // as the file name or the time.
        QCOMPARE(coded.Pdf(folder.filePath(QStringLiteral("coded.pdf"))), pickedPdf);

        // The grids go on from there as after picking.
        for (int row = 0; row < rk38::AccessoryRowCount; ++row)
            QCOMPARE(Offered(coded.Accessories, row), Offered(picked.Accessories, row));
        QCOMPARE(Offered(coded.Breakers, 4), Offered(picked.Breakers, 4));
    }

    void refusedCodeChangesNothing_data() {
        QTest::addColumn<QString>("code");
        QTest::newRow("a current the series lacks") << QStringLiteral("РК3816F25B1A7102BBBA");
        // РК typed with the Latin look-alikes P and K.
        QTest::newRow("Latin PK") << QStringLiteral("PK3802F25B1A7102BBBA");
        QTest::newRow("too short") << QStringLiteral("РК3802F25");
        QTest::newRow("only blanks") << QStringLiteral("   ");
        // The emoji stands in the twentieth and last place. In a QString it is a surrogate pair,
        // so size() gives 21 for these 20 characters.
        QTest::newRow("text outside Windows-1251") << QStringLiteral("РК3802F25B1A7102BBB😀");
    }
    void refusedCodeChangesNothing() {
        QFETCH(QString, code);
        // Latin P is U+0050 and Cyrillic Р is U+0420, though they look alike on screen; this pins
        // down which of them the literal here holds.
        QCOMPARE(QStringLiteral("PK").at(0).unicode(), char16_t('P'));
        TFilledWindow w;
        w.TypeFields();
        QCOMPARE(w.Pick(OneModelConfiguration), QString());
        const QStringList before = w.State();

        QString shown;
        bool staysOpen = false;
        QCOMPARE(WithOrderCodeDialog(w.Save,
                                     [&](TOrderCodeForm* ADialog) {
                                         EnterCode(ADialog, code);
                                         // Read between Enter and Escape: a refused code must
                                         // leave the dialog open, and Escape then closes it so
                                         // that the key press can return.
                                         staysOpen = ADialog->isVisible();
                                         auto* Message = Find<QLabel>(ADialog, "MessageLabel");
                                         // Text in a hidden label counts as nothing shown.
                                         shown = Message->isVisible() ? Message->text() : QString();
                                         QTest::keyClick(Find<QLineEdit>(ADialog, "CodeEdit"),
                                                         Qt::Key_Escape);
                                     }),
                 1);
        QVERIFY(staysOpen);
        const QString expected =
            code.trimmed().isEmpty() ? QStringLiteral("Введите код для заказа.") : DecoderMessage(code);
        // Stops a data row whose code is in fact valid: its expected message would be empty and
        // would match a dialog that shows none.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(shown, expected);
        QCOMPARE(w.State(), before);
    }

    void currentCodeAndCopy() {
        TFilledWindow w;
        QCOMPARE(w.PickWithModel(TwoModelsConfiguration, QStringLiteral("РК38-06")), QString());
        // A known text goes in first, so that the later match proves the copy and not a leftover
        // from an earlier run.
        QGuiApplication::clipboard()->setText(QStringLiteral("прежнее"));
        QString current;
        bool readOnly = false;
        QCOMPARE(WithOrderCodeDialog(
                     Find<QPlainTextEdit>(&w.Form, "Memo4"),
                     [&](TOrderCodeForm* ADialog) {
                         auto* Edit = Find<QLineEdit>(ADialog, "CurrentEdit");
                         current = Edit->text();
                         readOnly = Edit->isReadOnly();
                         QTest::mouseClick(Find<QPushButton>(ADialog, "CopyButton"), Qt::LeftButton);
                         QTest::mouseClick(Find<QPushButton>(ADialog, "CloseButton"), Qt::LeftButton);
                     }),
                 1);
        QCOMPARE(current, Code2With06);
        QVERIFY(readOnly);
        QCOMPARE(QGuiApplication::clipboard()->text(), Code2With06);
        QCOMPARE(w.Memo("Memo2"), Code2With06);

        // A declined model choice has no code to show.
        TFilledWindow declined;
        // An empty model name declines the choice between the two models.
        QCOMPARE(declined.PickWithModel(TwoModelsConfiguration, QString()), QString());
        QCOMPARE(WithOrderCodeDialog(declined.Save,
                                     [&](TOrderCodeForm* ADialog) {
                                         current = Find<QLineEdit>(ADialog, "CurrentEdit")->text();
                                         // The variable is reused: here it holds whether
                                         // "Копировать" is enabled, hence the negated check below.
                                         readOnly = Find<QPushButton>(ADialog, "CopyButton")->isEnabled();
                                         ADialog->reject();
                                     }),
                 1);
        QCOMPARE(current, QString());
        QVERIFY(!readOnly);
    }

    // Works the dialog without the main window. The callback returns an empty string, which
    // accepts the code, so even "x" passes undecoded.
    void dialogButtonsAndKeys() {
        // "Применить" is the default (Enter), Esc closes; the applied code comes back without blanks.
        TOrderCodeForm form(nullptr, QString(), [](const QString&) { return QString(); });
        QCOMPARE(form.windowTitle(), QStringLiteral("Код для заказа"));
        QVERIFY(Find<QPushButton>(&form, "ApplyButton")->isDefault());
        QCOMPARE(Find<QPushButton>(&form, "ApplyButton")->text(), QStringLiteral("Применить"));
        QCOMPARE(Find<QPushButton>(&form, "CloseButton")->text(), QStringLiteral("Закрыть"));
        QCOMPARE(Find<QPushButton>(&form, "CopyButton")->text(), QStringLiteral("Копировать"));
        QVERIFY(!Find<QPushButton>(&form, "CopyButton")->isEnabled());
        {
            // The block ends this answer before the next one is armed for the same dialog type.
            // Escape gives nullopt, although a current code was passed in.
            TModalAnswer<TOrderCodeForm> close(
                [](TOrderCodeForm* ADialog) { QTest::keyClick(ADialog->focusWidget(), Qt::Key_Escape); });
            QCOMPARE(AskOrderCode(nullptr, Code1, [](const QString&) { return QString(); }), std::nullopt);
        }
        TModalAnswer<TOrderCodeForm> apply(
            [](TOrderCodeForm* ADialog) { EnterCode(ADialog, QStringLiteral(" x ")); });
        QCOMPARE(AskOrderCode(nullptr, Code1, [](const QString&) { return QString(); }),
                 std::optional<QString>(QStringLiteral("x")));
    }
};

// Supplies main() with the QApplication that widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(TOrderCodeTest)
#include "tst_OrderCode.moc"
