#include "EquationTerm.h"

#include "ModPublic.h"

namespace
{
constexpr int kCodeLength = 6;
constexpr int kTypeDigits = 2;
constexpr int kSingleTypeLength = 7; // a code and a one-digit type
constexpr int kActionCodeLength = 10;
const QString kDefaultType = QStringLiteral("01");
const QString kDefaultSuffix = QStringLiteral("00");

bool AllDigits(const QString& s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The relation marks, longest first, and the joiner "x" between condition codes.
const QString kMarks[]
    = { QStringLiteral("==x"), QStringLiteral("=="), QStringLiteral("=x"), QStringLiteral("=") };
} // namespace

QString EquationTerm::Normalise(
    const QString& typed, const QString& previous, bool action, const KnownType& known)
{
    QString s = typed;
    QString suffix;
    if (action) {
        suffix = s.right(kTypeDigits);
        if (AllDigits(suffix))
            s.chop(suffix.size());
        else
            suffix = kDefaultSuffix;
        // A single digit is its own suffix and keeps its character (nothing more to cut).
        if (typed.size() < kTypeDigits && AllDigits(typed))
            s = typed;
    }
    const auto isKnown = [&known](int type) { return known && known(type); };
    QString cell;
    const int length = static_cast<int>(s.size());
    if (length == 0) {
        return previous;
    } else if (length <= kCodeLength) {
        cell = ModPublic::MaskNonDigits(ModPublic::PadString(s, QStringLiteral("0"), kCodeLength, 1))
            + kDefaultType;
    } else if (length == kSingleTypeLength) {
        const QString digit = s.mid(kCodeLength, 1);
        cell = ModPublic::MaskNonDigits(s.left(kCodeLength))
            + ((AllDigits(digit) && isKnown(digit.toInt())) ? QStringLiteral("0") + digit : kDefaultType);
    } else {
        const QString last = s.right(kTypeDigits);
        if (AllDigits(last))
            cell = ModPublic::MaskNonDigits(s.left(kCodeLength))
                + (isKnown(last.toInt()) ? last : kDefaultType);
        else
            cell = ModPublic::MaskNonDigits(s.left(kCodeLength + kTypeDigits));
    }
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
