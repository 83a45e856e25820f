// The window's "Проект…": positions from the window and from pasted codes, the list's commands, and the
// project's files, which are the bytes of rk38-cli project.

#include "AppTestSupport.h"
#include "cli/RunCli.h"

#include "app/ProjectFrm.h"

#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>

#include <sstream>

using namespace AppTest;

namespace {

const std::string CliDate = "2024-03-05T14:07:09+03:00";

// rk38-cli with AArgs and AIn as its standard input: its standard output, empty when it fails.
QByteArray Cli(const std::vector<std::string>& AArgs, const std::string& AIn) {
    std::istringstream in(AIn);
    std::ostringstream out, err;
    if (rk38::RunCli(AArgs, in, out, err) != rk38::ExitSuccess)
        qWarning("rk38-cli: %s", err.str().c_str());
    return QByteArray::fromStdString(out.str());
}

} // namespace

class TProjectTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void threePositionsGiveTheCommandLinesFiles() {
        QTemporaryDir folder;
        TFilledWindow w;
        w.TypeFields();
        QCOMPARE(w.PickWithModel(TwoModelsConfiguration, QStringLiteral("РК38-06")), QString());
        QStringList saved;
        TProjectSeams& seams = w.Form.ProjectSeams();
        seams.Now = [] { return TestDate; };
        QString codes = ToQString(std::string(rk38::test::Example1.Result.OrderCode) + "\t4\tQF2\n" +
                                  std::string(rk38::test::Example2.Result.OrderCode) + "\n");
        seams.AskCodes = [&codes](QWidget*) { return std::optional<QString>(codes); };
        seams.AskSaveFileName = [&](QWidget*, const QString&, const QString&, const QString& ASuffix) {
            saved.append(folder.filePath(QStringLiteral("щит.") + ASuffix));
            return std::optional<QString>(saved.back());
        };
        QString message;
        w.Form.OnProjectFormShown = [&](TProjectForm& AForm) {
            AForm.AddCurrentClick();
            AForm.AddCodesClick();
            auto* grid = Find<QTableWidget>(&AForm, "PositionGrid");
            QCOMPARE(grid->rowCount(), 3);
            grid->item(2, 0)->setText(QStringLiteral("QF3"));
            grid->item(2, 2)->setText(QStringLiteral("7"));
            grid->setCurrentCell(0, 0);
            AForm.MoveClick(1);
            AForm.MoveClick(-1);
            Find<QLineEdit>(&AForm, "NameEdit")->setText(QStringLiteral("Щит ЩР-1"));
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
            AForm.OpenInWindowClick();
            AForm.accept();
        };
        QTest::mouseClick(Find<QPushButton>(&w.Form, "ProjectButton"), Qt::LeftButton);
        QCOMPARE(w.Errors, QStringList());
        QVERIFY(message.startsWith(
            QStringLiteral("В списке кодов строк с ошибками: 1; проект не создан.\nСтрока 1: ")));
        QCOMPARE(w.Form.Project().Positions.size(), std::size_t{3});
        QCOMPARE(w.Memo("Memo2"), ToQString(rk38::test::Example1.Result.OrderCode));
        QCOMPARE(saved.size(), 3);

        const std::string document = ReadFileBytes(saved[0]).toStdString();
        const rk38::TJson project = rk38::TJson::parse(document);
        QCOMPARE(QString::fromStdString(project["project"].get<std::string>()), QStringLiteral("Щит ЩР-1"));
        QCOMPARE(project["positions"][0]["tag"].get<std::string>(), std::string("QF1"));
        QCOMPARE(project["positions"][2]["tag"].get<std::string>(), std::string("QF3"));
        QCOMPARE(project["positions"][2]["quantity"].get<int>(), 7);
        QCOMPARE(project["organisation"].get<std::string>(), FromQString(w.Text("Edit1")));
        QCOMPARE(ReadFileBytes(saved[1]),
                 Cli({"project", "pdf", "--output", "-", "--date", CliDate}, document));
        QCOMPARE(ReadFileBytes(saved[2]), Cli({"project", "csv", "--output", "-"}, document));
    }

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
};

QTEST_MAIN(TProjectTest)
#include "tst_Project.moc"
