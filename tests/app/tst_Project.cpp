// The window's "Проект…": positions from the window and from pasted codes, the list's commands, and the
// project's files, which are the bytes of rk38-cli project.

#include "AppTestSupport.h"
#include "cli/RunCli.h"

#include "app/ProjectFrm.h"

#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>

#include <sstream>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace AppTest;

namespace {

// Passed to the command line as --date for the PDF, while the window takes its time from the Now
// seam that returns TestDate. The two must stay in step, as the PDFs are compared byte for byte.
const std::string CliDate = "2024-03-05T14:07:09+03:00";

// rk38-cli with AArgs and AIn as its standard input: its standard output, empty when it fails.
QByteArray Cli(const std::vector<std::string>& AArgs, const std::string& AIn) {
    // The command line runs inside the test process on string streams, so no built executable has
    // to be found and the returned bytes are exactly what it wrote.
    std::istringstream in(AIn);
    std::ostringstream out, err;
    // A failure is only logged here; it fails the test later, when the caller compares or parses
    // the returned bytes.
    if (rk38::RunCli(AArgs, in, out, err) != rk38::ExitSuccess)
        qWarning("rk38-cli: %s", err.str().c_str());
    return QByteArray::fromStdString(out.str());
}

} // namespace

// Each test presses the window's "ProjectButton" or opens a document, and does its work in
// OnProjectFormShown while the project dialog is up. Seams stand in for the clock, the file
// choosers, the pasted text and the error box, so nothing waits for a person. The handler ends
// with accept(), control returns to the test, and the checks then read the window, its project and
// the saved files. Expected files and input projects come from the command line run in the same
// process.
class TProjectTest : public QObject {
    Q_OBJECT
private slots:
    // Tests close their windows one after another; without this, closing the last one would ask
    // the application to quit while later tests still need it.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    // Builds three positions, one from the window and two from pasted codes, and saves them as
    // project, PDF and CSV. The saved project is then fed to the command line, whose PDF and CSV
    // must equal the dialog's byte for byte.
    void threePositionsGiveTheCommandLinesFiles() {
        QTemporaryDir folder;
        TFilledWindow w;
        w.TypeFields();
        // An empty string means that the picks went through without a fault. The configuration
        // fits more than one model, so the model has to be named.
        QCOMPARE(w.PickWithModel(TwoModelsConfiguration, QStringLiteral("РК38-06")), QString());
        QStringList saved;
        TProjectSeams& seams = w.Form.ProjectSeams();
        seams.Now = [] { return TestDate; };
        // One position a line, with tab-separated quantity and tag after the code. The first line
        // gives 4 and QF2; the second has the code alone, and the test fills in its tag and
        // quantity in the grid.
        QString codes = ToQString(std::string(rk38::test::Example1.Result.OrderCode) + "\t4\tQF2\n" +
                                  std::string(rk38::test::Example2.Result.OrderCode) + "\n");
        // Captures codes by reference, so assigning a new text later changes what the next
        // AddCodesClick receives.
        seams.AskCodes = [&codes](QWidget*) { return std::optional<QString>(codes); };
        // Records the names in the order of the save commands: saved[0] is the project, saved[1]
        // the PDF and saved[2] the CSV.
        seams.AskSaveFileName = [&](QWidget*, const QString&, const QString&, const QString& ASuffix) {
            saved.append(folder.filePath(QStringLiteral("щит.") + ASuffix));
            return std::optional<QString>(saved.back());
        };
        QString message;
        w.Form.OnProjectFormShown = [&](TProjectForm& AForm) {
            // The window's position goes in first and so takes row 0; the pasted codes follow as
            // rows 1 and 2. The checks by index below depend on this order.
            AForm.AddCurrentClick();
            AForm.AddCodesClick();
            auto* grid = Find<QTableWidget>(&AForm, "PositionGrid");
            QCOMPARE(grid->rowCount(), 3);
            // Column 0 holds the tag and column 2 the quantity, as the saved project shows later
            // with "QF3" and 7 in its third position.
            grid->item(2, 0)->setText(QStringLiteral("QF3"));
            grid->item(2, 2)->setText(QStringLiteral("7"));
            grid->setCurrentCell(0, 0);
            // The two moves must cancel out, which needs the selection to follow the moved row.
            // Otherwise QF1 would not be back in position 0 of the saved project.
            AForm.MoveClick(1);
            AForm.MoveClick(-1);
            Find<QLineEdit>(&AForm, "NameEdit")->setText(QStringLiteral("Щит ЩР-1"));
            // All three files are saved before the bad list is tried, with no edit between them,
            // so they describe the same project.
            AForm.SaveProjectClick();
            AForm.SaveFileClick(QStringLiteral("pdf"));
            AForm.SaveFileClick(QStringLiteral("csv"));
            // A list with a bad line adds nothing and says why.
            codes = QStringLiteral("РК3816F25B1A7102BBBA");
            AForm.AddCodesClick();
            message = Find<QLabel>(&AForm, "MessageLabel")->text();
            AForm.grab().save(QStringLiteral("project-form.png"));
            // The second position shows in the window.
            grid->setCurrentCell(1, 0);
            // Row 1 came from the first pasted line, so the window must show the order code of
            // Example1 instead of the one picked at the start.
            AForm.OpenInWindowClick();
            AForm.accept();
        };
        QTest::mouseClick(Find<QPushButton>(&w.Form, "ProjectButton"), Qt::LeftButton);
        QCOMPARE(w.Errors, QStringList());
        // Only the start is compared: the count of bad lines and the number of the first. The
        // reason that follows is left open.
        QVERIFY(message.startsWith(
            QStringLiteral("В списке кодов строк с ошибками: 1; проект не создан.\nСтрока 1: ")));
        // Still three after the bad list, so the refused paste added no position.
        QCOMPARE(w.Form.Project().Positions.size(), std::size_t{3});
        QCOMPARE(w.Memo("Memo2"), ToQString(rk38::test::Example1.Result.OrderCode));
        QCOMPARE(saved.size(), 3);

        // This text serves twice: parsed for the checks of single fields, and unchanged as the
        // command line's standard input.
        const std::string document = ReadFileBytes(saved[0]).toStdString();
        const rk38::TJson project = rk38::TJson::parse(document);
        QCOMPARE(QString::fromStdString(project["project"].get<std::string>()), QStringLiteral("Щит ЩР-1"));
        // The test never types this tag; the position added from the window received it in the
        // dialog.
        QCOMPARE(project["positions"][0]["tag"].get<std::string>(), std::string("QF1"));
        QCOMPARE(project["positions"][2]["tag"].get<std::string>(), std::string("QF3"));
        QCOMPARE(project["positions"][2]["quantity"].get<int>(), 7);
        QCOMPARE(project["organisation"].get<std::string>(), FromQString(w.Text("Edit1")));
        // "--output -" sends the file to standard output, where Cli collects it.
        QCOMPARE(ReadFileBytes(saved[1]),
                 Cli({"project", "pdf", "--output", "-", "--date", CliDate}, document));
        QCOMPARE(ReadFileBytes(saved[2]), Cli({"project", "csv", "--output", "-"}, document));
    }

