// The command "Сохранить в pdf" as the user meets it: the file it writes, read back with poppler's
// tools; the save dialog and the name it offers; the faults that leave every file and the window as
// they were; the progress window of a long save.

#include "AppTestSupport.h"
#include "cli/RunCli.h"
#include "tests/support/TestPlatform.h"

#include "app/SaveCommand.h"
#include "platform/pdf/PdfExport.h"
#include "report/Questionnaire.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QImage>
#include <QMap>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimeZone>

#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

#include <sys/stat.h>

using namespace AppTest;

namespace {

// The moment the filled window dates its PDF.
const rk38::TPdfDate SaveDate = TestDate;

// Both strings are part of the expected page text, which has to match the printed document letter
// for letter. StructureHeading is also the last text on the page when no model was chosen.
const QString Title = QStringLiteral("Автоматические выключатели в литом корпусе серии РК38");
const QString StructureHeading = QStringLiteral("Структурный состав");

// The file is emptied on opening, so old content never survives. When opening fails, the && skips
// the write and the result is false, as it is after a short write.
bool WriteBytes(const QString& APath, const QByteArray& ABytes) {
    QFile file(APath);
    return file.open(QIODevice::WriteOnly) && file.write(ABytes) == ABytes.size();
}

// The output of a command-line tool, empty when it fails.
QString RunTool(const QString& AProgram, const QStringList& AArguments) {
    // The empty result stands both for a tool that could not start, ran over 15 seconds or
    // returned an error, and for one that printed nothing. Callers therefore test for text they
    // expect and never for emptiness.
    QProcess tool;
    tool.start(AProgram, AArguments);
    if (!tool.waitForFinished(15000) || tool.exitCode() != 0)
        return QString();
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// The page text in content order, as pdftotext gives it: one text line per line.
QString PdfText(const QString& APath) {
    // The final "-" sends the text to standard output, where RunTool collects it. The encoding
    // must stay UTF-8 because RunTool decodes the bytes as such.
    return RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-enc"),
                                                 QStringLiteral("UTF-8"), APath, QStringLiteral("-")});
}

// The text with its lines joined by one blank: a wrapped paragraph reads as it was typed.
QString Joined(const QString& AText) {
    // pdftotext ends a page with a form feed, which would otherwise stick to the first word of the
    // next page. Empty lines go too, so the join never gives two blanks in a row: "a\nb\n\n\f"
    // becomes "a b".
    QStringList lines = QString(AText).remove(QLatin1Char('\f')).split(QLatin1Char('\n'));
    lines.removeAll(QString());
    return lines.join(QLatin1Char(' '));
}

// Empty when the non-empty ATexts occur in AExtracted in this order with nothing after the last;
// otherwise what went wrong.
QString InOrder(const QString& AExtracted, const QStringList& ATexts) {
    // The search position moves past each match. With "A B C" and the texts A and B, it goes from
    // 0 to 1, then to 3; the length is 5, so the result reports that " C" follows. Text lying
    // between two matches is passed over without a report.
    qsizetype at = 0;
    for (const QString& text : ATexts) {
        // A field left empty prints nothing, so there is nothing to look for. This lets Expected
        // list all fields without sorting out the empty ones.
        if (text.isEmpty())
            continue;
        const qsizetype found = AExtracted.indexOf(text, at);
        if (found < 0)
            return QStringLiteral("«%1» not found after offset %2 in\n%3").arg(text).arg(at).arg(AExtracted);
        // Moving past the match makes a text that is listed twice, such as the series name, occur
        // twice in the document as well.
        at = found + text.size();
    }
    // The exact comparison relies on Joined, which leaves no blank or line break at the end of the
    // text.
    if (at != AExtracted.size())
        return QStringLiteral("more text follows: ") + AExtracted.mid(at);
    return QString();
}

// The top of the first word AWord on the first page, in points, from pdftotext -bbox; -1 when absent.
double WordTop(const QString& APath, const QString& AWord) {
    // With -bbox pdftotext writes one word element per word with its box, whose yMin grows
    // downwards from the top of the page. That makes the result usable as a row number in
    // InkBelow.
    const QString boxes = RunTool(QStringLiteral("pdftotext"),
                                  {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                   QStringLiteral("-l"), QStringLiteral("1"), APath, QStringLiteral("-")});
    // The word is escaped so that brackets or dots in it are matched as plain characters. The one
    // capture group is yMin.
    const QRegularExpression word(QStringLiteral("<word xMin=\"[^\"]*\" yMin=\"([^\"]*)\"[^>]*>%1</word>")
                                      .arg(QRegularExpression::escape(AWord)));
    const QRegularExpressionMatch match = word.match(boxes);
    return match.hasMatch() ? match.captured(1).toDouble() : -1;
}

// Whether the first page, rendered at 72 dpi (one pixel per point), has any ink from ATop down.
bool InkBelow(const QString& APath, double ATop) {
    // The picture goes beside the PDF, so that folder must be writable and gets an extra file,
    // render.png. A second call in the same folder overwrites it.
    const QString prefix = QFileInfo(APath).absolutePath() + QStringLiteral("/render");
    // With -singlefile pdftoppm adds no page number to the name, which is why the picture can be
    // loaded below as the prefix plus .png.
    RunTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-gray"), QStringLiteral("-png"),
             QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
             QStringLiteral("1"), APath, prefix});
    const QImage page(prefix + QStringLiteral(".png"));
    // A picture that could not be made counts as inked, so the test that wants an empty area fails
    // instead of passing without having looked.
    if (page.isNull())
        return true;
    // The position is cut to a whole row: 500.7 starts at row 500. Grey values of 200 and above
    // count as paper, and a start below the page's end gives false.
    for (int y = static_cast<int>(ATop); y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 200)
                return true;
    return false;
}

