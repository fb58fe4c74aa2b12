/*
 * Turns typed text into device and delay cells. A type 20 code is a letter S or G, two characters,
 * three characters and a two-character type, with asterisks for parts not known. In an S code the
 * middle three carry the delay, so DeviceCode20 and Delay each return both cells together to keep
 * them in step.
 */
#include "EquationEditorRules.h"

#include "ModPublic.h"

namespace
{
constexpr int kTypeLength = 2;
constexpr int kDelayLength = 3;
const QString kUnknownType = QStringLiteral("**");
const QString kDefaultDelay = QStringLiteral("001");

QString Pad(const QString& s, int length)
{
    return ModPublic::PadString(s, QStringLiteral("0"), length, 1);
}

bool Digits(const QString& s)
{
    // The empty check comes first, so a missing part ends up as asterisks.
    return !s.isEmpty() && ModPublic::IsAllDigits(s);
}

// A delay cell holding a number of 1 or more.
bool DelayAtLeastOne(const QString& delay)
{
    bool ok = false;
    const int n = delay.trimmed().toInt(&ok);
    return ok && n >= 1;
}

// The type part of a 3- to 8-character text: its last two characters when both are digits and the
// type is known, else "**".
QString TypeOf(const QString& t, const EquationEditorRules::KnownType& known)
{
    const QString tt = t.right(kTypeLength);
    return Digits(tt) && known(tt.toInt()) ? tt : kUnknownType;
}

// An "S" code without its type part, and the delay cell that goes with it.
EquationEditorRules::Type20Cells SCode(const QString& ll, const QString& delay)
{
    if (DelayAtLeastOne(delay))
        return { QStringLiteral("S") + ll + Pad(delay.trimmed(), kDelayLength), delay };
    // Without a usable delay both sides fall back to 1: 001 in the code, 1 in the cell.
    return { QStringLiteral("S") + ll + kDefaultDelay, QStringLiteral("1") };
}
} // namespace

namespace EquationEditorRules
{
QString DeviceCode(
    const QString& typed, const QString& previous, const KnownType& known, const DeviceType& deviceType)
{
    const QString t = ModPublic::TruncateString(typed, kCodeLength);
    if (t.isEmpty())
        return previous;
    return DeviceTerm::FromTyped(t, known, deviceType);
}

Type20Cells DeviceCode20(
    const QString& typed, const QString& previous, const QString& delay, const KnownType& known)
{
    const QString t = ModPublic::TruncateString(typed, kCodeLength);
    const int n = static_cast<int>(t.size());
    if (n == 0)
        return { previous, delay };
    // One or two characters are a type alone: 12 with delay 3 gives S**00312.
    if (n <= 2) {
        QString tt = kUnknownType;
        if (Digits(t)) {
            if (!known(t.toInt()))
                return { QStringLiteral("S*******"), delay };
            tt = Pad(t, kTypeLength);
        }
        Type20Cells cells = SCode(kUnknownType, delay);
        cells.device += tt;
        return cells;
    }
    const QString tt = TypeOf(t, known);
    // Only the last two of three to five characters count; those before them are dropped.
    if (n <= 5) {
        Type20Cells cells = SCode(kUnknownType, delay);
        cells.device += tt;
        return cells;
    }
    QString ll;
    QString nnn;
    if (n <= 7) {
        // Cut from the right, so a lone leading digit is padded: 100512 gives 01, 005 and 12.
        const QString rawLl = t.left(n - 5);
        ll = Digits(rawLl) ? Pad(rawLl, 2) : kUnknownType;
        nnn = t.mid(n - 5, 3);
    } else {
        // With eight characters the first is the letter's place and joins no part.
        ll = t.mid(1, 2);
        nnn = t.mid(3, 3);
        if (!Digits(ll))
            ll = kUnknownType;
    }
    if (!Digits(nnn))
        nnn = QStringLiteral("***");
    // All parts numeric: S0100512 stays S and sets the delay to 5, while 100512 becomes G0100512
    // with delay 0.
    if (Digits(ll) && Digits(nnn) && Digits(tt)) {
        if (n == kCodeLength && t.left(1).compare(QStringLiteral("S"), Qt::CaseInsensitive) == 0)
            return { QStringLiteral("S") + ll + nnn + tt, QString::number(nnn.toInt()) };
        return { QStringLiteral("G") + ll + nnn + tt, QStringLiteral("0") };
    }
    // Some part is unknown, so the middle three come from the delay cell, not from the typed text.
    Type20Cells cells = SCode(ll, delay);
    cells.device += tt;
    return cells;
}

DelayCells Delay(const QString& boxText, const QString& delayCell, const QString& deviceCell, bool type20)
{
    QString digits;
    for (const QChar c : boxText)
        if (c.isDigit())
            digits += c;
    if (!type20) {
        if (boxText.isEmpty())
            return { QString(), deviceCell };
        // A box with only prompts left keeps the old delay; a wholly empty one clears it.
        if (digits.isEmpty())
            return { delayCell, deviceCell };
        return { QString::number(std::min(digits.toInt(), kMaxDelay)), deviceCell };
    }
    // No digits count as the delay 0.
    const int delay = digits.isEmpty() ? 0 : std::min(digits.toInt(), kMaxDelay);
    DelayCells cells { QString::number(delay), deviceCell };
    if (deviceCell.size() != kCodeLength)
        return cells;
    // Delay 7 turns G0100512 into S0100712.
    if (delay >= 1) {
        cells.device = QStringLiteral("S") + deviceCell.mid(1, 2) + Pad(QString::number(delay), kDelayLength)
            + deviceCell.mid(6, 2);
    } else if (deviceCell.mid(1).contains(QLatin1Char('*'))) {
        // A code with asterisks keeps its letter, so the delay goes to 1 instead of 0.
        cells.delay = QStringLiteral("1");
    } else {
        cells.device = QStringLiteral("G") + deviceCell.mid(1);
    }
    return cells;
}
} // namespace EquationEditorRules
