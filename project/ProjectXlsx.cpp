/*
 * Writes the specification as an XLSX workbook and returns the file's bytes. ProjectXlsx keeps a
 * TScratchFile for the length of the call: the workbook is filled from SpecificationRows, closed,
 * and only then read back. Leaving the function, by success or error, removes the file. A project
 * without positions gives a sheet with its header row alone.
 */
#include "project/ProjectXlsx.h"

#include "platform/pdf/PdfExport.h"
#include "project/ProjectOutput.h"

#include <xlsxwriter.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

namespace rk38 {

namespace {

// A file of the temporary folder that only this call uses, removed when the object goes away: the
// library writes its workbook to a file by name.
class TScratchFile {
public:
    TScratchFile() {
        std::random_device random;
        FPath = std::filesystem::temp_directory_path() /
                ("rk38-" + std::to_string(random()) + "-" + std::to_string(random()) + ".xlsx");
    }
    ~TScratchFile() {
        // Removal must not throw from a destructor, and the file may never have been created, so
        // the result is dropped.
        std::error_code ignored;
        std::filesystem::remove(FPath, ignored);
    }
    TScratchFile(const TScratchFile&) = delete;
    TScratchFile& operator=(const TScratchFile&) = delete;
    const std::filesystem::path& Path() const { return FPath; }

private:
    std::filesystem::path FPath;
};

std::time_t MomentOf(const TPdfDate& ADate) {
    using namespace std::chrono;
    const sys_days day =
        year(ADate.Year) / month(static_cast<unsigned>(ADate.Month)) / static_cast<unsigned>(ADate.Day);
    // The offset is taken off to reach UTC: 12:30 at +180 minutes is 12 h + (30 - 180) min =
    // 09:30. A negative count of minutes only shifts the time point, across midnight if need be.
    const auto moment =
        day + hours(ADate.Hour) + minutes(ADate.Minute - ADate.UtcOffsetMinutes) + seconds(ADate.Second);
    return system_clock::to_time_t(time_point_cast<system_clock::duration>(moment));
}

} // namespace

TExpected<std::string> ProjectXlsx(const TProject& AProject, const TPdfDate& ADate) {
    const TScratchFile file;
    const std::string path = file.Path().string();
    lxw_workbook* workbook = workbook_new(path.c_str());
    if (workbook == nullptr)
        return TError{"Не удалось создать книгу XLSX во временной папке."};
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Спецификация");
    lxw_format* header = workbook_add_format(workbook);
    format_set_bold(header);
    format_set_text_wrap(header);
    lxw_format* text = workbook_add_format(workbook);
    format_set_text_wrap(text);
    format_set_align(text, LXW_ALIGN_VERTICAL_TOP);
    const std::array<double, 5> widths{5, 16, 26, 90, 14};
    for (lxw_col_t c = 0; c < widths.size(); ++c)
        worksheet_set_column(sheet, c, c, widths[c], c == 3 ? text : nullptr);
    for (lxw_col_t c = 0; c < std::size(SpecificationColumns); ++c)
        worksheet_write_string(sheet, 0, c, std::string(SpecificationColumns[c]).c_str(), header);
    lxw_row_t row = 1;
    for (const TSpecificationRow& r : SpecificationRows(AProject)) {
        // Number and quantity are stored as numbers, so the sheet can sum and sort them; stod can
        // parse both, as their texts come from std::to_string.
        worksheet_write_number(sheet, row, 0, std::stod(r.Number), text);
        worksheet_write_string(sheet, row, 1, r.Tag.c_str(), text);
        worksheet_write_string(sheet, row, 2, r.OrderCode.c_str(), text);
        worksheet_write_string(sheet, row, 3, r.Description.c_str(), text);
        worksheet_write_number(sheet, row, 4, std::stod(r.Quantity), text);
        ++row;
    }
    lxw_doc_properties properties{};
    const std::string title = "Спецификация" + (AProject.Name.empty() ? "" : ": " + AProject.Name);
    properties.title = const_cast<char*>(title.c_str());
    properties.company = const_cast<char*>(AProject.Organisation.c_str());
    properties.created = MomentOf(ADate);
    workbook_set_properties(workbook, &properties);
    // Closing is what writes the file, and it frees the workbook even when it fails, so nothing
    // may use workbook, sheet or the formats afterwards.
    if (const lxw_error error = workbook_close(workbook); error != LXW_NO_ERROR)
        return TError{"Не удалось записать книгу XLSX (ошибка libxlsxwriter " +
                      std::to_string(static_cast<int>(error)) + ")."};
    // Declared after file and so destroyed first: the stream is closed by the time the file is
    // removed, which Windows needs.
    std::ifstream in(file.Path(), std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file that did not open leaves the stream failed but not at its end, and is reported
    // instead of returned as empty bytes.
    if (!in.good() && !in.eof())
        return TError{"Не удалось прочитать книгу XLSX из временной папки."};
    return bytes;
}

} // namespace rk38
