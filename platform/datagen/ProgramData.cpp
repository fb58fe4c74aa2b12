/*
 * Produces the program folder's data files in a fixed sequence: icon folder, font, known-character
 * file, icons. The font step reads the glyph source first, keeping just the glyphs for GB2312
 * characters. The first failing step fills `error` and ends the run; files written before it stay,
 * and `summary` is set only when all steps succeed.
 */
#include "ProgramData.h"

#include "DeviceIcons.h"
#include "Hzk16Font.h"
#include "KnownCharacters.h"

#include <QSaveFile>
#include <QString>
#include <system_error>

namespace datagen
{

namespace
{

    bool WriteWholeFile(
        const std::filesystem::path& path, const char* data, std::size_t size, std::string& error)
    {
        // Written beside the target and renamed over it: a reader never sees half a file.
        QSaveFile file(QString::fromStdString(path.string()));
        // A short write counts as a failure too, and without the commit the target keeps its old
        // content.
        if (!file.open(QIODevice::WriteOnly) || file.write(data, static_cast<qint64>(size)) != qint64(size)
            || !file.commit()) {
            error = "cannot write " + path.string() + ": " + file.errorString().toStdString();
            return false;
        }
        return true;
    }

} // namespace

bool GenerateProgramData(const std::filesystem::path& programFolder, const std::filesystem::path& unifontHex,
    std::string& summary, std::string& error)
{
    std::error_code ec;
    const std::filesystem::path iconFolder = programFolder / kDeviceIconFolder;
    // Creates missing parents as well, so this also provides the program folder for the files
    // below. A folder that already exists is no error.
    std::filesystem::create_directories(iconFolder, ec);
    if (ec) {
        error = "cannot create " + iconFolder.string() + ": " + ec.message();
        return false;
    }

    std::map<char32_t, UnifontGlyph> glyphs;
    if (!LoadUnifont(unifontHex, Gb2312Characters(), glyphs, error))
        return false;
    Hzk16Counts counts;
    const std::vector<uint8_t> font = BuildHzk16(glyphs, counts);
    if (!WriteWholeFile(
            programFolder / kHzk16FileName, reinterpret_cast<const char*>(font.data()), font.size(), error))
        return false;

    const std::string known = KnownCharacterFileContent();
    if (!WriteWholeFile(programFolder / kKnownCharacterFileName, known.data(), known.size(), error))
        return false;

    QString iconError;
    if (!WriteDeviceIcons(QString::fromStdString(iconFolder.string()), iconError)) {
        error = iconError.toStdString();
        return false;
    }

    // The known-character count leaves out the two bytes of CR LF and takes two bytes per
    // character: 10 bytes would give (10 - 2) / 2 = 4.
    summary = std::string(kHzk16FileName) + ": " + std::to_string(counts.assigned) + " characters, "
        + std::to_string(counts.missing) + " without a glyph; " + kKnownCharacterFileName + ": "
        + std::to_string((known.size() - 2) / 2) + " characters; " + std::to_string(kDeviceIconCount)
        + " device-type icons";
    return true;
}

} // namespace datagen
