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
    static const QStringList Controls = {
        QStringLiteral("Edit1"),          QStringLiteral("Edit2"),          QStringLiteral("Edit3"),
        QStringLiteral("InspectorGrid1"), QStringLiteral("InspectorGrid2"), QStringLiteral("Edit4"),
        QStringLiteral("Memo1"),          QStringLiteral("Memo3"),          QStringLiteral("Button1"),
        QStringLiteral("Button3"),        QStringLiteral("Button2"),        QStringLiteral("Memo4"),
        QStringLiteral("Button4"),        QStringLiteral("Button5"),        QStringLiteral("Button6")};
    for (QWidget* W = QApplication::focusWidget(); W != nullptr && W != AForm; W = W->parentWidget()) {
        if (Controls.contains(W->objectName()))
            return W->objectName();
    }
    return QStringLiteral("(none)");
}

// AWidget's bounds in the window's coordinates.
QRect InForm(const QWidget* AForm, const QWidget* AWidget) {
    return {AWidget->mapTo(AForm, QPoint(0, 0)), AWidget->size()};
}

// Whether AWidget lies whole inside the visible part of the scrolling bands.
bool ShownWhole(const QWidget* AForm, const QWidget* AWidget) {
    const QWidget* View = Find<QScrollArea>(AForm, "BandScroll")->viewport();
    return View->rect().contains(QRect(AWidget->mapTo(View, QPoint(0, 0)), AWidget->size()));
}

void ShowAndActivate(QWidget& AForm) {
    AForm.show();
    AForm.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&AForm));
}

bool IsGrey(QRgb APixel) {
    return qAlpha(APixel) == 0 ||
           (std::abs(qRed(APixel) - qGreen(APixel)) <= 4 && std::abs(qGreen(APixel) - qBlue(APixel)) <= 4);
}

