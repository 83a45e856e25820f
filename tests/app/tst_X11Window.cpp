// The window on a real X server with a window manager, where the offscreen platform cannot show it:
// the frame on screens of several sizes, the save dialog over a folder holding a FIFO, Qt's Russian
// texts. Run by run-under-xvfb; RK38_SCREENSHOT_DIR names a folder for screenshots of every state.

#include "AppTestSupport.h"

#include "app/DocumentDialogs.h"
#include "app/FindFrm.h"
#include "app/OrderCodeFrm.h"
#include "app/QtRussian.h"
#include "app/SaveCommand.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#ifdef RK38_HAVE_PRINT
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#endif
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeView>

#include <langinfo.h>
#include <sys/stat.h>

using namespace AppTest;

namespace {

// Saves the whole screen, window-manager frames included, when RK38_SCREENSHOT_DIR is set.
void Screenshot(const QString& AName) {
    const QString dir = qEnvironmentVariable("RK38_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    // Lets pending repaints happen first, so the picture shows the state the test has just
    // reached.
    QApplication::processEvents();
    QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen->geometry().size();
    // Window 0 stands for the whole screen. The screen size is part of the name, as in
    // x11-1024x768-start.png, so runs on screens of several sizes do not overwrite each other's
    // pictures. The result of save is not checked: a picture that cannot be written fails no test.
    screen->grabWindow(0).save(QDir(dir).filePath(
        QStringLiteral("x11-%1x%2-%3.png").arg(size.width()).arg(size.height()).arg(AName)));
}

// Until the window manager has added its frame, both rectangles are equal and the answer is false.
// A frame that does not enclose the client area, or that adds 200 pixels or more in height, is
// taken as a reading not yet settled.
bool Framed(const QWidget& AWindow) {
    const QRect outer = AWindow.frameGeometry();
    const QRect inner = AWindow.geometry();
    return outer != inner && outer.contains(inner) && outer.height() - inner.height() < 200;
}

// The window's frame once the window manager has put one around it and it has come to rest.
QRect ManagedFrame(const QWidget& AWindow) {
    const auto framed = [&] { return ::Framed(AWindow); };
    QRect last;
    // Ends when two readings in a row agree and show a frame. The first is compared with a null
    // rectangle, so at least two rounds pass. Ten rounds of at most 500 + 200 ms make about 7 s,
    // after which the last reading is returned even without a frame; callers that need one ask
    // Framed themselves.
    for (int tries = 0; tries < 10; ++tries) {
        // Running out of time is no failure here, as the loop tries again; the cast drops the
        // result on purpose.
        static_cast<void>(QTest::qWaitFor(framed, 500));
        QTest::qWait(200);
        const QRect now = AWindow.frameGeometry();
        if (framed() && now == last)
            return now;
        last = now;
    }
    return last;
}

// Global coordinates, as geometry() of a top-level window also gives them, so the two can be
// compared directly. QWidget::geometry() of a child would be relative to its parent.
QRect OnScreen(const QWidget* AWidget) {
    return {AWidget->mapToGlobal(QPoint(0, 0)), AWidget->size()};
}

} // namespace

class TX11WindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QApplication::setQuitOnLastWindowClosed(false);
        // On another platform plugin there may be no window-manager frame to measure. A failure in
        // initTestCase keeps the test functions from running at all.
        QVERIFY(QGuiApplication::platformName() == QStringLiteral("xcb"));
        // The tests below compare dialog and menu texts in Russian, so this comes before any of
        // them.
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
        // The frame's thickness in the order left, top, right, bottom, taken as the distance
        // between the outer and the client rectangle on each side.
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
        // These have to be whole inside the client area on a small screen too, where the bands
        // scroll.
        for (const char* name : {"Panel1", "Button1", "Button3", "Button2"}) {
            const QWidget* widget = Find<QWidget>(&window.Form, name);
            QVERIFY(widget->isVisible());
            QVERIFY2(window.Form.geometry().contains(OnScreen(widget)), name);
        }
        // 828 is the client height as laid out. With margins of 20 above and 4 below, the free
        // area must be at least 852 high: a screen 768 high does not hold the window, one of 1080
        // with a 30 pixel panel does.
        const bool holds = area.height() >= 828 + margins.top() + margins.bottom();
        QScrollBar* bar = Find<QScrollArea>(&window.Form, "BandScroll")->verticalScrollBar();
        // Checked in both directions: a bar on a large screen is as wrong as a missing one on a
        // small screen.
        QVERIFY2(bar->isVisible() == !holds,
                 qPrintable(QStringLiteral("area %1x%2, frame %3 %4, client %5x%6")
                                .arg(area.width())
                                .arg(area.height())
                                .arg(margins.top())
                                .arg(margins.bottom())
                                .arg(window.Form.width())
                                .arg(window.Form.height())));
        // On a small screen the height depends on the free area, so just the width is fixed there.
        if (holds)
            QCOMPARE(window.Form.size(), QSize(984, 828));
        else
            QCOMPARE(window.Form.width(), 984);
        Screenshot(QStringLiteral("start"));

