#pragma once
// What a project gives: its specification (one row a position: №, tag, order code, description,
// quantity) as the first pages of the project PDF, as CSV and as XLSX, and the project PDF itself.

#include "platform/base/Expected.h"
#include "project/Project.h"

#include <string>
#include <string_view>
#include <vector>

namespace rk38 {

struct TPdfDate; // platform/pdf/PdfExport.h

// The columns of the specification, in order, as its header row names them.
inline constexpr std::string_view SpecificationColumns[] = {"№", "Обозначение", "Код для заказа", "Описание",
                                                            "Количество, шт."};

// One row of the specification: the texts of its columns.
struct TSpecificationRow {
    std::string Number, Tag, OrderCode, Description, Quantity;
};
std::vector<TSpecificationRow> SpecificationRows(const TProject& AProject);

// Success when the project has a position; a PDF of none is refused.
TExpected<void> RequirePositions(const TProject& AProject);

// The project PDF dated ADate: the specification "Спецификация" laid out by the report engine (the
// organisation's data, the date, a row per position and the totals), then every position's
// questionnaire exactly as its own PDF prints it, in order; the project document attached as
// ProjectAttachmentName. Refused for a project without positions; the error of a report that cannot be
// prepared otherwise.
TExpected<std::string> ProjectPdf(const TProject& AProject, const TPdfDate& ADate);

// The specification as CSV, as Russian Excel opens it without questions: UTF-8 with a byte-order mark,
// ";" between the columns, CR LF after every row, the header row first. A cell with ";", a quote or a line
// break is quoted; one that a spreadsheet would take for a formula (it begins with =, +, -, @) is
// prefixed with an apostrophe.
std::string ProjectCsv(const TProject& AProject);

} // namespace rk38
