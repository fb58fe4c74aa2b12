/*
 * Builds the main window in code, connects its events to the handlers and takes the program from
 * start-up to shutdown. The constructor creates the controls, wires the equation editors to them
 * and then installs the window as the place other modules call back into. Form_Load follows as a
 * separate step: it opens the project, probes the ports and loads the controllers into boxes and
 * trees made before. Saving and reloading work on the shared project state in ModPublic. Closing
 * passes through Form_QueryUnload, which may refuse, and Form_Unload, which releases link and
 * database once.
 */
#include "FrmMain.h"

#include "AppInstance.h"
#include "ClsComm.h"
#include "ClsControlInfo.h"
#include "ClsDatabase.h"
#include "DatabaseTransaction.h"
#include "ClsNodeType.h"
#include "ComboBox.h"
#include "EquationPaneGrid.h"
#include "FlexGrid.h"
#include "FrmAddController.h"
#include "FrmAddLoop.h"
#include "FrmConfig.h"
#include "FrmMsgBox.h"
#include "PanelText.h"
#include "PastedText.h"
#include "ImageCombo.h"
#include "ImageList.h"
#include "Label.h"
#include "ListView.h"
#include "MainTreeNode.h"
#include "MaskEdBox.h"
#include "ModPublic.h"
#include "OptionButton.h"
#include "PaneToolbars.h"
#include "PopupMenu.h"
#include "ProgressBar.h"
#include "Prompter.h"
#include "SongTi.h"
#include "StartupRegistries.h"
#include "StatusBar.h"
#include "TabStrip.h"
#include "TextBox.h"
#include "Toolbar.h"
#include "TreeView.h"
#include "UiControl.h"
#include "UiUnits.h"
#include "UpDown.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFontMetrics>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QSplitter>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace
{
// The loop bar and the zone bar share one place; the one the views raise is the one shown, and only it,
// so the other's labels never show through.
class RaisedPageShows : public QObject
{
public:
    // The stack layout is the parent, so the filter lives exactly as long as the layout it
    // switches.
    explicit RaisedPageShows(QStackedLayout* stack)
        : QObject(stack)
        , m_stack(stack)
    {
    }

protected:
    // Qt sends ZOrderChange to a widget that raise() has moved, and raise() puts it last among its
    // parent's children. Being last therefore means that this page is now on top. The test of the
    // current page avoids switching to a page already shown, and the false result lets the event
    // go on to the widget.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* page = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::ZOrderChange && page && page->parentWidget()
            && page->parentWidget()->children().constLast() == page && m_stack->currentWidget() != page)
            m_stack->setCurrentWidget(page);
        return false;
    }

private:
    QStackedLayout* m_stack;
};

// A QPointer turns null by itself when the window is destroyed, so Instance() cannot return a
// pointer to a dead window.
QPointer<FrmMain> g_instance;

const QString kRoot = QStringLiteral("ROOT");
const QString kRootText = QStringLiteral("控制器");
const QString kRootDescription = QStringLiteral("Qel FACP config tools");
// The form font of a Chinese desktop.
constexpr qreal kFontPoints = 9;
constexpr int kRootImage = 17;
constexpr int kTreeIconCount = 17;
constexpr int kMaxComPort = 9;
constexpr int kMaxAddress = 255;
constexpr ui::Twips kBarTwips(60);
constexpr ui::Twips kStatusTextTwips(5440);
constexpr ui::Twips kStatusClockTwips(1440);
constexpr ui::Twips kProgressHeightTwips(210);
constexpr ui::Twips kProgressTopOffsetTwips(250);
constexpr ui::Twips kProgressLeftGapTwips(60);
constexpr ui::Twips kLogoWidthTwips(1920);
constexpr int kClockMs = 1000;
constexpr ui::Twips kEquationFrameTwips(1545);
constexpr ui::Twips kListColumnTwips(1440);
const QString kReadOnlyCaption = QStringLiteral(" [只读]");
const QString kQuitWithoutEdits
    = QStringLiteral("\n\n是否放弃这些修改并退出程序？\n选择“否”回到程序，修改仍然保留。");
// Used twice: as the typing limit of the name box and as the length the name column is measured
// for. A change here moves both together.
constexpr int kControllerNameLength = 20;
// The loop bar's loop name and the zone bar's zone description: typing stops at 20 characters; a longer
// text the project holds is shown and kept whole.
constexpr int kBarTextLength = 20;
constexpr int kListNameColumn = 1; // columns of the controller list, from 0
constexpr int kListTypeColumn = 2;

// A pane's splitter keeps 1500 twips on either side: a drag past that stops there, and neither part can
// be pushed out of sight. The parts keep the sizes the pane gives them until the first drag.
void KeepPaneSplitterMargins(QSplitter& split)
{
    split.setChildrenCollapsible(false);
    const int margin = ui::TwipsToPixels(FrmMain::kSplitterMarginTwips);
    // The lambda refers to the splitter by reference. With the splitter also given as the context
    // object, Qt drops the connection when it is destroyed, so the reference cannot outlive it.
    QObject::connect(&split, &QSplitter::splitterMoved, &split, [&split, margin](int, int) {
        const QList<int> sizes = split.sizes();
        if (sizes.size() != 2)
            return;
        const int total = sizes[0] + sizes[1];
        // With a total of 600 and a margin of 100, a drag to 30 ends at 100 and a drag to 570 ends
        // at 500. In a pane smaller than two margins the lower part goes first: a total of 150
        // leaves the upper part 50.
        int upper = std::max(sizes[0], margin);
        upper = std::max(0, std::min(upper, total - margin));
        if (upper != sizes[0])
            split.setSizes({ upper, total - upper });
    });
}

// The tree icons: simple coloured squares numbered 1..17 (1 controller, 6 zone, 8 loop, 9 equations,
// 10 panel, 17 root).
QPixmap TreeIcon(int n)
{
    static const QColor colours[] = { Qt::darkBlue, Qt::darkGreen, Qt::darkCyan, Qt::darkMagenta,
        Qt::darkYellow, Qt::red, Qt::gray, Qt::blue, Qt::magenta, Qt::darkRed, Qt::cyan, Qt::green,
        Qt::yellow, Qt::darkGray, Qt::lightGray, Qt::black, QColor(0x80, 0x40, 0x00) };
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    // Icon numbers start at 1 while the array starts at 0. There are 17 colours, so a number of 18
    // would begin again with the first.
    painter.fillRect(2, 2, 12, 12, colours[(n - 1) % std::size(colours)]);
    return pixmap;
}

// The bars share one control name and are told apart by the index alone, so each caller passes a
// different one.
QFrame* NewBar(QWidget* parent, int index)
{
    auto* bar = new QFrame(parent);
    ui::SetControlName(bar, QStringLiteral("LBBar"), index);
    bar->setFixedHeight(ui::TwipsToPixels(kBarTwips));
    // Without this a plain child widget does not fill its own background, and the darker colour
    // set below would not show.
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, palette.color(QPalette::Dark));
    bar->setPalette(palette);
    return bar;
}

// Gives the widget its name both in the ui layer and as Qt object name, so a search by either
// finds it. It returns the same pointer with its type kept, so creating, naming and assigning fit
// in one expression.
template <typename W> W* Named(W* w, const char* name)
{
    ui::SetControlName(w, QString::fromLatin1(name));
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

ui::ComboBox* NewCombo(QWidget* parent, const char* name, int style = ui::vbComboDropdownList)
{
    return Named(new ui::ComboBox(parent, style), name);
}

// The caption of a box in a pane's bar, bound to the box it names.
QLabel* Caption(const QString& text, QWidget* box)
{
    // The label takes the parent of the box, so the box must have been created in its bar before
    // this is called.
    auto* label = new QLabel(text, box->parentWidget());
    label->setBuddy(box);
    return label;
}

// An in-place editor: a child of its grid's pane, outside the pane's layout, hidden until placed.
template <typename W> W* Editor(W* w, const char* name)
{
    Named(w, name);
    // A child outside the layout would otherwise appear together with its pane, at the pane's top
    // left corner and over the toolbar.
    w->hide();
    return w;
}
} // namespace

// One set of hooks for the whole program, created on first use. It can be filled before any window
// exists, and what is set then is kept by wirePaneHandlers.
FrmMain::Windows& FrmMain::Hooks()
{
    static Windows hooks;
    return hooks;
}

FrmMain* FrmMain::Instance()
{
    return g_instance.data();
}

// Goes through a hook, so this window needs no knowledge of who handles the cell. Without a hook
// the call has no effect.
void FrmMain::SetBlockModifyCell(ui::FlexGrid& grid, int row, int col)
{
    if (Hooks().menuOptCell)
        Hooks().menuOptCell(grid, row, col);
}

