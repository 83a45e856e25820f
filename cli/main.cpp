// rk38-cli: the questionnaire, its texts and its PDF without the window.
#include "cli/Commands.h"

#include <iostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
    // JSON and PDF bytes pass through unchanged, without CR LF translation.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> args(argv + 1, argv + argc);
    return rk38::RunCli(args, std::cin, std::cout, std::cerr);
}
