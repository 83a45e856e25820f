// The window against its floors, built the same way (this one program, linked as the window program is):
//
// - start: from exec until the window is exposed on the screen, the whole process, RK38's main window
//   started as the program starts it (the locale, Qt's Russian texts, the guard of the recovery copy and
//   the look for one left behind, in a folder of the benchmark's own so that a copy the user left never
//   stops it) against a Qt hello-world window (a label). Both end at the window's first exposure.
//   Target: at most 1.3 times the hello-world.
// - pick: opening a drop-down and picking an item until the window has repainted, the breaker grid's last
//   row (two values in turn, every breaker row set) against a plain QComboBox. Target: at most 2 times the
//   plain drop-down.
//
//   rk38_window_bench [RUNS] [--callgrind]     prints both figures (run it under a display: xvfb-run -a)
//   rk38_window_bench [RUNS] --pick-only       the pick alone, in this one process: for a profiler
//                                              (valgrind --tool=callgrind, perf) that follows no children
//   RK38_WINDOW_PICTURE=FILE.png               after the picks, the window as the screen shows it (what
//                                              the repaints left there, not a fresh rendering)
//   RK38_START_PICTURE=FILE.png                with start-rk38 or start-hello: the window as the screen
//                                              shows it at its first exposure
//   rk38_window_bench start-hello | start-rk38 one start, exits as soon as the window is exposed
//
// With --callgrind each start also runs once under valgrind's callgrind, whose instruction count stays the
// same however loaded the machine is (times do not: other programs share the cores).

#include "app/MainFrm.h"
#include "app/QtRussian.h"
#include "bench/MachineLoad.h"
#include "bench/ProcessRun.h"
#include "platform/grid/InspectorGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace rk38::bench;

// The window as the screen shows it: what the paints left there, not a fresh rendering.
void SaveShown(QWidget* AWindow, const QString& APath) {
    const QPixmap shown = AWindow->screen()->grabWindow(0, AWindow->geometry().x(), AWindow->geometry().y(),
                                                        AWindow->width(), AWindow->height());
    if (!shown.save(APath))
        std::fprintf(stderr, "the picture could not be saved\n");
}

// Shows AWindow, then runs AShown (what the program does between showing its window and its event loop),
// and ends the process as soon as the window is exposed: the figure ends there, not at the teardown.
[[noreturn]] void ShowAndExit(QWidget* AWindow, const std::function<void()>& AShown = {}) {
    AWindow->show();
    if (AShown)
        AShown();
    const bool exposed = QTest::qWaitForWindowExposed(AWindow);
    if (const QString picture = qEnvironmentVariable("RK38_START_PICTURE"); exposed && !picture.isEmpty())
        SaveShown(AWindow, picture);
    std::fflush(nullptr);
    _exit(exposed ? 0 : 1);
}

// One start: the window is built and shown as its program does it, and the process ends once it is
// exposed.
int Start(int argc, char** argv, bool AMainForm) {
    if (!AMainForm) {
        QApplication application(argc, argv);
        ShowAndExit(new QLabel(QStringLiteral("Здравствуй, мир")));
    }
    const TUserLocale userLocale = UseRussianSystemLocale();
    QApplication application(argc, argv);
    RestoreUserLocale(userLocale);
    InstallQtRussian();
    QApplication::setApplicationName(QStringLiteral("Автоматические выключатели в литом корпусе серии РК38"));
    QStandardPaths::setTestModeEnabled(true);
    auto* form = new TMainForm;
    form->Recovery().KeepOnTerminate();
    ShowAndExit(form, [form] { form->OfferRecovery(); });
}

// Wall milliseconds of one run of this program in AMode, or a negative value when it failed.
double TimedRun(const std::string& AMode) {
    const std::optional<TRun> run = RunOnce({"/proc/self/exe", AMode});
    return run ? run->WallMs : -1;
}

// Lets every posted event run, the repaints among them, and the window's backing store reach the screen.
void Settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// One pick in the grid: the drop-down of row ARow opened and closed on item AItem, then the repaints.
[[gnu::noinline]] void PickInGrid(TInspectorGrid* AGrid, int ARow, int AItem) {
    AGrid->SetFocusedCell({1, ARow});
    AGrid->OpenDropDown();
    AGrid->CloseDropDown(AItem);
    Settle();
}

// The same in a plain drop-down.
[[gnu::noinline]] void PickInPlainDropDown(QComboBox* ACombo, int AItem) {
    ACombo->showPopup();
    ACombo->setCurrentIndex(AItem);
    ACombo->hidePopup();
    Settle();
}

