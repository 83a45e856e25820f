// rk38-cli: the questionnaire, its texts and its PDF without the window.
#include "cli/RunCli.h"
#include "platform/process/Process.h"
#include "platform/text/TextRules.h"

#ifdef RK38_HAVE_SERVE
#include "cli/HttpService.h"
#endif
#ifdef RK38_HAVE_XLSX
#include "project/ProjectXlsx.h"
#endif

#include <string>
#include <vector>

#if defined(_WIN32) || defined(RK38_HAVE_SERVE)
#include <iostream>
#endif
#ifndef _WIN32
#include <unistd.h>
#endif

#ifdef RK38_SERVE_PROGRAM
#include <cerrno>
#include <filesystem>

namespace {

// Replaces this process by the service program beside it, with the same arguments; returns only when
// that fails.
int StartServeProgram(char** AArgv) {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        self = AArgv[0];
    const std::string program = (self.parent_path() / RK38_SERVE_PROGRAM).string();
    AArgv[0] = const_cast<char*>(program.c_str());
    ::execv(program.c_str(), AArgv);
    const int error = errno;
    const std::string reason = error == ENOENT   ? "программа не найдена"
                               : error == EACCES ? "нет прав на её запуск"
                                                 : "системная ошибка " + std::to_string(error);
    rk38::TFileOutput(STDERR_FILENO)
        .Write("Не удалось запустить службу HTTP " + rk38::Quoted(program) + ": " + reason + ".\n");
    return rk38::ExitFailure;
}

} // namespace
#endif

int main(int argc, char** argv) {
    rk38::PrepareStandardStreams();
#ifdef _WIN32
    std::ios::sync_with_stdio(false);
    rk38::TStreamInput in(std::cin);
    rk38::TStreamOutput out(std::cout), err(std::cerr);
#else
    // The standard streams' file descriptors themselves: a command of a millisecond does not set up
    // iostreams for them.
    rk38::TFileInput in(STDIN_FILENO);
    rk38::TFileOutput out(STDOUT_FILENO), err(STDERR_FILENO);
#endif
    const std::vector<std::string> args = rk38::Utf8Arguments(argc, argv);
    if (args.size() == 1 && args[0] == "--version") {
        // On Windows rk38-cli.exe carries the service itself: the name is the program's, not the build's.
        out.Write(RK38_PROGRAM " " RK38_VERSION "\n");
        return 0;
    }
    const rk38::TExpected<rk38::TCliArgs> parsed = rk38::ParseArguments(args);
#if defined(RK38_HAVE_XLSX)
    rk38::GProjectXlsxWriter = rk38::ProjectXlsx;
#elif defined(RK38_SERVE_PROGRAM)
    // The XLSX library is a shared one: the program beside this statically linked one has it.
    if (parsed && parsed->Command == rk38::TCliCommand::Project &&
        parsed->ProjectAction == rk38::TProjectAction::Xlsx)
        return StartServeProgram(argv);
#endif
    if (parsed && parsed->Command == rk38::TCliCommand::Serve) {
#if defined(RK38_HAVE_SERVE)
        rk38::TServiceOptions options;
        options.Listen = parsed->Listen;
        if (parsed->Jobs > 0)
            options.Threads = parsed->Jobs;
        options.Limits.DrainTime = std::chrono::seconds(parsed->DrainSeconds);
        return rk38::RunServe(options, std::cerr);
#elif defined(RK38_SERVE_PROGRAM)
        return StartServeProgram(argv);
#else
        err.Write("Эта сборка rk38-cli не содержит службы HTTP (serve).\n");
        return rk38::ExitFailure;
#endif
    }
    // The command line is parsed once: what it says decides the service above and runs the command here.
    return rk38::RunCli(parsed, in, out, err);
}
