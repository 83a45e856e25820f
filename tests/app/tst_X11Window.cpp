// The window on a real X server with a window manager, where the offscreen platform cannot show it:
// the frame on screens of several sizes, the save dialog over a folder holding a FIFO, Qt's Russian
// texts. Run by run-under-xvfb; RK38_SCREENSHOT_DIR names a folder for screenshots of every state.

#include "AppTestSupport.h"

#include "app/QtRussian.h"
#include "app/SaveCommand.h"

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace AppTest;

namespace {

// Saves the whole screen, window-manager frames included, when RK38_SCREENSHOT_DIR is set.
void Screenshot(const QString& AName) {
    const QString Dir = qEnvironmentVariable("RK38_SCREENSHOT_DIR");
    if (Dir.isEmpty())
        return;
    QApplication::processEvents();
    QScreen* Screen = QGuiApplication::primaryScreen();
    const QSize Size = Screen->geometry().size();
    Screen->grabWindow(0).save(QDir(Dir).filePath(
        QStringLiteral("x11-%1x%2-%3.png").arg(Size.width()).arg(Size.height()).arg(AName)));
}

bool Framed(const QWidget& AWindow) {
    const QRect Outer = AWindow.frameGeometry();
    const QRect Inner = AWindow.geometry();
    return Outer != Inner && Outer.contains(Inner) && Outer.height() - Inner.height() < 200;
}

// The window's frame once the window manager has put one around it and it has come to rest.
QRect ManagedFrame(const QWidget& AWindow) {
    const auto Framed = [&] { return ::Framed(AWindow); };
    QRect Last;
    for (int Tries = 0; Tries < 10; ++Tries) {
        static_cast<void>(QTest::qWaitFor(Framed, 500));
        QTest::qWait(200);
        const QRect Now = AWindow.frameGeometry();
        if (Framed() && Now == Last)
            return Now;
        Last = Now;
    }
    return Last;
}

QRect OnScreen(const QWidget* AWidget) {
    return {AWidget->mapToGlobal(QPoint(0, 0)), AWidget->size()};
}

} // namespace

