// Projects: the document read and written, the specification and the project PDF as poppler reads it,
// the CSV as Python's csv module reads it, and lists of order codes.

#include "project/Project.h"
#include "project/ProjectOutput.h"

#include "platform/pdf/PdfExport.h"
#include "tests/report/PdfTools.h"
#include "tests/support/WorkedExamples.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace rk38 {
namespace {

using test::Example1;
using test::Example2;
using ::testing::HasSubstr;

// One fixed date for the project and for the separately built questionnaires, so that their pages
// can be compared as text. The specification test looks for it as "17.05.2024".
const TPdfDate Date{2024, 5, 17, 10, 30, 0, 180};

// Starting from TJson::array() makes an empty span give []; a default TJson would stay null.
TJson Texts(std::span<const std::string_view> ATexts) {
    TJson a = TJson::array();
    for (std::string_view t : ATexts)
        a.push_back(t);
    return a;
}

TJson Position(const test::TWorkedExample& AExample, std::string_view ATag, int AQuantity, TJson AModel,
               std::string_view ANotes = "") {
    return TJson{{"tag", ATag},
                 {"quantity", AQuantity},
                 {"notes", ANotes},
                 {"breaker", Texts(AExample.BreakerTexts)},
                 {"accessories", Texts(AExample.AccessoryTexts)},
                 {"model", std::move(AModel)}};
}

// Three positions: one model, two models with one chosen, two models declined.
TJson ThreePositions() {
    // Other tests rely on these values. The quantities 2 + 5 + 1 give the total of 8 in the
    // specification, and the third tag holds "=", ";" and quotes, which the CSV has to carry
    // through.
    return TJson{{"project", "Щит ЩР-1"},
                 {"organisation", "ООО «Электромонтаж»"},
                 {"address", "г. Москва, ул. Лесная, д. 5"},
                 {"contact", "Иванов Пётр Сергеевич"},
                 {"positions",
                  {Position(Example1, "QF1", 2, Example1.Result.Model, "ввод"),
                   Position(Example2, "QF2", 5, Example2.Result.Model, "строка 1\nстрока 2"),
                   Position(Example2, "=QF3;\"x\"", 1, 0)}}};
}

// EXPECT rather than ASSERT, because ASSERT needs a function that returns void. After a failure
// the caller gets an empty project and goes on, so a test should check the size before it indexes
// Positions.
TProject Read(const std::string& AText) {
    TExpected<TProject> project = ReadProjectDocument(AText);
    EXPECT_TRUE(project) << project.error().Message;
    return project ? std::move(*project) : TProject{};
}

TEST(ProjectDocument, ReadsBackWhatItWrites) {
    const TProject project = Read(ThreePositions().dump());
    ASSERT_EQ(project.Positions.size(), 3u);
    EXPECT_EQ(project.Positions[1].Session.Model(), Example2.Result.Model);
    EXPECT_EQ(project.Positions[1].Session.Fields().Quantity, 5);
    EXPECT_EQ(project.Positions[2].Session.Model(), 0);
    EXPECT_EQ(project.Positions[0].Session.Texts().OrderCode, Example1.Result.OrderCode);
    const std::string text = ProjectDocumentText(project);
    // Writing, reading and writing again must give the same bytes, so nothing is lost or reshaped
    // on the way.
    EXPECT_EQ(ProjectDocumentText(Read(text)), text);
    TJson expected = ThreePositions();
    // Comparing parsed values leaves the layout of the text out of it; only the content has to
    // match the source document.
    EXPECT_EQ(TJson::parse(text), expected);
}

TEST(ProjectDocument, RefusesWhatAQuestionnaireWouldAndMore) {
    // Each case starts from a fresh valid document and makes one edit, so the message can be
    // traced to that edit alone.
    const auto with = [](auto AEdit) {
        TJson doc = ThreePositions();
        AEdit(doc);
        return doc.dump();
    };
    const std::vector<std::pair<std::string, std::string>> cases{
        {"[]", "Документ проекта должен быть объектом JSON {...}."},
        {with([](TJson& d) { d["customer"] = 1; }), "Документ проекта: неизвестный ключ «customer»; "
                                                    "допустимые ключи: «project», «organisation», «address», "
                                                    "«contact», «positions»."},
        {with([](TJson& d) { d["positions"][1]["organisation"] = "x"; }),
         "Позиция 2: неизвестный ключ «organisation»; допустимые ключи: «tag», «quantity», «notes», "
         "«breaker», "
         "«accessories», «model»."},
        {with([](TJson& d) { d["positions"][0]["tag"] = std::string(51, 'Q'); }),
         "Позиция 1: «Обозначение»: допустимо не больше 50 символов, а в тексте 51."},
        {with([](TJson& d) { d["positions"][0]["tag"] = "QF\n1"; }), "Позиция 1: «Обозначение»: "},
        {with([](TJson& d) { d["positions"][2].erase("model"); }), "Позиция 3 («=QF3;\"x\"»): "},
        {with([](TJson& d) { d["positions"][0]["accessories"] = TJson::array(); }),
         "Позиция 1 («QF1»): Конфигурация заполнена не полностью: строка «2.1 Крышки выводов»"},
        {with([](TJson& d) { d["positions"][1]["quantity"] = 0; }), "Позиция 2 («QF2»): "},
        {with([](TJson& d) { d["organisation"] = "a\nb"; }), "«Наименование организации»"},
        {with([](TJson& d) { d["positions"] = TJson::object(); }),
         "«positions»: значение должно быть массивом"},
        {with([](TJson& d) {
             // 3 positions and 198 copies make 201, one past the limit.
             for (int i = 0; i < 198; ++i)
                 d["positions"].push_back(d["positions"][0]);
         }),
         "В проекте 201 позиций: допустимо не больше 200."},
        {"{\"project\": 1} x", "После документа JSON есть лишние данные"},
    };
    for (const auto& [doc, message] : cases) {
        const TExpected<TProject> read = ReadProjectDocument(doc);
        ASSERT_FALSE(read) << doc;
        // The table holds beginnings of messages. Some stop after the position's number and tag,
        // which leaves the wording of the detail free to change.
        EXPECT_THAT(read.error().Message, ::testing::StartsWith(message)) << doc;
    }
}

TEST(ProjectDocument, AProjectAtTheLimitsIsReadAndPrinted) {
    // 200 positions, their notes filling the document up to the limit of every document.
    TJson doc = ThreePositions();
    doc["positions"] = TJson::array();
    // 200 positions with 2400 bytes of notes make 480000 bytes before the other fields and the
    // indentation are counted.
    const std::string notes(2400, 'n');
    // The same parity test picks the example and its model number; the two must stay in step,
    // since the model has to suit the texts beside it.
    for (std::size_t i = 0; i < MaxProjectPositions; ++i)
        doc["positions"].push_back(Position(i % 2 ? Example1 : Example2, "QF" + std::to_string(i + 1), 999999,
                                            i % 2 ? 3 : 10, notes));
    const std::string text = doc.dump(1);
    ASSERT_LE(text.size(), MaxDocumentBytes);
    // Together with the check above, this holds the size between 45% and 100% of the limit. If the
    // limit or the notes change so that the document leaves this range, the test fails here
    // instead of quietly testing a smaller case.
    ASSERT_GT(text.size(), MaxDocumentBytes * 9 / 20);
    const TProject project = Read(text);
    ASSERT_EQ(project.Positions.size(), MaxProjectPositions);
    const TExpected<std::string> pdf = ProjectPdf(project, Date);
    ASSERT_TRUE(pdf) << pdf.error().Message;
    // The PDF opens as the same project.
    EXPECT_EQ(ProjectDocumentText(Read(*pdf)), ProjectDocumentText(project));
    // The checks above use only the program's own code, so they come before the skip; those below
    // run poppler's tools.
    RK38_SKIP_UNDER_WINE();
    const test::TPdfFile file(*pdf);
    EXPECT_THAT(file.Read("pdftotext -f 1 -l 1", "-").Output, HasSubstr("Спецификация"));
    EXPECT_THAT(file.Read("pdfinfo").Output, HasSubstr("Pages:"));
}

// The text of pages AFirst to ALast of a PDF as pdftotext gives it.
std::string PagesText(const test::TPdfFile& AFile, int AFirst, int ALast) {
    // Page numbers start at 1 and ALast is included. The closing "-" sends the text to standard
    // output, where Read picks it up.
    return AFile.Read("pdftotext -layout -f " + std::to_string(AFirst) + " -l " + std::to_string(ALast), "-")
        .Output;
}

// Gives 0 when pdfinfo prints no "Pages:" line, for example because it could not open the file.
// Otherwise stoi skips the blanks after the six characters of "Pages:" and stops at the end of the
// number.
int PageCount(const std::string& APdf) {
    const test::TPdfFile file(APdf);
    const std::string info = file.Read("pdfinfo").Output;
    const std::size_t at = info.find("Pages:");
    return at == std::string::npos ? 0 : std::stoi(info.substr(at + 6));
}

TEST(ProjectPdf, TheSpecificationThenEveryPositionsOwnQuestionnaire) {
    RK38_SKIP_UNDER_WINE();
    const TProject project = Read(ThreePositions().dump());
    const TExpected<std::string> pdf = ProjectPdf(project, Date);
    ASSERT_TRUE(pdf) << pdf.error().Message;
    const test::TPdfFile file(*pdf);
    EXPECT_EQ(file.Read("qpdf --check").ExitCode, 0);
    const std::string first = file.Read("pdftotext -raw -f 1 -l 1", "-").Output;
    for (std::string_view text :
         {"Спецификация", "Щит ЩР-1", "ООО «Электромонтаж»", "17.05.2024", "№", "Обозначение",
          "Код для заказа", "QF1", "QF2", "=QF3;\"x\"", "Итого позиций: 3; выключателей, шт.: 8"}) {
        EXPECT_THAT(first, HasSubstr(std::string(text))) << first;
    }
    EXPECT_THAT(first, HasSubstr(std::string(Example1.Result.OrderCode)));
    EXPECT_THAT(first, HasSubstr(std::string(test::UndeterminedDescription)));
    // Each position's pages are its own questionnaire's, page for page and text for text.
    int page = 2;
    // The specification takes page 1 here, so the questionnaires start at page 2. If the first one
    // had 2 pages, it would be compared with pages 2 to 3 and the next would start at page 4.
    for (std::size_t i = 0; i < project.Positions.size(); ++i) {
        const TExpected<std::string> own =
            BuildQuestionnairePdf(PositionQuestionnaireInput(project, i), Date);
        ASSERT_TRUE(own);
        const int pages = PageCount(*own);
        // A count of 0 would ask for a range that ends before it starts, and comparing the two
        // outputs would prove nothing.
        ASSERT_GT(pages, 0);
        EXPECT_EQ(PagesText(file, page, page + pages - 1), PagesText(test::TPdfFile(*own), 1, pages)) << i;
        page += pages;
    }
    // After the loop, page is one past the last questionnaire, so page - 1 is the expected total.
    // This catches extra pages at the end, which the loop itself can't see.
    EXPECT_EQ(PageCount(*pdf), page - 1);
    // It carries the project, and is no questionnaire.
    EXPECT_EQ(file.Read("qpdf --list-attachments").Output.find("project.rk38-project.json ->") ==
                  std::string::npos,
              false);
    EXPECT_EQ(ProjectDocumentText(Read(*pdf)), ProjectDocumentText(project));
    // The same bytes open as a project but not as a questionnaire, so the two readers tell the
    // documents apart.
    EXPECT_FALSE(ReadQuestionnaireDocument(*pdf));
    EXPECT_EQ(ProjectPdf(TProject{}, Date).error().Message,
              "В проекте нет позиций: спецификация и опросные листы не из чего составить.");
}

TEST(ProjectCsv, PythonsCsvModuleReadsTheColumns) {
    RK38_SKIP_UNDER_WINE();
    const TProject project = Read(ThreePositions().dump());
    const std::string csv = ProjectCsv(project);
    // The text begins with the UTF-8 byte order mark, the fields are parted by semicolons and the
    // lines end in CRLF.
    ASSERT_TRUE(csv.starts_with("\xEF\xBB\xBF№;Обозначение;Код для заказа;Описание;Количество, шт.\r\n"));
    const test::TPdfFile file(csv); // any file with the bytes
    // The utf-8-sig encoding drops the byte order mark, which would otherwise stick to the first
    // heading. With newline='' the line ends reach the csv module untouched, as it requires.
    const test::TToolResult read = test::RunTool(
        "/usr/bin/python3 -c \"import csv,json,sys; f=open(sys.argv[1], encoding='utf-8-sig', newline=''); "
        "print(json.dumps(list(csv.reader(f, delimiter=';')), ensure_ascii=False))\" " +
        file.Quoted());
    ASSERT_EQ(read.ExitCode, 0) << read.Output;
    const TJson rows = TJson::parse(read.Output);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (TJson{"№", "Обозначение", "Код для заказа", "Описание", "Количество, шт."}));
    // The csv module gives each field as a string, hence "1" and "2" and not numbers.
    EXPECT_EQ(rows[1], (TJson{"1", "QF1", Example1.Result.OrderCode, Example1.Result.Description, "2"}));
    EXPECT_EQ(rows[2][2], Example2.Result.OrderCode);
    // A tag that a spreadsheet would take for a formula stays text.
    EXPECT_EQ(rows[3], (TJson{"3", "'=QF3;\"x\"", "", test::UndeterminedDescription, "1"}));
}