        if (!holds) {
            // Moving the focus to a field must bring it into view; for Memo3 that means the bands
            // scrolled to their end. There is nothing to scroll when the window fits, hence the
            // condition.
            Find<QPlainTextEdit>(&window.Form, "Memo3")->setFocus(Qt::TabFocusReason);
            QTRY_COMPARE(bar->value(), bar->maximum());
            Screenshot(QStringLiteral("scrolled"));
        }
    }

    // The save dialog lists a folder with a FIFO, a file without read permission and PDF bytes under a
    // name without an extension, and returns; its texts are Russian.
    void saveDialogOverAFifo() {
        QTemporaryDir folder;
        // mkfifo takes bytes, not a QString, so the path is first put into the encoding of file
        // names.
        const QByteArray native = QFile::encodeName(folder.path());
        // Opening a FIFO for reading blocks until someone opens it for writing. A dialog that
        // looked into the files to learn their type would hang here, with or without the .pdf
        // extension.
        QCOMPARE(::mkfifo((native + "/канал.pdf").constData(), 0600), 0);
        QCOMPARE(::mkfifo((native + "/pipe").constData(), 0600), 0);
        for (const char* name : {"без расширения", "опросный.pdf", "закрытый.pdf"}) {
            QFile file(folder.filePath(QString::fromUtf8(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("%PDF-1.5\n%%EOF\n");
        }
        // An empty set takes away every permission. It is done after the loop, since the file had
        // to be opened for writing first.
        QVERIFY(QFile::setPermissions(folder.filePath(QStringLiteral("закрытый.pdf")),
                                      QFileDevice::Permissions()));

        bool listed = false;
        QString title;
        TModalAnswer<QFileDialog> answer([&](QFileDialog* ADialog) {
            auto* model = ADialog->findChild<QFileSystemModel*>();
            const QModelIndex root = model->index(folder.path());
            // QFileSystemModel fills its rows in the background, so the count is waited for. The
            // condition is a minimum, so further rows do no harm.
            listed = QTest::qWaitFor([&] { return model->rowCount(root) >= 2; }, 5000); // the two PDF files
            title = ADialog->windowTitle();
            Screenshot(QStringLiteral("save-dialog"));
            ADialog->reject();
        });
        // The time covers the whole call, including the up to 5 s that the callback may wait for
        // the listing; the limit of 10 s leaves room for that.
        QElapsedTimer clock;
        clock.start();
        // A rejected dialog yields no name, although a file name was proposed.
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
            // The content does not matter, just that the file exists. The block closes it before
            // the dialog opens.
            QFile file(existing);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QString question;
        // Two answerers work nested: the one for the file dialog calls accept, which opens the
        // question, and this one answers it while accept is still running. Both must therefore
        // exist before AskPdfFileName is called.
        TModalAnswer<QMessageBox> confirm([&](QMessageBox* ABox) {
            question = ABox->text();
            Screenshot(QStringLiteral("replace-question"));
            ABox->button(QMessageBox::No)->click();
        });
        TModalAnswer<QFileDialog> answer([&](QFileDialog* ADialog) {
            // QFileDialog::accept is protected, but the same virtual function is public in
            // QDialog, so the call through the base class reaches the override.
            static_cast<QDialog*>(ADialog)->accept();
            // After No the file dialog stays open for another name. Without the reject
            // AskPdfFileName would not return.
            if (ADialog->isVisible())
                ADialog->reject();
        });
        QCOMPARE(AskPdfFileName(nullptr, existing), std::nullopt);
        QCOMPARE(confirm.Seen(), 1);
        // The question names the file without its folder.
        QCOMPARE(question, QStringLiteral("был.pdf уже существует.\nЗаменить его?"));
    }

    // Tab into the breaker grid changes its picture on the screen: the focus is seen.
    void focusSeenAfterTab() {
        TWindow window;
        QVERIFY(window.Active);
        // Edit3 comes just before the breaker grid in the tab order, so one Tab from it enters the
        // grid.
        auto* contact = Find<QLineEdit>(&window.Form, "Edit3");
        contact->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(contact->hasFocus());
        // The pictures are taken from the screen and not from the widget, so the painting needs
        // time to arrive there; the same wait precedes the second picture.
        QTest::qWait(100);
        // In screen coordinates, because grabWindow is given window 0. Both pictures use this
        // rectangle, so a difference comes from what is drawn inside it.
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
        // Sent to the widget that has the focus now, as a real key press would be.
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
        // The first six digits give 100000, which is allowed. The seventh would make 1000000,
        // above 999999, so it is refused and the text keeps its six digits.
        TypeText(quantity, QStringLiteral("1000000"));
        QCOMPARE(quantity->text(), QStringLiteral("100000"));
        auto* hint = window.Form.findChild<QLabel*>(QStringLiteral("Cp1251Hint"));
        QVERIFY(hint != nullptr && hint->isVisible());
        QVERIFY(hint->text().contains(QStringLiteral("не более 999999")));
        // The hint must not cover the field it is about.
        QVERIFY(!hint->geometry().intersects(OnScreen(quantity)));
        QTest::qWait(100);
        Screenshot(QStringLiteral("quantity-hint"));

        auto* name = Find<QLineEdit>(&window.Form, "Edit1");
        name->setFocus();
        // 40000 / 6 is 6666, so the text has 6666 * 6 + 5 = 40001 characters. The different word
        // at the end would be missing if the paste were cut short.
        const QString longText = QStringLiteral("Абвгд ").repeated(40000 / 6) + QStringLiteral("конец");
        QApplication::clipboard()->setText(longText);
        QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
        // Two outcomes are right: the whole text, or an empty field with the hint shown. A
        // shortened text fails both.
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
        // The popup is found through the form's object tree, which holds it as a descendant even
        // though it is shown above the window.
        auto* popup = window.Form.findChild<QFrame*>(QStringLiteral("InspectorGridDropDown"));
        QTRY_VERIFY(popup->isVisible());
        QCOMPARE(popup->findChild<QListWidget*>()->font(), window.Breakers->font());
        // The list may not run off the screen or under a panel, whatever row it opens from.
        QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(popup->frameGeometry()));
        QTest::qWait(100);
        Screenshot(QStringLiteral("drop-down"));
        window.Breakers->CloseDropDown(-1);
    }

    // The file dialogs show every column whole, folders as «Папка».
    void fileDialogColumns() {
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("Заказы 2026")));
        QFile file(folder.filePath(QStringLiteral("Опросный лист РК3802F25B1A7102BBBA.rk38.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{}");
        file.close();
        QString folderType;
        // Starts as false and turns true just before the columns are measured, so a callback that
        // stops earlier fails the test.
        bool whole = false;
        TModalAnswer<QFileDialog> answer([&](QFileDialog* ADialog) {
            auto* view = ADialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            auto* model = ADialog->findChild<QFileSystemModel*>();
            const QModelIndex root = model->index(folder.path());
            // Exactly two rows: the one subfolder and the one file made above.
            QVERIFY(QTest::qWaitFor([&] { return model->rowCount(root) == 2; }, 5000));
            const QModelIndex sub = model->index(folder.filePath(QStringLiteral("Заказы 2026")));
            // Column 2 of QFileSystemModel is the type; the columns are name, size, type and date.
            folderType = model->index(sub.row(), 2, root).data().toString();
            // Gives the view time to settle its column widths before they are measured.
            QTest::qWait(300);
            // Every text of the columns beside the name, and every header, as wide as it needs.
            whole = true;
            const QFontMetrics metrics(view->font());
            // Headers are checked in all four columns, cell texts just from column 1 on: a long
            // file name in column 0 may be cut. The width must exceed the text's own width, not
            // merely equal it.
            for (int column = 0; column < 4; ++column) {
                whole =
                    whole && view->header()->sectionSize(column) >= view->header()->sectionSizeHint(column);
                for (int row = 0; column > 0 && row < model->rowCount(root); ++row)
                    whole = whole &&
                            view->header()->sectionSize(column) >
                                metrics.horizontalAdvance(model->index(row, column, root).data().toString());
            }
            Screenshot(QStringLiteral("open-dialog"));
            ADialog->reject();
        });
        // No file x exists; the path serves to open the dialog in the test folder.
        QCOMPARE(AskQuestionnaireOpenName(nullptr, folder.filePath(QStringLiteral("x"))), std::nullopt);
        QCOMPARE(answer.Seen(), 1);
        QCOMPARE(folderType, QStringLiteral("Папка"));
        QVERIFY(whole);
    }

    // The code dialog shows its placeholder whole.
    void codeDialogPlaceholder() {
        TOrderCodeForm dialog(nullptr, QString(), [](const QString&) { return QString(); });
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* current = Find<QLineEdit>(&dialog, "CurrentEdit");
        // A line edit draws its placeholder only while its text is empty.
        QVERIFY(current->text().isEmpty());
        // The 4 pixels taken off allow for the space that a line edit keeps between its edge and
        // the text.
        QVERIFY(QFontMetrics(current->font()).horizontalAdvance(current->placeholderText()) <
                current->contentsRect().width() - 4);
        QTest::qWait(200);
        Screenshot(QStringLiteral("code-dialog"));
    }

    // «Подбор…» (Ctrl+F) opens framed within the screen's free area, with every row and its buttons in
    // reach; a value picked from a list's popup is required, and the totals follow.
    void findDialog() {
        TWindow window;
        QVERIFY(window.Active);
        bool inside = false, framed = false;
        QString totals, current;
        TModalAnswer<TFindForm> answer([&](TFindForm* ADialog) {
            // ManagedFrame comes first because it waits for the window to settle. Its rectangle is
            // valid even if no frame ever came, so Framed is asked as well.
            framed = ManagedFrame(*ADialog).isValid() && Framed(*ADialog);
            const QRect free = ADialog->screen()->availableGeometry();
            inside = free.contains(ADialog->frameGeometry());
            auto* list = Find<QComboBox>(ADialog, "List1");
            list->showPopup();
            QAbstractItemView* view = list->view();
            QTRY_VERIFY(view->isVisible());
            // Row 0 is the free item, so 400 А is the sixteenth current in the list.
            const QModelIndex amps400 = view->model()->index(16, 0); // the free item, then 16 А … 400 А
            // visualRect is relative to the visible part of the list, so the row must be scrolled
            // into view before its centre is clicked. The click goes to the viewport, which
            // receives the mouse events of an item view.
            view->scrollTo(amps400);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(amps400).center());
            // The popup closes once the choice is taken; the combo box and the totals are read
            // after that.
            QTRY_VERIFY(!view->isVisible());
            current = list->currentText();
            totals = Find<QLabel>(ADialog, "TotalsLabel")->text();
            QVERIFY(free.contains(OnScreen(Find<QPushButton>(ADialog, "CloseButton"))));
            Screenshot(QStringLiteral("find-dialog"));
            QTest::keyClick(ADialog, Qt::Key_Escape);
        });
        // The dialog is opened and answered within this call, so the answerer above has to be in
        // place already.
        PressCtrl(Find<QLineEdit>(&window.Form, "Edit1"), Qt::Key_F);
        QCOMPARE(answer.Seen(), 1);
        QVERIFY(framed);
        QVERIFY(inside);
        // Just the beginning is compared, since the number after it depends on the data.
        QVERIFY2(current.startsWith(QStringLiteral("400 А — вариантов: ")), qPrintable(current));
        QVERIFY2(totals.startsWith(QStringLiteral("Подходит конфигураций: ")), qPrintable(totals));
        // Choosing in the dialog and leaving it with Escape puts nothing into the main window's
        // results.
        QVERIFY(window.ResultsEmpty());
    }

    // Maximised, the button row is at the bottom edge: nothing empty below it.
    void maximised() {
        TWindow window;
        QVERIFY(window.Active);
        window.Form.showMaximized();
        QTRY_VERIFY(window.Form.isMaximized());
        // The maximised state can be reported before the new size arrives from the window manager,
        // so the size is waited for as well, and then the layout.
        QTRY_VERIFY(window.Form.height() > 600);
        QTest::qWait(300);
        const auto* buttons = Find<QWidget>(&window.Form, "Panel1");
        // QRect::bottom() is the last row inside the rectangle: a panel at y 700 and 40 high has
        // bottom 739. Adding 1 gives its edge, 740, and the form's border width must fill the rest
        // exactly.
        QCOMPARE(buttons->geometry().bottom() + 1 + TMainForm::BorderWidth, window.Form.height());
        Screenshot(QStringLiteral("maximised"));
    }

    // Without a Russian locale in the C library (LANG=C.UTF-8, no ru_RU installed): the characters stay
    // UTF-8, the X11 title property holds the title, Qt's texts and dates are Russian.
    void withoutRussianLocale() {
        // Needs an environment of its own, so in an ordinary run it is skipped, not failed.
        if (qEnvironmentVariable("RK38_LOCALE_CHECK") != QStringLiteral("1"))
            QSKIP("run by app_x11_tests_c_locale");
        QCOMPARE(QByteArray(nl_langinfo(CODESET)), QByteArray("UTF-8"));
        // qgetenv gives an empty array for a variable that is not set, as well as for an empty
        // one.
        QCOMPARE(qgetenv("LC_TIME"), QByteArray());
        TWindow window;
        QVERIFY(window.Active);
        // xprop asks the X server for the property, so the title is checked as other programs see
        // it and not as Qt remembers it.
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"),
                    {QStringLiteral("-id"), QString::number(window.Form.winId()), QStringLiteral("WM_NAME")});
        // False also when xprop could not be started, so a machine without it fails here.
        QVERIFY(xprop.waitForFinished(10000));
        const QString property = QString::fromUtf8(xprop.readAllStandardOutput());
        QVERIFY2(
            property.contains(QStringLiteral("\"Автоматические выключатели в литом корпусе серии РК38\"")),
            qPrintable(property));
        // Day 30 cannot be read as a month, so a format with the month first would be noticed.
        const QString date =
            QLocale::system().toString(QDateTime(QDate(2026, 12, 30), QTime(12, 0)), QLocale::ShortFormat);
        QCOMPARE(date, QStringLiteral("30.12.2026 12:00"));
    }

    // The menu of the recent files under "Открыть…", and the question after a crash.
    void recentFilesAndRestore() {
        TWindow window;
        QVERIFY(window.Active);
        auto* open = Find<QPushButton>(&window.Form, "OpenButton");
        QString first;
        // ChooseRecentFile returns only when its menu closes, so the look at the menu is scheduled
        // beforehand. If no popup is open after 300 ms, first stays empty and the comparison below
        // fails.
        QTimer::singleShot(300, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr)
                return;
            first = menu->actions().value(0)->text();
            Screenshot(QStringLiteral("recent-files"));
            // Closing the menu without a choice is what makes ChooseRecentFile return no value.
            menu->close();
        });
        const std::optional<QString> chosen = ChooseRecentFile(
            open, {{QStringLiteral("/home/user/Заказы/Опросный лист РК3802F25B1A7102BBBA.rk38.json"),
                    QStringLiteral("РК3802F25B1A7102BBBA")},
                   {QStringLiteral("/home/user/Заказы/половина.rk38.json"), QString()}});
        QCOMPARE(chosen, std::nullopt);
        // The entry for another file comes ahead of the recent files passed in.
        QCOMPARE(first, QStringLiteral("Другой файл…"));

        QString question;
        TModalAnswer<QMessageBox> answer([&](QMessageBox* ABox) {
            question = ABox->text();
            QTest::qWait(200);
            Screenshot(QStringLiteral("restore-question"));
            Find<QPushButton>(ABox, "NoButton")->click();
        });
        QVERIFY(!AskRestoreCopy(&window.Form));
        QCOMPARE(question,
                 QStringLiteral("Восстановить опросный лист, не сохранённый при прошлом завершении?"));
    }

