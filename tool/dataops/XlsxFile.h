// Reading and writing .xlsx workbooks without a spreadsheet program.
//  - Write: libxlsxwriter in constant-memory mode, rows in order; codes and other text cells are
//    string cells, the template's text columns are formatted as text. The file is written under a
//    temporary name in the target's folder and renamed over the target only when it is complete, so a
//    failed or cancelled export never leaves a half-written workbook (nor destroys an older one).
//  - Read: the zip container through minizip, the workbook's sheet list, shared strings and sheet
//    cells through QXmlStreamReader. Numbers come back as their decimal text, booleans as 0/1, inline
//    and formula strings as their text.
#pragma once

#include "Workbook.h"

#include <QString>
#include <optional>

namespace XlsxFile
{
// Entries larger than this (uncompressed) are refused: no workbook of a controller comes near it.
inline constexpr long long kMaxEntryBytes = 64LL * 1024 * 1024;

// Writes `book` to `path`. False with the reason in *error.
bool Write(const Workbook& book, const QString& path, QString* error);
// Reads the workbook at `path`; nullopt with the reason in *error (not a zip, not a workbook, damaged,
// too large).
std::optional<Workbook> Read(const QString& path, QString* error);
} // namespace XlsxFile