// Hands over the grid, the side and the column, so that the receiver knows where a picked device
// belongs. With no hook installed nothing opens and the grid stays as it is.
void FrmMain::PickDevice(ui::FlexGrid& grid, int side, int col, const QString& deviceNumber)
{
    if (Hooks().devList)
        Hooks().devList(grid, side, col, deviceNumber);
}

// The order of the last three calls is needed: wirePaneHandlers passes on controls that buildUi
// creates, and installSeams makes the window reachable from outside only when they all exist.
// Form_Load is not called here; the caller runs it and learns from its result whether the start-up
// went on.
FrmMain::FrmMain(QWidget* parent)
    : QMainWindow(parent)
{
    g_instance = this;
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QString::fromUtf8(kCaption));
    setFont(ui::SongTi(kFontPoints));
    buildUi();
    wirePaneHandlers();
    installSeams();
}

void FrmMain::wirePaneHandlers()
{
    // The helper gets plain pointers to child widgets. It is owned by a member, and members are
    // destroyed before the base class deletes the children, so it is gone before the widgets are.
    EquationPaneGrid::Controls controls;
    controls.MSFGridEquationInfor = MSFGridEquationInfor;
    controls.MSFGridEquationInforRight = MSFGridEquationInforRight;
    controls.TxtEquationInforDevNumber = TxtEquationInforDevNumber;
    controls.CmbEquationInforCondition = CmbEquationInforCondition;
    controls.MedEquationInforCount = MedEquationInforCount;
    controls.CmbEquationInforDevNumber = CmbEquationInforDevNumber;
    controls.OptionGas0 = OptionGas[0];
    controls.OptionGas1 = OptionGas[1];
    controls.TxtBroadCastDetailDeviceNumber = TxtBroadCastDetailDeviceNumber;
    controls.TxtTelephoneDetailDeviceNumber = TxtTelephoneDetailDeviceNumber;
    m_equationPane = std::make_unique<EquationPaneGrid>(
        controls,
        [this](ui::FlexGrid& grid, int side, int column, const QString& deviceNumber) {
            PickDevice(grid, side, column, deviceNumber);
        },
        [this] { TVController_Click(); });
    m_equationPane->Connect();
    // The default goes in only where no hook is set yet, so one installed before the window was
    // built stays in force. The dialog is a local object, which gives every opening a newly filled
    // form.
    if (!Hooks().addController)
        Hooks().addController = [](QWidget* owner) {
            FrmAddController dialog(owner);
            dialog.exec();
        };
    if (!Hooks().addLoop)
        Hooks().addLoop = [](QWidget* owner) {
            FrmAddLoop dialog(owner);
            dialog.exec();
        };
    // The three editors write into the active grid whenever they change.
    BindEquationEditors(TxtEquationInforDevNumber, CmbEquationInforCondition, MedEquationInforCount);
}

// Takes over the grid the equation helper reports as active. While the helper has none, the grid
// noted before is kept.
void FrmMain::syncEquationPane()
{
    if (m_equationPane && m_equationPane->ActiveGrid())
        m_activeGrid = m_equationPane->ActiveGrid();
}

// Takes back what installSeams handed out, because those callbacks hold a pointer to this window.
// The two Install calls first check that this window is still the one registered, so the
// registration of another window survives.
FrmMain::~FrmMain()
{
    if (RecordViews::Current() == static_cast<RecordViews*>(this))
        RecordViews::Install(nullptr);
    if (DriverHost::Current() == static_cast<DriverHost*>(this))
        DriverHost::Install(nullptr);
    if (ModPublic::g_objComm)
        ModPublic::g_objComm->SetCurrentControllerSource(nullptr);
    ModPublic::SetProgressResetter(nullptr);
    ui::SetUntypeableReporter(nullptr);
    // After Form_Unload the database has already been closed and released, so it is asked for only
    // if that has not run.
    if (!m_unloaded)
        ModPublic::g_objDatabase().SetProjectHooks({});
    FrmMsgBox::SetOwner(nullptr);
}

// ---- construction ------------------------------------------------------------------------------

void FrmMain::buildUi()
{
    // The image list is filled before buildLeft gives it to the trees. The panes are built before
    // the menus, and the status bar goes into the same column as the splitter, below it.
    imlTreeIcons = new ui::ImageList(this);
    loadTreeIcons();
    ilsSmallDev = new ui::ImageList(this);
    ImageListMain = new ui::ImageList(this);

    Toolbar = Named(new ui::Toolbar(this), "Toolbar");
    Toolbar->setMovable(false);
    for (const PaneToolbars::Button& b : PaneToolbars::MainToolbar())
        Toolbar->Add(b.key, b.caption, 0, b.separator ? ui::tbrSeparator : ui::tbrDefault, b.toolTip);
    Toolbar->onButtonClick = [this](const QString& key) { Toolbar_ButtonClick(key); };
    PicMessage = Named(new QWidget(Toolbar), "PicMessage");
    LBMessage = Named(new QLabel(PicMessage), "LBMessage");
    PicMessage->hide();
    Pictureqel = Named(new QWidget(this), "Pictureqel");
    // An empty widget that expands takes up the free width and so pushes the logo to the right end
    // of the toolbar.
    auto* spacer = new QWidget(Toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    Toolbar->addWidget(spacer);
    Pictureqel->setFixedWidth(ui::TwipsToPixels(kLogoWidthTwips));
    Toolbar->addWidget(Pictureqel);
    addToolBar(Qt::TopToolBarArea, Toolbar);

    auto* central = new QWidget(this);
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);
    SplitterH = Named(new QSplitter(Qt::Horizontal, central), "ImageSplitterH");
    SplitterH->setChildrenCollapsible(false);
    buildLeft();
    buildContainers();
    // The order decides the position in the splitter: the trees are part 0 and the panes part 1.
    // The stretch factor below and the start sizes in Form_Load rely on it.
    SplitterH->addWidget(PicContainerLeft);
    SplitterH->addWidget(Containers);
    // Part 1 takes the extra width when the window grows, while the tree side keeps its own.
    SplitterH->setStretchFactor(1, 1);
    centralLayout->addWidget(SplitterH, 1);
    buildStatusBar();
    centralLayout->addWidget(StatusBar);
    setCentralWidget(central);
    buildMenus();
}

void FrmMain::loadTreeIcons()
{
    for (int n = 1; n <= kTreeIconCount; ++n)
        imlTreeIcons->Add(TreeIcon(n));
}

void FrmMain::buildLeft()
{
    PicContainerLeft = Named(new QWidget(this), "PicContainerLeft");
    PicContainerLeft->setMinimumWidth(ui::TwipsToPixels(kSplitterMarginTwips));
    auto* layout = new QVBoxLayout(PicContainerLeft);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    TabControllers = Named(new ui::TabStrip(PicContainerLeft), "TabControllers");
    TabControllers->Add(QStringLiteral("net"), QStringLiteral("控制器网络"));
    TabControllers->Add(QStringLiteral("zone"), QStringLiteral("控制器分区"));
    // This handler runs before the tab changes, and setting cancel keeps the current tab. The
    // click handler below is the one that acts on a change.
    TabControllers->onBeforeClick = [this](bool& cancel) { TabControllers_BeforeClick(cancel); };
    TabControllers->onClick = [this] { TabControllersClick(); };
    layout->addWidget(TabControllers);
    auto* trees = new QWidget(PicContainerLeft);
    auto* stack = new QStackedLayout(trees);
    // With StackAll both trees stay visible and lie on top of each other, so the one in use is the
    // one raised. The default mode would hide the other tree.
    stack->setStackingMode(QStackedLayout::StackAll);
    TVController = Named(new ui::TreeView(trees), "TVController");
    TVZone = Named(new ui::TreeView(trees), "TVZone");
    for (ui::TreeView* tree : { TVController, TVZone }) {
        tree->SetImageList(imlTreeIcons);
        tree->setHeaderHidden(true);
        stack->addWidget(tree);
    }
    TVController->onClick = [this] { routeControllerTree(); };
    TVZone->onClick = [this] { routeZoneTree(); };
    // As a press: while an operation or a save runs, a key moves no tree's selection (the command's
    // redraw would open the pane of the node the key went to).
    for (ui::TreeView* tree : { TVController, TVZone }) {
        // The key code is passed by reference: setting it to 0 swallows the key, any other value
        // lets the tree handle it.
        tree->onKeyDown = [](int& keyCode, int) {
            if (busy())
                keyCode = 0;
        };
    }
    // The press arrives as a position in twips. HitTest turns it into the node under the pointer,
    // which need not be the selected one, and the handler works with that node.
    TVController->onMouseDown = [this](int button, int, ui::Twips x, ui::Twips y) {
        TVController_MouseDown(TVController->HitTest(x, y), button);
    };
    TVZone->onMouseDown = [this](int button, int, ui::Twips x, ui::Twips y) {
        TVZone_MouseDown(TVZone->HitTest(x, y), button);
    };
    layout->addWidget(trees, 1);
}

