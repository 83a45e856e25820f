#pragma once
// Test helpers: run the command-line PDF readers (qpdf, poppler's pdfinfo, pdffonts, pdftotext) on a
// file the test writes, and read the word boxes that pdftotext -bbox reports.

#include "tests/support/TempFiles.h"
#include "tests/support/ToolRun.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rk38::test {

using TToolOutput = TToolResult;

// A PDF file in the temporary folder, unique to the running test, removed when the object goes away.
class TPdfFile {
public:
    explicit TPdfFile(std::string_view ABytes);

    // The output of a reader given this file, e.g. Read("pdftotext -raw", "-").
    TToolOutput Read(std::string_view ATool, std::string_view AAfter = "") const;
    std::string Quoted() const;

private:
    TTempFile FFile;
};

// One word of pdftotext -bbox, in points from the top-left corner of its page.
struct TWordBox {
    int Page = 0;
    double XMin = 0, YMin = 0, XMax = 0, YMax = 0;
    std::string Word;
};

std::vector<TWordBox> WordBoxes(const TPdfFile& AFile);

} // namespace rk38::test
