// A long seeded walk through the window's drop-downs as a restless user makes it: rows opened at random,
// lists dismissed or picked from, the model-choice dialog answered every way. After every step the window
// must show a consistent questionnaire.

#include "AppTestSupport.h"
#include "tests/support/SeededRandom.h"

#include <array>
#include <random>

using namespace AppTest;

namespace {

constexpr int Steps = 5000;

// Everything a user reads off the window after a step.
struct TSeen {
    QStringList Breakers;
    QStringList Accessories;
    QString Description;
    QString Code;
    QString Structure;
    bool SaveEnabled = false;
    friend bool operator==(const TSeen&, const TSeen&) = default;
};

TSeen Look(const TWindow& AWindow) {
    return {ValueTexts(AWindow.Breakers), ValueTexts(AWindow.Accessories), AWindow.Memo("Memo1"),
            AWindow.Memo("Memo2"),        AWindow.Memo("Memo3"),           AWindow.Save->isEnabled()};
}

// The list a row offered when it was last picked from, and the item picked.
struct TPick {
    QStringList Offered;
    QString Picked;
};
using TPicks = std::array<std::vector<std::optional<TPick>>, 2>;

// How the last dialog was answered: the caption of the button it pressed (empty when declined).
struct TDialogOutcome {
    QString Pressed;
    QString How;
};

int FirstUnset(const QStringList& AValues) {
    const auto Index = AValues.indexOf(QString());
    return Index < 0 ? -1 : static_cast<int>(Index);
}

// The rows set in one grid, from the top, without a gap.
QString CheckPrefix(const QStringList& AValues, const char* AGrid) {
    const int Unset = FirstUnset(AValues);
    if (Unset < 0)
        return {};
    for (int Row = Unset + 1; Row < AValues.size(); ++Row)
        if (!AValues[Row].isEmpty())
            return QStringLiteral("%1 row %2 is set below the unset row %3")
                .arg(QLatin1String(AGrid))
                .arg(Row)
                .arg(Unset);
    return {};
}

// Every value shown is the item picked last in its row, and that item was offered.
QString CheckPicked(const QStringList& AValues, const std::vector<std::optional<TPick>>& APicks,
                    const char* AGrid) {
    for (int Row = 0; Row < AValues.size(); ++Row) {
        const QString& Value = AValues[Row];
        if (Value.isEmpty())
            continue;
        const std::optional<TPick>& Pick = APicks[static_cast<std::size_t>(Row)];
        if (!Pick)
            return QStringLiteral("%1 row %2 shows \"%3\" but was never picked")
                .arg(QLatin1String(AGrid))
                .arg(Row)
                .arg(Value);
        if (Value != Pick->Picked || !Pick->Offered.contains(Value))
            return QStringLiteral("%1 row %2 shows \"%3\"; picked \"%4\" from [%5]")
                .arg(QLatin1String(AGrid))
                .arg(Row)
                .arg(Value, Pick->Picked, Pick->Offered.join(QStringLiteral(" | ")));
    }
    return {};
}

// What the window must show whatever the step was.
QString CheckSeen(const TSeen& ASeen, const TPicks& APicks) {
    QString Fault = CheckPrefix(ASeen.Breakers, "breaker");
    if (Fault.isEmpty())
        Fault = CheckPrefix(ASeen.Accessories, "accessory");
    if (Fault.isEmpty() && ASeen.Breakers.contains(QString()) && ASeen.Accessories.count(QString()) != 6)
        Fault = QStringLiteral("an accessory row is set while a breaker row is unset");
    if (Fault.isEmpty())
        Fault = CheckPicked(ASeen.Breakers, APicks[0], "breaker");
    if (Fault.isEmpty())
        Fault = CheckPicked(ASeen.Accessories, APicks[1], "accessory");
    if (!Fault.isEmpty())
        return Fault;

    const bool Complete = !ASeen.Breakers.contains(QString()) && !ASeen.Accessories.contains(QString());
    if (ASeen.SaveEnabled != Complete)
        return QStringLiteral("the save command is %1 with %2 rows set")
            .arg(ASeen.SaveEnabled ? QStringLiteral("enabled") : QStringLiteral("disabled"))
            .arg(17 - ASeen.Breakers.count(QString()) - ASeen.Accessories.count(QString()));
    if (!Complete) {
        if (!ASeen.Description.isEmpty() || !ASeen.Code.isEmpty() || !ASeen.Structure.isEmpty())
            return QStringLiteral("result texts shown for an incomplete configuration: \"%1\"")
                .arg(ASeen.Description);
        return {};
    }
    if (ASeen.Description.isEmpty())
        return QStringLiteral("no description for a complete configuration");
    if (ASeen.Description == Undetermined) {
        if (!ASeen.Code.isEmpty() || !ASeen.Structure.isEmpty())
            return QStringLiteral("an undetermined breaker has the code \"%1\"").arg(ASeen.Code);
        return {};
    }
    if (ASeen.Code.size() != 20)
        return QStringLiteral("the order code \"%1\" has %2 characters")
            .arg(ASeen.Code)
            .arg(ASeen.Code.size());
    if (ASeen.Structure.isEmpty())
        return QStringLiteral("no structural composition for \"%1\"").arg(ASeen.Code);
    return {};
}

// What one pick must have done to the rows: the row shows the picked item, the rows above are as they
// were, the rows below are empty, and a breaker pick empties every accessory row.
QString CheckPickEffect(const TSeen& ABefore, const TSeen& AAfter, bool ABreaker, int ARow,
                        const QString& APicked) {
    const QStringList& Before = ABreaker ? ABefore.Breakers : ABefore.Accessories;
    const QStringList& After = ABreaker ? AAfter.Breakers : AAfter.Accessories;
    if (After[ARow] != APicked)
        return QStringLiteral("the picked row shows \"%1\", not \"%2\"").arg(After[ARow], APicked);
    if (After.mid(0, ARow) != Before.mid(0, ARow))
        return QStringLiteral("a row above the pick changed");
    for (int Row = ARow + 1; Row < After.size(); ++Row)
        if (!After[Row].isEmpty())
            return QStringLiteral("row %1 below the pick still shows \"%2\"").arg(Row).arg(After[Row]);
    if (ABreaker && AAfter.Accessories.count(QString()) != 6)
        return QStringLiteral("a breaker pick left an accessory row set");
    if (!ABreaker && AAfter.Breakers != ABefore.Breakers)
        return QStringLiteral("an accessory pick changed a breaker row");
    return {};
}

// The description names the model the dialog's answer chose, or says that none was determined.
QString CheckDialogOutcome(const TSeen& AAfter, const TDialogOutcome& AOutcome) {
    if (AOutcome.Pressed.isEmpty() || AOutcome.Pressed == QStringLiteral("Отмена")) {
        if (AAfter.Description != Undetermined)
            return QStringLiteral("declined by %1, yet described as \"%2\"")
                .arg(AOutcome.How, AAfter.Description);
        return {};
    }
    if (!AAfter.Description.contains(AOutcome.Pressed + QLatin1Char(',')))
        return QStringLiteral("%1 chose %2, yet described as \"%3\"")
            .arg(AOutcome.How, AOutcome.Pressed, AAfter.Description);
    return {};
}

QtMessageHandler PreviousHandler = nullptr;

// The offscreen platform notes every drop-down it cannot raise or give the keyboard; thousands of such
// notes would bury the walk's own report.
void QuietHandler(QtMsgType AType, const QMessageLogContext& AContext, const QString& AText) {
    if (AType == QtWarningMsg && AText.startsWith(QStringLiteral("This plugin does not support")))
        return;
    PreviousHandler(AType, AContext, AText);
}

} // namespace

class TRandomWalkTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QApplication::setQuitOnLastWindowClosed(false);
        PreviousHandler = qInstallMessageHandler(QuietHandler);
    }

    void randomWalk() {
        TWindow W;
        // One seed gives one walk on every build (see SeededRandom.h).
        std::mt19937 Random(20240611u);
        const auto Below = [&Random](int ACount) {
            return static_cast<int>(rk38::test::RandomBelow(Random, static_cast<std::uint64_t>(ACount)));
        };
        const auto Chance = [&Below](int APercent) { return Below(100) < APercent; };

        TDialogOutcome Outcome;
        TDialogAnswer Answer([&](TSelModelForm* ADialog) {
            const std::vector<QPushButton*> Buttons = DialogButtons(ADialog);
            const int Choice = Below(static_cast<int>(Buttons.size()) + 2);
            if (Choice < static_cast<int>(Buttons.size())) {
                Outcome = {Buttons[static_cast<std::size_t>(Choice)]->text(), QStringLiteral("a click")};
                AppTest::Answer(ADialog, TAnswer::Click, Outcome.Pressed);
            } else if (Choice == static_cast<int>(Buttons.size())) {
                // Enter presses the button that has the keyboard, else the default one.
                const QPushButton* Pressed = qobject_cast<const QPushButton*>(ADialog->focusWidget());
                for (const QPushButton* Each : Buttons)
                    if (Pressed == nullptr && Each->isDefault())
                        Pressed = Each;
                Outcome = {Pressed != nullptr ? Pressed->text() : QString(), QStringLiteral("Enter")};
                AppTest::Answer(ADialog, TAnswer::Enter);
            } else {
                Outcome = {QString(), QStringLiteral("Esc")};
                AppTest::Answer(ADialog, TAnswer::Escape);
            }
        });

        TPicks Picks{std::vector<std::optional<TPick>>(11), std::vector<std::optional<TPick>>(6)};
        QStringList Log; // the last steps, to replay a failure by hand
        int Completions = 0;
        int Dialogs = 0;
        int Declined = 0;
        TSeen Before = Look(W);
        QCOMPARE(CheckSeen(Before, Picks), QString());

        for (int Step = 0; Step < Steps; ++Step) {
            // Mostly the next row to fill, so that configurations get completed; otherwise any row.
            bool Breaker = Before.Breakers.contains(QString());
            int Row = FirstUnset(Breaker ? Before.Breakers : Before.Accessories);
            if (Row < 0 || Chance(30)) {
                Breaker = Chance(50);
                Row = Below(Breaker ? 11 : 6);
            }
            TInspectorGrid* Grid = Breaker ? W.Breakers : W.Accessories;

            const QStringList Items = OpenList(Grid, Row);
            int Index = Items.isEmpty() || Chance(10) ? -1 : Below(static_cast<int>(Items.size()));
            // Now and then steer toward the configuration two models fit, which a uniform walk seldom
            // reaches.
            if (Index >= 0 && Chance(40)) {
                const std::vector<int>& Steer =
                    Breaker ? TwoModelsConfiguration.Breakers : TwoModelsConfiguration.Accessories;
                const QString Toward = Breaker ? BreakerValue(Row, Steer[static_cast<std::size_t>(Row)])
                                               : AccessoryValue(Row, Steer[static_cast<std::size_t>(Row)]);
                if (Items.contains(Toward))
                    Index = static_cast<int>(Items.indexOf(Toward));
            }
            const int DialogsBefore = Answer.Seen();
            Log.append(QStringLiteral("step %1: %2 row %3, %4 offered, index %5")
                           .arg(Step)
                           .arg(Breaker ? QStringLiteral("breaker") : QStringLiteral("accessory"))
                           .arg(Row)
                           .arg(Items.size())
                           .arg(Index));
            if (Log.size() > 12)
                Log.removeFirst();
            Grid->CloseDropDown(Index);
            const bool Asked = Answer.Seen() != DialogsBefore;
            if (Asked)
                Log.back() += QStringLiteral(", answered by %1 (%2)").arg(Outcome.How, Outcome.Pressed);

            const TSeen After = Look(W);
            QString Fault;
            if (!Breaker && Before.Breakers.contains(QString()) && !Items.isEmpty())
                Fault = QStringLiteral("an accessory row offered items while a breaker row is unset");
            if (Fault.isEmpty() && Grid->DropDownVisible())
                Fault = QStringLiteral("the list stayed open");
            if (Fault.isEmpty() && Answer.Seen() - DialogsBefore > 1)
                Fault = QStringLiteral("the dialog asked more than once");
            if (Index < 0) {
                if (Fault.isEmpty() && Asked)
                    Fault = QStringLiteral("a dismissed list brought up the dialog");
                if (Fault.isEmpty() && !(After == Before))
                    Fault = QStringLiteral("a dismissed list changed the window");
            } else {
                auto& Slot = Picks[Breaker ? 0 : 1][static_cast<std::size_t>(Row)];
                Slot = TPick{Items, Items[Index]};
                if (Fault.isEmpty())
                    Fault = CheckPickEffect(Before, After, Breaker, Row, Items[Index]);
            }
            if (Fault.isEmpty())
                Fault = CheckSeen(After, Picks);
            const bool Completed = Index >= 0 && After.SaveEnabled;
            if (Fault.isEmpty() && Asked && !Completed)
                Fault = QStringLiteral("the dialog came up for a pick that completed nothing");
            if (Fault.isEmpty() && Asked)
                Fault = CheckDialogOutcome(After, Outcome);
            QVERIFY2(Fault.isEmpty(),
                     qPrintable(Fault + QStringLiteral("\n  ") + Log.join(QStringLiteral("\n  "))));

            Completions += Completed ? 1 : 0;
            Dialogs += Asked ? 1 : 0;
            Declined += Asked && After.Description == Undetermined ? 1 : 0;
            Before = After;
        }
        // The walk got where it matters: complete configurations, and the dialog answered both ways.
        qInfo("%d completing picks, %d dialogs, %d declined", Completions, Dialogs, Declined);
        QVERIFY(Completions > 0);
        QVERIFY(Dialogs > Declined);
        QVERIFY(Declined > 0);
    }
};

QTEST_MAIN(TRandomWalkTest)
#include "tst_RandomWalk.moc"