// Milliseconds per pick, median of ARuns batches of ten picks.
template <class F> double PerPick(int ARuns, F APick) {
    std::vector<double> batches;
    for (int run = -1; run < ARuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 10; ++i) {
            APick(i); // settles itself
        }
        if (run >= 0)
            batches.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e7);
    }
    return Median(batches);
}

int Measure(int argc, char** argv, int ARuns, bool ACallgrind, bool APickOnly) {
    std::printf("medians\n");
    PrintLoad("machine load");

    if (!APickOnly) {
        std::vector<double> rk38, hello, ratios;
        for (int i = -1; i < ARuns; ++i) {
            const double a = TimedRun("start-rk38"), b = TimedRun("start-hello");
            if (a < 0 || b < 0) {
                std::fprintf(stderr, "a start failed (is there a display?)\n");
                return 1;
            }
            if (i < 0)
                continue;
            rk38.push_back(a);
            hello.push_back(b);
            ratios.push_back(a / b);
        }
        const double startX = Median(ratios);
        std::printf("start: window %.1f ms, hello-world %.1f ms, ratio %.2f, target 1.3%s\n", Median(rk38),
                    Median(hello), startX, startX <= 1.3 ? "" : " !");
        if (ACallgrind) {
            const std::string self = "/proc/" + std::to_string(getpid()) + "/exe";
            const double a = Instructions({self, "start-rk38"}), b = Instructions({self, "start-hello"});
            std::printf("start instructions: window %.0f, hello-world %.0f, ratio %.2f\n", a, b, a / b);
        }
    }

    QApplication application(argc, argv);
    TMainForm form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    auto* breakers = form.findChild<TInspectorGrid*>(QStringLiteral("InspectorGrid1"));
    const int last = breakers->RowCount() - 1;
    // The first value of every row, but an undervoltage release (row 9): the time-delay block below it,
    // the row picked, then offers two values, and each pick changes it.
    for (int row = 0; row <= last; ++row) {
        breakers->SetFocusedCell({1, row});
        breakers->OpenDropDown();
        breakers->CloseDropDown(row == last - 1 && breakers->DropDownItems().size() >= 2 ? 1 : 0);
    }
    breakers->SetFocusedCell({1, last});
    breakers->OpenDropDown();
    const bool twoValues = breakers->DropDownItems().size() >= 2;
    breakers->CloseDropDown(-1);
    Settle();

    QWidget plainWindow;
    auto* combo = new QComboBox(&plainWindow);
    combo->addItems({QStringLiteral("первый"), QStringLiteral("второй")});
    (new QVBoxLayout(&plainWindow))->addWidget(combo);
    plainWindow.show();
    if (!QTest::qWaitForWindowExposed(&plainWindow))
        return 1;

    const double grid =
        PerPick(ARuns, [&](int AIndex) { PickInGrid(breakers, last, twoValues ? AIndex % 2 : 0); });
    const double plain = PerPick(ARuns, [&](int AIndex) { PickInPlainDropDown(combo, AIndex % 2); });
    if (const QString picture = qEnvironmentVariable("RK38_WINDOW_PICTURE"); !picture.isEmpty()) {
        plainWindow.hide();
        form.activateWindow();
        breakers->setFocus();
        Settle();
        SaveShown(&form, picture);
    }
    const double pickX = grid / plain;
    std::printf("pick: breaker row %d %.3f ms, plain drop-down %.3f ms, ratio %.2f, target 2.0%s\n", last,
                grid, plain, pickX, pickX <= 2.0 ? "" : " !");
    if (ACallgrind && !APickOnly) {
        // The same picks in a process of their own under callgrind, counted inside the two functions.
        const std::string self = "/proc/" + std::to_string(getpid()) + "/exe";
        const std::vector<std::string> picks{self, "3", "--pick-only"};
        const double a = Instructions(picks, "*PickInGrid*"),
                     b = Instructions(picks, "*PickInPlainDropDown*");
        std::printf("pick instructions: grid %.0f, plain drop-down %.0f, ratio %.2f, target 2.0%s\n", a, b,
                    a / b, a / b <= 2.0 ? "" : " !");
    }
    PrintLoad("machine load after the runs");
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "start-rk38") == 0)
        return Start(argc, argv, true);
    if (argc == 2 && std::strcmp(argv[1], "start-hello") == 0)
        return Start(argc, argv, false);
    int runs = 15;
    bool callgrind = false, pickOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--callgrind") == 0)
            callgrind = true;
        else if (std::strcmp(argv[i], "--pick-only") == 0)
            pickOnly = true;
        else
            runs = std::max(1, std::atoi(argv[i]));
    }
    int qtArgc = 1;
    return Measure(qtArgc, argv, runs, callgrind, pickOnly);
}
