#pragma once
// The command line of rk38-cli: which command to run and with which options.

#include "commands/IsoDate.h"
#include "commands/ListenAddress.h"
#include "platform/base/Expected.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rk38 {

enum class TCliCommand { Help, Offers, Find, Describe, Pdf, Decode, Verify, Serve, Project };

// What "rk38-cli project" makes: the project PDF, the specification as CSV or XLSX, or the project
// document of a list of order codes.
enum class TProjectAction { Pdf, Csv, Xlsx, Decode };

struct TCliArgs {
    TCliCommand Command = TCliCommand::Help;
    std::string HelpText;         // Help: what to print
    std::string InputPath;        // offers, find, describe, pdf: empty reads standard input
    bool Pretty = false;          // indent the JSON written
    std::string OutputPath;       // pdf
    std::optional<TIsoDate> Date; // pdf: the dates of the file; none means now
    std::string Code;             // decode
    unsigned Jobs = 0;            // verify: threads, 0 for every core; serve: threads, 0 for the default
    TListenAddress Listen;        // serve
    TProjectAction ProjectAction = TProjectAction::Pdf; // project
    bool KeepValid = false;    // project decode: take the valid lines, list the refused ones
    unsigned DrainSeconds = 0; // serve: /v1/ready answers 503 this long before the service stops
};

// The command line without the program name, or the reason it is not a valid one (also when it names
// no command), a Russian message of one line. Asking for help (-h or --help, before or after a command)
// yields the command Help with the text to show.
TExpected<TCliArgs> ParseArguments(std::span<const std::string> AArgs);

// The command lines that scripts and the other programs run most, read without setting up CLI11 (which
// costs more than the whole decode command): offers, find, describe, pdf or decode with each of its
// options at most once as "--name VALUE", and decode's code. Any other line, each faulty one among them,
// is none of these (nullopt): ParseArguments gives it to ParseEveryArgument. Where it reads a line, it
// reads it as ParseEveryArgument does.
std::optional<TCliArgs> ReadPlainArguments(std::span<const std::string> AArgs);

// Every command line through CLI11, with the tool's messages for the faulty ones.
TExpected<TCliArgs> ParseEveryArgument(std::span<const std::string> AArgs);

// The usage text of the whole tool.
std::string UsageText();

} // namespace rk38
