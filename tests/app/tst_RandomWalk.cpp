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
    const auto index = AValues.indexOf(QString());
    return index < 0 ? -1 : static_cast<int>(index);
}

// The rows set in one grid, from the top, without a gap.
QString CheckPrefix(const QStringList& AValues, const char* AGrid) {
    const int unset = FirstUnset(AValues);
    if (unset < 0)
        return {};
    for (int row = unset + 1; row < AValues.size(); ++row)
        if (!AValues[row].isEmpty())
            return QStringLiteral("%1 row %2 is set below the unset row %3")
                .arg(QLatin1String(AGrid))
                .arg(row)
                .arg(unset);
    return {};
}

// Every value shown is the item picked last in its row, and that item was offered.
QString CheckPicked(const QStringList& AValues, const std::vector<std::optional<TPick>>& APicks,
                    const char* AGrid) {
    for (int row = 0; row < AValues.size(); ++row) {
        const QString& value = AValues[row];
        if (value.isEmpty())
            continue;
        const std::optional<TPick>& pick = APicks[static_cast<std::size_t>(row)];
        if (!pick)
            return QStringLiteral("%1 row %2 shows \"%3\" but was never picked")
                .arg(QLatin1String(AGrid))
                .arg(row)
                .arg(value);
        if (value != pick->Picked || !pick->Offered.contains(value))
            return QStringLiteral("%1 row %2 shows \"%3\"; picked \"%4\" from [%5]")
                .arg(QLatin1String(AGrid))
                .arg(row)
                .arg(value, pick->Picked, pick->Offered.join(QStringLiteral(" | ")));
    }
    return {};
}

