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
const QString Code2With06 = ToQString(rk38::test::Example2.Result.OrderCode);
const QString Code2With02 = ToQString(rk38::test::Example2.Other->OrderCode);

// Opens the order-code dialog with Ctrl+K from AFocus and lets AAnswer work it; the answer must close
// it. Returns how many such dialogs opened.
int WithOrderCodeDialog(QWidget* AFocus, const std::function<void(TOrderCodeForm*)>& AAnswer) {
    TModalAnswer<TOrderCodeForm> Answer(AAnswer);
    PressCtrl(AFocus, Qt::Key_K);
    return Answer.Seen();
}

// Types ACode into the dialog's edit and presses Enter.
void EnterCode(TOrderCodeForm* ADialog, const QString& ACode) {
    auto* Edit = Find<QLineEdit>(ADialog, "CodeEdit");
    Edit->clear();
    TypeText(Edit, ACode);
    QTest::keyClick(Edit, Qt::Key_Return);
}

QString DecoderMessage(const QString& ACode) {
    const rk38::TExpected<rk38::TDecodedCode> Decoded = rk38::DecodeOrderCode(FromQString(ACode.trimmed()));
    return Decoded ? QString() : ToQString(Decoded.error().Message);
}

} // namespace

class TOrderCodeTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void codeGivesWhatPickingGives_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("twoModels");
        QTest::addColumn<QString>("model");
        QTest::newRow("worked example 1") << Code1 << false << QString();
        QTest::newRow("worked example 2, РК38-06") << Code2With06 << true << QStringLiteral("РК38-06");
        QTest::newRow("worked example 2, РК38-02") << Code2With02 << true << QStringLiteral("РК38-02");
        QTest::newRow("pasted with blanks and a tab")
            << QStringLiteral("  \t") + Code2With06 + QStringLiteral("  ") << true
            << QStringLiteral("РК38-06");
    }
    void codeGivesWhatPickingGives() {
        QFETCH(QString, code);
        QFETCH(bool, twoModels);
        QFETCH(QString, model);
        QTemporaryDir Folder;

        TFilledWindow Picked;
        Picked.TypeFields();
        QCOMPARE(Picked.PickWithModel(twoModels ? TwoModelsConfiguration : OneModelConfiguration, model),
                 QString());
        const QByteArray PickedPdf = Picked.Pdf(Folder.filePath(QStringLiteral("picked.pdf")));
        QVERIFY(PickedPdf.startsWith("%PDF-1.5"));

        TFilledWindow Coded;
        Coded.TypeFields();
        // Something picked before: the code replaces the whole configuration.
        QCOMPARE(Coded.Pick(OneModelConfiguration, 2), QString());
        bool Focused = false;
        QString Current = QStringLiteral("?");
        TDialogAnswer NoModelDialog([](TSelModelForm* ADialog) { ADialog->reject(); });
        QCOMPARE(WithOrderCodeDialog(Find<QLineEdit>(&Coded.Form, "Edit1"),
                                     [&](TOrderCodeForm* ADialog) {
                                         Focused =
                                             ADialog->focusWidget() == Find<QLineEdit>(ADialog, "CodeEdit");
                                         Current = Find<QLineEdit>(ADialog, "CurrentEdit")->text();
                                         EnterCode(ADialog, code);
                                     }),
                 1);
        QCOMPARE(NoModelDialog.Seen(), 0); // the code names the model
        QVERIFY(Focused);
        QCOMPARE(Current, QString()); // nothing to show while the configuration is incomplete
        QCOMPARE(Coded.Errors, QStringList());
        QCOMPARE(Coded.State(), Picked.State());
        QCOMPARE(Coded.Memo("Memo2"), code.trimmed());
        QVERIFY(Coded.Save->isEnabled());
        QCOMPARE(Coded.Pdf(Folder.filePath(QStringLiteral("coded.pdf"))), PickedPdf);

        // The grids go on from there as after picking.
        for (int Row = 0; Row < rk38::AccessoryRowCount; ++Row)
            QCOMPARE(Offered(Coded.Accessories, Row), Offered(Picked.Accessories, Row));
        QCOMPARE(Offered(Coded.Breakers, 4), Offered(Picked.Breakers, 4));
    }

    void refusedCodeChangesNothing_data() {
        QTest::addColumn<QString>("code");
        QTest::newRow("a current the series lacks") << QStringLiteral("РК3816F25B1A7102BBBA");
        // РК typed with the Latin look-alikes P and K.
        QTest::newRow("Latin PK") << QStringLiteral("PK3802F25B1A7102BBBA");
        QTest::newRow("too short") << QStringLiteral("РК3802F25");
        QTest::newRow("only blanks") << QStringLiteral("   ");
        QTest::newRow("text outside Windows-1251") << QStringLiteral("РК3802F25B1A7102BBB😀");
    }
    void refusedCodeChangesNothing() {
        QFETCH(QString, code);
        QCOMPARE(QStringLiteral("PK").at(0).unicode(), char16_t('P'));
        TFilledWindow W;
        W.TypeFields();
        QCOMPARE(W.Pick(OneModelConfiguration), QString());
        const QStringList Before = W.State();

        QString Shown;
        bool StaysOpen = false;
        QCOMPARE(WithOrderCodeDialog(W.Save,
                                     [&](TOrderCodeForm* ADialog) {
                                         EnterCode(ADialog, code);
                                         StaysOpen = ADialog->isVisible();
                                         auto* Message = Find<QLabel>(ADialog, "MessageLabel");
                                         Shown = Message->isVisible() ? Message->text() : QString();
                                         QTest::keyClick(Find<QLineEdit>(ADialog, "CodeEdit"),
                                                         Qt::Key_Escape);
                                     }),
                 1);
        QVERIFY(StaysOpen);
        const QString Expected =
            code.trimmed().isEmpty() ? QStringLiteral("Введите код для заказа.") : DecoderMessage(code);
        QVERIFY(!Expected.isEmpty());
        QCOMPARE(Shown, Expected);
        QCOMPARE(W.State(), Before);
    }

    void currentCodeAndCopy() {
        TFilledWindow W;
        QCOMPARE(W.PickWithModel(TwoModelsConfiguration, QStringLiteral("РК38-06")), QString());
        QGuiApplication::clipboard()->setText(QStringLiteral("прежнее"));
        QString Current;
        bool ReadOnly = false;
        QCOMPARE(WithOrderCodeDialog(
                     Find<QPlainTextEdit>(&W.Form, "Memo4"),
                     [&](TOrderCodeForm* ADialog) {
                         auto* Edit = Find<QLineEdit>(ADialog, "CurrentEdit");
                         Current = Edit->text();
                         ReadOnly = Edit->isReadOnly();
                         QTest::mouseClick(Find<QPushButton>(ADialog, "CopyButton"), Qt::LeftButton);
                         QTest::mouseClick(Find<QPushButton>(ADialog, "CloseButton"), Qt::LeftButton);
                     }),
                 1);
        QCOMPARE(Current, Code2With06);
        QVERIFY(ReadOnly);
        QCOMPARE(QGuiApplication::clipboard()->text(), Code2With06);
        QCOMPARE(W.Memo("Memo2"), Code2With06);

        // A declined model choice has no code to show.
        TFilledWindow Declined;
        QCOMPARE(Declined.PickWithModel(TwoModelsConfiguration, QString()), QString());
        QCOMPARE(WithOrderCodeDialog(Declined.Save,
                                     [&](TOrderCodeForm* ADialog) {
                                         Current = Find<QLineEdit>(ADialog, "CurrentEdit")->text();
                                         ReadOnly = Find<QPushButton>(ADialog, "CopyButton")->isEnabled();
                                         ADialog->reject();
                                     }),
                 1);
        QCOMPARE(Current, QString());
        QVERIFY(!ReadOnly);
    }

    void dialogButtonsAndKeys() {
        // "Применить" is the default (Enter), Esc closes; the applied code comes back without blanks.
        TOrderCodeForm Form(nullptr, QString(), [](const QString&) { return QString(); });
        QCOMPARE(Form.windowTitle(), QStringLiteral("Код для заказа"));
        QVERIFY(Find<QPushButton>(&Form, "ApplyButton")->isDefault());
        QCOMPARE(Find<QPushButton>(&Form, "ApplyButton")->text(), QStringLiteral("Применить"));
        QCOMPARE(Find<QPushButton>(&Form, "CloseButton")->text(), QStringLiteral("Закрыть"));
        QCOMPARE(Find<QPushButton>(&Form, "CopyButton")->text(), QStringLiteral("Копировать"));
        QVERIFY(!Find<QPushButton>(&Form, "CopyButton")->isEnabled());
        {
            TModalAnswer<TOrderCodeForm> Close(
                [](TOrderCodeForm* ADialog) { QTest::keyClick(ADialog->focusWidget(), Qt::Key_Escape); });
            QCOMPARE(AskOrderCode(nullptr, Code1, [](const QString&) { return QString(); }), std::nullopt);
        }
        TModalAnswer<TOrderCodeForm> Apply(
            [](TOrderCodeForm* ADialog) { EnterCode(ADialog, QStringLiteral(" x ")); });
        QCOMPARE(AskOrderCode(nullptr, Code1, [](const QString&) { return QString(); }),
                 std::optional<QString>(QStringLiteral("x")));
    }
};

QTEST_MAIN(TOrderCodeTest)
#include "tst_OrderCode.moc"
