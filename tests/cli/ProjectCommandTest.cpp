// rk38-cli project: a pasted list of codes to a project document, and the project to its PDF, CSV and
// XLSX, as a batch job or a sales manager would run them.

#include "CliTestSupport.h"

#include "cli/RunCli.h"
#include "project/Project.h"
#ifdef RK38_HAVE_XLSX
#include "project/ProjectXlsx.h"
#endif

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace rk38::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Passed to the runs whose bytes are compared or that should not depend on the clock.
const std::string Date = "2024-05-17T10:30:00+03:00";

// Forty lines as copied from an e-mail and a spreadsheet, lines 7 and 31 no valid codes.
std::string FortyLines() {
    std::string list;
    for (int line = 1; line <= 40; ++line) {
        // Odd lines carry the code of Example1 and even lines that of Example2. The good lines
        // also differ in form: odd ones are tag, code, quantity with semicolons and CR LF, even
        // ones are code, quantity, tag with spaces and LF. The reader must therefore tell the
        // columns apart line by line.
        const std::string code(line % 2 ? Example1.Result.OrderCode : Example2.Result.OrderCode);
        if (line == 7)
            list += "QF7\tРК3816F25B1A7102BBBA\t3\n";
        else if (line == 31)
            list += "РК3802F25B1A7102BBB\n";
        else
            list += (line % 2 ? "QF" + std::to_string(line) + ";" + code + ";2\r\n"
                              : code + " 1 QF" + std::to_string(line) + "\n");
    }
    return list;
}

TEST(ProjectCommand, DecodeRefusesTheListNamingEveryBadLine) {
    const TRunResult run = RunTool({"project", "decode"}, FortyLines());
    EXPECT_EQ(run.ExitCode, ExitBadInput);
    // Without --keep-valid two bad lines stop the whole list: no partial project reaches standard
    // output, and the message counts the bad lines before naming them.
    EXPECT_EQ(run.Out, "");
    EXPECT_THAT(
        run.Err,
        StartsWith("В списке кодов строк с ошибками: 2; проект не создан.\nСтрока 7: Код для заказа: "));
    EXPECT_THAT(run.Err, HasSubstr("\nСтрока 31: Код для заказа: "));

    // The same list with --keep-valid: the bad lines are still named on standard error, now
    // without the heading that refuses the project, and the run succeeds with the rest.
    const TRunResult kept = RunTool({"project", "decode", "--keep-valid"}, FortyLines());
    ASSERT_EQ(kept.ExitCode, ExitSuccess) << kept.Err;
    EXPECT_THAT(kept.Err, StartsWith("Строка 7: Код для заказа: "));
    EXPECT_THAT(kept.Err, HasSubstr("\nСтрока 31: Код для заказа: "));
    const TJson project = TJson::parse(kept.Out);
    ASSERT_EQ(project["positions"].size(), 38u);
    EXPECT_EQ(project["positions"][0]["tag"], "QF1");
    EXPECT_EQ(project["positions"][0]["quantity"], 2);
    EXPECT_EQ(project["positions"][1]["tag"], "QF2");
    EXPECT_EQ(project["positions"][1]["model"], Example2.Result.Model);
}

TEST(ProjectCommand, ThePdfCarriesTheProjectAndOpensAsIt) {
    const TTempDir dir;
    std::string list;
    // The middle line has the other code, and each quantity equals its line number, so positions
    // that change places would change the output.
    for (int i = 1; i <= 3; ++i)
        list += std::string(i == 2 ? Example2.Result.OrderCode : Example1.Result.OrderCode) + "\t" +
                std::to_string(i) + "\tQF" + std::to_string(i) + "\n";
    ASSERT_EQ(RunTool({"project", "decode", "--output", Utf8(dir / "щит.rk38-project.json")}, list).ExitCode,
              ExitSuccess);
    // Kept for the comparison below, where the CSV made from this document must equal the one made
    // from the PDF.
    const std::string document = ReadFileBytes(dir / "щит.rk38-project.json");
    const TRunResult pdf = RunTool({"project", "pdf", "--input", Utf8(dir / "щит.rk38-project.json"),
                                    "--output", Utf8(dir / "щит.pdf"), "--date", Date});
    ASSERT_EQ(pdf.ExitCode, ExitSuccess) << pdf.Err;
    const std::string bytes = ReadFileBytes(dir / "щит.pdf");
    EXPECT_EQ(TJson::parse(pdf.Out), (TJson{{"output", Utf8(dir / "щит.pdf")}, {"bytes", bytes.size()}}));
    // Given back, the PDF is the project: the same PDF again, and the same CSV as from the document.
    const TRunResult again = RunTool({"project", "pdf", "--output", "-", "--date", Date}, bytes);
    ASSERT_EQ(again.ExitCode, ExitSuccess) << again.Err;
    EXPECT_TRUE(again.Out == bytes);
    const TRunResult csv = RunTool({"project", "csv", "--output", "-"}, bytes);
    ASSERT_EQ(csv.ExitCode, ExitSuccess) << csv.Err;
    EXPECT_EQ(csv.Out, RunTool({"project", "csv", "--output", "-"}, document).Out);
    // The CSV begins with the UTF-8 byte order mark, by which spreadsheet programs recognise the
    // encoding of the Cyrillic text. Fields are parted by semicolons and lines end with CR LF.
    EXPECT_THAT(csv.Out,
                StartsWith("\xEF\xBB\xBF№;Обозначение;Код для заказа;Описание;Количество, шт.\r\n1;QF1;" +
                           std::string(Example1.Result.OrderCode) + ";"));
    // A questionnaire's PDF is no project, and a project's PDF no questionnaire.
    const TRunResult questionnaire = RunTool({"pdf", "--output", "-", "--input", Utf8(dir / "щит.pdf")});
    EXPECT_EQ(questionnaire.ExitCode, ExitBadInput);
    EXPECT_THAT(questionnaire.Err, HasSubstr("«questionnaire.rk38.json»"));
}

