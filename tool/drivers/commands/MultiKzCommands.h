// The commands of the multi-line panel pane (toolbar "TLBMultiKzDetail"), run inside the
// toolbar command frame. The pane shows the 14 points of one panel of the current loop.
//  - "delete": the panel of the selected tree node (the last panel of its loop) and its rows;
//  - "check": the duplicate check of the panel's points against every device and every multi-line
//    point of the controller;
//  - "refresh": after a question, the points read back from their stored rows;
//  - "save": the duplicate check (No ends the save before anything is written), then every point;
//  - "download", "upload" (selected rows), "compareall", "downloadall", "uploadall" (all rows): the
//    points through the row transfer loop.
// A panel may hold fewer than 14 points (only the stored ones are loaded): the rows of the points it
// lacks are passed over by every command (counted, not transferred).
#pragma once

#include "PaneKind.h"
#include "RecordCollections.h"

#include <QString>
#include <memory>

class ClsControlInfoDriver;
class ClsLoopInfo;
class ClsMultiKz;
class GridRowWriters;

namespace ui
{
class FlexGrid;
}

class MultiKzCommands
{
public:
    // `rows` gives the multi-line grid's columns.
    MultiKzCommands(ClsControlInfoDriver& driver, const GridRowWriters& rows);

    // Runs the command of a button.
    void Run(PaneButton button);

    // The duplicate check of the panel on show (the panel number of g_curNode) of `loop`: a point's
    // number and type equal to those of a device (bus-device question) or of another point (point
    // question; the point itself is the one at the same loop, panel and key). Each question is
    // Yes/No/Cancel; No ends the check and answers false. Without a duplicate and unless `bSave`,
    // "检测正常" is shown.
    bool CheckMultiKzDevices(ClsLoopInfo& loop, bool bSave);
    // The same check for a family whose one panel is the controller's (FamilyCommandRules::
    // multiKzPanel): each point against the devices of every loop and the other points of the panel,
    // with the family's question texts.
    bool CheckPanel(MultiKzCollection& panel, bool bSave);

    // Writes the type cell (icon and "NN-name") into the current cell of `grid`.
    static void WriteTypeCell(ui::FlexGrid& grid, int type, const QString& name);

private:
    void deletePanel();
    void refresh();
    void save();
    // The save of the family's one panel: the check, then its points in one transaction.
    void savePanel();
    // Writes every point of the panel on show in one transaction, with the save's progress.
    void writePoints(MultiKzCollection& panel);
    void transfer(PaneButton button);
    // The panel the pane shows: the family's one panel, or the panel of g_curLoop g_curNode names.
    std::shared_ptr<MultiKzCollection> shownPanel() const;

    ClsControlInfoDriver& m_driver;
    const GridRowWriters& m_rows;
};
