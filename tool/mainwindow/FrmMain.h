// The tool's main window: the controller and zone trees with the tab strip on the left, the stack of
// detail-pane containers on the right, the main toolbar, the status bar with its progress bar, and the
// hidden popup menus. It runs the start-up (Form_Load) and the shut-down (Form_QueryUnload,
// Form_Unload), routes tree clicks and tab switches to the current controller's driver (SetContainer),
// opens the tree popups, forwards every pane toolbar to the driver, carries out the root, controller,
// loop, panel, zone and grid menu commands and the two text exports, and handles the equation pane's
// in-place editors. It is the drivers' host: the controls the drivers fill and bind are the host's
// (DriverHost), the window's own layout controls are declared here; all keep their names.
#pragma once

#include "DriverHost.h"
#include "RecordViews.h"
#include "UiUnits.h"

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <map>
#include <memory>

class ClsControlInfo;
class ClsNodeType;
class EquationPaneGrid;
class QLabel;
class QSplitter;
class QStackedWidget;
class QTimer;
class QGroupBox;
namespace ui
{
class ComboBox;
class FlexGrid;
class ImageCombo;
class ImageList;
class Label;
class ListView;
class MaskEdBox;
class OptionButton;
class PopupMenu;
class ProgressBar;
class StatusBar;
class TabStrip;
class TextBox;
class Toolbar;
class TreeNode;
class TreeView;
class UpDown;
} // namespace ui

class FrmMain : public QMainWindow, public DriverHost, private RecordViews
{
    Q_OBJECT
public:
    static constexpr const char* kCaption = "QelCfg 2.1  配置管理工具";
    static constexpr ui::Twips kSplitterStartTwips { 3000 };
    static constexpr ui::Twips kSplitterMarginTwips { 1500 };

    explicit FrmMain(QWidget* parent = nullptr);
    ~FrmMain() override;

    // The main window while one exists.
    static FrmMain* Instance();

    // ---- load and unload
    // The start-up. False when the window was unloaded during it (second instance, monitoring server,
    // missing icons answered with Yes); then Form_Unload has run.
    bool Form_Load();
    // The close questions; true when the close may go ahead.
    bool Form_QueryUnload();
    // Releases the shared objects and ends the program.
    void Form_Unload();
    // Requests the close as the close box and the "exit" button do (query-unload, then unload).
    bool RequestClose();
    bool m_bExceptExit = false;

    // ---- routing (called by the drivers and records)
    void TVControllerClick() override;
    void TVZoneClick() override;
    void UpdataCmb() override;
    void TabControllersClick() override;
    // Runs the loop popup menu's command `index` on the selected node.
    void myloopoptclick(std::int16_t& index);
    // Brings the container of a pane kind to the front ("CONTROLLERS" is the root pane).
    void ShowContainer(const QString& kind) override;
    // The container in front.
    QWidget* CurrentContainer() const;
    // Fills the controller page's inputs from a controller (row click of the controller list).
    void FillControllerPage(const ClsControlInfo& controller) override;
    // DriverHost
    QWidget* HostWindow() override { return this; }
    void SetBlockModifyCell(ui::FlexGrid& grid, int row, int col) override;
    void PickDevice(ui::FlexGrid& grid, int side, int col, const QString& deviceNumber) override;

    // ---- the user's events, as the controls raise them (also the test seams)
    void TVController_MouseDown(ui::TreeNode* node, int button);
    void TVController_Click();
    void TVZone_Click();
    void TVZone_MouseDown(ui::TreeNode* node, int button);
    void TabControllers_BeforeClick(bool& cancel);
    void Toolbar_ButtonClick(const QString& key);
    void PaneToolbar_ButtonClick(const QString& control, const QString& key);
    void LVControlsDetail_Click();
    void LVControlsDetail_DblClick();
    void menuControllerContainerOptAdd_Click(int index);
    void menuControllerOperator_Click(int index);
    void menuHandkeyoperator_Click();
    void menuMulkzoperator_Click();
    void menuBrooperator_Click();
    void menuTeloperator_Click();
    void menuBroChange_Click();
    void menuTelChange_Click();
    void menuZoneOperatorAdd_Click();
    void menuZoneOperatorDel_Click();
    void menuCNIncrease_Click(int index);
    void menuCopy_Click();
    void menuPaste_Click();
    void menublockmodifysub_Click();
    void ExportDevices();
    void ExportEquations();