// A filled window whose question for a file name is answered by the test, so no real save dialog
// opens. SaveAs sets the answer and presses the button; afterwards the tests look at Offered,
// Errors and the file.
struct TSaveWindow : TFilledWindow {
    // What the save dialog was offered each time and what it answers.
    QStringList Offered;
    // Read at the moment the window asks, so it must be set before the click. It stays in force
    // until the next SaveAs.
    std::optional<QString> Answer;

    // The replaced function holds a pointer to this object and uses its members, so it is valid
    // just as long as the window itself.
    TSaveWindow() {
        Form.SaveSeams().AskSaveFileName = [this](QWidget*, const QString& AFileName) {
            Offered.append(AFileName);
            return Answer;
        };
    }

    // The field already holds 1. Selecting it first makes the typed digits replace that value;
    // otherwise 25 would be added to it.
    void TypeQuantity(const QString& AText) {
        auto* quantity = Find<QSpinBox>(&Form, "Edit4");
        quantity->selectAll();
        TypeText(quantity, AText);
    }

    // Presses "Сохранить в pdf", the save dialog answering AAnswer (nullopt: cancelled).
    void SaveAs(std::optional<QString> AAnswer) {
        // The answer is stored before the click because the save asks for the name while the click
        // is being handled. The tests read the file right after this returns, so they count on the
        // save being finished by then.
        Answer = std::move(AAnswer);
        QTest::mouseClick(Save, Qt::LeftButton);
    }

    // Every text the document prints, top to bottom, for the window as it stands and the additional
    // information given line by line.
    QStringList Expected(const QStringList& AAdditionalLines) const {
        // The fields are read at the time of the call, so call this before changing the window
        // again. Fields that are empty stay in the list and are skipped by InOrder.
        QStringList texts = {Title,
                             QStringLiteral("Опросный лист"),
                             QStringLiteral("Данные организации, заполнившей опросный лист"),
                             QStringLiteral("Наименование организации"),
                             Text("Edit1"),
                             QStringLiteral("Адрес и номер телефона организации"),
                             Text("Edit2"),
                             QStringLiteral("ФИО контактного лица"),
                             Text("Edit3"),
                             QStringLiteral("1 Автоматический выключатель")};
        // The caption comes from the core's table and the value from column 1 of the window's
        // grid, so a row whose caption and value are mixed up in the PDF breaks the order.
        for (int row = 0; row < rk38::BreakerRowCount; ++row)
            texts << ToQString(rk38::BreakerRowCaptions[row]) << CellText(Breakers, 1, row);
        texts << QStringLiteral("2 Аксессуары");
        for (int row = 0; row < rk38::AccessoryRowCount; ++row)
            texts << ToQString(rk38::AccessoryRowCaptions[row]) << CellText(Accessories, 1, row);
        // The closing block repeats the series from the first breaker row, then gives the
        // description in Memo1. Under the heading the structure in Memo3 comes before the order
        // code in Memo2, although the memos are numbered the other way round.
        texts << QStringLiteral("Количество данного типоисполнения, шт.") << Text("Edit4")
              << QStringLiteral("Дополнительные сведения") << AAdditionalLines << QStringLiteral("Описание")
              << CellText(Breakers, 1, 0) << Text("Memo1") << StructureHeading << Text("Memo3")
              << Text("Memo2");
        return texts;
    }
};

} // namespace

