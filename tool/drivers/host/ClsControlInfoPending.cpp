/*
 * Loads a controller from the project database and puts it on show without any family-specific
 * panes. AddController drives the work: the row first, then loops with their devices, zones and
 * equations, then registration as the current controller, and last the two trees and the list row.
 * The loaders depend on that order, because the row supplies the controller type that devices and
 * equations use. Later requests for toolbars, menus, deletion or saving end in a message, while
 * SetContainer still switches panes.
 */
#include "ClsControlInfoPending.h"

#include "ClsDatabase.h"
#include "ClsDevInfo.h"
#include "ClsEquationInfo.h"
#include "ClsLoopInfo.h"
#include "ClsNodeType.h"
#include "ClsZoneInfo.h"
#include "ControllerList.h"
#include "DriverHost.h"
#include "FrmMsgBox.h"
#include "ListView.h"
#include "ModPublic.h"
#include "RecordRow.h"
#include "RecordValue.h"
#include "RecordViews.h"
#include "TreeView.h"

namespace
{
const QString kSelectRow = QStringLiteral("select * from controllerinfo where controllerid = ?");
const QString kSelectLoops
    = QStringLiteral("select * from loopinfo where controllerid = ? order by loopnumber");
const QString kSelectDevices
    = QStringLiteral("select * from deviceinfo where controllerid = ? order by loopnumber, onecode");
const QString kSelectZones
    = QStringLiteral("select * from zoneinfo where controllerid = ? order by zonenumber");
const QString kSelectEquations
    = QStringLiteral("select * from equationinfo where controllerid = ? order by equationtype, equationid");
// Labels for tree nodes; the number that follows is formatted with kNumberDigits.
const QString kLoopText = QStringLiteral("回路 ");
const QString kZoneText = QStringLiteral("分区 ");
constexpr int kNumberDigits = 3;
constexpr int kControllerImage = 1;
constexpr int kEquationsImage = 9;
constexpr int kStandAlone = 0;

QVariant Column(const Recordset& rs, const char* name)
{
    return rs.Value(QString::fromLatin1(name));
}
} // namespace

ClsControlInfoPending::ClsControlInfoPending(int controllerType)
{
    SetDriverDefaults(controllerType);
}

QString ClsControlInfoPending::NotAvailableLine() const
{
    // The lookup gives a pointer that is null for a type the registry lacks, so it is tested
    // before use and the bare number takes its place.
    const QString* name = ModPublic::g_colControllerTypes.Item(NumberKey(ControllerType()));
    return QStringLiteral("型号 ") + (name ? *name : QString::number(ControllerType()))
        + QStringLiteral(" 的配置窗格尚未提供");
}

bool ClsControlInfoPending::loadRow()
{
    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    // A count of zero or below means there is no row to read; the recordset is closed on this path
    // as well.
    if (db.OpenRecordSet(kSelectRow, rs, { static_cast<int>(ControllerID()) }) <= 0) {
        db.CloseRecordSet(rs);
        return false;
    }
    QString error;
    std::int32_t storedType = 0;
    bool principle = false;
    QString name;
    // Only the type decides whether the load succeeds. The other fields are read on a best-effort
    // basis: a name that cannot be read leaves the present one, and an unread Principle stays
    // false. The error text is not passed on.
    const bool ok = RecordRow::Read(rs, QStringLiteral("ControllerType"), storedType, error);
    RecordRow::Read(rs, QStringLiteral("Principle"), principle, error);
    if (RecordRow::Read(rs, QStringLiteral("ControllerName"), name, error))
        SetControllerName(name);
    RecordRow::Read(rs, QStringLiteral("ID"), ID, error);
    SetDescription(Column(rs, "Description"));
    SetStartZone(Column(rs, "StartZone"));
    SetTotalZone(Column(rs, "TotalZone"));
    SetMasterController(Column(rs, "MasterController"));
    db.CloseRecordSet(rs);
    // The stored type and the Principle flag together give the type in memory. If the type could
    // not be read, the one set by the constructor stays.
    if (ok)
        SetControllerType(FromStored(storedType, principle));
    return ok;
}

