// The counter of a block fill: a start text split into prefix, counter and suffix (the counter is the
// last run of digits, at most its last five; a text without digits gets the counter "1" appended after
// the extra text), and the counter's step up or down (the width kept while it begins with "0"; counting
// down stops at zero).
#pragma once

#include <QString>

class BlockCounter
{
public:
    static constexpr int kMaxCounterDigits = 5;

    BlockCounter(const QString& start, const QString& extra);

    // The text of the current step.
    QString Text() const { return m_prefix + m_counter + m_suffix; }
    // The start text the counter was taken from.
    QString Start() const { return m_start; }
    QString Counter() const { return m_counter; }
    void SetCounter(const QString& counter) { m_counter = counter; }
    // Caps the counter at `cap` (when it reads above it).
    void Cap(int cap);
    // The next step.
    void Advance(bool up);

    // The step of one counter text (exposed for the tables of the tests).
    static QString Next(const QString& counter, bool up);

private:
    QString m_start;
    QString m_prefix;
    QString m_counter;
    QString m_suffix;
};
