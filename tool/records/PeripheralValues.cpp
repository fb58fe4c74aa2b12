#include "PeripheralValues.h"

#include "ClsDatabase.h"
#include "FrmMsgBox.h"

#include <cmath>
#include <limits>

namespace peripherals
{

namespace
{

    std::optional<long long> roundHalfEven(double d)
    {
        if (!std::isfinite(d))
            return std::nullopt;
        const double r = std::nearbyint(d); // the default rounding mode rounds half to even
        if (r < static_cast<double>(std::numeric_limits<long long>::min())
            || r > static_cast<double>(std::numeric_limits<long long>::max()))
            return std::nullopt;
        return static_cast<long long>(r);
    }

    const QString kNullError = QStringLiteral("Invalid use of Null");
    const QString kTypeError = QStringLiteral("Type mismatch");
    const QString kOverflowError = QStringLiteral("Overflow");

    bool refuse(QString* error, const QVariant& v, const QString& reason)
    {
        if (error)
            *error = (!v.isValid() || v.isNull()) ? kNullError : reason;
        return false;
    }

    template <typename T> bool assignNumber(T& field, const QVariant& v, QString* error)
    {
        const std::optional<long long> n = ToWholeNumber(v);
        if (!n) {
            // A number that rounds outside the 64-bit range is an overflow, anything else a type mismatch.
            bool numeric = false;
            v.toDouble(&numeric);
            return refuse(error, v, numeric ? kOverflowError : kTypeError);
        }
        if (*n < std::numeric_limits<T>::min() || *n > std::numeric_limits<T>::max())
            return refuse(error, v, kOverflowError);
        field = static_cast<T>(*n);
        return true;
    }

} // namespace

std::optional<long long> ToWholeNumber(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? -1 : 0;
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
    case QMetaType::ULongLong: {
        const qulonglong u = v.toULongLong();
        if (u > static_cast<qulonglong>(std::numeric_limits<long long>::max()))
            return std::nullopt;
        return static_cast<long long>(u);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        return roundHalfEven(v.toDouble());
    case QMetaType::QString:
    case QMetaType::QByteArray: {
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return std::nullopt;
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        return roundHalfEven(d);
    }
    default:
        return std::nullopt;
    }
}

std::optional<QString> ToText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        if (v.canConvert<QString>())
            return v.toString();
        return std::nullopt;
    }
}

std::optional<bool> ToBool(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return false;
    }
    const std::optional<long long> n = ToWholeNumber(v);
    if (!n)
        return std::nullopt;
    return *n != 0;
}

bool Assign(std::uint8_t& field, const QVariant& v, QString* error)
{
    return assignNumber(field, v, error);
}
bool Assign(std::int16_t& field, const QVariant& v, QString* error)
{
    return assignNumber(field, v, error);
}
bool Assign(std::int32_t& field, const QVariant& v, QString* error)
{
    return assignNumber(field, v, error);
}
bool Assign(bool& field, const QVariant& v, QString* error)
{
    const std::optional<bool> b = ToBool(v);
    if (!b)
        return refuse(error, v, kTypeError);
    field = *b;
    return true;
}
bool Assign(QString& field, const QVariant& v, QString* error)
{
    const std::optional<QString> t = ToText(v);
    if (!t)
        return refuse(error, v, kTypeError);
    field = *t;
    return true;
}

bool WriteColumn(Recordset& rs, const QString& name, const QVariant& value)
{
    const bool emptyText = value.typeId() == QMetaType::QString && value.toString().isEmpty();
    if (rs.SetField(name, emptyText ? QVariant(QStringLiteral("")) : value))
        return true;
    ReportDatabaseError(rs.LastError());
    return false;
}

QString FormatDigits(long long n, int digits)
{
    const QString body = QString::number(n < 0 ? -n : n).rightJustified(digits, QLatin1Char('0'));
    return n < 0 ? QLatin1Char('-') + body : body;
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

void ReportDatabaseError(const QString& description)
{
    ClsDatabase::ReportError(description);
}

} // namespace peripherals
