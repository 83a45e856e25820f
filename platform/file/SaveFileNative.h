#pragma once
// What SaveFile.cpp shares with the operating system's half of the file layer (SaveFilePosix.cpp or
// SaveFileWindows.cpp, one of which is built): the faults a save or a read can meet, and the calls each
// half provides. Internal to platform/file; the rest of the program includes SaveFile.h only.

#include "platform/base/Expected.h"
#include "platform/file/SaveFile.h"

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

namespace rk38::file {

enum class TFault {
    NoName,
    TrailingSeparator,
    MissingFolder,
    MissingFile,
    FolderRefusesFiles,
    NotAFolder,
    IsAFolder,
    NoPermission,
    NoReadPermission,
    ReadOnlyFile,
    ReadOnlyFileSystem,
    WriteProtected,
    DiskFull,
    QuotaExceeded,
    FileTooLarge,
    Busy,
    NameTooLong,
    BadName,
    LinkLoop,
    NoReader,
    ReaderGone,
    SocketRefused,
    NotRegularFile,
    InputOutput,
    Other,
};

// What went wrong, and whether the old contents of the file may have been hurt by then.
struct TFailure {
    TFault Fault = TFault::Other;
    unsigned long Code = 0;
    std::string_view Note; // said after the reason, or empty
};

// A step of a save: done, or the failure that stopped it.
using TStep = TExpected<void, TFailure>;

// The failure AStep reports, with ANote said after its reason.
inline TStep WithNote(const TStep& AStep, std::string_view ANote) {
    if (AStep)
        return AStep;
    return TFailure{AStep.error().Fault, AStep.error().Code, ANote};
}

inline constexpr std::string_view InPlaceNote =
    " Файл перезаписывался на месте, так как в его папке нельзя создать временный файл; "
    "его прежнее содержимое могло быть испорчено.";
inline constexpr std::string_view DirectNote =
    " Файл перезаписывался на месте; его прежнее содержимое могло быть испорчено.";

inline constexpr int CreateAttempts = 16;

// The file a path stands for once its symbolic links are followed, resolved once.
struct TTarget {
    std::filesystem::path Path;
    bool Descriptor = false; // a link to a descriptor of a process (/dev/stdout): written as it is
};

// ---- Provided by SaveFile.cpp -----------------------------------------------------------------------

// A short name beside the target that no other writer uses, whatever the length of the target's name.
std::filesystem::path TempNameIn(const std::filesystem::path& AFolder);
// Calls the test probe (SetSaveProbe), if any, with the temporary file's path.
void Probe(const std::filesystem::path& ATemp);
// Held while a temporary file exists: the signal handlers know of one temporary file.
std::mutex& SaveLock();

// ---- Provided by the operating system's half --------------------------------------------------------

// True when APath is a link to an open descriptor of a process (/proc/<pid>/fd/<n>).
bool IsDescriptorLink(const std::filesystem::path& APath);
// Saves ABytes to the resolved target as SaveFile describes.
TStep SaveTarget(const TTarget& ATarget, std::string_view ABytes);
// The whole file, at most AMaxBytes + 1 bytes; with TReadFrom::RegularFile only from a regular file.
TExpected<std::string, TFailure> ReadNative(const std::filesystem::path& APath, std::size_t AMaxBytes,
                                            TReadFrom AFrom);
// True when APath is the file that standard output writes to.
bool SameAsStandardOutput(const std::filesystem::path& APath);

} // namespace rk38::file
