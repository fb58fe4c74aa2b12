/*
 * Finds the double-byte characters a description needs and a known set lacks, testing each by
 * converting it to GBK. AppendMissing collects across calls in the caller's list.
 */
#include "ChineseLibrary.h"

#include "GbkQt.h"

namespace ChineseLibrary
{

namespace
{
    constexpr std::size_t kDoubleByteLength = 2;
}

bool IsDoubleByte(QChar c)
{
    const QString s(c);
    std::size_t replaced = 0;
    const QByteArray gbk = codepage::ToGbk(s, &replaced);
    return replaced == 0 && static_cast<std::size_t>(gbk.size()) == kDoubleByteLength;
}

QString StringCleaner(const QString& strTemp, const QString& search)
{
    if (search.isEmpty())
        return strTemp;
    QString out = strTemp;
    out.remove(search.left(1));
    return out;
}

void AppendMissing(QString& list, const QString& description, const QString& known, bool skipNumeric)
{
    // The loop reads `description` and strips this copy: "A区1区" leaves "区区".
    QString remaining = description;
    for (const QChar c : description)
        if (!IsDoubleByte(c))
            remaining = StringCleaner(remaining, QString(c));
    for (const QChar c : remaining) {
        // `list` grows as the loop runs, so the second "区" is skipped.
        if (known.contains(c) || list.contains(c))
            continue;
        // ASCII digits are gone already; this catches double-byte ones such as the full-width "１".
        if (skipNumeric && c.isDigit())
            continue;
        list.append(c);
    }
}

QString ExistingCharacters(const QString& list, const QString& known)
{
    QString found;
    for (const QChar c : list)
        if (known.contains(c))
            found.append(c);
    return found;
}

} // namespace ChineseLibrary