// The kind, not the name, is the key under which m_containers keeps the page. The page starts with
// an empty layout without margins, and the callers add their splitter or detail pane to it.
QWidget* FrmMain::newContainer(const QString& name, const QString& kind)
{
    auto* container = new QWidget(Containers);
    container->setObjectName(name);
    ui::SetControlName(container, name);
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Containers->addWidget(container);
    m_containers[kind] = container;
    return container;
}

// The buttons come from the PaneToolbars table, looked up by the control name. A name that is not
// in the table gives a toolbar without buttons and no error.
ui::Toolbar* FrmMain::newPaneToolbar(QWidget* parent, const QString& control)
{
    auto* toolbar = new ui::Toolbar(parent);
    toolbar->setObjectName(control);
    ui::SetControlName(toolbar, control);
    if (const PaneToolbars::PaneToolbar* pane = PaneToolbars::Find(control)) {
        for (const PaneToolbars::Button& b : pane->buttons)
            toolbar->Add(b.key, b.caption, 0, b.separator ? ui::tbrSeparator : ui::tbrDefault, b.toolTip);
    }
    // The name is captured by value, as the reference parameter is gone by the time a button is
    // clicked. It lets one handler tell the toolbars apart.
    toolbar->onButtonClick = [this, control](const QString& key) { PaneToolbar_ButtonClick(control, key); };
    m_paneToolbars[control] = toolbar;
    return toolbar;
}

// Stacks a toolbar, a dark bar and, if wanted, a grid from top to bottom. The toolbar always comes
// back through its reference. A null gridOut means no grid, as for the controller list, which adds
// a list view instead.
QWidget* FrmMain::newDetailPane(QWidget* container, const QString& name, const QString& toolbar, int bar,
    const QString& grid, ui::Toolbar*& toolbarOut, ui::FlexGrid** gridOut)
{
    auto* pane = new QWidget(container);
    pane->setObjectName(name);
    ui::SetControlName(pane, name);
    auto* layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    toolbarOut = newPaneToolbar(pane, toolbar);
    layout->addWidget(toolbarOut);
    layout->addWidget(NewBar(pane, bar));
    if (gridOut) {
        *gridOut = new ui::FlexGrid(pane);
        (*gridOut)->setObjectName(grid);
        ui::SetControlName(*gridOut, grid);
        layout->addWidget(*gridOut, 1);
    }
    // The container may be a page or a holder inside a splitter. In either case the pane is added
    // only if a layout exists; without one it remains a plain child.
    if (container->layout())
        container->layout()->addWidget(pane);
    return pane;
}

