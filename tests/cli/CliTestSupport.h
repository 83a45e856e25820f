#pragma once
// Helpers of the rk38-cli tests: running the tool in-process, temporary files, and the worked examples
// as configuration documents.

#include "cascade/Cascade.h"
#include "cli/RunCli.h"
#include "tests/support/TempFiles.h"
#include "tests/support/TestPlatform.h"
#include "tests/support/WorkedExamples.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace rk38::test {

struct TRunResult {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

// Selections from positions, rows 0 up; the rest stay unset.
inline TSelections Selections(std::initializer_list<int> ABreaker, std::initializer_list<int> AAccessories) {
    TSelections s;
    int i = 0;
    for (int v : ABreaker)
        s.Breaker[static_cast<std::size_t>(i++)] = static_cast<std::int8_t>(v);
    i = 0;
    for (int v : AAccessories)
        s.Accessory[static_cast<std::size_t>(i++)] = static_cast<std::int8_t>(v);
    return s;
}

// Runs the tool with the arguments (without the program name) and AStdin as its standard input.
inline TRunResult RunTool(std::vector<std::string> AArgs, std::string_view AStdin = "") {
    std::istringstream in{std::string(AStdin)};
    std::ostringstream out, err;
    TRunResult r;
    r.ExitCode = RunCli(AArgs, in, out, err);
    r.Out = out.str();
    r.Err = err.str();
    return r;
}

inline std::string ReadFileBytes(const std::filesystem::path& APath) {
    std::ifstream f(APath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::filesystem::path& APath, std::string_view ABytes) {
    std::ofstream f(APath, std::ios::binary);
    f.write(ABytes.data(), static_cast<std::streamsize>(ABytes.size()));
}

// The example as a configuration document, every value given by its text.
inline TJson ConfigurationJson(const TWorkedExample& AExample) {
    TJson doc;
    doc["breaker"] = TJson::array();
    for (std::string_view t : AExample.BreakerTexts)
        doc["breaker"].push_back(t);
    doc["accessories"] = TJson::array();
    for (std::string_view t : AExample.AccessoryTexts)
        doc["accessories"].push_back(t);
    return doc;
}

} // namespace rk38::test