    // ---- equation-pane editors
    void m_txtBox_Change();
    void m_txtBox_DblClick();
    void m_txtBox_KeyDown(int& keyCode);
    void m_cmbBox_Change();
    void m_editBox_Change();
    // A key in one of the three equation editors (Escape takes the edit back).
    void equationEditorKeyDown(int& keyCode);
    // Binds an editor as the equation grids' mouse-down does (nullptr unbinds).
    void BindEquationEditors(ui::TextBox* txt, ui::ComboBox* cmb, ui::MaskEdBox* edit);
    void HideEquationEditors();

    // ---- progress and status
    void ResetProgress();
    void LayoutStatusBar();

    // Dialogs and windows of other parts of the tool, installed by them (nothing happens while a hook
    // is not installed).
    struct Windows {
        std::function<void(QWidget* owner)> addController; // FrmAddController, modal
        std::function<void(QWidget* owner)> addLoop; // FrmAddLoop, modal
        std::function<void(QWidget* owner)> dataOperator; // FrmDataOperator, modal
        std::function<void(QWidget* owner)> devTypeAdd; // frmDevTypeAdd, modeless
        std::function<void(QWidget* owner)> devQuery; // FrmDevQuery, modeless
        // The project was read again from the database (a restore): an open window showing its records
        // reads them again.
        std::function<void()> projectReloaded;
        // FrmDevList.SetContent: the device picker over `grid` (side 1 action, 0 condition).
        std::function<void(ui::FlexGrid& grid, int side, int col, const QString& deviceNumber)> devList;
        std::function<void(QWidget* owner)> menuOpt; // FrmMenuOpt, modal
        std::function<void()> clearHandKeys; // FrmMenuOpt.clearhandkeys
        std::function<void(ui::FlexGrid& grid, int row, int col)> menuOptCell; // FrmMenuOpt.SetMsf
    };
    static Windows& Hooks();

    // ---- controls
    ui::Toolbar* Toolbar = nullptr;
    QWidget* PicMessage = nullptr;
    QLabel* LBMessage = nullptr;
    QWidget* Pictureqel = nullptr;
    QSplitter* SplitterH = nullptr; // ImageSplitterH
    QWidget* PicContainerLeft = nullptr;
    ui::TabStrip* TabControllers = nullptr;
    ui::ImageList* imlTreeIcons = nullptr;
    ui::ImageList* ImageListMain = nullptr;
    QStackedWidget* Containers = nullptr;

    QWidget* PicContainerControllers = nullptr;
    QWidget* PicControllersDetail = nullptr;
    ui::Toolbar* TLBControlsDetail = nullptr;

    QWidget* PicControllerContainer = nullptr;
    QWidget* PicControllerInfor = nullptr;
    QWidget* PicControllerDetail = nullptr;
    QLabel* ImgControllerDetail = nullptr;

    QWidget* PicDevicesContainer = nullptr;
    QWidget* PicDevicesDetail = nullptr;

    QWidget* PicEquationContainer = nullptr;
    QWidget* PicEquationInfor = nullptr;
    QWidget* PicEquationDetail = nullptr;
    QGroupBox* FrameEquationInfor = nullptr;
    QGroupBox* FrameActionMode = nullptr;
    QLabel* LBEquationInforCondition = nullptr;
    QLabel* LBEquationInforResult = nullptr;
    ui::ListView* LVEquationDetail = nullptr;

    QWidget* PicHandKeyContainer = nullptr;
    QWidget* PicHandKeyDetail = nullptr;

    QWidget* PicMultiKzContainer = nullptr;
    QWidget* PicMultiKzDetail = nullptr;

    QWidget* PicBroadCastContainer = nullptr;
    QWidget* PicBroadCastDetail = nullptr;

    QWidget* PicTelContainer = nullptr;
    QWidget* PicTelDetail = nullptr;

    QWidget* PicRepeaterContainer = nullptr;
    QWidget* PicRepeaterDetail = nullptr;

    QWidget* PicNetNodeContainer = nullptr;
    QWidget* PicNetNodeDetail = nullptr;

    QWidget* PicZonesContainer = nullptr;
    QWidget* PicZoneDetail = nullptr;