void FrmMain::buildContainers()
{
    // One page is created for each kind of node. Within a page the detail pane comes first, since
    // newDetailPane sets the toolbar and grid members, and then the editors, which need that pane
    // as their parent.
    Containers = new QStackedWidget(this);
    Containers->setObjectName(QStringLiteral("Containers"));
    // The vertical splitter stays 1500 twips away from either edge.
    Containers->setMinimumWidth(ui::TwipsToPixels(kSplitterMarginTwips));

    // Root pane: the controller list.
    PicContainerControllers
        = newContainer(QStringLiteral("PicContainerControllers"), QStringLiteral("CONTROLLERS"));
    PicControllersDetail = newDetailPane(PicContainerControllers, QStringLiteral("PicControllersDetail"),
        QStringLiteral("TLBControlsDetail"), 7, QString(), TLBControlsDetail, nullptr);
    // The list's "compare" starts nothing in any family, and the list belongs to none: it is not shown.
    TLBControlsDetail->SetButtonVisible(QStringLiteral("compare"), false);
    LVControlsDetail = Named(new ui::ListView(PicControllersDetail), "LVControlsDetail");
    // The order fixes the column numbers: the name is column 1 and the type column 2, the values
    // of kListNameColumn and kListTypeColumn. Inserting a column before them would need both
    // constants changed.
    for (const char* column : { "控制器地址", "名称", "控制器类型", "联网情况" })
        LVControlsDetail->AddColumn(QString::fromUtf8(column), kListColumnTwips);
    LVControlsDetail->onClick = [this] { LVControlsDetail_Click(); };
    LVControlsDetail->onDblClick = [this] { LVControlsDetail_DblClick(); };
    // A row reached with the keys is picked as a clicked one is.
    LVControlsDetail->onKeySelect = [this] { LVControlsDetail_Click(); };
    PicControllersDetail->layout()->addWidget(LVControlsDetail);

    // Controller page: toolbar and fields above, picture below.
    PicControllerContainer
        = newContainer(QStringLiteral("PicControllerContainer"), QStringLiteral("CONTROLLER"));
    auto* controllerSplit = new QSplitter(Qt::Vertical, PicControllerContainer);
    // The pane splitters share one control name and differ by index: 0 for the controller page, 1
    // for the equation pane and 3 for the devices pane.
    ui::SetControlName(controllerSplit, QStringLiteral("ImageSplitterW"), 0);
    controllerSplit->setHandleWidth(ui::TwipsToPixels(kBarTwips));
    PicControllerInfor = Named(new QWidget(controllerSplit), "PicControllerInfor");
    auto* inforLayout = new QVBoxLayout(PicControllerInfor);
    inforLayout->setContentsMargins(0, 0, 0, 0);
    TBLControllerInfor = newPaneToolbar(PicControllerInfor, QStringLiteral("TBLControllerInfor"));
    // The controller page's "compare" starts nothing in any family: it is not shown.
    TBLControllerInfor->SetButtonVisible(QStringLiteral("compare"), false);
    inforLayout->addWidget(TBLControllerInfor);
    auto* fields = new QFormLayout;
    CmbComtrolsAddress = NewCombo(PicControllerInfor, "CmbComtrolsAddress");
    CmbControlsMT = NewCombo(PicControllerInfor, "CmbControlsMT");
    // The type is shown here but cannot be picked: a controller gets it when it is created.
    CmbControlsMT->setEnabled(false);
    CmbControlsPrinciple = NewCombo(PicControllerInfor, "CmbControlsPrinciple");
    // The new standard comes first here, while the dialog that adds a controller lists the old one
    // first. An index from one list must not be used in the other; the text can be.
    CmbControlsPrinciple->AddItem(QStringLiteral("新国标"));
    CmbControlsPrinciple->AddItem(QStringLiteral("旧国标"));
    TxtControlsName = Named(new ui::TextBox(PicControllerInfor), "TxtControlsName");
    // Typing stops at 20 characters; a longer name the project holds is shown and kept whole.
    TxtControlsName->SetTypingLimit(kControllerNameLength);
    TextStartZone = Named(new ui::TextBox(PicControllerInfor), "TextStartZone");
    TextStartZone->SetMaxLength(3);
    // This box gets no row in the form below. Left visible, it would lie over the other fields.
    TextStartZone->hide();
    ComboNet = NewCombo(PicControllerInfor, "ComboNet");
    // The same order as in the dialog that adds a controller, where the list index itself is
    // stored: 0 for stand-alone, 1 for networked.
    ComboNet->AddItem(QStringLiteral("单机"));
    ComboNet->AddItem(QStringLiteral("联网"));
    TxtControlsDescription = Named(new ui::TextBox(PicControllerInfor), "TxtControlsDescription");
    fields->addRow(QStringLiteral("控制器地址:"), CmbComtrolsAddress);
    fields->addRow(QStringLiteral("控制器名称:"), TxtControlsName);
    fields->addRow(QStringLiteral("控制器类型:"), CmbControlsMT);
    fields->addRow(QStringLiteral("国标:"), CmbControlsPrinciple);
    fields->addRow(QStringLiteral("联网情况:"), ComboNet);
    fields->addRow(QStringLiteral("描述:"), TxtControlsDescription);
    inforLayout->addLayout(fields);
    inforLayout->addStretch(1);
    PicControllerDetail = Named(new QWidget(controllerSplit), "PicControllerDetail");
    auto* detailLayout = new QVBoxLayout(PicControllerDetail);
    ImgControllerDetail = Named(new QLabel(PicControllerDetail), "ImgControllerDetail");
    ImgControllerDetail->setScaledContents(true);
    detailLayout->addWidget(ImgControllerDetail);
    PicControllerContainer->layout()->addWidget(controllerSplit);
    // The controller page's splitter cannot be dragged.
    controllerSplit->handle(1)->setEnabled(false);

    // Devices pane: loop bar (or zone bar) above, device grid below.
    PicDevicesContainer = newContainer(QStringLiteral("PicDevicesContainer"), QStringLiteral("DEVICES"));
    auto* devicesSplit = new QSplitter(Qt::Vertical, PicDevicesContainer);
    // From here on the pane has two parts: a holder for the two bars, which take turns in one
    // place, and a holder for the grid.
    ui::SetControlName(devicesSplit, QStringLiteral("ImageSplitterW"), 3);
    auto* bars = new QWidget(devicesSplit);
    auto* barStack = new QStackedLayout(bars);
    PicDevicesInfor = Named(new QWidget(bars), "PicDevicesInfor");
    auto* loopBar = new QHBoxLayout(PicDevicesInfor);
    CmbDevicesInforLoopID = NewCombo(PicDevicesInfor, "CmbDevicesInforLoopID");
    TxtDevicesInforDescription = Named(new ui::TextBox(PicDevicesInfor), "TxtDevicesInforDescription");
    TxtDevicesInforDescription->SetTypingLimit(kBarTextLength);
    TLBDevicesInfor = newPaneToolbar(PicDevicesInfor, QStringLiteral("TLBDevicesInfor"));
    loopBar->addWidget(Caption(QStringLiteral("回路号:"), CmbDevicesInforLoopID));
    loopBar->addWidget(CmbDevicesInforLoopID);
    loopBar->addWidget(Caption(QStringLiteral("回路名称:"), TxtDevicesInforDescription));
    loopBar->addWidget(TxtDevicesInforDescription);
    loopBar->addWidget(TLBDevicesInfor, 1);
    PicDevicesZoneInfor = Named(new QWidget(bars), "PicDevicesZoneInfor");
    auto* zoneBar = new QHBoxLayout(PicDevicesZoneInfor);
    CmbDevicesInforZoneID = NewCombo(PicDevicesZoneInfor, "CmbDevicesInforZoneID", ui::vbComboDropdown);
    // Disabled, so the box shows the zone of the selected node and offers no way to switch to
    // another.
    CmbDevicesInforZoneID->setEnabled(false);
    TxtDevicesZoneInforDescription
        = Named(new ui::TextBox(PicDevicesZoneInfor), "TxtDevicesZoneInforDescription");
    // The zone's description is shown here and edited in the zone list: nothing typed here is stored.
    TxtDevicesZoneInforDescription->SetLocked(true);
    zoneBar->addWidget(Caption(QStringLiteral("分区号:"), CmbDevicesInforZoneID));
    zoneBar->addWidget(CmbDevicesInforZoneID);
    zoneBar->addWidget(Caption(QStringLiteral("分区描述:"), TxtDevicesZoneInforDescription));
    zoneBar->addWidget(TxtDevicesZoneInforDescription, 1);
    barStack->addWidget(PicDevicesZoneInfor);
    barStack->addWidget(PicDevicesInfor);
    barStack->setStackingMode(QStackedLayout::StackOne);
    PicDevicesZoneInfor->installEventFilter(new RaisedPageShows(barStack));
    PicDevicesInfor->installEventFilter(new RaisedPageShows(barStack));
    // A stacked layout shows the first page added, which is the zone bar. Raising the loop bar
    // makes it the shown one instead, but only through the event filters, so they must be
    // installed before this line.
    PicDevicesInfor->raise();
    auto* devicesHolder = new QWidget(devicesSplit);
    auto* holderLayout = new QVBoxLayout(devicesHolder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    PicDevicesDetail
        = newDetailPane(devicesHolder, QStringLiteral("PicDevicesDetail"), QStringLiteral("TLBDevicesDetail"),
            0, QStringLiteral("MSFGridDevicesDetail"), TLBDevicesDetail, &MSFGridDevicesDetail);
    MSFGridDevicesDetail->SetTag(QStringLiteral("DEVICES"));
    PicDevicesContainer->setProperty("Tag", QStringLiteral("DEVICES"));
    CmbDevicesDetailProp
        = Editor(new ui::ComboBox(PicDevicesDetail, ui::vbComboDropdownList), "CmbDevicesDetailProp");
    CmbDevicesDetailProp->AddItem(QStringLiteral("0"));
    CmbDevicesDetailProp->AddItem(QStringLiteral("1"));
    CmbDevicesDetailZones
        = Editor(new ui::ComboBox(PicDevicesDetail, ui::vbComboDropdownList), "CmbDevicesDetailZones");
    ImgCmbDevicesDetailDevType = Editor(new ui::ImageCombo(PicDevicesDetail), "ImgCmbDevicesDetailDevType");
    CmbDevicesDetailDescription = Editor(new ui::ComboBox(PicDevicesDetail), "CmbDevicesDetailDescription");
    CmbDevicesDetailLoop
        = Editor(new ui::ComboBox(PicDevicesDetail, ui::vbComboDropdownList), "CmbDevicesDetailLoop");
    // The hand-key cells are typed as well as picked.
    CmbDevicesDetailSwitchs = Editor(new ui::ComboBox(PicDevicesDetail), "CmbDevicesDetailSwitchs");
    MebDevicesDetailDeviceNumber
        = Editor(new ui::MaskEdBox(PicDevicesDetail), "MebDevicesDetailDeviceNumber");
    MebDevicesDetailDeviceNumber->SetMask(QStringLiteral("###-###"));
    MebDevicesDetailCtrl = Editor(new ui::MaskEdBox(PicDevicesDetail), "MebDevicesDetailCtrl");
    MebDevicesDetailCtrl->SetMask(QStringLiteral("###"));
    UpdDevicesDetailCtrl = Editor(new ui::UpDown(PicDevicesDetail), "UpdDevicesDetailCtrl");
    PicDevicesContainer->layout()->addWidget(devicesSplit);
    // Extra height goes to the grid below, while the bar above keeps its size.
    devicesSplit->setStretchFactor(1, 1);
    KeepPaneSplitterMargins(*devicesSplit);

    // Equation pane: the editor above, the equation list below.
    PicEquationContainer = newContainer(QStringLiteral("PicEquationContainer"), QStringLiteral("EQUATIONS"));
    auto* equationSplit = new QSplitter(Qt::Vertical, PicEquationContainer);
    ui::SetControlName(equationSplit, QStringLiteral("ImageSplitterW"), 1);
    PicEquationInfor = Named(new QWidget(equationSplit), "PicEquationInfor");
    auto* eqLayout = new QVBoxLayout(PicEquationInfor);
    eqLayout->setContentsMargins(0, 0, 0, 0);
    eqLayout->setSpacing(0);
    TLBEquationInfor = newPaneToolbar(PicEquationInfor, QStringLiteral("TLBEquationInfor"));
    eqLayout->addWidget(TLBEquationInfor);
    eqLayout->addWidget(NewBar(PicEquationInfor, 4));
    auto* eqRow = new QHBoxLayout;
    auto* leftColumn = new QVBoxLayout;
    LBEquationInforCondition
        = Named(new QLabel(QStringLiteral("条件设备:"), PicEquationInfor), "LBEquationInforCondition");
    MSFGridEquationInfor = Named(new ui::FlexGrid(PicEquationInfor), "MSFGridEquationInfor");
    leftColumn->addWidget(LBEquationInforCondition);
    leftColumn->addWidget(MSFGridEquationInfor, 1);
    FrameEquationInfor = Named(new QGroupBox(PicEquationInfor), "FrameEquationInfor");
    FrameEquationInfor->setFixedWidth(ui::TwipsToPixels(kEquationFrameTwips));
    auto* frameLayout = new QVBoxLayout(FrameEquationInfor);
    FrameActionMode = Named(new QGroupBox(FrameEquationInfor), "FrameActionMode");
    auto* modeLayout = new QVBoxLayout(FrameActionMode);
    modeLayout->addWidget(new QLabel(QStringLiteral("动作模式:"), FrameActionMode));
    ComboActionMode = NewCombo(FrameActionMode, "ComboActionMode");
    // The leading blank is part of each text, so a comparison with the selected mode must include
    // it.
    for (const char* mode : { " =", " =x", " ==", " ==x" })
        ComboActionMode->AddItem(QString::fromLatin1(mode));
    modeLayout->addWidget(ComboActionMode);
    FrameEquType = Named(new QGroupBox(FrameEquationInfor), "FrameEquType");
    auto* typeLayout = new QVBoxLayout(FrameEquType);
    // The index ties each button to its meaning: 0 for normal equations, 1 for gas.
    // wirePaneHandlers passes the two on in the same order.
    for (int i = 0; i < 2; ++i) {
        OptionGas[static_cast<std::size_t>(i)] = new ui::OptionButton(i, FrameEquType);
        ui::SetControlName(OptionGas[static_cast<std::size_t>(i)], QStringLiteral("OptionGas"), i);
        OptionGas[static_cast<std::size_t>(i)]->setText(
            i == 0 ? QStringLiteral("一般") : QStringLiteral("气体"));
        typeLayout->addWidget(OptionGas[static_cast<std::size_t>(i)]);
    }
    // "一般" (normal equations) is chosen when the window opens (no handler is wired yet).
    OptionGas[0]->SetValue(true);
    frameLayout->addStretch(1);
    frameLayout->addWidget(FrameActionMode);
    frameLayout->addWidget(FrameEquType);
    frameLayout->addStretch(1);
    auto* rightColumn = new QVBoxLayout;
    LBEquationInforResult
        = Named(new QLabel(QStringLiteral("联动设备:"), PicEquationInfor), "LBEquationInforResult");
    MSFGridEquationInforRight = Named(new ui::FlexGrid(PicEquationInfor), "MSFGridEquationInforRight");
    rightColumn->addWidget(LBEquationInforResult);
    rightColumn->addWidget(MSFGridEquationInforRight, 1);
    // The two grids share the spare width equally, and the frame between them keeps its fixed
    // width.
    eqRow->addLayout(leftColumn, 1);
    eqRow->addWidget(FrameEquationInfor);
    eqRow->addLayout(rightColumn, 1);
    eqLayout->addLayout(eqRow, 1);
    TxtEquationInforDevNumber = Editor(new ui::TextBox(PicEquationInfor), "TxtEquationInforDevNumber");
    // The code boxes over the grids limit typing only: a longer text a cell holds is shown and kept whole.
    TxtEquationInforDevNumber->SetTypingLimit(8);
    CmbEquationInforCondition
        = Editor(new ui::ComboBox(PicEquationInfor, ui::vbComboDropdownList), "CmbEquationInforCondition");
    MedEquationInforCount = Editor(new ui::MaskEdBox(PicEquationInfor), "MedEquationInforCount");
    // The delay: two digits (0-99).
    MedEquationInforCount->SetMask(QStringLiteral("##"));
    CmbEquationInforDevNumber = Editor(new ui::ComboBox(PicEquationInfor), "CmbEquationInforDevNumber");
    auto* eqDetailHolder = new QWidget(equationSplit);
    auto* eqDetailLayout = new QVBoxLayout(eqDetailHolder);
    eqDetailLayout->setContentsMargins(0, 0, 0, 0);
    PicEquationDetail = newDetailPane(eqDetailHolder, QStringLiteral("PicEquationDetail"),
        QStringLiteral("TLBEquationDetail"), 6, QStringLiteral("MSFEquationDetail"), TLBEquationDetail,
        &MSFEquationDetail);
    LVEquationDetail = Named(new ui::ListView(PicEquationDetail), "LVEquationDetail");
    // This list is hidden and not put into the layout, so it takes no room away from the grid.
    LVEquationDetail->hide();
    LBEquationMessage
        = Named(new QLabel(QStringLiteral("  Equation:"), PicEquationDetail), "LBEquationMessage");
    PicEquationDetail->layout()->addWidget(LBEquationMessage);
    TxtEquationDetailDevNumber = Editor(new ui::TextBox(PicEquationDetail), "TxtEquationDetailDevNumber");
    TxtEquationDetailDevNumber->SetTypingLimit(10);
    CmbEquationInforLoop
        = Editor(new ui::ComboBox(PicEquationDetail, ui::vbComboDropdownList), "CmbEquationInforLoop");
    PicEquationContainer->layout()->addWidget(equationSplit);
    equationSplit->setStretchFactor(1, 1);
    // The same margin rule as in the devices pane. The controller page goes without it, as its
    // handle is disabled.
    KeepPaneSplitterMargins(*equationSplit);

    // Single-pane containers.
    PicHandKeyContainer = newContainer(QStringLiteral("PicHandKeyContainer"), QStringLiteral("HANDKEYS"));
    PicHandKeyDetail = newDetailPane(PicHandKeyContainer, QStringLiteral("PicHandKeyDetail"),
        QStringLiteral("TLBHandKeyDetail"), 3, QStringLiteral("MSFGridHandKeyDetail"), TLBHandKeyDetail,
        &MSFGridHandKeyDetail);
    CmbHandKeyDetailDescription = Editor(new ui::ComboBox(PicHandKeyDetail), "CmbHandKeyDetailDescription");
    CmbHandKeyDetailDevType
        = Editor(new ui::ComboBox(PicHandKeyDetail, ui::vbComboDropdownList), "CmbHandKeyDetailDevType");
    TxtHandKeyDetailDeviceNumber = Editor(new ui::TextBox(PicHandKeyDetail), "TxtHandKeyDetailDeviceNumber");
    TxtHandKeyDetailDeviceNumber->SetTypingLimit(6);
    MebHandKeyDetailCtrl = Editor(new ui::MaskEdBox(PicHandKeyDetail), "MebHandKeyDetailCtrl");
    MebHandKeyDetailCtrl->SetMask(QStringLiteral("###"));
    UpdHandKeyDetailCtrl = Editor(new ui::UpDown(PicHandKeyDetail), "UpdHandKeyDetailCtrl");

    PicNetNodeContainer = newContainer(QStringLiteral("PicNetNodeContainer"), QStringLiteral("NETNODES"));
    PicNetNodeDetail = newDetailPane(PicNetNodeContainer, QStringLiteral("PicNetNodeDetail"),
        QStringLiteral("TLBNetNodeDetail"), 1, QStringLiteral("MSFGridNetNodeDetail"), TLBNetNodeDetail,
        &MSFGridNetNodeDetail);
    CmbNetNodeDetailDescription = Editor(new ui::ComboBox(PicNetNodeDetail), "CmbNetNodeDetailDescription");
    MEBNetNodeDetailDevnumber = Editor(new ui::MaskEdBox(PicNetNodeDetail), "MEBNetNodeDetailDevnumber");
    MEBNetNodeDetailDevnumber->SetMask(QStringLiteral("###-###"));
    PicRepeaterContainer = newContainer(QStringLiteral("PicRepeaterContainer"), QStringLiteral("REPEATERS"));
    PicRepeaterDetail = newDetailPane(PicRepeaterContainer, QStringLiteral("PicRepeaterDetail"),
        QStringLiteral("TLBRepeaterDetail"), 2, QStringLiteral("MSFGridRepeaterDetail"), TLBRepeaterDetail,
        &MSFGridRepeaterDetail);
    CmbRepeaterDetailDescription
        = Editor(new ui::ComboBox(PicRepeaterDetail), "CmbRepeaterDetailDescription");
    MEBRepeaterDetailDevNumber = Editor(new ui::MaskEdBox(PicRepeaterDetail), "MEBRepeaterDetailDevNumber");
    MEBRepeaterDetailDevNumber->SetMask(QStringLiteral("###-###"));
    PicZonesContainer = newContainer(QStringLiteral("PicZonesContainer"), QStringLiteral("ZONES"));
    PicZoneDetail
        = newDetailPane(PicZonesContainer, QStringLiteral("PicZoneDetail"), QStringLiteral("TLBZoneDetail"),
            5, QStringLiteral("MSFGridZoneDetail"), TLBZoneDetail, &MSFGridZoneDetail);
    // Zones are the tool's alone: nothing compares them with a panel. "add" is the button the zone tree's
    // "添加分区" hands on, the command of "新建": neither is shown.
    TLBZoneDetail->SetButtonVisible(QStringLiteral("compareall"), false);
    TLBZoneDetail->SetButtonVisible(QStringLiteral("add"), false);
    CmbZoneDetailDescription = Editor(new ui::ComboBox(PicZoneDetail), "CmbZoneDetailDescription");
    PicMultiKzContainer = newContainer(QStringLiteral("PicMultiKzContainer"), QStringLiteral("MULTIKZ"));
    PicMultiKzDetail = newDetailPane(PicMultiKzContainer, QStringLiteral("PicMultiKzDetail"),
        QStringLiteral("TLBMultiKzDetail"), 8, QStringLiteral("MSFGridMultiKzDetail"), TLBMultiKzDetail,
        &MSFGridMultiKzDetail);
    CmbMultiKzDetailLoop
        = Editor(new ui::ComboBox(PicMultiKzDetail, ui::vbComboDropdownList), "CmbMultiKzDetailLoop");
    CmbMultiKzsDetailProp
        = Editor(new ui::ComboBox(PicMultiKzDetail, ui::vbComboDropdownList), "CmbMultiKzsDetailProp");
    ImgCmbMultiKzDevType = Editor(new ui::ImageCombo(PicMultiKzDetail), "ImgCmbMultiKzDevType");
    CmbMultiKzDetailDescription = Editor(new ui::ComboBox(PicMultiKzDetail), "CmbMultiKzDetailDescription");
    MebMultikzDetailNumber = Editor(new ui::MaskEdBox(PicMultiKzDetail), "MebMultikzDetailNumber");
    MebMultikzDetailNumber->SetMask(QStringLiteral("###-###"));
    MebMultiKzDetailCtrl = Editor(new ui::MaskEdBox(PicMultiKzDetail), "MebMultiKzDetailCtrl");
    MebMultiKzDetailCtrl->SetMask(QStringLiteral("###"));
    UpdMultiKzDetailCtrl = Editor(new ui::UpDown(PicMultiKzDetail), "UpdMultiKzDetailCtrl");
    PicBroadCastContainer
        = newContainer(QStringLiteral("PicBroadCastContainer"), QStringLiteral("BROADCAST"));
    PicBroadCastDetail = newDetailPane(PicBroadCastContainer, QStringLiteral("PicBroadCastDetail"),
        QStringLiteral("TLBBroadCastDetail"), 9, QStringLiteral("MSFGridBroadCastDetail"), TLBBroadCastDetail,
        &MSFGridBroadCastDetail);
    TxtBroadCastDetailDeviceNumber
        = Editor(new ui::TextBox(PicBroadCastDetail), "TxtBroadCastDetailDeviceNumber");
    TxtBroadCastDetailDeviceNumber->SetTypingLimit(6);
    CmbBroadCastDetailLoop
        = Editor(new ui::ComboBox(PicBroadCastDetail, ui::vbComboDropdownList), "CmbBroadCastDetailLoop");
    CmbBroadCastDetailProp
        = Editor(new ui::ComboBox(PicBroadCastDetail, ui::vbComboDropdownList), "CmbBroadCastDetailProp");
    // In a sorted list the position of an item does not follow the order in which it was added, so
    // a list index says nothing about that order.
    CmbBroadCastDetailProp->SetSorted(true);
    ImgCmbBroadCastDevType = Editor(new ui::ImageCombo(PicBroadCastDetail), "ImgCmbBroadCastDevType");
    CmbBroadCastDetailDescription
        = Editor(new ui::ComboBox(PicBroadCastDetail), "CmbBroadCastDetailDescription");
    PicTelContainer = newContainer(QStringLiteral("PicTelContainer"), QStringLiteral("TELEPHONE"));
    PicTelDetail
        = newDetailPane(PicTelContainer, QStringLiteral("PicTelDetail"), QStringLiteral("TLBTelDetail"), 10,
            QStringLiteral("MSFGridTelDetail"), TLBTelDetail, &MSFGridTelDetail);
    TxtTelephoneDetailDeviceNumber = Editor(new ui::TextBox(PicTelDetail), "TxtTelephoneDetailDeviceNumber");
    TxtTelephoneDetailDeviceNumber->SetTypingLimit(6);
    CmbTelDetailLoop = Editor(new ui::ComboBox(PicTelDetail, ui::vbComboDropdownList), "CmbTelDetailLoop");
    CmbTelDetailProp = Editor(new ui::ComboBox(PicTelDetail, ui::vbComboDropdownList), "CmbTelDetailProp");
    CmbTelDetailProp->SetSorted(true);
    ImgCmbTelDevType = Editor(new ui::ImageCombo(PicTelDetail), "ImgCmbTelDevType");
    CmbTelDetailDescription = Editor(new ui::ComboBox(PicTelDetail), "CmbTelDetailDescription");
    // The zone of a zone node is shown by the device pane.
    m_containers[QStringLiteral("ZONE")] = PicDevicesContainer;
    Containers->setCurrentWidget(PicContainerControllers);
}

void FrmMain::buildMenus()
{
    // Items are numbered from 1 in the order given, separators included, and the handlers receive
    // that number. In menuLoopOpt the copy item is 11 and the paste item 12. Putting a new item in
    // between shifts all later numbers, both for the handlers and for the calls below that hide or
    // disable an item.
    auto menu = [this](const char* name, std::initializer_list<const char*> items) {
        auto* m = new ui::PopupMenu(QString::fromLatin1(name), this);
        int index = 1;
        for (const char* caption : items)
            m->AddItem(index++, QString::fromUtf8(caption));
        return m;
    };
    menuControllerContainerOpt = menu("menuControllerContainerOpt", { "添加控制器", "-", "检查设备编码" });
    // Numbers 2 and 3 are the separator and the device code check. With both hidden, the command
    // that adds a controller is the one item left to see.
    menuControllerContainerOpt->SetItemVisible(2, false);
    menuControllerContainerOpt->SetItemVisible(3, false);
    menuControllerContainerOpt->onClick = [this](int i) { menuControllerContainerOptAdd_Click(i); };
    menuControllerOpt = menu("menuControllerOpt",
        { "添加回路", "-", "删除控制器", "-", "设置串口", "通讯测试", "-", "Add Loop old", "-",
            "导出设备定义", "导出联动公式定义", "-", "设置控制器标题", "-", "下载汉字库", "设备查询", "-",
            "添加消防广播盘", "-", "添加消防电话盘" });
    // Counting the separators, 13 is "设置控制器标题": it stays in the menu but cannot be chosen.
    menuControllerOpt->SetItemEnabled(13, false);
    menuControllerOpt->onClick = [this](int i) { menuControllerOperator_Click(i); };
    menuLoopOpt = menu("menuLoopOpt",
        { "删除回路", "-", "添加手动盘", "-", "添加多线制", "-", "添加消防广播盘", "-", "添加消防电话盘", "-",
            "复制回路", "粘贴回路" });
    // 12 is "粘贴回路", which is disabled when the window opens.
    menuLoopOpt->SetItemEnabled(12, false);
    menuLoopOpt->onClick = [this](int i) {
        std::int16_t index = static_cast<std::int16_t>(i);
        myloopoptclick(index);
    };
    menuhandkey = menu("menuhandkey", { "删除手动盘" });
    menuhandkey->onClick = [this](int) { menuHandkeyoperator_Click(); };
    menuMulkz = menu("menuMulkz", { "删除多线制" });
    menuMulkz->onClick = [this](int) { menuMulkzoperator_Click(); };
    menuBroadCast = menu("menuBroadCast", { "删除消防广播盘", "转换为消防电话盘" });
    // The menu has two items, so a number other than 1 can only be the conversion. The telephone
    // menu below works the same way.
    menuBroadCast->onClick = [this](int i) { i == 1 ? menuBrooperator_Click() : menuBroChange_Click(); };
    menuTelephone = menu("menuTelephone", { "删除消防电话盘", "转换为消防广播盘" });
    menuTelephone->onClick = [this](int i) { i == 1 ? menuTeloperator_Click() : menuTelChange_Click(); };
    menuZoneOptAdd = menu("menuZoneOptAdd", { "添加分区" });
    menuZoneOptAdd->onClick = [this](int) { menuZoneOperatorAdd_Click(); };
    menuZoneOptDel = menu("menuZoneOptDel", { "删除分区" });
    menuZoneOptDel->onClick = [this](int) { menuZoneOperatorDel_Click(); };
    menuChangeNumber = menu("menuChangeNumber", { "递增", "-", "递减", "-", "清空" });
    menuChangeNumber->onClick = [this](int i) { menuCNIncrease_Click(i); };
    menuCopyPaste = menu("menuCopyPaste", { "拷贝", "粘贴" });
    menuCopyPaste->onClick = [this](int i) { i == 1 ? menuCopy_Click() : menuPaste_Click(); };
    menublockmodify = menu("menublockmodify", { "按块修改" });
    menublockmodify->onClick = [this](int) { menublockmodifysub_Click(); };
}

void FrmMain::buildStatusBar()
{
    StatusBar = Named(new ui::StatusBar(this), "StatusBar");
    // Four panels from left to right: the text, a part that takes the remaining width, the date
    // and the time. The progress bar is a child of the status bar but none of its panels, so
    // LayoutStatusBar has to place it.
    StatusBar->Add(kStatusTextTwips);
    StatusBar->Add(ui::Twips(0), true);
    StatusBar->Add(kStatusClockTwips);
    StatusBar->Add(kStatusClockTwips);
    ProgressBar = Named(new ui::ProgressBar(StatusBar), "ProgressBar");
    ProgressBar->setFixedHeight(ui::TwipsToPixels(kProgressHeightTwips));
    ProgressBar->setTextVisible(false);
    m_clock = new QTimer(this);
    connect(m_clock, &QTimer::timeout, this, [this] { statusClock(); });
    m_clock->start(kClockMs);
    // Called once directly, because the timer's first tick comes a second later and the date and
    // time would be blank until then.
    statusClock();
}

void FrmMain::statusClock()
{
    const QDateTime now = QDateTime::currentDateTime();
    StatusBar->SetPanelText(3, ui::StatusBar::DateText(now));
    StatusBar->SetPanelText(4, ui::StatusBar::TimeText(now));
}

void FrmMain::LayoutStatusBar()
{
    // Panel 2 takes what panels 1, 3 and 4 leave; the progress bar lies over it.
    const int n = StatusBar->PanelCount();
    if (n < 4)
        return;
    // With a bar 15000 twips wide and panels of 5440, 1440 and 1440, panel 2 gets 6680. After the
    // gap of 60 the progress bar starts at 5500 and is 6620 wide.
    const ui::Twips s = StatusBar->PanelWidth(1);
    const ui::Twips panel2
        = ui::PixelsToTwips(StatusBar->width()) - StatusBar->PanelWidth(n) - StatusBar->PanelWidth(n - 1) - s;
    const ui::Twips width = panel2 - kProgressLeftGapTwips;
    // In a very narrow window nothing is left for panel 2. The progress bar then keeps its last
    // place instead of getting a negative width.
    if (width <= ui::Twips(0))
        return;
    // The top is measured up from the lower edge and held at 0 when the bar is less than 250 twips
    // high.
    const ui::Twips top
        = std::max(ui::Twips(0), ui::PixelsToTwips(StatusBar->height()) - kProgressTopOffsetTwips);
    ui::Move(ProgressBar, s + kProgressLeftGapTwips, top, width);
}

void FrmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // The progress bar belongs to no layout, so nothing else moves it when the window changes
    // size.
    LayoutStatusBar();
}

