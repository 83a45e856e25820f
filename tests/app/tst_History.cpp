// Undo and redo of the questionnaire's changes: a pick with the rows it cleared, a code applied, a reset,
// an opened file; the text fields keep their own undo while they have the focus.

#include "AppTestSupport.h"

#include "app/OrderCodeFrm.h"

#include <QTemporaryDir>

using namespace AppTest;

namespace {

void Undo(QWidget* AFocus) {
    PressCtrl(AFocus, Qt::Key_Z);
}
void Redo(QWidget* AFocus, bool AShift) {
    AFocus->window()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(AFocus->window()));
    AFocus->setFocus();
    if (AShift)
        QTest::keyClick(AFocus, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    else
        QTest::keyClick(AFocus, Qt::Key_Y, Qt::ControlModifier);
}

struct THistoryWindow : TFilledWindow {
    std::optional<QString> DataAnswer;
    // What the window shows, but for the hidden table label: that follows the last drop-down opened.
    QStringList Shown() const { return State().mid(0, State().size() - 1); }
    THistoryWindow() {
        TDocumentSeams& seams = Form.DocumentSeams();
        seams.AskSaveChanges = [](QWidget*) { return TSaveChangesAnswer::Discard; };
        seams.AskSaveFileName = [this](QWidget*, const QString&) { return DataAnswer; };
        seams.ShowError = [this](QWidget*, const QString& AText) { Errors.append(AText); };
        seams.ChooseRecent = [](QWidget*, const QList<TRecentFile>&) {
            return std::optional<QString>(QString());
        };
    }
};

} // namespace

class THistoryTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    // A pick in row 1.1 of a complete configuration clears sixteen rows; Ctrl+Z brings all of them back
    // with the model and the result texts, Ctrl+Y and Ctrl+Shift+Z take them away again.
    void pickThatClearedSixteenRows() {
        THistoryWindow w;
        QVERIFY(w.Active);
        w.TypeFields();
        QCOMPARE(w.Pick(OneModelConfiguration), QString());
        const QStringList complete = w.Shown();
        QVERIFY(w.Save->isEnabled());
        QVERIFY(PickText(w.Breakers, 0, BreakerValue(0, 1)));
        const QStringList cleared = w.Shown();
        QCOMPARE(ValueTexts(w.Accessories), QStringList(6, QString()));
        QCOMPARE(ValueTexts(w.Breakers).mid(1), QStringList(10, QString()));

        Undo(w.Breakers);
        QCOMPARE(w.Shown(), complete);
        Redo(w.Breakers, false);
        QCOMPARE(w.Shown(), cleared);
        Undo(Find<QWidget>(&w.Form, "Button3"));
        QCOMPARE(w.Shown(), complete);
        Redo(Find<QWidget>(&w.Form, "Memo1"), true);
        QCOMPARE(w.Shown(), cleared);

        // As far back as the session goes: every pick, down to the empty grids with the fields typed.
        for (int i = 0; i < 18; ++i)
            Undo(w.Breakers);
        QCOMPARE(ValueTexts(w.Breakers), QStringList(11, QString()));
        QCOMPARE(w.Text("Edit1"), QStringLiteral("ООО «Ромашка» д'Артаньян"));
        QVERIFY(!w.Form.History().canUndo());
    }

    // A code applied, a reset and an opened file are undone and redone whole; the reset and the file
    // bring the typed fields back too.
    void codeResetAndFile() {
        QTemporaryDir folder;
        THistoryWindow w;
        QVERIFY(w.Active);
        QCOMPARE(w.Pick(OneModelConfiguration, 2), QString());
        const QStringList half = w.Shown();

        // The code.
        TModalAnswer<TOrderCodeForm> answer([](TOrderCodeForm* ADialog) {
            Find<QLineEdit>(ADialog, "CodeEdit")->setText(ToQString(rk38::test::Example1.Result.OrderCode));
            Find<QPushButton>(ADialog, "ApplyButton")->click();
        });
        QTest::mouseClick(Find<QPushButton>(&w.Form, "OrderCodeButton"), Qt::LeftButton);
        QTRY_COMPARE(answer.Seen(), 1);
        const QStringList coded = w.Shown();
        QVERIFY(coded != half);
        Undo(w.Breakers);
        QCOMPARE(w.Shown(), half);
        Redo(w.Breakers, false);
        QCOMPARE(w.Shown(), coded);

        // The reset.
        w.TypeFields();
        const QStringList typed = w.Shown();
        QTest::mouseClick(Find<QPushButton>(&w.Form, "Button3"), Qt::LeftButton);
        const QStringList reset = w.Shown();
        QCOMPARE(w.Text("Edit1"), QString());
        Undo(w.Breakers);
        QCOMPARE(w.Shown(), typed);
        Redo(w.Breakers, false);
        QCOMPARE(w.Shown(), reset);
        Undo(w.Breakers);

        // The file.
        const QString path = folder.filePath(QStringLiteral("q.rk38.json"));
        w.DataAnswer = path;
        QVERIFY(w.Form.SaveDataButtonClick());
        QTest::mouseClick(Find<QPushButton>(&w.Form, "Button3"), Qt::LeftButton);
        QCOMPARE(w.Shown(), reset);
        QVERIFY(w.Form.OpenQuestionnaire(path));
        QCOMPARE(w.Shown(), typed);
        Undo(w.Breakers);
        QCOMPARE(w.Shown(), reset);
        Redo(w.Breakers, true);
        QCOMPARE(w.Shown(), typed);
    }

    // In a text field Ctrl+Z undoes the typing, not the last pick.
    void fieldsKeepTheirOwnUndo() {
        THistoryWindow w;
        QVERIFY(w.Active);
        QCOMPARE(w.Pick(OneModelConfiguration, 2), QString());
        const QStringList rows = ValueTexts(w.Breakers) + ValueTexts(w.Accessories);
        for (const char* name : {"Edit2", "Memo4"}) {
            QWidget* field = Find<QWidget>(&w.Form, name);
            field->setFocus();
            TypeText(field, QStringLiteral("ул. Лесная"));
            QCOMPARE(w.Text(name), QStringLiteral("ул. Лесная"));
            Undo(field);
            QVERIFY2(w.Text(name) != QStringLiteral("ул. Лесная"), name);
            QCOMPARE(ValueTexts(w.Breakers) + ValueTexts(w.Accessories), rows);
        }
        Undo(w.Breakers);
        QCOMPARE(CellText(w.Accessories, 1, 1), QString());
    }
};

QTEST_MAIN(THistoryTest)
#include "tst_History.moc"
