#pragma once
// Whole-file writes that either replace the target completely or leave it as it was. This is the one
// place of the program that calls the operating system's file API directly.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace rk38 {

// Writes ABytes to a new temporary file beside APath, flushes it to the disk and only then renames it over
// APath. On any failure the temporary file is removed and an existing file at APath is left untouched.
// Returns nullopt on success, otherwise a Russian message that names APath and the reason (missing
// folder, no permission, disk full, ...).
std::optional<std::string> WriteFileAtomically(const std::filesystem::path& APath, std::string_view ABytes);

} // namespace rk38
