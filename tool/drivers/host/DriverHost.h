// What the model drivers need of the main window: the two trees and the controller list, the pane
// containers, the progress bar and status bar, the loop bar of the device pane, the detail grids with
// their toolbars and in-place editors, and the few routing steps a driver asks for (show a pane, click
// a tree again, fill the controller page, open the grid menu or the device picker). The main window
// installs itself as the host; a test installs a light host that builds only the controls it needs.
// While no host is installed the drivers skip their view steps.
//
// The controls keep the names the drivers address them by; the host creates them, a driver fills and
// binds them. A control the host did not build stays nullptr.
#pragma once

#include <QString>
#include <array>

class ClsControlInfo;
class QGroupBox;
class QLabel;
class QWidget;
namespace ui
{
class ComboBox;
class FlexGrid;
class ImageCombo;
class ImageList;
class ListView;
class MaskEdBox;
class OptionButton;
class PopupMenu;
class ProgressBar;
class StatusBar;
class TextBox;
class Toolbar;
class TreeView;
class UpDown;
} // namespace ui

class DriverHost
{
public:
    virtual ~DriverHost() = default;

    // The installed host; nullptr while none is installed.
    static DriverHost* Current();
    static void Install(DriverHost* host);

    // ---- routing
    // The window dialogs of the drivers are owned by.
    virtual QWidget* HostWindow() = 0;
    // Brings the container of a pane kind to the front ("CONTROLLERS" is the root pane).
    virtual void ShowContainer(const QString& kind) = 0;
    // Shows the pane of the node selected in the controller tree / zone tree again.
    virtual void TVControllerClick() = 0;
    virtual void TVZoneClick() = 0;
    // Shows the pane of the selected node of the tree on show again.
    virtual void UpdataCmb() = 0;
    // Shows the tree of the selected tab again.
    virtual void TabControllersClick() = 0;
    // Fills the controller page's inputs from a controller.
    virtual void FillControllerPage(const ClsControlInfo& controller) = 0;
    // The block-modify menu's cell (the next block modify writes there).
    virtual void SetBlockModifyCell(ui::FlexGrid& grid, int row, int col) = 0;
    // The device picker over `grid` (side 1 action, 0 condition), modal.
    virtual void PickDevice(ui::FlexGrid& grid, int side, int col, const QString& deviceNumber) = 0;

    // ---- trees, controller list, progress and status
    ui::TreeView* TVController = nullptr;
    ui::TreeView* TVZone = nullptr;
    ui::ListView* LVControlsDetail = nullptr;
    ui::StatusBar* StatusBar = nullptr;
    ui::ProgressBar* ProgressBar = nullptr;
    ui::ImageList* ilsSmallDev = nullptr;

    // ---- controller page toolbar (the family's own buttons are shown on it)
    ui::Toolbar* TBLControllerInfor = nullptr;

    // ---- controller page
    ui::ComboBox* CmbComtrolsAddress = nullptr;
    ui::ComboBox* CmbControlsMT = nullptr;
    ui::ComboBox* CmbControlsPrinciple = nullptr;
    ui::TextBox* TxtControlsName = nullptr;
    ui::TextBox* TextStartZone = nullptr;
    ui::ComboBox* ComboNet = nullptr;
    ui::TextBox* TxtControlsDescription = nullptr;

    // ---- device pane: the loop bar, the zone bar, the grid and its editors
    QWidget* PicDevicesInfor = nullptr;
    QWidget* PicDevicesZoneInfor = nullptr;
    ui::ComboBox* CmbDevicesInforLoopID = nullptr;
    ui::TextBox* TxtDevicesInforDescription = nullptr;
    ui::Toolbar* TLBDevicesInfor = nullptr;
    ui::ComboBox* CmbDevicesInforZoneID = nullptr;
    ui::TextBox* TxtDevicesZoneInforDescription = nullptr;
    ui::Toolbar* TLBDevicesDetail = nullptr;
    ui::FlexGrid* MSFGridDevicesDetail = nullptr;
    ui::ComboBox* CmbDevicesDetailProp = nullptr;
    ui::ComboBox* CmbDevicesDetailZones = nullptr;
    ui::ImageCombo* ImgCmbDevicesDetailDevType = nullptr;
    ui::ComboBox* CmbDevicesDetailDescription = nullptr;
    ui::ComboBox* CmbDevicesDetailLoop = nullptr;
    ui::ComboBox* CmbDevicesDetailSwitchs = nullptr;
    ui::MaskEdBox* MebDevicesDetailDeviceNumber = nullptr;
    ui::MaskEdBox* MebDevicesDetailCtrl = nullptr;
    ui::UpDown* UpdDevicesDetailCtrl = nullptr;