// What the window must show whatever the step was.
QString CheckSeen(const TSeen& ASeen, const TPicks& APicks) {
    QString fault = CheckPrefix(ASeen.Breakers, "breaker");
    if (fault.isEmpty())
        fault = CheckPrefix(ASeen.Accessories, "accessory");
    if (fault.isEmpty() && ASeen.Breakers.contains(QString()) && ASeen.Accessories.count(QString()) != 6)
        fault = QStringLiteral("an accessory row is set while a breaker row is unset");
    if (fault.isEmpty())
        fault = CheckPicked(ASeen.Breakers, APicks[0], "breaker");
    if (fault.isEmpty())
        fault = CheckPicked(ASeen.Accessories, APicks[1], "accessory");
    if (!fault.isEmpty())
        return fault;

    const bool complete = !ASeen.Breakers.contains(QString()) && !ASeen.Accessories.contains(QString());
    if (ASeen.SaveEnabled != complete)
        return QStringLiteral("the save command is %1 with %2 rows set")
            .arg(ASeen.SaveEnabled ? QStringLiteral("enabled") : QStringLiteral("disabled"))
            .arg(17 - ASeen.Breakers.count(QString()) - ASeen.Accessories.count(QString()));
    if (!complete) {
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
    const QStringList& before = ABreaker ? ABefore.Breakers : ABefore.Accessories;
    const QStringList& after = ABreaker ? AAfter.Breakers : AAfter.Accessories;
    if (after[ARow] != APicked)
        return QStringLiteral("the picked row shows \"%1\", not \"%2\"").arg(after[ARow], APicked);
    if (after.mid(0, ARow) != before.mid(0, ARow))
        return QStringLiteral("a row above the pick changed");
    for (int row = ARow + 1; row < after.size(); ++row)
        if (!after[row].isEmpty())
            return QStringLiteral("row %1 below the pick still shows \"%2\"").arg(row).arg(after[row]);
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
        TWindow w;
        // One seed gives one walk on every build (see SeededRandom.h).
        std::mt19937 random(20240611u);
        const auto below = [&random](int ACount) {
            return static_cast<int>(rk38::test::RandomBelow(random, static_cast<std::uint64_t>(ACount)));
        };
        const auto chance = [&below](int APercent) { return below(100) < APercent; };

        TDialogOutcome outcome;
        TDialogAnswer answer([&](TSelModelForm* ADialog) {
            const std::vector<QPushButton*> buttons = DialogButtons(ADialog);
            const int choice = below(static_cast<int>(buttons.size()) + 2);
            if (choice < static_cast<int>(buttons.size())) {
                outcome = {buttons[static_cast<std::size_t>(choice)]->text(), QStringLiteral("a click")};
                AppTest::Answer(ADialog, TAnswer::Click, outcome.Pressed);
            } else if (choice == static_cast<int>(buttons.size())) {
                // Enter presses the button that has the keyboard, else the default one.
                const QPushButton* pressed = qobject_cast<const QPushButton*>(ADialog->focusWidget());
                for (const QPushButton* each : buttons)
                    if (pressed == nullptr && each->isDefault())
                        pressed = each;
                outcome = {pressed != nullptr ? pressed->text() : QString(), QStringLiteral("Enter")};
                AppTest::Answer(ADialog, TAnswer::Enter);
            } else {
                outcome = {QString(), QStringLiteral("Esc")};
                AppTest::Answer(ADialog, TAnswer::Escape);
            }
        });

        TPicks picks{std::vector<std::optional<TPick>>(11), std::vector<std::optional<TPick>>(6)};
        QStringList log; // the last steps, to replay a failure by hand
        int completions = 0;
        int dialogs = 0;
        int declined = 0;
        TSeen before = Look(w);
        QCOMPARE(CheckSeen(before, picks), QString());

        for (int step = 0; step < Steps; ++step) {
            // Mostly the next row to fill, so that configurations get completed; otherwise any row.
            bool breaker = before.Breakers.contains(QString());
            int row = FirstUnset(breaker ? before.Breakers : before.Accessories);
            if (row < 0 || chance(30)) {
                breaker = chance(50);
                row = below(breaker ? 11 : 6);
            }
            TInspectorGrid* grid = breaker ? w.Breakers : w.Accessories;

            const QStringList items = OpenList(grid, row);
            int index = items.isEmpty() || chance(10) ? -1 : below(static_cast<int>(items.size()));
            // Now and then steer toward the configuration two models fit, which a uniform walk seldom
            // reaches.
            if (index >= 0 && chance(40)) {
                const std::vector<int>& steer =
                    breaker ? TwoModelsConfiguration.Breakers : TwoModelsConfiguration.Accessories;
                const QString toward = breaker ? BreakerValue(row, steer[static_cast<std::size_t>(row)])
                                               : AccessoryValue(row, steer[static_cast<std::size_t>(row)]);
                if (items.contains(toward))
                    index = static_cast<int>(items.indexOf(toward));
            }
            const int dialogsBefore = answer.Seen();
            log.append(QStringLiteral("step %1: %2 row %3, %4 offered, index %5")
                           .arg(step)
                           .arg(breaker ? QStringLiteral("breaker") : QStringLiteral("accessory"))
                           .arg(row)
                           .arg(items.size())
                           .arg(index));
            if (log.size() > 12)
                log.removeFirst();
            grid->CloseDropDown(index);
            const bool asked = answer.Seen() != dialogsBefore;
            if (asked)
                log.back() += QStringLiteral(", answered by %1 (%2)").arg(outcome.How, outcome.Pressed);

            const TSeen after = Look(w);
            QString fault;
            if (!breaker && before.Breakers.contains(QString()) && !items.isEmpty())
                fault = QStringLiteral("an accessory row offered items while a breaker row is unset");
            if (fault.isEmpty() && grid->DropDownVisible())
                fault = QStringLiteral("the list stayed open");
            if (fault.isEmpty() && answer.Seen() - dialogsBefore > 1)
                fault = QStringLiteral("the dialog asked more than once");
            if (index < 0) {
                if (fault.isEmpty() && asked)
                    fault = QStringLiteral("a dismissed list brought up the dialog");
                if (fault.isEmpty() && !(after == before))
                    fault = QStringLiteral("a dismissed list changed the window");
            } else {
                auto& slot = picks[breaker ? 0 : 1][static_cast<std::size_t>(row)];
                slot = TPick{items, items[index]};
                if (fault.isEmpty())
                    fault = CheckPickEffect(before, after, breaker, row, items[index]);
            }
            if (fault.isEmpty())
                fault = CheckSeen(after, picks);
            const bool completed = index >= 0 && after.SaveEnabled;
            if (fault.isEmpty() && asked && !completed)
                fault = QStringLiteral("the dialog came up for a pick that completed nothing");
            if (fault.isEmpty() && asked)
                fault = CheckDialogOutcome(after, outcome);
            QVERIFY2(fault.isEmpty(),
                     qPrintable(fault + QStringLiteral("\n  ") + log.join(QStringLiteral("\n  "))));

            completions += completed ? 1 : 0;
            dialogs += asked ? 1 : 0;
            declined += asked && after.Description == Undetermined ? 1 : 0;
            before = after;
        }
        // The walk got where it matters: complete configurations, and the dialog answered both ways.
        qInfo("%d completing picks, %d dialogs, %d declined", completions, dialogs, declined);
        QVERIFY(completions > 0);
        QVERIFY(dialogs > declined);
        QVERIFY(declined > 0);
    }
};

QTEST_MAIN(TRandomWalkTest)
#include "tst_RandomWalk.moc"
