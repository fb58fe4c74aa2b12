// A single-line box takes from a paste or a drop only what typing could put there: typing brings in no
// control character (tab, carriage return, line feed, NUL, bell ...), so what a user's edit brings in is
// kept without them, where it comes in; a text set by code is kept whole. The dropped characters go to
// the program's reporter, which names them, so that nothing the user brought in is dropped unseen.
#pragma once

#include <QString>
#include <QStringView>
#include <functional>

namespace ui
{

// Whether typing can put `character` (one UTF-16 unit, or a surrogate pair) into a single-line box.
bool IsTypeable(QStringView character);

// `edited` after `before` with the run the edit brought in kept without the characters typing could not
// bring; `cursor` ends after what was kept of that run. The dropped characters go to the reporter when
// the event loop next turns, once for an edit the line edit validates more than once. Answers them (empty:
// none, and `edited` and `cursor` are left as they are).
QString DropUntypeable(const QString& before, QString& edited, int& cursor);

// The reporter of dropped characters (empty: none); ReportUntypeable hands them to it.
void SetUntypeableReporter(std::function<void(const QString& dropped)> reporter);
void ReportUntypeable(const QString& dropped);

} // namespace ui
