// Arbitrary input documents through rk38-cli's reading of JSON and its pdf, describe and offers
// commands, in-process. Input: one control byte (which command), then the document as given on
// standard input.
//
// Whatever the document, the tool ends with exit code 0, 1 or 2: with 0 the PDF on standard output
// starts and ends as a PDF does (pdf) or the output is one JSON document (describe, offers); with 2
// nothing is written and the message is one Russian line with no library's English text in it. Exit
// code 1 is an internal error here (the PDF goes to standard output, so no file can fail).

#include "cli/RunCli.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace rk38;

void Check(bool ACondition, const char* AWhat, const std::string& AErr) {
    if (!ACondition) {
        std::fprintf(stderr, "violated: %s\nstandard error: %s\n", AWhat, AErr.c_str());
        std::abort();
    }
}

bool HasLatinWord(std::string_view AText) {
    // What the messages of the JSON library and the standard library carry.
    for (std::string_view word : {"[json.exception", "parse error", "syntax error", "std::", "bad_alloc",
                                  "basic_string", "out_of_range", "type must be"})
        if (AText.find(word) != std::string_view::npos)
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize) {
    if (ASize < 1)
        return 0;
    static const std::vector<std::vector<std::string>> commands{
        {"pdf", "--output", "-", "--date", "2024-05-17T10:30:00+03:00"},
        {"describe"},
        {"offers"},
    };
    const std::vector<std::string>& args = commands[AData[0] % commands.size()];
    const std::string document(reinterpret_cast<const char*>(AData) + 1, ASize - 1);
    std::istringstream in{document};
    std::ostringstream out, err;
    const int code = RunCli(args, in, out, err);
    const std::string output = out.str(), error = err.str();
    Check(code == ExitSuccess || code == ExitBadInput, "exit code 0 or 2", error);
    if (code == ExitBadInput) {
        Check(output.empty(), "nothing written on bad input", error);
        Check(!error.empty() && error.back() == '\n' && error.find('\n') == error.size() - 1,
              "one line of message", error);
        // A message may quote the input, so only what the input does not hold counts.
        Check(HasLatinWord(document) || !HasLatinWord(error), "no library's English text", error);
        return 0;
    }
    Check(error.empty(), "nothing on standard error on success", error);
    if (args.front() == "pdf") {
        Check(output.rfind("%PDF-1.5\n", 0) == 0, "the PDF header", error);
        Check(output.size() >= 6 && output.compare(output.size() - 6, 6, "%%EOF\n") == 0, "the PDF trailer",
              error);
    } else {
        Check(TJson::accept(output), "one JSON document", error);
    }
    return 0;
}
