// The accessory grid and the result texts as the user meets them: what the accessory rows offer, the pick
// that completes the configuration, the model-choice dialog it may bring up, and the texts it writes.

#include "AppTestSupport.h"

#include "cascade/Cascade.h"

#include <QDir>

using namespace AppTest;

namespace {

using rk38::test::Example1;
using rk38::test::Example2;

// One model fits: the description, the order code and the structure are written at once.
const QString OneModelDescription = ToQString(Example1.Result.Description);
const QString OneModelCode = ToQString(Example1.Result.OrderCode);
const QString OneModelStructure = ToQString(Example1.Result.Structure);

// Two models fit: the texts written once РК38-06 is chosen.
const QString TwoModelsDescription = ToQString(Example2.Result.Description);
const QString TwoModelsCode = ToQString(Example2.Result.OrderCode);
const QString TwoModelsStructure = ToQString(Example2.Result.Structure);

// How many lines a result text has (none when empty).
int MemoLines(const TWindow& AWindow, const char* AName) {
    const QString text = AWindow.Memo(AName);
    // Splitting an empty string yields one empty part, so without this check an empty memo would
    // count as one line. Text without a line break counts as 1, and "a\nb" as 2.
    return text.isEmpty() ? 0 : static_cast<int>(text.split(QLatin1Char('\n')).size());
}

} // namespace

