#pragma once

// File copy and delete with the behaviour the programs rely on: no confirmation, an existing
// target is replaced, missing target folders are created, and the outcome is returned (true
// on success; on failure *error, when given, holds the reason). Nothing throws.

#include <filesystem>
#include <system_error>

namespace shell
{

// Copies source to target.
// - target an existing folder: source (file or folder) is copied into it under its own name.
// - otherwise source is copied to the path target, whose missing folders are created.
// - a file is written through ReplaceCopy (temporary file + rename), so an existing target
//   file is replaced whole or not at all; a folder is copied with everything under it, files
//   already there replaced.
// Fails (false) when source does not exist, when the copy would land on source itself or
// inside the folder being copied (nothing is touched then), or when anything cannot be read or
// written.
bool CopyPath(const std::filesystem::path& source, const std::filesystem::path& target,
    std::error_code* error = nullptr);

// What the name of ReplaceCopy's temporary file starts with: the file is named this prefix, the
// target's name, a dot and six letters or digits, in the target's folder. No other program
// writes names that start so, which tells a copy cut off by a killed program or a power cut
// from anybody else's files.
inline constexpr char kTemporaryCopyPrefix[] = ".qelcfg-copy-";

// Copies the file source to the file path target by writing a temporary file in the target's
// folder and renaming it over target: the old target stays whole until the new copy is
// complete, and nothing is left behind on failure. The target's folder must exist. Fails
// when source is not a readable regular file, target is a folder, or both name the same file.
bool ReplaceCopy(const std::filesystem::path& source, const std::filesystem::path& target,
    std::error_code* error = nullptr);

// Deletes the file or folder (with everything under it) at path, permanently. Fails when
// nothing exists at path or it cannot be removed.
bool DeletePath(const std::filesystem::path& path, std::error_code* error = nullptr);

// True when a and b name the same existing file or folder (links, "..", "." and repeated
// separators resolved); for paths that do not exist, true when their normalised absolute
// forms are equal. Empty paths are never the same as anything.
bool SamePath(const std::filesystem::path& a, const std::filesystem::path& b);

} // namespace shell
