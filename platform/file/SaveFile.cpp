/*
 * Checks a path, follows its symbolic links, and hands the real work to the operating system's
 * half through SaveTarget and ReadNative. Those calls report a TFailure, a fault with a code and a
 * note; here it becomes a TError whose Russian message names the path the caller gave, not the
 * link's target. The file also holds what that half borrows: temporary names, the test probe and
 * the lock that makes saves take turns.
 */
#include "platform/file/SaveFile.h"

#include "platform/file/SaveFileNative.h"
#include "platform/text/Hex.h"
#include "platform/text/TextRules.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <random>

namespace rk38 {

namespace fs = std::filesystem;

namespace file {

namespace {

// With no default label, a compiler that warns about unhandled enumerators points here when TFault
// grows. Only Other leaves the switch and shows the number.
std::string ReasonText(TFault AFault, unsigned long ACode) {
    switch (AFault) {
    case TFault::NoName:
        return "не указано имя файла";
    case TFault::TrailingSeparator:
        return "путь оканчивается разделителем папок, а не именем файла";
    case TFault::MissingFolder:
        return "папка не существует";
    case TFault::MissingFile:
        return "файл не существует";
    case TFault::FolderRefusesFiles:
        return "в этой папке нельзя создавать файлы";
    case TFault::NotAFolder:
        return "часть пути не является папкой";
    case TFault::IsAFolder:
        return "по этому пути находится папка";
    case TFault::NoPermission:
        return "нет прав на запись";
    case TFault::NoReadPermission:
        return "нет прав на чтение";
    case TFault::ReadOnlyFile:
        return "файл защищён от записи (только для чтения)";
    case TFault::ReadOnlyFileSystem:
        return "файловая система доступна только для чтения";
    case TFault::WriteProtected:
        return "диск защищён от записи";
    case TFault::DiskFull:
        return "недостаточно места на диске";
    case TFault::QuotaExceeded:
        return "превышена дисковая квота";
    case TFault::FileTooLarge:
        return "файл слишком велик для этой файловой системы";
    case TFault::Busy:
        return "файл занят другой программой";
    case TFault::NameTooLong:
        return "слишком длинное имя файла";
    case TFault::BadName:
        return "недопустимое имя файла";
    case TFault::LinkLoop:
        return "символические ссылки образуют цикл";
    case TFault::NoReader:
        return "канал не открыт на чтение ни одной программой";
    case TFault::ReaderGone:
        return "читающая программа закрыла канал";
    case TFault::SocketRefused:
        return "сокет не принимает соединений";
    case TFault::NotRegularFile:
        return "это не обычный файл, а канал, устройство или сокет";
    case TFault::InputOutput:
        return "ошибка ввода-вывода";
    case TFault::Other:
        break;
    }
    return "системная ошибка " + std::to_string(ACode);
}

std::string PathText(const fs::path& APath) {
    const std::u8string text = APath.u8string();
    return std::string(text.begin(), text.end());
}

// The note follows the full stop directly, so a non-empty note has to begin with its own space.
TError SaveMessage(const fs::path& APath, const TFailure& AFailure) {
    return {"Не удалось сохранить файл " + Quoted(PathText(APath)) + ": " +
            ReasonText(AFailure.Fault, AFailure.Code) + "." + std::string(AFailure.Note)};
}

TError ReadMessage(const fs::path& APath, const TFailure& AFailure) {
    return {"Не удалось прочитать файл " + Quoted(PathText(APath)) + ": " +
            ReasonText(AFailure.Fault, AFailure.Code) + "."};
}

// Bounds the walk so that links pointing at each other end in an error. A chain of 39 links still
// resolves; with 40, the last pass is spent on the last link and LinkLoop is returned.
constexpr int MaxLinkHops = 40;

// Null means that no probe is set. Atomic, so it can be set while another thread is saving.
std::atomic<TSaveProbe> GProbe{nullptr};

// Follows only the last component of the path; links among its folders are left to the system. The
// caller gets the final path, so the temporary file goes beside the real file and the link itself
// is not replaced.
TExpected<TTarget, TFailure> ResolveLinks(const fs::path& APath) {
    fs::path p = APath;
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(p, ec);
        // A missing path, or a fault on the way to it, comes out truly when the file is created.
        if (!fs::is_symlink(status))
            return TTarget{p, false};
        // Returns the path as given rather than p: the text of a descriptor link may not be a
        // usable path, so the system has to follow it when the file is opened.
        if (IsDescriptorLink(p))
            return TTarget{APath, true};
        const fs::path link = fs::read_symlink(p, ec);
        if (ec)
            return TFailure{TFault::Other, static_cast<unsigned long>(ec.value()), {}};
        // A relative link counts from the folder holding the link, not from the current one: /a/b
        // pointing to "c" gives /a/c.
        p = link.is_absolute() ? link : p.parent_path() / link;
    }
    return TFailure{TFault::LinkLoop, 0, {}};
}

} // namespace

fs::path TempNameIn(const fs::path& AFolder) {
    static std::mutex guard;
    static std::mt19937_64 random{std::random_device{}()};
    std::uint64_t value = 0;
    {
        // The generator's state is shared by all threads, so drawing from it is guarded; the name
        // is built after the lock is released.
        const std::lock_guard<std::mutex> lock(guard);
        value = random();
    }
    // The name has 6 + 12 + 4 = 22 characters, so a target name near the system's length limit
    // does not make it too long.
    std::string name = ".rk38-";
    AppendHex(name, value, 12, THexCase::Lower);
    name += ".tmp";
    return AFolder.empty() ? fs::path(name) : AFolder / name;
}

void Probe(const fs::path& ATemp) {
    // Loaded once, so a probe cleared by another thread between the test and the call cannot lead
    // to a call through null.
    if (const TSaveProbe probe = GProbe.load())
        probe(ATemp);
}

// Every call returns the same mutex, created on first use.
std::mutex& SaveLock() {
    static std::mutex lock;
    return lock;
}

} // namespace file

