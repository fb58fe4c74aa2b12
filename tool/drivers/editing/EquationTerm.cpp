#include "EquationTerm.h"

#include "ModPublic.h"

namespace
{
constexpr int kDelayDigits = 2;
constexpr int kCodeLength = 6;
constexpr int kTermLength = 8; // code and type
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

QString EquationTerm::Rewritten(const QString& edited, const QString& previous, int from, int to, bool action,
    const KnownType& known, const DeviceType& deviceType)
{
    if (from >= 1 && to <= kCodeLength && edited.size() >= kTermLength
        && ModPublic::IsAllDigits(edited.left(kCodeLength))) {
        // The code as typed alone; an action term keeps its delay.
        const QString typed = edited.left(kCodeLength) + (action ? edited.mid(kTermLength) : QString());
        return Normalise(typed, previous, action, known, deviceType);
    }
    return Normalise(edited, previous, action, known, deviceType);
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
