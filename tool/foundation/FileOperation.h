// Copy and delete of files and folders without confirmation; each answers true on success.
#pragma once

#include <QString>

namespace FileOperation
{

// Deletes the file or folder at `path`.
bool DeletePath(const QString& path);
// Copies `source` to `target`, creating missing folders.
bool CopyPath(const QString& source, const QString& target);

} // namespace FileOperation
