#pragma once
// Test helper: runs an outside program (qpdf, poppler's readers) and collects what it prints.

#include <string>

namespace rk38::test {

struct TToolResult {
    int ExitCode = -1;
    std::string Output; // standard output and standard error
};

// Runs a command line through the shell.
TToolResult RunTool(const std::string& ACommand);

// True when the named program can be started (it is absent on a machine without poppler-utils or qpdf).
bool HasTool(const std::string& AName);

} // namespace rk38::test
