#pragma once
// The process's own platform calls: its arguments and its standard streams. On Windows the narrow
// argv and the console speak the ANSI/OEM code pages, which have no room for most Cyrillic letters
// (an order code begins with "РК"), so this layer hands out UTF-8 and writes UTF-8 on every system.

#include <string>
#include <vector>

namespace rk38 {

// The program's arguments without the program name, as UTF-8. On Windows they are taken from the wide
// command line, whatever the ANSI code page is; elsewhere AArgv is UTF-8 already and is copied.
std::vector<std::string> Utf8Arguments(int AArgc, char** AArgv);

// Prepares the standard streams for UTF-8 text and binary bytes. On Windows: standard input and output
// in binary mode (JSON and PDF bytes pass unchanged, without CR LF translation) and the console output
// code page set to UTF-8 for as long as the program runs. Elsewhere nothing needs doing.
void PrepareStandardStreams();

} // namespace rk38
