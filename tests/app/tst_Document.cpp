// The window beyond the form: order codes typed into the order-code dialog, questionnaires kept as data
// files and opened again, the files rk38-cli reads, and the unsaved-changes question.

#include "AppTestSupport.h"
#include "cli/RunCli.h"

#include "app/DocumentDialogs.h"
#include "app/QuestionnaireFile.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>

#include <sstream>

using namespace AppTest;

namespace {

// The date of TestDate as rk38-cli takes it.
const std::string CliDate = "2024-03-05T14:07:09+03:00";
const QString Code2With06 = ToQString(rk38::test::Example2.Result.OrderCode);

// Creates or overwrites the file. False when it cannot be opened or when fewer bytes were written
// than given; the file is closed on return.
bool WriteBytes(const QString& APath, const QByteArray& ABytes) {
    QFile file(APath);
    return file.open(QIODevice::WriteOnly) && file.write(ABytes) == ABytes.size();
}

// The PDF that rk38-cli pdf writes to AOutput for the document AInput at the test's date; empty when it
// fails.
QByteArray CliPdf(const QString& AInput, const QString& AOutput) {
    // The command runs inside the test process with string streams in place of the console. The
    // date is passed explicitly because the result is compared byte for byte with a PDF from the
    // window.
    const std::vector<std::string> args = {
        "pdf", "--input", FromQString(AInput), "--output", FromQString(AOutput), "--date", CliDate};
    std::istringstream in;
    std::ostringstream out, err;
    if (rk38::RunCli(args, in, out, err) != rk38::ExitSuccess) {
        // The reason goes to the test log, since the caller sees only an empty array.
        qWarning("rk38-cli pdf: %s", err.str().c_str());
        return {};
    }
    return ReadFileBytes(AOutput);
}

// The filled window with the dialogs of the document commands answered by the test.
struct TDocumentWindow : TFilledWindow {
    // The answers of the file dialogs; std::nullopt stands for a cancelled dialog.
    std::optional<QString> OpenAnswer;
    std::optional<QString> SaveAnswer;
    // Cancel by default, so a question the test did not prepare for leaves the questionnaire as it
    // is.
    TSaveChangesAnswer ChangesAnswer = TSaveChangesAnswer::Cancel;
    int ChangesAsked = 0;
    int SaveAsked = 0;

    // Replaces the dialogs with functions that read the fields above at the moment of the call, so
    // a test can change an answer between two commands. They capture this, so the window must stay
    // where it was constructed.
    TDocumentWindow() {
        TDocumentSeams& document = Form.DocumentSeams();
        document.AskOpenFileName = [this](QWidget*, const QString&) { return OpenAnswer; };
        document.AskSaveFileName = [this](QWidget*, const QString&) {
            ++SaveAsked;
            return SaveAnswer;
        };
        document.AskSaveChanges = [this](QWidget*) {
            ++ChangesAsked;
            return ChangesAnswer;
        };
        // Messages are collected instead of shown, so no box blocks the test and the exact texts
        // can be compared.
        document.ShowError = [this](QWidget*, const QString& AText) { Errors.append(AText); };
        // The recent files, whichever there are: another file, through the open dialog.
        document.ChooseRecent = [](QWidget*, const QList<TRecentFile>&) {
            // An optional that holds an empty string, which is a different answer from
            // std::nullopt. It makes Ctrl+O and the open button go on to AskOpenFileName.
            return std::optional<QString>(QString());
        };
    }

    // "Сохранить данные…" with the save dialog answering APath.
    bool SaveData(const QString& APath) {
        // The answer stays set after the call, so a later save uses the same path unless the test
        // changes it. The result is false when the file could not be written.
        SaveAnswer = APath;
        return Form.SaveDataButtonClick();
    }
};

} // namespace

