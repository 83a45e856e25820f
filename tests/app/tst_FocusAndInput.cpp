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
    const QLabel* label = Hint(AForm);
    return label != nullptr && label->isVisible();
}

QRect OnScreen(const QWidget* AWidget) {
    return {AWidget->mapToGlobal(QPoint(0, 0)), AWidget->size()};
}

// How many pixels of AImage have exactly AColour.
int Pixels(const QImage& AImage, const QColor& AColour) {
    int count = 0;
    for (int y = 0; y < AImage.height(); ++y)
        for (int x = 0; x < AImage.width(); ++x)
            count += QColor(AImage.pixel(x, y)) == AColour ? 1 : 0;
    return count;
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
        TWindow window;
        QVERIFY(window.Active);
        for (TInspectorGrid* grid : {window.Breakers, window.Accessories}) {
            QWidget* before = grid == window.Breakers
                                  ? static_cast<QWidget*>(Find<QLineEdit>(&window.Form, "Edit3"))
                                  : static_cast<QWidget*>(window.Breakers);
            before->setFocus();
            QTRY_VERIFY(before->hasFocus() || before->isAncestorOf(QApplication::focusWidget()));
            const QImage unfocused = grid->grab().toImage();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTRY_VERIFY(grid->isAncestorOf(QApplication::focusWidget()));
            const QImage focused = grid->grab().toImage();
            QVERIFY(focused != unfocused);
            const QColor marked = grid->palette().color(QPalette::Active, QPalette::Highlight);
            QVERIFY(Pixels(focused, marked) > 100);
            QCOMPARE(Pixels(unfocused, marked), 0);
            // The frame on the value: the editor's picture changes too.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTRY_VERIFY(!grid->isAncestorOf(QApplication::focusWidget()));
            QCOMPARE(grid->grab().toImage(), unfocused);
        }
    }

    // A read-only memo shows a cursor when it has the focus; a selection of a memo without the focus is
    // not painted in the colour of the active one.
    void memosShowTheFocus() {
        TWindow window;
        QVERIFY(window.Active);
        QVERIFY(window.Pick(OneModelConfiguration).isEmpty());
        auto* description = Find<QPlainTextEdit>(&window.Form, "Memo1");
        QVERIFY(!description->toPlainText().isEmpty());
        QVERIFY(description->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard));
        Find<QSpinBox>(&window.Form, "Edit4")->setFocus();
        QTRY_VERIFY(!description->hasFocus());
        const QImage unfocused = description->viewport()->grab().toImage();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_VERIFY(description->hasFocus());
        QVERIFY(description->viewport()->grab().toImage() != unfocused);

        auto* notes = Find<QPlainTextEdit>(&window.Form, "Memo4");
        notes->setFocus();
        TypeText(notes, QStringLiteral("Доставка до склада"));
        notes->selectAll();
        const QColor active = notes->palette().color(QPalette::Active, QPalette::Highlight);
        QVERIFY(Pixels(notes->viewport()->grab().toImage(), active) > 50);
        Find<QLineEdit>(&window.Form, "Edit1")->setFocus();
        QTRY_VERIFY(!notes->hasFocus());
        QCOMPARE(Pixels(notes->viewport()->grab().toImage(), active), 0);
        QVERIFY(notes->textCursor().hasSelection());
    }

    // After the reset, or a pick that clears rows, each grid stands on the first row still to be set
    // that offers a value, never on a row whose list is empty.
    void currentRowsFollowThePicks() {
        TWindow window;
        QVERIFY(window.Pick(OneModelConfiguration).isEmpty());
        window.Breakers->SetFocusedCell({1, 7});
        window.Accessories->SetFocusedCell({1, 4});
        window.Form.DocumentSeams().AskSaveChanges = [](QWidget*) { return TSaveChangesAnswer::Discard; };
        Find<QPushButton>(&window.Form, "Button3")->click();
        QCOMPARE(window.Breakers->FocusedCell(), (TInspectorGrid::TGridCell{1, 0}));
        QCOMPARE(window.Accessories->FocusedCell(), (TInspectorGrid::TGridCell{1, 0}));

        QVERIFY(PickText(window.Breakers, 0, BreakerValue(0, 0)));
        QCOMPARE(window.Breakers->FocusedCell(), (TInspectorGrid::TGridCell{1, 1}));
        QVERIFY(!OpenList(window.Breakers, window.Breakers->FocusedCell().Row).isEmpty());
        window.Breakers->CloseDropDown(-1);

        // The breaker rows complete: the accessory grid stands on its first row, which offers values now.
        QVERIFY(PickRows(window.Breakers, true, OneModelConfiguration.Breakers).isEmpty());
        QCOMPARE(window.Accessories->FocusedCell(), (TInspectorGrid::TGridCell{1, 0}));
        QVERIFY(PickText(window.Accessories, 0, AccessoryValue(0, 1)));
        QCOMPARE(window.Accessories->FocusedCell(), (TInspectorGrid::TGridCell{1, 1}));

        // A pick higher up clears the rows below: the grid goes back up to the first open row.
        window.Breakers->SetFocusedCell({1, 9});
        QVERIFY(PickText(window.Breakers, 2, BreakerValue(2, OneModelConfiguration.Breakers[2])));
        QCOMPARE(window.Breakers->FocusedCell(), (TInspectorGrid::TGridCell{1, 3}));
        QCOMPARE(window.Accessories->FocusedCell(), (TInspectorGrid::TGridCell{1, 0}));
    }

    // The hint takes no click, covers not its field, and goes at the next key press or click.
    void hintStaysOutOfTheWay() {
        TWindow window;
        QVERIFY(window.Active);
        auto* name = Find<QLineEdit>(&window.Form, "Edit1");
        auto* address = Find<QLineEdit>(&window.Form, "Edit2");
        name->setFocus();
        TypeText(name, QStringLiteral("ООО 😀"));
        QCOMPARE(name->text(), QStringLiteral("ООО "));
        QVERIFY(HintShown(&window.Form));
        QLabel* label = Hint(&window.Form);
        QVERIFY(label->text().contains(QStringLiteral("U+1F600")));
        QVERIFY(!OnScreen(label).intersects(OnScreen(name)));
        QVERIFY(label->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(!label->isWindow()); // Qt passes its clicks on within the window, on every system

        // A key press takes it away, a refused one brings it back, a click elsewhere takes it away.
        TypeText(name, QStringLiteral("x"));
        QVERIFY(!HintShown(&window.Form));
        TypeText(name, QStringLiteral("😀"));
        QVERIFY(HintShown(&window.Form));
        QTest::mouseClick(address, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QVERIFY(!HintShown(&window.Form));
        QTRY_VERIFY(address->hasFocus());
        QCOMPARE(name->text(), QStringLiteral("ООО x"));

        // Inside the window, also in a window too low for its bands, below the notes scrolled to the end.
        window.Form.setMinimumSize(300, 200);
        window.Form.resize(window.Form.width(), 300);
        QTRY_COMPARE(window.Form.height(), 300);
        auto* notes = Find<QPlainTextEdit>(&window.Form, "Memo4");
        notes->setFocus();
        QTRY_VERIFY(notes->hasFocus());
        QTRY_VERIFY(OnScreen(notes).bottom() > OnScreen(&window.Form).bottom() - 80);
        TypeText(notes, QStringLiteral("😀"));
        QVERIFY(HintShown(&window.Form));
        QVERIFY(!OnScreen(label).intersects(OnScreen(notes)));
        QVERIFY(OnScreen(&window.Form).contains(OnScreen(label)));
    }

    // A seventh digit is refused with a hint, typed or pasted, and the value is never cut.
    void quantityBeyondItsMaximum() {
        TWindow window;
        QVERIFY(window.Active);
        auto* quantity = Find<QSpinBox>(&window.Form, "Edit4");
        quantity->setFocus();
        quantity->selectAll();
        TypeText(quantity, QStringLiteral("1000000"));
        QCOMPARE(quantity->text(), QStringLiteral("100000"));
        QVERIFY(HintShown(&window.Form));
        QCOMPARE(Hint(&window.Form)->text(), QStringLiteral("Количество: не более 999999"));
        QVERIFY(!OnScreen(Hint(&window.Form)).intersects(OnScreen(quantity)));

        quantity->selectAll();
        TypeText(quantity, QStringLiteral("999999"));
        QVERIFY(!HintShown(&window.Form));
        QCOMPARE(quantity->value(), 999999);
        for (const QString& pasted : {QStringLiteral("1000000"), QStringLiteral("99999999999999999999999")}) {
            quantity->selectAll();
            Paste(quantity, pasted);
            QCOMPARE(quantity->value(), 999999);
            QVERIFY(HintShown(&window.Form));
            QCOMPARE(Hint(&window.Form)->text(), QStringLiteral("Количество: не более 999999"));
        }
        quantity->selectAll();
        TypeText(quantity, QStringLiteral("1a"));
        QCOMPARE(quantity->text(), QStringLiteral("1"));
        QVERIFY(HintShown(&window.Form));
    }

    // A long paste arrives whole, or is refused whole with a hint that says why: never cut.
    void longPastes() {
        TWindow window;
        QVERIFY(window.Active);
        const QString longText = QStringLiteral("Абвгд ").repeated(40000 / 6) + QStringLiteral("конец");
        for (const char* name : {"Edit1", "Memo4"}) {
            QWidget* field = Find<QWidget>(&window.Form, name);
            field->setFocus();
            Paste(field, longText);
            const auto* edit = qobject_cast<QLineEdit*>(field);
            const QString text =
                edit != nullptr ? edit->text() : static_cast<QPlainTextEdit*>(field)->toPlainText();
            QVERIFY2(text == longText || (text.isEmpty() && HintShown(&window.Form)), name);
        }
    }

    // The drop-down takes the grid's font and is wide enough for every value, within the screen; what
    // still does not fit shows whole as its tip.
    void dropDownFontAndWidth() {
        TWindow window;
        QVERIFY(window.Active);
        // The first worked example's breaker rows down to the auxiliary contacts.
        QVERIFY(PickRows(window.Breakers, true,
                         {OneModelConfiguration.Breakers.begin(), OneModelConfiguration.Breakers.begin() + 8})
                    .isEmpty());
        for (const int row : {0, 6, 8}) {
            const QStringList items = OpenList(window.Breakers, row);
            QVERIFY2(!items.isEmpty(), qPrintable(QString::number(row)));
            auto* popup = window.Form.findChild<QFrame*>(QStringLiteral("InspectorGridDropDown"));
            QVERIFY(popup != nullptr && popup->isVisible());
            auto* list = popup->findChild<QListWidget*>();
            QCOMPARE(list->font(), window.Breakers->font());
            const QFontMetrics metrics(list->font());
            int widest = 0;
            for (const QString& item : items)
                widest = std::max(widest, metrics.horizontalAdvance(item));
            const QRect screen = window.Form.screen()->availableGeometry();
            QVERIFY(screen.contains(OnScreen(popup)));
            QVERIFY(popup->width() >= std::min(widest, screen.width() - 20));
            for (int i = 0; i < list->count(); ++i) {
                const QString text = list->item(i)->text();
                const bool fits = metrics.horizontalAdvance(text) <= list->viewport()->width() - 4;
                QVERIFY2(fits || list->item(i)->toolTip() == text, qPrintable(text));
            }
            window.Breakers->CloseDropDown(-1);
        }
    }
};

QTEST_MAIN(TFocusAndInputTest)
#include "tst_FocusAndInput.moc"
