// The broadcast and telephone panels of a loop (the new-standard types of the 740 family, and of the
// families that have such panels): their views, their toolbar
// commands (which reach the driver through TLBButtonClickAdd), the panel upload of the whole-controller
// upload and the duplicate check of a loop's panels.
//
//  - ShowBroadCastGrid / ShowTelephoneGrid: the pane of the node g_curNode (BroadCastPaneView).
//  - Run(toolbar, button): the broadcast or telephone toolbar's Delete, Check, Refresh, Save
//    (BroadCastPaneCommands; a refresh that undoes a conversion turns the node back), Download, Upload, CompareAll, DownloadAll, UploadAll
//    (BroadCastPaneTransfers); it runs inside the driver's command frame.
//  - UploadBroadCastPanel(loop, panelNo): a panel the loop lacks, read from the controller (the
//    whole-controller upload's, which hears of every key and decides which panel numbers to try).
//  - CheckBroadCastDevices(loop, quiet): the duplicate check; false when the user stopped it.
#pragma once

#include "BroadCastPanelReader.h"
#include "GridColumns.h"
#include "PaneKind.h"

#include <QString>

class BroadCastPaneKind;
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

    // Whether `loop` holds panel `panelNo`: a place left empty (a panel deleted before a later one, or a
    // number no stored row names) holds none.
    static bool HoldsPanel(ClsLoopInfo& loop, int panelNo);

    // Reads panel `panelNo` of `loop` from the controller and puts it at its place (an empty place
    // taken, the places before it made empty where the loop lacks them) with its tree node (under the
    // loop's node, sorted). True when the loop already held that panel (nothing is read: the whole
    // upload reads the keys of the panels a loop holds in place itself) or the panel
    // was read and kept; false when it was abandoned (the panel answered its first three keys empty, not
    // one key could be read, or a cancel or a stop came before any key was read): the loop is then left
    // as it was.
    bool UploadBroadCastPanel(ClsLoopInfo& loop, int panelNo);
    // The same over a given link (the whole-controller upload's), telling `onKeyDone` of each key.
    bool UploadBroadCastPanel(ClsLoopInfo& loop, int panelNo, const PanelContext& link,
        const BroadCastPanelReader::KeyDone& onKeyDone = {}, bool emptyKeysShowNoPanel = true);

    // The tree node of panel `panelNo` of `loop` takes the node kind and text of `kind` (12 broadcast,
    // 14 telephone), as after a read that found the panel of the other kind.
    void ShowPanelKind(const ClsLoopInfo& loop, int panelNo, int kind);

    // The duplicate check of the loop's panels with its questions (the closing box titled as the
    // family's rules say); false when answered No.
    bool CheckBroadCastDevices(ClsLoopInfo& loop, bool quiet);

private:
    // After a refresh that found the panel stored as the other kind: the node and the pane follow.
    void showAsStored(const BroadCastPaneKind* stored);

    ClsControlInfoDriver& m_driver;
    PointGridColumns m_columns;
};