    // Nothing is picked in the window before AddCurrentClick, so the dialog must explain the
    // refusal and the project must stay empty.
    void incompleteQuestionnaireIsNotAdded() {
        TFilledWindow w;
        QString message;
        w.Form.OnProjectFormShown = [&](TProjectForm& AForm) {
            AForm.AddCurrentClick();
            message = Find<QLabel>(&AForm, "MessageLabel")->text();
            AForm.accept();
        };
        QTest::mouseClick(Find<QPushButton>(&w.Form, "ProjectButton"), Qt::LeftButton);
        QCOMPARE(message, QStringLiteral("В проект добавляется только полностью заполненный опросный лист."));
        QVERIFY(w.Form.Project().Positions.empty());
    }

    // A project file double-clicked in a file manager reaches the window as its argument: it opens in
    // the project's dialog, its organisation fields in the window's, so that the dialog keeps them; a
    // damaged one is refused in an error box and changes nothing.
    void projectFileNamedOnTheCommandLineOpensInTheDialog() {
        QTemporaryDir folder;
        const std::string codes = std::string(rk38::test::Example1.Result.OrderCode) + "\t4\tQF2\n" +
                                  std::string(rk38::test::Example2.Result.OrderCode) + "\n";
        // Decoding the two codes gives a valid project to start from; only the name and the
        // organisation fields are then set by hand.
        rk38::TJson document = rk38::TJson::parse(Cli({"project", "decode"}, codes).toStdString());
        document["project"] = "Щит ЩР-2";
        document["organisation"] = "ООО «Ромашка»";
        document["address"] = "г. Москва, ул. Лесная, д. 5";
        document["contact"] = "Иванов Пётр Сергеевич";
        const QString path = folder.filePath(QStringLiteral("Щит ЩР-2.rk38-project.json"));
        const QString damaged = folder.filePath(QStringLiteral("сломан.rk38-project.json"));
        // Writes a complete project and one cut off after its first key. Each QFile closes at the
        // end of its turn, so the contents are on disk before the window opens them.
        for (const auto& [file, text] : {std::pair{path, QByteArray::fromStdString(document.dump())},
                                         std::pair{damaged, QByteArray("{\"project\": ")}}) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(text);
        }

