/*
 * Builds paths from the running test's name and a random number, and ties their removal to the
 * lifetime of an object. Both classes fix their path once, at construction, and delete by that
 * stored path. The folder exists from construction on, while the file appears only once something
 * writes it.
 */
#include "tests/support/TempFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>

namespace rk38::test {

namespace {

// A path built from char8_t text is read as UTF-8 on every system.
std::u8string Utf8Name(std::string_view AText) {
    return std::u8string(AText.begin(), AText.end());
}

bool KeptInNames(char AChar) {
    return (AChar >= 'a' && AChar <= 'z') || (AChar >= 'A' && AChar <= 'Z') ||
           (AChar >= '0' && AChar <= '9') || AChar == '-' || AChar == '.';
}

} // namespace

std::filesystem::path UniqueTempPath(std::string_view APrefix, std::string_view ASuffix) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string test = info != nullptr ? std::string(info->test_suite_name()) + "-" + info->name() : "test";
    // Parameterized tests have '/' in their names, which would split the path into folders:
    // "Sizes/0" becomes "Sizes_0".
    for (char& c : test)
        if (!KeptInNames(c))
            c = '_';
    const std::string name = "-" + test + "-" + std::to_string(std::random_device{}());
    return std::filesystem::temp_directory_path() / (Utf8Name(APrefix) + Utf8Name(name) + Utf8Name(ASuffix));
}

TTempDir::TTempDir(std::string_view APrefix) : FPath(UniqueTempPath(APrefix)) {
    std::filesystem::remove_all(FPath);
    std::filesystem::create_directories(FPath);
}

TTempDir::~TTempDir() {
    // With an error code, a failed removal does not throw out of the destructor, which would end
    // the test program.
    std::error_code ec;
    std::filesystem::remove_all(FPath, ec);
}

std::filesystem::path TTempDir::operator/(std::string_view AName) const {
    return FPath / Utf8Name(AName);
}

TTempFile::TTempFile(std::string_view ASuffix, std::string_view APrefix)
    : FPath(UniqueTempPath(APrefix, ASuffix)) {}

TTempFile::~TTempFile() {
    std::error_code ec;
    std::filesystem::remove(FPath, ec);
}

void TTempFile::Write(std::string_view ABytes) const {
    std::ofstream out(FPath, std::ios::binary);
    out.write(ABytes.data(), static_cast<std::streamsize>(ABytes.size()));
}

} // namespace rk38::test