// Qt Test runs the private slots in the order they are declared and feeds a slot from the one with
// the same name plus _data. Tests that save build their own window and temporary folder, so no
// remembered name or file passes from one to the next. Tests that need poppler's tools are skipped
// under Wine.
class TSaveTest : public QObject {
    Q_OBJECT
private slots:
    // Windows and dialogs come and go during the run. Without this, closing the last one would ask
    // the application to quit while later tests still need its event loop.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    // The rows cover text that is easily damaged on its way into a PDF: quotes, brackets,
    // apostrophes, wrapped lines and empty fields.
    void printsTheWindowAsTyped_data() {
        QTest::addColumn<QStringList>("fields"); // Edit1, Edit2, Edit3, quantity ("" leaves it at 1)
        QTest::addColumn<QStringList>("additional");
        QTest::newRow("quotes, brackets, a long line, an empty field, several lines")
            << QStringList{QStringLiteral("ООО «Ромашка» \"Север\" №7 [филиал] д'Артаньян"),
                           QStringLiteral(
                               "г. Москва, ул. Ленина, д. 1, корп. 2, стр. 3, офис 'Б' [вход со "
                               "двора], тел. +7 (495) 123-45-67, факс +7 (495) 765-43-21, доб. 123, "
                               "e-mail info@example.ru"),
                           QString(), QStringLiteral("25")}
            << QStringList{QStringLiteral("Первая строка: it's [важно]"), QString(),
                           QStringLiteral("«третья» строка №3 \"в кавычках\""), QStringLiteral("конец")};
        // The second field is nothing but two apostrophes. The check for doubled apostrophes in
        // the test recognises this row by that field and lets them pass.
        QTest::newRow("one line with apostrophes")
            << QStringList{QStringLiteral("ab'c"), QStringLiteral("''"), QStringLiteral("О'Коннор"),
                           QString()}
            << QStringList{QStringLiteral("О'Коннор ''двойной'' [скобки] «ёлки»")};
        // The single paragraph is wider than its field and comes back from the PDF as several
        // lines. Joined puts them together again, so the comparison also shows that no word was
        // lost at a wrap.
        QTest::newRow("one long line")
            << QStringList{QStringLiteral("Завод"), QString(), QString(), QStringLiteral("999999")}
            << QStringList{QStringLiteral("Очень длинная строка дополнительных сведений, которая не "
                                          "помещается в одну строку поля опросного листа и потому "
                                          "переносится по словам на ширину поля, оставаясь одним абзацем "
                                          "без единого перевода строки, введённого пользователем.")};
        // With no text at all the captions must still print in order, and the quantity stays at
        // its starting value of 1.
        QTest::newRow("nothing typed")
            << QStringList{QString(), QString(), QString(), QString()} << QStringList{};
    }
    void printsTheWindowAsTyped() {
        RK38_QSKIP_UNDER_WINE();
        QFETCH(QStringList, fields);
        QFETCH(QStringList, additional);
        QTemporaryDir folder;
        TSaveWindow w;
        QCOMPARE(w.Pick(OneModelConfiguration), QString());
        w.Type("Edit1", fields[0]);
        w.Type("Edit2", fields[1]);
        w.Type("Edit3", fields[2]);
        if (!fields[3].isEmpty())
            w.TypeQuantity(fields[3]);
        w.TypeNotes(additional);
        // The widgets are checked before saving, so a typing problem shows up here and is not
        // taken for a printing error.
        QCOMPARE(w.Text("Edit1"), fields[0]);
        QCOMPARE(w.Text("Edit4"), fields[3].isEmpty() ? QStringLiteral("1") : fields[3]);
        // Taken after the last input and before the save, to show at the end that saving changed
        // nothing in the window.
        const QStringList before = w.State();

        const QString path = folder.filePath(QStringLiteral("опросный лист.pdf"));
        w.SaveAs(path);
        QCOMPARE(w.Errors, QStringList());
        QVERIFY(ReadFileBytes(path).startsWith("%PDF-1.5"));
        const QString text = PdfText(path);
        // Expected reads the window after the save, which is sound because the last check of the
        // test compares the state with the one from before.
        const QString mismatch = InOrder(Joined(text), w.Expected(additional));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        // Typed lines print one below the other, apostrophes once; the series is printed twice.
        if (additional.size() > 1) {
            // An empty typed line gives no text line in the extract, so it is dropped here as
            // well. The first row types four lines and three remain to be found.
            QStringList lines = additional;
            lines.removeAll(QString());
            // This looks at the raw text, since Joined would hide whether the lines were kept
            // apart. The caption before and the next caption after show that nothing else stands
            // between them.
            QVERIFY(text.contains(QStringLiteral("Дополнительные сведения\n") +
                                  lines.join(QLatin1Char('\n')) + QStringLiteral("\nОписание\n")));
        }
        // Two apostrophes in a row would mean that a single one was printed twice. The row that
        // really types them is let through.
        QVERIFY(!text.contains(QStringLiteral("''")) || fields[1] == QStringLiteral("''"));
        // Once as the value of the first breaker row and once in the description at the end.
        QCOMPARE(text.count(ToQString(rk38::SeriesItems[0].Name)), 2);
        QCOMPARE(w.State(), before);
    }

    void workedExample1Texts() {
        RK38_QSKIP_UNDER_WINE();
        // The texts of the first worked example as the file prints them, letter for letter.
        QTemporaryDir folder;
        TSaveWindow w;
        QCOMPARE(w.Pick(OneModelConfiguration), QString());
        const QString path = folder.filePath(QStringLiteral("q.pdf"));
        w.SaveAs(path);
        // Joining the lines first lets the checks below find texts that the page wraps over
        // several lines.
        const QString text = Joined(PdfText(path));
        const QString code = ToQString(rk38::test::Example1.Result.OrderCode);
        const QString structure = ToQString(rk38::test::Example1.Result.Structure);
        const QString capacity =
            ToQString(rk38::test::Example1.BreakerTexts[rk38::BreakerRow::BreakingCapacity]);
        QVERIFY(text.contains(QStringLiteral("1.1 Серия выключателя ") +
                              ToQString(rk38::test::Example1.BreakerTexts[rk38::BreakerRow::Series])));
        QVERIFY(text.contains(capacity));
        QVERIFY(text.contains(QStringLiteral("Автоматический выключатель РК38-02, номинальный ток - 250 А")));
        // The last three texts have to close the page in this order, so anything printed after the
        // order code fails the check.
        QVERIFY(text.endsWith(StructureHeading + QLatin1Char(' ') + structure + QLatin1Char(' ') + code));
        // The DС of the capacity has a Cyrillic С; the code's РК is Cyrillic, its F Latin; the
        // structure's P Latin, its ТМР Cyrillic.
        QCOMPARE(capacity.at(capacity.indexOf(QLatin1Char('D')) + 1).unicode(), char16_t(0x0421));
        // Cyrillic Р and Latin P look the same on screen and on paper, so a swapped letter would
        // go unnoticed. Comparing code points tells them apart: 0x0420 against 0x0050.
        QCOMPARE(code.at(0).unicode(), char16_t(0x0420));
        QCOMPARE(code.at(6).unicode(), char16_t('F'));
        // These positions are counted from the end of the structure text: the second of its last
        // eight characters, then the first of its last six.
        QCOMPARE(structure.right(8).at(1).unicode(), char16_t('P'));
        QCOMPARE(structure.right(6).at(0).unicode(), char16_t(0x0422));
        // The structure line and the closing line below the heading.
        const double heading = WordTop(path, QStringLiteral("Структурный"));
        QVERIFY(heading > 0);
        // The 18 points step over the heading itself. With a heading at 600 the search starts at
        // row 618. declinedModelChoice uses the same offset to show the opposite.
        QVERIFY(InkBelow(path, heading + 18));
    }

