/*
 * Keeps one shared window listing the devices of one controller. The combo and code-box events go
 * through walk, which turns the choices into a DeviceListWalk filter and refills the list, and
 * then afterRefill, which updates the count and the print button. Form_Load ties the window to its
 * controller, which is held weakly and looked up again among the project's controllers for each
 * refill. A click stores the row's loop and address in a static record that a double-click reads,
 * so the click has to come first.
 */
#include "FrmDevQuery.h"

#include "ClsControlInfo.h"
#include "ClsLoopInfo.h"
#include "ClsNodeType.h"
#include "ClsZoneInfo.h"
#include "ComboBox.h"
#include "CommandButton.h"
#include "DevQueryPrint.h"
#include "DeviceFamilyData.h"
#include "DeviceListWalk.h"
#include "DriverHost.h"
#include "FlexGrid.h"
#include "FrmMsgBox.h"
#include "HandKeyCode.h"
#include "ListView.h"
#include "ModPublic.h"
#include "NodeTag.h"
#include "Printer.h"
#include "TextBox.h"
#include "TreeView.h"
#include "UiUnits.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <utility>

namespace
{
// Stands last in the loop combo but first in the zone combo, so for a controller with loops index
// 0 is its first loop in the one and no particular zone in the other.
const QString kAllEntry = QStringLiteral("***-所有");
constexpr int kListWidthTwips = 11130;
// Width given to ParseCombo for loop and zone entries; it matches the digits AtLeastThreeDigits
// puts before the dash.
constexpr int kLoopWidth = 3;

// The QPointer empties itself once the window is destroyed. That happens in the event loop some
// time after close(), so code that closes the window and carries on also sets it to nullptr.
QPointer<FrmDevQuery>& Instance()
{
    static QPointer<FrmDevQuery> window;
    return window;
}

struct Clicked {
    int loop = 0;
    int onecode = 0;
};
Clicked& LastClicked()
{
    static Clicked clicked;
    return clicked;
}

// Pads but does not cut: 7 gives 007, 1234 gives 1234.
QString AtLeastThreeDigits(int n)
{
    return QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

ui::ComboBox* NamedCombo(QWidget* parent, const char* name)
{
    auto* c = new ui::ComboBox(parent, ui::vbComboDropdown);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}
} // namespace

int FrmDevQuery::LastLoop()
{
    return LastClicked().loop;
}

int FrmDevQuery::LastOneCode()
{
    return LastClicked().onecode;
}

FrmDevQuery* FrmDevQuery::Loaded()
{
    return Instance().data();
}

FrmDevQuery* FrmDevQuery::ShowWindow()
{
    if (FrmDevQuery* open = Instance().data(); open && !open->listedController()) {
        // Its controller was deleted or the project reloaded: it is loaded afresh for the current one.
        open->close();
        // Without this the test below would still find the closing window and bring it forward
        // instead of building a new one.
        Instance() = nullptr;
    }
    if (FrmDevQuery* open = Instance().data()) {
        open->show();
        open->raise();
        open->activateWindow();
        return open;
    }
    auto* window = new FrmDevQuery;
    Instance() = window;
    window->Form_Load(ModPublic::g_curController);
    // It has no owner window, so nothing places it: it opens centred on the main window, as the
    // program's dialogs do.
    if (DriverHost* host = DriverHost::Current(); host && host->HostWindow())
        window->move(host->HostWindow()->frameGeometry().center() - window->rect().center());
    window->show();
    return window;
}

FrmDevQuery::FrmDevQuery()
    : QWidget(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmDevQuery"));
    // Without this attribute close() would merely hide the window, and Instance() would go on
    // returning it with its old contents.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("设备查询"));
    buildUi();
}

FrmDevQuery::~FrmDevQuery() = default;

// A successful lock shows just that someone still holds the object, not that the project does, so
// the controller must also be found in g_colControllers. The shared pointer returned keeps it
// alive while the caller works with it.
std::shared_ptr<ClsControlInfo> FrmDevQuery::listedController() const
{
    const std::shared_ptr<ClsControlInfo> controller = m_controller.lock();
    if (!controller)
        return nullptr;
    for (const std::shared_ptr<ClsControlInfo>& loaded : ModPublic::g_colControllers)
        if (loaded == controller)
            return controller;
    return nullptr;
}

void FrmDevQuery::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    auto* frame = new QGroupBox(QStringLiteral("选项"), this);
    frame->setObjectName(QStringLiteral("Frame1"));
    auto* options = new QHBoxLayout(frame);
    CmbLoop = NamedCombo(frame, "CmbLoop");
    CmbZone = NamedCombo(frame, "CmbZone");
    CmbType = NamedCombo(frame, "CmbType");
    TxtCode = new ui::TextBox(frame);
    TxtCode->setObjectName(QStringLiteral("TxtCode"));
    CmdPrint = new ui::CommandButton(QStringLiteral("打印"), frame);
    CmdPrint->setObjectName(QStringLiteral("CmdPrint"));
    options->addWidget(new QLabel(QStringLiteral("回路："), frame));
    options->addWidget(CmbLoop);
    options->addWidget(new QLabel(QStringLiteral("分区："), frame));
    options->addWidget(CmbZone);
    options->addWidget(new QLabel(QStringLiteral("设备类型："), frame));
    options->addWidget(CmbType);
    options->addWidget(new QLabel(QStringLiteral("二次码："), frame));
    options->addWidget(TxtCode);
    options->addWidget(CmdPrint);
    layout->addWidget(frame);
    ListView = new ui::ListView(this);
    ListView->setObjectName(QStringLiteral("ListView"));
    layout->addWidget(ListView, 1);
    auto* bottom = new QHBoxLayout;
    LabLp = new QLabel(QStringLiteral("回路数量："), this);
    LabDev = new QLabel(QStringLiteral("设备数量："), this);
    LabLp->setObjectName(QStringLiteral("LabLp"));
    LabDev->setObjectName(QStringLiteral("LabDev"));
    QFont bold = LabLp->font();
    bold.setPointSize(12);
    bold.setBold(true);
    LabLp->setFont(bold);
    LabDev->setFont(bold);
    // The loop count in the desktop colour, the row count in the highlight colour.
    const auto colour = [](QLabel* label, ui::VbColor colour) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, ui::ToQColor(colour));
        label->setPalette(palette);
    };
    colour(LabLp, ui::vbDesktop);
    colour(LabDev, ui::vbHighlight);
    cmdExit = new ui::CommandButton(QStringLiteral("退出"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    bottom->addWidget(LabLp);
    bottom->addWidget(LabDev);
    bottom->addStretch(1);
    bottom->addWidget(cmdExit);
    layout->addLayout(bottom);
    resize(744, 309);

    // Attached before Form_Load runs, which depends on them: its SetListIndex calls refill the
    // list through onClick.
    CmbLoop->onClick = [this] { CmbLoop_Click(); };
    CmbZone->onClick = [this] { CmbZone_Click(); };
    CmbType->onClick = [this] { CmbType_Click(); };
    TxtCode->onChange = [this] { TxtCode_Change(); };
    // Qt counts top-level items from 0, ListView_ItemClick and Item() from 1, so the first row
    // arrives as 1.
    ListView->onItemClick = [this](ui::ListItem* item) {
        if (item)
            ListView_ItemClick(ListView->indexOfTopLevelItem(item) + 1);
    };
    ListView->onDblClick = [this] { ListView_DblClick(); };
    connect(CmdPrint, &QPushButton::clicked, this, [this] { CmdPrint_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
}

void FrmDevQuery::ProjectReloaded()
{
    FrmDevQuery* open = Instance().data();
    if (!open)
        return;
    // The records it lists are gone with the project read before: it lists the restored ones.
    for (const std::shared_ptr<ClsControlInfo>& controller : ModPublic::g_colControllers) {
        if (controller && controller->ControllerID() == open->m_controllerId) {
            // The choices the user made stay where the restored lists still offer them.
            const QString loop = open->CmbLoop->Text();
            const QString zone = open->CmbZone->Text();
            const QString type = open->CmbType->Text();
            const QString code = open->TxtCode->Text();
            // Clears the three combos, which is why their texts are read before it. Texts are
            // matched afterwards, not indexes, since a restored project may have other loops and
            // zones and so other positions.
            open->Form_Load(controller);
            for (const auto& [combo, text] : { std::pair { open->CmbLoop, loop }, std::pair { open->CmbZone, zone },
                     std::pair { open->CmbType, type } }) {
                for (int i = 0; i < combo->ListCount(); ++i) {
                    // An entry already chosen is passed over, which saves a refill. A text without
                    // a match leaves the choice Form_Load made.
                    if (combo->List(i) == text && combo->ListIndex() != i) {
                        combo->SetListIndex(i);
                        break;
                    }
                }
            }
            // The combo choices refill without the code test, so a code still in the box is
            // applied again after them.
            if (!code.isEmpty())
                open->TxtCode_Change();
            open->CmdPrint->setEnabled(open->ListView->Count() + open->ListView->PendingRows() > 0);
            return;
        }
    }
    open->close();
    Instance() = nullptr;
}

// Also runs on an open window after a reload, so columns and combos are emptied before they are
// filled. A null controller is accepted: the loop and zone combos then hold just the all entry,
// the loop count shows 0 and walk leaves the list empty.
void FrmDevQuery::Form_Load(const std::shared_ptr<ClsControlInfo>& controller)
{
    m_controller = controller;
    m_controllerId = controller ? controller->ControllerID() : 0;
    if (DriverHost* host = DriverHost::Current())
        ListView->SetSmallIcons(host->ilsSmallDev);
    if (controller)
        setWindowTitle(QStringLiteral("设备查询[控制器:%1 类型:%2]")
                           .arg(controller->ControllerID())
                           .arg(DeviceFamilyData::ControllerTypeString(controller->ControllerType())));
    // A base for the column widths, not their sum: 11130 / 6 is 1855 and 4 * 11130 / 15 is 2968,
    // while the six columns together come to about 12475 twips.
    const ui::Twips w(kListWidthTwips);
    ListView->ClearColumns();
    // Other methods depend on this column order: ListView_ItemClick reads the address from
    // sub-item 1 and the loop from sub-item 2, and CmdPrint_Click copies the text and sub-items 1
    // to 5 as they stand.
    ListView->AddColumn(QStringLiteral("设备编码"), w / 6);
    ListView->AddColumn(QStringLiteral("一次码"), w / 8);
    ListView->AddColumn(QStringLiteral("回路"), w / 8);
    ListView->AddColumn(QStringLiteral("分区"), w / 8);
    ListView->AddColumn(QStringLiteral("设备类型"), 4 * w / 15);
    ListView->AddColumn(QStringLiteral("描述"), 5 * w / 16);

    CmbLoop->Clear();
    CmbZone->Clear();
    CmbType->Clear();
    CmbZone->AddItem(kAllEntry);
    CmbType->AddItem(HandKeyCode::kAnyTypeText);
    const int controllerType = controller ? controller->ControllerType() : 0;
    if (controller) {
        for (const std::shared_ptr<ClsLoopInfo>& loop : controller->loops())
            if (loop)
                CmbLoop->AddItem(AtLeastThreeDigits(loop->LoopNumber()) + QLatin1Char('-') + loop->Description());
        for (const std::shared_ptr<ClsZoneInfo>& zone : controller->zones())
            if (zone)
                CmbZone->AddItem(AtLeastThreeDigits(zone->ZoneNumber()) + QLatin1Char('-') + zone->Description());
    }
    CmbLoop->AddItem(kAllEntry);
    for (const QString& text : DeviceFamilyData::TypeEntries(controllerType))
        CmbType->AddItem(text);
    LabLp->setText(QStringLiteral("回路数量：") + QString::number(controller ? controller->loops().Count() : 0));

    // Each choice refreshes the list as the user's would.
    const auto choose = [](ui::ComboBox& combo, int index, const std::function<void()>& handler) {
        if (index < 0 || index >= combo.ListCount())
            return;
        // Choosing the entry that is already current may raise no click, so the handler is called
        // directly and the list is still refreshed.
        if (combo.ListIndex() == index)
            handler();
        else
            combo.SetListIndex(index);
    };
    choose(*CmbLoop, ModPublic::g_nDevListLoopIndex, [this] { CmbLoop_Click(); });
    choose(*CmbZone, ModPublic::g_nDevListZoneIndex, [this] { CmbZone_Click(); });
    // The type combo has at least its any-type entry, so this choice goes through even when the
    // two global indexes were out of range, and its refill comes after the other choices are made.
    choose(*CmbType, 0, [this] { CmbType_Click(); });
    CmdPrint->setEnabled(ListView->Count() > 0);
}

bool FrmDevQuery::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        CmdPrint->setEnabled(ListView->Count() + ListView->PendingRows() > 0);
    return QWidget::event(e);
}

void FrmDevQuery::keyPressEvent(QKeyEvent* e)
{
    // A plain QWidget, unlike QDialog, does not close on Escape by itself.
    if (e->matches(QKeySequence::Cancel)) {
        cmdExit_Click();
        return;
    }
    QWidget::keyPressEvent(e);
}

// Both kinds of refill combine loop, zone and type. The typed code takes part only with prefix
// set, so a combo choice drops the code test although the text stays in the box.
void FrmDevQuery::walk(bool prefix)
{
    // Always the controller the window was loaded for, whichever is current in the main window now.
    const std::shared_ptr<ClsControlInfo> controller = listedController();
    const int loop = DeviceListWalk::ParseCombo(*CmbLoop, kLoopWidth);
    const int zone = DeviceListWalk::ParseCombo(*CmbZone, kLoopWidth);
    const int type = DeviceListWalk::ParseTypeCombo(*CmbType, controller ? controller->ControllerType() : 0);
    // Emptied before the controller test, so that no old rows remain once the controller has left
    // the project.
    ListView->Clear();
    if (!controller)
        return;
    DeviceListWalk::Filter f { loop, zone, type, DeviceListWalk::CodeTest::None, QString() };
    if (prefix) {
        f.test = DeviceListWalk::CodeTest::Prefix;
        f.code = TxtCode->Text();
    }
    // The code filter lists the loop's multi-line points too; a filter choice never does.
    DeviceListWalk::Fill(*ListView, *controller, f, prefix);
}

void FrmDevQuery::afterRefill(bool setPrint)
{
    // Rows can still be pending after a fill and Count() leaves them out, so both are added: 100
    // present and 50 pending show as 150.
    const int rows = ListView->Count() + ListView->PendingRows();
    if (setPrint)
        CmdPrint->setEnabled(rows > 0);
    LabDev->setText(QStringLiteral("设备数量：") + QString::number(rows));
}

void FrmDevQuery::CmbLoop_Click()
{
    walk(false);
    afterRefill(true);
}

void FrmDevQuery::CmbZone_Click()
{
    walk(false);
    afterRefill(true);
}

void FrmDevQuery::CmbType_Click()
{
    walk(false);
    afterRefill(true);
}

void FrmDevQuery::TxtCode_Change()
{
    // A longer input filters by its first kCodeLength characters. Should SetText raise onChange,
    // the nested call finds the text short enough and does not cut again.
    if (TxtCode->Text().size() > DeviceListWalk::kCodeLength)
        TxtCode->SetText(TxtCode->Text().left(DeviceListWalk::kCodeLength));
    walk(true);
    afterRefill(true);
}

void FrmDevQuery::ListView_ItemClick(int index)
{
    const ui::ListItem* item = ListView->Item(index);
    if (!item)
        return;
    // toInt reads padded text as decimal, 012 as 12, and gives 0 for text that is not a number.
    LastClicked().loop = item->SubItem(2).toInt();
    LastClicked().onecode = item->SubItem(1).toInt();
}

void FrmDevQuery::ListView_DblClick()
{
    // The main window refuses its tree clicks while an operation runs or a save holds its lock.
    if (ModPublic::IsOperationRunning() || ModPublic::g_bSaving)
        return;
    DriverHost* host = DriverHost::Current();
    const std::shared_ptr<ClsControlInfo> listed = listedController();
    if (!host || !host->TVController || !listed)
        return;
    ui::TreeNode* found = nullptr;
    std::shared_ptr<ClsNodeType> tag;
    for (ui::TreeNode* node : host->TVController->NodesInOrder()) {
        const std::shared_ptr<ClsNodeType> t = TagOf(node);
        // The number alone is not enough, as two controllers can each have a loop 1; the
        // controller comparison picks the node of the listed one.
        if (t && t->nodetype == NodeKind::Loop && t->number == LastClicked().loop && t->controller == listed) {
            found = node;
            tag = t;
            break;
        }
    }
    if (!found)
        return;
    host->TVController->SetSelectedItem(found);
    // Set before SetContainer runs for the device pane. The grid is read after both, so the row
    // test below sees it as the switch left it.
    ModPublic::g_curController = tag->controller;
    tag->controller->SetContainer(QStringLiteral("DEVICES"), tag);
    ui::FlexGrid* grid = host->MSFGridDevicesDetail;
    if (!grid)
        return;
    // A multi-line point (address 0) shows its loop; row 0 is the header.
    const int row = LastClicked().onecode;
    // The address serves as the row number: address 5 selects row 5. An address past the last row
    // moves nothing in the grid, but the main window still comes forward.
    if (row >= 1 && row < grid->Rows()) {
        grid->SetTopRow(row);
        grid->SetRow(row);
        grid->SetCol(1);
    }
    if (QWidget* window = host->HostWindow()) {
        window->raise();
        window->activateWindow();
    }
    grid->setFocus();
}

void FrmDevQuery::CmdPrint_Click()
{
    // Has to come before Count(), which would otherwise miss the pending rows and cut the printout
    // short.
    ListView->FlushRows();
    std::vector<DevQueryPrint::Row> rows;
    const int count = ListView->Count();
    rows.reserve(static_cast<std::size_t>(count));
    for (int i = 1; i <= count; ++i) {
        const ui::ListItem* item = ListView->Item(i);
        if (!item)
            continue;
        rows.push_back({ item->Text(), item->SubItem(1), item->SubItem(2), item->SubItem(3), item->SubItem(4),
            item->SubItem(5) });
    }
    // The program's one print path: the default printer, or where a scripted run sends the job.
    ui::Printer printer;
    if (!printer.HasDevice()) {
        FrmMsgBox::WriteLine(QStringLiteral("设备列表没有打印：没有安装打印机"));
        return;
    }
    printer.SetDocName(windowTitle());
    DevQueryPrint::Print(printer, rows);
}

void FrmDevQuery::cmdExit_Click()
{
    close();
}
