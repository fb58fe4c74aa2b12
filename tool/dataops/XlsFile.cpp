/*
 * Reads a whole .xls file into a Workbook through libfreexl. Read tests size, signature, password
 * protection and sheet count before it touches a cell, then goes sheet by sheet: a sheet must be
 * made the active one before its dimensions and cells can be asked for. Failures return nullopt
 * with a reason in *error, so no half-read workbook reaches the caller.
 */
#include "XlsFile.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <freexl.h>
#include <memory>

namespace
{

// The signature of a compound document.
const QByteArray kCompoundSignature = QByteArray::fromHex("d0cf11e0a1b11ae1");

// A cell without usable text, such as an empty one, gives an empty string, which Read takes as
// nothing to store.
QString cellText(const FreeXL_CellValue& value)
{
    switch (value.type) {
    case FREEXL_CELL_INT:
        return QString::number(value.value.int_value);
    case FREEXL_CELL_DOUBLE: {
        const double d = value.value.double_value;
        // Below 1e15 the cast to long long is exact: 12.0 becomes "12". Larger, fractional and
        // non-finite values take the line below, where 15 digits turn 0.30000000000000004 into
        // "0.3".
        if (std::isfinite(d) && std::floor(d) == d && std::fabs(d) < 1e15)
            return QString::number(static_cast<long long>(d));
        return QString::number(d, 'g', 15);
    }
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return value.value.text_value ? QString::fromUtf8(value.value.text_value) : QString();
    default:
        return QString();
    }
}

// libfreexl hands dates and times over as text, so their kind has to come from the cell type here.
CellKind cellKind(const FreeXL_CellValue& value)
{
    switch (value.type) {
    case FREEXL_CELL_INT:
    case FREEXL_CELL_DOUBLE:
        return CellKind::Number;
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return CellKind::Date;
    default:
        return CellKind::Text;
    }
}

struct Closer {
    void operator()(const void* handle) const { freexl_close(handle); }
};

} // namespace

namespace XlsFile
{

bool IsXls(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(kCompoundSignature.size()) == kCompoundSignature;
}

std::optional<Workbook> Read(const QString& path, QString* error)
{
    const QString damaged = QStringLiteral("Excel工作簿已损坏");
    if (QFileInfo(path).size() > kMaxFileBytes) {
        *error = QStringLiteral("Excel工作簿过大");
        return std::nullopt;
    }
    if (!IsXls(path)) {
        *error = QStringLiteral("文件不是Excel工作簿(.xls)");
        return std::nullopt;
    }
    const void* raw = nullptr;
    if (freexl_open(QFile::encodeName(path).constData(), &raw) != FREEXL_OK) {
        // The handle is not yet owned by the unique_ptr, so a failed open that still set it is
        // closed by hand.
        if (raw)
            freexl_close(raw);
        *error = damaged;
        return std::nullopt;
    }
    // From here on every return closes the file.
    const std::unique_ptr<const void, Closer> handle(raw);
    unsigned int info = 0;
    if (freexl_get_info(raw, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED) {
        *error = QStringLiteral("Excel工作簿有密码保护");
        return std::nullopt;
    }
    unsigned int sheets = 0;
    if (freexl_get_info(raw, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK) {
        *error = damaged;
        return std::nullopt;
    }
    Workbook book;
    for (unsigned int s = 0; s < sheets; ++s) {
        const auto index = static_cast<unsigned short>(s);
        const char* name = nullptr;
        unsigned int rows = 0;
        unsigned short cols = 0;
        if (freexl_get_worksheet_name(raw, index, &name) != FREEXL_OK
            || freexl_select_active_worksheet(raw, index) != FREEXL_OK
            || freexl_worksheet_dimensions(raw, &rows, &cols) != FREEXL_OK) {
            *error = damaged;
            return std::nullopt;
        }
        WorkbookSheet& sheet = book.AddSheet(name ? QString::fromUtf8(name) : QString());
        for (unsigned int r = 0; r < rows; ++r)
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue value {};
                if (freexl_get_cell_value(raw, r, c, &value) != FREEXL_OK) {
                    *error = damaged;
                    return std::nullopt;
                }
                const QString text = cellText(value);
                if (text.isEmpty())
                    continue;
                // libfreexl counts rows and columns from 0, a workbook from 1: r = 0, c = 2 is
                // stored as row 1, column 3.
                sheet.SetText(static_cast<int>(r + 1), c + 1, text);
                sheet.SetKind(static_cast<int>(r + 1), c + 1, cellKind(value));
            }
    }
    return book;
}

} // namespace XlsFile
