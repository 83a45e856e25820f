// The specification's workbook as openpyxl (Debian's python3-openpyxl) reads it.

#include "project/ProjectXlsx.h"

#include "platform/pdf/PdfExport.h"
#include "project/ProjectOutput.h"
#include "tests/support/ToolRun.h"
#include "tests/support/WorkedExamples.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

namespace rk38 {
namespace {

TEST(ProjectXlsx, OpenpyxlReadsTheColumnsAndTypes) {
    std::string list;
    // Each line is code, quantity and tag parted by tabs, so the first ends in 10 and QF1. The
    // third tag looks like a formula.
    for (int i = 1; i <= 3; ++i)
        list += std::string(i == 2 ? test::Example2.Result.OrderCode : test::Example1.Result.OrderCode) +
                "\t" + std::to_string(i * 10) + "\t" + (i == 3 ? "=SUM(A1)" : "QF" + std::to_string(i)) +
                "\n";
    const TExpected<TDecodedList> decoded = DecodeCodeList(list);
    ASSERT_TRUE(decoded) << decoded.error().Message;
    const TExpected<std::string> xlsx = ProjectXlsx(decoded->Project, TPdfDate{2024, 5, 17, 10, 30, 0, 180});
    ASSERT_TRUE(xlsx) << xlsx.error().Message;
    EXPECT_TRUE(xlsx->starts_with("PK")); // a zip archive
    // The random number keeps test runs at the same time from sharing a file.
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("rk38_project_" + std::to_string(std::random_device{}()) + ".xlsx");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Python opens it. Binary mode keeps line feed bytes from being translated on
    // Windows.
    std::ofstream(path, std::ios::binary).write(xlsx->data(), static_cast<std::streamsize>(xlsx->size()));
    // openpyxl gives a formula cell the data type 'f'; the script gathers these so that the test
    // can require none.
    const test::TToolResult read = test::RunTool(
        "/usr/bin/python3 -c \"import json,sys,openpyxl; wb=openpyxl.load_workbook(sys.argv[1]); "
        "ws=wb.active; "
        "print(json.dumps({'title': ws.title, 'rows': [[c.value for c in r] for r in ws.iter_rows()], "
        "'formulas': [c.data_type for r in ws.iter_rows() for c in r if c.data_type == 'f']}, "
        "ensure_ascii=False))\" '" +
        test::Utf8(path) + "'");
    // Removed before the assertions, since a failed ASSERT leaves the test at once.
    std::filesystem::remove(path);
    ASSERT_EQ(read.ExitCode, 0) << read.Output;
    const TJson sheet = TJson::parse(read.Output);
    EXPECT_EQ(sheet["title"], "Спецификация");
    ASSERT_EQ(sheet["rows"].size(), 4u);
    EXPECT_EQ(sheet["rows"][0], (TJson{"№", "Обозначение", "Код для заказа", "Описание", "Количество, шт."}));
    // The row number and the quantity arrive as numbers, not as strings as in the CSV.
    EXPECT_EQ(sheet["rows"][1],
              (TJson{1, "QF1", test::Example1.Result.OrderCode, test::Example1.Result.Description, 10}));
    EXPECT_EQ(sheet["rows"][2][2], test::Example2.Result.OrderCode);
    // The tag is stored as text unchanged, without the apostrophe that the CSV puts in front.
    EXPECT_EQ(sheet["rows"][3][1], "=SUM(A1)");
    EXPECT_EQ(sheet["formulas"], TJson::array());
}

} // namespace
} // namespace rk38
