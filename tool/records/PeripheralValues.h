// Column reads and writes of the peripheral records over the shared property conversions
// (RecordValue) and row access (RecordRow): a failure is reported on the spot with the "数据库错误:"
// line, so the records only test the answer.
#pragma once

#include "RecordRow.h"
#include "RecordValue.h"
#include "Recordset.h"

#include <QString>
#include <QVariant>
#include <type_traits>

class ClsDatabase;

namespace peripherals
{

// Reads column `name` of the current row of `rs` into `field`. A missing column or a value that does not
// convert writes the "数据库错误:" line and answers false (the field keeps its value); a Null text
// column reads as an empty text.
template <typename T> bool ReadColumn(const Recordset& rs, const QString& name, T& field);
// Writes `value` into column `name` of the current row; a failure writes the "数据库错误:" line.
bool WriteColumn(Recordset& rs, const QString& name, const QVariant& value);

// The steps of writing one row that every peripheral record takes; each failure writes the
// "数据库错误:" line, and a step that answers false has closed the recordset.
// Stands on the row to write: the current one, or a new one when the query found none (`rows` 0).
bool BeginRowWrite(ClsDatabase& db, Recordset& rs, int rows);
// Ends the write: `written` tells whether every column write succeeded (a failed one has reported
// already); then updates the row and closes the recordset. True when the row reached the database.
bool FinishRowWrite(ClsDatabase& db, Recordset& rs, bool written);
// Deletes the current row when the query found one, then closes the recordset.
bool DeleteRowIfAny(ClsDatabase& db, Recordset& rs, int rows);

// The text with every Tab and every space removed.
QString RemoveBlanks(const QString& s);

// Writes a line to the message window.
void WriteMessageLine(const QString& line);

template <typename T> bool ReadColumn(const Recordset& rs, const QString& name, T& field)
{
    if constexpr (std::is_same_v<T, QString>) {
        // A text column left empty by another writer reads as an empty text.
        const std::optional<QVariant> v = rs.Field(name);
        if (v && v->isNull()) {
            field = QString();
            return true;
        }
    }
    QString error;
    if (RecordRow::Read(rs, name, field, error))
        return true;
    RecordRow::Report(error);
    return false;
}

} // namespace peripherals