bool IsRed(QRgb APixel) {
    return qAlpha(APixel) == 255 && qRed(APixel) > 150 && qGreen(APixel) < 80 && qBlue(APixel) < 80;
}

} // namespace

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
        QTest::newRow("Button4") << QByteArray("Button4") << QStringLiteral("Код для заказа…");
        QTest::newRow("Button5") << QByteArray("Button5") << QStringLiteral("Открыть…");
        QTest::newRow("Button6") << QByteArray("Button6") << QStringLiteral("Сохранить данные…");
    }
    void captions() {
        QFETCH(QByteArray, control);
        QFETCH(QString, caption);
        TMainForm Form;
        const QWidget* Widget = Find<QWidget>(&Form, control.constData());
        if (const auto* Label = qobject_cast<const QLabel*>(Widget))
            QCOMPARE(Label->text(), caption);
        else
            QCOMPARE(Find<QPushButton>(&Form, control.constData())->text(), caption);
    }

    void lookAlikeLetters() {
        TMainForm Form;
        // "Сохранить в pdf": Cyrillic С and в, Latin pdf.
        const QString Save = Find<QPushButton>(&Form, "Button1")->text();
        QCOMPARE(Save.at(0).unicode(), char16_t(0x0421));
        QCOMPARE(Save.at(10).unicode(), char16_t(0x0432));
        QCOMPARE(Save.right(3), QLatin1String("pdf"));
        // The title's РК38 and the header's "А" are Cyrillic.
        const QString Title = Form.windowTitle();
        QCOMPARE(Title.right(4).at(0).unicode(), char16_t(0x0420));
        QCOMPARE(Title.right(4).at(1).unicode(), char16_t(0x041A));
        QCOMPARE(Title, QStringLiteral("Автоматические выключатели в литом корпусе серии РК38"));
        QCOMPARE(Find<QLabel>(&Form, "StaticText7")->text().at(3).unicode(), char16_t(0x0410));
    }

    void bands_data() {
        QTest::addColumn<QByteArray>("control");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("height");
        const std::pair<const char*, int> Bands[] = {
            {"StaticText1", 24}, {"Panel2", 85},          {"StaticText7", 24}, {"InspectorGrid1", 202},
            {"StaticText2", 24}, {"InspectorGrid2", 112}, {"Panel3", 35},      {"StaticText6", 24},
            {"Memo4", 70},       {"StaticText3", 24},     {"Memo1", 70},       {"StaticText5", 24},
            {"Memo3", 59},       {"Panel1", 35}};
        int Top = 8;
        for (const auto& [Name, Height] : Bands) {
            QTest::newRow(Name) << QByteArray(Name) << Top << Height;
            Top += Height;
        }
        QCOMPARE(Top, 8 + 812);
    }
    void bands() {
        QFETCH(QByteArray, control);
        QFETCH(int, top);
        QFETCH(int, height);
        TMainForm Form;
        Form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        QCOMPARE(InForm(&Form, Find<QWidget>(&Form, control.constData())), QRect(8, top, 968, height));
        QVERIFY(!Find<QScrollArea>(&Form, "BandScroll")->verticalScrollBar()->isVisible());
    }

    void windowFrame() {
        TMainForm Form;
        QCOMPARE(Form.size(), QSize(984, 828));
        QCOMPARE(Form.minimumSize(), QSize(984, 787));
        QCOMPARE(Form.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        QCOMPARE(Form.font().pixelSize(), 11);
        // MS Sans Serif, and Arial Unicode MS for the headers; Liberation Sans where they are missing.
        const auto Shown = [](const QStringList& AFaces) {
            for (const QString& Face : AFaces)
                if (QFontDatabase::hasFamily(Face))
                    return Face;
            return QStringLiteral("Liberation Sans");
        };
        QCOMPARE(QFontInfo(Form.font()).family(),
                 Shown({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif")}));
        QCOMPARE(Find<QLabel>(&Form, "StaticText1")->font().pixelSize(), 15);
        QCOMPARE(QFontInfo(Find<QLabel>(&Form, "StaticText1")->font()).family(),
                 Shown({QStringLiteral("Arial Unicode MS"), QStringLiteral("Arial")}));
        QCOMPARE(Find<QPlainTextEdit>(&Form, "Memo2")->font().pixelSize(), 16);

        // Shrinking stops at the minimum, where the button row still shows whole.
        Form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        Form.resize(700, 500);
        QCOMPARE(Form.size(), QSize(984, 787));
        QCOMPARE(InForm(&Form, Find<QWidget>(&Form, "Panel1")), QRect(8, 787 - 8 - 35, 968, 35));

        // Placed in the middle of the screen.
        Form.hide();
        TMainForm Fresh;
        Fresh.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Fresh));
        const QPoint Centre = Fresh.screen()->availableGeometry().center();
        const QPoint Offset = Fresh.frameGeometry().center() - Centre;
        QVERIFY2(std::abs(Offset.x()) <= 2 && std::abs(Offset.y()) <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(Offset.x()).arg(Offset.y())));
    }

    void panelControls_data() {
        QTest::addColumn<QByteArray>("control");
        QTest::addColumn<QRect>("bounds");
        QTest::newRow("Edit1") << QByteArray("Edit1") << QRect(217, 6, 737, 21);
        QTest::newRow("Edit2") << QByteArray("Edit2") << QRect(217, 31, 737, 21);
        QTest::newRow("Edit3") << QByteArray("Edit3") << QRect(217, 56, 737, 21);
        QTest::newRow("Label5") << QByteArray("Label5") << QRect(0, 4, 177, 26);
        QTest::newRow("Edit4") << QByteArray("Edit4") << QRect(435, 5, 121, 22);
        QTest::newRow("Memo2") << QByteArray("Memo2") << QRect(624, 4, 217, 23);
        QTest::newRow("TableIDLabel") << QByteArray("TableIDLabel") << QRect(904, 8, 64, 13);
        QTest::newRow("Button1") << QByteArray("Button1") << QRect(0, 8, 121, 25);
        QTest::newRow("Button3") << QByteArray("Button3") << QRect(128, 8, 75, 25);
        QTest::newRow("Button2") << QByteArray("Button2") << QRect(893, 8, 75, 25);
        // The commands added in the free part of the panel, between "Сбросить" and "Закрыть".
        QTest::newRow("Button4") << QByteArray("Button4") << QRect(216, 8, 121, 25);
        QTest::newRow("Button5") << QByteArray("Button5") << QRect(345, 8, 90, 25);
        QTest::newRow("Button6") << QByteArray("Button6") << QRect(443, 8, 121, 25);
    }
    void panelControls() {
        // Within Panel2 the places count from inside its one-pixel border.
        QFETCH(QByteArray, control);
        QFETCH(QRect, bounds);
        TMainForm Form;
        Form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        QCOMPARE(Find<QWidget>(&Form, control.constData())->geometry(), bounds);
    }

    // A window lower than the bands, as on a small screen (where the minimum follows the screen): the
    // button row stays whole at the bottom, the bands above it scroll to the focused control.
    void lowWindow_data() {
        QTest::addColumn<int>("height");
        QTest::newRow("minimum") << 787;
        QTest::newRow("1366x768 screen") << 700;
        QTest::newRow("very low") << 300;
    }
    void lowWindow() {
        QFETCH(int, height);
        TMainForm Form;
        ShowAndActivate(Form);
        Form.setMinimumSize(984, height);
        Form.resize(984, height);
        QTRY_COMPARE(Form.height(), height);
        QCOMPARE(InForm(&Form, Find<QWidget>(&Form, "Panel1")), QRect(8, height - 8 - 35, 968, 35));
        for (const char* Name : {"Button1", "Button3", "Button2"})
            QVERIFY(Form.rect().contains(InForm(&Form, Find<QPushButton>(&Form, Name))));
        auto* Scroll = Find<QScrollArea>(&Form, "BandScroll");
        QScrollBar* Bar = Scroll->verticalScrollBar();
        QVERIFY(Bar->isVisible());
        QVERIFY(Form.rect().contains(InForm(&Form, Bar)));
        QCOMPARE(Bar->maximum(), 777 - Scroll->viewport()->height());
        // The edits keep their width and still fit inside their panel beside the scroll bar.
        for (const char* Name : {"Edit1", "Edit2", "Edit3"}) {
            const auto* Edit = Find<QLineEdit>(&Form, Name);
            QCOMPARE(Edit->width(), 737);
            QVERIFY(Edit->geometry().right() < Find<QWidget>(&Form, "Panel2")->width() - 1);
        }

        // Tab on to the last band, and back to the first.
        Find<QPlainTextEdit>(&Form, "Memo3")->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(ShownWhole(&Form, Find<QWidget>(&Form, "Memo3")));
        QVERIFY(Bar->value() > 0);
        Find<QLineEdit>(&Form, "Edit1")->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(Bar->value(), 0);
    }

    void stateAfterStart() {
        TMainForm Form;
        Form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        for (const char* Name : {"Edit1", "Edit2", "Edit3"})
            QVERIFY(Find<QLineEdit>(&Form, Name)->text().isEmpty());
        for (const char* Name : {"Memo1", "Memo2", "Memo3", "Memo4"})
            QVERIFY(MemoText(&Form, Name).isEmpty());
        for (const char* Name : {"Memo1", "Memo2", "Memo3"})
            QVERIFY(Find<QPlainTextEdit>(&Form, Name)->isReadOnly());
        QVERIFY(!Find<QPlainTextEdit>(&Form, "Memo4")->isReadOnly());

        const auto* Quantity = Find<QSpinBox>(&Form, "Edit4");
        QCOMPARE(Quantity->value(), 1);
        QCOMPARE(Quantity->text(), QStringLiteral("1"));
        QCOMPARE(Quantity->minimum(), 1);
        QCOMPARE(Quantity->maximum(), 999999);

        QVERIFY(!Find<QPlainTextEdit>(&Form, "Memo2")->isVisible());
        QVERIFY(!Find<QLabel>(&Form, "TableIDLabel")->isVisible());
        QVERIFY(Find<QLabel>(&Form, "TableIDLabel")->text().isEmpty());
        QVERIFY(!Find<QPushButton>(&Form, "Button1")->isEnabled());

        TInspectorGrid* Breakers = BreakerGrid(&Form);
        TInspectorGrid* Accessories = AccessoryGrid(&Form);
        QCOMPARE(Breakers->RowCount(), 11);
        QCOMPARE(Accessories->RowCount(), 6);
        for (TInspectorGrid* Grid : {Breakers, Accessories}) {
            QCOMPARE(Grid->ColumnWidth(0), 480);
            QVERIFY(Grid->AlwaysEdit());
            QCOMPARE(ValueTexts(Grid), QStringList(Grid->RowCount(), QString()));
        }
        QCOMPARE(CellText(Breakers, 0, 0), QStringLiteral("1.1 Серия выключателя"));
        QCOMPARE(CellText(Breakers, 0, 10),
                 QStringLiteral("1.11 Блок выдержки времени расцепителя минимального напряжения"));
        QCOMPARE(CellText(Accessories, 0, 0), QStringLiteral("2.1 Крышки выводов"));
        QCOMPARE(CellText(Accessories, 0, 5), QStringLiteral("2.6 Трансформатор тока для нейтрали"));
        for (int Row = 0; Row < 11; ++Row)
            QCOMPARE(CellText(Breakers, 0, Row),
                     ToQString(rk38::BreakerRowCaptions[static_cast<std::size_t>(Row)]));
        for (int Row = 0; Row < 6; ++Row)
            QCOMPARE(CellText(Accessories, 0, Row),
                     ToQString(rk38::AccessoryRowCaptions[static_cast<std::size_t>(Row)]));
    }

    void saveButtonGlyph() {
        TMainForm Form;
        const auto* Save = Find<QPushButton>(&Form, "Button1");
        QCOMPARE(Save->iconSize(), QSize(16, 16));
        const QImage Normal =
            Save->icon().pixmap(16, 16, QIcon::Normal).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage Disabled =
            Save->icon().pixmap(16, 16, QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(Normal.size(), QSize(16, 16));
        QCOMPARE(Disabled.size(), QSize(16, 16));
        int Red = 0;
        int Opaque = 0;
        bool AllGrey = true;
        for (int Y = 0; Y < 16; ++Y) {
            for (int X = 0; X < 16; ++X) {
                Red += IsRed(Normal.pixel(X, Y)) ? 1 : 0;
                Opaque += qAlpha(Disabled.pixel(X, Y)) == 255 ? 1 : 0;
                AllGrey = AllGrey && IsGrey(Disabled.pixel(X, Y));
                // The twin has the same outline: transparent exactly where the red glyph is.
                QCOMPARE(qAlpha(Disabled.pixel(X, Y)) == 0, qAlpha(Normal.pixel(X, Y)) == 0);
            }
        }
        QVERIFY2(Red >= 60, qPrintable(QString::number(Red)));
        QVERIFY(Opaque >= 100);
        QVERIFY(AllGrey);
        // Around the sheet the picture is transparent.
        QCOMPARE(qAlpha(Normal.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(Normal.pixel(15, 0)), 0);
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
        TMainForm Form;
        Form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&Form));
        const int ValueColumn = BreakerGrid(&Form)->ColumnWidth(1);
        Form.resize(width, height);
        QTRY_COMPARE(Find<QWidget>(&Form, "Panel1")->width(), width - 16);

        for (const char* Band : {"StaticText1", "Panel2", "InspectorGrid1", "InspectorGrid2", "Panel3",
                                 "Memo4", "Memo1", "Memo3", "Panel1"}) {
            const QWidget* Widget = Find<QWidget>(&Form, Band);
            QCOMPARE(InForm(&Form, Widget).x(), 8);
            QCOMPARE(Widget->width(), width - 16);
        }
        // The bands keep their heights; only the width follows the window.
        QCOMPARE(Find<QWidget>(&Form, "InspectorGrid1")->height(), 202);
        QCOMPARE(InForm(&Form, Find<QWidget>(&Form, "Panel1")).y(), 785);
        for (const char* Edit : {"Edit1", "Edit2", "Edit3"})
            QCOMPARE(Find<QLineEdit>(&Form, Edit)->width(), 737);
        const auto* Close = Find<QPushButton>(&Form, "Button2");
        QCOMPARE(Close->x() + Close->width(), Find<QWidget>(&Form, "Panel1")->width());
        QCOMPARE(Close->y(), 8);
        QCOMPARE(Find<QPushButton>(&Form, "Button3")->x(), 128);
        for (TInspectorGrid* Grid : {BreakerGrid(&Form), AccessoryGrid(&Form)}) {
            QCOMPARE(Grid->ColumnWidth(0), 480);
            QTRY_COMPARE(Grid->ColumnWidth(1), ValueColumn + (width - 984));
        }
    }

    void tabOrder_data() {
        QTest::addColumn<bool>("saveEnabled");
        QTest::newRow("save disabled, as after start") << false;
        QTest::newRow("save enabled") << true;
    }
    void tabOrder() {
        QFETCH(bool, saveEnabled);
        TMainForm Form;
        ShowAndActivate(Form);
        if (saveEnabled) {
            QVERIFY(PickRows(BreakerGrid(&Form), true, OneModelConfiguration.Breakers).isEmpty());
            QVERIFY(PickRows(AccessoryGrid(&Form), false, OneModelConfiguration.Accessories).isEmpty());
            QVERIFY(Find<QPushButton>(&Form, "Button1")->isEnabled());
        }
        Find<QLineEdit>(&Form, "Edit1")->setFocus();
        QTRY_COMPARE(FocusOwner(&Form), QStringLiteral("Edit1"));

        QStringList Expected = {
            QStringLiteral("Edit2"),          QStringLiteral("Edit3"),   QStringLiteral("InspectorGrid1"),
            QStringLiteral("InspectorGrid2"), QStringLiteral("Edit4"),   QStringLiteral("Memo1"),
            QStringLiteral("Memo3"),          QStringLiteral("Button1"), QStringLiteral("Button3"),
            QStringLiteral("Button2"),        QStringLiteral("Memo4"),   QStringLiteral("Button4"),
            QStringLiteral("Button5"),        QStringLiteral("Button6"), QStringLiteral("Edit1")};
        if (!saveEnabled)
            Expected.removeAll(QStringLiteral("Button1"));
        QStringList Visited;
        for (qsizetype i = 0; i < Expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            Visited.append(FocusOwner(&Form));
        }
        QCOMPARE(Visited, Expected);
    }

    void initialFocus() {
        TMainForm Form;
        ShowAndActivate(Form);
        QTRY_COMPARE(FocusOwner(&Form), QStringLiteral("Edit1"));
    }

    void resetAfterUse() {
        TMainForm Form;
        ShowAndActivate(Form);
        TypeText(Find<QLineEdit>(&Form, "Edit1"), QStringLiteral("ООО «Ромашка»"));
        TypeText(Find<QLineEdit>(&Form, "Edit2"), QStringLiteral("Москва, 123"));
        TypeText(Find<QLineEdit>(&Form, "Edit3"), QStringLiteral("Иванов И.И."));
        TypeText(Find<QPlainTextEdit>(&Form, "Memo4"), QStringLiteral("строка"));
        Find<QSpinBox>(&Form, "Edit4")->setValue(25);
        QVERIFY(PickRows(BreakerGrid(&Form), true, OneModelConfiguration.Breakers).isEmpty());
        QVERIFY(PickRows(AccessoryGrid(&Form), false, OneModelConfiguration.Accessories).isEmpty());
        QVERIFY(!MemoText(&Form, "Memo1").isEmpty());
        QVERIFY(!Find<QLabel>(&Form, "TableIDLabel")->text().isEmpty());
        QVERIFY(Find<QPushButton>(&Form, "Button1")->isEnabled());

        auto* Address = Find<QLineEdit>(&Form, "Edit2");
        Address->setFocus();
        QTRY_COMPARE(FocusOwner(&Form), QStringLiteral("Edit2"));
        // The unsaved questionnaire is given up.
        int Asked = 0;
        Form.DocumentSeams().AskSaveChanges = [&Asked](QWidget*) {
            ++Asked;
            return TSaveChangesAnswer::Discard;
        };
        Find<QPushButton>(&Form, "Button3")->click();
        QCOMPARE(Asked, 1);

        for (const char* Name : {"Edit1", "Edit2", "Edit3"})
            QVERIFY(Find<QLineEdit>(&Form, Name)->text().isEmpty());
        for (const char* Name : {"Memo1", "Memo2", "Memo3", "Memo4"})
            QVERIFY(MemoText(&Form, Name).isEmpty());
        QCOMPARE(Find<QSpinBox>(&Form, "Edit4")->text(), QStringLiteral("1"));
        QCOMPARE(ValueTexts(BreakerGrid(&Form)), QStringList(11, QString()));
        QCOMPARE(ValueTexts(AccessoryGrid(&Form)), QStringList(6, QString()));
        QVERIFY(Find<QLabel>(&Form, "TableIDLabel")->text().isEmpty());
        QVERIFY(!Find<QPushButton>(&Form, "Button1")->isEnabled());
        QVERIFY(BreakerGrid(&Form)->AlwaysEdit());
        QVERIFY(AccessoryGrid(&Form)->AlwaysEdit());
        // The reset does not move the keyboard focus.
        QCOMPARE(FocusOwner(&Form), QStringLiteral("Edit2"));

        // The rows are free again: the series row offers its list, the rows below offer nothing.
        QCOMPARE(Offered(BreakerGrid(&Form), 0).size(), 5);
        QVERIFY(Offered(BreakerGrid(&Form), 1).isEmpty());
        QVERIFY(Offered(AccessoryGrid(&Form), 0).isEmpty());
    }

    void resetWhenEmpty() {
        TMainForm Form;
        ShowAndActivate(Form);
        Find<QPushButton>(&Form, "Button3")->setFocus();
        QTRY_COMPARE(FocusOwner(&Form), QStringLiteral("Button3"));
        const QImage Before = Form.grab().toImage();
        QTest::keyClick(Find<QPushButton>(&Form, "Button3"), Qt::Key_Space);
        QCOMPARE(Form.grab().toImage(), Before);
        QCOMPARE(FocusOwner(&Form), QStringLiteral("Button3"));
        QVERIFY(!Find<QPushButton>(&Form, "Button1")->isEnabled());
        QCOMPARE(ValueTexts(BreakerGrid(&Form)), QStringList(11, QString()));
    }

    void closeButton() {
        TMainForm Form;
        ShowAndActivate(Form);
        QTest::mouseClick(Find<QPushButton>(&Form, "Button2"), Qt::LeftButton);
        QVERIFY(!Form.isVisible());
    }

    void refusedCharacters_data() {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<int>("how"); // 0 typed, 1 pasted, 2 composed by an input method
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("kept");
        // Besides what Windows-1251 lacks, every control character but the tab: bell, form feed, DEL,
        // a C1 control and NUL.
        const QString Refused[] = {QStringLiteral("✓"),        QStringLiteral("ä"),
                                   QStringLiteral("中"),       QString::fromUcs4(U"\U0001F600", 1),
                                   QStringLiteral("ok✓ok"),    QStringLiteral("a\u0007b"),
                                   QStringLiteral("a\fb"),     QStringLiteral("a\u007Fb"),
                                   QStringLiteral("a\u0085b"), QString(QChar(0)) + QStringLiteral("b")};
        const QString Accepted[] = {QStringLiteral("€№ЁёЇїЎў«»—"),
                                    QStringLiteral("ООО «Ромашка», тел. 8-800"),
                                    QStringLiteral("тел.\t8-800")};
        const char* Fields[] = {"Edit1", "Edit2", "Edit3", "Memo4"};
        const char* Hows[] = {"typed", "pasted", "composed"};
        for (const char* Field : Fields) {
            for (int How = 0; How < 3; ++How) {
                for (const QString& Input : Refused) {
                    // Typing goes character by character; a mixed text is only pasted or composed.
                    if (How == 0 &&
                        (Input.size() > 2 || Input.front().unicode() < 0x20 || Input.back().unicode() < 0x20))
                        continue;
                    QTest::addRow("%s %s refused %s", Field, Hows[How], qPrintable(Input))
                        << QByteArray(Field) << How << Input << false;
                }
                for (const QString& Input : Accepted) {
                    // The Tab key moves the focus on: a tab comes into a field only by paste.
                    if (How == 0 && Input.contains(QLatin1Char('\t')))
                        continue;
                    QTest::addRow("%s %s accepted %s", Field, Hows[How], qPrintable(Input))
                        << QByteArray(Field) << How << Input << true;
                }
            }
        }
    }
    void refusedCharacters() {
        QFETCH(QByteArray, field);
        QFETCH(int, how);
        QFETCH(QString, input);
        QFETCH(bool, kept);
        TMainForm Form;
        ShowAndActivate(Form);
        QWidget* Field = Find<QWidget>(&Form, field.constData());
        Field->setFocus();
        TypeText(Field, QStringLiteral("Имя"));
        const auto Text = [Field] {
            if (const auto* Edit = qobject_cast<const QLineEdit*>(Field))
                return Edit->text();
            return static_cast<const QPlainTextEdit*>(Field)->toPlainText();
        };
        QCOMPARE(Text(), QStringLiteral("Имя"));

        if (how == 0) {
            TypeText(Field, input);
        } else if (how == 1) {
            QApplication::clipboard()->setText(input);
            QTest::keyClick(Field, Qt::Key_V, Qt::ControlModifier);
        } else {
            QInputMethodEvent Event;
            Event.setCommitString(input);
            QApplication::sendEvent(Field, &Event);
        }

        const auto* Hint = Form.findChild<QLabel*>(QStringLiteral("Cp1251Hint"));
        if (kept) {
            QCOMPARE(Text(), QStringLiteral("Имя") + input);
            QVERIFY(Hint == nullptr || !Hint->isVisible());
        } else {
            QCOMPARE(Text(), QStringLiteral("Имя"));
            QVERIFY(Hint != nullptr);
            QVERIFY(Hint->isVisible());
            const bool Control = std::any_of(input.begin(), input.end(), [](QChar C) {
                return C.unicode() < 0x20 || (C.unicode() >= 0x7F && C.unicode() <= 0x9F);
            });
            if (Control) {
                QVERIFY2(Hint->text().startsWith(QStringLiteral("Управляющий символ U+00")),
                         qPrintable(Hint->text()));
            } else {
                const char32_t First = FirstNonCp1251(input).value_or(0);
                QCOMPARE(Hint->text(), Cp1251RefusalText(First));
                QVERIFY(Hint->text().contains(QString::fromUcs4(&First, 1)));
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
        const QString OneLine(500, QLatin1Char('a'));
        for (const char* Field : {"Edit1", "Edit2", "Edit3"})
            QTest::addRow("%s at 500 characters", Field)
                << QByteArray(Field) << OneLine << QStringLiteral("b")
                << QStringLiteral("Допустимо не больше 500 символов, а в тексте 501 символ");
        QTest::addRow("Memo4 at 10000 characters")
            << QByteArray("Memo4") << QString(10000, QLatin1Char('a')) << QStringLiteral("b")
            << QStringLiteral("Допустимо не больше 10000 символов, а в тексте 10001 символ");
        QTest::addRow("Memo4 at 200 lines")
            << QByteArray("Memo4") << QString(199, QLatin1Char('\n')) << QStringLiteral("\n")
            << QStringLiteral("Допустимо не больше 200 строк, а в тексте 201 строка");
    }
    void fieldLimits() {
        QFETCH(QByteArray, field);
        QFETCH(QString, full);
        QFETCH(QString, more);
        QFETCH(QString, hint);
        TMainForm Form;
        ShowAndActivate(Form);
        QWidget* Field = Find<QWidget>(&Form, field.constData());
        auto* Edit = qobject_cast<QLineEdit*>(Field);
        auto* Memo = qobject_cast<QPlainTextEdit*>(Field);
        const auto Text = [&] { return Edit ? Edit->text() : Memo->toPlainText(); };
        Field->setFocus();
        // Up to the limit, typed or pasted, everything is taken.
        QApplication::clipboard()->setText(full);
        QTest::keyClick(Field, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Text(), full);
        if (more == QStringLiteral("\n"))
            QTest::keyClick(Field, Qt::Key_Return);
        else
            TypeText(Field, more);
        QCOMPARE(Text(), full);
        const auto* Hint = Form.findChild<QLabel*>(QStringLiteral("Cp1251Hint"));
        QVERIFY(Hint != nullptr && Hint->isVisible());
        QCOMPARE(Hint->text(), hint);
        // Removing a character makes room again.
        QTest::keyClick(Field, Qt::Key_Backspace);
        TypeText(Field, QStringLiteral("я"));
        QCOMPARE(Text().size(), full.size());
        QVERIFY(Text().endsWith(QStringLiteral("я")));
    }

    void refusalHintText() {
        QCOMPARE(
            Cp1251RefusalText(U'✓'),
            QStringLiteral("Символ «✓» (U+2713) нельзя сохранить в опросном листе (кодировка Windows-1251)"));
        QVERIFY(Cp1251RefusalText(U'\U0001F600').contains(QStringLiteral("«\U0001F600» (U+1F600)")));
        QCOMPARE(FirstNonCp1251(QStringLiteral("Ёё№€ abc")), std::nullopt);
        QCOMPARE(FirstNonCp1251(QStringLiteral("aΩb✓")), std::optional<char32_t>(U'Ω'));
        // A lone surrogate cannot be written either.
        QCOMPARE(FirstNonCp1251(QString(QChar(0xD800))), std::optional<char32_t>(U'\uFFFD'));
    }

    void screenshot() {
        // Set RK38_SCREENSHOT_DIR to look at the window as a user would.
        const QString Dir = qEnvironmentVariable("RK38_SCREENSHOT_DIR");
        if (Dir.isEmpty())
            QSKIP("RK38_SCREENSHOT_DIR not set");
        TMainForm Form;
        ShowAndActivate(Form);
        TypeText(Find<QLineEdit>(&Form, "Edit1"), QStringLiteral("ООО «Ромашка»"));
        Find<QPushButton>(&Form, "Button3")->setFocus();
        QVERIFY(Form.grab().save(QDir(Dir).filePath(QStringLiteral("rk38-start.png"))));
        QVERIFY(PickRows(BreakerGrid(&Form), true, OneModelConfiguration.Breakers).isEmpty());
        QVERIFY(PickRows(AccessoryGrid(&Form), false, OneModelConfiguration.Accessories).isEmpty());
        QVERIFY(Form.grab().save(QDir(Dir).filePath(QStringLiteral("rk38-complete.png"))));
        Form.DocumentSeams().AskSaveChanges = [](QWidget*) { return TSaveChangesAnswer::Discard; };
        Find<QPushButton>(&Form, "Button3")->click();
        Find<QPushButton>(&Form, "Button3")->setFocus();
        QVERIFY(Form.grab().save(QDir(Dir).filePath(QStringLiteral("rk38-reset.png"))));
        QImage Glyphs(32, 16, QImage::Format_ARGB32);
        Glyphs.fill(Qt::transparent);
        QPainter Painter(&Glyphs);
        Painter.drawImage(0, 0, PdfGlyph(true));
        Painter.drawImage(16, 0, PdfGlyph(false));
        Painter.end();
        QVERIFY(Glyphs.scaled(256, 128).save(QDir(Dir).filePath(QStringLiteral("rk38-glyphs.png"))));
    }
};

QTEST_MAIN(TMainFormTest)
#include "tst_MainForm.moc"