    // ---- equation pane
    ui::Toolbar* TLBEquationInfor = nullptr;
    ui::ComboBox* ComboActionMode = nullptr;
    QGroupBox* FrameEquType = nullptr;
    std::array<ui::OptionButton*, 2> OptionGas {};
    ui::FlexGrid* MSFGridEquationInfor = nullptr;
    ui::FlexGrid* MSFGridEquationInforRight = nullptr;
    ui::TextBox* TxtEquationInforDevNumber = nullptr;
    ui::ComboBox* CmbEquationInforCondition = nullptr;
    ui::MaskEdBox* MedEquationInforCount = nullptr;
    ui::ComboBox* CmbEquationInforDevNumber = nullptr;
    ui::ComboBox* CmbEquationInforLoop = nullptr;
    ui::Toolbar* TLBEquationDetail = nullptr;
    ui::FlexGrid* MSFEquationDetail = nullptr;
    QLabel* LBEquationMessage = nullptr;
    ui::TextBox* TxtEquationDetailDevNumber = nullptr;

    // ---- hand-key pane
    ui::Toolbar* TLBHandKeyDetail = nullptr;
    ui::FlexGrid* MSFGridHandKeyDetail = nullptr;
    ui::ComboBox* CmbHandKeyDetailDescription = nullptr;
    ui::ComboBox* CmbHandKeyDetailDevType = nullptr;
    ui::TextBox* TxtHandKeyDetailDeviceNumber = nullptr;
    ui::MaskEdBox* MebHandKeyDetailCtrl = nullptr; // number box of the hand-key grid ("###")
    ui::UpDown* UpdHandKeyDetailCtrl = nullptr;

    // ---- multi-line pane
    ui::Toolbar* TLBMultiKzDetail = nullptr;
    ui::FlexGrid* MSFGridMultiKzDetail = nullptr;
    ui::ComboBox* CmbMultiKzDetailLoop = nullptr;
    ui::ComboBox* CmbMultiKzsDetailProp = nullptr;
    ui::ImageCombo* ImgCmbMultiKzDevType = nullptr;
    ui::ComboBox* CmbMultiKzDetailDescription = nullptr;
    ui::MaskEdBox* MebMultikzDetailNumber = nullptr;
    ui::MaskEdBox* MebMultiKzDetailCtrl = nullptr;
    ui::UpDown* UpdMultiKzDetailCtrl = nullptr;

    // ---- broadcast and telephone panes
    // Each pane's loop, property and type choosers and its description combo are hidden: the view fills
    // their lists (the description combo gives the grid's row height) and nothing places them.
    ui::Toolbar* TLBBroadCastDetail = nullptr;
    ui::FlexGrid* MSFGridBroadCastDetail = nullptr;
    ui::TextBox* TxtBroadCastDetailDeviceNumber = nullptr;
    ui::ComboBox* CmbBroadCastDetailLoop = nullptr;
    ui::ComboBox* CmbBroadCastDetailProp = nullptr;
    ui::ImageCombo* ImgCmbBroadCastDevType = nullptr;
    ui::ComboBox* CmbBroadCastDetailDescription = nullptr;
    ui::Toolbar* TLBTelDetail = nullptr;
    ui::FlexGrid* MSFGridTelDetail = nullptr;
    ui::TextBox* TxtTelephoneDetailDeviceNumber = nullptr;
    ui::ComboBox* CmbTelDetailLoop = nullptr;
    ui::ComboBox* CmbTelDetailProp = nullptr;
    ui::ImageCombo* ImgCmbTelDevType = nullptr;
    ui::ComboBox* CmbTelDetailDescription = nullptr;

    // ---- repeater and network-node panes
    ui::Toolbar* TLBRepeaterDetail = nullptr;
    ui::FlexGrid* MSFGridRepeaterDetail = nullptr;
    ui::ComboBox* CmbRepeaterDetailDescription = nullptr;
    ui::MaskEdBox* MEBRepeaterDetailDevNumber = nullptr; // secondary code ("###-###")
    ui::Toolbar* TLBNetNodeDetail = nullptr;
    ui::FlexGrid* MSFGridNetNodeDetail = nullptr;
    ui::ComboBox* CmbNetNodeDetailDescription = nullptr;
    ui::MaskEdBox* MEBNetNodeDetailDevnumber = nullptr; // secondary code ("###-###")

    // ---- zone pane
    ui::Toolbar* TLBZoneDetail = nullptr;
    ui::FlexGrid* MSFGridZoneDetail = nullptr;
    ui::ComboBox* CmbZoneDetailDescription = nullptr;

    // ---- the grid menus
    ui::PopupMenu* menuChangeNumber = nullptr;
    ui::PopupMenu* menuCopyPaste = nullptr;
    ui::PopupMenu* menublockmodify = nullptr;
};