// ---- seams ---------------------------------------------------------------------------------------

void FrmMain::installSeams()
{
    // These are slots for the whole program, not for one window. What is set here and refers to
    // this window must be taken back in the destructor, or a later call would reach a destroyed
    // object.
    RecordViews::Install(static_cast<RecordViews*>(this));
    DriverHost::Install(static_cast<DriverHost*>(this));
    FrmMsgBox::SetOwner(this);
    // What a paste brings into a box and the box drops is named in the message window.
    ui::SetUntypeableReporter(
        [](const QString& dropped) { FrmMsgBox::WriteLine(PanelText::DroppedCharactersLine(dropped)); });
    ModPublic::SetProgressResetter([this] { ResetProgress(); });
    // The first hook stores the edits held in memory and can give a reason for a failure; the
    // second throws the memory away and builds it again from the file.
    ModPublic::g_objDatabase().SetProjectHooks(
        { [this](QString* reason) { return saveAllControllers(reason); }, [this] { reloadProject(); } });
}

void FrmMain::ResetProgress()
{
    // Goes back to the bar's own minimum, so it works for whatever range the last operation has
    // set.
    ProgressBar->SetValue(ProgressBar->Min());
    StatusBar->SetPanelText(1, QString());
}

// True means that every controller was stored and committed. False has two meanings: something
// failed and the rollback undid the whole save, or some controllers were refused while the others
// were stored. In both cases the first message goes into reason, if the caller passed one.
bool FrmMain::saveAllControllers(QString* reason)
{
    // An edit still open (a code typed and not yet left) ends first, so that the save stores it whole. The
    // pane on show stays bound to its controller: after the save it takes clicks and commands as before.
    if (const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController)
        controller->DisableAllEvnentControl();
    // Every controller in one transaction: a save that fails anywhere stores nothing, and every
    // controller keeps its edits (and the flags that make the next save write them) in memory; the first
    // database error is the reason.
    ClsDatabase::OperationScope saving(QStringLiteral("保存"));
    // Drops errors of earlier operations, so that FirstReportedError can only return one that
    // belongs to this save.
    ClsDatabase::ClearReportedError();
    DatabaseTransaction transaction(ModPublic::g_objDatabase());
    // Each controller is made current for its save; afterwards the user's controller, loop and node are
    // current again, so that the pane on show goes on working on its own controller.
    const std::shared_ptr<ClsControlInfo> controllerShown = ModPublic::g_curController;
    const std::shared_ptr<ClsLoopInfo> loopShown = ModPublic::g_curLoop;
    const std::shared_ptr<ClsNodeType> nodeShown = ModPublic::g_curNode;
    // A controller that cannot be saved at all (not read whole) is left out, so that it does not fail the
    // save of the others; it is named once the others are stored.
    QStringList refused;
    // If the transaction could not begin, the loop stops on its first pass and nothing is written.
    bool saved = transaction.Began();
    for (const auto& controller : ModPublic::g_colControllers) {
        if (!saved)
            break;
        if (const QString refusal = controller->SaveRefusal(); !refusal.isEmpty()) {
            refused << refusal;
            continue;
        }
        ModPublic::g_curController = controller;
        saved = controller->Save();
    }
    // After a failed save Commit is not even tried. A failed commit makes the whole save count as
    // failed, so it takes the rollback path below as well.
    saved = saved && transaction.Commit();
    if (!saved) {
        transaction.Rollback();
        // Reported before the first error is read, so that a failure of the transaction itself
        // also yields a reason when no controller reported one.
        if (!transaction.Error().isEmpty())
            ClsDatabase::ReportError(transaction.Error());
        if (reason)
            *reason = ClsDatabase::FirstReportedError();
    } else if (!refused.isEmpty()) {
        for (const QString& refusal : refused)
            ClsDatabase::ReportError(refusal);
        if (reason)
            *reason = refused.first();
        // The other controllers are in the file by now. The result is still false, so that the
        // caller does not take the whole project for saved.
        saved = false;
    }
    // Runs after success and failure alike, because the loop may have left another controller
    // current.
    ModPublic::g_curController = controllerShown;
    ModPublic::g_curLoop = loopShown;
    ModPublic::g_curNode = nodeShown;
    return saved;
}

