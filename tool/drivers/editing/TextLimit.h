// The most a pane's description text holds: the least of what its grid cell, its record and its
// panel keep, as one limit. The box placed over the description cell refuses what would go past it
// where it is typed, a description picked from the box's list is cut to it, a count or block fill
// writes no text past it (the row keeps its own text), and a text stored longer is shown and kept
// whole until the user edits it.
#pragma once

#include <QString>
#include <functional>

struct TextLimit {
    // Characters (UTF-16 units, as the grid counts them); 0: no limit.
    int length = 0;
    // A panel that keeps fewer characters of some kinds narrows the length further (empty: the length
    // alone).
    std::function<bool(const QString& text)> fits;

    // Whether it holds a text to anything at all.
    bool Limits() const { return length > 0 || static_cast<bool>(fits); }
    bool Takes(const QString& text) const;
    // The longest start of `text` that it takes.
    QString Cut(const QString& text) const;
};
