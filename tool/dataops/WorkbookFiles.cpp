/*
 * Picks the reader by the same XlsFile::IsXls test that OlderFormat answers with, so both
 * functions agree on a file's format.
 */
#include "WorkbookFiles.h"

#include "Workbook.h"
#include "XlsFile.h"
#include "XlsxReader.h"

namespace WorkbookFiles
{

bool OlderFormat(const QString& path)
{
    return XlsFile::IsXls(path);
}

std::unique_ptr<WorkbookInput> OpenForReading(const QString& path, QString* error)
{
    // Anything IsXls does not recognise, a non-workbook included, goes to XlsxReader, which
    // supplies the result.
    if (!XlsFile::IsXls(path))
        return XlsxReader::Open(path, error);
    std::optional<Workbook> book = XlsFile::Read(path, error);
    if (!book)
        return nullptr;
    // The whole book is moved, not copied, into the object the caller owns.
    return std::make_unique<Workbook>(std::move(*book));
}

} // namespace WorkbookFiles