        TFilledWindow w;
        QStringList errors;
        // Collects the error texts instead of showing a box, which would wait for an answer.
        w.Form.DocumentSeams().ShowError = [&](QWidget*, const QString& AText) { errors.append(AText); };
        int shown = 0;
        QString name;
        rk38::TJson kept;
        w.Form.OnProjectFormShown = [&](TProjectForm& AForm) {
            ++shown;
            QCOMPARE(Find<QTableWidget>(&AForm, "PositionGrid")->rowCount(), 2);
            name = Find<QLineEdit>(&AForm, "NameEdit")->text();
            // Taken while the dialog is open, so it is the project as the dialog holds it,
            // organisation fields included.
            kept = rk38::ProjectDocumentJson(AForm.Project());
            AForm.accept();
        };
        QVERIFY(w.Form.OpenDocument(path));
        QCOMPARE(shown, 1);
        QCOMPARE(name, QStringLiteral("Щит ЩР-2"));
        QCOMPARE(w.Text("Edit1"), QStringLiteral("ООО «Ромашка»"));
        QCOMPARE(w.Text("Edit3"), QStringLiteral("Иванов Пётр Сергеевич"));
        // Filling the fields from the file must not count as an edit by the user.
        QVERIFY(!w.Form.IsModified());
        // The expected side goes through the same reader and writer, so differences in formatting
        // or key order do not matter, only content.
        QCOMPARE(kept.dump(), rk38::ProjectDocumentJson(*rk38::ReadProjectDocument(document.dump())).dump());
        QCOMPARE(errors, QStringList());

        QVERIFY(!w.Form.OpenDocument(damaged));
        // The count stays at 1: the damaged file is refused before the dialog appears.
        QCOMPARE(shown, 1);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors[0].startsWith(QStringLiteral("Проект «сломан.rk38-project.json» не открыт: ")),
                 qPrintable(errors[0]));
        QCOMPARE(w.Text("Edit1"), QStringLiteral("ООО «Ромашка»"));
        // The two positions of the project opened before are still there after the refusal.
        QCOMPARE(w.Form.Project().Positions.size(), std::size_t{2});
#ifndef Q_OS_WIN
        // A FIFO of that name is refused at once, not waited on for a writer.
        const QString fifo = folder.filePath(QStringLiteral("канал.rk38-project.json"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QVERIFY(!w.Form.OpenDocument(fifo));
        QCOMPARE(errors.size(), 2);
        QVERIFY2(errors[1].startsWith(QStringLiteral("Проект «канал.rk38-project.json» не открыт: ")),
                 qPrintable(errors[1]));
#endif
    }

    // «Открыть проект…» in the dialog puts the project's organisation data into the window's fields,
    // which the dialog saves: opened into an empty window and saved again, the project keeps them.
    void projectOpenedInTheDialogKeepsItsOrganisation() {
        QTemporaryDir folder;
        rk38::TJson document = rk38::TJson::parse(
            Cli({"project", "decode"}, std::string(rk38::test::Example1.Result.OrderCode) + "\n")
                .toStdString());
        document["organisation"] = "ООО «Ромашка»";
        document["address"] = "г. Москва, ул. Лесная, д. 5";
        document["contact"] = "Иванов Пётр Сергеевич";
        const QString path = folder.filePath(QStringLiteral("щит.rk38-project.json"));
        const QString again = folder.filePath(QStringLiteral("щит-2.rk38-project.json"));
        {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(QByteArray::fromStdString(document.dump()));
        }
        TFilledWindow w;
        TProjectSeams& seams = w.Form.ProjectSeams();
        seams.AskOpenFileName = [&](QWidget*) { return std::optional<QString>(path); };
        // Saves under a second name, so the check reads what the dialog wrote and not the input
        // file.
        seams.AskSaveFileName = [&](QWidget*, const QString&, const QString&, const QString&) {
            return std::optional<QString>(again);
        };
        w.Form.OnProjectFormShown = [&](TProjectForm& AForm) {
            // Opens and saves with no edit between, so the three fields can reach the new file
            // only from the opened project.
            AForm.OpenProjectClick();
            AForm.SaveProjectClick();
            AForm.accept();
        };
        QTest::mouseClick(Find<QPushButton>(&w.Form, "ProjectButton"), Qt::LeftButton);
        QCOMPARE(w.Errors, QStringList());
        QCOMPARE(w.Text("Edit1"), QStringLiteral("ООО «Ромашка»"));
        QCOMPARE(w.Text("Edit2"), QStringLiteral("г. Москва, ул. Лесная, д. 5"));
        const rk38::TJson saved = rk38::TJson::parse(ReadFileBytes(again).toStdString());
        // The contact is checked only here; the other two are also compared with the window's
        // fields above.
        for (const char* field : {"organisation", "address", "contact"})
            QCOMPARE(QString::fromStdString(saved[field].get<std::string>()),
                     QString::fromStdString(document[field].get<std::string>()));
    }
};

// Supplies main() with an application object and runs the private slots in the order of their
// declaration.
QTEST_MAIN(TProjectTest)
#include "tst_Project.moc"
