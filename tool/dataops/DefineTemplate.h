// The definition workbook's template, data/define under the program folder: the nine sheets in
// workbook order with their captions, headings and text-formatted columns (the file's own comment
// gives its form). The export starts every workbook from it; the import checks headings against it.
#pragma once

#include "Workbook.h"

#include <QString>
#include <optional>

namespace DefineTemplate
{
// Program folder + "/data/define".
QString DefaultPath();
// The template as a workbook; nullopt with the reason in *error when it is missing or malformed.
std::optional<Workbook> Load(const QString& path, QString* error);
} // namespace DefineTemplate
