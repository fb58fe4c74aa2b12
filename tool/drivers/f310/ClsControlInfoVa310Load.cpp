// Loading a 310 controller: its row and every stored item, or the items of a new controller when it
// has no row yet. Each table is read with one statement for the controller; a statement that fails
// is reported by the database object and marks the controller as not completely loaded.
#include "ClsBroadCast740Ch.h"
#include "ClsControlInfoVa310.h"
#include "ClsDatabase.h"
#include "ClsDevInfo.h"
#include "ClsEquationInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsMultiKz740Ch.h"
#include "ClsNetNodeInfoVa310.h"
#include "ClsRptInfoVa310.h"
#include "ClsZoneInfo.h"
#include "FrmMsgBox.h"
#include "HandKeyStore.h"
#include "ModPublic.h"
#include "RecordRow.h"
#include "RecordValue.h"
#include "Recordset.h"

#include <set>

namespace
{
const QString kSelectRow = QStringLiteral("select * from controllerinfo where controllerid = ?");
const QString kSelectLoops
    = QStringLiteral("select * from loopinfo where controllerid = ? order by loopnumber");
const QString kSelectDevices
    = QStringLiteral("select * from deviceinfo where controllerid = ? and LoopNumber = ? order by onecode");
const QString kSelectBroadCasts = QStringLiteral(
    "select * from BroadCastinfo where controllerid = ? and loopnumber = ? order by PanelNo, keyno");
const QString kSelectZones
    = QStringLiteral("select * from zoneinfo where controllerid = ? order by ZoneNumber");
const QString kSelectEquations
    = QStringLiteral("select * from equationinfo where controllerid = ? order by EquationID");
const QString kSelectKeys = QStringLiteral("select * from keyinfo where controllerid = ? order by KeyNum");
const QString kSelectMultiKzs
    = QStringLiteral("select * from multikzinfo where controllerid = ? and loopnumber = ? order by keyno");
const QString kSelectRepeaters
    = QStringLiteral("select * from repeaterinfo where controllerid = ? order by SerialNumber");
const QString kSelectNetNodes
    = QStringLiteral("select * from netnodeinfo where controllerid = ? order by SerialNumber");

constexpr int kPanelLoop = 1;
constexpr int kPanelNo = 1;
constexpr int kMultiKzPoints = 14;
constexpr int kNewRepeaters = 64;
constexpr int kNewNetNodes = 32;
constexpr int kLoopDigits = 2;
constexpr int kAddressDigits = 3;
constexpr int kLargestIdDigit = 9;

QVariant Column(const Recordset& rs, const char* name)
{
    return rs.Value(QString::fromLatin1(name));
}

// A new device's code: the panel address as one digit (9 above 9), the loop in two digits and the
// address in three ("301242" for address 242 of loop 1 on panel 3).
QString NewDeviceNumber(int panelAddress, int loopNumber, int address)
{
    const int idDigit = panelAddress > kLargestIdDigit ? kLargestIdDigit : panelAddress;
    return QString::number(idDigit) + RecordValue::FormatDigits(loopNumber, kLoopDigits)
        + RecordValue::FormatDigits(address, kAddressDigits);
}
} // namespace

void ClsControlInfoVa310::LoadController()
{
    m_colPanelTypes.clear();
    m_loadFailed = false;
    switch (loadRow()) {
    case RowRead::Found:
        ModPublic::g_colControllers.Add(shared_from_this(), NumberKey(ControllerID()));
        if (ControllerType() == kType310New)
            m_nMaxDevices = FamilyRecords::kSlots310New;
        loadItems();
        break;
    case RowRead::Missing:
        addNewControllerItems();
        break;
    case RowRead::Failed:
        // Not a new controller: the stored one could not be read. It is shown as far as it is known,
        // and never saved over its rows.
        m_loadFailed = true;
        ModPublic::g_colControllers.Add(shared_from_this(), NumberKey(ControllerID()));
        break;
    }
}

