/*
 * Converts loosely typed values to the fixed types of record fields. Numeric targets go through
 * ToWholeNumber, which settles nulls, numeric texts and rounding, and then through toRange, which
 * checks the target's limits; ToBool and ToText have rules of their own. The Assign overloads sit
 * on top and touch the field only when the conversion gave a value.
 */
#include "RecordValue.h"

#include <QMetaType>
#include <cmath>
#include <limits>

namespace RecordValue
{

namespace
{

    const QString kOverflow = QStringLiteral("Overflow");
    const QString kTypeMismatch = QStringLiteral("Type mismatch");
    const QString kInvalidNull = QStringLiteral("Invalid use of Null");
    // A Boolean True taken as a number.
    constexpr long long kTrueAsNumber = -1;

    // Callers that want no reason pass nullptr, the default, so each failure path sets its text
    // through here.
    void setError(QString* error, const QString& text)
    {
        if (error)
            *error = text;
    }

} // namespace

std::optional<long long> ToWholeNumber(const QVariant& v, QString* error)
{
    // Tested before the type switch, since a typed Null would otherwise convert to 0 and pass for
    // a real value.
    if (!v.isValid() || v.isNull()) {
        setError(error, kInvalidNull);
        return std::nullopt;
    }
    double d = 0;
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool() ? kTrueAsNumber : 0;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return v.toLongLong();
    case QMetaType::ULong:
    case QMetaType::ULongLong: {
        const qulonglong u = v.toULongLong();
        // An unsigned value above the signed maximum would turn negative in the cast below.
        if (u > static_cast<qulonglong>(std::numeric_limits<long long>::max())) {
            setError(error, kOverflow);
            return std::nullopt;
        }
        return static_cast<long long>(u);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        d = v.toDouble();
        break;
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString s = v.toString().trimmed();
        bool ok = false;
        // Whole numbers are parsed as integers first, because a double is exact only up to 2^53:
        // "9007199254740993" would come out as 9007199254740992. Texts such as "2.5" or "1e3" fail
        // here and take the double path to 2 and 1000.
        const long long whole = s.toLongLong(&ok);
        if (ok)
            return whole;
        d = s.toDouble(&ok);
        if (!ok || s.isEmpty()) {
            setError(error, kTypeMismatch);
            return std::nullopt;
        }
        break;
    }
    default:
        setError(error, kTypeMismatch);
        return std::nullopt;
    }
    // Infinity and NaN, which a numeric text can also yield, have no whole number; NaN would also
    // slip through the range comparisons below, as both are false for it.
    if (!std::isfinite(d)) {
        setError(error, kOverflow);
        return std::nullopt;
    }
    // So 2.5 gives 2 and 3.5 gives 4.
    const double rounded = std::nearbyint(d); // the default rounding mode: half to even
    if (rounded < static_cast<double>(std::numeric_limits<long long>::min())
        || rounded > static_cast<double>(std::numeric_limits<long long>::max())) {
        setError(error, kOverflow);
        return std::nullopt;
    }
    return static_cast<long long>(rounded);
}

namespace
{

    // Narrows after rounding, so the limits apply to the rounded number: 255.4 fits an 8-bit field
    // as 255, while 255.5 rounds to 256 and overflows. True arrives as -1, which a signed field
    // takes and an unsigned one refuses.
    template <typename T> std::optional<T> toRange(const QVariant& v, QString* error)
    {
        const std::optional<long long> whole = ToWholeNumber(v, error);
        if (!whole)
            return std::nullopt;
        if (*whole < static_cast<long long>(std::numeric_limits<T>::min())
            || *whole > static_cast<long long>(std::numeric_limits<T>::max())) {
            setError(error, kOverflow);
            return std::nullopt;
        }
        return static_cast<T>(*whole);
    }

    template <typename T> bool assign(T& field, const std::optional<T>& value)
    {
        if (!value)
            return false;
        field = *value;
        return true;
    }

} // namespace

std::optional<std::uint8_t> ToUInt8(const QVariant& v, QString* error)
{
    return toRange<std::uint8_t>(v, error);
}

std::optional<std::int16_t> ToInt16(const QVariant& v, QString* error)
{
    return toRange<std::int16_t>(v, error);
}

std::optional<std::int32_t> ToInt32(const QVariant& v, QString* error)
{
    return toRange<std::int32_t>(v, error);
}

std::optional<bool> ToBool(const QVariant& v, QString* error)
{
    if (!v.isValid() || v.isNull()) {
        setError(error, kInvalidNull);
        return std::nullopt;
    }
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool();
    // The words are matched without regard to case or outer blanks; other texts go on to the
    // numeric test, where "2" is true and "0" false.
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (s.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
    }
    // The numeric reason is dropped: a text that is no number and a number too large both answer
    // "Type mismatch" here.
    QString ignored;
    const std::optional<long long> whole = ToWholeNumber(v, &ignored);
    if (!whole) {
        setError(error, kTypeMismatch);
        return std::nullopt;
    }
    // The test sees the rounded number, so 0.4 and 0.5 both count as false and 0.6 as true.
    return *whole != 0;
}

std::optional<QString> ToText(const QVariant& v, QString* error)
{
    if (!v.isValid() || v.isNull()) {
        setError(error, kInvalidNull);
        return std::nullopt;
    }
    switch (v.metaType().id()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 reads "0.3", not
        // "0.30000000000000004".
        return QString::number(v.toDouble(), 'g', std::numeric_limits<double>::digits10);
    default:
        if (v.canConvert<QString>())
            return v.toString();
        setError(error, kTypeMismatch);
        return std::nullopt;
    }
}

bool Assign(std::uint8_t& field, const QVariant& v, QString* error)
{
    return assign(field, ToUInt8(v, error));
}

bool Assign(std::int16_t& field, const QVariant& v, QString* error)
{
    return assign(field, ToInt16(v, error));
}

bool Assign(std::int32_t& field, const QVariant& v, QString* error)
{
    return assign(field, ToInt32(v, error));
}

bool Assign(bool& field, const QVariant& v, QString* error)
{
    return assign(field, ToBool(v, error));
}

bool Assign(QString& field, const QVariant& v, QString* error)
{
    return assign(field, ToText(v, error));
}

QString FormatDigits(long long n, int digits)
{
    // The sign is left out of the padding and does not count as a digit: -7 with 3 digits gives
    // "-007", and 1234 with 3 stays "1234", since nothing is cut.
    const QString text = QString::number(n < 0 ? -n : n).rightJustified(digits, QLatin1Char('0'));
    return n < 0 ? QLatin1Char('-') + text : text;
}

} // namespace RecordValue
