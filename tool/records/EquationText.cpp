#include "EquationText.h"

#include "ModPublic.h"
#include "PeripheralValues.h"

#include <optional>

namespace EquationText
{

namespace
{

    const QChar kTab = QLatin1Char('\t');
    const QString kActionSeparator = QStringLiteral(" \t"); // the one-space token and its Tab
    constexpr int kTwoCharacterMark = 2; // "!-" and "!="
    constexpr int kGasTypeOffset = 6; // characters 7-8 of a code
    constexpr int kGasTypeLength = 2;
    constexpr int kCutAfterWalk = 3; // the Tab, space and Tab after the last action code
    constexpr int kCutAfterPastEndWalk = 4; // and the empty token's Tab

    bool isOneCharacterMark(QChar c)
    {
        return c == QLatin1Char('-') || c == QLatin1Char('=');
    }
    bool isSeparator(QChar c)
    {
        return c == QLatin1Char('+') || c == QLatin1Char('x');
    }

    QString cutEnd(const QString& s, int n)
    {
        return s.size() < n ? QString() : s.left(s.size() - n);
    }

} // namespace

QString ReadLetters(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('X'), QLatin1Char('x'));
    return s;
}

QString ToInternalMarks(const QString& text)
{
    QString s = text;
    s.replace(QStringLiteral("==x"), QStringLiteral("!-"));
    s.replace(QStringLiteral("=="), QStringLiteral("-"));
    s.replace(QStringLiteral("=x"), QStringLiteral("!="));
    return s;
}

QString FromInternalMarks(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('|'), QLatin1Char('x'));
    s.replace(QStringLiteral("!="), QStringLiteral("=x"));
    s.replace(QStringLiteral("!-"), QStringLiteral("==x"));
    s.replace(QStringLiteral("-"), QStringLiteral("=="));
    return s;
}

namespace
{
    // The devices a text rewritten by CheckEquationOk names, or nullopt when it is no well-formed
    // RealContent. Either part may be empty and an operator may follow the last condition code. What
    // is sent to a panel names at least one condition device and at least one action device, and every
    // condition code but the last is followed by "+" or "x" (none after the last): a text without
    // condition or action part, or with an operator before the mark, would reach the panel as an empty
    // or broken formula.
    std::optional<int> checkedDevices(const QString& text, bool toSend = true)
    {
        const qsizetype bang = text.indexOf(QLatin1Char('!'));
        const qsizetype equal = text.indexOf(QLatin1Char('='));
        const qsizetype dash = text.indexOf(QLatin1Char('-'));
        qsizetype mark = -1;
        qsizetype markLength = 1;
        if (bang >= 0) {
            mark = bang;
            markLength = kTwoCharacterMark;
        } else if (equal >= 0) {
            mark = equal;
        } else if (dash >= 0) {
            mark = dash;
        } else {
            return std::nullopt;
        }
        const QString condition = text.left(mark);
        const QString action = text.mid(mark + markLength);
        if (toSend && (condition.isEmpty() || action.isEmpty()))
            return std::nullopt;

        int devices = 0;
        for (qsizetype pos = 0; pos < condition.size(); pos += kConditionCodeLength + 1) {
            QString code = condition.mid(pos, kConditionCodeLength);
            if (code.size() != kConditionCodeLength || !ModPublic::IsValidEquationCode(code))
                return std::nullopt;
            ++devices;
            const QString after = condition.mid(pos + kConditionCodeLength, 1);
            if (!after.isEmpty() && !isSeparator(after.at(0)))
                return std::nullopt;
            if (toSend && !after.isEmpty() && pos + kConditionCodeLength + 1 >= condition.size())
                return std::nullopt; // an operator with no condition code after it
        }
        for (qsizetype pos = 0; pos < action.size(); pos += kActionCodeLength) {
            QString code = action.mid(pos, kActionCodeLength);
            if (code.size() != kActionCodeLength || !ModPublic::IsValidEquationCode(code))
                return std::nullopt;
            ++devices;
        }
        return devices;
    }
} // namespace

bool CheckEquationOk(QString& text)
{
    text = ToInternalMarks(ReadLetters(text));
    return checkedDevices(text).has_value();
}

bool IsWellFormed(const QString& text)
{
    return checkedDevices(ToInternalMarks(ReadLetters(text)), false).has_value();
}

std::optional<int> DeviceCount(const QString& text)
{
    return checkedDevices(ToInternalMarks(ReadLetters(text)));
}

bool FitsFormula(const QString& text, int maxDevices)
{
    const std::optional<int> devices = DeviceCount(text);
    return devices && *devices <= maxDevices;
}

