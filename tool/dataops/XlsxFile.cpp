/*
 * Passes a whole workbook between memory and a .xlsx path; reading opens a streaming reader, fills
 * a Workbook from it and returns nullopt when either step fails.
 */
#include "XlsxFile.h"

#include "XlsxReader.h"
#include "XlsxWriter.h"

namespace XlsxFile
{

bool Write(const Workbook& book, const QString& path, QString* error)
{
    XlsxWriter writer(book, path);
    return writer.Commit(error);
}

std::optional<Workbook> Read(const QString& path, QString* error)
{
    const std::unique_ptr<XlsxReader> reader = XlsxReader::Open(path, error);
    if (!reader)
        return std::nullopt;
    Workbook book;
    if (!reader->ReadAll(book, error))
        return std::nullopt;
    return book;
}

} // namespace XlsxFile
