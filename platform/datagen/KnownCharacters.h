#pragma once

#include <string>

namespace datagen
{

// The level-1 hanzi of GB2312 in code order, as code-page (GBK) bytes, two per character.
std::string Level1HanziGbk();

// The default known-character file qelhzk.txt: one line holding the characters the panel
// has built in (the level-1 hanzi), in the host's code page, ended by CR LF. The tool takes
// the first comma-separated item of the file, so the line holds no comma and no quote.
std::string KnownCharacterFileContent();

} // namespace datagen
