// Workbooks of the older Excel format (.xls, .xlt: BIFF in a compound document), as the earlier
// program and older spreadsheet programs wrote definition workbooks. They are read whole with libfreexl
// (read-only; such a file holds at most 65536 rows a sheet); the tool writes only .xlsx.
#pragma once

#include "Workbook.h"

#include <QString>
#include <optional>

namespace XlsFile
{
// Files larger than this are refused: no definition workbook comes near it.
constexpr long long kMaxFileBytes = 64LL * 1024 * 1024;

// Whether the file is a compound document (the older format), by its first bytes.
bool IsXls(const QString& path);
// Every sheet of the workbook at `path`, cells as text (whole numbers in plain digits); nullopt with
// the reason in *error (not a workbook, protected, damaged, too large).
std::optional<Workbook> Read(const QString& path, QString* error);
} // namespace XlsFile
