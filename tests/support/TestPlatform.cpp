/*
 * Detects wine at run time and converts paths to UTF-8 strings.
 */
#include "tests/support/TestPlatform.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace rk38::test {

bool UnderWine() {
#ifdef _WIN32
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    // Wine's ntdll exports wine_get_version, which the one in Windows does not have.
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
    return false;
#endif
}

std::string Utf8(const std::filesystem::path& APath) {
    const std::u8string text = APath.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace rk38::test
