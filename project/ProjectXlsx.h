#pragma once
// The specification of a project as an XLSX workbook, written by Debian's libxlsxwriter. Only builds that
// have the library have this target (rk38::project_xlsx, RK38_HAVE_XLSX); the Windows and browser builds
// do not.

#include "platform/base/Expected.h"
#include "project/Project.h"

#include <string>

namespace rk38 {

struct TPdfDate; // platform/pdf/PdfExport.h

// One sheet "Спецификация": the header row and a row per position with the columns of
// SpecificationColumns (№ and the quantity as numbers, the texts as texts, never as formulas), the
// workbook dated ADate. The bytes, or why the library could not write them.
TExpected<std::string> ProjectXlsx(const TProject& AProject, const TPdfDate& ADate);

} // namespace rk38
