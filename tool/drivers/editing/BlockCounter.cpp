/*
 * Splits a start text into prefix, counter and suffix and steps the counter as text, so that
 * leading zeros can be kept.
 */
#include "BlockCounter.h"

#include "ModPublic.h"

namespace
{
bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}
} // namespace

BlockCounter::BlockCounter(const QString& start, const QString& extra)
    : m_start(start)
{
    int last = -1;
    for (int i = static_cast<int>(start.size()) - 1; i >= 0; --i) {
        if (IsDigit(start[i])) {
            last = i;
            break;
        }
    }
    // Without digits, "AB" and the extra text "-" give the prefix "AB-" and the first text "AB-1".
    if (last < 0) {
        m_prefix = start + extra;
        m_counter = QStringLiteral("1");
        return;
    }
    int first = last;
    while (first > 0 && IsDigit(start[first - 1]))
        --first;
    // Digits beyond the last five stay in the prefix: "A1234567B" splits into "A12", "34567" and
    // "B".
    if (last - first + 1 > kMaxCounterDigits)
        first = last - kMaxCounterDigits + 1;
    m_prefix = start.left(first);
    m_counter = start.mid(first, last - first + 1);
    m_suffix = start.mid(last + 1);
}

void BlockCounter::Cap(int cap)
{
    if (m_counter.toLongLong() > cap)
        m_counter = QString::number(cap);
}

void BlockCounter::Advance(bool up)
{
    m_counter = Next(m_counter, up);
}

// The leading zero is judged anew at each step: "099" goes up to "100", which then goes down to
// "99", not "099". At zero, counting down returns zeros of the same width, so "000" stays "000".
QString BlockCounter::Next(const QString& counter, bool up)
{
    const long long value = counter.toLongLong();
    const bool leadingZero = counter.startsWith(QLatin1Char('0'));
    const int width = static_cast<int>(counter.size());
    if (up) {
        const QString next = QString::number(value + 1);
        return leadingZero ? ModPublic::PadString(next, QStringLiteral("0"), width, 1) : next;
    }
    if (value < 1)
        return QString(width, QLatin1Char('0'));
    const QString next = QString::number(value - 1);
    return leadingZero ? ModPublic::PadString(next, QStringLiteral("0"), width, 1) : next;
}
