/*
 * Cuts a text by length first, then drops characters from its end one by one until the panel's own
 * check accepts it.
 */
#include "TextLimit.h"

bool TextLimit::Takes(const QString& text) const
{
    return (length <= 0 || text.size() <= length) && (!fits || fits(text));
}

QString TextLimit::Cut(const QString& text) const
{
    QString kept = length > 0 ? text.left(length) : text;
    while (!kept.isEmpty() && !Takes(kept))
        kept.chop(1);
    // A surrogate pair is never split.
    if (!kept.isEmpty() && kept.size() < text.size() && kept.back().isHighSurrogate())
        kept.chop(1);
    return kept;
}