// The tests take w.State() as a snapshot of the window, run a command through a button, a shortcut
// or a direct call, and compare the snapshot with the window afterwards. IsModified() tells
// whether closing, resetting or opening through the dialog has to ask about unsaved changes. Files
// go to a temporary folder that is removed with its QTemporaryDir.
class TDocumentTest : public QObject {
    Q_OBJECT
private slots:
    // Several tests close the window themselves, and the application has to outlive that.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    // The numbers say how many rows from the top are picked, out of 11 breaker rows and 6
    // accessory rows. An empty model means that none was chosen.
    void saveResetOpen_data() {
        QTest::addColumn<int>("breakerRows");
        QTest::addColumn<int>("accessoryRows");
        QTest::addColumn<QString>("model");
        QTest::newRow("complete, РК38-06") << 11 << 6 << QStringLiteral("РК38-06");
        QTest::newRow("complete, model declined") << 11 << 6 << QString();
        QTest::newRow("half filled") << 5 << 0 << QString();
        QTest::newRow("breaker rows and two accessory rows") << 11 << 2 << QString();
        QTest::newRow("nothing picked") << 0 << 0 << QString();
    }
    void saveResetOpen() {
        QFETCH(int, breakerRows);
        QFETCH(int, accessoryRows);
        QFETCH(QString, model);
        QTemporaryDir folder;
        TDocumentWindow w;
        w.TypeFields();
        TConfiguration part = TwoModelsConfiguration;
        // Cuts the configuration to its first rows: with 5, rows 0 to 4 are picked and the rest
        // stay empty.
        part.Breakers.resize(static_cast<std::size_t>(breakerRows));
        QCOMPARE(w.PickWithModel(part, model, accessoryRows), QString());
        const QStringList before = w.State();
        // The PDF is compared only for a full configuration; the partly filled ones are checked
        // through the state alone.
        const bool complete = breakerRows == 11 && accessoryRows == 6;
        const QByteArray pdfBefore =
            complete ? w.Pdf(folder.filePath(QStringLiteral("before.pdf"))) : QByteArray();

        const QString path = folder.filePath(QStringLiteral("заказ.rk38.json"));
        QVERIFY(w.SaveData(path));
        QVERIFY(!w.Form.IsModified());
        QTest::mouseClick(Find<QPushButton>(&w.Form, "Button3"), Qt::LeftButton);
        QCOMPARE(w.ChangesAsked, 0); // just saved
        // Shows that the reset did empty the window, so whatever is found after opening comes from
        // the file.
        QCOMPARE(w.Memo("Memo4"), QString());

        w.OpenAnswer = path;
        // Would decline the model choice if it came up. It must exist before the file is opened,
        // and Seen() staying 0 proves that the model is restored from the file without asking the
        // user again.
        TDialogAnswer noModelDialog([](TSelModelForm* ADialog) { ADialog->reject(); });
        PressCtrl(Find<QLineEdit>(&w.Form, "Edit1"), Qt::Key_O);
        QCOMPARE(w.Errors, QStringList());
        QCOMPARE(w.State(), before);
        QCOMPARE(noModelDialog.Seen(), 0);
        QVERIFY(!w.Form.IsModified());
        if (complete)
            QCOMPARE(w.Pdf(folder.filePath(QStringLiteral("after.pdf"))), pdfBefore);

        // Saved again unchanged, the file has the same bytes.
        const QByteArray saved = ReadFileBytes(path);
        // A second name also shows that the content does not depend on where the file is kept.
        QVERIFY(w.SaveData(folder.filePath(QStringLiteral("снова.rk38.json"))));
        QCOMPARE(ReadFileBytes(folder.filePath(QStringLiteral("снова.rk38.json"))), saved);
    }