bool IsGasActionCode(const QString& actionCode)
{
    return actionCode.mid(kGasTypeOffset, kGasTypeLength) == QLatin1String(kGasDeviceType);
}

bool NamesGroupOrSpecialTerm(const QString& text)
{
    for (const QChar c : text) {
        const QChar upper = c.toUpper();
        if (upper == QLatin1Char('G') || upper == QLatin1Char('S'))
            return true;
    }
    return false;
}

QString GroupOrSpecialTermRefusal()
{
    return QStringLiteral("联动公式的设备编码中不能有G或S，控制器不能接收");
}

namespace
{
    // The layout walk; `endsAtMark` tells whether the walk ended on the relation mark (a text without
    // action codes).
    QString walk(const QString& marked, bool walkPastEnd, bool* gasFound, bool* endsAtMark)
    {
        QString out;
        int actionTokens = 0; // 0 before the mark, 1 at the mark, then one more per action token
        const qsizetype end = marked.size();
        for (qsizetype pos = 0; pos < end || (walkPastEnd && pos == end);) {
            qsizetype size = 0;
            if (actionTokens == 0) {
                const QChar c = pos < end ? marked.at(pos) : QChar();
                if (isOneCharacterMark(c)) {
                    size = 1;
                    actionTokens = 1;
                } else if (c == QLatin1Char('!')) {
                    size = kTwoCharacterMark;
                    actionTokens = 1;
                } else if (isSeparator(c)) {
                    size = 1;
                } else {
                    size = kConditionCodeLength;
                }
            } else {
                size = kActionCodeLength;
                ++actionTokens;
            }
            const QString token = marked.mid(pos, size);
            out += token;
            out += kTab;
            if (actionTokens > 1) {
                out += kActionSeparator;
                if (gasFound && IsGasActionCode(token))
                    *gasFound = true;
            }
            pos += size;
        }
        *endsAtMark = actionTokens == 1;
        return out;
    }

    // The walk with its end cut: the Tab, space and Tab after the last action code (`cut` characters).
    // A text that ends on its relation mark keeps the mark and loses only the mark's Tab.
    QString walkAndCut(const QString& marked, bool walkPastEnd, bool* gasFound, int cut)
    {
        bool endsAtMark = false;
        const QString walked = walk(marked, walkPastEnd, gasFound, &endsAtMark);
        return endsAtMark ? walked.chopped(1) : cutEnd(walked, cut);
    }
} // namespace

QString WalkTokens(const QString& marked, bool walkPastEnd, bool* gasFound)
{
    bool endsAtMark = false;
    return walk(marked, walkPastEnd, gasFound, &endsAtMark);
}

QString GetContentFromRealContent(const QString& text, bool* gasFound)
{
    return FromInternalMarks(walkAndCut(ToInternalMarks(ReadLetters(text)), false, gasFound, kCutAfterWalk));
}

bool NamesGasDevice(const QString& text)
{
    bool gas = false;
    GetContentFromRealContent(text, &gas);
    return gas;
}

QString LayoutUploaded(
    const QString& text, int equationId, int numberDigits, bool walkPastEnd, bool* gasFound)
{
    if (text.isEmpty())
        return QString();
    const QString marked = ToInternalMarks(ReadLetters(text));
    QString content = FromInternalMarks(RecordValue::FormatDigits(equationId, numberDigits) + kTab
        + walkAndCut(marked, walkPastEnd, gasFound, walkPastEnd ? kCutAfterPastEndWalk : kCutAfterWalk));
    // The blank the past-end walk leaves after the last Tab is padding, not a token: kept, it would
    // show as one more column and grow at every edit and upload.
    while (content.endsWith(QLatin1Char(' ')))
        content.chop(1);
    return content;
}

StoredNumber SplitStoredNumber(const QString& content, int numberDigits)
{
    const QString head = content.left(numberDigits);
    const bool ends = content.size() == numberDigits
        || (content.size() > numberDigits && content.at(numberDigits) == kTab);
    bool isNumber = false;
    const int number = head.trimmed().toInt(&isNumber);
    if (isNumber && ends)
        return { number, numberDigits };
    const qsizetype tab = content.indexOf(kTab);
    const bool damagedNumber = tab >= 0 && tab < kConditionCodeLength;
    return { std::nullopt, damagedNumber ? tab : 0 };
}

QString GetRealContent(const QString& content, int numberDigits)
{
    return peripherals::RemoveBlanks(content.mid(SplitStoredNumber(content, numberDigits).textStart));
}

StoredContent SplitForStorage(const QString& text)
{
    return { text.left(kContentColumnLength), text.mid(kContentColumnLength) };
}

} // namespace EquationText
