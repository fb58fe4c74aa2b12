/*
 * Converts Qt strings to filesystem paths in the local file-name encoding and passes them to the
 * shell functions. An empty path answers false before any of these is called.
 */
#include "FileOperation.h"

#include "ShellFiles.h"

#include <QFile>

namespace FileOperation
{

namespace
{
    std::filesystem::path toPath(const QString& s)
    {
        return std::filesystem::path(QFile::encodeName(s).toStdString());
    }
} // namespace

bool DeletePath(const QString& path)
{
    return !path.isEmpty() && shell::DeletePath(toPath(path));
}

bool CopyPath(const QString& source, const QString& target)
{
    return !source.isEmpty() && !target.isEmpty() && shell::CopyPath(toPath(source), toPath(target));
}

} // namespace FileOperation
