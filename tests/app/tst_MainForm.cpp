// The main window as a user meets it: its bands, texts and controls after start, after a reset and
// when resized; the keyboard order; the typed fields that keep to Windows-1251; closing it.

#include "AppTestSupport.h"

#include "app/Cp1251Input.h"
#include "app/PdfGlyph.h"

#include <QClipboard>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QIcon>
#include <QImage>
#include <QInputMethodEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

using namespace AppTest;

namespace {

// What the focus names as it moves: the control of the window that holds the focused widget.
QString FocusOwner(const QWidget* AForm) {
    // A control that is in the tab order but not in this list would be reported as "(none)", or as
    // a listed control around it, so a new tab stop has to be entered here as well as in tabOrder.
    static const QStringList controls = {
        QStringLiteral("Edit1"),           QStringLiteral("Edit2"),          QStringLiteral("Edit3"),
        QStringLiteral("InspectorGrid1"),  QStringLiteral("InspectorGrid2"), QStringLiteral("Edit4"),
        QStringLiteral("Memo1"),           QStringLiteral("Memo3"),          QStringLiteral("Button1"),
        QStringLiteral("Button3"),         QStringLiteral("Button2"),        QStringLiteral("Memo4"),
        QStringLiteral("OrderCodeButton"), QStringLiteral("OpenButton"),     QStringLiteral("SaveDataButton"),
        QStringLiteral("ProjectButton"),   QStringLiteral("PrintButton"),    QStringLiteral("FindButton")};
    // The walk starts at the focused widget and climbs through its parents, so an editor inside a
    // grid or the line edit inside a spin box counts as the grid or the spin box. It ends at the
    // form, or at once when nothing has the focus, and then the answer is "(none)".
    for (QWidget* w = QApplication::focusWidget(); w != nullptr && w != AForm; w = w->parentWidget()) {
        if (controls.contains(w->objectName()))
            return w->objectName();
    }
    return QStringLiteral("(none)");
}

// AWidget's bounds in the window's coordinates.
QRect InForm(const QWidget* AForm, const QWidget* AWidget) {
    // mapTo needs AForm to be an ancestor of AWidget; it adds up the offsets of the parents
    // between them, so a widget inside a panel or the scrolling bands is measured like a direct
    // child.
    return {AWidget->mapTo(AForm, QPoint(0, 0)), AWidget->size()};
}

// Whether AWidget lies whole inside the visible part of the scrolling bands.
bool ShownWhole(const QWidget* AForm, const QWidget* AWidget) {
    // Positions relative to the viewport shift as the bands scroll: a widget scrolled off above
    // gets a negative y, and contains() then fails. A widget that shows in part fails too.
    const QWidget* view = Find<QScrollArea>(AForm, "BandScroll")->viewport();
    return view->rect().contains(QRect(AWidget->mapTo(view, QPoint(0, 0)), AWidget->size()));
}

// QVERIFY leaves a function with a bare return, so this helper has to return void. Tests that send
// keys or ask for the focus go through here, because a window gets the keyboard focus only once it
// is active.
void ShowAndActivate(QWidget& AForm) {
    AForm.show();
    AForm.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&AForm));
}

// A fully transparent pixel counts as grey, since its colour does not show. Otherwise red and
// green, and green and blue, may differ by up to 4: (120, 124, 128) passes, (120, 126, 126) does
// not.
bool IsGrey(QRgb APixel) {
    return qAlpha(APixel) == 0 ||
           (std::abs(qRed(APixel) - qGreen(APixel)) <= 4 && std::abs(qGreen(APixel) - qBlue(APixel)) <= 4);
}

// Half-transparent pixels at smoothed edges do not count, as the alpha must be the full 255.
bool IsRed(QRgb APixel) {
    return qAlpha(APixel) == 255 && qRed(APixel) > 150 && qGreen(APixel) < 80 && qBlue(APixel) < 80;
}

} // namespace

