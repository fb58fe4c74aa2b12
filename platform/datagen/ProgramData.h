#pragma once

#include <filesystem>
#include <string>

namespace datagen
{

// File names in the program folder.
inline constexpr const char* kHzk16FileName = "Hzk16";
inline constexpr const char* kKnownCharacterFileName = "qelhzk.txt";
inline constexpr const char* kDeviceIconFolder = "Data/devico";

// Writes the generated data files into the program folder: the 16x16 font file from the
// unifont glyphs, the known-character file and the device-type icons. False with `error` set
// when a source cannot be read or a file cannot be written; `summary` says what was made.
bool GenerateProgramData(const std::filesystem::path& programFolder, const std::filesystem::path& unifontHex,
    std::string& summary, std::string& error);

} // namespace datagen
