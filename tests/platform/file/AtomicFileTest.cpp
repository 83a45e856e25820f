/*
 * Checks that WriteFileAtomically either puts exactly the given bytes at a path or leaves what was
 * there untouched. An empty result means success; otherwise it holds the full message for the
 * user. The fixture gives each test its own folder, the helpers read and write files there without
 * the function under test, and a sorted listing of the folder shows whether anything extra was
 * left behind.
 */
#include "platform/file/AtomicFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace rk38 {
namespace {

namespace fs = std::filesystem;

// Copies the UTF-8 code units into a plain string, since u8string() returns char8_t text in C++20
// and the expected messages are char strings.
std::string Utf8(const fs::path& APath) {
    const std::u8string text = APath.u8string();
    return std::string(text.begin(), text.end());
}

// A file that cannot be opened also reads as an empty string, so an empty result alone does not
// prove that the file exists.
std::string ReadAll(const fs::path& APath) {
    std::ifstream in(APath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& APath, std::string_view ABytes) {
    std::ofstream out(APath, std::ios::binary);
    out.write(ABytes.data(), static_cast<std::streamsize>(ABytes.size()));
}

// Every test works in a fresh folder of its own (with a Cyrillic name, as users' folders often have).
class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The random number keeps runs that share the temporary folder apart.
        FDir = fs::temp_directory_path() /
               fs::path(u8"rk38-файлы-" + std::u8string(reinterpret_cast<const char8_t*>(
                                              std::to_string(std::random_device{}()).c_str())));
        fs::create_directories(FDir);
    }
    void TearDown() override {
        std::error_code ec;
#ifndef _WIN32
        // Gives the owner back the rights that the read-only test takes away; without them
        // remove_all could not delete the files inside. The error code keeps a failed cleanup from
        // throwing.
        fs::permissions(FDir, fs::perms::owner_all, fs::perm_options::add, ec);
#endif
        fs::remove_all(FDir, ec);
    }
    // The names in the folder, to see that no temporary file stays behind.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(FDir)) {
            names.push_back(Utf8(entry.path().filename()));
        }
        // Directory iteration has no set order, so the names are sorted to compare with a fixed
        // list.
        std::sort(names.begin(), names.end());
        return names;
    }
    fs::path FDir;
};

TEST_F(AtomicFileTest, WritesANewFileAndReplacesAnOldOne) {
    const fs::path target = FDir / u8"Опросный лист.pdf";
    // The explicit length keeps the bytes after the embedded zero, where a plain C string would
    // end. The literal has 11 characters, so 12 also takes in its closing zero, and the whole
    // content is 100012 bytes.
    const std::string bytes = std::string("%PDF-1.5\n\0\xFF", 12) + std::string(100000, 'x');
    EXPECT_EQ(WriteFileAtomically(target, bytes), std::nullopt);
    EXPECT_EQ(ReadAll(target), bytes);

    // Much shorter than the first content, so any tail left from the old file would show up in the
    // comparison.
    EXPECT_EQ(WriteFileAtomically(target, "second"), std::nullopt);
    EXPECT_EQ(ReadAll(target), "second");

    EXPECT_EQ(WriteFileAtomically(target, ""), std::nullopt);
    EXPECT_EQ(ReadAll(target), "");
    // Exactly one name may remain after three saves; the escapes spell the target's name in UTF-8.
    EXPECT_EQ(Entries(),
              std::vector<std::string>{"\xD0\x9E\xD0\xBF\xD1\x80\xD0\xBE\xD1\x81\xD0\xBD\xD1\x8B\xD0\xB9 "
                                       "\xD0\xBB\xD0\xB8\xD1\x81\xD1\x82.pdf"});
}

// A fault leaves no file behind, keeps whatever was there, and says in Russian which path failed and why.
TEST_F(AtomicFileTest, FaultsAreReportedByPathAndReason) {
    WriteAll(FDir / "plain.txt", "keep");
    fs::create_directory(FDir / "folder");
    WriteAll(FDir / "folder" / "inside.txt", "keep too");
    struct TCase {
        fs::path Target;
        std::string Reason;
    };
    // One case each for a missing parent folder, a regular file used as a folder, and a target
    // that is itself a folder.
    const TCase cases[] = {
        {FDir / "missing" / "a.pdf", "папка не существует"},
        {FDir / "plain.txt" / "a.pdf", "часть пути не является папкой"},
        {FDir / "folder", "по этому пути находится папка"},
    };
    for (const TCase& c : cases) {
        const std::optional<std::string> error = WriteFileAtomically(c.Target, "new");
        ASSERT_TRUE(error.has_value()) << Utf8(c.Target);
        EXPECT_EQ(*error, "Не удалось сохранить файл «" + Utf8(c.Target) + "»: " + c.Reason + ".");
    }
    EXPECT_EQ(ReadAll(FDir / "plain.txt"), "keep");
    EXPECT_TRUE(fs::is_directory(FDir / "folder"));
    EXPECT_EQ(ReadAll(FDir / "folder" / "inside.txt"), "keep too");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"folder", "plain.txt"}));
    EXPECT_EQ(WriteFileAtomically("", "x"), "Не удалось сохранить файл «»: не указано имя файла.");
}

#ifndef _WIN32
// Permissions bind only a user other than root, so this case runs only then.
TEST_F(AtomicFileTest, ReadOnlyFolderKeepsTheExistingFile) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root may write into a read-only folder";
    }
    const fs::path target = FDir / "a.pdf";
    WriteAll(target, "old");
    // Only the write bits go. Read and search rights stay, so the old file can still be read
    // below.
    fs::permissions(FDir, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    EXPECT_EQ(WriteFileAtomically(target, "new"),
              "Не удалось сохранить файл «" + Utf8(target) + "»: нет прав на запись.");
    EXPECT_EQ(ReadAll(target), "old");
}
#endif

} // namespace
} // namespace rk38
