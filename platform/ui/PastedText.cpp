#include "PastedText.h"

#include <QTimer>
#include <algorithm>

namespace ui
{

namespace
{
    std::function<void(const QString&)>& reporter()
    {
        static std::function<void(const QString&)> r;
        return r;
    }

    // The edit whose dropped characters wait to be named: the reporter runs once the edit is done (what
    // it shows must not take the focus from the box while the box validates the edit), and an edit the
    // box validates again in the meantime is named once.
    struct PendingReport {
        QString before;
        QString edited;
        bool set = false;
    };
    PendingReport& pending()
    {
        static PendingReport p;
        return p;
    }

    qsizetype CharLength(const QString& text, qsizetype i)
    {
        return text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate() ? 2 : 1;
    }
} // namespace

bool IsTypeable(QStringView character)
{
    if (character.isEmpty())
        return false;
    const QChar c = character.at(0);
    if (character.size() == 2)
        return c.isHighSurrogate() && character.at(1).isLowSurrogate();
    // What a line edit takes from a key: printable characters, formatting marks, private-use characters.
    return c.isPrint() || c.category() == QChar::Other_Format || c.category() == QChar::Other_PrivateUse;
}

QString DropUntypeable(const QString& before, QString& edited, int& cursor)
{
    const qsizetype shorter = std::min(edited.size(), before.size());
    qsizetype prefix = 0;
    while (prefix < shorter && edited.at(prefix) == before.at(prefix))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix
        && edited.at(edited.size() - 1 - suffix) == before.at(before.size() - 1 - suffix))
        ++suffix;
    const qsizetype end = edited.size() - suffix;
    QString kept;
    QString dropped;
    for (qsizetype i = prefix; i < end; i += CharLength(edited, i)) {
        const QStringView character = QStringView(edited).mid(i, std::min(CharLength(edited, i), end - i));
        (IsTypeable(character) ? kept : dropped) += character;
    }
    if (dropped.isEmpty())
        return dropped;
    PendingReport& report = pending();
    if (!report.set || report.before != before || report.edited != edited) {
        report = { before, edited, true };
        QTimer::singleShot(0, [dropped] {
            pending().set = false;
            ReportUntypeable(dropped);
        });
    }
    edited = edited.left(prefix) + kept + edited.right(suffix);
    cursor = static_cast<int>(prefix + kept.size());
    return dropped;
}

void SetUntypeableReporter(std::function<void(const QString& dropped)> r)
{
    reporter() = std::move(r);
}

void ReportUntypeable(const QString& dropped)
{
    if (!dropped.isEmpty() && reporter())
        reporter()(dropped);
}

} // namespace ui