ClsControlInfoVa310::RowRead ClsControlInfoVa310::loadRow()
{
    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    if (!db.OpenForwardOnly(kSelectRow, rs, { static_cast<int>(ControllerID()) }))
        return RowRead::Failed;
    if (rs.IsEOF()) {
        db.CloseRecordSet(rs);
        return RowRead::Missing;
    }
    QString error;
    std::int32_t storedType = 0;
    bool principle = false;
    if (!RecordRow::Read(rs, QStringLiteral("ID"), ID, error) || !SetControllerID(Column(rs, "ControllerID"))
        || !RecordRow::Read(rs, QStringLiteral("ControllerType"), storedType, error)) {
        ClsDatabase::ReportError(
            error.isEmpty() ? QStringLiteral("控制器 ") + QString::number(ControllerID()) : error);
        db.CloseRecordSet(rs);
        return RowRead::Failed;
    }
    RecordRow::Read(rs, QStringLiteral("Principle"), principle, error);
    SetControllerType(FromStored(storedType, principle));
    SetControllerName(Column(rs, "ControllerName"));
    SetLinkageFlag(Column(rs, "LinkageFlag"));
    SetTotalBranch(Column(rs, "TotalBranch"));
    SetTotalLoop(Column(rs, "TotalLoop"));
    SetTotalDev(Column(rs, "TotalDev"));
    SetTotalRepeater(Column(rs, "TotalRepeater"));
    SetTotalNode(Column(rs, "TotalNode"));
    SetTotalEquNormal(Column(rs, "TotalEquNormal"));
    SetTotalEquGas(Column(rs, "TotalEquGas"));
    SetDescription(Column(rs, "Description"));
    SetMasterController(Column(rs, "MasterController"));
    SetTotalZone(Column(rs, "TotalZone"));
    SetStartZone(Column(rs, "StartZone"));
    SetbSaved(true);
    db.CloseRecordSet(rs);
    return RowRead::Found;
}

void ClsControlInfoVa310::loadItems()
{
    loadLoops();
    if (HasPeripheralPanels(ControllerType()))
        loadBroadCastPanels();
    loadZones();
    loadEquations();
    loadHandKeys();
    if (HasPeripheralPanels(ControllerType()))
        loadMultiKzPoints();
    loadPeripherals();
}

// Runs `sql` with `params` and hands each row to `read`; false (and the controller marked as not
// completely loaded) when the statement failed.
template <typename Read>
static bool ForEachRow(bool& failed, const QString& sql, const QVariantList& params, Read read)
{
    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    if (!db.OpenForwardOnly(sql, rs, params)) {
        failed = true;
        return false;
    }
    for (; !rs.IsEOF(); rs.MoveNext())
        read(rs);
    db.CloseRecordSet(rs);
    return true;
}

void ClsControlInfoVa310::loadLoops()
{
    const int cid = ControllerID();
    ForEachRow(m_loadFailed, kSelectLoops, { cid }, [&](const Recordset& rs) {
        const std::shared_ptr<ClsLoopInfo> loop = Records().newLoop();
        loop->SetControllerID(Column(rs, "ControllerID"));
        loop->SetDescription(Column(rs, "Description"));
        loop->SetExistingFlag(Column(rs, "ExistingFlag"));
        if (!loop->SetLoopNumber(Column(rs, "LoopNumber")) || loops().Contains(NumberKey(loop->LoopNumber())))
            return;
        ForEachRow(m_loadFailed, kSelectDevices, { cid, loop->LoopNumber() }, [&](const Recordset& d) {
            const std::shared_ptr<ClsDevInfo> device = Records().newDevice();
            device->SetControllerID(Column(d, "ControllerID"));
            device->SetDescription(Column(d, "Description"));
            device->SetDeviceNumber(Column(d, "DeviceNumber"));
            device->SetDeviceType(Column(d, "DeviceType"));
            device->SetDeviceTypeName(Column(d, "DeviceTypeName"));
            device->SetDevProperty(Column(d, "DevProperty"));
            device->SetImageID(Column(d, "ImageID"));
            device->SetLoopNumber(Column(d, "LoopNumber"));
            if (!device->Setonecode(Column(d, "onecode")))
                return;
            device->SetRegisteredFlag(Column(d, "RegisteredFlag"));
            device->Settraycode(Column(d, "traycode"));
            device->Settraynum(Column(d, "traynum"));
            device->Settrayroad(Column(d, "trayroad"));
            device->SetZoneNumber(Column(d, "ZoneNumber"));
            loop->Devices().Add(device, NumberKey(device->onecode()));
        });
        loops().Add(loop, NumberKey(loop->LoopNumber()));
    });
}

