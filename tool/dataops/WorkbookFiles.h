// Opens a definition workbook file for the import, whichever format it has: an .xlsx workbook is read
// a row at a time as the import asks for its rows (XlsxReader), one of the older format whole
// (XlsFile). The format is told by the file's first bytes, not by its name.
#pragma once

#include "SheetIo.h"

#include <QString>
#include <memory>

namespace WorkbookFiles
{
// The workbook at `path`; nullptr with the reason in *error.
std::unique_ptr<WorkbookInput> OpenForReading(const QString& path, QString* error);
// Whether the file is a workbook of the older format. Such a workbook carries the headings of the
// program that made it, not those of this tool's template, so they are not checked.
bool OlderFormat(const QString& path);
} // namespace WorkbookFiles
