// The breaker grid as the user works it: what each drop-down offers, what a pick clears, and what a
// dismissed list leaves alone.

#include "AppTestSupport.h"

using namespace AppTest;

namespace {

// The window, with the label that names the table the last lookup used.
struct TBreakerWindow : TWindow {
    // Completes the single-model configuration; the accessory rows only once every breaker row is set.
    bool Complete() {
        return PickRows(Breakers, true, OneModelConfiguration.Breakers).isEmpty() &&
               PickRows(Accessories, false, OneModelConfiguration.Accessories).isEmpty();
    }
    QString TableLabel() const { return Find<QLabel>(&Form, "TableIDLabel")->text(); }
};

} // namespace

class TBreakerRowsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void offersBeforeAnyPick() {
        TBreakerWindow W;
        QCOMPARE(Offered(W.Breakers, 0), BreakerTexts(0, {0, 1, 2, 3, 4}));
        QCOMPARE(Offered(W.Breakers, 0).at(3),
                 QStringLiteral("Серия РК38-16 для защиты распределительных сетей"));
        for (int Row = 1; Row <= 10; ++Row)
            QVERIFY2(Offered(W.Breakers, Row).isEmpty(), qPrintable(QString::number(Row)));
        // No table was found, so the hidden table label stays empty.
        QVERIFY(W.TableLabel().isEmpty());
    }

    void currentsOfTheSeries() {
        TBreakerWindow W;
        QVERIFY(PickText(W.Breakers, 0, QStringLiteral("Серия РК38-16 для защиты распределительных сетей")));
        const QStringList Currents = Offered(W.Breakers, 1);
        QCOMPARE(Currents,
                 (QStringList{QStringLiteral("630 А"), QStringLiteral("800 А"), QStringLiteral("1000 А"),
                              QStringLiteral("1250 А"), QStringLiteral("1600 А")}));
        // The ampere sign is the Cyrillic А.
        QCOMPARE(Currents.front().back().unicode(), char16_t(0x0410));
        QVERIFY(Offered(W.Breakers, 2).isEmpty());
    }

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
        TBreakerWindow W;
        QVERIFY(PickText(W.Breakers, 0, BreakerValue(0, series)));
        QVERIFY(PickText(W.Breakers, 1, current));
        // Picking the current looks nothing up; opening row 2 does.
        QVERIFY(W.TableLabel().isEmpty());
        QCOMPARE(Offered(W.Breakers, 2), capacities);
        QCOMPARE(W.TableLabel(), label);
        for (int Row = 3; Row <= 10; ++Row)
            QVERIFY(Offered(W.Breakers, Row).isEmpty());
    }

    void tableLabelFollowsTheLastLookup() {
        TBreakerWindow W;
        QVERIFY(PickRows(W.Breakers, true, {1, 13}).isEmpty());
        Offered(W.Breakers, 2);
        QCOMPARE(W.TableLabel(), QStringLiteral("2.1--2.4 для 250А (7)"));
        QVERIFY(PickText(W.Breakers, 1, QStringLiteral("400 А")));
        QCOMPARE(W.TableLabel(), QStringLiteral("2.1--2.4 для 250А (7)"));
        Offered(W.Breakers, 5);
        QCOMPARE(W.TableLabel(), QStringLiteral("2.3+2.4 для 400А (8)"));
        // A lookup that finds nothing leaves the label alone.
        QVERIFY(PickText(W.Breakers, 0, BreakerValue(0, 3)));
        Offered(W.Breakers, 2);
        QCOMPARE(W.TableLabel(), QStringLiteral("2.3+2.4 для 400А (8)"));
    }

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
        TBreakerWindow W;
        QVERIFY(W.Complete());
        QVERIFY(W.Save->isEnabled());
        QVERIFY(!W.ResultsEmpty());
        const QStringList Before = ValueTexts(W.Breakers);

        const QStringList Items = OpenList(W.Breakers, row);
        auto Index = Items.indexOf(Before[row]);
        if (!sameValue)
            Index = Index == 0 ? 1 : 0;
        QVERIFY(Index >= 0 && Index < Items.size());
        W.Breakers->CloseDropDown(static_cast<int>(Index));

        QStringList Expected = Before.mid(0, row);
        Expected.append(Items[Index]);
        while (Expected.size() < 11)
            Expected.append(QString());
        QCOMPARE(ValueTexts(W.Breakers), Expected);
        QCOMPARE(ValueTexts(W.Accessories), QStringList(6, QString()));
        QVERIFY(W.ResultsEmpty());
        QVERIFY(!W.Save->isEnabled());
        // The cleared accessory editor was reopened and the keyboard went back to the breaker grid.
        QVERIFY(W.Accessories->AlwaysEdit());
        QVERIFY(W.Active);
        QVERIFY(W.Breakers->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(Offered(W.Accessories, 0).isEmpty() == (row < 10));
    }

    void dismissedListChangesNothing() {
        TBreakerWindow W;
        QVERIFY(W.Complete());
        const QStringList Breakers = ValueTexts(W.Breakers);
        const QString Description = MemoText(&W.Form, "Memo1");
        for (int Row : {0, 4, 10}) {
            QVERIFY(!OpenList(W.Breakers, Row).isEmpty());
            W.Breakers->CloseDropDown(-1);
        }
        QCOMPARE(ValueTexts(W.Breakers), Breakers);
        QCOMPARE(MemoText(&W.Form, "Memo1"), Description);
        QVERIFY(W.Save->isEnabled());
    }

    void keyboardPickAndDismiss() {
        TBreakerWindow W;
        QVERIFY(W.Active);
        W.Breakers->setFocus();
        W.Breakers->SetFocusedCell({1, 0});
        QTRY_VERIFY(W.Breakers->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
        QVERIFY(W.Breakers->DropDownVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!W.Breakers->DropDownVisible());
        QCOMPARE(CellText(W.Breakers, 1, 0), BreakerValue(0, 1));

        // Esc dismisses the list without a pick.
        W.Breakers->SetFocusedCell({1, 1});
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::AltModifier);
        QVERIFY(W.Breakers->DropDownVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!W.Breakers->DropDownVisible());
        QVERIFY(CellText(W.Breakers, 1, 1).isEmpty());
        QCOMPARE(CellText(W.Breakers, 1, 0), BreakerValue(0, 1));
    }

    void noTypingOnlyPicking() {
        TBreakerWindow W;
        for (TInspectorGrid* Grid : {W.Breakers, W.Accessories}) {
            for (int Row = 0; Row < Grid->RowCount(); ++Row) {
                TInspectorGrid::TGridEditStyle Style = TInspectorGrid::geSimple;
                Grid->OnGetEditStyle(Grid, {1, Row}, Style);
                QCOMPARE(Style, TInspectorGrid::gePickList);
                // The caption column is left as the grid has it.
                Style = TInspectorGrid::geSimple;
                Grid->OnGetEditStyle(Grid, {0, Row}, Style);
                QCOMPARE(Style, TInspectorGrid::geSimple);
                bool Allowed = true;
                Grid->OnEditCanModify(Grid, {1, Row}, Allowed);
                QVERIFY(!Allowed);
            }
        }
        // Keys typed into a value cell change no row.
        QVERIFY(PickText(W.Breakers, 0, BreakerValue(0, 2)));
        W.Breakers->SetFocusedCell({1, 0});
        TypeText(QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : W.Breakers,
                 QStringLiteral("abc"));
        QCOMPARE(CellText(W.Breakers, 1, 0), BreakerValue(0, 2));
        // With every rated current of the catalogue unflagged, the subtype row is never set by itself.
        QVERIFY(PickRows(W.Breakers, true, {0, 13, 7, 0, 0, 0}).isEmpty());
        QVERIFY(CellText(W.Breakers, 1, 6).isEmpty());
        QVERIFY(!Offered(W.Breakers, 6).isEmpty());
    }
};

QTEST_MAIN(TBreakerRowsTest)
#include "tst_BreakerRows.moc"
