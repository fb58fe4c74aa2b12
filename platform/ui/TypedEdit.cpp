/*
 * Compares the texts before and after an edit from both ends to isolate the run it brought in,
 * then shortens that run from its end until the rule takes the text.
 */
#include "TypedEdit.h"

#include <algorithm>

namespace ui
{

QString FitTypedEdit(const QString& before, const QString& edited,
    const std::function<bool(const QString& text)>& takes, int& cursor)
{
    if (!takes || takes(edited))
        return edited;
    const qsizetype shorter = std::min(edited.size(), before.size());
    qsizetype prefix = 0;
    while (prefix < shorter && edited.at(prefix) == before.at(prefix))
        ++prefix;
    // Never reaches into the prefix, so repeated characters count once: "aa" to "aaa" gives prefix
    // 2, suffix 0 and one character brought in.
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && edited.at(edited.size() - 1 - suffix) == before.at(before.size() - 1 - suffix))
        ++suffix;
    const qsizetype brought = edited.size() - prefix - suffix;
    if (brought <= 0)
        return edited;
    const QString head = edited.left(prefix);
    const QString tail = edited.right(suffix);
    // The whole run was refused above; at 0 the search ends without asking the rule.
    qsizetype room = brought - 1;
    for (; room > 0; --room) {
        if (edited.at(prefix + room - 1).isHighSurrogate())
            continue;
        if (takes(head + edited.mid(prefix, room) + tail))
            break;
    }
    cursor = static_cast<int>(prefix + room);
    return head + edited.mid(prefix, room) + tail;
}

} // namespace ui