// A project at the limits: 200 positions in a document of nearly 1 MiB make a PDF larger than that,
// which still reads back; a larger document does not.
TEST(ProjectCommand, AProjectAtTheLimitsComesBackFromItsPdf) {
    TJson positions = TJson::array();
    const std::string decoded = RunTool({"project", "decode"}, std::string(Example1.Result.OrderCode)).Out;
    // One decoded position serves as the pattern, so every field has a form the reader accepts;
    // only the notes and the tag are changed.
    TJson position = TJson::parse(decoded)["positions"][0];
    position["notes"] = std::string(2400, 'n');
    for (std::size_t i = 0; i < MaxProjectPositions; ++i) {
        position["tag"] = "QF" + std::to_string(i + 1);
        positions.push_back(position);
    }
    const std::string document = TJson{{"project", "Щит"}, {"positions", positions}}.dump();
    // Guards the test itself: if the fields of a position grow until the document passes the
    // limit, it stops here and not at a confusing refusal further on.
    ASSERT_LE(document.size(), MaxDocumentBytes);
    const TRunResult pdf = RunTool({"project", "pdf", "--output", "-", "--date", Date}, document);
    ASSERT_EQ(pdf.ExitCode, ExitSuccess) << pdf.Err;
    // The size limit applies to the document and not to the PDF around it. This proves that the
    // PDF is really over the limit, so the reading that follows tests that rule.
    EXPECT_GT(pdf.Out.size(), MaxDocumentBytes);
    const TRunResult csv = RunTool({"project", "csv", "--output", "-"}, pdf.Out);
    ASSERT_EQ(csv.ExitCode, ExitSuccess) << csv.Err;
    EXPECT_EQ(csv.Out, RunTool({"project", "csv", "--output", "-"}, document).Out);

    // With 200 positions the notes alone come to 1,200,000 bytes, more than the 1,048,576 allowed,
    // so the other fields do not matter for the refusal.
    for (TJson& p : positions)
        p["notes"] = std::string(6000, 'n');
    const TRunResult over =
        RunTool({"project", "csv", "--output", "-"}, TJson{{"positions", positions}}.dump());
    EXPECT_EQ(over.ExitCode, ExitBadInput);
    EXPECT_EQ(over.Err, "Документ проекта больше 1024 КиБ (1048576 байт): такой документ не читается.\n");
}

TEST(ProjectCommand, BadArgumentsAndDocumentsSayWhy) {
    // These runs get no document, so the faults must be found in the arguments alone. Only the
    // start of each message is compared, which leaves room for text after it.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases{
        {{"project"}, "Команде project нужно действие: pdf, csv, xlsx или decode"},
        {{"project", "html", "--output", "-"}, "Команде project нужно действие: pdf, csv, xlsx или decode"},
        {{"project", "pdf"},
         "Команде project pdf нужен параметр «--output ФАЙЛ»: куда записать PDF проекта."},
        {{"project", "csv", "--output", "-", "--keep-valid"},
         "Параметр «--keep-valid» есть только у project decode."},
    };
    for (const auto& [args, message] : cases) {
        const TRunResult run = RunTool(args);
        EXPECT_EQ(run.ExitCode, ExitBadInput);
        EXPECT_THAT(run.Err, StartsWith(message));
    }
    // The document is valid JSON but has nothing to print; it is refused as bad input, and no
    // empty PDF is sent to standard output.
    const TRunResult empty = RunTool({"project", "pdf", "--output", "-"}, R"({"positions": []})");
    EXPECT_EQ(empty.ExitCode, ExitBadInput);
    EXPECT_EQ(empty.Err, "В проекте нет позиций: спецификация и опросные листы не из чего составить.\n");
    EXPECT_EQ(empty.Out, "");
    EXPECT_THAT(RunTool({"project", "--help"}).Out, HasSubstr("rk38-cli project decode"));
}

TEST(ProjectCommand, XlsxWhereTheProgramHasTheLibrary) {
    const std::string document = RunTool({"project", "decode"}, std::string(Example1.Result.OrderCode)).Out;
    // The writer is a global pointer shared by the whole test program, so it is kept here and put
    // back at the end. Only EXPECT is used in between: a failed ASSERT would return early and
    // leave the changed pointer to later tests.
    const TProjectXlsxWriter kept = GProjectXlsxWriter;
    // A null writer is how a program built without the XLSX library looks to the command. It ends
    // with ExitFailure and not ExitBadInput, since the document is not at fault.
    GProjectXlsxWriter = nullptr;
    const TRunResult without = RunTool({"project", "xlsx", "--output", "-"}, document);
    EXPECT_EQ(without.ExitCode, ExitFailure);
    EXPECT_THAT(without.Err, StartsWith("Эта сборка rk38-cli не пишет XLSX"));
#ifdef RK38_HAVE_XLSX
    GProjectXlsxWriter = ProjectXlsx;
    const TRunResult with = RunTool({"project", "xlsx", "--output", "-", "--date", Date}, document);
    EXPECT_EQ(with.ExitCode, ExitSuccess) << with.Err;
    // An XLSX file is a ZIP archive, and these four bytes open its first entry.
    EXPECT_TRUE(with.Out.starts_with("PK\x03\x04"));
#endif
    GProjectXlsxWriter = kept;
}

} // namespace
} // namespace rk38::test
