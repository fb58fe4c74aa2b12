/*
 * Lays equation text out in blank-separated pieces, checks text before it is taken, and reads the
 * action part back out of it, keeping no state of its own. The layout goes by fixed widths and the
 * place of the relation mark, while the action part is found by scanning back from the end. The
 * gas test reads fixed positions of that action part, so a change to what ResultPartOf drops moves
 * what it reads.
 */
#include "EquationSheetForm.h"

#include "EquationText.h"
#include "ImportedCell.h"

namespace EquationSheetForm
{

QString FromRealContent(const QString& s)
{
    QString out;
    qsizetype start = 0; // 0-based
    // Up to the relation mark a piece is nine characters, the last one the operator or mark; after
    // it, pieces are ten.
    qsizetype length = 9;
    bool relationSeen = false;
    for (;;) {
        const QString piece = s.mid(start, length);
        if (piece.isEmpty())
            break;
        const QChar last = piece.back();
        if (!relationSeen && (last == QLatin1Char('=') || last == QLatin1Char('-'))) {
            relationSeen = true;
            out += piece;
            // With 18 characters of conditions ending in "=" and then "=x", the second piece
            // starts at 9, next is 18, and start becomes 9 + 2 + 9 = 20, just past the mark.
            const qsizetype next = start + piece.size();
            const QChar n1 = next < s.size() ? s[next] : QChar();
            const QChar n2 = next + 1 < s.size() ? s[next + 1] : QChar();
            if (n1 == QLatin1Char('=') && n2 == QLatin1Char('x')) {
                out += QStringLiteral("=x ");
                start += 2;
            } else if (n1 == QLatin1Char('=')) {
                out += QStringLiteral("= ");
                start += 1;
            } else if (n1 == QLatin1Char('x')) {
                out += QStringLiteral("x ");
                start += 1;
            } else {
                out += QLatin1Char(' ');
            }
            start += 9;
            length = 10;
            continue;
        }
        out += piece + QLatin1Char(' ');
        start += relationSeen ? 10 : 9;
    }
    return out.trimmed();
}

QString TextProblem(const QString& text, bool digitCodes)
{
    if (const QString problem = ImportedCell::PanelTextProblem(text, 0); !problem.isEmpty())
        return problem;
    if (digitCodes && EquationText::NamesGroupOrSpecialTerm(text))
        return QStringLiteral("：设备编码中有G或S，不能下载到控制器");
    // One the download refuses (no action device, an operator after the last condition code) is taken,
    // since the project holds it as a panel gave it.
    return EquationText::IsWellFormed(text) ? QString() : QStringLiteral("：联动公式无效");
}

QString ResultPartOf(const QString& text)
{
    QString result;
    // Without a mark the loop runs down to index 4 and returns everything from there.
    for (qsizetype i = text.size() - 1; i >= 4; --i) {
        const QChar c = text[i];
        if (c == QLatin1Char('=') || c == QLatin1Char('x'))
            break;
        if (c != QLatin1Char(' '))
            result.prepend(c);
    }
    return result;
}

bool IsGasEquation(const QString& text)
{
    const QString p = ResultPartOf(text);
    for (qsizetype o = 8; o <= p.size(); o += 12) {
        const QString two = p.mid(o - 1, 2);
        bool ok = false;
        if (two.size() == 2 && two[0].isDigit() && two[1].isDigit() && two.toInt(&ok) == 37 && ok)
            return true;
    }
    return false;
}

} // namespace EquationSheetForm
