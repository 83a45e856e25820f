/*
 * Runs a command through a shell pipe, reads its output to the end, then takes the exit code;
 * HasTool uses this to ask a program for its version.
 */
#include "tests/support/ToolRun.h"

#include <array>
#include <cstdio>

#ifdef _WIN32
#define RK38_POPEN _popen
#define RK38_PCLOSE _pclose
#else
#include <sys/wait.h>
#define RK38_POPEN popen
#define RK38_PCLOSE pclose
#endif

namespace rk38::test {

TToolResult RunTool(const std::string& ACommand) {
    TToolResult result;
    FILE* pipe = RK38_POPEN((ACommand + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return result;
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.Output.append(buffer.data(), n);
    const int status = RK38_PCLOSE(pipe);
#ifdef _WIN32
    result.ExitCode = status;
#else
    // A shell ended by a signal has no exit code and gives -1, as does a pipe that did not open.
    result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
    return result;
}

bool HasTool(const std::string& AName) {
    if (UnderWine()) {
        return false;
    }
    const TToolResult result = RunTool(AName + " --version");
    // A nonzero exit code still counts when the output contains "version".
    return result.ExitCode == 0 || result.Output.find("version") != std::string::npos;
}

} // namespace rk38::test
