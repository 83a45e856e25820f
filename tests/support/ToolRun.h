#pragma once
// Test helper: runs an outside program (qpdf, poppler's readers) and collects what it prints.

#include "tests/support/TestPlatform.h"

#include <string>

namespace rk38::test {

struct TToolResult {
    int ExitCode = -1;
    std::string Output; // standard output and standard error
};

// Runs a command line through the shell.
TToolResult RunTool(const std::string& ACommand);

// True when the named program can be started (it is absent on a machine without poppler-utils or qpdf,
// and out of reach of a Windows test program that runs under wine).
bool HasTool(const std::string& AName);

} // namespace rk38::test