void ClsControlInfoPending::loadLoops()
{
    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    const int rows = db.OpenRecordSet(kSelectLoops, rs, { static_cast<int>(ControllerID()) });
    // Both the row count and EOF bound the loop, so a count of zero or below runs it no times. A
    // skipped row still advances, since MoveNext sits in the loop header.
    for (int i = 0; i < rows && !rs.IsEOF(); ++i, rs.MoveNext()) {
        auto loop = std::make_shared<ClsLoopInfo>();
        loop->SetControllerID(ControllerID());
        // The number is the loop's key in the collection, so a row whose number is refused is left
        // out.
        if (!loop->SetLoopNumber(Column(rs, "LoopNumber")))
            continue;
        loop->SetDescription(Column(rs, "Description"));
        loop->SetExistingFlag(Column(rs, "ExistingFlag"));
        loops().Add(loop, NumberKey(loop->LoopNumber())); // a duplicate number: the first stays
    }
    db.CloseRecordSet(rs);

    // Devices come second because each is placed in a loop that must already be in the collection.
    Recordset devices;
    const int count = db.OpenRecordSet(kSelectDevices, devices, { static_cast<int>(ControllerID()) });
    for (int i = 0; i < count && !devices.IsEOF(); ++i, devices.MoveNext()) {
        auto device = std::make_shared<ClsDevInfo>();
        // Loop number and onecode are set before anything else: the first finds the owning loop
        // and the second is the key inside it. If either is refused, the row is skipped.
        if (!device->SetLoopNumber(Column(devices, "LoopNumber"))
            || !device->Setonecode(Column(devices, "onecode")))
            continue;
        // A device whose loop was not loaded is dropped. For example, a row with loop number 9 is
        // ignored when loopinfo gave only loops 1 to 4.
        std::shared_ptr<ClsLoopInfo>* loop = loops().Item(NumberKey(device->LoopNumber()));
        if (!loop || !*loop)
            continue;
        device->SetControllerID(ControllerID());
        // Taken from the controller, not from the device's row, so loadRow must have set the type
        // already.
        device->SetControllerType(ControllerType());
        device->SetDeviceNumber(Column(devices, "DeviceNumber"));
        device->SetDeviceType(Column(devices, "DeviceType"));
        device->SetDeviceTypeName(Column(devices, "DeviceTypeName"));
        device->SetZoneNumber(Column(devices, "ZoneNumber"));
        device->SetDevProperty(Column(devices, "DevProperty"));
        device->SetDescription(Column(devices, "Description"));
        device->Settrayroad(Column(devices, "trayroad"));
        device->Settraynum(Column(devices, "traynum"));
        device->Settraycode(Column(devices, "traycode"));
        device->SetRegisteredFlag(Column(devices, "RegisteredFlag"));
        device->SetImageID(Column(devices, "ImageID"));
        (*loop)->Devices().Add(device, NumberKey(device->onecode()));
    }
    db.CloseRecordSet(devices);
}

void ClsControlInfoPending::loadZones()
{
    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    const int rows = db.OpenRecordSet(kSelectZones, rs, { static_cast<int>(ControllerID()) });
    for (int i = 0; i < rows && !rs.IsEOF(); ++i, rs.MoveNext()) {
        auto zone = std::make_shared<ClsZoneInfo>();
        zone->SetControllerID(ControllerID());
        // As with loops, the number is the key, so a zone without an accepted number is left out.
        if (!zone->SetZoneNumber(Column(rs, "ZoneNumber")))
            continue;
        zone->SetBackColor(Column(rs, "BackColor"));
        zone->SetForeColor(Column(rs, "ForeColor"));
        zone->SetDescription(Column(rs, "Description"));
        zones().Add(zone, NumberKey(zone->ZoneNumber()));
    }
    db.CloseRecordSet(rs);
}