    // Shares the rows of cliReadsTheWindowsFile, so a row added there is run by both tests.
    void pdfReopens_data() { cliReadsTheWindowsFile_data(); }
    void pdfReopens() {
        // The PDF carries the questionnaire: opened, it gives the same window, which saves the same PDF,
        // and rk38-cli reads it as the same questionnaire.
        QFETCH(bool, twoModels);
        QFETCH(QString, model);
        QTemporaryDir folder;
        TDocumentWindow w;
        w.TypeFields();
        // Two lines, so that the line break has to survive the way through the PDF as well.
        w.TypeNotes({QStringLiteral("строка 1"), QStringLiteral("строка 2")});
        QCOMPARE(w.PickWithModel(twoModels ? TwoModelsConfiguration : OneModelConfiguration, model),
                 QString());
        const QStringList before = w.State();
        const QString pdfPath = folder.filePath(QStringLiteral("заказ.pdf"));
        const QByteArray pdf = w.Pdf(pdfPath);
        QVERIFY(!pdf.isEmpty());
        QVERIFY(!w.Form.IsModified()); // it can be opened again

        // A second window that starts empty: everything it shows after opening was read from the
        // PDF.
        TDocumentWindow other;
        other.OpenAnswer = pdfPath;
        TDialogAnswer noModelDialog([](TSelModelForm* ADialog) { ADialog->reject(); });
        PressCtrl(Find<QLineEdit>(&other.Form, "Edit1"), Qt::Key_O);
        QCOMPARE(other.Errors, QStringList());
        QCOMPARE(noModelDialog.Seen(), 0);
        QCOMPARE(other.State(), before);
        QVERIFY(!other.Form.IsModified());
        QCOMPARE(other.Pdf(folder.filePath(QStringLiteral("снова.pdf"))), pdf);

        // Its data file is offered beside it, under its own suffix.
        QString offered;
        // Replaces the save answer for the rest of the test: it notes the name the window suggests
        // and then cancels, so no data file is written.
        other.Form.DocumentSeams().AskSaveFileName = [&](QWidget*, const QString& AFileName) {
            offered = AFileName;
            return std::optional<QString>();
        };
        PressCtrl(Find<QLineEdit>(&other.Form, "Edit1"), Qt::Key_S);
        // The whole suffix is exchanged, not appended: "заказ.pdf" suggests "заказ.rk38.json" in
        // the same folder.
        QCOMPARE(offered, folder.filePath(QStringLiteral("заказ.rk38.json")));

        QCOMPARE(CliPdf(pdfPath, folder.filePath(QStringLiteral("cli.pdf"))), pdf);
    }

    // Both files are made from a good PDF of the window, each with one small change that keeps the
    // length, so the positions recorded inside the PDF still hold and only the intended fault is
    // met.
    void foreignOrDamagedPdfChangesNothing() {
        QTemporaryDir folder;
        TDocumentWindow w;
        w.TypeFields();
        QCOMPARE(w.PickWithModel(OneModelConfiguration, QString()), QString());
        const QByteArray pdf = w.Pdf(folder.filePath(QStringLiteral("свой.pdf")));
        QByteArray damaged = pdf;
        // Finds the object of the attached file, then the start of its data: "stream\n" is 7
        // characters long, so adding 7 gives the first data byte.
        const qsizetype data = damaged.indexOf("stream\n", damaged.indexOf("/Type /EmbeddedFile")) + 7;
        // XOR with a value other than zero is certain to change the byte. Byte 20 lies within the
        // compressed data, past its beginning.
        damaged[data + 20] = static_cast<char>(damaged[data + 20] ^ 0x5A);
        QByteArray foreign = pdf;
        // "/Nomen" is as long as "/Names", so nothing moves; the attachment is still in the file
        // but can no longer be found by way of the catalogue of names.
        foreign.replace("/Names << /EmbeddedFiles", "/Nomen << /EmbeddedFiles");
        // Saving the PDF left the window unmodified. This edit makes it modified again, so the
        // loop can check that a failed opening does not reset that mark.
        w.Type("Edit1", QStringLiteral(" и партнёры"));
        const QStringList before = w.State();
        const struct {
            const char* Name;
            QByteArray Bytes;
            QString Reason;
        } cases[] = {
            {"чужой.pdf", foreign,
             QStringLiteral("В файле PDF нет документа RK38 (в нём нет приложенного файла "
                            "«questionnaire.rk38.json»): опросный лист открывается только из PDF, который "
                            "сохранила RK38.")},
            {"испорчен.pdf", damaged,
             QStringLiteral("Файл PDF повреждён: сжатые данные приложенного файла повреждены, опросный лист "
                            "из него не прочитать.")},
        };
        // The window has unsaved changes, so opening asks first. With the default Cancel the file
        // would not be read at all.
        w.ChangesAnswer = TSaveChangesAnswer::Discard;
        for (const auto& c : cases) {
            const QString path = folder.filePath(QString::fromUtf8(c.Name));
            QVERIFY(WriteBytes(path, c.Bytes));
            // The messages add up over the loop, and the comparison below expects exactly one.
            w.Errors.clear();
            w.OpenAnswer = path;
            PressCtrl(Find<QLineEdit>(&w.Form, "Edit1"), Qt::Key_O);
            // Both arguments go into one arg() call, which fills the places in a single pass, so a
            // percent sign in the name or the reason would not be taken for a place.
            QCOMPARE(w.Errors, QStringList{QStringLiteral("Опросный лист «%1» не открыт: %2")
                                               .arg(QString::fromUtf8(c.Name), c.Reason)});
            QCOMPARE(w.State(), before);
            QVERIFY(w.Form.IsModified());
        }
    }