// Each test builds its own window, so no picks carry over and a test can be run alone. A slot
// whose name ends in _data fills the table for the test of the same name, which then runs once for
// each row.
class TAccessoryRowsTest : public QObject {
    Q_OBJECT
private slots:
    // The tests open and destroy windows one after another. With Qt's default, closing the last
    // visible one would ask the application to quit while later tests still need event loops.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void nothingOfferedWhileABreakerRowIsUnset() {
        TWindow w;
        std::vector<int> breakers = OneModelConfiguration.Breakers;
        // Dropping the last position leaves breaker rows 0 to 9 set and row 10 open, the smallest
        // gap that must still keep the whole accessory grid shut.
        breakers.pop_back();
        QVERIFY(PickRows(w.Breakers, true, breakers).isEmpty());
        for (int row = 0; row < 6; ++row)
            QVERIFY2(Offered(w.Accessories, row).isEmpty(), qPrintable(QString::number(row)));
        // With the last breaker row set only the first accessory row offers anything.
        QVERIFY(PickText(w.Breakers, 10, BreakerValue(10, 0)));
        // Offered dismisses the list it opened, so asking row 0 sets nothing there. Rows 1 to 5
        // therefore still have an unset row above them and must stay empty.
        QVERIFY(Offered(w.Accessories, 0).contains(QStringLiteral("Отсутствуют")));
        for (int row = 1; row < 6; ++row)
            QVERIFY(Offered(w.Accessories, row).isEmpty());
    }

    // Positions are catalogue indexes, row by row from the top. The accessories column holds just
    // the rows above the one asked, so its length equals the row number: {0, 1, 0} sets rows 0 to
    // 2 and row 3 is asked.
    void offersAfterTheRules_data() {
        QTest::addColumn<std::vector<int>>("breakers");
        QTest::addColumn<std::vector<int>>("accessories");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("offered");
        // РК38-16 withdrawable: short covers are not offered.
        QTest::newRow("РК38-16 withdrawable, rear connection")
            << std::vector<int>{3, 19, 2, 0, 8, 2, 20, 0, 0, 0, 0} << std::vector<int>{} << 0
            << QStringList{QStringLiteral("Отсутствуют")};
        // Differs from the case above in breaker row 4 alone, 0 instead of 8, so the extra short
        // covers come from that row.
        QTest::newRow("РК38-16 fixed, screw terminals")
            << std::vector<int>{3, 19, 2, 0, 0, 2, 20, 0, 0, 0, 0} << std::vector<int>{} << 0
            << QStringList{QStringLiteral("Отсутствуют"), QStringLiteral("Стандартные короткие")};
        // A rotary handle rules out the motor drive.
        QTest::newRow("standard handle, no motor drive")
            << std::vector<int>{1, 13, 2, 0, 0, 0, 0, 0, 0, 0, 0} << std::vector<int>{0, 1, 0} << 3
            << QStringList{QStringLiteral("Отсутствует")};
        // The handle is now in accessory row 2 instead of row 1. Either one by itself must leave
        // the motor drive row with nothing but the absent value.
        QTest::newRow("remote handle, no motor drive")
            << std::vector<int>{1, 13, 2, 0, 0, 0, 0, 0, 0, 0, 0} << std::vector<int>{0, 0, 1} << 3
            << QStringList{QStringLiteral("Отсутствует")};
        // Covers rule out the interpole barriers.
        QTest::newRow("extended covers, no barriers")
            << std::vector<int>{0, 0, 7, 0, 0, 0, 1, 0, 0, 0, 0} << std::vector<int>{2, 0, 0, 0} << 4
            << QStringList{QStringLiteral("Отсутствуют")};
        // Same breaker as the case above, with accessory row 0 at 0 instead of 2. The expected
        // texts are read from the catalogue by position, so rewording a value there does not break
        // the case.
        QTest::newRow("no covers, barriers offered")
            << std::vector<int>{0, 0, 7, 0, 0, 0, 1, 0, 0, 0, 0} << std::vector<int>{0, 0, 0, 0} << 4
            << AccessoryTexts(4, {0, 1});
        // The neutral transformer only for three poles with one of the TYPE 6 electronic releases.
        QTest::newRow("four poles, no neutral transformer")
            << std::vector<int>{0, 0, 7, 1, 0, 0, 1, 0, 0, 0, 0} << std::vector<int>{0, 0, 0, 0, 0} << 5
            << QStringList{QStringLiteral("Отсутствует")};
        // Breaker row 3 is 0 here and 1 in the four-pole case, and row 6 at 18 selects the
        // release, so both conditions hold and the transformer joins the absent value.
        QTest::newRow("three poles, TYPE 6-1")
            << std::vector<int>{1, 13, 2, 0, 0, 2, 18, 0, 0, 0, 0} << std::vector<int>{0, 0, 0, 0, 0} << 5
            << AccessoryTexts(5, {0, 1});
    }
    void offersAfterTheRules() {
        QFETCH(std::vector<int>, breakers);
        QFETCH(std::vector<int>, accessories);
        QFETCH(int, row);
        QFETCH(QStringList, offered);
        TWindow w;
        // Comparing with an empty string instead of testing isEmpty makes a failure print the rows
        // that could not be set, such as "breaker row 4; ". The breaker rows must come first,
        // since the accessory rows offer nothing until they are complete.
        QCOMPARE(PickRows(w.Breakers, true, breakers), QString());
        QCOMPARE(PickRows(w.Accessories, false, accessories), QString());
        QCOMPARE(Offered(w.Accessories, row), offered);
        // The row asked is still unset, so every row under it must offer nothing. For row 5 there
        // is none below and the loop does not run.
        for (int below = row + 1; below < 6; ++below)
            QVERIFY(Offered(w.Accessories, below).isEmpty());
    }

    // Counterpart of the two handle cases in the table: the same breaker with both handle rows at
    // 0. It checks for more than one offer and for the absent value in front, not for the exact
    // list of drives.
    void motorDrivesWithoutHandles() {
        TWindow w;
        QVERIFY(PickRows(w.Breakers, true, {1, 13, 2, 0, 0, 0, 0, 0, 0, 0, 0}).isEmpty());
        QVERIFY(PickRows(w.Accessories, false, {0, 0, 0}).isEmpty());
        const QStringList drives = Offered(w.Accessories, 3);
        QVERIFY(drives.size() > 1);
        QCOMPARE(drives.front(), QStringLiteral("Отсутствует"));
    }

    void pickClearsTheRowsBelow() {
        TWindow w;
        // Five rows leave row 5 open, so the configuration is incomplete and no model-choice
        // dialog can stop the test.
        QCOMPARE(w.Pick(TwoModelsConfiguration, 5), QString());
        const QStringList before = ValueTexts(w.Accessories);
        QVERIFY(!w.Save->isEnabled());
        // Picks the very text the row already shows. A pick counts as a change even when the value
        // stays the same, so rows 0 to 2 keep their texts and rows 3 to 5 end up empty.
        QVERIFY(PickText(w.Accessories, 2, before[2]));
        QCOMPARE(ValueTexts(w.Accessories), before.mid(0, 3) + QStringList(3, QString()));
        QVERIFY(w.ResultsEmpty());
        QVERIFY(!w.Save->isEnabled());
        // Breaker rows stay as they were.
        QCOMPARE(ValueTexts(w.Breakers).count(QString()), 0);
    }

    void oneModelNoDialog() {
        TWindow w;
        // No dialog is expected, but if one opened, the test would hang in its modal loop.
        // Rejecting it lets the run go on to the Seen check, which then fails.
        TDialogAnswer answer([](TSelModelForm* ADialog) { ADialog->reject(); });
        QCOMPARE(w.Pick(OneModelConfiguration, 5), QString());
        QVERIFY(!w.Save->isEnabled());
        QVERIFY(w.ResultsEmpty());
        QVERIFY(PickText(w.Accessories, 5, AccessoryValue(5, 0)));
        QCOMPARE(answer.Seen(), 0);
        QVERIFY(w.Save->isEnabled());
        QCOMPARE(w.Memo("Memo1"), OneModelDescription);
        QCOMPARE(w.Memo("Memo2"), OneModelCode);
        QCOMPARE(w.Memo("Memo3"), OneModelStructure);
        QCOMPARE(MemoLines(w, "Memo3"), 1);
        QCOMPARE(w.Memo("Memo2").size(), 20);
        // The order code's РК is Cyrillic, its F Latin; the structure's P is Latin, its ТМР Cyrillic.
        QCOMPARE(w.Memo("Memo2").at(0).unicode(), char16_t(0x0420));
        // The Cyrillic and Latin letters look alike on screen, so code units are compared. In the
        // structure the places are counted from the end: the seventh from last is the Latin P, and
        // the sixth from last, right after it, the Cyrillic Т.
        QCOMPARE(w.Memo("Memo2").at(6).unicode(), char16_t('F'));
        QCOMPARE(w.Memo("Memo3").right(8).at(1).unicode(), char16_t('P'));
        QCOMPARE(w.Memo("Memo3").right(6).at(0).unicode(), char16_t(0x0422));
    }

    // The way of answering travels as an int and is cast back to TAnswer in the test. The button
    // caption matters for Click alone; the other ways leave it empty.
    void twoModelsAskTheUser_data() {
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("structure");
        // Example2.Result holds the texts for РК38-06 and Other those for РК38-02. Other is
        // dereferenced unchecked, so the example must keep a second model.
        const QString description02 = ToQString(Example2.Other->Description);
        const QString code02 = ToQString(Example2.Other->OrderCode);
        const QString structure02 = ToQString(Example2.Other->Structure);
        QTest::newRow("press РК38-06") << int(TAnswer::Click) << QStringLiteral("РК38-06")
                                       << TwoModelsDescription << TwoModelsCode << TwoModelsStructure;
        QTest::newRow("press РК38-02")
            << int(TAnswer::Click) << QStringLiteral("РК38-02") << description02 << code02 << structure02;
        // Return goes to whichever widget has the focus in the dialog, and must choose РК38-02,
        // the leftmost button.
        QTest::newRow("Enter") << int(TAnswer::Enter) << QString() << description02 << code02 << structure02;
        // The three ways to decline must end alike: the undetermined description, with no order
        // code and no structure.
        QTest::newRow("press Отмена")
            << int(TAnswer::Click) << QStringLiteral("Отмена") << Undetermined << QString() << QString();
        QTest::newRow("Esc") << int(TAnswer::Escape) << QString() << Undetermined << QString() << QString();
        QTest::newRow("close box") << int(TAnswer::CloseBox) << QString() << Undetermined << QString()
                                   << QString();
    }
    void twoModelsAskTheUser() {
        QFETCH(int, how);
        QFETCH(QString, button);
        QFETCH(QString, description);
        QFETCH(QString, code);
        QFETCH(QString, structure);
        TWindow w;
        QCOMPARE(w.Pick(TwoModelsConfiguration, 5), QString());

        // Filled by the lambda while the dialog is open and checked after it has closed. These are
        // declared before the answering object, so they outlive its references to them.
        QStringList buttons;
        bool emptyWhileAsking = false;
        bool saveWhileAsking = false;
        TDialogAnswer answer([&](TSelModelForm* ADialog) {
            for (const QPushButton* each : DialogButtons(ADialog))
                buttons.append(each->text());
            // Read before answering, because this moment lies between the two states: the last row
            // is already set, so saving is allowed, yet no result text has been written.
            emptyWhileAsking = w.ResultsEmpty();
            saveWhileAsking = w.Save->isEnabled();
            // A picture is saved only when the environment variable names a folder. This has to
            // precede the answer, which closes the dialog.
            const QString dir = qEnvironmentVariable("RK38_SCREENSHOT_DIR");
            if (!dir.isEmpty())
                ADialog->grab().save(QDir(dir).filePath(QStringLiteral("rk38-choice.png")));
            AppTest::Answer(ADialog, TAnswer(how), button);
        });
        // This pick opens the dialog and returns once it has been answered, so the checks below
        // see the final state.
        QVERIFY(PickText(w.Accessories, 5, AccessoryValue(5, 0)));
        QCOMPARE(answer.Seen(), 1);
        QCOMPARE(buttons, (QStringList{QStringLiteral("РК38-02"), QStringLiteral("РК38-06"),
                                       QStringLiteral("Отмена")}));
        QVERIFY(emptyWhileAsking);
        QVERIFY(saveWhileAsking);

        QCOMPARE(w.Memo("Memo1"), description);
        QCOMPARE(w.Memo("Memo2"), code);
        QCOMPARE(w.Memo("Memo3"), structure);
        QCOMPARE(MemoLines(w, "Memo3"), structure.isEmpty() ? 0 : 1);
        // Declining still completes the configuration: the questionnaire can go out undetermined.
        QVERIFY(w.Save->isEnabled());
    }

    // Picking the same last value again must ask again, even though the results are already
    // written. One answering object serves both dialogs; it ignores a dialog it has already
    // answered, so the second must be a new one.
    void everyLastPickAsksAgain() {
        TWindow w;
        QCOMPARE(w.Pick(TwoModelsConfiguration, 5), QString());
        TDialogAnswer answer([](TSelModelForm* ADialog) {
            AppTest::Answer(ADialog, TAnswer::Click, QStringLiteral("РК38-06"));
        });
        QVERIFY(PickText(w.Accessories, 5, AccessoryValue(5, 0)));
        QVERIFY(PickText(w.Accessories, 5, AccessoryValue(5, 0)));
        QCOMPARE(answer.Seen(), 2);
        QCOMPARE(w.Memo("Memo1"), TwoModelsDescription);
        QCOMPARE(w.Memo("Memo2"), TwoModelsCode);
        QCOMPARE(w.Memo("Memo3"), TwoModelsStructure);
    }

    void dismissedListKeepsTheResults() {
        TWindow w;
        QCOMPARE(w.Pick(OneModelConfiguration), QString());
        QVERIFY(w.Save->isEnabled());
        // Unlike picking the value a row already has, opening its list and dismissing it must
        // change nothing. Each row has to offer something, or the dismissal would prove little.
        for (int row = 0; row < 6; ++row) {
            QVERIFY(!OpenList(w.Accessories, row).isEmpty());
            w.Accessories->CloseDropDown(-1);
        }
        QCOMPARE(w.Memo("Memo1"), OneModelDescription);
        QCOMPARE(w.Memo("Memo2"), OneModelCode);
        QVERIFY(w.Save->isEnabled());
        QCOMPARE(ValueTexts(w.Accessories).count(QString()), 0);
    }

    void earlierPickEmptiesTheResults() {
        TWindow w;
        QCOMPARE(w.Pick(OneModelConfiguration), QString());
        QVERIFY(!w.ResultsEmpty());
        // Row 0 is the farthest from the end, so changing it has to empty all five rows below as
        // well as the texts, and disable saving.
        QVERIFY(PickText(w.Accessories, 0, AccessoryValue(0, 1)));
        QVERIFY(w.ResultsEmpty());
        QVERIFY(!w.Save->isEnabled());
        QCOMPARE(ValueTexts(w.Accessories), QStringList{AccessoryValue(0, 1)} + QStringList(5, QString()));
    }
};

// Supplies a main function that creates the application object before the tests run. The class
// with Q_OBJECT is defined in this source file, so its generated moc code has to be included after
// it.
QTEST_MAIN(TAccessoryRowsTest)
#include "tst_AccessoryRows.moc"
