// The window beyond the form: order codes typed into the order-code dialog, questionnaires kept as data
// files and opened again, the files rk38-cli reads, and the unsaved-changes question.

#include "AppTestSupport.h"
#include "cli/Commands.h"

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

bool WriteBytes(const QString& APath, const QByteArray& ABytes) {
    QFile File(APath);
    return File.open(QIODevice::WriteOnly) && File.write(ABytes) == ABytes.size();
}

// The filled window with the dialogs of the document commands answered by the test.
struct TDocumentWindow : TFilledWindow {
    std::optional<QString> OpenAnswer;
    std::optional<QString> SaveAnswer;
    TSaveChangesAnswer ChangesAnswer = TSaveChangesAnswer::Cancel;
    int ChangesAsked = 0;
    int SaveAsked = 0;

    TDocumentWindow() {
        TDocumentSeams& Document = Form.DocumentSeams();
        Document.AskOpenFileName = [this](QWidget*, const QString&) { return OpenAnswer; };
        Document.AskSaveFileName = [this](QWidget*, const QString&) {
            ++SaveAsked;
            return SaveAnswer;
        };
        Document.AskSaveChanges = [this](QWidget*) {
            ++ChangesAsked;
            return ChangesAnswer;
        };
        Document.ShowError = [this](QWidget*, const QString& AText) { Errors.append(AText); };
    }

    // "Сохранить данные…" with the save dialog answering APath.
    bool SaveData(const QString& APath) {
        SaveAnswer = APath;
        return Form.Button6Click();
    }
};

} // namespace

class TDocumentTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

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
        QTemporaryDir Folder;
        TDocumentWindow W;
        W.TypeFields();
        TConfiguration Part = TwoModelsConfiguration;
        Part.Breakers.resize(static_cast<std::size_t>(breakerRows));
        QCOMPARE(W.PickWithModel(Part, model, accessoryRows), QString());
        const QStringList Before = W.State();
        const bool Complete = breakerRows == 11 && accessoryRows == 6;
        const QByteArray PdfBefore =
            Complete ? W.Pdf(Folder.filePath(QStringLiteral("before.pdf"))) : QByteArray();

        const QString Path = Folder.filePath(QStringLiteral("заказ.rk38.json"));
        QVERIFY(W.SaveData(Path));
        QVERIFY(!W.Form.IsModified());
        QTest::mouseClick(Find<QPushButton>(&W.Form, "Button3"), Qt::LeftButton);
        QCOMPARE(W.ChangesAsked, 0); // just saved
        QCOMPARE(W.Memo("Memo4"), QString());

        W.OpenAnswer = Path;
        TDialogAnswer NoModelDialog([](TSelModelForm* ADialog) { ADialog->reject(); });
        PressCtrl(Find<QLineEdit>(&W.Form, "Edit1"), Qt::Key_O);
        QCOMPARE(W.Errors, QStringList());
        QCOMPARE(W.State(), Before);
        QCOMPARE(NoModelDialog.Seen(), 0);
        QVERIFY(!W.Form.IsModified());
        if (Complete)
            QCOMPARE(W.Pdf(Folder.filePath(QStringLiteral("after.pdf"))), PdfBefore);

        // Saved again unchanged, the file has the same bytes.
        const QByteArray Saved = ReadFileBytes(Path);
        QVERIFY(W.SaveData(Folder.filePath(QStringLiteral("снова.rk38.json"))));
        QCOMPARE(ReadFileBytes(Folder.filePath(QStringLiteral("снова.rk38.json"))), Saved);
    }

    void cliReadsTheWindowsFile_data() {
        QTest::addColumn<bool>("twoModels");
        QTest::addColumn<QString>("model"); // "" declines the choice
        QTest::newRow("worked example 1") << false << QString();
        QTest::newRow("worked example 2, РК38-06") << true << QStringLiteral("РК38-06");
        QTest::newRow("worked example 2, choice declined") << true << QString();
    }
    void cliReadsTheWindowsFile() {
        QFETCH(bool, twoModels);
        QFETCH(QString, model);
        QTemporaryDir Folder;
        TDocumentWindow W;
        W.TypeFields();
        QCOMPARE(W.PickWithModel(twoModels ? TwoModelsConfiguration : OneModelConfiguration, model),
                 QString());
        const QString Data = Folder.filePath(QStringLiteral("заказ.rk38.json"));
        QVERIFY(W.SaveData(Data));
        const QByteArray WindowPdf = W.Pdf(Folder.filePath(QStringLiteral("окно.pdf")));

        const QString CliPdf = Folder.filePath(QStringLiteral("cli.pdf"));
        const std::vector<std::string> Args = {
            "pdf", "--input", FromQString(Data), "--output", FromQString(CliPdf), "--date", CliDate};
        std::istringstream In;
        std::ostringstream Out, Err;
        QCOMPARE(rk38::RunCli(Args, In, Out, Err), rk38::ExitSuccess);
        QCOMPARE(QString::fromStdString(Err.str()), QString());
        QCOMPARE(ReadFileBytes(CliPdf), WindowPdf);
    }

    void windowOpensTheCliExample() {
        // A file written by hand or by a batch job, with positions instead of texts and CR LF breaks.
        QTemporaryDir Folder;
        const QString Path = Folder.filePath(QStringLiteral("order.json"));
        QVERIFY(WriteBytes(Path,
                           QStringLiteral("{\"breaker\": [1, 13, 2, 0, 7, 0, 0, 6, 0, 12, 1],\r\n"
                                          " \"accessories\": [0, 0, 0, 7, 1, 0], \"model\": \"РК38-06\",\r\n"
                                          " \"organisation\": \"ООО «Электромонтаж»\", \"quantity\": 3,\r\n"
                                          " \"notes\": \"раз\\r\\nдва\"}\r\n")
                               .toUtf8()));
        TDocumentWindow W;
        QVERIFY(W.Form.OpenQuestionnaire(Path));
        QCOMPARE(W.Memo("Memo2"), Code2With06);
        QCOMPARE(W.Memo("Memo4"), QStringLiteral("раз\nдва"));
        QCOMPARE(W.Text("Edit1"), QStringLiteral("ООО «Электромонтаж»"));
        QCOMPARE(W.Text("Edit4"), QStringLiteral("3"));
        QVERIFY(W.Save->isEnabled());
    }

    void badFilesChangeNothing_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("not JSON") << QByteArray("{\"breaker\": [0, 13,")
                                  << QStringLiteral("не документ JSON в UTF-8: ошибка в строке 1");
        QTest::newRow("a value the row does not offer")
            << QStringLiteral("{\"breaker\": [0, \"630 А\"]}").toUtf8()
            << QStringLiteral("Строка «1.2 Номинальный ток»: значение «630 А» сейчас не предлагается");
        QTest::newRow("a value the row does not have")
            << QStringLiteral("{\"breaker\": [\"Серия РК38-99\"]}").toUtf8()
            << QStringLiteral("Строка «1.1 Серия выключателя»: значения «Серия РК38-99» в ней нет");
        QTest::newRow("text outside Windows-1251")
            << QStringLiteral("{\"organisation\": \"ООО 😀\"}").toUtf8()
            << QStringLiteral("«Наименование организации»: символ «😀» (U+1F600) нельзя сохранить");
        QTest::newRow("notes outside Windows-1251")
            << QStringLiteral("{\"notes\": \"строка\\n\\u4e2d\"}").toUtf8()
            << QStringLiteral("«Дополнительные сведения»: символ «中» (U+4E2D)");
        QTest::newRow("a quantity out of range")
            << QByteArray("{\"quantity\": 0}")
            << QStringLiteral("количество должно быть целым числом от 1 до 999999");
        QTest::newRow("a model that does not fit")
            << QByteArray(
                   "{\"breaker\": [1, 13, 2, 0, 7, 0, 0, 6, 0, 12, 1], \"accessories\": [0, 0, 0, 7, 1, 0], "
                   "\"model\": 15}")
            << QStringLiteral("Модель «15» не подходит к этой конфигурации");
        QTest::newRow("an unknown key")
            << QByteArray("{\"organization\": \"x\"}") << QStringLiteral("Неизвестный ключ «organization»");
        QTest::newRow("too large") << (QByteArray("{\"notes\": \"") + QByteArray(1024 * 1024, 'a') + "\"}")
                                   << QStringLiteral("файл больше 1024 КиБ (1048576 байт)");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("Входные данные пусты");
    }
    void badFilesChangeNothing() {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QTemporaryDir Folder;
        const QString Path = Folder.filePath(QStringLiteral("плохой.rk38.json"));
        QVERIFY(WriteBytes(Path, content));
        TDocumentWindow W;
        W.TypeFields();
        QCOMPARE(W.Pick(OneModelConfiguration), QString());
        const QStringList Before = W.State();
        W.OpenAnswer = Path;
        W.ChangesAnswer = TSaveChangesAnswer::Discard;
        QTest::mouseClick(Find<QPushButton>(&W.Form, "Button5"), Qt::LeftButton);
        QCOMPARE(W.Errors.size(), 1);
        QVERIFY2(W.Errors.front().startsWith(QStringLiteral("Опросный лист «плохой.rk38.json» не открыт: ")),
                 qPrintable(W.Errors.front()));
        QVERIFY2(W.Errors.front().contains(message), qPrintable(W.Errors.front()));
        QCOMPARE(W.State(), Before);
        QVERIFY(W.Form.IsModified());
    }

    void missingFile() {
        TDocumentWindow W;
        QVERIFY(!W.Form.OpenQuestionnaire(QStringLiteral("/nonexistent/заказ.rk38.json")));
        QCOMPARE(W.Errors.size(), 1);
        QVERIFY(W.Errors.front().startsWith(QStringLiteral("Опросный лист «заказ.rk38.json» не открыт: ")));
    }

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
        QTemporaryDir Folder;
        const QString Data = Folder.filePath(QStringLiteral("q.rk38.json"));
        TDocumentWindow W;
        W.ChangesAnswer = TSaveChangesAnswer::Discard;
        if (change == QStringLiteral("typed")) {
            W.Type("Edit2", QStringLiteral("адрес"));
        } else if (change == QStringLiteral("typed and deleted")) {
            W.Type("Edit2", QStringLiteral("а"));
            QTest::keyClick(Find<QLineEdit>(&W.Form, "Edit2"), Qt::Key_Backspace);
        } else if (change == QStringLiteral("quantity")) {
            Find<QSpinBox>(&W.Form, "Edit4")->setValue(2);
        } else if (change == QStringLiteral("notes")) {
            W.TypeNotes({QStringLiteral("x")});
        } else if (change == QStringLiteral("picked")) {
            QVERIFY(PickText(W.Breakers, 0, BreakerValue(0, 0)));
        } else if (change == QStringLiteral("saved data") ||
                   change == QStringLiteral("changed after saving")) {
            W.TypeFields();
            QCOMPARE(W.Pick(OneModelConfiguration), QString());
            QVERIFY(W.SaveData(Data));
            if (change == QStringLiteral("changed after saving"))
                QVERIFY(PickText(W.Breakers, 10, BreakerValue(10, 0)) && W.ResultsEmpty());
        } else if (change == QStringLiteral("saved pdf")) {
            QCOMPARE(W.Pick(OneModelConfiguration), QString());
            QVERIFY(!W.Pdf(Folder.filePath(QStringLiteral("q.pdf"))).isEmpty());
        } else if (change == QStringLiteral("opened")) {
            W.TypeFields();
            QVERIFY(W.SaveData(Data));
            W.Type("Edit3", QStringLiteral("!"));
            QVERIFY(W.Form.OpenQuestionnaire(Data));
        } else if (change == QStringLiteral("reset")) {
            W.TypeFields();
            QTest::mouseClick(Find<QPushButton>(&W.Form, "Button3"), Qt::LeftButton);
            QCOMPARE(W.ChangesAsked, 1);
            W.ChangesAsked = 0;
        } else if (change == QStringLiteral("model anew")) {
            QCOMPARE(W.PickWithModel(TwoModelsConfiguration, QStringLiteral("РК38-06")), QString());
            QVERIFY(W.SaveData(Data));
            // Picking row 5 again asks the model anew; another answer is another questionnaire.
            TDialogAnswer Choose(
                [](TSelModelForm* ADialog) { Answer(ADialog, TAnswer::Click, QStringLiteral("РК38-02")); });
            QVERIFY(PickText(W.Accessories, 5, AccessoryValue(5, 0)));
        }
        QCOMPARE(W.Form.IsModified(), asked);
        QTest::mouseClick(Find<QPushButton>(&W.Form, "Button2"), Qt::LeftButton);
        QCOMPARE(W.ChangesAsked, asked ? 1 : 0);
        QVERIFY(!W.Form.isVisible());
    }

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
        QTemporaryDir Folder;
        const QString Data = Folder.filePath(QStringLiteral("q.rk38.json"));
        for (const bool CloseBox : {false, true}) {
            TDocumentWindow W;
            W.TypeFields();
            W.ChangesAnswer = static_cast<TSaveChangesAnswer>(answer);
            W.SaveAnswer = saveChosen ? std::optional<QString>(Data) : std::nullopt;
            if (CloseBox)
                W.Form.close();
            else
                QTest::mouseClick(Find<QPushButton>(&W.Form, "Button2"), Qt::LeftButton);
            QCOMPARE(W.ChangesAsked, 1);
            QCOMPARE(W.Form.isVisible(), !closed);
            QCOMPARE(QFile::exists(Data), saveChosen);
            QCOMPARE(W.SaveAsked, answer == int(TSaveChangesAnswer::Save) ? 1 : 0);
            QFile::remove(Data);
        }
    }

    void resetAnswers() {
        // "Сбросить" asks too: "Отмена" keeps everything, "Да" saves first, "Нет" resets at once.
        QTemporaryDir Folder;
        TDocumentWindow W;
        W.TypeFields();
        const QStringList Before = W.State();
        auto* Reset = Find<QPushButton>(&W.Form, "Button3");
        W.ChangesAnswer = TSaveChangesAnswer::Cancel;
        QTest::mouseClick(Reset, Qt::LeftButton);
        QCOMPARE(W.State(), Before);
        W.ChangesAnswer = TSaveChangesAnswer::Save;
        W.SaveAnswer = Folder.filePath(QStringLiteral("q.rk38.json"));
        QTest::mouseClick(Reset, Qt::LeftButton);
        QVERIFY(QFile::exists(*W.SaveAnswer));
        QCOMPARE(W.Text("Edit1"), QString());
        W.TypeFields();
        W.ChangesAnswer = TSaveChangesAnswer::Discard;
        QTest::mouseClick(Reset, Qt::LeftButton);
        QCOMPARE(W.Text("Edit1"), QString());
        QCOMPARE(W.ChangesAsked, 3);
    }

    void dataFileDialogs() {
        // The kind of file, the suffix added to a bare name, and the question before replacing one.
        QTemporaryDir Folder;
        const TSaveDialogSeen Seen = AnswerSaveDialog(Folder.path(), QStringLiteral("заказ"), [] {
            return AskQuestionnaireSaveName(nullptr, QString());
        });
        QCOMPARE(Seen.Chosen, Folder.filePath(QStringLiteral("заказ.rk38.json")));
        QCOMPARE(Seen.Filters, QStringList{QStringLiteral("Опросный лист RK38 (*.rk38.json)")});
        // RK38 in Latin letters.
        QCOMPARE(Seen.Filters.front().at(14).unicode(), char16_t('R'));
        QCOMPARE(Seen.Filters.front().at(15).unicode(), char16_t('K'));
        QCOMPARE(Seen.Suffix, QStringLiteral("rk38.json"));
        QVERIFY(Seen.ConfirmsReplace);

        const QString Existing = Folder.filePath(QStringLiteral("был.rk38.json"));
        QVERIFY(WriteBytes(Existing, "{}"));
        bool Opens = false;
        QStringList Filters;
        {
            TModalAnswer<QFileDialog> Answer([&](QFileDialog* ADialog) {
                Filters = ADialog->nameFilters();
                Opens = ADialog->acceptMode() == QFileDialog::AcceptOpen &&
                        ADialog->fileMode() == QFileDialog::ExistingFile;
                static_cast<QDialog*>(ADialog)->accept();
            });
            QCOMPARE(AskQuestionnaireOpenName(nullptr, Existing), std::optional<QString>(Existing));
        }
        QVERIFY(Opens);
        QCOMPARE(Filters, QStringList{QStringLiteral("Опросный лист RK38 (*.rk38.json)")});
    }

    void saveChangesBox() {
        QString Text;
        QStringList Buttons;
        bool YesDefault = false;
        for (const auto& [Name, Expected] : {std::pair{"YesButton", TSaveChangesAnswer::Save},
                                             std::pair{"NoButton", TSaveChangesAnswer::Discard},
                                             std::pair{"CancelButton", TSaveChangesAnswer::Cancel}}) {
            TModalAnswer<QMessageBox> Answer([&, Name = Name](QMessageBox* ABox) {
                Text = ABox->text();
                Buttons.clear();
                for (const QAbstractButton* Button : ABox->buttons())
                    Buttons.append(Button->text());
                YesDefault = ABox->defaultButton() == Find<QPushButton>(ABox, "YesButton");
                Find<QPushButton>(ABox, Name)->click();
            });
            QCOMPARE(AskSaveChanges(nullptr), Expected);
        }
        TModalAnswer<QMessageBox> Escape([](QMessageBox* ABox) { QTest::keyClick(ABox, Qt::Key_Escape); });
        QCOMPARE(AskSaveChanges(nullptr), TSaveChangesAnswer::Cancel);
        QCOMPARE(Text, QStringLiteral("Сохранить изменения в опросном листе?"));
        Buttons.sort();
        QCOMPARE(Buttons,
                 (QStringList{QStringLiteral("Да"), QStringLiteral("Нет"), QStringLiteral("Отмена")}));
        QVERIFY(YesDefault);
    }

    void saveFault() {
        // A file that cannot be written is told, and the questionnaire stays unsaved.
        QTemporaryDir Folder;
        TDocumentWindow W;
        W.TypeFields();
        QVERIFY(!W.SaveData(Folder.filePath(QStringLiteral("нет/q.rk38.json"))));
        QCOMPARE(W.Errors.size(), 1);
        QVERIFY(W.Form.IsModified());
    }

    void shortcutsFromEveryField() {
        // Ctrl+O and Ctrl+S reach their commands from the text fields too.
        QTemporaryDir Folder;
        TDocumentWindow W;
        W.TypeFields();
        W.SaveAnswer = Folder.filePath(QStringLiteral("q.rk38.json"));
        for (const char* Field : {"Edit1", "Memo4"}) {
            PressCtrl(Find<QWidget>(&W.Form, Field), Qt::Key_S);
        }
        QCOMPARE(W.SaveAsked, 2);
        W.OpenAnswer = std::nullopt;
        W.Type("Edit1", QStringLiteral("!"));
        PressCtrl(Find<QWidget>(&W.Form, "Edit1"), Qt::Key_O);
        QCOMPARE(W.ChangesAsked, 1);
    }
};

QTEST_MAIN(TDocumentTest)
#include "tst_Document.moc"
