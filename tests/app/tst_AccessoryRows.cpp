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
    const QString Text = AWindow.Memo(AName);
    return Text.isEmpty() ? 0 : static_cast<int>(Text.split(QLatin1Char('\n')).size());
}

} // namespace

class TAccessoryRowsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void nothingOfferedWhileABreakerRowIsUnset() {
        TWindow W;
        std::vector<int> Breakers = OneModelConfiguration.Breakers;
        Breakers.pop_back();
        QVERIFY(PickRows(W.Breakers, true, Breakers).isEmpty());
        for (int Row = 0; Row < 6; ++Row)
            QVERIFY2(Offered(W.Accessories, Row).isEmpty(), qPrintable(QString::number(Row)));
        // With the last breaker row set only the first accessory row offers anything.
        QVERIFY(PickText(W.Breakers, 10, BreakerValue(10, 0)));
        QVERIFY(Offered(W.Accessories, 0).contains(QStringLiteral("Отсутствуют")));
        for (int Row = 1; Row < 6; ++Row)
            QVERIFY(Offered(W.Accessories, Row).isEmpty());
    }

    void offersAfterTheRules_data() {
        QTest::addColumn<std::vector<int>>("breakers");
        QTest::addColumn<std::vector<int>>("accessories");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("offered");
        // РК38-16 withdrawable: short covers are not offered.
        QTest::newRow("РК38-16 withdrawable, rear connection")
            << std::vector<int>{3, 19, 2, 0, 8, 2, 20, 0, 0, 0, 0} << std::vector<int>{} << 0
            << QStringList{QStringLiteral("Отсутствуют")};
        QTest::newRow("РК38-16 fixed, screw terminals")
            << std::vector<int>{3, 19, 2, 0, 0, 2, 20, 0, 0, 0, 0} << std::vector<int>{} << 0
            << QStringList{QStringLiteral("Отсутствуют"), QStringLiteral("Стандартные короткие")};
        // A rotary handle rules out the motor drive.
        QTest::newRow("standard handle, no motor drive")
            << std::vector<int>{1, 13, 2, 0, 0, 0, 0, 0, 0, 0, 0} << std::vector<int>{0, 1, 0} << 3
            << QStringList{QStringLiteral("Отсутствует")};
        QTest::newRow("remote handle, no motor drive")
            << std::vector<int>{1, 13, 2, 0, 0, 0, 0, 0, 0, 0, 0} << std::vector<int>{0, 0, 1} << 3
            << QStringList{QStringLiteral("Отсутствует")};
        // Covers rule out the interpole barriers.
        QTest::newRow("extended covers, no barriers")
            << std::vector<int>{0, 0, 7, 0, 0, 0, 1, 0, 0, 0, 0} << std::vector<int>{2, 0, 0, 0} << 4
            << QStringList{QStringLiteral("Отсутствуют")};
        QTest::newRow("no covers, barriers offered")
            << std::vector<int>{0, 0, 7, 0, 0, 0, 1, 0, 0, 0, 0} << std::vector<int>{0, 0, 0, 0} << 4
            << AccessoryTexts(4, {0, 1});
        // The neutral transformer only for three poles with one of the TYPE 6 electronic releases.
        QTest::newRow("four poles, no neutral transformer")
            << std::vector<int>{0, 0, 7, 1, 0, 0, 1, 0, 0, 0, 0} << std::vector<int>{0, 0, 0, 0, 0} << 5
            << QStringList{QStringLiteral("Отсутствует")};
        QTest::newRow("three poles, TYPE 6-1")
            << std::vector<int>{1, 13, 2, 0, 0, 2, 18, 0, 0, 0, 0} << std::vector<int>{0, 0, 0, 0, 0} << 5
            << AccessoryTexts(5, {0, 1});
    }
    void offersAfterTheRules() {
        QFETCH(std::vector<int>, breakers);
        QFETCH(std::vector<int>, accessories);
        QFETCH(int, row);
        QFETCH(QStringList, offered);
        TWindow W;
        QCOMPARE(PickRows(W.Breakers, true, breakers), QString());
        QCOMPARE(PickRows(W.Accessories, false, accessories), QString());
        QCOMPARE(Offered(W.Accessories, row), offered);
        for (int Below = row + 1; Below < 6; ++Below)
            QVERIFY(Offered(W.Accessories, Below).isEmpty());
    }

    void motorDrivesWithoutHandles() {
        TWindow W;
        QVERIFY(PickRows(W.Breakers, true, {1, 13, 2, 0, 0, 0, 0, 0, 0, 0, 0}).isEmpty());
        QVERIFY(PickRows(W.Accessories, false, {0, 0, 0}).isEmpty());
        const QStringList Drives = Offered(W.Accessories, 3);
        QVERIFY(Drives.size() > 1);
        QCOMPARE(Drives.front(), QStringLiteral("Отсутствует"));
    }

    void pickClearsTheRowsBelow() {
        TWindow W;
        QCOMPARE(W.Pick(TwoModelsConfiguration, 5), QString());
        const QStringList Before = ValueTexts(W.Accessories);
        QVERIFY(!W.Save->isEnabled());
        QVERIFY(PickText(W.Accessories, 2, Before[2]));
        QCOMPARE(ValueTexts(W.Accessories), Before.mid(0, 3) + QStringList(3, QString()));
        QVERIFY(W.ResultsEmpty());
        QVERIFY(!W.Save->isEnabled());
        // Breaker rows stay as they were.
        QCOMPARE(ValueTexts(W.Breakers).count(QString()), 0);
    }

    void oneModelNoDialog() {
        TWindow W;
        TDialogAnswer Answer([](TSelModelForm* ADialog) { ADialog->reject(); });
        QCOMPARE(W.Pick(OneModelConfiguration, 5), QString());
        QVERIFY(!W.Save->isEnabled());
        QVERIFY(W.ResultsEmpty());
        QVERIFY(PickText(W.Accessories, 5, AccessoryValue(5, 0)));
        QCOMPARE(Answer.Seen(), 0);
        QVERIFY(W.Save->isEnabled());
        QCOMPARE(W.Memo("Memo1"), OneModelDescription);
        QCOMPARE(W.Memo("Memo2"), OneModelCode);
        QCOMPARE(W.Memo("Memo3"), OneModelStructure);
        QCOMPARE(MemoLines(W, "Memo3"), 1);
        QCOMPARE(W.Memo("Memo2").size(), 20);
        // The order code's РК is Cyrillic, its F Latin; the structure's P is Latin, its ТМР Cyrillic.
        QCOMPARE(W.Memo("Memo2").at(0).unicode(), char16_t(0x0420));
        QCOMPARE(W.Memo("Memo2").at(6).unicode(), char16_t('F'));
        QCOMPARE(W.Memo("Memo3").right(8).at(1).unicode(), char16_t('P'));
        QCOMPARE(W.Memo("Memo3").right(6).at(0).unicode(), char16_t(0x0422));
    }

    void twoModelsAskTheUser_data() {
        QTest::addColumn<int>("how");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("structure");
        const QString Description02 = ToQString(Example2.Other->Description);
        const QString Code02 = ToQString(Example2.Other->OrderCode);
        const QString Structure02 = ToQString(Example2.Other->Structure);
        QTest::newRow("press РК38-06") << int(TAnswer::Click) << QStringLiteral("РК38-06")
                                       << TwoModelsDescription << TwoModelsCode << TwoModelsStructure;
        QTest::newRow("press РК38-02")
            << int(TAnswer::Click) << QStringLiteral("РК38-02") << Description02 << Code02 << Structure02;
        QTest::newRow("Enter") << int(TAnswer::Enter) << QString() << Description02 << Code02 << Structure02;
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
        TWindow W;
        QCOMPARE(W.Pick(TwoModelsConfiguration, 5), QString());

        QStringList Buttons;
        bool EmptyWhileAsking = false;
        bool SaveWhileAsking = false;
        TDialogAnswer Answer([&](TSelModelForm* ADialog) {
            for (const QPushButton* Each : DialogButtons(ADialog))
                Buttons.append(Each->text());
            EmptyWhileAsking = W.ResultsEmpty();
            SaveWhileAsking = W.Save->isEnabled();
            const QString Dir = qEnvironmentVariable("RK38_SCREENSHOT_DIR");
            if (!Dir.isEmpty())
                ADialog->grab().save(QDir(Dir).filePath(QStringLiteral("rk38-choice.png")));
            AppTest::Answer(ADialog, TAnswer(how), button);
        });
        QVERIFY(PickText(W.Accessories, 5, AccessoryValue(5, 0)));
        QCOMPARE(Answer.Seen(), 1);
        QCOMPARE(Buttons, (QStringList{QStringLiteral("РК38-02"), QStringLiteral("РК38-06"),
                                       QStringLiteral("Отмена")}));
        QVERIFY(EmptyWhileAsking);
        QVERIFY(SaveWhileAsking);

        QCOMPARE(W.Memo("Memo1"), description);
        QCOMPARE(W.Memo("Memo2"), code);
        QCOMPARE(W.Memo("Memo3"), structure);
        QCOMPARE(MemoLines(W, "Memo3"), structure.isEmpty() ? 0 : 1);
        // Declining still completes the configuration: the questionnaire can go out undetermined.
        QVERIFY(W.Save->isEnabled());
    }

    void everyLastPickAsksAgain() {
        TWindow W;
        QCOMPARE(W.Pick(TwoModelsConfiguration, 5), QString());
        TDialogAnswer Answer([](TSelModelForm* ADialog) {
            AppTest::Answer(ADialog, TAnswer::Click, QStringLiteral("РК38-06"));
        });
        QVERIFY(PickText(W.Accessories, 5, AccessoryValue(5, 0)));
        QVERIFY(PickText(W.Accessories, 5, AccessoryValue(5, 0)));
        QCOMPARE(Answer.Seen(), 2);
        QCOMPARE(W.Memo("Memo1"), TwoModelsDescription);
        QCOMPARE(W.Memo("Memo2"), TwoModelsCode);
        QCOMPARE(W.Memo("Memo3"), TwoModelsStructure);
    }

    void dismissedListKeepsTheResults() {
        TWindow W;
        QCOMPARE(W.Pick(OneModelConfiguration), QString());
        QVERIFY(W.Save->isEnabled());
        for (int Row = 0; Row < 6; ++Row) {
            QVERIFY(!OpenList(W.Accessories, Row).isEmpty());
            W.Accessories->CloseDropDown(-1);
        }
        QCOMPARE(W.Memo("Memo1"), OneModelDescription);
        QCOMPARE(W.Memo("Memo2"), OneModelCode);
        QVERIFY(W.Save->isEnabled());
        QCOMPARE(ValueTexts(W.Accessories).count(QString()), 0);
    }

    void earlierPickEmptiesTheResults() {
        TWindow W;
        QCOMPARE(W.Pick(OneModelConfiguration), QString());
        QVERIFY(!W.ResultsEmpty());
        QVERIFY(PickText(W.Accessories, 0, AccessoryValue(0, 1)));
        QVERIFY(W.ResultsEmpty());
        QVERIFY(!W.Save->isEnabled());
        QCOMPARE(ValueTexts(W.Accessories), QStringList{AccessoryValue(0, 1)} + QStringList(5, QString()));
    }
};

QTEST_MAIN(TAccessoryRowsTest)
#include "tst_AccessoryRows.moc"
