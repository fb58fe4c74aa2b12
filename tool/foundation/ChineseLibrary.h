// The text work of the Chinese-library download: which characters of the controller's descriptions
// the panel lacks, and which listed characters it already knows.
#pragma once

#include <QString>

namespace ChineseLibrary
{

// True for a character that takes two bytes in the system code page (GBK): a Chinese character.
// Characters GBK cannot hold count as single-byte, as the conversion makes them "?".
bool IsDoubleByte(QChar c);

// `strTemp` with every occurrence of the one-character text `search` removed.
QString StringCleaner(const QString& strTemp, const QString& search);

// Appends to `list` every double-byte character of `description` that is neither in `known` nor in
// `list` yet, in order. `skipNumeric` also skips characters that count as digits (repeaters).
void AppendMissing(QString& list, const QString& description, const QString& known, bool skipNumeric = false);

// The characters of `list` that occur in `known`, in list order, as often as they occur in the list.
QString ExistingCharacters(const QString& list, const QString& known);

} // namespace ChineseLibrary
