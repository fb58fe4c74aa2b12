// A whole .xlsx workbook to or from memory, through the streaming XlsxWriter and XlsxReader: for
// small workbooks and for tests (the export and the import stream their sheets instead).
#pragma once

#include "Workbook.h"

#include <QString>
#include <optional>

namespace XlsxFile
{
// Writes `book` to `path`. False with the reason in *error (the path then keeps what it held).
bool Write(const Workbook& book, const QString& path, QString* error);
// Reads the workbook at `path`; nullopt with the reason in *error (not a zip, not a workbook, damaged,
// too large).
std::optional<Workbook> Read(const QString& path, QString* error);
} // namespace XlsxFile