// Builds 40 entries in three layouts, chosen by the entry's number modulo 3. Entries are numbered
// from 1, so passing 0 for both arguments gives a list without bad lines.
std::string FortyCodes(int ABadLine1, int ABadLine2) {
    std::string list;
    for (int line = 1; line <= 40; ++line) {
        // Odd entries carry the first example's code and even ones the second's; the checks on
        // positions 2 and 3 below depend on it.
        const std::string code(line % 2 ? Example1.Result.OrderCode : Example2.Result.OrderCode);
        // The bad entries are tested first and replace the good one. This one is refused at its
        // rated current field, the other at its model field.
        if (line == ABadLine1)
            list += "QF" + std::to_string(line) + "\tРК3816F25B1A7102BBBA\t3\n";
        else if (line == ABadLine2)
            list += "PK3802F25B1A7102BBBA; 1\r\n"; // Latin P and K
        else if (line % 3 == 0)
            list += code + " " + std::to_string(line) + " QF" + std::to_string(line) + "\n";
        else if (line % 3 == 1)
            list += "QF" + std::to_string(line) + ";" + code + ";" + std::to_string(line) + "\r\n";
        else
            list += "  " + code + "\n\n";
    }
    return list;
}

TEST(CodeList, FortyCodesWithTwoBadLinesNameBothAndMakeNothing) {
    const std::string list = FortyCodes(7, 31);
    const TExpected<TDecodedList> refused = DecodeCodeList(list);
    ASSERT_FALSE(refused);
    const std::string& message = refused.error().Message;
    EXPECT_THAT(message, ::testing::StartsWith("В списке кодов строк с ошибками: 2; проект не создан.\n"));
    // Line numbers count the blank lines too, as an editor shows them.
    const std::vector<std::string> lines = [&] {
        // Drops the heading and splits the rest. On a last line without a line break find gives
        // npos, the largest value, so min picks the size and the loop then ends.
        std::vector<std::string> l;
        std::size_t start = message.find('\n') + 1;
        while (start < message.size()) {
            const std::size_t end = std::min(message.find('\n', start), message.size());
            l.push_back(message.substr(start, end - start));
            start = end + 1;
        }
        return l;
    }();
    ASSERT_EQ(lines.size(), 2u) << message;
    const auto lineOf = [&list](std::string_view AText) {
        return std::to_string(
            1 + std::count(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(list.find(AText)), '\n'));
    };
    EXPECT_THAT(lines[0], ::testing::StartsWith("Строка " + lineOf("РК3816F") +
                                                ": Код для заказа: поле «номинальный ток»"));
    EXPECT_EQ(lines[1],
              "Строка " + lineOf("PK3802F") +
                  ": Код для заказа: поле «модель» (позиции 1–7) «PK3802F» не соответствует ни одному "
                  "значению (буквы «P», «K» латинские, нужны кириллические «Р», «К»).");

    // With true the good lines are kept: 40 - 2 = 38 positions, and Refused holds the same lines
    // that the refusal listed under its heading.
    const TExpected<TDecodedList> kept = DecodeCodeList(list, true);
    ASSERT_TRUE(kept) << kept.error().Message;
    EXPECT_EQ(kept->Project.Positions.size(), 38u);
    EXPECT_EQ(kept->Refused, lines);

    const TExpected<TDecodedList> good = DecodeCodeList(FortyCodes(0, 0));
    ASSERT_TRUE(good) << good.error().Message;
    ASSERT_EQ(good->Project.Positions.size(), 40u);
    // Index 2 is entry 3, written as code, quantity, tag; index 3 is entry 4, written as tag,
    // code, quantity. Both orders must be recognised.
    const TProjectPosition& third = good->Project.Positions[2];
    EXPECT_EQ(third.Tag, "QF3");
    EXPECT_EQ(third.Session.Fields().Quantity, 3);
    EXPECT_EQ(third.Session.Texts().OrderCode, Example1.Result.OrderCode);
    EXPECT_EQ(good->Project.Positions[3].Tag, "QF4");
    EXPECT_EQ(good->Project.Positions[3].Session.Fields().Quantity, 4);
    // Entry 2 is a bare code: the tag stays empty and the quantity defaults to 1.
    EXPECT_EQ(good->Project.Positions[1].Tag, "");
    EXPECT_EQ(good->Project.Positions[1].Session.Fields().Quantity, 1);
    EXPECT_EQ(good->Project.Positions[1].Session.Model(), Example2.Result.Model);
}

TEST(CodeList, EmptyAndOversizedLists) {
    EXPECT_EQ(DecodeCodeList(" \n\n").error().Message, "В списке нет ни одного кода для заказа.");
    // Even when bad lines may be dropped, a list with no good line left is an error, with its own
    // message.
    EXPECT_EQ(DecodeCodeList("x\n", true).error().Message, "В списке нет ни одного верного кода для заказа.");
    std::string many;
    // The <= is meant: it gives 201 codes, one more than a project holds.
    for (std::size_t i = 0; i <= MaxProjectPositions; ++i)
        many += std::string(Example1.Result.OrderCode) + "\n";
    EXPECT_EQ(DecodeCodeList(many).error().Message,
              "В списке 201 кодов: проект вмещает не больше 200 позиций.");
    EXPECT_THAT(DecodeCodeList(std::string(Example1.Result.OrderCode) + " 0").error().Message,
                HasSubstr("Строка 1: количество «0» вне допустимого"));
}

} // namespace
} // namespace rk38
