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
    const QString dir = qEnvironmentVariable("RK38_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QApplication::processEvents();
    QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen->geometry().size();
    screen->grabWindow(0).save(QDir(dir).filePath(
        QStringLiteral("x11-%1x%2-%3.png").arg(size.width()).arg(size.height()).arg(AName)));
}

bool Framed(const QWidget& AWindow) {
    const QRect outer = AWindow.frameGeometry();
    const QRect inner = AWindow.geometry();
    return outer != inner && outer.contains(inner) && outer.height() - inner.height() < 200;
}

// The window's frame once the window manager has put one around it and it has come to rest.
QRect ManagedFrame(const QWidget& AWindow) {
    const auto framed = [&] { return ::Framed(AWindow); };
    QRect last;
    for (int tries = 0; tries < 10; ++tries) {
        static_cast<void>(QTest::qWaitFor(framed, 500));
        QTest::qWait(200);
        const QRect now = AWindow.frameGeometry();
        if (framed() && now == last)
            return now;
        last = now;
    }
    return last;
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
        TWindow window;
        QVERIFY(window.Active);
        const QRect frame = ManagedFrame(window.Form);
        // Seldom, Qt reads the frame while openbox is still building it and keeps that reading.
        if (!Framed(window.Form))
            QSKIP("Qt did not learn the frame that the window manager drew");
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        const QMargins margins(
            window.Form.geometry().left() - frame.left(), window.Form.geometry().top() - frame.top(),
            frame.right() - window.Form.geometry().right(), frame.bottom() - window.Form.geometry().bottom());
        QVERIFY2(area.contains(frame), qPrintable(QStringLiteral("frame %1,%2 %3x%4 in %5x%6")
                                                      .arg(frame.x())
                                                      .arg(frame.y())
                                                      .arg(frame.width())
                                                      .arg(frame.height())
                                                      .arg(area.width())
                                                      .arg(area.height())));
        for (const char* name : {"Panel1", "Button1", "Button3", "Button2"}) {
            const QWidget* widget = Find<QWidget>(&window.Form, name);
            QVERIFY(widget->isVisible());
            QVERIFY2(window.Form.geometry().contains(OnScreen(widget)), name);
        }
        const bool holds = area.height() >= 828 + margins.top() + margins.bottom();
        QScrollBar* bar = Find<QScrollArea>(&window.Form, "BandScroll")->verticalScrollBar();
        QVERIFY2(bar->isVisible() == !holds,
                 qPrintable(QStringLiteral("area %1x%2, frame %3 %4, client %5x%6")
                                .arg(area.width())
                                .arg(area.height())
                                .arg(margins.top())
                                .arg(margins.bottom())
                                .arg(window.Form.width())
                                .arg(window.Form.height())));
        if (holds)
            QCOMPARE(window.Form.size(), QSize(984, 828));
        else
            QCOMPARE(window.Form.width(), 984);
        Screenshot(QStringLiteral("start"));

        if (!holds) {
            Find<QPlainTextEdit>(&window.Form, "Memo3")->setFocus(Qt::TabFocusReason);
            QTRY_COMPARE(bar->value(), bar->maximum());
            Screenshot(QStringLiteral("scrolled"));
        }
    }

    // The save dialog lists a folder with a FIFO, a file without read permission and PDF bytes under a
    // name without an extension, and returns; its texts are Russian.
    void saveDialogOverAFifo() {
        QTemporaryDir folder;
        const QByteArray native = QFile::encodeName(folder.path());
        QCOMPARE(::mkfifo((native + "/канал.pdf").constData(), 0600), 0);
        QCOMPARE(::mkfifo((native + "/pipe").constData(), 0600), 0);
        for (const char* name : {"без расширения", "опросный.pdf", "закрытый.pdf"}) {
            QFile file(folder.filePath(QString::fromUtf8(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("%PDF-1.5\n%%EOF\n");
        }
        QVERIFY(QFile::setPermissions(folder.filePath(QStringLiteral("закрытый.pdf")),
                                      QFileDevice::Permissions()));

        bool listed = false;
        QString title;
        TModalAnswer<QFileDialog> answer([&](QFileDialog* ADialog) {
            auto* model = ADialog->findChild<QFileSystemModel*>();
            const QModelIndex root = model->index(folder.path());
            listed = QTest::qWaitFor([&] { return model->rowCount(root) >= 2; }, 5000); // the two PDF files
            title = ADialog->windowTitle();
            Screenshot(QStringLiteral("save-dialog"));
            ADialog->reject();
        });
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(AskPdfFileName(nullptr, folder.filePath(QStringLiteral("опросный.pdf"))), std::nullopt);
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(answer.Seen(), 1);
        QVERIFY(listed);
        QCOMPARE(title, QStringLiteral("Сохранить как"));
    }

    void replaceQuestion() {
        QTemporaryDir folder;
        const QString existing = folder.filePath(QStringLiteral("был.pdf"));
        {
            QFile file(existing);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QString question;
        TModalAnswer<QMessageBox> confirm([&](QMessageBox* ABox) {
            question = ABox->text();
            Screenshot(QStringLiteral("replace-question"));
            ABox->button(QMessageBox::No)->click();
        });
        TModalAnswer<QFileDialog> answer([&](QFileDialog* ADialog) {
            static_cast<QDialog*>(ADialog)->accept();
            if (ADialog->isVisible())
                ADialog->reject();
        });
        QCOMPARE(AskPdfFileName(nullptr, existing), std::nullopt);
        QCOMPARE(confirm.Seen(), 1);
        QCOMPARE(question, QStringLiteral("был.pdf уже существует.\nЗаменить его?"));
    }

    // Tab into the breaker grid changes its picture on the screen: the focus is seen.
    void focusSeenAfterTab() {
        TWindow window;
        QVERIFY(window.Active);
        auto* contact = Find<QLineEdit>(&window.Form, "Edit3");
        contact->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(contact->hasFocus());
        QTest::qWait(100);
        const QRect grid(window.Breakers->mapToGlobal(QPoint(0, 0)), window.Breakers->size());
        QScreen* screen = QGuiApplication::primaryScreen();
        const QImage before =
            screen->grabWindow(0, grid.x(), grid.y(), grid.width(), grid.height()).toImage();
        QTest::keyClick(contact, Qt::Key_Tab);
        QTRY_VERIFY(window.Breakers->isAncestorOf(QApplication::focusWidget()));
        QTest::qWait(100);
        const QImage after = screen->grabWindow(0, grid.x(), grid.y(), grid.width(), grid.height()).toImage();
        QVERIFY(after != before);
        Screenshot(QStringLiteral("grid-focus"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_VERIFY(window.Accessories->isAncestorOf(QApplication::focusWidget()));
        Screenshot(QStringLiteral("accessory-grid-focus"));
    }

    // 1000000 is refused with a hint; a paste of 40,000 characters arrives whole or is refused whole.
    void quantityAndLongPaste() {
        TWindow window;
        QVERIFY(window.Active);
        static_cast<void>(ManagedFrame(window.Form)); // the window at rest, where the hint is placed
        auto* quantity = Find<QSpinBox>(&window.Form, "Edit4");
        quantity->setFocus();
        quantity->selectAll();
        TypeText(quantity, QStringLiteral("1000000"));
        QCOMPARE(quantity->text(), QStringLiteral("100000"));
        auto* hint = window.Form.findChild<QLabel*>(QStringLiteral("Cp1251Hint"));
        QVERIFY(hint != nullptr && hint->isVisible());
        QVERIFY(hint->text().contains(QStringLiteral("не более 999999")));
        QVERIFY(!hint->geometry().intersects(OnScreen(quantity)));
        QTest::qWait(100);
        Screenshot(QStringLiteral("quantity-hint"));

        auto* name = Find<QLineEdit>(&window.Form, "Edit1");
        name->setFocus();
        const QString longText = QStringLiteral("Абвгд ").repeated(40000 / 6) + QStringLiteral("конец");
        QApplication::clipboard()->setText(longText);
        QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(name->text() == longText || (name->text().isEmpty() && hint->isVisible()));
        Screenshot(QStringLiteral("long-paste"));
    }

    // The drop-down in the grid's font, as wide as its longest value.
    void dropDown() {
        TWindow window;
        QVERIFY(window.Active);
        // The second worked example's breaker rows down to the auxiliary contacts.
        QVERIFY(
            PickRows(window.Breakers, true,
                     {TwoModelsConfiguration.Breakers.begin(), TwoModelsConfiguration.Breakers.begin() + 8})
                .isEmpty());
        const QStringList items = OpenList(window.Breakers, 8);
        QVERIFY(!items.isEmpty());
        auto* popup = window.Form.findChild<QFrame*>(QStringLiteral("InspectorGridDropDown"));
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(popup->findChild<QListWidget*>()->font(), window.Breakers->font());
        QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(popup->frameGeometry()));
        QTest::qWait(100);
        Screenshot(QStringLiteral("drop-down"));
        window.Breakers->CloseDropDown(-1);
    }

    void contextMenu() {
        TWindow window;
        auto* edit = Find<QLineEdit>(&window.Form, "Edit1");
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 10), edit->mapToGlobal(QPoint(20, 10)));
        QApplication::sendEvent(edit, &event);
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->actions().value(0)->text().section(QLatin1Char('\t'), 0, 0),
                 QStringLiteral("&Отменить действие"));
        Screenshot(QStringLiteral("context-menu"));
        menu->close();
    }
};

QTEST_MAIN(TX11WindowTest)
#include "tst_X11Window.moc"
