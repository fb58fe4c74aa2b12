// Turns a project database of the current schema kept in an Access (.mdb) file, as the earlier
// Windows program left them, into the SQLite project file this program works on. The Access file is
// only read. The new file is built under a temporary name beside the target with the full current
// schema, every row of the project tables copied column by column (names compared without case;
// columns the file lacks keep their defaults, columns the schema lacks are left out), checked, and only
// then renamed over the target: a failed conversion leaves the target as it was.
#pragma once

#include <QString>

class LegacyTableSource;

namespace AccessProjectConverter
{
// Converts the open source into a SQLite project at `target`. False with the reason in *error.
bool Convert(const LegacyTableSource& source, const QString& target, QString* error = nullptr);
// Reads `accessFile` (see AccessFileReader) and converts it. False with the reason in *error.
bool ConvertFile(const QString& accessFile, const QString& target, QString* error = nullptr);
// Installs ConvertFile as the project database's converter for Access project files (restore of an
// .mdb file, and start-up with Project/QelFireSystem.mdb but no .db).
void Install();
} // namespace AccessProjectConverter
