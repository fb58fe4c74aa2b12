// Conversions of the record properties: a property keeps a field of fixed type and takes any value,
// converted to that type the way the records' callers expect (numbers and numeric texts rounded half
// to even and range-checked, True as -1, texts from numbers in plain decimal). A value that does not
// convert (a null, a text that is no number, a number out of range) is refused: the conversion answers
// nullopt and, when asked, the reason ("Overflow", "Type mismatch", "Invalid use of Null").
#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

namespace RecordValue
{

// A whole number from any numeric value or numeric text, rounded half to even.
std::optional<long long> ToWholeNumber(const QVariant& v, QString* error = nullptr);
std::optional<std::uint8_t> ToUInt8(const QVariant& v, QString* error = nullptr);
std::optional<std::int16_t> ToInt16(const QVariant& v, QString* error = nullptr);
std::optional<std::int32_t> ToInt32(const QVariant& v, QString* error = nullptr);
std::optional<bool> ToBool(const QVariant& v, QString* error = nullptr);
std::optional<QString> ToText(const QVariant& v, QString* error = nullptr);

// Assigns the converted value to `field`; false (field unchanged) when the value does not convert.
bool Assign(std::uint8_t& field, const QVariant& v, QString* error = nullptr);
bool Assign(std::int16_t& field, const QVariant& v, QString* error = nullptr);
bool Assign(std::int32_t& field, const QVariant& v, QString* error = nullptr);
bool Assign(bool& field, const QVariant& v, QString* error = nullptr);
bool Assign(QString& field, const QVariant& v, QString* error = nullptr);

// A whole number with at least `digits` digits, zero-filled in front (Format(n, "000")).
QString FormatDigits(long long n, int digits);

} // namespace RecordValue
