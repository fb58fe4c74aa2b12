#include "EquationTerm.h"

#include "ModPublic.h"

namespace
{
constexpr int kDelayDigits = 2;
constexpr int kActionCodeLength = 10;
const QString kDefaultSuffix = QStringLiteral("00");

bool AllDigits(const QString& s)
{
    return !s.isEmpty() && ModPublic::IsAllDigits(s);
}

// The relation marks, longest first, and the joiner "x" between condition codes.
const QString kMarks[]
    = { QStringLiteral("==x"), QStringLiteral("=="), QStringLiteral("=x"), QStringLiteral("=") };
} // namespace

QString EquationTerm::Normalise(const QString& typed, const QString& previous, bool action, const KnownType& known,
    const DeviceType& deviceType)
{
    QString s = typed;
    QString suffix;
    if (action) {
        if (s.size() <= kDelayDigits && AllDigits(s)) {
            // One or two digits over an action term: the term keeps its device and takes them as delay.
            if (previous.size() == kActionCodeLength)
                return previous.left(kActionCodeLength - kDelayDigits)
                    + ModPublic::PadString(s, QStringLiteral("0"), kDelayDigits, 1);
            suffix = kDefaultSuffix; // no term yet: the digits name a device
        } else {
            suffix = s.right(kDelayDigits);
            if (AllDigits(suffix))
                s.chop(kDelayDigits);
            else
                suffix = kDefaultSuffix;
        }
    }
    if (s.isEmpty())
        return previous;
    const QString cell = DeviceTerm::FromTyped(s, known, deviceType);
    return action ? cell + suffix : cell;
}

QString EquationTerm::Readable(const QString& realContent)
{
    // Split at the relation mark: the first "=" starts it.
    const int at = static_cast<int>(realContent.indexOf(QLatin1Char('=')));
    QString condition = at < 0 ? realContent : realContent.left(at);
    QString mark;
    QString actions;
    if (at >= 0) {
        const QString rest = realContent.mid(at);
        for (const QString& m : kMarks) {
            if (rest.startsWith(m)) {
                mark = m;
                break;
            }
        }
        actions = rest.mid(mark.size());
    }
    condition.replace(QLatin1Char('+'), QStringLiteral(" + "));
    condition.replace(QLatin1Char('x'), QStringLiteral(" x "));
    if (at < 0)
        return condition;
    // Action codes set apart from the end; the blank behind the mark ends the grouping.
    QString grouped = actions;
    int end = static_cast<int>(grouped.size());
    while (end - kActionCodeLength > 0) {
        end -= kActionCodeLength;
        grouped.insert(end, QLatin1Char(' '));
    }
    return condition + QLatin1Char(' ') + mark + QLatin1Char(' ') + grouped;
}
