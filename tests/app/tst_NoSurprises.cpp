// What the window must never do behind the user's back: change a value by a stray wheel turn, swallow a
// click meant for the control under a hint, hang on a file that does not end, or cut a pasted address;
// and what it shows of itself: the title with the file and its unsaved mark, the name the data save
// offers, the key of "Сохранить в pdf", the question before a code replaces the rows.

#include "AppTestSupport.h"

#include "app/DocumentDialogs.h"
#include "app/OrderCodeFrm.h"
#include "app/QuestionnaireFile.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

using namespace AppTest;

namespace {

// Turns the wheel over AWidget's middle ATurns notches up.
void TurnWheel(QWidget* AWidget, int ATurns) {
    const QPointF local(AWidget->width() / 2.0, AWidget->height() / 2.0);
    for (int i = 0; i < ATurns; ++i) {
        QWheelEvent wheel(local, AWidget->mapToGlobal(local), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(AWidget, &wheel);
    }
}

// The file window and the answers of its document dialogs, as the user gives them.
struct TDocumentWindow : TFilledWindow {
    QStringList OfferedDataNames;
    std::optional<QString> DataAnswer;
    QStringList DocumentErrors;
    int Questions = 0;
    TSaveChangesAnswer Reply = TSaveChangesAnswer::Discard;

    TDocumentWindow() {
        TDocumentSeams& seams = Form.DocumentSeams();
        seams.AskSaveFileName = [this](QWidget*, const QString& AName) {
            OfferedDataNames.append(AName);
            return DataAnswer;
        };
        seams.ShowError = [this](QWidget*, const QString& AText) { DocumentErrors.append(AText); };
        seams.ChooseRecent = [](QWidget*, const QList<TRecentFile>&) {
            return std::optional<QString>(QString());
        };
        seams.AskSaveChanges = [this](QWidget*) {
            ++Questions;
            return Reply;
        };
    }
};

} // namespace

class TNoSurprisesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    // Six turns over the quantity that the user has not clicked into leave it at 1 (the bands scroll
    // instead where they can); once it has the focus the wheel sets it.
    void wheelChangesOnlyTheFocusedQuantity() {
        TWindow window;
        QVERIFY(window.Active);
        auto* quantity = Find<QSpinBox>(&window.Form, "Edit4");
        auto* name = Find<QLineEdit>(&window.Form, "Edit1");
        name->setFocus();
        QTRY_VERIFY(name->hasFocus());
        TurnWheel(quantity, 6);
        QCOMPARE(quantity->value(), 1);
        QVERIFY(name->hasFocus());
        QCOMPARE(quantity->focusPolicy(), Qt::StrongFocus);

        // A window too low for its bands: the same turns scroll them.
        window.Form.setMinimumSize(300, 300);
        window.Form.resize(window.Form.width(), 400);
        auto* bar = Find<QScrollArea>(&window.Form, "BandScroll")->verticalScrollBar();
        QTRY_VERIFY(bar->isVisible());
        bar->setValue(bar->maximum() / 2);
        QTRY_VERIFY(quantity->isVisible() && quantity->visibleRegion().boundingRect().height() > 10);
        const int before = bar->value();
        TurnWheel(quantity, 2);
        QCOMPARE(quantity->value(), 1);
        QVERIFY(bar->value() < before);

        quantity->setFocus();
        QTRY_VERIFY(quantity->hasFocus());
        TurnWheel(quantity, 3);
        QCOMPARE(quantity->value(), 4);
    }

