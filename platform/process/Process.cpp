/*
 * Reads the program arguments as UTF-8 and readies the standard streams, with separate Windows and
 * non-Windows versions. The Windows one ignores argv and converts the wide command line, and a
 * global carries the console's earlier code page to an exit handler.
 */
#include "platform/process/Process.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <shellapi.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#endif

namespace rk38 {

#ifdef _WIN32

namespace {

std::string Utf8OfWide(const wchar_t* AText) {
    // Length -1 makes the size count the terminating zero: "abc" gives 4, an empty text 1, a
    // failure 0.
    const int size = WideCharToMultiByte(CP_UTF8, 0, AText, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1) {
        return {};
    }
    std::string text(static_cast<std::size_t>(size - 1), '\0');
    // The terminating zero written here lands on the string's own.
    WideCharToMultiByte(CP_UTF8, 0, AText, -1, text.data(), size, nullptr, nullptr);
    return text;
}

// Global because an atexit handler takes no arguments.
UINT GOutputCodePage = 0;

void RestoreOutputCodePage() {
    SetConsoleOutputCP(GOutputCodePage);
}

} // namespace

std::vector<std::string> Utf8Arguments(int, char**) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> args;
    if (wide == nullptr) {
        return args;
    }
    for (int i = 1; i < count; ++i) {
        args.push_back(Utf8OfWide(wide[i]));
    }
    LocalFree(wide);
    return args;
}

void PrepareStandardStreams() {
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
    // The console keeps its code page after the program ends: give the user's back on exit.
    GOutputCodePage = GetConsoleOutputCP();
    if (GOutputCodePage != 0 && GOutputCodePage != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) {
        std::atexit(RestoreOutputCodePage);
    }
}

#else

std::vector<std::string> Utf8Arguments(int AArgc, char** AArgv) {
    // With AArgc 0 nothing is skipped, so the range stays empty instead of starting past its end.
    return std::vector<std::string>(AArgv + (AArgc > 0 ? 1 : 0), AArgv + AArgc);
}

void PrepareStandardStreams() {}

#endif

} // namespace rk38