void ClsControlInfoPending::loadEquations()
{
    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    const int rows = db.OpenRecordSet(kSelectEquations, rs, { static_cast<int>(ControllerID()) });
    for (int i = 0; i < rows && !rs.IsEOF(); ++i, rs.MoveNext()) {
        // The controller type picks the equation class, so this also relies on loadRow having run.
        // A type for which no equation object is created loads no equations.
        auto equation = ClsEquationInfo::CreateForControllerType(ControllerType());
        if (!equation || !equation->SetEquationID(Column(rs, "EquationID")))
            continue;
        equation->SetControllerID(ControllerID());
        equation->SetEquationType(Column(rs, "EquationType"));
        equation->SetDescription(Column(rs, "Description"));
        equation->SetNodeName(Column(rs, "NodeName"));
        // The text is always Content followed by contentadd.
        equation->SetContent(Column(rs, "Content").toString() + Column(rs, "contentadd").toString());
        // Set after the other fields, so that an equation fresh from the database starts with a
        // modify flag of 0.
        equation->SetModifyFlag(0);
        // Gas equations go to one list and every other type to the other. Each list is keyed by
        // EquationID separately, so the same ID can stand once in both.
        EquationList& list
            = equation->EquationType() == ClsEquationInfo::kGasEquation ? GasEquations() : NormalEquations();
        list.Add(equation, NumberKey(equation->EquationID()));
    }
    db.CloseRecordSet(rs);
    // For the two 310 types the normal list is also handed to SetEquations, once the loop has
    // filled it.
    if (ControllerType() == kType310 || ControllerType() == kType310New)
        SetEquations(NormalEquationsRef());
}

void ClsControlInfoPending::AddController()
{
    // The host is fetched here but tested only after registration, so a controller is loaded and
    // made current even when no window is installed.
    DriverHost* main = DriverHost::Current();
    if (!loadRow()) {
        FrmMsgBox::WriteLine(QStringLiteral("数据库错误:") + QStringLiteral("控制器 ")
            + QString::number(ControllerID()) + QStringLiteral(" 的数据不能读取"));
        return;
    }
    FrmMsgBox::WriteLine(QStringLiteral("正在调入控制器:") + QString::number(ControllerID())
        + QStringLiteral("-") + ControllerName() + QStringLiteral("的数据，请稍后"));
    loadLoops();
    loadZones();
    loadEquations();

    // shared_from_this needs the object to be owned by a shared_ptr already, as it is when
    // ControllerDrivers::Create makes it.
    const std::shared_ptr<ClsControlInfo> self = shared_from_this();
    // If the collection refuses the controller, for instance because its key is taken, the current
    // controller is left as it was and no nodes or list row are added.
    if (ModPublic::g_colControllers.Add(self, NumberKey(ControllerID())) != CollectionError::None)
        return;
    ModPublic::g_curController = self;
    FrmMsgBox::WriteLine(NotAvailableLine());
    if (!main)
        return;

    // Controller tree: the controller, its loops and its equation list.
    auto tag = std::make_shared<ClsNodeType>();
    // Each tag carries the controller and a number. For the controller and its lists that is the
    // ControllerID, for a loop or zone its own number, which SetContainer later uses to find the
    // loop.
    tag->SetNodeType(QStringLiteral("CONTROLLER"), self, ControllerID());
    tag->Description = ControllerName();
    ui::TreeNode* node = main->TVController->Add(QStringLiteral("ROOT"), ui::tvwChild, *tag->Getkey(),
        ControllerName(), kControllerImage, kControllerImage);
    if (node) {
        node->Tag = tag;
        // Loop nodes are added with an empty key, unlike the controller, equation and zone nodes,
        // which use their tag's key. A loop's own description is its label when it has one;
        // otherwise the label is built from its number.
        for (const auto& loop : loops()) {
            auto loopTag = std::make_shared<ClsNodeType>();
            loopTag->SetNodeType(NodeKind::Loop, self, loop->LoopNumber());
            const QString text = loop->Description().isEmpty()
                ? kLoopText + RecordValue::FormatDigits(loop->LoopNumber(), kNumberDigits)
                : loop->Description();
            if (ui::TreeNode* loopNode = main->TVController->Add(
                    node, ui::tvwChild, QString(), text, TreeImage::Loop, TreeImage::Loop))
                loopNode->Tag = loopTag;
        }
        auto eqTag = std::make_shared<ClsNodeType>();
        eqTag->SetNodeType(QStringLiteral("EQUATIONS"), self, ControllerID());
        if (ui::TreeNode* eqNode = main->TVController->Add(node, ui::tvwChild, *eqTag->Getkey(),
                QStringLiteral("联动公式"), kEquationsImage, kEquationsImage))
            eqNode->Tag = eqTag;
        // Sorting is turned on after the children have been added.
        node->SetSorted(true);
    }

    // Zone tree: the controller's zone list and its zones.
    auto zonesTag = std::make_shared<ClsNodeType>();
    // This tree does not depend on the first: it is filled even if the controller's node could not
    // be added there.
    zonesTag->SetNodeType(NodeKind::Zones, self, ControllerID());
    zonesTag->Description = ControllerName();
    if (ui::TreeNode* zonesNode = main->TVZone->Add(QStringLiteral("ROOT"), ui::tvwChild, *zonesTag->Getkey(),
            ControllerName(), kControllerImage, kControllerImage)) {
        zonesNode->Tag = zonesTag;
        for (const auto& zone : zones()) {
            auto zoneTag = std::make_shared<ClsNodeType>();
            zoneTag->SetNodeType(NodeKind::Zone, self, zone->ZoneNumber());
            if (ui::TreeNode* zoneNode = main->TVZone->Add(zonesNode, ui::tvwChild, *zoneTag->Getkey(),
                    kZoneText + RecordValue::FormatDigits(zone->ZoneNumber(), kNumberDigits), TreeImage::Zone,
                    TreeImage::Zone))
                zoneNode->Tag = zoneTag;
        }
        zonesNode->SetSorted(true);
    }

    // The controller list's row.
    const QString* typeName = ModPublic::g_colControllerTypes.Item(NumberKey(ControllerType()));
    // The visible first column is ID, the panel address, while the tag below holds ControllerID,
    // which identifies the row.
    if (ui::ListItem* item = main->LVControlsDetail->Add(QString::number(ID))) {
        item->SetSubItem(1, ControllerName());
        item->SetSubItem(2, typeName ? *typeName : QString());
        // Only 0 reads as stand-alone here; any other StartZone, such as 3, reads as networked.
        item->SetSubItem(3, StartZone() == kStandAlone ? QStringLiteral("单机") : QStringLiteral("联网"));
        // The cast matters: ControllerList reads the tag with any_cast<int>, which finds nothing
        // if another integer type was stored.
        item->Tag = static_cast<int>(ControllerID());
    }
    // Must follow the tagging above, because the current controller's row is found by its tag.
    ControllerList::ShowCurrent(*main->LVControlsDetail);
}