// The tests build their windows on the stack, so no window state passes from one test to the next;
// what they do share is the application object and the clipboard. Controls are found by object
// name, which makes those names part of what is tested. A slot whose name ends in _data fills the
// table for the slot named without the ending, which then runs once for each row.
class TMainFormTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Closing a window must not end the test program's event loops.
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void captions_data() {
        QTest::addColumn<QByteArray>("control");
        QTest::addColumn<QString>("caption");
        // The blank at the start of a band caption is part of the expected text, and so is the
        // line break in Label5: the comparison is exact.
        QTest::newRow("StaticText1") << QByteArray("StaticText1")
                                     << QStringLiteral(" Данные организации, заполнившей опросный лист");
        QTest::newRow("StaticText7") << QByteArray("StaticText7")
                                     << QStringLiteral(" 1 Автоматический выключатель *");
        QTest::newRow("StaticText2") << QByteArray("StaticText2") << QStringLiteral(" 2 Аксессуары *");
        QTest::newRow("StaticText6") << QByteArray("StaticText6")
                                     << QStringLiteral(" Дополнительные сведения (для заполнения)");
        QTest::newRow("StaticText3") << QByteArray("StaticText3") << QStringLiteral(" Описание");
        QTest::newRow("StaticText5") << QByteArray("StaticText5") << QStringLiteral(" Структурный состав");
        QTest::newRow("Label1") << QByteArray("Label1") << QStringLiteral("Наименование организации");
        QTest::newRow("Label2") << QByteArray("Label2")
                                << QStringLiteral("Адрес и номер телефона организации");
        QTest::newRow("Label3") << QByteArray("Label3") << QStringLiteral("ФИО контактного лица");
        QTest::newRow("Label4") << QByteArray("Label4")
                                << QStringLiteral("Количество данного типоисполнения, шт.");
        QTest::newRow("Label5") << QByteArray("Label5")
                                << QStringLiteral("* Необходимо заполнить все поля!\n** В разработке");
        QTest::newRow("Button1") << QByteArray("Button1") << QStringLiteral("Сохранить в pdf");
        QTest::newRow("Button3") << QByteArray("Button3") << QStringLiteral("Сбросить");
        QTest::newRow("Button2") << QByteArray("Button2") << QStringLiteral("Закрыть");
        QTest::newRow("OrderCodeButton")
            << QByteArray("OrderCodeButton") << QStringLiteral("Код для заказа…");
        QTest::newRow("OpenButton") << QByteArray("OpenButton") << QStringLiteral("Открыть…");
        QTest::newRow("SaveDataButton")
            << QByteArray("SaveDataButton") << QStringLiteral("Сохранить данные…");
        QTest::newRow("PrintButton") << QByteArray("PrintButton") << QStringLiteral("Печать…");
        QTest::newRow("FindButton") << QByteArray("FindButton") << QStringLiteral("Подбор…");
    }
    void captions() {
        QFETCH(QByteArray, control);
        QFETCH(QString, caption);
        TMainForm form;
        const QWidget* widget = Find<QWidget>(&form, control.constData());
        // The same table serves labels and buttons: a control that is no QLabel is looked up again
        // as a push button.
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            QCOMPARE(label->text(), caption);
        else
            QCOMPARE(Find<QPushButton>(&form, control.constData())->text(), caption);
    }

    void lookAlikeLetters() {
        TMainForm form;
        // "Сохранить в pdf": Cyrillic С and в, Latin pdf.
        const QString save = Find<QPushButton>(&form, "Button1")->text();
        // Cyrillic and Latin letters that look the same cannot be told apart by reading a literal,
        // so the code points are pinned by number. Index 10 is the lone "в": nine letters fill 0
        // to 8, and the blank is 9.
        QCOMPARE(save.at(0).unicode(), char16_t(0x0421));
        QCOMPARE(save.at(10).unicode(), char16_t(0x0432));
        QCOMPARE(save.right(3), QLatin1String("pdf"));
        // The title's РК38 and the header's "А" are Cyrillic.
        const QString title = form.windowTitle();
        // right(4) cuts "РК38" off the end of the title, so index 0 is Р and index 1 is К. The
        // whole title is compared after that, but its literal alone would not show a reader which
        // alphabet it uses.
        QCOMPARE(title.right(4).at(0).unicode(), char16_t(0x0420));
        QCOMPARE(title.right(4).at(1).unicode(), char16_t(0x041A));
        QCOMPARE(title, QStringLiteral("Автоматические выключатели в литом корпусе серии РК38"));
        // Index 3, because the caption starts with a blank, the digit 1 and another blank.
        QCOMPARE(Find<QLabel>(&form, "StaticText7")->text().at(3).unicode(), char16_t(0x0410));
    }

    void bands_data() {
        QTest::addColumn<QByteArray>("control");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("height");
        const std::pair<const char*, int> bands[] = {
            {"StaticText1", 24}, {"Panel2", 85},          {"StaticText7", 24}, {"InspectorGrid1", 202},
            {"StaticText2", 24}, {"InspectorGrid2", 112}, {"Panel3", 35},      {"StaticText6", 24},
            {"Memo4", 70},       {"StaticText3", 24},     {"Memo1", 70},       {"StaticText5", 24},
            {"Memo3", 59},       {"Panel1", 35}};
        // The bands stand without gaps below a margin of 8, so each top is the sum of the heights
        // before it: StaticText1 at 8, Panel2 at 8 + 24 = 32, StaticText7 at 32 + 85 = 117. A
        // changed height therefore moves the expected top of each later band.
        int top = 8;
        for (const auto& [name, height] : bands) {
            QTest::newRow(name) << QByteArray(name) << top << height;
            top += height;
        }
        // This checks the table itself: the 14 heights add up to 812, and 8 + 812 + 8 is the
        // window height of 828. Without Panel1 (35) they make 777, the number the scrolling and
        // resizing tests use.
        QCOMPARE(top, 8 + 812);
    }
    void bands() {
        QFETCH(QByteArray, control);
        QFETCH(int, top);
        QFETCH(int, height);
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The width of 968 is the window's 984 less a margin of 8 on both sides.
        QCOMPARE(InForm(&form, Find<QWidget>(&form, control.constData())), QRect(8, top, 968, height));
        // At the starting height the bands just fit: 828 less the margins of 16 and the button row
        // of 35 leaves 777, so a scroll bar here would mean that some band has grown.
        QVERIFY(!Find<QScrollArea>(&form, "BandScroll")->verticalScrollBar()->isVisible());
    }

    void windowFrame() {
        TMainForm form;
        QCOMPARE(form.size(), QSize(984, 828));
        // The minimum is 41 pixels below the starting height, so the bands above the button row
        // already have to scroll at the minimum.
        QCOMPARE(form.minimumSize(), QSize(984, 787));
        QCOMPARE(form.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        QCOMPARE(form.font().pixelSize(), 11);
        // MS Sans Serif, and Arial Unicode MS for the headers; Liberation Sans where they are missing.
        const auto shown = [](const QStringList& AFaces) {
            // The first family that is installed wins, so the expectation follows the machine the
            // test runs on. The order of the names matters where several of them are present.
            for (const QString& face : AFaces)
                if (QFontDatabase::hasFamily(face))
                    return face;
            return QStringLiteral("Liberation Sans");
        };
        // QFontInfo tells which family is really used, while the font itself would give back the
        // name that was asked for, installed or not.
        QCOMPARE(QFontInfo(form.font()).family(),
                 shown({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif")}));
        QCOMPARE(Find<QLabel>(&form, "StaticText1")->font().pixelSize(), 15);
        QCOMPARE(QFontInfo(Find<QLabel>(&form, "StaticText1")->font()).family(),
                 shown({QStringLiteral("Arial Unicode MS"), QStringLiteral("Arial")}));
        QCOMPARE(Find<QPlainTextEdit>(&form, "Memo2")->font().pixelSize(), 16);

        // Shrinking stops at the minimum, where the button row still shows whole.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Both numbers lie below the minimum, so Qt holds the window at 984 x 787. The button row
        // then starts at 787 - 8 - 35 = 744.
        form.resize(700, 500);
        QCOMPARE(form.size(), QSize(984, 787));
        QCOMPARE(InForm(&form, Find<QWidget>(&form, "Panel1")), QRect(8, 787 - 8 - 35, 968, 35));

        // Placed in the middle of the screen.
        form.hide();
        // The first window has been shown and resized, so the centring is measured on a new one
        // that still has its starting size.
        TMainForm fresh;
        fresh.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fresh));
        const QPoint centre = fresh.screen()->availableGeometry().center();
        // The frame with its title bar is what must be centred, not the client area. Two pixels of
        // play cover the rounding of the centres when a size is even.
        const QPoint offset = fresh.frameGeometry().center() - centre;
        QVERIFY2(std::abs(offset.x()) <= 2 && std::abs(offset.y()) <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(offset.x()).arg(offset.y())));
    }

    // The labels beside the fields take the room of their texts, as their size hints give it, at their
    // places inside the panels' borders.
    void labelsFitTheirTexts() {
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The first element spells out the pair type, from which the list's type is deduced; that
        // lets the others stand as bare braces.
        for (const auto& [name, place] : {std::pair<const char*, QPoint>{"Label1", {9, 10}},
                                          {"Label2", {9, 34}},
                                          {"Label3", {9, 60}},
                                          {"Label4", {216, 8}}}) {
            const auto* label = Find<QLabel>(&form, name);
            // A label smaller than its hint would cut its text off, and a larger one could reach
            // into the field beside it. Taking the hint as the measure keeps the test independent
            // of the font's real widths.
            QCOMPARE(label->size(), label->sizeHint());
            QCOMPARE(label->pos(), place);
        }
    }

    // A band's caption shows as a label framed by a sunken panel a pixel wide.
    void headersLookAsFramedLabels() {
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        for (const char* name :
             {"StaticText1", "StaticText7", "StaticText2", "StaticText6", "StaticText3", "StaticText5"}) {
            auto* header = Find<QLabel>(&form, name);
            // This label is a reference drawing: it borrows text, font, palette, alignment and
            // size from the header, so the two pictures can differ only in how the frame and the
            // text are drawn.
            QLabel framed(header->text());
            // Plain text is set because a QLabel by default guesses from the text whether it is
            // rich text.
            framed.setTextFormat(Qt::PlainText);
            framed.setFrameStyle(QFrame::Panel | QFrame::Sunken);
            framed.setLineWidth(1);
            framed.setFont(header->font());
            framed.setPalette(header->palette());
            framed.setAlignment(header->alignment());
            framed.resize(header->size());
            // Both pictures are brought to RGB32 first, as images of different formats do not
            // compare equal and the alpha channel is of no interest here.
            QCOMPARE(header->grab().toImage().convertToFormat(QImage::Format_RGB32),
                     framed.grab().toImage().convertToFormat(QImage::Format_RGB32));
        }
    }

    void panelControls_data() {
        QTest::addColumn<QByteArray>("control");
        QTest::addColumn<QRect>("bounds");
        // The three fields stand 25 pixels apart and end at 217 + 737 = 954, which leaves 14
        // pixels of the 968 wide panel free on the right. The low window needs that room for its
        // scroll bar.
        QTest::newRow("Edit1") << QByteArray("Edit1") << QRect(217, 6, 737, 21);
        QTest::newRow("Edit2") << QByteArray("Edit2") << QRect(217, 31, 737, 21);
        QTest::newRow("Edit3") << QByteArray("Edit3") << QRect(217, 56, 737, 21);
        QTest::newRow("Label5") << QByteArray("Label5") << QRect(0, 4, 177, 26);
        QTest::newRow("Edit4") << QByteArray("Edit4") << QRect(435, 5, 121, 22);
        // Memo2 and TableIDLabel are not visible after start, but geometry() answers for hidden
        // widgets too, so their places are held like the others.
        QTest::newRow("Memo2") << QByteArray("Memo2") << QRect(624, 4, 217, 23);
        QTest::newRow("TableIDLabel") << QByteArray("TableIDLabel") << QRect(904, 8, 64, 13);
        QTest::newRow("Button1") << QByteArray("Button1") << QRect(0, 8, 121, 25);
        QTest::newRow("Button3") << QByteArray("Button3") << QRect(128, 8, 75, 25);
        // 893 + 75 = 968, the full width of the button row: the closing button ends flush with the
        // panel's right edge.
        QTest::newRow("Button2") << QByteArray("Button2") << QRect(893, 8, 75, 25);
        // The commands added in the free part of the panel, between "Сбросить" and "Закрыть".
        QTest::newRow("OrderCodeButton") << QByteArray("OrderCodeButton") << QRect(216, 8, 121, 25);
        // Neighbours here are 8 pixels apart: OrderCodeButton ends at 216 + 121 = 337 and this one
        // starts at 345; it ends at 435 and SaveDataButton starts at 443. A wider button needs the
        // ones after it moved.
        QTest::newRow("OpenButton") << QByteArray("OpenButton") << QRect(345, 8, 90, 25);
        QTest::newRow("SaveDataButton") << QByteArray("SaveDataButton") << QRect(443, 8, 121, 25);
        QTest::newRow("PrintButton") << QByteArray("PrintButton") << QRect(670, 8, 90, 25);
        QTest::newRow("FindButton") << QByteArray("FindButton") << QRect(768, 8, 90, 25);
    }
    void panelControls() {
        // Within Panel2 the places count from inside its one-pixel border.
        QFETCH(QByteArray, control);
        QFETCH(QRect, bounds);
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // geometry() counts from the parent widget, not from the window, unlike the bounds that
        // InForm gives for the bands.
        QCOMPARE(Find<QWidget>(&form, control.constData())->geometry(), bounds);
    }

    // A window lower than the bands, as on a small screen (where the minimum follows the screen): the
    // button row stays whole at the bottom, the bands above it scroll to the focused control.
    void lowWindow_data() {
        QTest::addColumn<int>("height");
        // Even the form's own minimum is a scrolling case: the button row starts at 744, which
        // leaves at most 736 pixels below the top margin for 777 pixels of bands.
        QTest::newRow("minimum") << 787;
        QTest::newRow("1366x768 screen") << 700;
        QTest::newRow("very low") << 300;
    }
    void lowWindow() {
        QFETCH(int, height);
        TMainForm form;
        ShowAndActivate(form);
        // The minimum has to go down first. With the form's own 787 in force, the resize to 700 or
        // 300 would stop at 787.
        form.setMinimumSize(984, height);
        form.resize(984, height);
        // The new size may reach the window through the window system after resize() has returned,
        // so the check polls instead of reading once.
        QTRY_COMPARE(form.height(), height);
        // At a height of 300 the row starts at 257: it hangs on the bottom edge of the window and
        // takes no part in the scrolling.
        QCOMPARE(InForm(&form, Find<QWidget>(&form, "Panel1")), QRect(8, height - 8 - 35, 968, 35));
        for (const char* name : {"Button1", "Button3", "Button2"})
            QVERIFY(form.rect().contains(InForm(&form, Find<QPushButton>(&form, name))));
        auto* scroll = Find<QScrollArea>(&form, "BandScroll");
        QScrollBar* bar = scroll->verticalScrollBar();
        QVERIFY(bar->isVisible());
        QVERIFY(form.rect().contains(InForm(&form, bar)));
        // 777 is the height of the bands without the button row. The bar's range is what the
        // viewport cannot show: a viewport 400 high would give 377. Less would hide the end of the
        // last band, more would scroll into empty space.
        QCOMPARE(bar->maximum(), 777 - scroll->viewport()->height());
        // The edits keep their width and still fit inside their panel beside the scroll bar.
        for (const char* name : {"Edit1", "Edit2", "Edit3"}) {
            const auto* edit = Find<QLineEdit>(&form, name);
            QCOMPARE(edit->width(), 737);
            // right() is the last pixel inside the field, here 217 + 737 - 1 = 953, and the
            // panel's own last column is its border. The panel must therefore stay at least 955
            // wide, so the scroll bar may take no more than 13 of its 968 pixels.
            QVERIFY(edit->geometry().right() < Find<QWidget>(&form, "Panel2")->width() - 1);
        }

        // Tab on to the last band, and back to the first.
        Find<QPlainTextEdit>(&form, "Memo3")->setFocus(Qt::TabFocusReason);
        // The focus change must scroll the band into view whole, not just its edge. The wait
        // allows for scrolling that happens in the event loop.
        QTRY_VERIFY(ShownWhole(&form, Find<QWidget>(&form, "Memo3")));
        QVERIFY(bar->value() > 0);
        Find<QLineEdit>(&form, "Edit1")->setFocus(Qt::TabFocusReason);
        // The bar must come back to 0 exactly. Scrolling just far enough to show Edit1 could stop
        // short of that and leave the header above the field out of view.
        QTRY_COMPARE(bar->value(), 0);
    }

    void stateAfterStart() {
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        for (const char* name : {"Edit1", "Edit2", "Edit3"})
            QVERIFY(Find<QLineEdit>(&form, name)->text().isEmpty());
        for (const char* name : {"Memo1", "Memo2", "Memo3", "Memo4"})
            QVERIFY(MemoText(&form, name).isEmpty());
        for (const char* name : {"Memo1", "Memo2", "Memo3"})
            QVERIFY(Find<QPlainTextEdit>(&form, name)->isReadOnly());
        QVERIFY(!Find<QPlainTextEdit>(&form, "Memo4")->isReadOnly());

        // Value and text are checked apart, because a spin box can show a prefix, a suffix or a
        // special text that its value does not tell.
        const auto* quantity = Find<QSpinBox>(&form, "Edit4");
        QCOMPARE(quantity->value(), 1);
        QCOMPARE(quantity->text(), QStringLiteral("1"));
        QCOMPARE(quantity->minimum(), 1);
        QCOMPARE(quantity->maximum(), 999999);

        // This says something only because the form has been shown: in a hidden window isVisible()
        // is false for the children whatever their own state.
        QVERIFY(!Find<QPlainTextEdit>(&form, "Memo2")->isVisible());
        QVERIFY(!Find<QLabel>(&form, "TableIDLabel")->isVisible());
        QVERIFY(Find<QLabel>(&form, "TableIDLabel")->text().isEmpty());
        QVERIFY(!Find<QPushButton>(&form, "Button1")->isEnabled());

        TInspectorGrid* breakers = BreakerGrid(&form);
        TInspectorGrid* accessories = AccessoryGrid(&form);
        QCOMPARE(breakers->RowCount(), 11);
        QCOMPARE(accessories->RowCount(), 6);
        for (TInspectorGrid* grid : {breakers, accessories}) {
            // The grids share the caption column's width, so that their value columns line up one
            // above the other.
            QCOMPARE(grid->ColumnWidth(0), 480);
            QVERIFY(grid->AlwaysEdit());
            QCOMPARE(ValueTexts(grid), QStringList(grid->RowCount(), QString()));
        }
        // CellText takes the column before the row, and rows count from zero: row 10 holds caption
        // 1.11. These literals pin the first and last captions; the loops below compare with the
        // rk38 tables and would still pass if a table changed.
        QCOMPARE(CellText(breakers, 0, 0), QStringLiteral("1.1 Серия выключателя"));
        QCOMPARE(CellText(breakers, 0, 10),
                 QStringLiteral("1.11 Блок выдержки времени расцепителя минимального напряжения"));
        QCOMPARE(CellText(accessories, 0, 0), QStringLiteral("2.1 Крышки выводов"));
        QCOMPARE(CellText(accessories, 0, 5), QStringLiteral("2.6 Трансформатор тока для нейтрали"));
        for (int row = 0; row < 11; ++row)
            QCOMPARE(CellText(breakers, 0, row),
                     ToQString(rk38::BreakerRowCaptions[static_cast<std::size_t>(row)]));
        for (int row = 0; row < 6; ++row)
            QCOMPARE(CellText(accessories, 0, row),
                     ToQString(rk38::AccessoryRowCaptions[static_cast<std::size_t>(row)]));
    }

    void saveButtonGlyph() {
        TMainForm form;
        const auto* save = Find<QPushButton>(&form, "Button1");
        QCOMPARE(save->iconSize(), QSize(16, 16));
        // ARGB32 holds colours not multiplied by alpha, so the colour and alpha tests can read the
        // channels as they are.
        const QImage normal =
            save->icon().pixmap(16, 16, QIcon::Normal).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage disabled =
            save->icon().pixmap(16, 16, QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
        // The loops below read 16 x 16 pixels from both pictures, so the sizes are settled first;
        // a smaller picture would be read outside its bounds.
        QCOMPARE(normal.size(), QSize(16, 16));
        QCOMPARE(disabled.size(), QSize(16, 16));
        int red = 0;
        int opaque = 0;
        bool allGrey = true;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                red += IsRed(normal.pixel(x, y)) ? 1 : 0;
                opaque += qAlpha(disabled.pixel(x, y)) == 255 ? 1 : 0;
                allGrey = allGrey && IsGrey(disabled.pixel(x, y));
                // The twin has the same outline: transparent exactly where the red glyph is.
                QCOMPARE(qAlpha(disabled.pixel(x, y)) == 0, qAlpha(normal.pixel(x, y)) == 0);
            }
        }
        // Lower bounds are used, not exact counts, so a small change to the drawing does not break
        // the test. On failure the message gives the number of red pixels found, out of 256.
        QVERIFY2(red >= 60, qPrintable(QString::number(red)));
        // Without this count allGrey would prove little: IsGrey accepts transparent pixels, so an
        // empty picture would pass it.
        QVERIFY(opaque >= 100);
        QVERIFY(allGrey);
        // Around the sheet the picture is transparent.
        QCOMPARE(qAlpha(normal.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(normal.pixel(15, 0)), 0);
    }

    void resizing_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("as laid out") << 984 << 828;
        QTest::newRow("wider") << 1300 << 828;
        QTest::newRow("much wider and higher") << 1800 << 1100;
    }
    void resizing() {
        QFETCH(int, width);
        QFETCH(int, height);
        TMainForm form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Taken before the resize as the measure for the value column. Its starting width is not
        // written as a number here, only how much it must grow.
        const int valueColumn = BreakerGrid(&form)->ColumnWidth(1);
        form.resize(width, height);
        // Once the last row has its new width the layout has run, and the checks that follow can
        // read positions without waiting.
        QTRY_COMPARE(Find<QWidget>(&form, "Panel1")->width(), width - 16);

        for (const char* band : {"StaticText1", "Panel2", "InspectorGrid1", "InspectorGrid2", "Panel3",
                                 "Memo4", "Memo1", "Memo3", "Panel1"}) {
            const QWidget* widget = Find<QWidget>(&form, band);
            QCOMPARE(InForm(&form, widget).x(), 8);
            QCOMPARE(widget->width(), width - 16);
        }
        // The bands keep their heights but the last, which takes what the window has beyond its layout:
        // the button row stays at the bottom edge, with nothing empty below it.
        QCOMPARE(Find<QWidget>(&form, "InspectorGrid1")->height(), 202);
        // At a height of 1100 the last band gets 59 + 272 = 331 pixels. At 828 the term is zero,
        // so the first row of the table checks the plain layout with the same formula.
        QCOMPARE(Find<QWidget>(&form, "Memo3")->height(), 59 + height - 828);
        // The top of the last band stays at 726 whatever the window's height, since the bands
        // above it do not grow.
        QCOMPARE(InForm(&form, Find<QWidget>(&form, "Memo3")).y(), 8 + 777 - 59);
        // 785 is where the row starts in a window of 828; at 1100 it starts at 1057, and 1057 + 35
        // + 8 gives 1100 again.
        QCOMPARE(InForm(&form, Find<QWidget>(&form, "Panel1")).y(), 785 + height - 828);
        QCOMPARE(InForm(&form, Find<QWidget>(&form, "Panel1")).y() + 35 + 8, height);
        for (const char* edit : {"Edit1", "Edit2", "Edit3"})
            QCOMPARE(Find<QLineEdit>(&form, edit)->width(), 737);
        const auto* close = Find<QPushButton>(&form, "Button2");
        // The closing button moves with the right edge while the buttons on the left stay, so in a
        // wider window the free room opens between them.
        QCOMPARE(close->x() + close->width(), Find<QWidget>(&form, "Panel1")->width());
        QCOMPARE(close->y(), 8);
        QCOMPARE(Find<QPushButton>(&form, "Button3")->x(), 128);
        for (TInspectorGrid* grid : {BreakerGrid(&form), AccessoryGrid(&form)}) {
            QCOMPARE(grid->ColumnWidth(0), 480);
            // The value column takes the whole gain in width: at 1300 it grows by 316 while the
            // captions keep 480. The column may be set after the bands have been laid out, hence
            // the wait.
            QTRY_COMPARE(grid->ColumnWidth(1), valueColumn + (width - 984));
        }
    }

    void tabOrder_data() {
        QTest::addColumn<bool>("saveEnabled");
        QTest::newRow("save disabled, as after start") << false;
        QTest::newRow("save enabled") << true;
    }
    void tabOrder() {
        QFETCH(bool, saveEnabled);
        TMainForm form;
        ShowAndActivate(form);
        if (saveEnabled) {
            // The breakers are picked before the accessories: while the breaker rows are empty the
            // first accessory row offers nothing, as resetAfterUse shows. Picking both is what
            // enables "Сохранить в pdf".
            QVERIFY(PickRows(BreakerGrid(&form), true, OneModelConfiguration.Breakers).isEmpty());
            QVERIFY(PickRows(AccessoryGrid(&form), false, OneModelConfiguration.Accessories).isEmpty());
            QVERIFY(Find<QPushButton>(&form, "Button1")->isEnabled());
        }
        Find<QLineEdit>(&form, "Edit1")->setFocus();
        QTRY_COMPARE(FocusOwner(&form), QStringLiteral("Edit1"));

        // The list starts with the stop after Edit1 and ends with Edit1, so it also proves that
        // the circle closes. A grid is one stop, whatever its number of rows. The read-only Memo1
        // and Memo3 are stops too, while Memo4 comes after the buttons although it stands above
        // Memo1 on the form.
        QStringList expected = {QStringLiteral("Edit2"),          QStringLiteral("Edit3"),
                                QStringLiteral("InspectorGrid1"), QStringLiteral("InspectorGrid2"),
                                QStringLiteral("Edit4"),          QStringLiteral("Memo1"),
                                QStringLiteral("Memo3"),          QStringLiteral("Button1"),
                                QStringLiteral("Button3"),        QStringLiteral("OrderCodeButton"),
                                QStringLiteral("OpenButton"),     QStringLiteral("SaveDataButton"),
                                QStringLiteral("ProjectButton"),  QStringLiteral("PrintButton"),
                                QStringLiteral("FindButton"),     QStringLiteral("Button2"),
                                QStringLiteral("Memo4"),          QStringLiteral("Edit1")};
#ifndef RK38_HAVE_PRINT
        // In a build without printing PrintButton is no stop. When the save button is disabled as
        // well, the second removal below finds nothing to remove, which does no harm.
        expected.removeAll(QStringLiteral("PrintButton"));
#endif
        // "Печать…" is enabled with "Сохранить в pdf".
        if (!saveEnabled) {
            // Tab passes over disabled widgets, so these two drop out and the circle is shorter.
            expected.removeAll(QStringLiteral("Button1"));
            expected.removeAll(QStringLiteral("PrintButton"));
        }
        QStringList visited;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            // The key goes to whatever holds the focus at that moment, so each step starts where
            // the last one ended. One wrong stop shows in the visited list together with those
            // after it.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited.append(FocusOwner(&form));
        }
        QCOMPARE(visited, expected);
    }

    void initialFocus() {
        TMainForm form;
        ShowAndActivate(form);
        // No test code sets the focus here, so the form itself must choose the first field when it
        // is activated.
        QTRY_COMPARE(FocusOwner(&form), QStringLiteral("Edit1"));
    }

    void resetAfterUse() {
        TMainForm form;
        ShowAndActivate(form);
        TypeText(Find<QLineEdit>(&form, "Edit1"), QStringLiteral("ООО «Ромашка»"));
        TypeText(Find<QLineEdit>(&form, "Edit2"), QStringLiteral("Москва, 123"));
        TypeText(Find<QLineEdit>(&form, "Edit3"), QStringLiteral("Иванов И.И."));
        TypeText(Find<QPlainTextEdit>(&form, "Memo4"), QStringLiteral("строка"));
        Find<QSpinBox>(&form, "Edit4")->setValue(25);
        QVERIFY(PickRows(BreakerGrid(&form), true, OneModelConfiguration.Breakers).isEmpty());
        QVERIFY(PickRows(AccessoryGrid(&form), false, OneModelConfiguration.Accessories).isEmpty());
        // These checks make sure that there is something to reset; without them the checks after
        // the click could pass on a window that had stayed empty.
        QVERIFY(!MemoText(&form, "Memo1").isEmpty());
        QVERIFY(!Find<QLabel>(&form, "TableIDLabel")->text().isEmpty());
        QVERIFY(Find<QPushButton>(&form, "Button1")->isEnabled());

        auto* address = Find<QLineEdit>(&form, "Edit2");
        address->setFocus();
        QTRY_COMPARE(FocusOwner(&form), QStringLiteral("Edit2"));
        // The unsaved questionnaire is given up.
        int asked = 0;
        // The seam answers in place of a dialog, which would wait for a user, and counts the
        // calls. The reset must ask exactly once and go ahead on Discard.
        form.DocumentSeams().AskSaveChanges = [&asked](QWidget*) {
            ++asked;
            return TSaveChangesAnswer::Discard;
        };
        // click() presses the button without giving it the focus, as a mouse might. If the focus
        // leaves Edit2, the reset itself has moved it.
        Find<QPushButton>(&form, "Button3")->click();
        QCOMPARE(asked, 1);

        for (const char* name : {"Edit1", "Edit2", "Edit3"})
            QVERIFY(Find<QLineEdit>(&form, name)->text().isEmpty());
        for (const char* name : {"Memo1", "Memo2", "Memo3", "Memo4"})
            QVERIFY(MemoText(&form, name).isEmpty());
        QCOMPARE(Find<QSpinBox>(&form, "Edit4")->text(), QStringLiteral("1"));
        QCOMPARE(ValueTexts(BreakerGrid(&form)), QStringList(11, QString()));
        QCOMPARE(ValueTexts(AccessoryGrid(&form)), QStringList(6, QString()));
        QVERIFY(Find<QLabel>(&form, "TableIDLabel")->text().isEmpty());
        QVERIFY(!Find<QPushButton>(&form, "Button1")->isEnabled());
        QVERIFY(BreakerGrid(&form)->AlwaysEdit());
        QVERIFY(AccessoryGrid(&form)->AlwaysEdit());
        // The reset does not move the keyboard focus.
        QCOMPARE(FocusOwner(&form), QStringLiteral("Edit2"));

        // The rows are free again: the series row offers its list, the rows below offer nothing.
        QCOMPARE(Offered(BreakerGrid(&form), 0).size(), 5);
        QVERIFY(Offered(BreakerGrid(&form), 1).isEmpty());
        QVERIFY(Offered(AccessoryGrid(&form), 0).isEmpty());
    }

    void resetWhenEmpty() {
        TMainForm form;
        ShowAndActivate(form);
        Find<QPushButton>(&form, "Button3")->setFocus();
        QTRY_COMPARE(FocusOwner(&form), QStringLiteral("Button3"));
        // The picture is taken after the button has the focus, since its focus mark would
        // otherwise count as a change. Comparing whole pictures also catches changes that the
        // checks below do not name.
        const QImage before = form.grab().toImage();
        QTest::keyClick(Find<QPushButton>(&form, "Button3"), Qt::Key_Space);
        QCOMPARE(form.grab().toImage(), before);
        QCOMPARE(FocusOwner(&form), QStringLiteral("Button3"));
        QVERIFY(!Find<QPushButton>(&form, "Button1")->isEnabled());
        QCOMPARE(ValueTexts(BreakerGrid(&form)), QStringList(11, QString()));
    }

    void closeButton() {
        TMainForm form;
        ShowAndActivate(form);
        QTest::mouseClick(Find<QPushButton>(&form, "Button2"), Qt::LeftButton);
        // Checked straight after the click with no wait: closing an untouched window has to be
        // finished when the click returns.
        QVERIFY(!form.isVisible());
    }

    void refusedCharacters_data() {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<int>("how"); // 0 typed, 1 pasted, 2 composed by an input method
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("kept");
        // Besides what Windows-1251 lacks, every control character but the tab: bell, form feed, DEL,
        // a C1 control and NUL.
        const QString refused[] = {QStringLiteral("✓"),        QStringLiteral("ä"),
                                   QStringLiteral("中"),       QString::fromUcs4(U"\U0001F600", 1),
                                   QStringLiteral("ok✓ok"),    QStringLiteral("a\u0007b"),
                                   QStringLiteral("a\fb"),     QStringLiteral("a\u007Fb"),
                                   QStringLiteral("a\u0085b"), QString(QChar(0)) + QStringLiteral("b")};
        const QString accepted[] = {QStringLiteral("€№ЁёЇїЎў«»—"),
                                    QStringLiteral("ООО «Ромашка», тел. 8-800"),
                                    QStringLiteral("тел.\t8-800")};
        const char* fields[] = {"Edit1", "Edit2", "Edit3", "Memo4"};
        const char* hows[] = {"typed", "pasted", "composed"};
        // Four fields, three ways of entry: typing leaves 4 refused and 2 accepted inputs, pasting
        // and composing take all 13. That makes 32 rows for a field and 128 in all.
        for (const char* field : fields) {
            for (int how = 0; how < 3; ++how) {
                // Up to two code units may be typed, because U+1F600 is one character but a
                // surrogate pair in a QString. "ok✓ok" is out by its length; NUL with "b" has just
                // two units and is out by its first, which lies below 0x20.
                for (const QString& input : refused) {
                    // Typing goes character by character; a mixed text is only pasted or composed.
                    if (how == 0 &&
                        (input.size() > 2 || input.front().unicode() < 0x20 || input.back().unicode() < 0x20))
                        continue;
                    QTest::addRow("%s %s refused %s", field, hows[how], qPrintable(input))
                        << QByteArray(field) << how << input << false;
                }
                for (const QString& input : accepted) {
                    // The Tab key moves the focus on: a tab comes into a field only by paste.
                    if (how == 0 && input.contains(QLatin1Char('\t')))
                        continue;
                    QTest::addRow("%s %s accepted %s", field, hows[how], qPrintable(input))
                        << QByteArray(field) << how << input << true;
                }
            }
        }
    }
    void refusedCharacters() {
        QFETCH(QByteArray, field);
        QFETCH(int, how);
        QFETCH(QString, input);
        QFETCH(bool, kept);
        TMainForm form;
        ShowAndActivate(form);
        QWidget* fieldWidget = Find<QWidget>(&form, field.constData());
        fieldWidget->setFocus();
        // The field holds text beforehand, so a refusal can be seen to leave the old text alone
        // and not to empty the field.
        TypeText(fieldWidget, QStringLiteral("Имя"));
        const auto text = [fieldWidget] {
            if (const auto* edit = qobject_cast<const QLineEdit*>(fieldWidget))
                return edit->text();
            // The cast needs no check: the fields in the table are line edits except Memo4, which
            // is a QPlainTextEdit.
            return static_cast<const QPlainTextEdit*>(fieldWidget)->toPlainText();
        };
        QCOMPARE(text(), QStringLiteral("Имя"));

        if (how == 0) {
            TypeText(fieldWidget, input);
        } else if (how == 1) {
            // The paste goes through the clipboard and the key, the way a user's does, so it also
            // passes the field's own handling of pasted text.
            QApplication::clipboard()->setText(input);
            QTest::keyClick(fieldWidget, Qt::Key_V, Qt::ControlModifier);
        } else {
            // A commit string is how an input method hands over finished text. It comes as one
            // event without key presses, so a filter on keys alone would let it through. sendEvent
            // delivers it before returning.
            QInputMethodEvent event;
            event.setCommitString(input);
            QApplication::sendEvent(fieldWidget, &event);
        }

        // findChild may give null here, and for accepted input that is as good as a hidden label:
        // the hint need not exist until something has been refused.
        const auto* hint = form.findChild<QLabel*>(QStringLiteral("Cp1251Hint"));
        if (kept) {
            QCOMPARE(text(), QStringLiteral("Имя") + input);
            QVERIFY(hint == nullptr || !hint->isVisible());
        } else {
            // A refusal covers the whole input: of "ok✓ok" not even the letters that fit are
            // taken.
            QCOMPARE(text(), QStringLiteral("Имя"));
            QVERIFY(hint != nullptr);
            QVERIFY(hint->isVisible());
            // The range below 0x20 includes the tab, but a tab never gets here, since none of the
            // refused inputs contains one.
            const bool control = std::any_of(input.begin(), input.end(), [](QChar C) {
                return C.unicode() < 0x20 || (C.unicode() >= 0x7F && C.unicode() <= 0x9F);
            });
            if (control) {
                QVERIFY2(hint->text().startsWith(QStringLiteral("Управляющий символ U+00")),
                         qPrintable(hint->text()));
            } else {
                // The hint names the first character that does not fit, as a whole code point: for
                // U+1F600 it must hold the full pair and not one half of it.
                const char32_t first = FirstNonCp1251(input).value_or(0);
                QCOMPARE(hint->text(), Cp1251RefusalText(first));
                QVERIFY(hint->text().contains(QString::fromUcs4(&first, 1)));
            }
        }
    }

    // Each field takes as much as the questionnaire allows, and one character more is refused with a
    // hint that says the limit.
    void fieldLimits_data() {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("more");
        QTest::addColumn<QString>("hint");
        const QString oneLine(500, QLatin1Char('a'));
        for (const char* field : {"Edit1", "Edit2", "Edit3"})
            QTest::addRow("%s at 500 characters", field)
                << QByteArray(field) << oneLine << QStringLiteral("b")
                << QStringLiteral("Допустимо не больше 500 символов, а в тексте 501 символ");
        QTest::addRow("Memo4 at 10000 characters")
            << QByteArray("Memo4") << QString(10000, QLatin1Char('a')) << QStringLiteral("b")
            << QStringLiteral("Допустимо не больше 10000 символов, а в тексте 10001 символ");
        // A text has one line more than it has line breaks: 199 breaks make 200 lines, and the
        // next makes 201. With 199 characters the limit of 10000 is far off, so the line limit
        // alone is tested here; the row above has a single line and tests the other limit.
        QTest::addRow("Memo4 at 200 lines")
            << QByteArray("Memo4") << QString(199, QLatin1Char('\n')) << QStringLiteral("\n")
            << QStringLiteral("Допустимо не больше 200 строк, а в тексте 201 строка");
    }
    void fieldLimits() {
        QFETCH(QByteArray, field);
        QFETCH(QString, full);
        QFETCH(QString, more);
        QFETCH(QString, hint);
        TMainForm form;
        ShowAndActivate(form);
        QWidget* fieldWidget = Find<QWidget>(&form, field.constData());
        auto* edit = qobject_cast<QLineEdit*>(fieldWidget);
        auto* memo = qobject_cast<QPlainTextEdit*>(fieldWidget);
        // Just one of the two pointers is set, as the field is either a line edit or a memo.
        const auto text = [&] { return edit ? edit->text() : memo->toPlainText(); };
        fieldWidget->setFocus();
        // Up to the limit, typed or pasted, everything is taken.
        QApplication::clipboard()->setText(full);
        QTest::keyClick(fieldWidget, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(text(), full);
        // A line break is entered with the Return key, as a user would do it, and not as typed
        // text.
        if (more == QStringLiteral("\n"))
            QTest::keyClick(fieldWidget, Qt::Key_Return);
        else
            TypeText(fieldWidget, more);
        QCOMPARE(text(), full);
        const auto* hintLabel = form.findChild<QLabel*>(QStringLiteral("Cp1251Hint"));
        QVERIFY(hintLabel != nullptr && hintLabel->isVisible());
        // The hint counts the text as it would have been with the extra character, 501 for a limit
        // of 500, although the field still holds 500.
        QCOMPARE(hintLabel->text(), hint);
        // Removing a character makes room again.
        QTest::keyClick(fieldWidget, Qt::Key_Backspace);
        TypeText(fieldWidget, QStringLiteral("я"));
        // Backspace takes the last character and "я" fills its place, so the length is the same
        // again. In the case of 200 lines it takes a line break: 198 breaks and a letter are again
        // 199 characters, but 199 lines. "я" takes two bytes in UTF-8, so the limit counts
        // characters.
        QCOMPARE(text().size(), full.size());
        QVERIFY(text().endsWith(QStringLiteral("я")));
    }

    void refusalHintText() {
        QCOMPARE(
            Cp1251RefusalText(U'✓'),
            QStringLiteral("Символ «✓» (U+2713) нельзя сохранить в опросном листе (кодировка Windows-1251)"));
        // A character beyond U+FFFF is shown whole and with five hex digits, not as two surrogates
        // of four.
        QVERIFY(Cp1251RefusalText(U'\U0001F600').contains(QStringLiteral("«\U0001F600» (U+1F600)")));
        QCOMPARE(FirstNonCp1251(QStringLiteral("Ёё№€ abc")), std::nullopt);
        // Two characters here do not fit; the search stops at the first one from the left.
        QCOMPARE(FirstNonCp1251(QStringLiteral("aΩb✓")), std::optional<char32_t>(U'Ω'));
        // A lone surrogate cannot be written either.
        QCOMPARE(FirstNonCp1251(QString(QChar(0xD800))), std::optional<char32_t>(U'\uFFFD'));
    }

    void screenshot() {
        // Set RK38_SCREENSHOT_DIR to look at the window as a user would.
        const QString dir = qEnvironmentVariable("RK38_SCREENSHOT_DIR");
        // The test writes files, so it runs only on request. The directory must already exist:
        // save() creates none, and its false would fail the test.
        if (dir.isEmpty())
            QSKIP("RK38_SCREENSHOT_DIR not set");
        TMainForm form;
        ShowAndActivate(form);
        TypeText(Find<QLineEdit>(&form, "Edit1"), QStringLiteral("ООО «Ромашка»"));
        // With the focus on a button there is no text cursor in the picture.
        Find<QPushButton>(&form, "Button3")->setFocus();
        QVERIFY(form.grab().save(QDir(dir).filePath(QStringLiteral("rk38-start.png"))));
        QVERIFY(PickRows(BreakerGrid(&form), true, OneModelConfiguration.Breakers).isEmpty());
        QVERIFY(PickRows(AccessoryGrid(&form), false, OneModelConfiguration.Accessories).isEmpty());
        QVERIFY(form.grab().save(QDir(dir).filePath(QStringLiteral("rk38-complete.png"))));
        // The form has been filled by now, so the reset below would ask about saving; the answer
        // is given here and no dialog waits.
        form.DocumentSeams().AskSaveChanges = [](QWidget*) { return TSaveChangesAnswer::Discard; };
        Find<QPushButton>(&form, "Button3")->click();
        Find<QPushButton>(&form, "Button3")->setFocus();
        QVERIFY(form.grab().save(QDir(dir).filePath(QStringLiteral("rk38-reset.png"))));
        QImage glyphs(32, 16, QImage::Format_ARGB32);
        // A new QImage holds undefined pixels, so it is cleared before the glyphs are painted onto
        // it.
        glyphs.fill(Qt::transparent);
        QPainter painter(&glyphs);
        painter.drawImage(0, 0, PdfGlyph(true));
        painter.drawImage(16, 0, PdfGlyph(false));
        // The painter has to let go of the image before it is scaled and saved. Scaling from 32 x
        // 16 to 256 x 128 makes each pixel 8 wide and 8 high, so single pixels can be judged by
        // eye.
        painter.end();
        QVERIFY(glyphs.scaled(256, 128).save(QDir(dir).filePath(QStringLiteral("rk38-glyphs.png"))));
    }
};

// This supplies main() with an application object and runs the private slots. The class with
// Q_OBJECT stands in a source file, so the generated .moc has to be included after it, or the link
// would lack its meta-object.
QTEST_MAIN(TMainFormTest)
#include "tst_MainForm.moc"
