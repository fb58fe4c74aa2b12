/*
 * Turns the texts of the mode list and the start box into a mode and a number, which Step then
 * moves from row to row while Replace puts it into each cell's text.
 */
#include "BlockEdit.h"

#include "ModPublic.h"

#include <algorithm>

namespace BlockEdit
{

namespace
{
// Eighteen nines fit into std::int64_t; nineteen would overflow it.
constexpr int kMaxDigits = 18;
}

Mode ModeOf(const QString& text)
{
    if (text == QStringLiteral("递增"))
        return Mode::Up;
    if (text == QStringLiteral("递减"))
        return Mode::Down;
    return Mode::Equal;
}

QString Replace(const QString& old, int from, int to, std::int64_t value)
{
    const int width = to - from + 1;
    return old.left(from - 1) + ModPublic::PadString(QString::number(value), QStringLiteral("0"), width, 1)
        + old.mid(to);
}

std::int64_t Largest(int width)
{
    std::int64_t n = 0;
    for (int i = 0; i < std::min(width, kMaxDigits); ++i)
        n = n * 10 + 9;
    return n;
}

std::int64_t Step(Mode mode, std::int64_t& value, int width)
{
    switch (mode) {
    case Mode::Up:
        if (value > Largest(width))
            value = Largest(width);
        // Returns the number before the increment. With width 2, 99 is returned and value becomes
        // 100, which the next call brings back to 99.
        return value++;
    case Mode::Down:
        if (value < 0)
            value = 0;
        return value--;
    case Mode::Equal:
        break;
    }
    return value;
}

std::int64_t StartValue(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > kMaxDigits || !ModPublic::IsAllDigits(t))
        return 0;
    return t.toLongLong();
}

} // namespace BlockEdit