// The broadcast and telephone panels of loop 1 go to the controller's first loop, each panel at the
// place of its own number (a number that no row has leaves an empty panel there, which is neither
// shown nor saved). A panel's kind is that of its last point.
void ClsControlInfoVa310::loadBroadCastPanels()
{
    const std::shared_ptr<ClsLoopInfo>* first = loops().Item(1);
    if (!first || !*first)
        return;
    BroadCastPanels& panels = (*first)->BroadCasts();
    ForEachRow(m_loadFailed, kSelectBroadCasts, { static_cast<int>(ControllerID()), kPanelLoop },
        [&](const Recordset& rs) {
            auto point = std::make_shared<ClsBroadCast740Ch>();
            point->SetControllerID(Column(rs, "ControllerID"));
            point->SetBroadCastNumber(Column(rs, "BroadCastNumber"));
            point->SetBroadCastType(Column(rs, "BroadCastType"));
            point->SetLoopNumber(Column(rs, "LoopNumber"));
            if (!point->SetKeyNo(Column(rs, "KeyNo")) || !point->SetPanelNo(Column(rs, "PanelNo"))
                || point->PanelNo() < 1)
                return;
            while (panels.Count() < point->PanelNo())
                panels.Add(std::make_shared<BroadCastPanel>());
            const std::shared_ptr<BroadCastPanel>* panel = panels.Item(point->PanelNo());
            if (!panel || !*panel || (*panel)->Add(point, NumberKey(point->KeyNo())) != CollectionError::None)
                return;
            m_colPanelTypes[point->PanelNo()] = point->BroadCastType();
        });
}

void ClsControlInfoVa310::loadZones()
{
    ForEachRow(m_loadFailed, kSelectZones, { static_cast<int>(ControllerID()) }, [&](const Recordset& rs) {
        const std::shared_ptr<ClsZoneInfo> zone = Records().newZone();
        zone->SetBackColor(Column(rs, "BackColor"));
        zone->SetControllerID(Column(rs, "ControllerID"));
        zone->SetDescription(Column(rs, "Description"));
        zone->SetForeColor(Column(rs, "ForeColor"));
        if (zone->SetZoneNumber(Column(rs, "ZoneNumber")))
            zones().Add(zone, NumberKey(zone->ZoneNumber()));
    });
}

void ClsControlInfoVa310::loadEquations()
{
    ForEachRow(
        m_loadFailed, kSelectEquations, { static_cast<int>(ControllerID()) }, [&](const Recordset& rs) {
            const std::shared_ptr<ClsEquationInfo> equation = Records().newEquation();
            // The text is always Content followed by contentadd, so a long text is never cut.
            equation->SetContent(Column(rs, "Content").toString() + Column(rs, "contentadd").toString());
            equation->SetControllerID(Column(rs, "ControllerID"));
            equation->SetDescription(Column(rs, "Description"));
            if (!equation->SetEquationID(Column(rs, "EquationID")))
                return;
            equation->SetOriEquationID(equation->EquationID());
            equation->SetEquationType(Column(rs, "EquationType"));
            equation->SetNodeName(Column(rs, "NodeName"));
            Equations().Add(equation, NumberKey(equation->EquationID()));
        });
}

