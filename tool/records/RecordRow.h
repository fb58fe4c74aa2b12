// Reading and writing the current row of a recordset for the records: a column read converts to the
// field's type (a Null or a missing column is an error), a column write stops at the first failure;
// the error text is what the records report after "数据库错误:".
#pragma once

#include "Recordset.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace RecordRow
{

bool Read(const Recordset& rs, const QString& column, std::uint8_t& field, QString& error);
bool Read(const Recordset& rs, const QString& column, std::int16_t& field, QString& error);
bool Read(const Recordset& rs, const QString& column, std::int32_t& field, QString& error);
bool Read(const Recordset& rs, const QString& column, bool& field, QString& error);
bool Read(const Recordset& rs, const QString& column, QString& field, QString& error);

// As Read, but a Null column leaves `field` as it is: a record loaded from the row keeps its default
// there.
template <typename Field>
bool ReadUnlessNull(const Recordset& rs, const QString& column, Field& field, QString& error)
{
    const std::optional<QVariant> value = rs.Field(column);
    if (value && value->isNull())
        return true;
    return Read(rs, column, field, error);
}

// Writes the columns in the order given.
bool Write(Recordset& rs, std::initializer_list<std::pair<QString, QVariant>> columns, QString& error);

// Writes "数据库错误:" + description to the message window.
void Report(const QString& description);

} // namespace RecordRow