void FrmMain::reloadProject()
{
    // The project comes again from the (restored) database: nothing of the old one stays in memory.
    releaseCurrentEditors();
    // These shared pointers would keep objects of the old project alive, so they are cleared along
    // with the collection. The trees and the list follow, so that no old node is left to click.
    ModPublic::g_curController = nullptr;
    ModPublic::g_curLoop = nullptr;
    ModPublic::g_curNode = nullptr;
    ModPublic::g_colControllers.Clear();
    TVController->Clear();
    TVZone->Clear();
    LVControlsDetail->Clear();
    // The same order as at start-up: device types first, then the tree roots, then the controllers
    // that are loaded into the trees.
    ModPublic::LoadDeviceTypes();
    AddTreeRoots();
    // The message window keeps the lines of the run so far (the transfers' reports among them).
    ModPublic::LoadControllers(ModPublic::MessageWindowAfterLoad::Keep);
    TVController->SetSelectedItem(TVController->Node(kRoot));
    TabControllers->SetSelectedIndex(1);
    TabControllersClick();
    TVZone->SetSelectedItem(TVZone->Node(kRoot));
    // What is in memory now is what the file holds: nothing is left to save.
    ModPublic::g_bModified = false;
    if (Hooks().projectReloaded)
        Hooks().projectReloaded();
}