    // A click on the hint below Edit1 lands in Edit2, which the hint covers, and what is typed then
    // goes there.
    void clickThroughTheHint() {
        TWindow window;
        QVERIFY(window.Active);
        auto* name = Find<QLineEdit>(&window.Form, "Edit1");
        auto* address = Find<QLineEdit>(&window.Form, "Edit2");
        name->setFocus();
        QTRY_VERIFY(name->hasFocus());
        TypeText(name, QStringLiteral("😀"));
        auto* hint = window.Form.findChild<QLabel*>(QStringLiteral("Cp1251Hint"));
        QVERIFY(hint != nullptr && hint->isVisible());
        QVERIFY(!hint->isWindow());
        const QRect onAddress(address->mapTo(&window.Form, QPoint(0, 0)), address->size());
        QVERIFY(hint->geometry().intersects(onAddress));
        const QPoint at = hint->geometry().intersected(onAddress).center();
        QCOMPARE(window.Form.childAt(at), address);
        QTest::mouseClick(window.Form.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        QTRY_VERIFY(address->hasFocus());
        QVERIFY(!hint->isVisible());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ab"));
        QCOMPARE(address->text(), QStringLiteral("ab"));
        QCOMPARE(name->text(), QString());
    }

    // Lines pasted into a one-line field arrive joined by ", "; a paste beyond the field's limit is still
    // refused whole.
    void multiLinePasteJoinsLines_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("after");
        QTest::newRow("signature")
            << QString() << QStringLiteral("ООО «Ромашка»\r\nул. Лесная, д. 5  \n\nтел. +7 495 123-45-67\n")
            << QStringLiteral("ООО «Ромашка», ул. Лесная, д. 5, тел. +7 495 123-45-67");
        QTest::newRow("after typed text")
            << QStringLiteral("г. Москва") << QStringLiteral("\nул. Лесная\u2028д. 5")
            << QStringLiteral("г. Москва, ул. Лесная, д. 5");
        QTest::newRow("one line") << QStringLiteral("тел. ") << QStringLiteral("123")
                                  << QStringLiteral("тел. 123");
    }
    void multiLinePasteJoinsLines() {
        QFETCH(QString, before);
        QFETCH(QString, pasted);
        QFETCH(QString, after);
        TWindow window;
        QVERIFY(window.Active);
        auto* address = Find<QLineEdit>(&window.Form, "Edit2");
        address->setFocus();
        TypeText(address, before);
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(address, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(address->text(), after);
        QCOMPARE(address->cursorPosition(), after.size());
        TypeText(address, QStringLiteral("!"));
        QCOMPARE(address->text(), after + QLatin1Char('!'));
    }
    void multiLinePasteBeyondTheLimit() {
        TWindow window;
        QVERIFY(window.Active);
        auto* name = Find<QLineEdit>(&window.Form, "Edit1");
        name->setFocus();
        QApplication::clipboard()->setText(QStringLiteral("Абвгд\n").repeated(20000));
        QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(name->text(), QString());
        auto* hint = window.Form.findChild<QLabel*>(QStringLiteral("Cp1251Hint"));
        QVERIFY(hint != nullptr && hint->isVisible());
    }

    // A FIFO, a device and a socket named as a questionnaire file are refused at once; the window is as
    // it was.
    void openingNeverBlocks() {
#ifdef _WIN32
        QSKIP("FIFOs, devices and sockets of the POSIX kind");
#else
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QByteArray fifo = QFile::encodeName(folder.filePath(QStringLiteral("канал.rk38.json")));
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        const QByteArray socketPath = QFile::encodeName(folder.filePath(QStringLiteral("s.rk38.json")));
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::copy_n(socketPath.constData(),
                    std::min<qsizetype>(socketPath.size(), sizeof address.sun_path - 1), address.sun_path);
        QCOMPARE(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        QCOMPARE(::listen(listener, 1), 0);

        TDocumentWindow window;
        QVERIFY(window.Active);
        window.Type("Edit1", QStringLiteral("ООО «Ромашка»"));
        const QStringList before = window.State();
        for (const QString& path :
             {QFile::decodeName(fifo), QStringLiteral("/dev/zero"), QFile::decodeName(socketPath)}) {
            QElapsedTimer clock;
            clock.start();
            QVERIFY(!window.Form.OpenQuestionnaire(path));
            QVERIFY2(clock.elapsed() < 2000, qPrintable(path));
            QCOMPARE(window.State(), before);
            QVERIFY2(window.DocumentErrors.last().contains(QStringLiteral("не обычный файл")),
                     qPrintable(window.DocumentErrors.last()));
        }
        ::close(listener);
#endif
    }

    // A read that has not ended within its limit is given up: the wait ends, with the progress window
    // shown meanwhile, and says so.
    void slowReadIsGivenUp() {
        QWidget parent;
        QElapsedTimer clock;
        clock.start();
        bool progressShown = false;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                progressShown = progressShown ||
                                (top->objectName() == QStringLiteral("SaveProgress") && top->isVisible());
        });
        look.start(20);
        QVERIFY(!WaitWithProgress(
            &parent, QStringLiteral("Чтение опросного листа…"), [] { return false; },
            std::chrono::milliseconds(600), std::chrono::milliseconds(100)));
        QVERIFY(clock.elapsed() >= 600);
        QVERIFY(clock.elapsed() < 3000);
        QVERIFY(progressShown);
        QVERIFY(WaitWithProgress(
            &parent, QString(), [] { return true; }, std::chrono::milliseconds(600)));
    }