void ClsControlInfoVa310::loadHandKeys()
{
    ForEachRow(m_loadFailed, kSelectKeys, { static_cast<int>(ControllerID()) }, [&](const Recordset& rs) {
        const std::shared_ptr<ClsKeyInfo> key = Records().newHandKey();
        if (!key->SetID(Column(rs, "ID")))
            return;
        key->SetControllerID(Column(rs, "ControllerID"));
        key->SetDescription(Column(rs, "Description"));
        key->SetDevAddress(Column(rs, "DevAddress"));
        key->SetDeviceNumber(Column(rs, "DeviceNumber"));
        key->SetDevtype(Column(rs, "Devtype"));
        key->SetKeyNum(Column(rs, "KeyNum"));
        key->SetKeyType(Column(rs, "KeyType"));
        key->Setloopnum(Column(rs, "loopnum"));
        key->Setpanelnum(Column(rs, "panelnum"));
        key->SetZoneNum(Column(rs, "ZoneNum"));
        handkeys().Add(key, NumberKey(key->ID()));
    });
}

void ClsControlInfoVa310::loadMultiKzPoints()
{
    const bool read = ForEachRow(m_loadFailed, kSelectMultiKzs,
        { static_cast<int>(ControllerID()), kPanelLoop }, [&](const Recordset& rs) {
            auto point = std::make_shared<ClsMultiKz740Ch>();
            point->SetControllerID(Column(rs, "ControllerID"));
            point->SetDescription(Column(rs, "Description"));
            point->SetMultiKzNumber(Column(rs, "MultiKzNumber"));
            point->SetMultiKzType(Column(rs, "MultiKzType"));
            if (!point->SetKeyNo(Column(rs, "KeyNo")))
                return;
            point->SetLoopNumber(kPanelLoop);
            point->SetPanelNo(kPanelNo);
            point->SetmkzProperty(Column(rs, "mkzProperty"));
            MultiKzs().Add(point, NumberKey(point->KeyNo()));
        });
    // A stored controller without points gets the panel's defaults, not marked new.
    if (read && MultiKzs().Count() == 0)
        addDefaultMultiKzPoints(RecordState::kUnchanged);
}

void ClsControlInfoVa310::loadPeripherals()
{
    const int cid = ControllerID();
    ForEachRow(m_loadFailed, kSelectRepeaters, { cid }, [&](const Recordset& rs) {
        auto repeater = std::make_shared<ClsRptInfoVa310>();
        repeater->SetControllerID(Column(rs, "ControllerID"));
        repeater->SetDescription(Column(rs, "Description"));
        repeater->SetDeviceNumber(Column(rs, "DeviceNumber"));
        if (repeater->SetSerialNumber(Column(rs, "SerialNumber")))
            Repeaters().Add(repeater, NumberKey(repeater->SerialNumber()));
    });
    ForEachRow(m_loadFailed, kSelectNetNodes, { cid }, [&](const Recordset& rs) {
        auto node = std::make_shared<ClsNetNodeInfoVa310>();
        node->SetControllerID(Column(rs, "ControllerID"));
        node->SetDescription(Column(rs, "Description"));
        node->SetDeviceNumber(Column(rs, "DeviceNumber"));
        if (node->SetSerialNumber(Column(rs, "SerialNumber")))
            NetNodes().Add(node, NumberKey(node->SerialNumber()));
    });
}