using namespace file;

TExpected<void> SaveFile(const std::filesystem::path& APath, std::string_view ABytes) {
    if (APath.empty())
        return SaveMessage(APath, {TFault::NoName, 0, {}});
    if (!APath.has_filename()) {
        std::error_code ec;
        // The ec overload does not throw; a missing path simply gives false. So "out/" is reported
        // as a folder if it exists and as a trailing separator if not.
        const bool folder = fs::is_directory(APath, ec);
        return SaveMessage(APath, {folder ? TFault::IsAFolder : TFault::TrailingSeparator, 0, {}});
    }
    const TExpected<TTarget, TFailure> target = ResolveLinks(APath);
    if (!target)
        return SaveMessage(APath, target.error());
    // The links are already resolved here, so a link changed from now on does not redirect this
    // save.
    if (const TStep saved = SaveTarget(*target, ABytes); !saved)
        return SaveMessage(APath, saved.error());
    return {};
}

TExpected<std::string> ReadFileLimited(const std::filesystem::path& APath, std::size_t AMaxBytes,
                                       TReadFrom AFrom) {
    if (APath.empty())
        return ReadMessage(APath, {TFault::NoName, 0, {}});
    // Links are not resolved beforehand for a read, since nothing is renamed.
    TExpected<std::string, TFailure> text = ReadNative(APath, AMaxBytes, AFrom);
    if (!text)
        return ReadMessage(APath, text.error());
    // The result has another error type than text, so the string is moved out of it instead of
    // being copied.
    return std::move(*text);
}

bool IsStandardOutput(const std::filesystem::path& APath) {
    return !APath.empty() && SameAsStandardOutput(APath);
}

// Passing nullptr turns the probe off again.
void SetSaveProbe(TSaveProbe AProbe) {
    GProbe.store(AProbe);
}

} // namespace rk38
