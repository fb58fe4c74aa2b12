// The broadcast and telephone panels of a loop (the new-standard types of the 740 family, and of the
// families that have such panels): their views, their toolbar
// commands (which reach the driver through TLBButtonClickAdd), the panel upload of the whole-controller
// upload and the duplicate check of a loop's panels.
//
//  - ShowBroadCastGrid / ShowTelephoneGrid: the pane of the node g_curNode (BroadCastPaneView).
//  - Run(toolbar, button): the broadcast or telephone toolbar's Delete, Check, Refresh, Save
//    (BroadCastPaneCommands), Download, Upload, CompareAll, DownloadAll, UploadAll
//    (BroadCastPaneTransfers); it runs inside the driver's command frame.
//  - UploadBroadCastPanel(loop, panelNo): for the whole-controller upload (panel 1, then 2, of each
//    loop; stop asking for a loop's panels once it answers false).
//  - CheckBroadCastDevices(loop, quiet): the duplicate check; false when the user stopped it.
#pragma once

#include "GridColumns.h"
#include "PaneKind.h"

#include <QString>

class ClsControlInfoDriver;
class ClsLoopInfo;
struct PanelContext;

class BroadCastPanes
{
public:
    // `columns`: the family's point-grid columns (the grid the panes lay out and write).
    explicit BroadCastPanes(
        ClsControlInfoDriver& driver, const PointGridColumns& columns = PointGridColumns());

    void ShowBroadCastGrid();
    void ShowTelephoneGrid();
    void Run(PaneToolbar toolbar, PaneButton button);

    // Reads panel `panelNo` of `loop` from the controller and adds it with its tree node (under the
    // loop's node, sorted). True when the loop already had that panel (nothing is read) or the panel
    // was read; false when it was abandoned (its first three keys failed, or a cancel came): the loop
    // is then left as it was. The loop must hold panelNo - 1 panels or more.
    bool UploadBroadCastPanel(ClsLoopInfo& loop, int panelNo);
    // The same over a given link (the whole-controller upload's).
    bool UploadBroadCastPanel(ClsLoopInfo& loop, int panelNo, const PanelContext& link);

    // The duplicate check of the loop's panels with its questions (the closing box titled as the
    // family's rules say); false when answered No.
    bool CheckBroadCastDevices(ClsLoopInfo& loop, bool quiet);

private:
    ClsControlInfoDriver& m_driver;
    PointGridColumns m_columns;
};