    void cliReadsTheWindowsFile_data() {
        QTest::addColumn<bool>("twoModels");
        QTest::addColumn<QString>("model"); // "" declines the choice
        QTest::newRow("worked example 1") << false << QString();
        QTest::newRow("worked example 2, РК38-06") << true << QStringLiteral("РК38-06");
        QTest::newRow("worked example 2, choice declined") << true << QString();
    }
    // The data file and the window's own PDF come from the same state, so the PDF that rk38-cli
    // makes from the data must equal the window's byte for byte.
    void cliReadsTheWindowsFile() {
        QFETCH(bool, twoModels);
        QFETCH(QString, model);
        QTemporaryDir folder;
        TDocumentWindow w;
        w.TypeFields();
        QCOMPARE(w.PickWithModel(twoModels ? TwoModelsConfiguration : OneModelConfiguration, model),
                 QString());
        const QString data = folder.filePath(QStringLiteral("заказ.rk38.json"));
        QVERIFY(w.SaveData(data));
        const QByteArray windowPdf = w.Pdf(folder.filePath(QStringLiteral("окно.pdf")));

        QCOMPARE(CliPdf(data, folder.filePath(QStringLiteral("cli.pdf"))), windowPdf);
    }

    void windowOpensTheCliExample() {
        // A file written by hand or by a batch job, with positions instead of texts and CR LF breaks.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("order.json"));
        // The breaks between the keys are real CR LF bytes, while the one in the notes is a JSON
        // escape, because the doubled backslashes leave \r\n as text in the file. The rows are
        // given as positions and the model as text.
        QVERIFY(WriteBytes(path,
                           QStringLiteral("{\"breaker\": [1, 13, 2, 0, 7, 0, 0, 6, 0, 12, 1],\r\n"
                                          " \"accessories\": [0, 0, 0, 7, 1, 0], \"model\": \"РК38-06\",\r\n"
                                          " \"organisation\": \"ООО «Электромонтаж»\", \"quantity\": 3,\r\n"
                                          " \"notes\": \"раз\\r\\nдва\"}\r\n")
                               .toUtf8()));
        TDocumentWindow w;
        QVERIFY(w.Form.OpenQuestionnaire(path));
        QCOMPARE(w.Memo("Memo2"), Code2With06);
        // The CR LF of the notes arrives as a single line break.
        QCOMPARE(w.Memo("Memo4"), QStringLiteral("раз\nдва"));
        QCOMPARE(w.Text("Edit1"), QStringLiteral("ООО «Электромонтаж»"));
        QCOMPARE(w.Text("Edit4"), QStringLiteral("3"));
        QVERIFY(w.Save->isEnabled());
    }

