// The recent files that "Открыть…" offers, kept in the user's settings, and the recovery copy of an
// unsaved questionnaire: restored after kill -9, kept without a question on SIGTERM, removed by a normal
// close. The copy is written by a second run of this program (the child), which the test kills.

#include "AppTestSupport.h"

#include "app/RecentFiles.h"
#include "app/RecoveryCopy.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstring>

using namespace AppTest;

namespace {

// The questionnaire the child types and picks.
void FillAsTheChild(TFilledWindow& AWindow) {
    AWindow.TypeFields();
    QCOMPARE(AWindow.Pick(OneModelConfiguration, 4), QString());
}

// The child: a window with its recovery copy in XDG_DATA_HOME, filled, "ready" once the copy is written.
int RunChild(int argc, char** argv) {
    QApplication application(argc, argv);
    TFilledWindow window;
    window.Form.Recovery().KeepOnTerminate();
    FillAsTheChild(window);
    const QString copy = window.Form.Recovery().Path();
    if (!QTest::qWaitFor([&] { return QFileInfo(copy).size() > 0; }, 20000))
        return 3;
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    return QApplication::exec();
}

#ifndef _WIN32
// Starts the child with its data folder ADataHome; true once it says its copy is written.
bool StartChild(QProcess& AChild, const QString& ADataHome) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), ADataHome);
    AChild.setProcessEnvironment(environment);
    AChild.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--recovery-child")});
    return AChild.waitForStarted() &&
           QTest::qWaitFor([&] { return AChild.canReadLine() || AChild.state() == QProcess::NotRunning; },
                           30000) &&
           AChild.readLine().startsWith("ready");
}
#endif

struct TRecoveryWindow : TFilledWindow {
    int Asked = 0;
    bool Restore = true;
    TRecoveryWindow() {
        Form.DocumentSeams().AskRestore = [this](QWidget*) {
            ++Asked;
            return Restore;
        };
        Form.DocumentSeams().AskSaveChanges = [](QWidget*) { return TSaveChangesAnswer::Discard; };
    }
};

} // namespace

class TRecentAndRecoveryTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    // kill -9 leaves the copy; the next start asks and restores the questionnaire exactly, unsaved; a
    // normal close removes the copy.
    void restoredAfterKill() {
#ifdef _WIN32
        QSKIP("kill -9 of a child");
#else
        QTemporaryDir data;
        QProcess child;
        QVERIFY(StartChild(child, data.path()));
        child.kill(); // SIGKILL
        QVERIFY(child.waitForFinished());
        const QString copy = data.filePath(QStringLiteral("RK38/recovery.rk38.json"));
        QVERIFY(QFileInfo(copy).isFile());

        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        TFilledWindow expected;
        FillAsTheChild(expected);
        TRecoveryWindow restored;
        QCOMPARE(restored.Form.Recovery().Path(), copy);
        restored.Form.OfferRecovery();
        QCOMPARE(restored.Asked, 1);
        QCOMPARE(restored.State(), expected.State());
        QVERIFY(restored.Form.IsModified());
        QVERIFY(restored.Form.windowTitle().endsWith(QLatin1Char('*')));
        restored.Form.close();
        QVERIFY(!QFileInfo::exists(copy));

        // Nothing left: no question.
        TRecoveryWindow next;
        next.Form.OfferRecovery();
        QCOMPARE(next.Asked, 0);
        qunsetenv("XDG_DATA_HOME");
#endif
    }

    // SIGTERM (a logout) ends the child at once without a question and keeps the copy; "Нет" at the next
    // start removes it and leaves the window empty.
    void keptOnTerminate() {
#ifdef _WIN32
        QSKIP("SIGTERM");
#else
        QTemporaryDir data;
        QProcess child;
        QVERIFY(StartChild(child, data.path()));
        child.terminate(); // SIGTERM
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QCOMPARE(child.exitCode(), 0);
        const QString copy = data.filePath(QStringLiteral("RK38/recovery.rk38.json"));
        QVERIFY(QFileInfo(copy).isFile());

        qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
        TRecoveryWindow declined;
        const QStringList empty = declined.State();
        declined.Restore = false;
        declined.Form.OfferRecovery();
        QCOMPARE(declined.Asked, 1);
        QCOMPARE(declined.State(), empty);
        QVERIFY(!QFileInfo::exists(copy));
        qunsetenv("XDG_DATA_HOME");
#endif
    }

    // The copy follows the unsaved changes: written while there are some, gone once they are saved.
    void copyFollowsUnsavedChanges() {
        QTemporaryDir data;
        QTemporaryDir folder;
        TFilledWindow w;
        TRecoveryCopy& recovery = w.Form.Recovery();
        TRecoveryCopy copy(
            nullptr, [&] { return w.Form.IsModified() ? std::optional<std::string>("x") : std::nullopt; },
            data.filePath(QStringLiteral("copy.json")));
        copy.Keep();
        QVERIFY(!copy.Left());
        w.Type("Edit1", QStringLiteral("ООО"));
        copy.Keep();
        QVERIFY(copy.Left());
        w.Form.DocumentSeams().AskSaveFileName = [&](QWidget*, const QString&) {
            return std::optional<QString>(folder.filePath(QStringLiteral("a.rk38.json")));
        };
        QVERIFY(w.Form.SaveDataButtonClick());
        copy.Keep();
        QVERIFY(!copy.Left());
        QCOMPARE(TRecoveryCopy::IntervalMilliseconds <= 5000, true);
        Q_UNUSED(recovery);
    }

    // "Открыть…" offers the files opened and saved last, newest first, with their order codes; a file
    // that has gone is taken off the list with a note. The list is in the user's settings.
    void recentFiles() {
        QTemporaryDir folder;
        TFilledWindow w;
        TRecentFiles& recent = w.Form.RecentFiles();
        recent.Clear();
        QList<TRecentFile> offered;
        std::optional<QString> choice;
        QStringList notes;
        TDocumentSeams& seams = w.Form.DocumentSeams();
        seams.ChooseRecent = [&](QWidget*, const QList<TRecentFile>& AFiles) {
            offered = AFiles;
            return choice;
        };
        seams.ShowError = [&](QWidget*, const QString& AText) { notes.append(AText); };
        seams.AskSaveChanges = [](QWidget*) { return TSaveChangesAnswer::Discard; };
        std::optional<QString> saveAs;
        seams.AskSaveFileName = [&](QWidget*, const QString&) { return saveAs; };
        int dialogs = 0;
        seams.AskOpenFileName = [&](QWidget*, const QString&) {
            ++dialogs;
            return std::optional<QString>();
        };

        // Nothing recent: the open dialog at once.
        QTest::mouseClick(Find<QPushButton>(&w.Form, "OpenButton"), Qt::LeftButton);
        QCOMPARE(dialogs, 1);

        const QString half = folder.filePath(QStringLiteral("половина.rk38.json"));
        const QString whole = folder.filePath(QStringLiteral("целый.rk38.json"));
        QCOMPARE(w.Pick(OneModelConfiguration, 3), QString());
        saveAs = half;
        QVERIFY(w.Form.SaveDataButtonClick());
        QCOMPARE(w.Pick(OneModelConfiguration), QString());
        saveAs = whole;
        QVERIFY(w.Form.SaveDataButtonClick());
        const QString code = ToQString(rk38::test::Example1.Result.OrderCode);
        QCOMPARE(recent.Files(), (QList<TRecentFile>{{whole, code}, {half, QString()}}));
        QCOMPARE(RecentFileText(recent.Files().front()), QStringLiteral("целый.rk38.json — ") + code);
        QCOMPARE(RecentFileText(recent.Files().back()), QStringLiteral("половина.rk38.json"));
        // Kept in the settings, for the next run.
        QCOMPARE(TRecentFiles().Files(), recent.Files());

        // Chosen from the list: opened, and first in the list again.
        choice = half;
        QTest::mouseClick(Find<QPushButton>(&w.Form, "OpenButton"), Qt::LeftButton);
        QCOMPARE(offered.size(), 2);
        QCOMPARE(ValueTexts(w.Accessories).mid(3), QStringList(3, QString()));
        QCOMPARE(recent.Files().front().Path, half);
        // «Другой файл…»: the dialog.
        choice = QString();
        QTest::mouseClick(Find<QPushButton>(&w.Form, "OpenButton"), Qt::LeftButton);
        QCOMPARE(dialogs, 2);

        // A file that has gone.
        QVERIFY(QFile::remove(whole));
        choice = whole;
        QTest::mouseClick(Find<QPushButton>(&w.Form, "OpenButton"), Qt::LeftButton);
        QCOMPARE(notes.size(), 1);
        QVERIFY2(notes.front().contains(QStringLiteral("убран из списка")), qPrintable(notes.front()));
        QCOMPARE(recent.Files(), (QList<TRecentFile>{{half, QString()}}));
        recent.Clear();
    }
};

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "--recovery-child") == 0)
        return RunChild(argc, argv);
    QApplication application(argc, argv);
    TRecentAndRecoveryTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_RecentAndRecovery.moc"
