/*
 * Takes a peripheral record's row through its write: BeginRowWrite, then WriteColumn for the
 * columns, then FinishRowWrite; DeleteRowIfAny stands alone. A successful BeginRowWrite leaves the
 * recordset open, so the caller must go on to FinishRowWrite even when a column failed, passing
 * that verdict in `written`.
 */
#include "PeripheralValues.h"

#include "ClsDatabase.h"
#include "FrmMsgBox.h"

namespace peripherals
{

bool WriteColumn(Recordset& rs, const QString& name, const QVariant& value)
{
    QString error;
    if (RecordRow::Write(rs, { { name, value } }, error))
        return true;
    RecordRow::Report(error);
    return false;
}

bool BeginRowWrite(ClsDatabase& db, Recordset& rs, int rows)
{
    // Only a count of exactly 0 adds a row; a negative count stays on the current one, whereas
    // DeleteRowIfAny deletes nothing for it.
    if (rows != 0 || rs.AddNew())
        return true;
    RecordRow::Report(rs.LastError());
    db.CloseRecordSet(rs);
    return false;
}

bool FinishRowWrite(ClsDatabase& db, Recordset& rs, bool written)
{
    if (!written || !rs.Update()) {
        if (written)
            RecordRow::Report(rs.LastError());
        // Drops the pending column values before the close, after a failed column as well as a
        // failed Update.
        rs.CancelUpdate();
        db.CloseRecordSet(rs);
        return false;
    }
    db.CloseRecordSet(rs);
    return true;
}

bool DeleteRowIfAny(ClsDatabase& db, Recordset& rs, int rows)
{
    bool ok = true;
    if (rows > 0 && !rs.Delete()) {
        RecordRow::Report(rs.LastError());
        ok = false;
    }
    db.CloseRecordSet(rs);
    return ok;
}

QString RemoveBlanks(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s)
        if (c != QLatin1Char('\t') && c != QLatin1Char(' '))
            out.append(c);
    return out;
}

void WriteMessageLine(const QString& line)
{
    FrmMsgBox::WriteLine(line);
}

} // namespace peripherals
