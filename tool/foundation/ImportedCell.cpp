/*
 * Judges codes and texts that come from outside before they are stored, and supplies a replacement
 * where a value can be mended. KeptCode settles a stored code by trying the free forms first, then
 * the test its kind calls for. PanelTextProblem and PanelTextKept rest on the same
 * control-character test, so what one refuses the other drops. The functions keep no state between
 * calls.
 */
#include "ImportedCell.h"

#include "ModPublic.h"
#include "PanelText.h"

#include <algorithm>

namespace ImportedCell
{

namespace
{
    constexpr int kCodeLength = 6;

    bool isControl(QChar c)
    {
        return c.unicode() < 0x20 || c.unicode() == 0x7F;
    }
}

bool IsFree(const QString& code)
{
    return code.isEmpty() || code == QStringLiteral("00000000");
}

QString Refusal(int col, const QString& value, const QString& reason)
{
    return QStringLiteral("\n第") + QString::number(col) + QStringLiteral("列“") + value + QStringLiteral("”")
        + reason;
}

// The length test also shuts out the empty text, which IsAllDigits alone would pass.
bool IsDeviceCode(const QString& code)
{
    return code.size() == kCodeLength && ModPublic::IsAllDigits(code);
}

bool IsKeyCode(const QString& code)
{
    return code.size() == kCodeLength
        && std::all_of(code.begin(), code.end(), [](QChar c) {
               return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('*')
                   || c == QLatin1Char('&') || c == QLatin1Char('#');
           });
}

QString CodeProblem(const QString& code)
{
    return IsDeviceCode(code) ? QString() : QStringLiteral("：设备编码应为6位数字");
}

QString KeptCode(const QString& code, bool keyPattern, const QString& what, QString& line)
{
    line.clear();
    if (IsFree(code))
        return kFreeCode;
    // With `keyPattern`, "12*456" is kept; without it the same code becomes "000000" and `line`
    // names it.
    if (keyPattern ? IsKeyCode(code) : IsDeviceCode(code))
        return code;
    line = what + QStringLiteral("的编码“") + code
        + (keyPattern ? QStringLiteral("”不是6位数字或“*”“&”“#”") : QStringLiteral("”不是6位数字"))
        + QStringLiteral("，已改为空闲编码“") + kFreeCode + QStringLiteral("”");
    return kFreeCode;
}

QString PanelTextProblem(const QString& text, int length)
{
    // A control character (tab, line break, DEL ...) would reach the panel as it is.
    for (const QChar c : text)
        if (isControl(c))
            return QStringLiteral("：含有控制字符(U+%1)，不能下载到控制器")
                .arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')));
    if (const QString refused = PanelText::FirstUnencodable(text); !refused.isEmpty())
        return QStringLiteral("：") + PanelText::RefusalMessage(refused);
    // Counts QChar units, not encoded bytes: a common Chinese character counts as one.
    if (length > 0 && text.size() > length)
        return QStringLiteral("：超过") + QString::number(length) + QStringLiteral("个字符");
    return QString();
}

QString PanelTextKept(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text)
        if (!isControl(c))
            kept += c;
    return PanelText::WithoutUnencodable(kept);
}

// Appends one 9 per digit: 3 gives 9, 99, 999. Zero or less gives 0; `digits` must not exceed 9,
// as ten nines overflow an int.
int HighestNumber(int digits)
{
    int highest = 0;
    for (int d = 0; d < digits; ++d)
        highest = highest * 10 + 9;
    return highest;
}

} // namespace ImportedCell
