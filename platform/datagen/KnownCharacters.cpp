/*
 * Strings together the two-byte codes of the assigned cells in the level-1 zones, skipping empty
 * cells, and adds the line end for the file.
 */
#include "KnownCharacters.h"

#include "Gb2312.h"

namespace datagen
{

std::string Level1HanziGbk()
{
    std::string text;
    for (int zone = kLevel1FirstZone; zone <= kLevel1LastZone; ++zone)
        for (int position = 1; position <= kGbPositions; ++position)
            if (Gb2312CellToUnicode(zone, position))
                text += Gb2312CellBytes(zone, position);
    return text;
}

std::string KnownCharacterFileContent()
{
    return Level1HanziGbk() + "\r\n";
}

} // namespace datagen
