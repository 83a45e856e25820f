#pragma once
// Test helpers for the systems the tests run on: UTF-8 paths, and telling a Windows build under wine.

#include <filesystem>
#include <string>

namespace rk38::test {

// True when this is a Windows build running under wine on Linux. The Linux readers cannot be started
// from there (wine's cmd answers an unknown command by echoing it, which looks like output), so tests
// that need them skip.
bool UnderWine();

// Skips the running test under wine, where the Linux readers it needs cannot be started: reported as
// skipped, never as passed.
#define RK38_SKIP_UNDER_WINE()                                                                               \
    do {                                                                                                     \
        if (::rk38::test::UnderWine())                                                                       \
            GTEST_SKIP() << "needs the Linux PDF readers, which a Windows program cannot start under wine";  \
    } while (false)

// The same for a Qt Test function.
#define RK38_QSKIP_UNDER_WINE()                                                                              \
    do {                                                                                                     \
        if (::rk38::test::UnderWine())                                                                       \
            QSKIP("needs the Linux PDF readers, which a Windows program cannot start under wine");           \
    } while (false)

// A path as UTF-8 text, on every system (path::string() is in the ANSI code page on Windows).
std::string Utf8(const std::filesystem::path& APath);

} // namespace rk38::test
