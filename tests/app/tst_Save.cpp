// The command "Сохранить в pdf" as the user meets it: the file it writes, read back with poppler's
// tools; the save dialog and the name it offers; the faults that leave every file and the window as
// they were; the progress window of a long save.

#include "AppTestSupport.h"
#include "cli/Commands.h"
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

const QString Title = QStringLiteral("Автоматические выключатели в литом корпусе серии РК38");
const QString StructureHeading = QStringLiteral("Структурный состав");

bool WriteBytes(const QString& APath, const QByteArray& ABytes) {
    QFile File(APath);
    return File.open(QIODevice::WriteOnly) && File.write(ABytes) == ABytes.size();
}

// The output of a command-line tool, empty when it fails.
QString RunTool(const QString& AProgram, const QStringList& AArguments) {
    QProcess Tool;
    Tool.start(AProgram, AArguments);
    if (!Tool.waitForFinished(15000) || Tool.exitCode() != 0)
        return QString();
    return QString::fromUtf8(Tool.readAllStandardOutput());
}

// The page text in content order, as pdftotext gives it: one text line per line.
QString PdfText(const QString& APath) {
    return RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-enc"),
                                                 QStringLiteral("UTF-8"), APath, QStringLiteral("-")});
}

// The text with its lines joined by one blank: a wrapped paragraph reads as it was typed.
QString Joined(const QString& AText) {
    QStringList Lines = QString(AText).remove(QLatin1Char('\f')).split(QLatin1Char('\n'));
    Lines.removeAll(QString());
    return Lines.join(QLatin1Char(' '));
}

// Empty when the non-empty ATexts occur in AExtracted in this order with nothing after the last;
// otherwise what went wrong.
QString InOrder(const QString& AExtracted, const QStringList& ATexts) {
    qsizetype At = 0;
    for (const QString& Text : ATexts) {
        if (Text.isEmpty())
            continue;
        const qsizetype Found = AExtracted.indexOf(Text, At);
        if (Found < 0)
            return QStringLiteral("«%1» not found after offset %2 in\n%3").arg(Text).arg(At).arg(AExtracted);
        At = Found + Text.size();
    }
    if (At != AExtracted.size())
        return QStringLiteral("more text follows: ") + AExtracted.mid(At);
    return QString();
}

// The top of the first word AWord on the first page, in points, from pdftotext -bbox; -1 when absent.
double WordTop(const QString& APath, const QString& AWord) {
    const QString Boxes = RunTool(QStringLiteral("pdftotext"),
                                  {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                   QStringLiteral("-l"), QStringLiteral("1"), APath, QStringLiteral("-")});
    const QRegularExpression Word(QStringLiteral("<word xMin=\"[^\"]*\" yMin=\"([^\"]*)\"[^>]*>%1</word>")
                                      .arg(QRegularExpression::escape(AWord)));
    const QRegularExpressionMatch Match = Word.match(Boxes);
    return Match.hasMatch() ? Match.captured(1).toDouble() : -1;
}

// Whether the first page, rendered at 72 dpi (one pixel per point), has any ink from ATop down.
bool InkBelow(const QString& APath, double ATop) {
    const QString Prefix = QFileInfo(APath).absolutePath() + QStringLiteral("/render");
    RunTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-gray"), QStringLiteral("-png"),
             QStringLiteral("-singlefile"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
             QStringLiteral("1"), APath, Prefix});
    const QImage Page(Prefix + QStringLiteral(".png"));
    if (Page.isNull())
        return true;
    for (int Y = static_cast<int>(ATop); Y < Page.height(); ++Y)
        for (int X = 0; X < Page.width(); ++X)
            if (qGray(Page.pixel(X, Y)) < 200)
                return true;
    return false;
}

struct TSaveWindow : TFilledWindow {
    // What the save dialog was offered each time and what it answers.
    QStringList Offered;
    std::optional<QString> Answer;

    TSaveWindow() {
        Form.SaveSeams().AskSaveFileName = [this](QWidget*, const QString& AFileName) {
            Offered.append(AFileName);
            return Answer;
        };
    }

    void TypeQuantity(const QString& AText) {
        auto* Quantity = Find<QSpinBox>(&Form, "Edit4");
        Quantity->selectAll();
        TypeText(Quantity, AText);
    }