    void declinedModelChoice() {
        RK38_QSKIP_UNDER_WINE();
        QTemporaryDir folder;
        TSaveWindow w;
        {
            // The answer is set up before the pick because the dialog opens during the pick and
            // blocks it. The inner block ends its life before the save, so it cannot answer a
            // later window.
            TDialogAnswer decline([](TSelModelForm* ADialog) { ADialog->reject(); });
            QCOMPARE(w.Pick(TwoModelsConfiguration), QString());
            QCOMPARE(decline.Seen(), 1);
        }
        QCOMPARE(w.Text("Memo1"), Undetermined);
        // Declining a model still leaves a document that can be printed, so the button has to stay
        // usable.
        QVERIFY(w.Save->isEnabled());
        const QString path = folder.filePath(QStringLiteral("q.pdf"));
        w.SaveAs(path);
        QCOMPARE(w.Errors, QStringList());
        // The heading is the last text: no structure line, no order code.
        const QString text = Joined(PdfText(path));
        // Structure and order code are empty here, so InOrder skips them and the heading becomes
        // the last text it accepts.
        const QString mismatch = InOrder(text, w.Expected({}));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        QVERIFY(text.endsWith(QStringLiteral("Описание ") + ToQString(rk38::SeriesItems[1].Name) +
                              QLatin1Char(' ') + Undetermined + QLatin1Char(' ') + StructureHeading));
        // Nothing at all is drawn below the heading's box: no frame of a structure line, no closing line.
        const double heading = WordTop(path, QStringLiteral("Структурный"));
        QVERIFY(heading > 0);
        // The text check cannot see lines or frames, since they are not text. The rendered page
        // can.
        QVERIFY(!InkBelow(path, heading + 18));
    }

    // The same questionnaire goes through the window, the core and the command-line tool, and the
    // results are compared byte for byte. That works just because all three get the same date; a
    // file dated by the clock would differ from run to run.
    void sameBytesAsTheCore() {
        // The command-line tool builds its file with the core alone: the window's file is the same.
        QTemporaryDir folder;
        TSaveWindow w;
        QCOMPARE(w.Pick(OneModelConfiguration), QString());
        w.Type("Edit1", QStringLiteral("ООО 'Вектор'"));
        w.Type("Edit3", QStringLiteral("Иванов И. И."));
        w.TypeQuantity(QStringLiteral("3"));
        w.TypeNotes({QStringLiteral("одна"), QString(), QStringLiteral("три")});
        const QString path = folder.filePath(QStringLiteral("q.pdf"));
        w.SaveAs(path);

        // What the user typed is given as literals, while description, order code and structure
        // are taken from the window, which worked them out from the pick.
        rk38::TQuestionnaireInput input;
        input.OrganisationName = "ООО 'Вектор'";
        input.ContactPerson = "Иванов И. И.";
        input.Quantity = "3";
        input.Description = FromQString(w.Text("Memo1"));
        input.OrderCode = FromQString(w.Text("Memo2"));
        input.StructureLines = {FromQString(w.Text("Memo3"))};
        // The printed text takes its line breaks as CR LF, while the session below and the JSON
        // use a plain LF. The difference is part of the comparison: mixing them up changes the
        // bytes.
        input.AdditionalInfo = "одна\r\n\r\nтри";
        input.Selections = rk38::test::Example1.Selections();
        // The document that "Сохранить данные…" would write, which the PDF carries.
        rk38::TQuestionnaireSession session;
        // The fields go by position: organisation, address, contact, quantity, notes. The address
        // is empty because nothing was typed into Edit2.
        session.SetFields({input.OrganisationName, "", input.ContactPerson, 3, "одна\n\nтри"});
        session.Take(input.Selections, rk38::test::Example1.Result.Model);
        // The text is taken after both the fields and the selections are in the session, since the
        // PDF carries it and any gap would change the bytes.
        input.Document = rk38::QuestionnaireDocumentText(session);
        const rk38::TExpected<std::string> pdf = rk38::BuildQuestionnairePdf(input, SaveDate);
        QVERIFY(pdf.has_value());
        QCOMPARE(ReadFileBytes(path), QByteArray::fromStdString(*pdf));

        // The command-line tool, given the same questionnaire as JSON, writes the same file.
        std::string json = R"({"organisation": "ООО 'Вектор'", "contact": "Иванов И. И.", "quantity": 3,
                               "notes": "одна\n\nтри", "breaker": [)";
        // The comma goes before each number except the first, so the values 4, 0, 2 become "4,0,2"
        // with none left over before the closing bracket. The \n in the raw strings stays two
        // characters, which JSON then reads as a line break.
        for (int row = 0; row < rk38::BreakerRowCount; ++row)
            json += (row ? "," : "") + std::to_string(OneModelConfiguration.Breakers[row]);
        json += R"(], "accessories": [)";
        for (int row = 0; row < rk38::AccessoryRowCount; ++row)
            json += (row ? "," : "") + std::to_string(OneModelConfiguration.Accessories[row]);
        json += "]}";
        const QString toolPath = folder.filePath(QStringLiteral("tool.pdf"));
        // The date has to name the same moment and the same offset from UTC as SaveDate, or the
        // two files could not be equal.
        const std::vector<std::string> args{"pdf", "--output", FromQString(toolPath), "--date",
                                            "2024-03-05T14:07:09+03:00"};
        std::istringstream in(json);
        std::ostringstream out, err;
        // The tool's input and output are string streams, so it runs inside the test without a
        // process of its own.
        QCOMPARE(rk38::RunCli(args, in, out, err), 0);
        QCOMPARE(ReadFileBytes(toolPath), ReadFileBytes(path));

        // Saving again unchanged gives the same file.
        const QString again = folder.filePath(QStringLiteral("again.pdf"));
        // A third file under another name also shows that the path is not written into the PDF.
        w.SaveAs(again);
        QCOMPARE(ReadFileBytes(again), ReadFileBytes(path));
    }