    // The title: the program's, then the file's name and "*" for unsaved changes.
    void titleShowsTheFileAndUnsavedChanges() {
        QTemporaryDir folder;
        TDocumentWindow window;
        QVERIFY(window.Active);
        const QString program = QStringLiteral("Автоматические выключатели в литом корпусе серии РК38");
        QCOMPARE(window.Form.windowTitle(), program);
        window.Type("Edit3", QStringLiteral("Иванов"));
        QCOMPARE(window.Form.windowTitle(), program + QLatin1Char('*'));
        const QString path = folder.filePath(QStringLiteral("заказ.rk38.json"));
        window.DataAnswer = path;
        PressCtrl(Find<QWidget>(&window.Form, "Edit3"), Qt::Key_S);
        QCOMPARE(window.Form.windowTitle(), program + QStringLiteral(" — заказ.rk38.json"));
        QCOMPARE(window.Pick(OneModelConfiguration, 2), QString());
        QCOMPARE(window.Form.windowTitle(), program + QStringLiteral(" — заказ.rk38.json*"));
        QVERIFY(window.Form.OpenQuestionnaire(path));
        QCOMPARE(window.Form.windowTitle(), program + QStringLiteral(" — заказ.rk38.json"));
        Find<QSpinBox>(&window.Form, "Edit4")->setValue(3);
        QCOMPARE(window.Form.windowTitle(), program + QStringLiteral(" — заказ.rk38.json*"));
        Find<QSpinBox>(&window.Form, "Edit4")->setValue(1);
        QCOMPARE(window.Form.windowTitle(), program + QStringLiteral(" — заказ.rk38.json"));
    }

    // "Сохранить данные…" offers «Опросный лист <order code>.rk38.json» in the last folder, and the
    // file's own name once it has one.
    void dataSaveOffersTheOrderCode() {
        QTemporaryDir folder;
        TDocumentWindow window;
        QVERIFY(window.Active);
        QCOMPARE(window.Pick(OneModelConfiguration), QString());
        const QString code = window.Memo("Memo2");
        QVERIFY(!code.isEmpty());
        PressCtrl(Find<QWidget>(&window.Form, "Edit1"), Qt::Key_S);
        QCOMPARE(window.OfferedDataNames.last(), QStringLiteral("Опросный лист %1.rk38.json").arg(code));
        const QString path = folder.filePath(QStringLiteral("первый.rk38.json"));
        window.DataAnswer = path;
        PressCtrl(Find<QWidget>(&window.Form, "Edit1"), Qt::Key_S);
        PressCtrl(Find<QWidget>(&window.Form, "Edit1"), Qt::Key_S);
        QCOMPARE(window.OfferedDataNames.last(), path);
        // After a reset: the last folder, the name of the new questionnaire's code (none yet).
        QTest::mouseClick(Find<QPushButton>(&window.Form, "Button3"), Qt::LeftButton);
        window.DataAnswer = std::nullopt;
        PressCtrl(Find<QWidget>(&window.Form, "Edit1"), Qt::Key_S);
        QCOMPARE(window.OfferedDataNames.last(), folder.path() + QStringLiteral("/Опросный лист.rk38.json"));
        QCOMPARE(ProposedFileName(QString(), QStringLiteral("РК3802F"), QStringLiteral("pdf")),
                 QStringLiteral("Опросный лист РК3802F.pdf"));
    }

    // Ctrl+E saves the PDF, as "Сохранить в pdf" does, also from a text field.
    void pdfShortcut() {
        QTemporaryDir folder;
        TFilledWindow window;
        QVERIFY(window.Active);
        QCOMPARE(window.Pick(OneModelConfiguration), QString());
        const QString path = folder.filePath(QStringLiteral("a.pdf"));
        window.PdfAnswer = path;
        PressCtrl(Find<QWidget>(&window.Form, "Edit1"), Qt::Key_E);
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(Find<QPushButton>(&window.Form, "Button1")->toolTip(), QStringLiteral("Ctrl+E"));
    }

    // Applying a code asks about unsaved changes first; "Отмена" leaves everything as it was.
    void applyingACodeAsks() {
        TDocumentWindow window;
        QVERIFY(window.Active);
        QCOMPARE(window.Pick(OneModelConfiguration, 3), QString());
        const QStringList before = window.State();
        const QString code = ToQString(rk38::test::Example1.Result.OrderCode);
        for (const TSaveChangesAnswer reply : {TSaveChangesAnswer::Cancel, TSaveChangesAnswer::Discard}) {
            window.Reply = reply;
            TModalAnswer<TOrderCodeForm> answer([&](TOrderCodeForm* ADialog) {
                auto* edit = ADialog->findChild<QLineEdit*>(QStringLiteral("CodeEdit"));
                edit->setText(code);
                ADialog->findChild<QPushButton*>(QStringLiteral("ApplyButton"))->click();
            });
            QTest::mouseClick(Find<QPushButton>(&window.Form, "OrderCodeButton"), Qt::LeftButton);
            QTRY_VERIFY(answer.Seen());
            if (reply == TSaveChangesAnswer::Cancel)
                QCOMPARE(window.State(), before);
        }
        QCOMPARE(window.Questions, 2);
        QCOMPARE(window.Memo("Memo2"), code);
    }
};

QTEST_MAIN(TNoSurprisesTest)
#include "tst_NoSurprises.moc"
