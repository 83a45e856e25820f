// The breaker grid as the user works it: what each drop-down offers, what a pick clears, and what a
// dismissed list leaves alone.

#include "AppTestSupport.h"

using namespace AppTest;

namespace {

// The window, with the label that names the table the last lookup used.
struct TBreakerWindow : TWindow {
    // Completes the single-model configuration; the accessory rows only once every breaker row is set.
    bool Complete() {
        // PickRows returns an empty result on success, so && leaves the accessory grid untouched
        // when a breaker row could not be picked.
        return PickRows(Breakers, true, OneModelConfiguration.Breakers).isEmpty() &&
               PickRows(Accessories, false, OneModelConfiguration.Accessories).isEmpty();
    }
    QString TableLabel() const { return Find<QLabel>(&Form, "TableIDLabel")->text(); }
};

} // namespace

// Each test builds its own window, so no pick carries over from one test or data row to the next.
// Breaker rows are 0 to 10 and accessory rows 0 to 5; a row offers values only once the rows it
// depends on are set, which is why the tests pick from the top down.
class TBreakerRowsTest : public QObject {
    Q_OBJECT
private slots:
    // The tests create and destroy windows all the time; by default Qt would ask the application
    // to quit when the last visible one closes.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void offersBeforeAnyPick() {
        TBreakerWindow w;
        QCOMPARE(Offered(w.Breakers, 0), BreakerTexts(0, {0, 1, 2, 3, 4}));
        QCOMPARE(Offered(w.Breakers, 0).at(3),
                 QStringLiteral("Серия РК38-16 для защиты распределительных сетей"));
        // These rows depend on the series in row 0, so with nothing picked their lists are empty.
        // The row number is the failure message.
        for (int row = 1; row <= 10; ++row)
            QVERIFY2(Offered(w.Breakers, row).isEmpty(), qPrintable(QString::number(row)));
        // No table was found, so the hidden table label stays empty.
        QVERIFY(w.TableLabel().isEmpty());
    }

    void currentsOfTheSeries() {
        TBreakerWindow w;
        QVERIFY(PickText(w.Breakers, 0, QStringLiteral("Серия РК38-16 для защиты распределительных сетей")));
        const QStringList currents = Offered(w.Breakers, 1);
        QCOMPARE(currents,
                 (QStringList{QStringLiteral("630 А"), QStringLiteral("800 А"), QStringLiteral("1000 А"),
                              QStringLiteral("1250 А"), QStringLiteral("1600 А")}));
        // The ampere sign is the Cyrillic А.
        QCOMPARE(currents.front().back().unicode(), char16_t(0x0410));
        // The series alone is not enough for row 2: it also needs the current of row 1, which is
        // still unset.
        QVERIFY(Offered(w.Breakers, 2).isEmpty());
    }

    // The series and the capacities are positions in the lists of rows 0 and 2, while the current
    // is the text as offered. The labels are compared exactly, including the two spaces in "4
    // (11)".
    void capacitiesOfTheTable_data() {
        QTest::addColumn<int>("series");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("capacities");
        QTest::addColumn<QString>("label");
        QTest::newRow("series 1 at 250 А") << 1 << QStringLiteral("250 А") << BreakerTexts(2, {2, 3, 4, 5, 6})
                                           << QStringLiteral("2.1--2.4 для 250А (7)");
        QTest::newRow("series 3 at 630 А")
            << 3 << QStringLiteral("630 А") << BreakerTexts(2, {2, 3, 4}) << QStringLiteral("4  (11)");
        QTest::newRow("series 0 at 400 А")
            << 0 << QStringLiteral("400 А") << BreakerTexts(2, {7, 8}) << QStringLiteral("1.2 (2)");
    }
    void capacitiesOfTheTable() {
        QFETCH(int, series);
        QFETCH(QString, current);
        QFETCH(QStringList, capacities);
        QFETCH(QString, label);
        TBreakerWindow w;
        QVERIFY(PickText(w.Breakers, 0, BreakerValue(0, series)));
        QVERIFY(PickText(w.Breakers, 1, current));
        // Picking the current looks nothing up; opening row 2 does.
        QVERIFY(w.TableLabel().isEmpty());
        // This must run before the label is compared, because opening the list performs the lookup
        // that fills the label.
        QCOMPARE(Offered(w.Breakers, 2), capacities);
        QCOMPARE(w.TableLabel(), label);
        // Row 2 was opened but nothing was picked in it, so the rows below still have nothing to
        // offer.
        for (int row = 3; row <= 10; ++row)
            QVERIFY(Offered(w.Breakers, row).isEmpty());
    }

    void tableLabelFollowsTheLastLookup() {
        TBreakerWindow w;
        QVERIFY(PickRows(w.Breakers, true, {1, 13}).isEmpty());
        // Called for its side effect: the offered values are ignored, only the lookup matters.
        Offered(w.Breakers, 2);
        QCOMPARE(w.TableLabel(), QStringLiteral("2.1--2.4 для 250А (7)"));
        QVERIFY(PickText(w.Breakers, 1, QStringLiteral("400 А")));
        // The current is now 400 А but the label still names the 250 А table, since a pick alone
        // looks nothing up.
        QCOMPARE(w.TableLabel(), QStringLiteral("2.1--2.4 для 250А (7)"));
        // Rows 2 to 4 are unset, yet opening a lower row looks the table up as well, so the label
        // moves on to 400 А.
        Offered(w.Breakers, 5);
        QCOMPARE(w.TableLabel(), QStringLiteral("2.3+2.4 для 400А (8)"));
        // A lookup that finds nothing leaves the label alone.
        QVERIFY(PickText(w.Breakers, 0, BreakerValue(0, 3)));
        // The new series has cleared the current in row 1, so there is no table to find.
        Offered(w.Breakers, 2);
        QCOMPARE(w.TableLabel(), QStringLiteral("2.3+2.4 для 400А (8)"));
    }

    // With sameValue the row gets the value it already has. That counts as a pick too and clears
    // everything below.
    void pickClearsBelow_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("sameValue");
        QTest::newRow("new series") << 0 << false;
        QTest::newRow("same series") << 0 << true;
        QTest::newRow("same number of poles") << 3 << true;
        QTest::newRow("new shunt trip in row 8") << 8 << false;
        QTest::newRow("same delay block in row 10") << 10 << true;
    }
    void pickClearsBelow() {
        QFETCH(int, row);
        QFETCH(bool, sameValue);
        TBreakerWindow w;
        // The window must start complete, with results shown and saving enabled; otherwise the
        // checks for cleared rows would pass without proving anything.
        QVERIFY(w.Complete());
        QVERIFY(w.Save->isEnabled());
        QVERIFY(!w.ResultsEmpty());
        const QStringList before = ValueTexts(w.Breakers);

        const QStringList items = OpenList(w.Breakers, row);
        // The position of the present value in the offered list, or -1 if it is not there. For a
        // new value the first other item is taken: position 3 becomes 0, position 0 becomes 1. The
        // range check below catches a value that is not offered and a list with only one item.
        auto index = items.indexOf(before[row]);
        if (!sameValue)
            index = index == 0 ? 1 : 0;
        QVERIFY(index >= 0 && index < items.size());
        w.Breakers->CloseDropDown(static_cast<int>(index));

        // Rows above the pick stay, the picked row holds the item, and the rest are padded with
        // empty texts to 11 rows: for row 8 that is 8 kept, 1 picked and 2 empty.
        QStringList expected = before.mid(0, row);
        expected.append(items[index]);
        while (expected.size() < 11)
            expected.append(QString());
        QCOMPARE(ValueTexts(w.Breakers), expected);
        QCOMPARE(ValueTexts(w.Accessories), QStringList(6, QString()));
        QVERIFY(w.ResultsEmpty());
        QVERIFY(!w.Save->isEnabled());
        // The cleared accessory editor was reopened and the keyboard went back to the breaker grid.
        QVERIFY(w.Accessories->AlwaysEdit());
        QVERIFY(w.Active);
        QVERIFY(w.Breakers->isAncestorOf(QApplication::focusWidget()));
        // Only a pick in row 10, the last one, leaves the breaker grid complete, and the
        // accessories are offered only then.
        QVERIFY(Offered(w.Accessories, 0).isEmpty() == (row < 10));
    }

    void dismissedListChangesNothing() {
        TBreakerWindow w;
        QVERIFY(w.Complete());
        const QStringList breakers = ValueTexts(w.Breakers);
        const QString description = MemoText(&w.Form, "Memo1");
        for (int row : {0, 4, 10}) {
            QVERIFY(!OpenList(w.Breakers, row).isEmpty());
            // Closing with -1 means that no item was chosen.
            w.Breakers->CloseDropDown(-1);
        }
        QCOMPARE(ValueTexts(w.Breakers), breakers);
        QCOMPARE(MemoText(&w.Form, "Memo1"), description);
        QVERIFY(w.Save->isEnabled());
    }

    void keyboardPickAndDismiss() {
        TBreakerWindow w;
        QVERIFY(w.Active);
        w.Breakers->setFocus();
        w.Breakers->SetFocusedCell({1, 0});
        // Focus may arrive only after events are processed, and the keys below are sent to
        // whichever widget has it, so the test waits.
        QTRY_VERIFY(w.Breakers->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        QVERIFY(w.Breakers->DropDownVisible());
        // Nothing is highlighted in the list of an empty cell, so the first Down reaches position
        // 0 and the second position 1, which Return picks.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!w.Breakers->DropDownVisible());
        QCOMPARE(CellText(w.Breakers, 1, 0), BreakerValue(0, 1));

        // Esc dismisses the list without a pick.
        w.Breakers->SetFocusedCell({1, 1});
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
        QVERIFY(w.Breakers->DropDownVisible());
        // Highlights an item first, so that Esc has a candidate to drop.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!w.Breakers->DropDownVisible());
        QVERIFY(CellText(w.Breakers, 1, 1).isEmpty());
        QCOMPARE(CellText(w.Breakers, 1, 0), BreakerValue(0, 1));
    }

    void noTypingOnlyPicking() {
        TBreakerWindow w;
        for (TInspectorGrid* grid : {w.Breakers, w.Accessories}) {
            for (int row = 0; row < grid->RowCount(); ++row) {
                // The handlers are called directly, with the variable preset to the opposite of
                // the expected answer, so a handler that does nothing is noticed.
                TInspectorGrid::TGridEditStyle style = TInspectorGrid::geSimple;
                grid->OnGetEditStyle(grid, {1, row}, style);
                QCOMPARE(style, TInspectorGrid::gePickList);
                // The caption column is left as the grid has it.
                style = TInspectorGrid::geSimple;
                grid->OnGetEditStyle(grid, {0, row}, style);
                QCOMPARE(style, TInspectorGrid::geSimple);
                bool allowed = true;
                grid->OnEditCanModify(grid, {1, row}, allowed);
                QVERIFY(!allowed);
            }
        }
        // Keys typed into a value cell change no row.
        QVERIFY(PickText(w.Breakers, 0, BreakerValue(0, 2)));
        w.Breakers->SetFocusedCell({1, 0});
        TypeText(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : w.Breakers,
                 QStringLiteral("abc"));
        QCOMPARE(CellText(w.Breakers, 1, 0), BreakerValue(0, 2));
        // With every rated current of the catalogue unflagged, the subtype row is never set by itself.
        QVERIFY(PickRows(w.Breakers, true, {0, 13, 7, 0, 0, 0}).isEmpty());
        // Rows 0 to 5 are set, so row 6 has values to offer and still waits for the user's pick.
        QVERIFY(CellText(w.Breakers, 1, 6).isEmpty());
        QVERIFY(!Offered(w.Breakers, 6).isEmpty());
    }
};

QTEST_MAIN(TBreakerRowsTest)
#include "tst_BreakerRows.moc"