// ---- start-up and shut-down ------------------------------------------------------------------------

bool FrmMain::Form_Load()
{
    // Set for the whole start-up. Every way out of this method has to clear it again, the early
    // ones included. A false result means that the start-up has ended and the program is closing.
    m_loading = true;
    if (AppInstance::PrevInstance()) {
        // Another instance runs: the window goes without a word.
        Form_Unload();
        m_loading = false;
        return false;
    }
    if (AppInstance::MonitorServerRunning()) {
        prompter::MsgBox(QStringLiteral("QelCrt 服务器正在运行，配置程序不能与之同时运行!"),
            prompter::vbOKOnly, QStringLiteral("提示"));
        // Leaves out the final "确定吗？" in Form_QueryUnload: the program cannot go on here, so there
        // is nothing to confirm.
        m_bExceptExit = true;
        RequestClose();
        m_loading = false;
        return false;
    }
    ModPublic::g_nComPort = ModPublic::ReadComPort();

    // The box lets go of the image list before it is emptied and refilled, and gets it back below
    // once the icons are in.
    ImgCmbDevicesDetailDevType->SetImageList(nullptr);
    ilsSmallDev->Clear();
    if (!ModPublic::LoadDeviceIcons(*ilsSmallDev, ModPublic::ProgramFolder())) {
        prompter::MsgBox(QStringLiteral("不能找到设备类型图标的路径!\n或者设备类型图标不正确"),
            prompter::vbInformation, QStringLiteral("提示"));
        // m_bExceptExit is not set on this path, so the user is asked. Yes has already unloaded
        // the program when this returns true.
        if (RequestClose()) {
            m_loading = false;
            return false;
        }
        // No to the quit question: the start-up goes on without icons.
        ilsSmallDev->Clear();
    }
    ImgCmbDevicesDetailDevType->SetImageList(ilsSmallDev);
    ImgCmbMultiKzDevType->SetImageList(ilsSmallDev);
    ImgCmbBroadCastDevType->SetImageList(ilsSmallDev);
    ImgCmbTelDevType->SetImageList(ilsSmallDev);
    // The window stays hidden while the project is opened, the ports are probed and the
    // controllers are loaded; showMaximized at the end brings it back.
    hide();

    // The project file is examined before anything is written to it: a file that is no project ends the
    // start-up with one message and stays exactly as it was.
    QString problem;
    if (!ModPublic::g_objDatabase().OpenProject(&problem)) {
        prompter::MsgBox(problem, prompter::vbOKOnly + prompter::vbCritical, QStringLiteral("提示"));
        // Form_Unload is called directly and not through RequestClose, as no project has been
        // loaded that the user could be asked to save.
        m_bExceptExit = true;
        Form_Unload();
        m_loading = false;
        return false;
    }

    // The link object exists only from here on. The ways out above leave without it, which is why
    // Form_Unload tests the pointer first.
    ModPublic::g_objComm = std::make_unique<ClsComm>();
    // The link gets a function, not a controller. It asks again each time and so follows
    // g_curController when the user moves to another one.
    ModPublic::g_objComm->SetCurrentControllerSource(
        []() -> std::shared_ptr<PanelLinkTarget> { return ModPublic::g_curController; });
    ModPublic::g_bComFound = false;
    FrmConfig::ClearProbedPorts();
    // Ports 1 to 9 are tried in turn and the active ones are noted for FrmConfig. g_bComFound only
    // says that there was at least one.
    for (int port = 1; port <= kMaxComPort; ++port) {
        if (ModPublic::g_objComm->GetActiveCom(port)) {
            FrmConfig::AddProbedPort(port);
            ModPublic::g_bComFound = true;
        }
    }

    ModPublic::g_colControllerTypes.Clear();
    // Comes before the selection of the first type below and before fitControllerListColumns,
    // which measures the texts of g_colControllerTypes.
    ModPublic::InitControllerTypes(CmbControlsMT);
    CmbComtrolsAddress->Clear();
    for (int address = 1; address <= kMaxAddress; ++address)
        CmbComtrolsAddress->AddItem(QString::number(address));
    CmbComtrolsAddress->SetListIndex(0);
    CmbControlsMT->SetListIndex(0);
    fitControllerListColumns();

    {
        // The scope ends with the closing brace, so the operation name covers the loading and
        // nothing that follows.
        ClsDatabase::OperationScope reading(QStringLiteral("读取"));
        ModPublic::LoadDeviceTypes();
        AddTreeRoots();
        ModPublic::LoadControllers();
    }
    // Written after the loading, which closes the message window and its lines.
    if (!ModPublic::g_objComm->IsAvailable())
        FrmMsgBox::WriteLine(ClsComm::NotRegisteredText());
    if (ModPublic::g_objDatabase().IsReadOnly()) {
        // Said before any edit: nothing changed in this run can be saved.
        setWindowTitle(QString::fromUtf8(kCaption) + kReadOnlyCaption);
        FrmMsgBox::WriteLine(QStringLiteral("项目文件 %1 是只读的：可以查看，但修改不能保存。")
                                 .arg(QDir::toNativeSeparators(ModPublic::g_objDatabase().DatabasePath())));
    }

    TVController->SetSelectedItem(TVController->Node(kRoot));
    TabControllers->SetSelectedIndex(1);
    // Called directly, so that the panes match the tab whether or not setting the index has raised
    // a click.
    TabControllersClick();
    TVZone->SetSelectedItem(TVZone->Node(kRoot));

    // The right part gets what the left one leaves, and at least 1 in a window narrower than the
    // start width of the trees.
    SplitterH->setSizes({ ui::TwipsToPixels(kSplitterStartTwips),
        std::max(1, width() - ui::TwipsToPixels(kSplitterStartTwips)) });
    // Without a window manager (a virtual display) nothing carries out the maximise request: the
    // window takes the screen's free area itself first.
    if (const QScreen* screen = this->screen())
        setGeometry(screen->availableGeometry());
    showMaximized();
    LayoutStatusBar();
    m_loading = false;
    return true;
}