void ClsControlInfoPending::SetContainer(const QString& strCtnType, const std::shared_ptr<ClsNodeType>& nt)
{
    // The current node and container are recorded before the host is tested, so they are updated
    // even without a window.
    ModPublic::g_curNode = nt;
    DisableAllEvnentControl();
    NullAllEventControl();
    ModPublic::g_curContainer = strCtnType;
    DriverHost* main = DriverHost::Current();
    if (!main)
        return;
    if (strCtnType == QStringLiteral("CONTROLLER"))
        main->FillControllerPage(*this);
    // The node's number selects the current loop, and a number with no loop clears it. Other pane
    // kinds, or a missing node, leave the current loop unchanged.
    if (strCtnType == QStringLiteral("DEVICES") && nt) {
        std::shared_ptr<ClsLoopInfo>* loop = loops().Item(NumberKey(nt->number));
        ModPublic::g_curLoop = loop ? *loop : nullptr;
    }
    main->ShowContainer(strCtnType);
    FrmMsgBox::WriteLine(NotAvailableLine());
}

void ClsControlInfoPending::TLBButtonClick(const QString&, const QString&)
{
    // Neither argument is looked at, so every button gets the same answer.
    FrmMsgBox::WriteLine(NotAvailableLine());
}

void ClsControlInfoPending::TLBButtonClickAdd(const QString&, const QString&)
{
    FrmMsgBox::WriteLine(NotAvailableLine());
}

void ClsControlInfoPending::MenuClick(std::int16_t)
{
    FrmMsgBox::WriteLine(NotAvailableLine());
}

void ClsControlInfoPending::DelController()
{
    FrmMsgBox::WriteLine(NotAvailableLine());
}

bool ClsControlInfoPending::Save()
{
    FrmMsgBox::WriteLine(NotAvailableLine() + QStringLiteral("，控制器 ") + ControllerName()
        + QStringLiteral(" 的修改没有保存"));
    // The result is false on every call, whether or not anything was changed.
    return false;
}
