#pragma once
// rk38-cli as a function from its arguments and standard streams to its exit code: the parsed command
// line runs the shared commands (commands/Commands.h) and verify. Nothing here ends the process; main()
// only hands over the standard streams and returns the code.

#include "cli/CliArgs.h"
#include "cli/CliStreams.h"
#include "cli/Verify.h"
#include "commands/Commands.h"
#include "commands/IsoDate.h"
#include "project/Project.h"

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

namespace rk38 {

// The --output of pdf that writes the PDF to standard output.
inline constexpr std::string_view StandardOutputName = "-";

// verify: the counts per catalogue table, the total and the seconds taken.
TJson VerifyJson(const TVerifyReport& AReport);

// The XLSX writer of "project xlsx" (ProjectXlsx, project/ProjectXlsx.h) where the program links the
// library for it: rk38-cli-serve sets it; rk38-cli, linked statically without it, hands "project xlsx"
// over to that program. While it is null, the command fails with a message.
using TProjectXlsxWriter = TExpected<std::string> (*)(const TProject& AProject, const TPdfDate& ADate);
extern TProjectXlsxWriter GProjectXlsxWriter;

// Runs a parsed command line. The input document comes from AIn unless AArgs names a file; JSON goes to
// AOut, a message to AErr. Returns ExitSuccess, ExitFailure or ExitBadInput.
int RunCommand(const TCliArgs& AArgs, TCliInput& AIn, TCliOutput& AOut, TCliOutput& AErr);
int RunCommand(const TCliArgs& AArgs, std::istream& AIn, std::ostream& AOut, std::ostream& AErr);

// Runs the command line as ParseArguments read it: the command, or the message why it is not one
// (ExitBadInput).
int RunCli(const TExpected<TCliArgs>& AParsed, TCliInput& AIn, TCliOutput& AOut, TCliOutput& AErr);
int RunCli(const TExpected<TCliArgs>& AParsed, std::istream& AIn, std::ostream& AOut, std::ostream& AErr);

// Parses the arguments (without the program name) and runs the command.
int RunCli(std::span<const std::string> AArgs, std::istream& AIn, std::ostream& AOut, std::ostream& AErr);

} // namespace rk38
