// Where the keyboard is and what becomes of what the user types: the focus marks of the grids and the
// read-only memos, the current rows after a reset or a clearing pick, the refusal hint, the quantity
// beyond its maximum, long pastes and the drop-down's font and width.

#include "AppTestSupport.h"

#include <QClipboard>
#include <QListWidget>
#include <QScreen>
#include <QTableView>

using namespace AppTest;

namespace {

QLabel* Hint(const QWidget* AForm) {
    return AForm->findChild<QLabel*>(QStringLiteral("Cp1251Hint"));
}

bool HintShown(const QWidget* AForm) {
    const QLabel* Label = Hint(AForm);
    return Label != nullptr && Label->isVisible();
}

QRect OnScreen(const QWidget* AWidget) {
    return {AWidget->mapToGlobal(QPoint(0, 0)), AWidget->size()};
}

// How many pixels of AImage have exactly AColour.
int Pixels(const QImage& AImage, const QColor& AColour) {
    int Count = 0;
    for (int Y = 0; Y < AImage.height(); ++Y)
        for (int X = 0; X < AImage.width(); ++X)
            Count += QColor(AImage.pixel(X, Y)) == AColour ? 1 : 0;
    return Count;
}

void Paste(QWidget* AField, const QString& AText) {
    QApplication::clipboard()->setText(AText);
    QTest::keyClick(AField, Qt::Key_V, Qt::ControlModifier);
}

} // namespace

class TFocusAndInputTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    // Tab into a grid changes its picture: the current row's caption is marked and its value framed;
    // leaving it takes the marks away again.
    void gridShowsTheFocus() {
        TWindow Window;
        QVERIFY(Window.Active);
        for (TInspectorGrid* Grid : {Window.Breakers, Window.Accessories}) {
            QWidget* Before = Grid == Window.Breakers
                                  ? static_cast<QWidget*>(Find<QLineEdit>(&Window.Form, "Edit3"))
                                  : static_cast<QWidget*>(Window.Breakers);
            Before->setFocus();
            QTRY_VERIFY(Before->hasFocus() || Before->isAncestorOf(QApplication::focusWidget()));
            const QImage Unfocused = Grid->grab().toImage();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTRY_VERIFY(Grid->isAncestorOf(QApplication::focusWidget()));
            const QImage Focused = Grid->grab().toImage();
            QVERIFY(Focused != Unfocused);
            const QColor Marked = Grid->palette().color(QPalette::Active, QPalette::Highlight);
            QVERIFY(Pixels(Focused, Marked) > 100);
            QCOMPARE(Pixels(Unfocused, Marked), 0);
            // The frame on the value: the editor's picture changes too.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTRY_VERIFY(!Grid->isAncestorOf(QApplication::focusWidget()));
            QCOMPARE(Grid->grab().toImage(), Unfocused);
        }
    }

    // A read-only memo shows a cursor when it has the focus; a selection of a memo without the focus is
    // not painted in the colour of the active one.
    void memosShowTheFocus() {
        TWindow Window;
        QVERIFY(Window.Active);
        QVERIFY(Window.Pick(OneModelConfiguration).isEmpty());
        auto* Description = Find<QPlainTextEdit>(&Window.Form, "Memo1");
        QVERIFY(!Description->toPlainText().isEmpty());
        QVERIFY(Description->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard));
        Find<QSpinBox>(&Window.Form, "Edit4")->setFocus();
        QTRY_VERIFY(!Description->hasFocus());
        const QImage Unfocused = Description->viewport()->grab().toImage();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_VERIFY(Description->hasFocus());
        QVERIFY(Description->viewport()->grab().toImage() != Unfocused);

        auto* Notes = Find<QPlainTextEdit>(&Window.Form, "Memo4");
        Notes->setFocus();
        TypeText(Notes, QStringLiteral("Доставка до склада"));
        Notes->selectAll();
        const QColor Active = Notes->palette().color(QPalette::Active, QPalette::Highlight);
        QVERIFY(Pixels(Notes->viewport()->grab().toImage(), Active) > 50);
        Find<QLineEdit>(&Window.Form, "Edit1")->setFocus();
        QTRY_VERIFY(!Notes->hasFocus());
        QCOMPARE(Pixels(Notes->viewport()->grab().toImage(), Active), 0);
        QVERIFY(Notes->textCursor().hasSelection());
    }

    // After the reset, or a pick that clears rows, each grid stands on the first row still to be set
    // that offers a value, never on a row whose list is empty.
    void currentRowsFollowThePicks() {
        TWindow Window;
        QVERIFY(Window.Pick(OneModelConfiguration).isEmpty());
        Window.Breakers->SetFocusedCell({1, 7});
        Window.Accessories->SetFocusedCell({1, 4});
        Window.Form.DocumentSeams().AskSaveChanges = [](QWidget*) { return TSaveChangesAnswer::Discard; };
        Find<QPushButton>(&Window.Form, "Button3")->click();
        QCOMPARE(Window.Breakers->FocusedCell(), (TInspectorGrid::TGridCell{1, 0}));
        QCOMPARE(Window.Accessories->FocusedCell(), (TInspectorGrid::TGridCell{1, 0}));

        QVERIFY(PickText(Window.Breakers, 0, BreakerValue(0, 0)));
        QCOMPARE(Window.Breakers->FocusedCell(), (TInspectorGrid::TGridCell{1, 1}));
        QVERIFY(!OpenList(Window.Breakers, Window.Breakers->FocusedCell().Row).isEmpty());
        Window.Breakers->CloseDropDown(-1);

        // The breaker rows complete: the accessory grid stands on its first row, which offers values now.
        QVERIFY(PickRows(Window.Breakers, true, OneModelConfiguration.Breakers).isEmpty());
        QCOMPARE(Window.Accessories->FocusedCell(), (TInspectorGrid::TGridCell{1, 0}));
        QVERIFY(PickText(Window.Accessories, 0, AccessoryValue(0, 1)));
        QCOMPARE(Window.Accessories->FocusedCell(), (TInspectorGrid::TGridCell{1, 1}));

        // A pick higher up clears the rows below: the grid goes back up to the first open row.
        Window.Breakers->SetFocusedCell({1, 9});
        QVERIFY(PickText(Window.Breakers, 2, BreakerValue(2, OneModelConfiguration.Breakers[2])));
        QCOMPARE(Window.Breakers->FocusedCell(), (TInspectorGrid::TGridCell{1, 3}));
        QCOMPARE(Window.Accessories->FocusedCell(), (TInspectorGrid::TGridCell{1, 0}));
    }

    // The hint takes no click, covers not its field, and goes at the next key press or click.
    void hintStaysOutOfTheWay() {
        TWindow Window;
        QVERIFY(Window.Active);
        auto* Name = Find<QLineEdit>(&Window.Form, "Edit1");
        auto* Address = Find<QLineEdit>(&Window.Form, "Edit2");
        Name->setFocus();
        TypeText(Name, QStringLiteral("ООО 😀"));
        QCOMPARE(Name->text(), QStringLiteral("ООО "));
        QVERIFY(HintShown(&Window.Form));
        QLabel* Label = Hint(&Window.Form);
        QVERIFY(Label->text().contains(QStringLiteral("U+1F600")));
        QVERIFY(!OnScreen(Label).intersects(OnScreen(Name)));
        QVERIFY(Label->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(Label->windowFlags().testFlag(Qt::WindowTransparentForInput));

        // A key press takes it away, a refused one brings it back, a click elsewhere takes it away.
        TypeText(Name, QStringLiteral("x"));
        QVERIFY(!HintShown(&Window.Form));
        TypeText(Name, QStringLiteral("😀"));
        QVERIFY(HintShown(&Window.Form));
        QTest::mouseClick(Address, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QVERIFY(!HintShown(&Window.Form));
        QTRY_VERIFY(Address->hasFocus());
        QCOMPARE(Name->text(), QStringLiteral("ООО x"));

        // Above the field where the screen ends below it.
        Window.Form.move(Window.Form.x(), Window.Form.screen()->availableGeometry().bottom() - 100);
        QTRY_VERIFY(OnScreen(Address).bottom() > Window.Form.screen()->availableGeometry().bottom() - 20);
        TypeText(Address, QStringLiteral("😀"));
        QVERIFY(HintShown(&Window.Form));
        QVERIFY(OnScreen(Label).bottom() < OnScreen(Address).top());
    }

    // A seventh digit is refused with a hint, typed or pasted, and the value is never cut.
    void quantityBeyondItsMaximum() {
        TWindow Window;
        QVERIFY(Window.Active);
        auto* Quantity = Find<QSpinBox>(&Window.Form, "Edit4");
        Quantity->setFocus();
        Quantity->selectAll();
        TypeText(Quantity, QStringLiteral("1000000"));
        QCOMPARE(Quantity->text(), QStringLiteral("100000"));
        QVERIFY(HintShown(&Window.Form));
        QCOMPARE(Hint(&Window.Form)->text(), QStringLiteral("Количество: не более 999999"));
        QVERIFY(!OnScreen(Hint(&Window.Form)).intersects(OnScreen(Quantity)));

        Quantity->selectAll();
        TypeText(Quantity, QStringLiteral("999999"));
        QVERIFY(!HintShown(&Window.Form));
        QCOMPARE(Quantity->value(), 999999);
        for (const QString& Pasted : {QStringLiteral("1000000"), QStringLiteral("99999999999999999999999")}) {
            Quantity->selectAll();
            Paste(Quantity, Pasted);
            QCOMPARE(Quantity->value(), 999999);
            QVERIFY(HintShown(&Window.Form));
            QCOMPARE(Hint(&Window.Form)->text(), QStringLiteral("Количество: не более 999999"));
        }
        Quantity->selectAll();
        TypeText(Quantity, QStringLiteral("1a"));
        QCOMPARE(Quantity->text(), QStringLiteral("1"));
        QVERIFY(HintShown(&Window.Form));
    }

    // A long paste arrives whole, or is refused whole with a hint that says why: never cut.
    void longPastes() {
        TWindow Window;
        QVERIFY(Window.Active);
        const QString Long = QStringLiteral("Абвгд ").repeated(40000 / 6) + QStringLiteral("конец");
        for (const char* Name : {"Edit1", "Memo4"}) {
            QWidget* Field = Find<QWidget>(&Window.Form, Name);
            Field->setFocus();
            Paste(Field, Long);
            const auto* Edit = qobject_cast<QLineEdit*>(Field);
            const QString Text =
                Edit != nullptr ? Edit->text() : static_cast<QPlainTextEdit*>(Field)->toPlainText();
            QVERIFY2(Text == Long || (Text.isEmpty() && HintShown(&Window.Form)), Name);
        }
    }

    // The drop-down takes the grid's font and is wide enough for every value, within the screen; what
    // still does not fit shows whole as its tip.
    void dropDownFontAndWidth() {
        TWindow Window;
        QVERIFY(Window.Active);
        // The first worked example's breaker rows down to the auxiliary contacts.
        QVERIFY(PickRows(Window.Breakers, true,
                         {OneModelConfiguration.Breakers.begin(), OneModelConfiguration.Breakers.begin() + 8})
                    .isEmpty());
        for (const int Row : {0, 6, 8}) {
            const QStringList Items = OpenList(Window.Breakers, Row);
            QVERIFY2(!Items.isEmpty(), qPrintable(QString::number(Row)));
            auto* Popup = Window.Form.findChild<QFrame*>(QStringLiteral("InspectorGridDropDown"));
            QVERIFY(Popup != nullptr && Popup->isVisible());
            auto* List = Popup->findChild<QListWidget*>();
            QCOMPARE(List->font(), Window.Breakers->font());
            const QFontMetrics Metrics(List->font());
            int Widest = 0;
            for (const QString& Item : Items)
                Widest = std::max(Widest, Metrics.horizontalAdvance(Item));
            const QRect Screen = Window.Form.screen()->availableGeometry();
            QVERIFY(Screen.contains(OnScreen(Popup)));
            QVERIFY(Popup->width() >= std::min(Widest, Screen.width() - 20));
            for (int i = 0; i < List->count(); ++i) {
                const QString Text = List->item(i)->text();
                const bool Fits = Metrics.horizontalAdvance(Text) <= List->viewport()->width() - 4;
                QVERIFY2(Fits || List->item(i)->toolTip() == Text, qPrintable(Text));
            }
            Window.Breakers->CloseDropDown(-1);
        }
    }
};

QTEST_MAIN(TFocusAndInputTest)
#include "tst_FocusAndInput.moc"
