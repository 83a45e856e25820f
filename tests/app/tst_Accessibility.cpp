// What a screen reader learns of the window through Qt's accessibility interfaces (AT-SPI on Linux, UI
// Automation on Windows): the names and roles of the fields, each grid row as caption and value, its
// place and whether it has a list; the refusal hint and the drop-down. The AT-SPI tests (atspi/) check what
// a screen reader hears of them in a running window.

#include "AppTestSupport.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QLabel>
#include <QListWidget>
#include <QTableView>

using namespace AppTest;

namespace {

QAccessibleInterface* Accessible(QObject* AObject) {
    return QAccessible::queryAccessibleInterface(AObject);
}

} // namespace

class TAccessibilityTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void fieldNamesAndRoles_data() {
        QTest::addColumn<QByteArray>("control");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("role");
        QTest::newRow("Edit1") << QByteArray("Edit1") << QStringLiteral("Наименование организации")
                               << int(QAccessible::EditableText);
        QTest::newRow("Edit2") << QByteArray("Edit2") << QStringLiteral("Адрес и номер телефона организации")
                               << int(QAccessible::EditableText);
        QTest::newRow("Edit3") << QByteArray("Edit3") << QStringLiteral("ФИО контактного лица")
                               << int(QAccessible::EditableText);
        QTest::newRow("Edit4") << QByteArray("Edit4")
                               << QStringLiteral("Количество данного типоисполнения, шт.")
                               << int(QAccessible::SpinBox);
        QTest::newRow("Memo4") << QByteArray("Memo4")
                               << QStringLiteral("Дополнительные сведения (для заполнения)")
                               << int(QAccessible::EditableText);
        QTest::newRow("Memo1") << QByteArray("Memo1") << QStringLiteral("Описание")
                               << int(QAccessible::EditableText);
        QTest::newRow("Memo3") << QByteArray("Memo3") << QStringLiteral("Структурный состав")
                               << int(QAccessible::EditableText);
        QTest::newRow("Button1") << QByteArray("Button1") << QStringLiteral("Сохранить в pdf")
                                 << int(QAccessible::Button);
        QTest::newRow("Button3") << QByteArray("Button3") << QStringLiteral("Сбросить")
                                 << int(QAccessible::Button);
        QTest::newRow("Button2") << QByteArray("Button2") << QStringLiteral("Закрыть")
                                 << int(QAccessible::Button);
    }
    void fieldNamesAndRoles() {
        QFETCH(QByteArray, control);
        QFETCH(QString, name);
        QFETCH(int, role);
        TWindow window;
        QAccessibleInterface* field = Accessible(Find<QWidget>(&window.Form, control.constData()));
        QVERIFY(field != nullptr);
        QCOMPARE(field->text(QAccessible::Name), name);
        QCOMPARE(int(field->role()), role);
    }

    // Each row of both grids: caption and value (or «не выбрано»), its place, whether it has a list; the
    // grids by their band captions.
    void gridRows() {
        TWindow window;
        QVERIFY(window.Active);
        QCOMPARE(window.Pick(OneModelConfiguration, 2), QString());
        for (TInspectorGrid* grid : {window.Breakers, window.Accessories}) {
            auto* view = grid->findChild<QTableView*>();
            QAccessibleInterface* table = Accessible(view);
            QVERIFY(table != nullptr && table->tableInterface() != nullptr);
            QCOMPARE(table->text(QAccessible::Name), grid == window.Breakers
                                                         ? QStringLiteral("1 Автоматический выключатель *")
                                                         : QStringLiteral("2 Аксессуары *"));
            QCOMPARE(table->tableInterface()->rowCount(), grid->RowCount());
            for (int row = 0; row < grid->RowCount(); ++row) {
                QAccessibleInterface* cell = table->tableInterface()->cellAt(row, 1);
                QVERIFY(cell != nullptr);
                const QString value = CellText(grid, 1, row);
                QCOMPARE(cell->text(QAccessible::Name),
                         CellText(grid, 0, row) + QStringLiteral(": ") +
                             (value.isEmpty() ? QStringLiteral("не выбрано") : value));
                QCOMPARE(cell->text(QAccessible::Description),
                         QStringLiteral("%1, %2 из %3, есть список")
                             .arg(CellText(grid, 0, row).section(QLatin1Char(' '), 0, 0))
                             .arg(row + 1)
                             .arg(grid->RowCount()));
            }
        }
        QAccessibleInterface* rated =
            Accessible(window.Breakers->findChild<QTableView*>())->tableInterface()->cellAt(1, 1);
        QCOMPARE(rated->text(QAccessible::Description), QStringLiteral("1.2, 2 из 11, есть список"));
        QAccessibleInterface* motor =
            Accessible(window.Accessories->findChild<QTableView*>())->tableInterface()->cellAt(3, 1);
        QCOMPARE(motor->text(QAccessible::Name), QStringLiteral("2.4 Моторный привод: не выбрано"));
    }

    // The refusal hint is a notification, which a screen reader says as it appears, with the hint's
    // text; the drop-down is named by its row and its items by the values offered.
    void hintAndDropDown() {
        TWindow window;
        QVERIFY(window.Active);
        auto* edit = Find<QLineEdit>(&window.Form, "Edit1");
        edit->setFocus();
        TypeText(edit, QStringLiteral("ä"));
        auto* hint = window.Form.findChild<QLabel*>(QStringLiteral("Cp1251Hint"));
        QVERIFY(hint != nullptr && hint->isVisible());
        QAccessibleInterface* said = Accessible(hint);
        QCOMPARE(int(said->role()), int(QAccessible::Notification));
        QCOMPARE(
            said->text(QAccessible::Name),
            QStringLiteral("Символ «ä» (U+00E4) нельзя сохранить в опросном листе (кодировка Windows-1251)"));

        const QStringList offered = OpenList(window.Breakers, 0);
        auto* list = window.Breakers->findChild<QListWidget*>();
        QVERIFY(list != nullptr && list->isVisible());
        QAccessibleInterface* drop = Accessible(list);
        QCOMPARE(drop->text(QAccessible::Name), CellText(window.Breakers, 0, 0));
        QStringList items;
        for (int i = 0; i < drop->childCount(); ++i)
            items.append(drop->child(i)->text(QAccessible::Name));
        QCOMPARE(items, offered);
        QVERIFY(!offered.isEmpty());
        window.Breakers->CloseDropDown(-1);
    }
};

QTEST_MAIN(TAccessibilityTest)
#include "tst_Accessibility.moc"