class TX11WindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QApplication::setQuitOnLastWindowClosed(false);
        QVERIFY(QGuiApplication::platformName() == QStringLiteral("xcb"));
        QVERIFY(InstallQtRussian());
    }

    // Where the free area holds the window it is as laid out; otherwise it opens inside that area with
    // the bands scrolling and the button row whole at the bottom.
    void fitsTheScreen() {
        TWindow Window;
        QVERIFY(Window.Active);
        const QRect Frame = ManagedFrame(Window.Form);
        // Seldom, Qt reads the frame while openbox is still building it and keeps that reading.
        if (!Framed(Window.Form))
            QSKIP("Qt did not learn the frame that the window manager drew");
        const QRect Area = QGuiApplication::primaryScreen()->availableGeometry();
        const QMargins Margins(
            Window.Form.geometry().left() - Frame.left(), Window.Form.geometry().top() - Frame.top(),
            Frame.right() - Window.Form.geometry().right(), Frame.bottom() - Window.Form.geometry().bottom());
        QVERIFY2(Area.contains(Frame), qPrintable(QStringLiteral("frame %1,%2 %3x%4 in %5x%6")
                                                      .arg(Frame.x())
                                                      .arg(Frame.y())
                                                      .arg(Frame.width())
                                                      .arg(Frame.height())
                                                      .arg(Area.width())
                                                      .arg(Area.height())));
        for (const char* Name : {"Panel1", "Button1", "Button3", "Button2"}) {
            const QWidget* Widget = Find<QWidget>(&Window.Form, Name);
            QVERIFY(Widget->isVisible());
            QVERIFY2(Window.Form.geometry().contains(OnScreen(Widget)), Name);
        }
        const bool Holds = Area.height() >= 828 + Margins.top() + Margins.bottom();
        QScrollBar* Bar = Find<QScrollArea>(&Window.Form, "BandScroll")->verticalScrollBar();
        QVERIFY2(Bar->isVisible() == !Holds,
                 qPrintable(QStringLiteral("area %1x%2, frame %3 %4, client %5x%6")
                                .arg(Area.width())
                                .arg(Area.height())
                                .arg(Margins.top())
                                .arg(Margins.bottom())
                                .arg(Window.Form.width())
                                .arg(Window.Form.height())));
        if (Holds)
            QCOMPARE(Window.Form.size(), QSize(984, 828));
        else
            QCOMPARE(Window.Form.width(), 984);
        Screenshot(QStringLiteral("start"));

        if (!Holds) {
            Find<QPlainTextEdit>(&Window.Form, "Memo3")->setFocus(Qt::TabFocusReason);
            QTRY_COMPARE(Bar->value(), Bar->maximum());
            Screenshot(QStringLiteral("scrolled"));
        }
    }

    // The save dialog lists a folder with a FIFO, a file without read permission and PDF bytes under a
    // name without an extension, and returns; its texts are Russian.
    void saveDialogOverAFifo() {
        QTemporaryDir Folder;
        const QByteArray Native = QFile::encodeName(Folder.path());
        QCOMPARE(::mkfifo((Native + "/канал.pdf").constData(), 0600), 0);
        QCOMPARE(::mkfifo((Native + "/pipe").constData(), 0600), 0);
        for (const char* Name : {"без расширения", "опросный.pdf", "закрытый.pdf"}) {
            QFile File(Folder.filePath(QString::fromUtf8(Name)));
            QVERIFY(File.open(QIODevice::WriteOnly));
            File.write("%PDF-1.5\n%%EOF\n");
        }
        QVERIFY(QFile::setPermissions(Folder.filePath(QStringLiteral("закрытый.pdf")),
                                      QFileDevice::Permissions()));

        bool Listed = false;
        QString Title;
        TModalAnswer<QFileDialog> Answer([&](QFileDialog* ADialog) {
            auto* Model = ADialog->findChild<QFileSystemModel*>();
            const QModelIndex Root = Model->index(Folder.path());
            Listed = QTest::qWaitFor([&] { return Model->rowCount(Root) >= 2; }, 5000); // the two PDF files
            Title = ADialog->windowTitle();
            Screenshot(QStringLiteral("save-dialog"));
            ADialog->reject();
        });
        QElapsedTimer Clock;
        Clock.start();
        QCOMPARE(AskPdfFileName(nullptr, Folder.filePath(QStringLiteral("опросный.pdf"))), std::nullopt);
        QVERIFY2(Clock.elapsed() < 10000, qPrintable(QString::number(Clock.elapsed())));
        QCOMPARE(Answer.Seen(), 1);
        QVERIFY(Listed);
        QCOMPARE(Title, QStringLiteral("Сохранить как"));
    }

    void replaceQuestion() {
        QTemporaryDir Folder;
        const QString Existing = Folder.filePath(QStringLiteral("был.pdf"));
        {
            QFile File(Existing);
            QVERIFY(File.open(QIODevice::WriteOnly));
        }
        QString Question;
        TModalAnswer<QMessageBox> Confirm([&](QMessageBox* ABox) {
            Question = ABox->text();
            Screenshot(QStringLiteral("replace-question"));
            ABox->button(QMessageBox::No)->click();
        });
        TModalAnswer<QFileDialog> Answer([&](QFileDialog* ADialog) {
            static_cast<QDialog*>(ADialog)->accept();
            if (ADialog->isVisible())
                ADialog->reject();
        });
        QCOMPARE(AskPdfFileName(nullptr, Existing), std::nullopt);
        QCOMPARE(Confirm.Seen(), 1);
        QCOMPARE(Question, QStringLiteral("был.pdf уже существует.\nЗаменить его?"));
    }

    // Tab into the breaker grid changes its picture on the screen: the focus is seen.
    void focusSeenAfterTab() {
        TWindow Window;
        QVERIFY(Window.Active);
        auto* Contact = Find<QLineEdit>(&Window.Form, "Edit3");
        Contact->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(Contact->hasFocus());
        QTest::qWait(100);
        const QRect Grid(Window.Breakers->mapToGlobal(QPoint(0, 0)), Window.Breakers->size());
        QScreen* Screen = QGuiApplication::primaryScreen();
        const QImage Before =
            Screen->grabWindow(0, Grid.x(), Grid.y(), Grid.width(), Grid.height()).toImage();
        QTest::keyClick(Contact, Qt::Key_Tab);
        QTRY_VERIFY(Window.Breakers->isAncestorOf(QApplication::focusWidget()));
        QTest::qWait(100);
        const QImage After = Screen->grabWindow(0, Grid.x(), Grid.y(), Grid.width(), Grid.height()).toImage();
        QVERIFY(After != Before);
        Screenshot(QStringLiteral("grid-focus"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_VERIFY(Window.Accessories->isAncestorOf(QApplication::focusWidget()));
        Screenshot(QStringLiteral("accessory-grid-focus"));
    }

    // 1000000 is refused with a hint; a paste of 40,000 characters arrives whole or is refused whole.
    void quantityAndLongPaste() {
        TWindow Window;
        QVERIFY(Window.Active);
        static_cast<void>(ManagedFrame(Window.Form)); // the window at rest, where the hint is placed
        auto* Quantity = Find<QSpinBox>(&Window.Form, "Edit4");
        Quantity->setFocus();
        Quantity->selectAll();
        TypeText(Quantity, QStringLiteral("1000000"));
        QCOMPARE(Quantity->text(), QStringLiteral("100000"));
        auto* Hint = Window.Form.findChild<QLabel*>(QStringLiteral("Cp1251Hint"));
        QVERIFY(Hint != nullptr && Hint->isVisible());
        QVERIFY(Hint->text().contains(QStringLiteral("не более 999999")));
        QVERIFY(!Hint->geometry().intersects(OnScreen(Quantity)));
        QTest::qWait(100);
        Screenshot(QStringLiteral("quantity-hint"));

        auto* Name = Find<QLineEdit>(&Window.Form, "Edit1");
        Name->setFocus();
        const QString Long = QStringLiteral("Абвгд ").repeated(40000 / 6) + QStringLiteral("конец");
        QApplication::clipboard()->setText(Long);
        QTest::keyClick(Name, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(Name->text() == Long || (Name->text().isEmpty() && Hint->isVisible()));
        Screenshot(QStringLiteral("long-paste"));
    }

    // The drop-down in the grid's font, as wide as its longest value.
    void dropDown() {
        TWindow Window;
        QVERIFY(Window.Active);
        // The second worked example's breaker rows down to the auxiliary contacts.
        QVERIFY(
            PickRows(Window.Breakers, true,
                     {TwoModelsConfiguration.Breakers.begin(), TwoModelsConfiguration.Breakers.begin() + 8})
                .isEmpty());
        const QStringList Items = OpenList(Window.Breakers, 8);
        QVERIFY(!Items.isEmpty());
        auto* Popup = Window.Form.findChild<QFrame*>(QStringLiteral("InspectorGridDropDown"));
        QTRY_VERIFY(Popup->isVisible());
        QCOMPARE(Popup->findChild<QListWidget*>()->font(), Window.Breakers->font());
        QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(Popup->frameGeometry()));
        QTest::qWait(100);
        Screenshot(QStringLiteral("drop-down"));
        Window.Breakers->CloseDropDown(-1);
    }

    void contextMenu() {
        TWindow Window;
        auto* Edit = Find<QLineEdit>(&Window.Form, "Edit1");
        QContextMenuEvent Event(QContextMenuEvent::Mouse, QPoint(20, 10), Edit->mapToGlobal(QPoint(20, 10)));
        QApplication::sendEvent(Edit, &Event);
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr);
        auto* Menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QTRY_VERIFY(Menu->isVisible());
        QCOMPARE(Menu->actions().value(0)->text().section(QLatin1Char('\t'), 0, 0),
                 QStringLiteral("&Отменить действие"));
        Screenshot(QStringLiteral("context-menu"));
        Menu->close();
    }
};

QTEST_MAIN(TX11WindowTest)
#include "tst_X11Window.moc"