    // The expected list at the end traces the whole test. Two cancelled dialogs and the first save
    // are offered an empty name. The next cancelled one and the second save are offered the first
    // file, and the two after the reset are offered the second.
    void rememberedFileName() {
        QTemporaryDir folder;
        TSaveWindow w;
        QCOMPARE(w.Pick(OneModelConfiguration), QString());
        // Cancelled: nothing written, nothing shown, nothing remembered.
        w.SaveAs(std::nullopt);
        w.SaveAs(std::nullopt);
        QCOMPARE(w.Offered, (QStringList{QString(), QString()}));
        // A cancelled save must not even create an empty file.
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(w.Errors, QStringList());

        const QString first = folder.filePath(QStringLiteral("первый.pdf"));
        w.SaveAs(first);
        QVERIFY(QFileInfo::exists(first));
        w.SaveAs(std::nullopt);
        const QString second = folder.filePath(QStringLiteral("второй.pdf"));
        w.SaveAs(second);
        // A reset keeps the name; so does a cancelled dialog after it.
        QTest::mouseClick(Find<QPushButton>(&w.Form, "Button3"), Qt::LeftButton);
        // The reset switches the button off, so a new configuration has to be picked before SaveAs
        // can reach the dialog again.
        QVERIFY(!w.Save->isEnabled());
        QCOMPARE(w.Pick(OneModelConfiguration), QString());
        w.SaveAs(std::nullopt);
        w.SaveAs(std::nullopt);
        QCOMPARE(w.Offered, (QStringList{QString(), QString(), QString(), first, first, second, second}));
        // The folder is listed by name, not by time, so the file saved second comes first.
        QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("второй.pdf"), QStringLiteral("первый.pdf")}));
    }

    // The text in the column is also what the test branches on, so a changed word here needs the
    // same change there.
    void faultsLeaveFilesAndWindowAlone_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("the folder is a file") << QStringLiteral("folder is a file");
        QTest::newRow("the target is a folder") << QStringLiteral("target is a folder");
        QTest::newRow("the folder is missing") << QStringLiteral("missing folder");
        QTest::newRow("the folder is read-only") << QStringLiteral("read-only folder");
    }
    void faultsLeaveFilesAndWindowAlone() {
        QFETCH(QString, fault);
        QTemporaryDir folder;
        const QDir root(folder.path());
        const QByteArray old("%PDF-1.5 an earlier questionnaire");
        QString target;
        QString kept; // a file that must keep its bytes
        // A path that goes through a plain file can never be opened, whatever rights the account
        // has.
        if (fault == QStringLiteral("folder is a file")) {
            kept = root.filePath(QStringLiteral("plain"));
            target = kept + QStringLiteral("/q.pdf");
        } else if (fault == QStringLiteral("target is a folder")) {
            // The folder carries the name of the PDF, and the file inside it shows whether its
            // contents were touched.
            QVERIFY(root.mkdir(QStringLiteral("q.pdf")));
            target = root.filePath(QStringLiteral("q.pdf"));
            kept = target + QStringLiteral("/inside.pdf");
        } else if (fault == QStringLiteral("missing folder")) {
            // The watched file sits next to the missing folder under the same file name, so a save
            // that fell back to the parent folder would overwrite it.
            kept = root.filePath(QStringLiteral("q.pdf"));
            target = root.filePath(QStringLiteral("missing/q.pdf"));
        } else {
            QVERIFY(root.mkdir(QStringLiteral("ro")));
            target = root.filePath(QStringLiteral("ro/q.pdf"));
            kept = target;
        }
        QVERIFY(WriteBytes(kept, old));
        if (fault == QStringLiteral("read-only folder")) {
            const QString folder2 = root.filePath(QStringLiteral("ro"));
            QVERIFY(QFile::setPermissions(folder2, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            const auto restore = qScopeGuard([&] {
                QFile::setPermissions(folder2, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner);
            });
            // An account that writes regardless (the administrator) meets no fault here.
            if (WriteBytes(root.filePath(QStringLiteral("ro/probe")), "x"))
                QSKIP("this account writes into read-only folders");
        }
        // Listed after the set-up, so a difference later on can come just from the save.
        const QStringList entries = root.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        TSaveWindow w;
        QCOMPARE(w.Pick(OneModelConfiguration), QString());
        w.Type("Edit1", QStringLiteral("ООО 'Вектор'"));
        w.TypeNotes({QStringLiteral("одна"), QStringLiteral("две")});
        const QStringList before = w.State();
        w.SaveAs(target);

        QCOMPARE(w.Errors.size(), 1);
        // The message has to name the path the user chose, so that they can tell which file it is
        // about.
        QVERIFY2(w.Errors.front().contains(target), qPrintable(w.Errors.front()));
        QCOMPARE(ReadFileBytes(kept), old);
        // No temporary file is left behind.
        QCOMPARE(root.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), entries);
        // The listing of the root does not look inside folders, so a temporary file left in the
        // target is searched for here.
        if (fault == QStringLiteral("target is a folder"))
            QCOMPARE(QDir(target).entryList(QDir::Files), QStringList{QStringLiteral("inside.pdf")});
        QCOMPARE(w.State(), before);
        // The chosen path is remembered all the same, and a save elsewhere still works.
        const QString good = root.filePath(QStringLiteral("good.pdf"));
        w.SaveAs(good);
        // The second dialog offers the failed path, so the name is remembered when it is chosen
        // and not when the file is written. The error count of 1 below then shows that the second
        // save added none.
        QCOMPARE(w.Offered, (QStringList{QString(), target}));
        QCOMPARE(w.Errors.size(), 1);
        QVERIFY(ReadFileBytes(good).startsWith("%PDF-1.5"));
    }

    // The old file is a long run of x. If the new bytes were written over it without cutting it
    // off, the rest would stay behind the PDF.
    void replacesAnExistingFileWhole() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("q.pdf"));
        QVERIFY(WriteBytes(path, QByteArray(300000, 'x')));
        TSaveWindow w;
        QCOMPARE(w.Pick(OneModelConfiguration), QString());
        w.SaveAs(path);
        const QByteArray bytes = ReadFileBytes(path);
        QVERIFY(bytes.startsWith("%PDF-1.5"));
        // The end marker may be followed by a line break, hence the trimming. Together with the
        // check for x it shows that the file ends where the PDF ends.
        QVERIFY(bytes.trimmed().endsWith("%%EOF"));
        QVERIFY(!bytes.contains("xxxx"));
    }

    void saveDialog() {
        QTemporaryDir folder;
        const QString existing = folder.filePath(QStringLiteral("был.pdf"));
        QVERIFY(WriteBytes(existing, "old"));

        // A name typed without an extension gets .pdf; the dialog shows the one kind of file.
        const TSaveDialogSeen seen = AnswerSaveDialog(folder.path(), QStringLiteral("новый"),
                                                      [] { return AskPdfFileName(nullptr, QString()); });
        QCOMPARE(seen.Chosen, folder.filePath(QStringLiteral("новый.pdf")));
        QCOMPARE(seen.Seen, 1);
        QCOMPARE(seen.Filters, QStringList{QStringLiteral("Файл Adobe PDF (*.pdf)")});
        // The first letter must be the Cyrillic Ф. "Файл " takes positions 0 to 4, so position 5
        // is the A of Adobe, which must be Latin.
        QCOMPARE(seen.Filters.front().at(0).unicode(), char16_t(0x0424));
        QCOMPARE(seen.Filters.front().at(5).unicode(), char16_t('A'));
        QCOMPARE(seen.Suffix, QStringLiteral("pdf"));
        QVERIFY(seen.ConfirmsReplace);

        // The remembered name is offered; replacing it is asked first; cancelling gives nothing.
        for (const QMessageBox::StandardButton reply : {QMessageBox::Yes, QMessageBox::No}) {
            // Both variables are new for each reply, so the second round cannot pass on what the
            // first one saw.
            QStringList offered;
            int asked = 0;
            // Set up before the dialog's own answer, because the question appears while accept is
            // still running and has to be answered from within it.
            TModalAnswer<QMessageBox> confirm([&](QMessageBox* ABox) {
                ++asked;
                ABox->button(reply)->click();
            });
            TModalAnswer<QFileDialog> answer([&](QFileDialog* ADialog) {
                offered = ADialog->selectedFiles();
                // QFileDialog keeps accept protected, so it is called through the base class. The
                // call is virtual, so the dialog's own version still runs and asks about the
                // replacement.
                static_cast<QDialog*>(ADialog)->accept();
                // Refused replacement: the dialog stays open, the user cancels it.
                if (ADialog->isVisible())
                    ADialog->reject();
            });
            const std::optional<QString> chosen = AskPdfFileName(nullptr, existing);
            QCOMPARE(offered, QStringList{existing});
            QCOMPARE(asked, 1);
            // Yes gives the path back, while No followed by the cancel gives no name at all.
            QCOMPARE(chosen, reply == QMessageBox::Yes ? std::optional<QString>(existing) : std::nullopt);
        }
        // Even after Yes the old bytes are there: the dialog just names a file and leaves the
        // writing to the save.
        QCOMPARE(ReadFileBytes(existing), QByteArray("old"));
    }

    // A name without a folder is offered in the user's documents, whatever folder the program was
    // started from; without a documents folder, in the home folder.
    void saveDialogStartsInTheDocuments() {
#ifdef Q_OS_WIN
        QSKIP("Windows names the documents folder itself, not by HOME");
#endif
        // Two separate folders, so a dialog that opened in the current folder could be told from
        // one that opened in the home folder.
        QTemporaryDir home;
        QTemporaryDir started;
        const QByteArray oldHome = qgetenv("HOME");
        const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
        const QString oldCurrent = QDir::currentPath();
        qputenv("HOME", QFile::encodeName(home.path()));
        // The location of the documents folder can be set in a file under this folder. Pointing it
        // into the empty home keeps the settings of the account that runs the test out of the
        // result.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
        QDir::setCurrent(started.path());
        // The round with a documents folder comes first. The folder is removed at the end of the
        // round, so the second one finds just the home folder.
        for (const bool hasDocuments : {true, false}) {
            const QString documents = home.filePath(QStringLiteral("Documents"));
            if (hasDocuments)
                QVERIFY(QDir().mkpath(documents));
            QString shown;
            TModalAnswer<QFileDialog> answer([&](QFileDialog* ADialog) {
                shown = ADialog->directory().absolutePath();
                ADialog->reject();
            });
            AskPdfFileName(nullptr, QStringLiteral("Опросный лист.pdf"));
            QCOMPARE(shown, QDir(hasDocuments ? documents : home.path()).absolutePath());
            QDir(documents).removeRecursively();
        }
        QDir::setCurrent(oldCurrent);
        qputenv("HOME", oldHome);
        // A variable that was not set comes back as a null array, which differs from an empty one.
        // It is then removed again, as setting it to an empty text would leave a variable that was
        // not there before.
        oldConfig.isNull() ? qunsetenv("XDG_CONFIG_HOME") : qputenv("XDG_CONFIG_HOME", oldConfig);
    }

    // Listing a folder reads no file: types come from names alone, and a FIFO, an unreadable file or the
    // endless files of /proc (reading /proc/kmsg never returns) hold nothing up.
    void saveDialogListsWithoutReading() {
#ifdef Q_OS_WIN
        QSKIP("FIFOs and /proc are POSIX's");
#else
        QTemporaryDir folder;
        const QByteArray native = QFile::encodeName(folder.path());
        // Opening a FIFO for reading waits until someone writes to it, and here no one does. A
        // dialog that looked into the file would hang. The name ends in .pdf so that it also
        // passes for a document.
        QCOMPARE(::mkfifo((native + "/канал.pdf").constData(), 0600), 0);
        QCOMPARE(::mkfifo((native + "/pipe").constData(), 0600), 0);
        QVERIFY(WriteBytes(folder.filePath(QStringLiteral("без расширения")), "%PDF-1.5\n%%EOF\n"));
        QVERIFY(WriteBytes(folder.filePath(QStringLiteral("опросный.pdf")), "%PDF-1.5\n%%EOF\n"));
        QVERIFY(WriteBytes(folder.filePath(QStringLiteral("закрытый")), "x"));
        // With no permissions left an ordinary account cannot read the file, so its type has to
        // come from the name.
        QVERIFY(
            QFile::setPermissions(folder.filePath(QStringLiteral("закрытый")), QFileDevice::Permissions()));

        // The number is the least count of entries to wait for: the two FIFOs and three files made
        // above, and a modest 20 for /proc, whose contents change all the time.
        const QList<std::pair<QString, int>> listings = {{folder.path(), 5}, {QStringLiteral("/proc"), 20}};
        for (const auto& [path, entries] : listings) {
            // Not every system has /proc, and there its round is left out.
            if (!QFileInfo(path).isDir())
                continue;
            QMap<QString, QString> types;
            bool loaded = false;
            TModalAnswer<QFileDialog> answer([&](QFileDialog* ADialog) {
                auto* model = ADialog->findChild<QFileSystemModel*>();
                QVERIFY(model != nullptr);
                // Every entry with its type column, as the detail view shows it.
                ADialog->setNameFilter(QStringLiteral("*"));
                // Qt lists FIFOs as system entries, so without this flag the two pipes would be
                // missing and the count of five never reached.
                ADialog->setFilter(ADialog->filter() | QDir::System | QDir::Hidden);
                const QModelIndex root = model->index(path);
                // The model reads the folder in the background, so its rows arrive after the
                // dialog has opened. The types are collected once enough of them are there.
                loaded = QTest::qWaitFor([&] { return model->rowCount(root) >= entries; });
                for (int row = 0; row < model->rowCount(root); ++row)
                    types.insert(model->index(row, 0, root).data().toString(),
                                 model->index(row, 2, root).data().toString());
                ADialog->reject();
            });
            QElapsedTimer clock;
            clock.start();
            // The file need not exist: its folder decides where the dialog opens. The rejected
            // dialog gives no name.
            QCOMPARE(AskPdfFileName(nullptr, path + QStringLiteral("/x.pdf")), std::nullopt);
            // The limit covers opening, listing and closing together. A single blocking read would
            // run past it.
            QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
            QCOMPARE(answer.Seen(), 1);
            QVERIFY(loaded);
            // What /proc contains is up to the system, so for it just the time and the loading are
            // checked.
            if (path != folder.path())
                continue;
            QCOMPARE(types.size(), 5);
            // PDF bytes under a name without an extension stay of unknown type.
            QVERIFY(!types.value(QStringLiteral("опросный.pdf")).isEmpty());
            QVERIFY(types.value(QStringLiteral("без расширения")) !=
                    types.value(QStringLiteral("опросный.pdf")));
            // The ending alone does not make a PDF: the FIFO has to be shown as something else
            // than a file with the same ending.
            QVERIFY(types.value(QStringLiteral("канал.pdf")) != types.value(QStringLiteral("опросный.pdf")));
        }
#endif
    }

    // The box blocks ShowSaveError until it is closed, so its text and icon are copied while it is
    // open and compared afterwards.
    void errorBox() {
        QString shown;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        TModalAnswer<QMessageBox> answer([&](QMessageBox* ABox) {
            shown = ABox->text();
            icon = ABox->icon();
            ABox->accept();
        });
        // Two problems are passed to show that they are printed below the opening sentence, one
        // per line and in the given order.
        ShowSaveError(nullptr, PreparationErrorText({"Memo16: ошибка", "Memo8: ещё одна"}));
        QCOMPARE(answer.Seen(), 1);
        QCOMPARE(shown,
                 QStringLiteral("Не удалось подготовить опросный лист:\nMemo16: ошибка\nMemo8: ещё одна"));
        QCOMPARE(icon, QMessageBox::Critical);
    }

    void pdfDates_data() {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QList<int>>("fields"); // year, month, day, hour, minute, second, offset minutes
        // QTimeZone takes its offset in seconds and the PDF date in minutes: 10800 / 60 = 180.
        QTest::newRow("Moscow") << QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9), QTimeZone(10800))
                                << QList<int>{2024, 3, 5, 14, 7, 9, 180};
        QTest::newRow("west, half hours")
            << QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59), QTimeZone(-(3 * 3600 + 1800)))
            << QList<int>{1999, 12, 31, 23, 59, 59, -210};
        QTest::newRow("UTC") << QDateTime(QDate(2030, 1, 1), QTime(0, 0, 0), QTimeZone::utc())
                             << QList<int>{2030, 1, 1, 0, 0, 0, 0};
    }
    void pdfDates() {
        QFETCH(QDateTime, moment);
        QFETCH(QList<int>, fields);
        const rk38::TPdfDate date = PdfDateOf(moment);
        QCOMPARE((QList<int>{date.Year, date.Month, date.Day, date.Hour, date.Minute, date.Second,
                             date.UtcOffsetMinutes}),
                 fields);
    }

    void datedAtTheMomentOfTheExport() {
        RK38_QSKIP_UNDER_WINE();
        QTemporaryDir folder;
        TSaveWindow w;
        // The filled window normally uses a fixed date, which would hide the clock. This puts the
        // real one in its place before the save.
        w.Form.SaveSeams().Now = CurrentPdfDate;
        QCOMPARE(w.Pick(OneModelConfiguration), QString());
        const QString path = folder.filePath(QStringLiteral("q.pdf"));
        // A PDF date has whole seconds. A save at 14:07:09.4 is stored as 14:07:09, which would
        // lie before a start taken at 14:07:09.3, so the limits are a second wider on both sides.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        w.SaveAs(path);
        const QDateTime after = QDateTime::currentDateTime().addSecs(1);
        const QString info = RunTool(QStringLiteral("pdfinfo"), {QStringLiteral("-isodates"), path});
        const QRegularExpressionMatch created =
            QRegularExpression(QStringLiteral("CreationDate:\\s+(\\S+)")).match(info);
        QVERIFY2(created.hasMatch(), qPrintable(info));
        const QDateTime moment = QDateTime::fromString(created.captured(1), Qt::ISODate);
        QVERIFY2(moment.isValid() && moment >= before && moment <= after, qPrintable(created.captured(1)));
        // Two equal moments may be written with different offsets, and the comparison above would
        // not notice. The file has to keep the local one.
        QCOMPARE(moment.offsetFromUtc(), before.offsetFromUtc());
        const QRegularExpressionMatch modified =
            QRegularExpression(QStringLiteral("ModDate:\\s+(\\S+)")).match(info);
        QCOMPARE(modified.captured(1), created.captured(1));
    }

    void longSaveShowsAModalProgressWindow() {
        QTemporaryDir folder;
        TSaveWindow w;
        QCOMPARE(w.Pick(OneModelConfiguration), QString());
        // The export waits until the progress window has been seen: the save takes as long as needed.
        std::atomic<bool> seen = false;
        // The wait sleeps without handling events, so the progress window can appear just because
        // the export runs on another thread; hence the atomic flag. It gives up after 1000 × 10 ms
        // = 10 seconds, so a window that never shows makes the test fail and not hang.
        w.Form.SaveSeams().Now = [&seen] {
            for (int i = 0; i < 1000 && !seen; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return SaveDate;
        };
        bool modal = false;
        bool staysOpen = false;
        TModalAnswer<QProgressDialog> watch([&](QProgressDialog* ADialog) {
            modal = ADialog->windowModality() == Qt::ApplicationModal;
            // Neither Esc nor the close box ends it.
            QTest::keyClick(ADialog, Qt::Key_Escape);
            ADialog->close();
            // Read before the flag is set, because from then on the export may finish and the
            // window may go for a good reason.
            staysOpen = ADialog->isVisible();
            seen = true;
        });
        const QString path = folder.filePath(QStringLiteral("q.pdf"));
        w.SaveAs(path);
        // Exactly one progress window was met: neither Esc nor the close attempt led to a second
        // one.
        QCOMPARE(watch.Seen(), 1);
        QVERIFY(seen);
        QVERIFY(modal);
        QVERIFY(staysOpen);
        QVERIFY(ReadFileBytes(path).startsWith("%PDF-1.5"));
        // Once the save is over nothing may block the main window, and the progress window must be
        // destroyed and not just hidden, or each long save would leave one behind.
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(w.Form.findChildren<QProgressDialog*>().size(), 0);
    }
};

// The macro supplies main with an application object, which the widgets need. The include after it
// brings in the generated code for the Q_OBJECT class declared in this source file.
QTEST_MAIN(TSaveTest)
#include "tst_Save.moc"
