// The panes, pane toolbars and toolbar buttons the drivers route on, as enums. The trees tag their
// nodes, the main window names its containers and the toolbars key their buttons with strings; those
// strings are turned into these values once, where they enter a driver, and back where a container
// is brought to the front.
#pragma once

#include <QString>

// The kind of a tree node and of the pane it shows.
enum class PaneKind {
    None,
    Controllers, // "CONTROLLERS": the controller list (root)
    Controller, // "CONTROLLER": the controller page
    Loops, // "LOOPS": no pane of its own
    Loop, // "LOOP": the loop node; its pane is the device pane
    Devices, // "DEVICES": the device pane of a loop
    Zone, // "ZONE": the zone view of the device pane
    Zones, // "ZONES": the zone list
    HandKeys, // "HANDKEYS"
    Equations, // "EQUATIONS"
    MultiKz, // "MULTIKZ"
    BroadCast, // "BROADCAST"
    Telephone, // "TELEPHONE"
    Repeaters, // "REPEATERS"
    NetNodes, // "NETNODES"
};

// The pane toolbar a button click comes from (by the name the main window sends).
enum class PaneToolbar {
    None,
    ControllerInfor, // "TLBControllerInfor"
    DevicesInfor, // "TLBDevicesInfor": the loop bar
    DevicesDetail, // "TLBDevicesDetail"
    EquationDetail, // "TLBEquationDetail": the equation list
    EquationInfor, // "TLBEquationInfor": the equation editor
    HandKeyDetail, // "TLBHandKeyDetail"
    MultiKzDetail, // "TLBMultiKzDetail"
    BroadCastDetail, // "TLBBroadCastDetail"
    TelDetail, // "TLBTelephoneDetail" (the TLBTelDetail control)
    ZoneDetail, // "TLBZoneDetail"
    RepeaterDetail, // "TLBRepeaterDetail"
    NetNodeDetail, // "TLBNetNodeDetail"
};

// A toolbar button (by its key, compared without case).
enum class PaneButton {
    None,
    Add, // "add"
    New, // "new"
    NewEquation, // "new equ"
    Modify, // "modify"
    Delete, // "delete"
    Save, // "save"
    Refresh, // "refresh"
    Check, // "check"
    Compare, // "compare"
    Download, // "download"
    Upload, // "upload"
    CompareAll, // "compareall"
    DownloadAll, // "downloadall"
    UploadAll, // "uploadall"
    InsertDevice, // "insertdevice"
    DeleteDevice, // "deletedevice"
};

namespace Panes
{
// The kind of a tree tag or container name; None for a name of no kind. Exact (upper case) names.
PaneKind KindOf(const QString& name);
// The tree tag / container name of a kind ("" for None).
QString KindName(PaneKind kind);
// The toolbar of a sent toolbar name, compared without case; None for an unknown name.
PaneToolbar ToolbarOf(const QString& name);
// The button of a key, compared without case; None for an unknown key.
PaneButton ButtonOf(const QString& key);
// The key of a button, lower case ("" for None).
QString ButtonKey(PaneButton button);
} // namespace Panes
