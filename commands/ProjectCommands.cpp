/*
 * Each command first parses its text into a project or a decoded list and only then converts it to
 * the output form, so a parsing error goes back to the caller unchanged and no output is begun.
 */
#include "commands/ProjectCommands.h"

#include "project/ProjectOutput.h"

namespace rk38 {

TExpected<std::string> ProjectPdfOfDocument(std::string_view ADocument, const TPdfDate& ADate) {
    const TExpected<TProject> project = ReadProjectDocument(ADocument);
    if (!project)
        return project.error();
    return ProjectPdf(*project, ADate);
}

TExpected<std::string> ProjectCsvOfDocument(std::string_view ADocument) {
    const TExpected<TProject> project = ReadProjectDocument(ADocument);
    if (!project)
        return project.error();
    return ProjectCsv(*project);
}

TExpected<TDecodedListAnswer> DecodeListDocument(std::string_view AList, bool AKeepValid) {
    // Not const, so that the refused lines can be moved into the answer below instead of copied.
    TExpected<TDecodedList> list = DecodeCodeList(AList, AKeepValid);
    if (!list)
        return list.error();
    return TDecodedListAnswer{ProjectDocumentJson(list->Project), std::move(list->Refused)};
}

} // namespace rk38
