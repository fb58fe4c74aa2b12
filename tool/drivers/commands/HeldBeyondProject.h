// What a batch-family panel still holds beyond the project after a whole download. The batch download
// writes only the records it is sent and has no record that empties a slot, so an equation, a loop, a
// device, a hand-key panel or a multi-line panel deleted from the project stays on the panel (and the
// next upload would bring it back). The items the panel is known to hold (this run's transfers with it)
// and the project lacks are named, one line each, so that the engineer clears them on the panel.
#pragma once

#include <QString>
#include <QStringList>

class BatchPanelHoldings;
class ClsControlInfoDriver;

class HeldBeyondProject
{
public:
    // The lines for the formulas held past the controller's equation list.
    static QStringList EquationLines(const BatchPanelHoldings& held, int equationCount);
    // The lines for everything the whole download of the controller leaves on its panel.
    static QStringList WholeLines(const BatchPanelHoldings& held, ClsControlInfoDriver& driver);
    // Writes the lines of the controller's panel to the message window (nothing for a panel of which
    // nothing is known); equationsOnly: the equation list's download.
    static void Report(ClsControlInfoDriver& driver, bool equationsOnly);

    // The line that names an item a panel keeps beyond the project (also the 310's broadcast and
    // telephone panels, which no record takes off its panel).
    static QString Line(const QString& item);
    // The items such lines name: a loop's hand-key panel and multi-line panel by their numbers.
    static QString KeyPanel(int loop, int panel);
    static QString PointPanel(int loop, int panel);
};
