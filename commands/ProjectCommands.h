#pragma once
// The project commands that rk38-cli, the HTTP service and the browser module share: a project document
// (or a project PDF) to its PDF, CSV or XLSX, and a list of order codes to a project document.

#include "commands/Commands.h"
#include "project/Project.h"

#include <string>
#include <string_view>
#include <vector>

namespace rk38 {

// The project PDF of a project document, dated ADate; refused like the document, or for a project
// without positions.
TExpected<std::string> ProjectPdfOfDocument(std::string_view ADocument, const TPdfDate& ADate);

// The specification of a project document as CSV (ProjectCsv).
TExpected<std::string> ProjectCsvOfDocument(std::string_view ADocument);

// The project of a list of order codes (DecodeCodeList) as its document, and the lines refused when
// AKeepValid takes the valid ones.
struct TDecodedListAnswer {
    TJson Project;
    std::vector<std::string> Refused;
};
TExpected<TDecodedListAnswer> DecodeListDocument(std::string_view AList, bool AKeepValid);

} // namespace rk38