    // Popup menus (items by index; single-item menus use index 1, the change items index 2).
    ui::PopupMenu* menuControllerContainerOpt = nullptr;
    ui::PopupMenu* menuControllerOpt = nullptr;
    ui::PopupMenu* menuLoopOpt = nullptr;
    ui::PopupMenu* menuhandkey = nullptr;
    ui::PopupMenu* menuMulkz = nullptr;
    ui::PopupMenu* menuBroadCast = nullptr;
    ui::PopupMenu* menuTelephone = nullptr;
    ui::PopupMenu* menuZoneOptAdd = nullptr;
    ui::PopupMenu* menuZoneOptDel = nullptr;

    // The equation editors bound with events, and the grid they write into.
    ui::TextBox* m_txtBox = nullptr;
    ui::ComboBox* m_cmbBox = nullptr;
    ui::MaskEdBox* m_editBox = nullptr;
    ui::FlexGrid* m_activeGrid = nullptr;

    // The toolbar of a control name, the grid of a control name.
    ui::Toolbar* PaneToolbar(const QString& control) const;
    // The sorted panel nodes a loop node carries (tests and drivers).
    static QString PanelNodeText(const QString& kind, int position);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // RecordViews
    std::shared_ptr<RecordTreeNode> ControllerTreeSelectedItem() override;
    std::shared_ptr<RecordTreeNode> ControllerTreeNode(const QString& key) override;
    void AddLoopPanel(const std::shared_ptr<RecordTreeNode>& loopNode, std::int16_t index) override;
    std::shared_ptr<RecordTreeNode> ControllerTreeAddChild(const std::shared_ptr<RecordTreeNode>& parent,
        const QString& text, int image, int selectedImage) override;
    std::shared_ptr<RecordTreeNode> ZoneTreeSelectedItem() override;
    std::shared_ptr<RecordTreeNode> ZoneTreeAddChild(const QString& parentKey, const QString& key,
        const QString& text, int image, int selectedImage) override;
    void MarkGridRow(ui::FlexGrid& grid, int row, bool keep) override;

    void buildUi();
    void buildLeft();
    void buildContainers();
    void buildMenus();
    void buildStatusBar();
    QWidget* newContainer(const QString& name, const QString& kind);
    QWidget* newDetailPane(QWidget* container, const QString& name, const QString& toolbar, int bar,
        const QString& grid, ui::Toolbar*& toolbarOut, ui::FlexGrid** gridOut);
    ui::Toolbar* newPaneToolbar(QWidget* parent, const QString& control);
    void loadTreeIcons();
    void AddTreeRoots();
    void fitControllerListColumns();
    void installSeams();
    void reloadProject();
    // Saves every controller; false when one failed, the first database error met in *reason.
    bool saveAllControllers(QString* reason);

    void routeControllerTree();
    void routeZoneTree();
    // An operation or a save is running (the busy line is written for an operation): a press on a tree
    // or on the controller list changes nothing then.
    static bool busy();
    bool pressCommon(ui::TreeView* tree, ui::TreeNode* node);
    void releaseCurrentEditors();
    void showPaneOf(const std::shared_ptr<ClsNodeType>& tag, const QString& kind);
    void controllerTreePopup(const std::shared_ptr<ClsNodeType>& tag);
    void zoneTreePopup(const std::shared_ptr<ClsNodeType>& tag);
    void addPanel(std::int16_t index);
    // The panel of loop-menu command `index` added to the loop of `node`; refused while an operation runs.
    void addPanelTo(ui::TreeNode* node, std::int16_t index);
    void addControllerBroadcastPanel(bool telephone);
    void copyLoop();
    void pasteLoop();
    void convertPanel(bool toTelephone);
    void panelDelete(const QString& control);
    bool exportLines(bool devices);
    void forEachSelectedRow(const std::function<void(int row)>& write);
    void statusClock();

    void wirePaneHandlers();
    void syncEquationPane();

    std::unique_ptr<EquationPaneGrid> m_equationPane; // the equation grids' own handlers
    std::map<QString, QWidget*> m_containers; // by pane kind
    std::map<QString, ui::Toolbar*> m_paneToolbars; // by control name
    QTimer* m_clock = nullptr;
    bool m_unloaded = false;
    bool m_loading = false;
    bool m_inTxtChange = false;
};

std::shared_ptr<ClsNodeType> TagOf(const ui::TreeNode* node);
