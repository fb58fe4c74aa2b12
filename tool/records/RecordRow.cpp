/*
 * Moves values between a recordset's current row and typed fields. The Read overloads share one
 * template that fetches the column and lets RecordValue convert it, so range and type rules live
 * there; the error text goes back to the caller, who decides whether to pass it to Report.
 */
#include "RecordRow.h"

#include "ClsDatabase.h"
#include "RecordValue.h"

namespace RecordRow
{

namespace
{

    template <typename T> bool read(const Recordset& rs, const QString& column, T& field, QString& error)
    {
        const std::optional<QVariant> value = rs.Field(column);
        if (!value) {
            // The recordset may give no reason of its own, so the column name is put in the text
            // to keep the report from being empty.
            error = rs.LastError().isEmpty() ? QStringLiteral("Item not found: ") + column : rs.LastError();
            return false;
        }
        QString why;
        if (!RecordValue::Assign(field, *value, &why)) {
            // The reason gets the column behind it: 300 read into an 8-bit field from column X
            // gives "Overflow (X)".
            error = why + QStringLiteral(" (") + column + QLatin1Char(')');
            return false;
        }
        return true;
    }

} // namespace

bool Read(const Recordset& rs, const QString& column, std::uint8_t& field, QString& error)
{
    return read(rs, column, field, error);
}

bool Read(const Recordset& rs, const QString& column, std::int16_t& field, QString& error)
{
    return read(rs, column, field, error);
}

bool Read(const Recordset& rs, const QString& column, std::int32_t& field, QString& error)
{
    return read(rs, column, field, error);
}

bool Read(const Recordset& rs, const QString& column, bool& field, QString& error)
{
    // A Null Yes/No column reads as false; any non-zero value as true.
    const std::optional<QVariant> value = rs.Field(column);
    // Caught here because the shared conversion refuses a Null. A missing column is not caught: it
    // falls through to read, which builds the error.
    if (value && value->isNull()) {
        field = false;
        return true;
    }
    return read(rs, column, field, error);
}

bool Read(const Recordset& rs, const QString& column, QString& field, QString& error)
{
    return read(rs, column, field, error);
}

bool Write(Recordset& rs, std::initializer_list<std::pair<QString, QVariant>> columns, QString& error)
{
    for (const auto& [name, value] : columns) {
        // Columns set before the failing one stay set in the row, so the caller has to cancel the
        // update.
        if (!rs.SetField(name, value)) {
            error = rs.LastError();
            return false;
        }
    }
    return true;
}

void Report(const QString& description)
{
    ClsDatabase::ReportError(description);
}

} // namespace RecordRow
