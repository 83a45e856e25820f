#pragma once
// Test helpers: byte comparison with a readable failure, and the command-line PDF readers (qpdf,
// poppler's pdfinfo, pdffonts, pdftotext) run on a file the test writes.

#include "tests/support/TempFiles.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace rk38::test {

// Succeeds when the bytes are equal; otherwise shows both, escaped, and the first differing offset.
::testing::AssertionResult SameBytes(std::string_view AExpected, std::string_view AFound);

// The lines of a text that hold more than white space.
std::vector<std::string> NonEmptyLines(std::string_view AText);

} // namespace rk38::test