void ClsControlInfoVa310::addDefaultMultiKzPoints(int modifyFlag)
{
    for (int n = 1; n <= kMultiKzPoints; ++n) {
        if (MultiKzs().Contains(NumberKey(n)))
            continue;
        auto point = std::make_shared<ClsMultiKz740Ch>();
        point->SetControllerID(ControllerID());
        point->SetDescription(QString());
        point->SetMultiKzNumber(QStringLiteral("000000"));
        point->SetMultiKzType(0);
        point->SetKeyNo(n);
        point->SetLoopNumber(kPanelLoop);
        point->SetPanelNo(kPanelNo);
        // The points a stored controller lacks have property 0; those of a new panel property 1.
        point->SetmkzProperty(modifyFlag == RecordState::kNew ? 1 : 0);
        point->SetModifyFlag(modifyFlag);
        MultiKzs().Add(point, NumberKey(n));
    }
}

// The items of a new controller, added to whatever its creator has given it already (an import
// fills its own items first; a default does not replace one of the same number).
void ClsControlInfoVa310::addNewControllerItems()
{
    const int cid = ControllerID();
    SetModifyFlag(RecordState::kNew);
    ModPublic::g_colControllers.Add(shared_from_this(), NumberKey(cid));

    if (!zones().Contains(NumberKey(0))) {
        const std::shared_ptr<ClsZoneInfo> zone = Records().newZone();
        zone->SetControllerID(cid);
        zone->SetZoneNumber(0);
        zone->SetDescription(QStringLiteral("分区 0"));
        zone->SetModifyFlag(RecordState::kNew);
        zones().Add(zone, NumberKey(0));
    }

    constexpr int kFirstLoop = 1;
    if (!loops().Contains(NumberKey(kFirstLoop))) {
        const std::shared_ptr<ClsLoopInfo> loop = Records().newLoop();
        loop->SetControllerID(cid);
        loop->SetLoopNumber(kFirstLoop);
        loop->SetDescription(QStringLiteral("回路 ") + RecordValue::FormatDigits(kFirstLoop, 3));
        loop->SetModifyFlag(RecordState::kNew);
        loops().Add(loop, NumberKey(kFirstLoop));
    }
    if (ControllerType() == kType310New)
        m_nMaxDevices = FamilyRecords::kSlots310New;
    if (const std::shared_ptr<ClsLoopInfo>* loop = loops().Item(NumberKey(kFirstLoop)); loop && *loop) {
        DeviceCollection& devices = (*loop)->Devices();
        for (int i = 1; i <= m_nMaxDevices; ++i) {
            if (devices.Contains(NumberKey(i)))
                continue;
            const std::shared_ptr<ClsDevInfo> device = Records().newDevice();
            device->SetControllerID(cid);
            device->SetDeviceNumber(NewDeviceNumber(ID, kFirstLoop, i));
            device->Setonecode(i);
            device->SetLoopNumber(kFirstLoop);
            device->SetModifyFlag(RecordState::kNew);
            devices.Add(device, NumberKey(i));
        }
    }

    HandKeyStore::Of(Records()).AddNewControllerKeys(*this);

    for (int i = 1; i <= kNewRepeaters; ++i) {
        if (Repeaters().Contains(NumberKey(i)))
            continue;
        auto repeater = std::make_shared<ClsRptInfoVa310>();
        repeater->SetControllerID(cid);
        repeater->SetSerialNumber(i);
        repeater->SetModifyFlag(RecordState::kNew);
        Repeaters().Add(repeater, NumberKey(i));
    }
    for (int i = 1; i <= kNewNetNodes; ++i) {
        if (NetNodes().Contains(NumberKey(i)))
            continue;
        auto node = std::make_shared<ClsNetNodeInfoVa310>();
        node->SetControllerID(cid);
        node->SetSerialNumber(i);
        node->SetModifyFlag(RecordState::kNew);
        NetNodes().Add(node, NumberKey(i));
    }
    // A new controller of the newer standard gets its multi-line panel, its points new.
    if (HasPeripheralPanels(ControllerType()) && MultiKzs().Count() == 0)
        addDefaultMultiKzPoints(RecordState::kNew);
    ModPublic::g_bModified = true;
}
