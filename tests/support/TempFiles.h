#pragma once
// The tests' one helper for temporary files and folders: a name in the system's temporary folder that
// is unique to the running test (and to this run, so that test runs of several build trees at once stay
// out of each other's files), and objects that remove what they name when they go away.

#include <filesystem>
#include <string_view>

namespace rk38::test {

// "<APrefix>-<suite>-<test>-<random><ASuffix>" in the temporary folder; APrefix and ASuffix are UTF-8,
// and every character of the test's names other than a letter, a digit, '-' and '.' becomes '_'.
// Nothing is created.
std::filesystem::path UniqueTempPath(std::string_view APrefix, std::string_view ASuffix = {});

// A folder of its own for one test, created at once, removed with everything in it when the object goes
// away.
class TTempDir {
public:
    explicit TTempDir(std::string_view APrefix = "rk38");
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    // AName is UTF-8, as every text of the tests: on Windows a plain char name would be read in the
    // system's code page, and a Cyrillic name would become another one.
    std::filesystem::path operator/(std::string_view AName) const;
    const std::filesystem::path& Path() const { return FPath; }

private:
    std::filesystem::path FPath;
};

// A file name of its own for one test, removed when the object goes away; the test or the program under
// test writes the file.
class TTempFile {
public:
    explicit TTempFile(std::string_view ASuffix, std::string_view APrefix = "rk38");
    ~TTempFile();
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;

    const std::filesystem::path& Path() const { return FPath; }
    // Writes ABytes as the whole file.
    void Write(std::string_view ABytes) const;

private:
    std::filesystem::path FPath;
};

} // namespace rk38::test