#ifdef RK38_HAVE_PRINT
    // The print preview of the first worked example.
    void printPreview() {
        TFilledWindow window;
        QVERIFY(window.Active);
        window.TypeFields();
        QCOMPARE(window.Pick(OneModelConfiguration), QString());
        int pages = 0;
        TModalAnswer<QPrintPreviewDialog> answer([&](QPrintPreviewDialog* ADialog) {
            auto* widget = ADialog->findChild<QPrintPreviewWidget*>();
            // The preview lays out its pages after the dialog has opened, so the page count is
            // read after a pause.
            QTest::qWait(500);
            pages = widget->pageCount();
            Screenshot(QStringLiteral("print-preview"));
            ADialog->reject();
        });
        // The click returns once the preview is closed, which the answerer above does.
        QTest::mouseClick(Find<QPushButton>(&window.Form, "PrintButton"), Qt::LeftButton);
        QCOMPARE(answer.Seen(), 1);
        QCOMPARE(pages, 1);
    }
#endif

    void contextMenu() {
        TWindow window;
        auto* edit = Find<QLineEdit>(&window.Form, "Edit1");
        // Carries the position both in the edit's own and in screen coordinates. sendEvent
        // delivers it at once and does not take ownership, so the event can live on the stack.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 10), edit->mapToGlobal(QPoint(20, 10)));
        QApplication::sendEvent(edit, &event);
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QTRY_VERIFY(menu->isVisible());
        // A menu text can hold its shortcut after a tab character; section keeps the part before
        // it. The & marks the access key.
        QCOMPARE(menu->actions().value(0)->text().section(QLatin1Char('\t'), 0, 0),
                 QStringLiteral("&Отменить действие"));
        Screenshot(QStringLiteral("context-menu"));
        menu->close();
    }
};

// The locale as the program sets it up.
int main(int argc, char** argv) {
    // The order matters: QApplication reads the locale from the environment as it is constructed,
    // so the Russian one has to be set before it and the user's own put back after it. QTEST_MAIN
    // would leave no place for these steps.
    const TUserLocale userLocale = UseRussianSystemLocale();
    QApplication application(argc, argv);
    RestoreUserLocale(userLocale);
    TX11WindowTest test;
    // qExec returns a non-zero value when tests fail, which becomes the exit code seen by the test
    // runner.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_X11Window.moc"
