/*
 * Tries the two-text list first, then the flag, and falls back to the plain number.
 */
#include "PropertyCellText.h"

namespace
{
constexpr int kListed = 2; // the list holds the values 0 and 1
constexpr int kFlagSet = 1;
} // namespace

QString PropertyCellText::Of(int property, int code, const Rule& rule)
{
    const bool lowCode = rule.textsAboveCode >= 0 && code <= rule.textsAboveCode;
    if (rule.texts && rule.texts->size() >= kListed && !lowCode) {
        if (property >= 0 && property < kListed)
            return rule.texts->at(property);
        return QString::number(property);
    }
    // Reached without a usable list: with flagAboveCode 10, code 11 and property 2 give "0", code
    // 10 gives "2".
    if (rule.flagAboveCode >= 0 && code > rule.flagAboveCode)
        return property == kFlagSet ? QStringLiteral("1") : QStringLiteral("0");
    return QString::number(property);
}