    // The content is the raw file and the message a part of the expected error. Several rows begin
    // with something acceptable, such as series 0 before an unsuitable current, so they also show
    // that a file is not taken over in part.
    void badFilesChangeNothing_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("not JSON") << QByteArray("{\"breaker\": [0, 13,")
                                  << QStringLiteral("не документ JSON в UTF-8: ошибка в строке 1");
        // 630 А exists in the catalogue, but not for series 0. The next row uses a text that the
        // catalogue does not have at all, and the two get different messages.
        QTest::newRow("a value the row does not offer")
            << QStringLiteral("{\"breaker\": [0, \"630 А\"]}").toUtf8()
            << QStringLiteral("Строка «1.2 Номинальный ток»: значение «630 А» сейчас не предлагается");
        QTest::newRow("a value the row does not have")
            << QStringLiteral("{\"breaker\": [\"Серия РК38-99\"]}").toUtf8()
            << QStringLiteral("Строка «1.1 Серия выключателя»: значения «Серия РК38-99» в ней нет");
        // This character takes two UTF-16 units in a QString; the message must still name it as
        // one code point, U+1F600.
        QTest::newRow("text outside Windows-1251")
            << QStringLiteral("{\"organisation\": \"ООО 😀\"}").toUtf8()
            << QStringLiteral("«Наименование организации»: символ «😀» (U+1F600) нельзя сохранить");
        // The character is written as a JSON escape, so the check has to look at the decoded text
        // and not at the bytes of the file.
        QTest::newRow("notes outside Windows-1251")
            << QStringLiteral("{\"notes\": \"строка\\n\\u4e2d\"}").toUtf8()
            << QStringLiteral("«Дополнительные сведения»: символ «中» (U+4E2D)");
        QTest::newRow("a quantity out of range")
            << QByteArray("{\"quantity\": 0}")
            << QStringLiteral("количество должно быть целым числом от 1 до 999999");
        // The rows are those of a valid configuration, so the model is the only thing left to
        // refuse.
        QTest::newRow("a model that does not fit")
            << QByteArray(
                   "{\"breaker\": [1, 13, 2, 0, 7, 0, 0, 6, 0, 12, 1], \"accessories\": [0, 0, 0, 7, 1, 0], "
                   "\"model\": 15}")
            << QStringLiteral("Модель «15» не подходит к этой конфигурации");
        // The key is spelled with z; the window knows it as "organisation".
        QTest::newRow("an unknown key")
            << QByteArray("{\"organization\": \"x\"}") << QStringLiteral("Неизвестный ключ «organization»");
        // The letters alone make up the 1048576 bytes allowed; the 13 characters around them put
        // the file over the limit.
        QTest::newRow("too large") << (QByteArray("{\"notes\": \"") + QByteArray(1024 * 1024, 'a') + "\"}")
                                   << QStringLiteral("файл больше 1024 КиБ (1048576 байт)");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("Входные данные пусты");
    }
    void badFilesChangeNothing() {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("плохой.rk38.json"));
        QVERIFY(WriteBytes(path, content));
        TDocumentWindow w;
        w.TypeFields();
        QCOMPARE(w.Pick(OneModelConfiguration), QString());
        const QStringList before = w.State();
        w.OpenAnswer = path;
        // Lets the opening go on past the question about unsaved changes, so that the file is
        // really read.
        w.ChangesAnswer = TSaveChangesAnswer::Discard;
        QTest::mouseClick(Find<QPushButton>(&w.Form, "OpenButton"), Qt::LeftButton);
        QCOMPARE(w.Errors.size(), 1);
        // The message names the file without its folder.
        QVERIFY2(w.Errors.front().startsWith(QStringLiteral("Опросный лист «плохой.rk38.json» не открыт: ")),
                 qPrintable(w.Errors.front()));
        QVERIFY2(w.Errors.front().contains(message), qPrintable(w.Errors.front()));
        // The refused file has left neither rows nor fields behind, and the earlier edits still
        // count as unsaved.
        QCOMPARE(w.State(), before);
        QVERIFY(w.Form.IsModified());
    }

    void missingFile() {
        TDocumentWindow w;
        QVERIFY(!w.Form.OpenQuestionnaire(QStringLiteral("/nonexistent/заказ.rk38.json")));
        QCOMPARE(w.Errors.size(), 1);
        QVERIFY(w.Errors.front().startsWith(QStringLiteral("Опросный лист «заказ.rk38.json» не открыт: ")));
    }

    // The start of each case is an untouched window. "typed and deleted" expects no question, so
    // the mark has to follow the content and not the mere fact that a key was pressed.
    void closeQuestion_data() {
        QTest::addColumn<QString>("change"); // what the user did after the start
        QTest::addColumn<bool>("asked");
        QTest::newRow("nothing") << QStringLiteral("nothing") << false;
        QTest::newRow("typed a name") << QStringLiteral("typed") << true;
        QTest::newRow("typed and deleted again") << QStringLiteral("typed and deleted") << false;
        QTest::newRow("quantity") << QStringLiteral("quantity") << true;
        QTest::newRow("notes") << QStringLiteral("notes") << true;
        QTest::newRow("picked a row") << QStringLiteral("picked") << true;
        QTest::newRow("saved as data") << QStringLiteral("saved data") << false;
        QTest::newRow("saved as PDF") << QStringLiteral("saved pdf") << false;
        QTest::newRow("changed after saving") << QStringLiteral("changed after saving") << true;
        QTest::newRow("opened") << QStringLiteral("opened") << false;
        QTest::newRow("reset") << QStringLiteral("reset") << false;
        QTest::newRow("model chosen anew") << QStringLiteral("model anew") << true;
    }
    void closeQuestion() {
        QFETCH(QString, change);
        QFETCH(bool, asked);
        QTemporaryDir folder;
        const QString data = folder.filePath(QStringLiteral("q.rk38.json"));
        TDocumentWindow w;
        // If the question comes, this answer lets the window close, so the last check holds for
        // every row.
        w.ChangesAnswer = TSaveChangesAnswer::Discard;
        if (change == QStringLiteral("typed")) {
            w.Type("Edit2", QStringLiteral("адрес"));
        } else if (change == QStringLiteral("typed and deleted")) {
            w.Type("Edit2", QStringLiteral("а"));
            QTest::keyClick(Find<QLineEdit>(&w.Form, "Edit2"), Qt::Key_Backspace);
        } else if (change == QStringLiteral("quantity")) {
            Find<QSpinBox>(&w.Form, "Edit4")->setValue(2);
        } else if (change == QStringLiteral("notes")) {
            w.TypeNotes({QStringLiteral("x")});
        } else if (change == QStringLiteral("picked")) {
            QVERIFY(PickText(w.Breakers, 0, BreakerValue(0, 0)));
        } else if (change == QStringLiteral("saved data") ||
                   change == QStringLiteral("changed after saving")) {
            w.TypeFields();
            QCOMPARE(w.Pick(OneModelConfiguration), QString());
            QVERIFY(w.SaveData(data));
            // Picking the last breaker row again clears the accessories and the results, which
            // makes the window differ from the file just saved.
            if (change == QStringLiteral("changed after saving"))
                QVERIFY(PickText(w.Breakers, 10, BreakerValue(10, 0)) && w.ResultsEmpty());
        } else if (change == QStringLiteral("saved pdf")) {
            QCOMPARE(w.Pick(OneModelConfiguration), QString());
            QVERIFY(!w.Pdf(folder.filePath(QStringLiteral("q.pdf"))).isEmpty());
        } else if (change == QStringLiteral("opened")) {
            w.TypeFields();
            QVERIFY(w.SaveData(data));
            // An unsaved edit that opening must wipe out. OpenQuestionnaire takes the path
            // directly and does not ask, so the count of questions stays 0 in this case.
            w.Type("Edit3", QStringLiteral("!"));
            QVERIFY(w.Form.OpenQuestionnaire(data));
        } else if (change == QStringLiteral("reset")) {
            w.TypeFields();
            QTest::mouseClick(Find<QPushButton>(&w.Form, "Button3"), Qt::LeftButton);
            // The typed fields make the reset itself ask once. The counter then goes back to 0, so
            // the check at the end counts only the question on closing.
            QCOMPARE(w.ChangesAsked, 1);
            w.ChangesAsked = 0;
        } else if (change == QStringLiteral("model anew")) {
            QCOMPARE(w.PickWithModel(TwoModelsConfiguration, QStringLiteral("РК38-06")), QString());
            QVERIFY(w.SaveData(data));
            // Picking row 5 again asks the model anew; another answer is another questionnaire.
            TDialogAnswer choose(
                [](TSelModelForm* ADialog) { Answer(ADialog, TAnswer::Click, QStringLiteral("РК38-02")); });
            // The row gets the value it had, so the model is the only difference from the saved
            // file: РК38-02 instead of РК38-06. The answer above has to be in place first, because
            // the dialog opens during this pick.
            QVERIFY(PickText(w.Accessories, 5, AccessoryValue(5, 0)));
        }
        // Read before the button is pressed, while the window is still open.
        QCOMPARE(w.Form.IsModified(), asked);
        QTest::mouseClick(Find<QPushButton>(&w.Form, "Button2"), Qt::LeftButton);
        QCOMPARE(w.ChangesAsked, asked ? 1 : 0);
        QVERIFY(!w.Form.isVisible());
    }

    // The window closes after a completed save or after "Нет". A cancelled save dialog counts as a
    // change of mind and keeps it open.
    void closeAnswers_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saveChosen"); // whether the save dialog gives a name
        QTest::addColumn<bool>("closed");
        QTest::newRow("Да, saved") << int(TSaveChangesAnswer::Save) << true << true;
        QTest::newRow("Да, save dialog cancelled") << int(TSaveChangesAnswer::Save) << false << false;
        QTest::newRow("Нет") << int(TSaveChangesAnswer::Discard) << false << true;
        QTest::newRow("Отмена") << int(TSaveChangesAnswer::Cancel) << false << false;
    }
    void closeAnswers() {
        QFETCH(int, answer);
        QFETCH(bool, saveChosen);
        QFETCH(bool, closed);
        QTemporaryDir folder;
        const QString data = folder.filePath(QStringLiteral("q.rk38.json"));
        // Closing by the window's own close and by the button must ask the same question and treat
        // the answers alike.
        for (const bool closeBox : {false, true}) {
            TDocumentWindow w;
            w.TypeFields();
            w.ChangesAnswer = static_cast<TSaveChangesAnswer>(answer);
            // std::nullopt plays the user who cancels the save dialog.
            w.SaveAnswer = saveChosen ? std::optional<QString>(data) : std::nullopt;
            if (closeBox)
                w.Form.close();
            else
                QTest::mouseClick(Find<QPushButton>(&w.Form, "Button2"), Qt::LeftButton);
            QCOMPARE(w.ChangesAsked, 1);
            QCOMPARE(w.Form.isVisible(), !closed);
            QCOMPARE(QFile::exists(data), saveChosen);
            // The save dialog may come up only after "Да".
            QCOMPARE(w.SaveAsked, answer == int(TSaveChangesAnswer::Save) ? 1 : 0);
            // Otherwise the file from the first pass would satisfy the existence check of the
            // second. When there is no file, the call fails without consequence.
            QFile::remove(data);
        }
    }

    void resetAnswers() {
        // "Сбросить" asks too: "Отмена" keeps everything, "Да" saves first, "Нет" resets at once.
        QTemporaryDir folder;
        TDocumentWindow w;
        w.TypeFields();
        const QStringList before = w.State();
        auto* reset = Find<QPushButton>(&w.Form, "Button3");
        w.ChangesAnswer = TSaveChangesAnswer::Cancel;
        QTest::mouseClick(reset, Qt::LeftButton);
        // After "Отмена" the fields are still there and still unsaved, so the next click asks
        // again.
        QCOMPARE(w.State(), before);
        w.ChangesAnswer = TSaveChangesAnswer::Save;
        w.SaveAnswer = folder.filePath(QStringLiteral("q.rk38.json"));
        QTest::mouseClick(reset, Qt::LeftButton);
        QVERIFY(QFile::exists(*w.SaveAnswer));
        QCOMPARE(w.Text("Edit1"), QString());
        // The reset left nothing to save; without new text the third click would not ask and the
        // count would stop at 2.
        w.TypeFields();
        w.ChangesAnswer = TSaveChangesAnswer::Discard;
        QTest::mouseClick(reset, Qt::LeftButton);
        QCOMPARE(w.Text("Edit1"), QString());
        QCOMPARE(w.ChangesAsked, 3);
    }

    void dataFileDialogs() {
        // The kind of file, the suffix added to a bare name, and the question before replacing one.
        QTemporaryDir folder;
        // Here the real dialogs are run, not the functions that replace them in TDocumentWindow.
        // The typed name has no suffix, so the dialog has to add it.
        const TSaveDialogSeen seen = AnswerSaveDialog(folder.path(), QStringLiteral("заказ"), [] {
            return AskQuestionnaireSaveName(nullptr, QString());
        });
        QCOMPARE(seen.Chosen, folder.filePath(QStringLiteral("заказ.rk38.json")));
        QCOMPARE(seen.Filters, QStringList{QStringLiteral("Опросный лист RK38 (*.rk38.json)")});
        // RK38 in Latin letters.
        QCOMPARE(seen.Filters.front().at(14).unicode(), char16_t('R'));
        QCOMPARE(seen.Filters.front().at(15).unicode(), char16_t('K'));
        QCOMPARE(seen.Suffix, QStringLiteral("rk38.json"));
        QVERIFY(seen.ConfirmsReplace);

        const QString existing = folder.filePath(QStringLiteral("был.rk38.json"));
        QVERIFY(WriteBytes(existing, "{}"));
        bool opens = false;
        QStringList filters;
        {
            // Set up before the call, because the modal dialog does not return until it is
            // answered. The block ends its life before the results are checked.
            TModalAnswer<QFileDialog> answer([&](QFileDialog* ADialog) {
                filters = ADialog->nameFilters();
                opens = ADialog->acceptMode() == QFileDialog::AcceptOpen &&
                        ADialog->fileMode() == QFileDialog::ExistingFile;
                // accept() is protected in QFileDialog but public in QDialog, hence the cast. The
                // call is virtual, so the file dialog's own version still runs.
                static_cast<QDialog*>(ADialog)->accept();
            });
            QCOMPARE(AskQuestionnaireOpenName(nullptr, existing), std::optional<QString>(existing));
        }
        QVERIFY(opens);
        // The first filter covers both kinds of file, so a saved PDF can be chosen without
        // switching filters.
        QCOMPARE(filters, (QStringList{QStringLiteral("Опросный лист RK38 (*.rk38.json *.pdf)"),
                                       QStringLiteral("Опросный лист RK38 (*.rk38.json)"),
                                       QStringLiteral("Файл Adobe PDF (*.pdf)")}));
    }

    void saveChangesBox() {
        QString text;
        QStringList buttons;
        bool yesDefault = false;
        // One pass for every button. The text and the button list are overwritten each time, so
        // the checks after the loop see those of the last box.
        for (const auto& [name, expected] : {std::pair{"YesButton", TSaveChangesAnswer::Save},
                                             std::pair{"NoButton", TSaveChangesAnswer::Discard},
                                             std::pair{"CancelButton", TSaveChangesAnswer::Cancel}}) {
            // name is a structured binding, which C++17 does not allow a lambda to capture
            // directly, so it is copied into a variable of the lambda's own.
            TModalAnswer<QMessageBox> answer([&, name = name](QMessageBox* ABox) {
                text = ABox->text();
                buttons.clear();
                for (const QAbstractButton* button : ABox->buttons())
                    buttons.append(button->text());
                yesDefault = ABox->defaultButton() == Find<QPushButton>(ABox, "YesButton");
                Find<QPushButton>(ABox, name)->click();
            });
            QCOMPARE(AskSaveChanges(nullptr), expected);
        }
        // Esc must mean the same as "Отмена" and so lose nothing.
        TModalAnswer<QMessageBox> escape([](QMessageBox* ABox) { QTest::keyClick(ABox, Qt::Key_Escape); });
        QCOMPARE(AskSaveChanges(nullptr), TSaveChangesAnswer::Cancel);
        QCOMPARE(text, QStringLiteral("Сохранить изменения в опросном листе?"));
        // The order of the buttons in a message box depends on the platform, so they are compared
        // sorted.
        buttons.sort();
        QCOMPARE(buttons,
                 (QStringList{QStringLiteral("Да"), QStringLiteral("Нет"), QStringLiteral("Отмена")}));
        QVERIFY(yesDefault);
    }

    void saveFault() {
        // A file that cannot be written is told, and the questionnaire stays unsaved.
        QTemporaryDir folder;
        TDocumentWindow w;
        w.TypeFields();
        // The folder "нет" does not exist inside the temporary one, so the file cannot be created.
        QVERIFY(!w.SaveData(folder.filePath(QStringLiteral("нет/q.rk38.json"))));
        QCOMPARE(w.Errors.size(), 1);
        QVERIFY(w.Form.IsModified());
    }

    void shortcutsFromEveryField() {
        // Ctrl+O and Ctrl+S reach their commands from the text fields too.
        QTemporaryDir folder;
        TDocumentWindow w;
        w.TypeFields();
        w.SaveAnswer = folder.filePath(QStringLiteral("q.rk38.json"));
        // A single-line and a multi-line field, since a text editor may handle Ctrl combinations
        // itself before the window gets them.
        for (const char* field : {"Edit1", "Memo4"}) {
            PressCtrl(Find<QWidget>(&w.Form, field), Qt::Key_S);
        }
        // The second Ctrl+S asks for a name again, although a file was saved a moment earlier and
        // nothing has changed since.
        QCOMPARE(w.SaveAsked, 2);
        w.OpenAnswer = std::nullopt;
        // The saves left the window unmodified, so an edit is needed for Ctrl+O to ask. The
        // default answer Cancel then ends the command.
        w.Type("Edit1", QStringLiteral("!"));
        PressCtrl(Find<QWidget>(&w.Form, "Edit1"), Qt::Key_O);
        QCOMPARE(w.ChangesAsked, 1);
    }
};

// Supplies main() with the QApplication that widgets need. The .moc file is included because the
// class with Q_OBJECT is defined in a .cpp file.
QTEST_MAIN(TDocumentTest)
#include "tst_Document.moc"