void FrmMain::fitControllerListColumns()
{
    // The name and type columns take the longest name a controller can have and the longest model
    // text, so that every row shows them whole.
    const QFontMetrics metrics = LVControlsDetail->fontMetrics();
    // Two full-width characters of extra room, so that text and column edge do not touch.
    const int padding = metrics.horizontalAdvance(QStringLiteral("国国"));
    // Stays 0 when no types are loaded; the column then still gets the least width below.
    int typeWidth = 0;
    for (const QString& model : ModPublic::g_colControllerTypes)
        typeWidth = std::max(typeWidth, metrics.horizontalAdvance(model));
    // Measured with a full-width character, which takes more room than Latin letters and digits,
    // so 20 characters of either kind fit.
    const int nameWidth = metrics.horizontalAdvance(QString(kControllerNameLength, QChar(0x56FD))); // 国
    const int least = ui::TwipsToPixels(kListColumnTwips);
    LVControlsDetail->setColumnWidth(kListNameColumn, std::max(least, nameWidth + padding));
    LVControlsDetail->setColumnWidth(kListTypeColumn, std::max(least, typeWidth + padding));
}

void FrmMain::AddTreeRoots()
{
    // Each tree gets a root with a tag object of its own, but both roots have the same key. That
    // is why Node(kRoot) finds the root in either tree. It must run again after the trees have
    // been cleared, as in reloadProject.
    for (ui::TreeView* tree : { TVController, TVZone }) {
        auto tag = std::make_shared<ClsNodeType>();
        tag->SetNodeType(kRoot, nullptr, 0);
        tag->Description = kRootDescription;
        if (ui::TreeNode* node
            = tree->Add(QString(), ui::tvwLast, kRoot, kRootText, kRootImage, kRootImage)) {
            node->Tag = tag;
            node->SetExpanded(true);
        }
    }
}

// Returns true if the program may close. A running command refuses without a message. Unsaved
// edits bring up the save question, where cancel refuses, no gives the edits up and yes saves
// them. The last confirmation follows unless m_bExceptExit is set.
bool FrmMain::Form_QueryUnload()
{
    // While a command runs (it lets the window process events between items) the close box is refused
    // as the toolbar's "exit" is: the command still holds the link and the database.
    if (ModPublic::g_bSaving || ModPublic::IsOperationRunning())
        return false;
    if (ModPublic::g_bModified) {
        const int answer = prompter::MsgBox(
            QStringLiteral("是否保存修改过的数据定义?"), prompter::vbYesNoCancel, QStringLiteral("提示"));
        if (answer == prompter::vbYes) {
            QString failure;
            // After a failed save the No button is the default, so that pressing Enter keeps the
            // program open with its edits. Yes closes at once, without the last confirmation.
            if (!saveAllControllers(&failure)) {
                // The edits are still in memory: quitting without them is the user's explicit choice.
                return prompter::MsgBox(ClsDatabase::SaveFailedText(failure) + kQuitWithoutEdits,
                           prompter::vbYesNo + prompter::vbExclamation + prompter::vbDefaultButton2,
                           ClsDatabase::kSaveFailedTitle)
                    == prompter::vbYes;
            }
        } else if (answer == prompter::vbCancel) {
            return false;
        }
    }
    if (m_bExceptExit)
        return true;
    return prompter::MsgBox(QStringLiteral("确定吗？"), prompter::vbYesNo, QStringLiteral("提示"))
        == prompter::vbYes;
}

// Can be reached from Form_Load, RequestClose and closeEvent, so a flag makes it run once. It is
// set before the work starts, so a call made during the unloading returns at once too.
void FrmMain::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_clock->stop();
    // The link gives up its way to the current controller before it is destroyed, and it is
    // destroyed before the database is closed.
    if (ModPublic::g_objComm)
        ModPublic::g_objComm->SetCurrentControllerSource(nullptr);
    ModPublic::g_objComm.reset();
    ModPublic::g_objDatabase().CloseDb();
    ModPublic::ReleaseDatabase();
    FrmMsgBox::Unload();
    // Only asks the event loop to end and returns, so the caller's remaining lines still run.
    QCoreApplication::quit();
}

// The way to close from code, with the same questions as the close box. False means that the
// window stays, either by the user's answer or because a command is running.
bool FrmMain::RequestClose()
{
    if (!Form_QueryUnload())
        return false;
    Form_Unload();
    hide();
    return true;
}

// Handles the close box. Ignoring the event keeps the window open; accepting it without
// Form_Unload would leave the link and the database held.
void FrmMain::closeEvent(QCloseEvent* event)
{
    // A close event can still arrive after the unloading. The questions have been settled by then,
    // so it is accepted without asking again.
    if (m_unloaded) {
        event->accept();
        return;
    }
    if (Form_QueryUnload()) {
        Form_Unload();
        event->accept();
    } else {
        event->ignore();
    }
}
