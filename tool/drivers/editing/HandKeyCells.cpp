/*
 * Normalises the edited cell of a loop, panel and key triple, then adjusts the other two to match
 * and reports whether the caller must bind a key.
 */
#include "HandKeyCells.h"

namespace
{
constexpr int kCellLength = 2;
const QString kZero = QStringLiteral("0");
const QString kOne = QStringLiteral("1");

bool IsNumber(const QString& s)
{
    bool ok = false;
    s.trimmed().toInt(&ok);
    return ok;
}
} // namespace

int HandKeyCells::Number(const QString& cell)
{
    bool ok = false;
    const int n = cell.trimmed().toInt(&ok);
    return ok ? n : 0;
}

bool HandKeyCells::Apply(Column edited, const std::function<FirstKey(int loop)>& firstKey)
{
    QString& cell = edited == Column::Loop ? L : (edited == Column::Panel ? P : K);
    // The cut comes before the number is read, so "123" counts as 12; a non-zero text such as "05"
    // stays as typed.
    if (cell.size() > kCellLength)
        cell = cell.left(kCellLength);
    // A text that is no number, and every form of zero ("00"), is written as "0": the rules below
    // take the edited cell as zero exactly when it reads "0".
    if (!IsNumber(cell) || Number(cell) == 0)
        cell = kZero;

    bool bindFirstKey = false;
    switch (edited) {
    case Column::Loop:
        if (L == kZero) {
            P = kZero;
            K = kZero;
        } else if (Number(P) == 0 || Number(K) == 0) {
            // An incomplete triple restarts at panel 1, even over a panel already set: 3/2/0
            // becomes 3/1/1, or 3/1/0 when that key is bound.
            P = kOne;
            const FirstKey state = firstKey ? firstKey(Number(L)) : FirstKey::Missing;
            if (state == FirstKey::Bound) {
                K = kZero;
            } else {
                K = kOne;
                bindFirstKey = state == FirstKey::Free;
            }
        }
        break;
    case Column::Panel:
        if (P == kZero) {
            // Clearing the panel keeps a real loop number.
            if (Number(L) == 0)
                L = kZero;
            K = kZero;
        } else if (Number(L) == 0) {
            L = kOne;
        } else if (K == kZero) {
            K = kOne;
        }
        break;
    case Column::Key:
        if (K == kZero && zeroKeyClears) {
            L = kZero;
            P = kZero;
        } else if (K != kZero && (Number(L) == 0 || Number(P) == 0)) {
            // Both are reset if either is zero: 4/0/7 becomes 1/1/7.
            L = kOne;
            P = kOne;
        }
        break;
    }
    return bindFirstKey;
}
