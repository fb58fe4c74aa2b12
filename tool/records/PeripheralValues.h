// Conversions of the peripheral records' properties: a property keeps a field of fixed type and takes
// any value (a number, a text, a database field), converted the way the records' callers pass them:
// numbers and numeric texts rounded half to even and range-checked, True as -1, texts from numbers in
// plain decimal. A value that does not convert (Null, a text that is no number, a number out of range)
// is refused: Assign answers false and leaves the field as it was.
#pragma once

#include "Recordset.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>
#include <type_traits>

namespace peripherals
{

std::optional<long long> ToWholeNumber(const QVariant& v);
std::optional<QString> ToText(const QVariant& v);
std::optional<bool> ToBool(const QVariant& v);

// `error` receives the reason of a refusal: "Invalid use of Null", "Type mismatch" or "Overflow".
bool Assign(std::uint8_t& field, const QVariant& v, QString* error = nullptr);
bool Assign(std::int16_t& field, const QVariant& v, QString* error = nullptr);
bool Assign(std::int32_t& field, const QVariant& v, QString* error = nullptr);
bool Assign(bool& field, const QVariant& v, QString* error = nullptr);
bool Assign(QString& field, const QVariant& v, QString* error = nullptr);

// Reads column `name` of the current row of `rs` into `field`. A missing column or a value that does not
// convert writes the "数据库错误:" line and answers false (the field keeps its value); a Null text
// column reads as an empty text.
template <typename T> bool ReadColumn(const Recordset& rs, const QString& name, T& field);
// Writes `value` into column `name` of the current row (an empty text as "", never Null); a failure
// writes the "数据库错误:" line.
bool WriteColumn(Recordset& rs, const QString& name, const QVariant& value);

// A whole number with at least `digits` digits, zero-filled in front (Format(n, "000")).
QString FormatDigits(long long n, int digits);

// The text with every Tab and every space removed.
QString RemoveBlanks(const QString& s);

// Writes a line to the message window.
void WriteMessageLine(const QString& line);
// Writes "数据库错误:" + the description to the message window.
void ReportDatabaseError(const QString& description);

template <typename T> bool ReadColumn(const Recordset& rs, const QString& name, T& field)
{
    const std::optional<QVariant> v = rs.Field(name);
    QString error;
    if (!v) {
        error = QStringLiteral("Item not found in this collection: ") + name;
    } else if constexpr (std::is_same_v<T, QString>) {
        // A text column left empty by another writer reads as an empty text.
        if (v->isNull()) {
            field = QString();
            return true;
        }
        if (Assign(field, *v, &error))
            return true;
    } else if (Assign(field, *v, &error)) {
        return true;
    }
    ReportDatabaseError(error);
    return false;
}

} // namespace peripherals
