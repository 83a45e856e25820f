// rk38-cli: the questionnaire, its texts and its PDF without the window.
#include "cli/Commands.h"

#ifdef RK38_HAVE_SERVE
#include "cli/HttpService.h"
#endif

#include <iostream>
#include <string>
#include <variant>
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
    const auto parsed = rk38::ParseArguments(args);
    if (const auto* cli = std::get_if<rk38::TCliArgs>(&parsed);
        cli && cli->Command == rk38::TCliCommand::Serve) {
#ifdef RK38_HAVE_SERVE
        return rk38::RunServe(*cli, std::cerr);
#else
        std::cerr << "Эта сборка rk38-cli не содержит службы HTTP (serve).\n";
        return rk38::ExitFailure;
#endif
    }
    return rk38::RunCli(args, std::cin, std::cout, std::cerr);
}
