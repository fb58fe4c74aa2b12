/*
 * Tests text against GBK one whole character at a time and words the messages about characters
 * that do not fit. CharLength sets the step of the forward walks, so a surrogate pair is tested,
 * dropped or named as one unit, and Fits gives the verdict. Accept joins the parts:
 * FirstUnencodable finds the character, RefusalMessage words it, a message box shows it.
 * CutToBytes and WithoutPadding deal with the fixed-width panel field instead. No state is kept
 * between calls.
 */
#include "PanelText.h"

#include "Gbk.h"
#include "Prompter.h"

#include <QStringList>
#include <algorithm>

namespace PanelText
{

namespace
{
    const QString kTitle = QStringLiteral("提示");

    // Length in UTF-16 units of the character at text[i].
    qsizetype CharLength(const QString& text, qsizetype i)
    {
        // The result is at least 1, so the walks that add it end; the bound check keeps a high
        // surrogate in last place from reading past the text.
        return text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
    }

    bool Fits(QStringView character)
    {
        return codepage::CanEncodeGbk(
            std::u16string_view(reinterpret_cast<const char16_t*>(character.utf16()), character.size()));
    }
} // namespace

QString FirstUnencodable(const QString& text)
{
    // Most texts hold no such character: ASCII alone, or one conversion of the whole text, says so
    // before any character is looked at on its own.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; }) || Fits(text))
        return QString();
    for (qsizetype i = 0; i < text.size(); i += CharLength(text, i)) {
        const QStringView character = QStringView(text).mid(i, CharLength(text, i));
        if (!Fits(character))
            return character.toString();
    }
    return QString();
}

QString WithoutUnencodable(const QString& text)
{
    QString kept;
    for (qsizetype i = 0; i < text.size(); i += CharLength(text, i)) {
        const QStringView character = QStringView(text).mid(i, CharLength(text, i));
        if (Fits(character))
            kept += character;
    }
    return kept;
}

QString RefusalMessage(const QString& character)
{
    const char32_t code = character.size() == 2 ? QChar::surrogateToUcs4(character.at(0), character.at(1))
                                                : character.isEmpty() ? 0 : character.at(0).unicode();
    // An unpaired surrogate has no printable form, so the quotes stay empty and only its code
    // tells the user which one it was.
    const QString shown = character.size() == 1 && character.at(0).isSurrogate() ? QString() : character;
    // Four digits are a minimum: 0xE9 gives 00E9, while 0x1F600 keeps its five.
    const QString hex = QString::number(static_cast<uint>(code), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    return QStringLiteral("字符“%1”(U+%2)不能下载到控制器: 控制器的字符集中没有它").arg(shown, hex);
}

QString DroppedCharactersLine(const QString& dropped)
{
    struct Named {
        char16_t code;
        const char* name;
    };
    static const Named kNames[] = { { u'\t', "制表符" }, { u'\r', "回车符" }, { u'\n', "换行符" }, { 0, "空字符" },
        { 7, "响铃符" } };
    QStringList names;
    for (qsizetype i = 0; i < dropped.size(); i += CharLength(dropped, i)) {
        const QString character = dropped.mid(i, CharLength(dropped, i));
        const char32_t code = character.size() == 2 ? QChar::surrogateToUcs4(character.at(0), character.at(1))
                                                    : character.at(0).unicode();
        QString name = QStringLiteral("字符");
        for (const Named& n : kNames)
            if (code == n.code)
                name = QString::fromUtf8(n.name);
        const QString hex = QString::number(static_cast<uint>(code), 16).toUpper().rightJustified(4, QLatin1Char('0'));
        const QString item = name + QStringLiteral("(U+") + hex + QLatin1Char(')');
        // A character dropped several times is listed once, at its first place.
        if (!names.contains(item))
            names << item;
    }
    return QStringLiteral("粘贴的文字中有不能输入的字符，没有被接受: ") + names.join(QStringLiteral("、"));
}

bool Accept(const QString& text)
{
    const QString refused = FirstUnencodable(text);
    if (refused.isEmpty())
        return true;
    prompter::MsgBox(RefusalMessage(refused), prompter::vbOKOnly + prompter::vbExclamation, kTitle);
    return false;
}

QString CutToBytes(const QString& text, int bytes)
{
    // A negative size counts as 0; the cast to an unsigned type would otherwise make it huge. With
    // 2 bytes, "A中" gives "A", since the second character would need bytes 2 and 3.
    const std::u16string kept = codepage::TruncateToGbk(
        std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), text.size()),
        static_cast<std::size_t>(std::max(bytes, 0)));
    return QString::fromUtf16(kept.data(), static_cast<qsizetype>(kept.size()));
}

QString WithoutPadding(const QString& text)
{
    // Blanks and NULs may be mixed at the end, and a field of padding alone gives the empty text.
    qsizetype n = text.size();
    while (n > 0 && (text.at(n - 1) == QLatin1Char(' ') || text.at(n - 1) == QChar(u'\0')))
        --n;
    return text.left(n);
}

} // namespace PanelText