    // Presses "Сохранить в pdf", the save dialog answering AAnswer (nullopt: cancelled).
    void SaveAs(std::optional<QString> AAnswer) {
        Answer = std::move(AAnswer);
        QTest::mouseClick(Save, Qt::LeftButton);
    }

    // Every text the document prints, top to bottom, for the window as it stands and the additional
    // information given line by line.
    QStringList Expected(const QStringList& AAdditionalLines) const {
        QStringList Texts = {Title,
                             QStringLiteral("Опросный лист"),
                             QStringLiteral("Данные организации, заполнившей опросный лист"),
                             QStringLiteral("Наименование организации"),
                             Text("Edit1"),
                             QStringLiteral("Адрес и номер телефона организации"),
                             Text("Edit2"),
                             QStringLiteral("ФИО контактного лица"),
                             Text("Edit3"),
                             QStringLiteral("1 Автоматический выключатель")};
        for (int Row = 0; Row < rk38::BreakerRowCount; ++Row)
            Texts << ToQString(rk38::BreakerRowCaptions[Row]) << CellText(Breakers, 1, Row);
        Texts << QStringLiteral("2 Аксессуары");
        for (int Row = 0; Row < rk38::AccessoryRowCount; ++Row)
            Texts << ToQString(rk38::AccessoryRowCaptions[Row]) << CellText(Accessories, 1, Row);
        Texts << QStringLiteral("Количество данного типоисполнения, шт.") << Text("Edit4")
              << QStringLiteral("Дополнительные сведения") << AAdditionalLines << QStringLiteral("Описание")
              << CellText(Breakers, 1, 0) << Text("Memo1") << StructureHeading << Text("Memo3")
              << Text("Memo2");
        return Texts;
    }
};

} // namespace

class TSaveTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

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
        QTest::newRow("one line with apostrophes")
            << QStringList{QStringLiteral("ab'c"), QStringLiteral("''"), QStringLiteral("О'Коннор"),
                           QString()}
            << QStringList{QStringLiteral("О'Коннор ''двойной'' [скобки] «ёлки»")};
        QTest::newRow("one long line")
            << QStringList{QStringLiteral("Завод"), QString(), QString(), QStringLiteral("999999")}
            << QStringList{QStringLiteral("Очень длинная строка дополнительных сведений, которая не "
                                          "помещается в одну строку поля опросного листа и потому "
                                          "переносится по словам на ширину поля, оставаясь одним абзацем "
                                          "без единого перевода строки, введённого пользователем.")};
        QTest::newRow("nothing typed")
            << QStringList{QString(), QString(), QString(), QString()} << QStringList{};
    }
    void printsTheWindowAsTyped() {
        RK38_QSKIP_UNDER_WINE();
        QFETCH(QStringList, fields);
        QFETCH(QStringList, additional);
        QTemporaryDir Folder;
        TSaveWindow W;
        QCOMPARE(W.Pick(OneModelConfiguration), QString());
        W.Type("Edit1", fields[0]);
        W.Type("Edit2", fields[1]);
        W.Type("Edit3", fields[2]);
        if (!fields[3].isEmpty())
            W.TypeQuantity(fields[3]);
        W.TypeNotes(additional);
        QCOMPARE(W.Text("Edit1"), fields[0]);
        QCOMPARE(W.Text("Edit4"), fields[3].isEmpty() ? QStringLiteral("1") : fields[3]);
        const QStringList Before = W.State();

        const QString Path = Folder.filePath(QStringLiteral("опросный лист.pdf"));
        W.SaveAs(Path);
        QCOMPARE(W.Errors, QStringList());
        QVERIFY(ReadFileBytes(Path).startsWith("%PDF-1.5"));
        const QString Text = PdfText(Path);
        const QString Mismatch = InOrder(Joined(Text), W.Expected(additional));
        QVERIFY2(Mismatch.isEmpty(), qPrintable(Mismatch));
        // Typed lines print one below the other, apostrophes once; the series is printed twice.
        if (additional.size() > 1) {
            QStringList Lines = additional;
            Lines.removeAll(QString());
            QVERIFY(Text.contains(QStringLiteral("Дополнительные сведения\n") +
                                  Lines.join(QLatin1Char('\n')) + QStringLiteral("\nОписание\n")));
        }
        QVERIFY(!Text.contains(QStringLiteral("''")) || fields[1] == QStringLiteral("''"));
        QCOMPARE(Text.count(ToQString(rk38::SeriesItems[0].Name)), 2);
        QCOMPARE(W.State(), Before);
    }

    void workedExample1Texts() {
        RK38_QSKIP_UNDER_WINE();
        // The texts of the first worked example as the file prints them, letter for letter.
        QTemporaryDir Folder;
        TSaveWindow W;
        QCOMPARE(W.Pick(OneModelConfiguration), QString());
        const QString Path = Folder.filePath(QStringLiteral("q.pdf"));
        W.SaveAs(Path);
        const QString Text = Joined(PdfText(Path));
        const QString Code = ToQString(rk38::test::Example1.Result.OrderCode);
        const QString Structure = ToQString(rk38::test::Example1.Result.Structure);
        const QString Capacity =
            ToQString(rk38::test::Example1.BreakerTexts[rk38::BreakerRow::BreakingCapacity]);
        QVERIFY(Text.contains(QStringLiteral("1.1 Серия выключателя ") +
                              ToQString(rk38::test::Example1.BreakerTexts[rk38::BreakerRow::Series])));
        QVERIFY(Text.contains(Capacity));
        QVERIFY(Text.contains(QStringLiteral("Автоматический выключатель РК38-02, номинальный ток - 250 А")));
        QVERIFY(Text.endsWith(StructureHeading + QLatin1Char(' ') + Structure + QLatin1Char(' ') + Code));
        // The DС of the capacity has a Cyrillic С; the code's РК is Cyrillic, its F Latin; the
        // structure's P Latin, its ТМР Cyrillic.
        QCOMPARE(Capacity.at(Capacity.indexOf(QLatin1Char('D')) + 1).unicode(), char16_t(0x0421));
        QCOMPARE(Code.at(0).unicode(), char16_t(0x0420));
        QCOMPARE(Code.at(6).unicode(), char16_t('F'));
        QCOMPARE(Structure.right(8).at(1).unicode(), char16_t('P'));
        QCOMPARE(Structure.right(6).at(0).unicode(), char16_t(0x0422));
        // The structure line and the closing line below the heading.
        const double Heading = WordTop(Path, QStringLiteral("Структурный"));
        QVERIFY(Heading > 0);
        QVERIFY(InkBelow(Path, Heading + 18));
    }

    void declinedModelChoice() {
        RK38_QSKIP_UNDER_WINE();
        QTemporaryDir Folder;
        TSaveWindow W;
        {
            TDialogAnswer Decline([](TSelModelForm* ADialog) { ADialog->reject(); });
            QCOMPARE(W.Pick(TwoModelsConfiguration), QString());
            QCOMPARE(Decline.Seen(), 1);
        }
        QCOMPARE(W.Text("Memo1"), Undetermined);
        QVERIFY(W.Save->isEnabled());
        const QString Path = Folder.filePath(QStringLiteral("q.pdf"));
        W.SaveAs(Path);
        QCOMPARE(W.Errors, QStringList());
        // The heading is the last text: no structure line, no order code.
        const QString Text = Joined(PdfText(Path));
        const QString Mismatch = InOrder(Text, W.Expected({}));
        QVERIFY2(Mismatch.isEmpty(), qPrintable(Mismatch));
        QVERIFY(Text.endsWith(QStringLiteral("Описание ") + ToQString(rk38::SeriesItems[1].Name) +
                              QLatin1Char(' ') + Undetermined + QLatin1Char(' ') + StructureHeading));
        // Nothing at all is drawn below the heading's box: no frame of a structure line, no closing line.
        const double Heading = WordTop(Path, QStringLiteral("Структурный"));
        QVERIFY(Heading > 0);
        QVERIFY(!InkBelow(Path, Heading + 18));
    }

    void sameBytesAsTheCore() {
        // The command-line tool builds its file with the core alone: the window's file is the same.
        QTemporaryDir Folder;
        TSaveWindow W;
        QCOMPARE(W.Pick(OneModelConfiguration), QString());
        W.Type("Edit1", QStringLiteral("ООО 'Вектор'"));
        W.Type("Edit3", QStringLiteral("Иванов И. И."));
        W.TypeQuantity(QStringLiteral("3"));
        W.TypeNotes({QStringLiteral("одна"), QString(), QStringLiteral("три")});
        const QString Path = Folder.filePath(QStringLiteral("q.pdf"));
        W.SaveAs(Path);

        rk38::TQuestionnaireInput Input;
        Input.OrganisationName = "ООО 'Вектор'";
        Input.ContactPerson = "Иванов И. И.";
        Input.Quantity = "3";
        Input.Description = FromQString(W.Text("Memo1"));
        Input.OrderCode = FromQString(W.Text("Memo2"));
        Input.StructureLines = {FromQString(W.Text("Memo3"))};
        Input.AdditionalInfo = "одна\r\n\r\nтри";
        Input.Selections = rk38::test::Example1.Selections();
        const rk38::TExpected<std::string> Pdf = rk38::BuildQuestionnairePdf(Input, SaveDate);
        QVERIFY(Pdf.has_value());
        QCOMPARE(ReadFileBytes(Path), QByteArray::fromStdString(*Pdf));

        // The command-line tool, given the same questionnaire as JSON, writes the same file.
        std::string Json = R"({"organisation": "ООО 'Вектор'", "contact": "Иванов И. И.", "quantity": 3,
                               "notes": "одна\n\nтри", "breaker": [)";
        for (int Row = 0; Row < rk38::BreakerRowCount; ++Row)
            Json += (Row ? "," : "") + std::to_string(OneModelConfiguration.Breakers[Row]);
        Json += R"(], "accessories": [)";
        for (int Row = 0; Row < rk38::AccessoryRowCount; ++Row)
            Json += (Row ? "," : "") + std::to_string(OneModelConfiguration.Accessories[Row]);
        Json += "]}";
        const QString ToolPath = Folder.filePath(QStringLiteral("tool.pdf"));
        const std::vector<std::string> Args{"pdf", "--output", FromQString(ToolPath), "--date",
                                            "2024-03-05T14:07:09+03:00"};
        std::istringstream In(Json);
        std::ostringstream Out, Err;
        QCOMPARE(rk38::RunCli(Args, In, Out, Err), 0);
        QCOMPARE(ReadFileBytes(ToolPath), ReadFileBytes(Path));

        // Saving again unchanged gives the same file.
        const QString Again = Folder.filePath(QStringLiteral("again.pdf"));
        W.SaveAs(Again);
        QCOMPARE(ReadFileBytes(Again), ReadFileBytes(Path));
    }

    void rememberedFileName() {
        QTemporaryDir Folder;
        TSaveWindow W;
        QCOMPARE(W.Pick(OneModelConfiguration), QString());
        // Cancelled: nothing written, nothing shown, nothing remembered.
        W.SaveAs(std::nullopt);
        W.SaveAs(std::nullopt);
        QCOMPARE(W.Offered, (QStringList{QString(), QString()}));
        QCOMPARE(QDir(Folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(W.Errors, QStringList());

        const QString First = Folder.filePath(QStringLiteral("первый.pdf"));
        W.SaveAs(First);
        QVERIFY(QFileInfo::exists(First));
        W.SaveAs(std::nullopt);
        const QString Second = Folder.filePath(QStringLiteral("второй.pdf"));
        W.SaveAs(Second);
        // A reset keeps the name; so does a cancelled dialog after it.
        QTest::mouseClick(Find<QPushButton>(&W.Form, "Button3"), Qt::LeftButton);
        QVERIFY(!W.Save->isEnabled());
        QCOMPARE(W.Pick(OneModelConfiguration), QString());
        W.SaveAs(std::nullopt);
        W.SaveAs(std::nullopt);
        QCOMPARE(W.Offered, (QStringList{QString(), QString(), QString(), First, First, Second, Second}));
        QCOMPARE(QDir(Folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("второй.pdf"), QStringLiteral("первый.pdf")}));
    }

    void faultsLeaveFilesAndWindowAlone_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("the folder is a file") << QStringLiteral("folder is a file");
        QTest::newRow("the target is a folder") << QStringLiteral("target is a folder");
        QTest::newRow("the folder is missing") << QStringLiteral("missing folder");
        QTest::newRow("the folder is read-only") << QStringLiteral("read-only folder");
    }
    void faultsLeaveFilesAndWindowAlone() {
        QFETCH(QString, fault);
        QTemporaryDir Folder;
        const QDir Root(Folder.path());
        const QByteArray Old("%PDF-1.5 an earlier questionnaire");
        QString Target;
        QString Kept; // a file that must keep its bytes
        if (fault == QStringLiteral("folder is a file")) {
            Kept = Root.filePath(QStringLiteral("plain"));
            Target = Kept + QStringLiteral("/q.pdf");
        } else if (fault == QStringLiteral("target is a folder")) {
            QVERIFY(Root.mkdir(QStringLiteral("q.pdf")));
            Target = Root.filePath(QStringLiteral("q.pdf"));
            Kept = Target + QStringLiteral("/inside.pdf");
        } else if (fault == QStringLiteral("missing folder")) {
            Kept = Root.filePath(QStringLiteral("q.pdf"));
            Target = Root.filePath(QStringLiteral("missing/q.pdf"));
        } else {
            QVERIFY(Root.mkdir(QStringLiteral("ro")));
            Target = Root.filePath(QStringLiteral("ro/q.pdf"));
            Kept = Target;
        }
        QVERIFY(WriteBytes(Kept, Old));
        if (fault == QStringLiteral("read-only folder")) {
            const QString Folder2 = Root.filePath(QStringLiteral("ro"));
            QVERIFY(QFile::setPermissions(Folder2, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
            const auto Restore = qScopeGuard([&] {
                QFile::setPermissions(Folder2, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner);
            });
            // An account that writes regardless (the administrator) meets no fault here.
            if (WriteBytes(Root.filePath(QStringLiteral("ro/probe")), "x"))
                QSKIP("this account writes into read-only folders");
        }
        const QStringList Entries = Root.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

        TSaveWindow W;
        QCOMPARE(W.Pick(OneModelConfiguration), QString());
        W.Type("Edit1", QStringLiteral("ООО 'Вектор'"));
        W.TypeNotes({QStringLiteral("одна"), QStringLiteral("две")});
        const QStringList Before = W.State();
        W.SaveAs(Target);

        QCOMPARE(W.Errors.size(), 1);
        QVERIFY2(W.Errors.front().contains(Target), qPrintable(W.Errors.front()));
        QCOMPARE(ReadFileBytes(Kept), Old);
        // No temporary file is left behind.
        QCOMPARE(Root.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), Entries);
        if (fault == QStringLiteral("target is a folder"))
            QCOMPARE(QDir(Target).entryList(QDir::Files), QStringList{QStringLiteral("inside.pdf")});
        QCOMPARE(W.State(), Before);
        // The chosen path is remembered all the same, and a save elsewhere still works.
        const QString Good = Root.filePath(QStringLiteral("good.pdf"));
        W.SaveAs(Good);
        QCOMPARE(W.Offered, (QStringList{QString(), Target}));
        QCOMPARE(W.Errors.size(), 1);
        QVERIFY(ReadFileBytes(Good).startsWith("%PDF-1.5"));
    }

    void replacesAnExistingFileWhole() {
        QTemporaryDir Folder;
        const QString Path = Folder.filePath(QStringLiteral("q.pdf"));
        QVERIFY(WriteBytes(Path, QByteArray(300000, 'x')));
        TSaveWindow W;
        QCOMPARE(W.Pick(OneModelConfiguration), QString());
        W.SaveAs(Path);
        const QByteArray Bytes = ReadFileBytes(Path);
        QVERIFY(Bytes.startsWith("%PDF-1.5"));
        QVERIFY(Bytes.trimmed().endsWith("%%EOF"));
        QVERIFY(!Bytes.contains("xxxx"));
    }

    void saveDialog() {
        QTemporaryDir Folder;
        const QString Existing = Folder.filePath(QStringLiteral("был.pdf"));
        QVERIFY(WriteBytes(Existing, "old"));

        // A name typed without an extension gets .pdf; the dialog shows the one kind of file.
        const TSaveDialogSeen Seen = AnswerSaveDialog(Folder.path(), QStringLiteral("новый"),
                                                      [] { return AskPdfFileName(nullptr, QString()); });
        QCOMPARE(Seen.Chosen, Folder.filePath(QStringLiteral("новый.pdf")));
        QCOMPARE(Seen.Seen, 1);
        QCOMPARE(Seen.Filters, QStringList{QStringLiteral("Файл Adobe PDF (*.pdf)")});
        QCOMPARE(Seen.Filters.front().at(0).unicode(), char16_t(0x0424));
        QCOMPARE(Seen.Filters.front().at(5).unicode(), char16_t('A'));
        QCOMPARE(Seen.Suffix, QStringLiteral("pdf"));
        QVERIFY(Seen.ConfirmsReplace);

        // The remembered name is offered; replacing it is asked first; cancelling gives nothing.
        for (const QMessageBox::StandardButton Reply : {QMessageBox::Yes, QMessageBox::No}) {
            QStringList Offered;
            int Asked = 0;
            TModalAnswer<QMessageBox> Confirm([&](QMessageBox* ABox) {
                ++Asked;
                ABox->button(Reply)->click();
            });
            TModalAnswer<QFileDialog> Answer([&](QFileDialog* ADialog) {
                Offered = ADialog->selectedFiles();
                static_cast<QDialog*>(ADialog)->accept();
                // Refused replacement: the dialog stays open, the user cancels it.
                if (ADialog->isVisible())
                    ADialog->reject();
            });
            const std::optional<QString> Chosen = AskPdfFileName(nullptr, Existing);
            QCOMPARE(Offered, QStringList{Existing});
            QCOMPARE(Asked, 1);
            QCOMPARE(Chosen, Reply == QMessageBox::Yes ? std::optional<QString>(Existing) : std::nullopt);
        }
        QCOMPARE(ReadFileBytes(Existing), QByteArray("old"));
    }

    // Listing a folder reads no file: types come from names alone, and a FIFO, an unreadable file or the
    // endless files of /proc (reading /proc/kmsg never returns) hold nothing up.
    void saveDialogListsWithoutReading() {
#ifdef Q_OS_WIN
        QSKIP("FIFOs and /proc are POSIX's");
#else
        QTemporaryDir Folder;
        const QByteArray Native = QFile::encodeName(Folder.path());
        QCOMPARE(::mkfifo((Native + "/канал.pdf").constData(), 0600), 0);
        QCOMPARE(::mkfifo((Native + "/pipe").constData(), 0600), 0);
        QVERIFY(WriteBytes(Folder.filePath(QStringLiteral("без расширения")), "%PDF-1.5\n%%EOF\n"));
        QVERIFY(WriteBytes(Folder.filePath(QStringLiteral("опросный.pdf")), "%PDF-1.5\n%%EOF\n"));
        QVERIFY(WriteBytes(Folder.filePath(QStringLiteral("закрытый")), "x"));
        QVERIFY(
            QFile::setPermissions(Folder.filePath(QStringLiteral("закрытый")), QFileDevice::Permissions()));

        const QList<std::pair<QString, int>> Listings = {{Folder.path(), 5}, {QStringLiteral("/proc"), 20}};
        for (const auto& [Path, Entries] : Listings) {
            if (!QFileInfo(Path).isDir())
                continue;
            QMap<QString, QString> Types;
            bool Loaded = false;
            TModalAnswer<QFileDialog> Answer([&](QFileDialog* ADialog) {
                auto* Model = ADialog->findChild<QFileSystemModel*>();
                QVERIFY(Model != nullptr);
                // Every entry with its type column, as the detail view shows it.
                ADialog->setNameFilter(QStringLiteral("*"));
                ADialog->setFilter(ADialog->filter() | QDir::System | QDir::Hidden);
                const QModelIndex Root = Model->index(Path);
                Loaded = QTest::qWaitFor([&] { return Model->rowCount(Root) >= Entries; });
                for (int Row = 0; Row < Model->rowCount(Root); ++Row)
                    Types.insert(Model->index(Row, 0, Root).data().toString(),
                                 Model->index(Row, 2, Root).data().toString());
                ADialog->reject();
            });
            QElapsedTimer Clock;
            Clock.start();
            QCOMPARE(AskPdfFileName(nullptr, Path + QStringLiteral("/x.pdf")), std::nullopt);
            QVERIFY2(Clock.elapsed() < 10000, qPrintable(QString::number(Clock.elapsed())));
            QCOMPARE(Answer.Seen(), 1);
            QVERIFY(Loaded);
            if (Path != Folder.path())
                continue;
            QCOMPARE(Types.size(), 5);
            // PDF bytes under a name without an extension stay of unknown type.
            QVERIFY(!Types.value(QStringLiteral("опросный.pdf")).isEmpty());
            QVERIFY(Types.value(QStringLiteral("без расширения")) !=
                    Types.value(QStringLiteral("опросный.pdf")));
            QVERIFY(Types.value(QStringLiteral("канал.pdf")) != Types.value(QStringLiteral("опросный.pdf")));
        }
#endif
    }

    void errorBox() {
        QString Shown;
        QMessageBox::Icon Icon = QMessageBox::NoIcon;
        TModalAnswer<QMessageBox> Answer([&](QMessageBox* ABox) {
            Shown = ABox->text();
            Icon = ABox->icon();
            ABox->accept();
        });
        ShowSaveError(nullptr, PreparationErrorText({"Memo16: ошибка", "Memo8: ещё одна"}));
        QCOMPARE(Answer.Seen(), 1);
        QCOMPARE(Shown,
                 QStringLiteral("Не удалось подготовить опросный лист:\nMemo16: ошибка\nMemo8: ещё одна"));
        QCOMPARE(Icon, QMessageBox::Critical);
    }

    void pdfDates_data() {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QList<int>>("fields"); // year, month, day, hour, minute, second, offset minutes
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
        const rk38::TPdfDate Date = PdfDateOf(moment);
        QCOMPARE((QList<int>{Date.Year, Date.Month, Date.Day, Date.Hour, Date.Minute, Date.Second,
                             Date.UtcOffsetMinutes}),
                 fields);
    }

    void datedAtTheMomentOfTheExport() {
        RK38_QSKIP_UNDER_WINE();
        QTemporaryDir Folder;
        TSaveWindow W;
        W.Form.SaveSeams().Now = CurrentPdfDate;
        QCOMPARE(W.Pick(OneModelConfiguration), QString());
        const QString Path = Folder.filePath(QStringLiteral("q.pdf"));
        const QDateTime Before = QDateTime::currentDateTime().addSecs(-1);
        W.SaveAs(Path);
        const QDateTime After = QDateTime::currentDateTime().addSecs(1);
        const QString Info = RunTool(QStringLiteral("pdfinfo"), {QStringLiteral("-isodates"), Path});
        const QRegularExpressionMatch Created =
            QRegularExpression(QStringLiteral("CreationDate:\\s+(\\S+)")).match(Info);
        QVERIFY2(Created.hasMatch(), qPrintable(Info));
        const QDateTime Moment = QDateTime::fromString(Created.captured(1), Qt::ISODate);
        QVERIFY2(Moment.isValid() && Moment >= Before && Moment <= After, qPrintable(Created.captured(1)));
        QCOMPARE(Moment.offsetFromUtc(), Before.offsetFromUtc());
        const QRegularExpressionMatch Modified =
            QRegularExpression(QStringLiteral("ModDate:\\s+(\\S+)")).match(Info);
        QCOMPARE(Modified.captured(1), Created.captured(1));
    }

    void longSaveShowsAModalProgressWindow() {
        QTemporaryDir Folder;
        TSaveWindow W;
        QCOMPARE(W.Pick(OneModelConfiguration), QString());
        // The export waits until the progress window has been seen: the save takes as long as needed.
        std::atomic<bool> Seen = false;
        W.Form.SaveSeams().Now = [&Seen] {
            for (int i = 0; i < 1000 && !Seen; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return SaveDate;
        };
        bool Modal = false;
        bool StaysOpen = false;
        TModalAnswer<QProgressDialog> Watch([&](QProgressDialog* ADialog) {
            Modal = ADialog->windowModality() == Qt::ApplicationModal;
            // Neither Esc nor the close box ends it.
            QTest::keyClick(ADialog, Qt::Key_Escape);
            ADialog->close();
            StaysOpen = ADialog->isVisible();
            Seen = true;
        });
        const QString Path = Folder.filePath(QStringLiteral("q.pdf"));
        W.SaveAs(Path);
        QCOMPARE(Watch.Seen(), 1);
        QVERIFY(Seen);
        QVERIFY(Modal);
        QVERIFY(StaysOpen);
        QVERIFY(ReadFileBytes(Path).startsWith("%PDF-1.5"));
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QCOMPARE(W.Form.findChildren<QProgressDialog*>().size(), 0);
    }
};

QTEST_MAIN(TSaveTest)
#include "tst_Save.moc"
