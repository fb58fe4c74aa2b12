// Loading a 310 controller: its row and every stored item (the shared stored-item reader, with what
// only this family keeps: the multi-line panel on the controller, repeaters and network nodes), or the
// items of a new controller when it has no row yet. A read that fails is reported and marks the
// controller as not completely loaded.
#include "ClsBroadCast.h"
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
#include "StoredItems.h"

#include <QSqlDatabase>

namespace
{
const QString kSelectMultiKzs
    = QStringLiteral("select * from multikzinfo where controllerid = ? and loopnumber = ? order by keyno");
const QString kSelectRepeaters
    = QStringLiteral("select * from repeaterinfo where controllerid = ? order by SerialNumber");
const QString kSelectNetNodes
    = QStringLiteral("select * from netnodeinfo where controllerid = ? order by SerialNumber");

constexpr int kPanelLoop = 1;
// The highest stored broadcast/telephone panel number placed: one digit of the node number.
constexpr int kLastStoredPanel = 9;
constexpr int kPanelNo = 1;
constexpr int kMultiKzPoints = 14;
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

// Runs `sql` on `db` and hands each row to `read`; a failure is kept with the items.
template <typename Read>
void ForEachRow(
    const QSqlDatabase& db, const QString& sql, const QVariantList& params, StoredItems& items, Read read)
{
    Recordset rs;
    if (!rs.OpenForwardOnly(db, sql, params)) {
        items.errors << rs.LastError();
        return;
    }
    for (; !rs.IsEOF(); rs.MoveNext())
        read(rs);
    rs.Close();
}

// The stored points of the multi-line panel (loop 1, panel 1), kept on the controller.
void ReadMultiKzPoints(const QSqlDatabase& db, int controllerId, StoredItems& items)
{
    ForEachRow(db, kSelectMultiKzs, { controllerId, kPanelLoop }, items, [&](const Recordset& rs) {
        auto point = std::make_shared<ClsMultiKz740Ch>();
        point->SetControllerID(Column(rs, "ControllerID"));
        point->SetStoredDescription(Column(rs, "Description"));
        point->SetMultiKzNumber(Column(rs, "MultiKzNumber"));
        point->SetMultiKzType(Column(rs, "MultiKzType"));
        if (!point->SetKeyNo(Column(rs, "KeyNo")))
            return;
        point->SetLoopNumber(kPanelLoop);
        point->SetPanelNo(kPanelNo);
        point->SetmkzProperty(Column(rs, "mkzProperty"));
        point->SetRegisteredFlag(Column(rs, "RegisteredFlag"));
        items.multiKzs.Add(point, NumberKey(point->KeyNo()));
    });
}

// What only this family stores: the points of the multi-line panel (220: loop 1, panel 1, kept on the
// controller), the repeaters and the network nodes.
void ReadFamilyTables(const QSqlDatabase& db, int controllerId, int controllerType, StoredItems& items)
{
    if (ClsControlInfoVa310::HasPeripheralPanels(controllerType))
        ReadMultiKzPoints(db, controllerId, items);
    ClsMultiKz::TakeStoredRegistration(items.multiKzs);
    ForEachRow(db, kSelectRepeaters, { controllerId }, items, [&](const Recordset& rs) {
        auto repeater = std::make_shared<ClsRptInfoVa310>();
        repeater->SetControllerID(Column(rs, "ControllerID"));
        repeater->SetDescription(Column(rs, "Description"));
        repeater->SetDeviceNumber(Column(rs, "DeviceNumber"));
        if (repeater->SetSerialNumber(Column(rs, "SerialNumber")))
            items.repeaters.Add(repeater, NumberKey(repeater->SerialNumber()));
    });
    ForEachRow(db, kSelectNetNodes, { controllerId }, items, [&](const Recordset& rs) {
        auto node = std::make_shared<ClsNetNodeInfoVa310>();
        node->SetControllerID(Column(rs, "ControllerID"));
        node->SetDescription(Column(rs, "Description"));
        node->SetDeviceNumber(Column(rs, "DeviceNumber"));
        if (node->SetSerialNumber(Column(rs, "SerialNumber")))
            items.netNodes.Add(node, NumberKey(node->SerialNumber()));
    });
}
} // namespace

StoredItemRules ClsControlInfoVa310::StoredRules()
{
    StoredItemRules rules;
    // 220: the broadcast and telephone panels of the first loop, each at its own number.
    rules.loopPanels = [](int type) {
        StoredItemRules::LoopPanels panels;
        panels.broadCast = HasPeripheralPanels(type);
        panels.firstLoopOnly = true;
        return panels;
    };
    // A panel of the first loop is found by the last digit of its node number (loop × 10 + panel).
    rules.lastStoredPanel = kLastStoredPanel;
    rules.equations = StoredItemRules::EquationLists::OneList;
    rules.contentAdd = true;
    rules.readMore = ReadFamilyTables;
    return rules;
}

void ClsControlInfoVa310::LoadController()
{
    // The controller's row as every family reads it: a new controller gets its items, a row that
    // cannot be read or a second row of a loaded controller loads nothing more.
    if (LoadControllerRow()) {
        if (ControllerType() == kType310New)
            m_nMaxDevices = FamilyRecords::kSlots310New;
        LoadStoredItems();
        // A stored 220 gets the points of its multi-line panel it lacks, as the panel's defaults, not
        // marked new.
        if (!LoadFailed() && HasPeripheralPanels(ControllerType()))
            addDefaultMultiKzPoints(RecordState::kUnchanged);
    }
    // A new controller may come with panels already (an import fills it before adding it).
    notePanelTypes();
}

// The kind of each stored broadcast or telephone panel of the first loop: that of its last point.
void ClsControlInfoVa310::notePanelTypes()
{
    m_colPanelTypes.clear();
    const std::shared_ptr<ClsLoopInfo>* first = loops().Item(1);
    if (!HasPeripheralPanels(ControllerType()) || !first || !*first)
        return;
    int panelNo = 0;
    for (const auto& panel : (*first)->BroadCasts()) {
        ++panelNo;
        std::shared_ptr<ClsBroadCast> last;
        for (const auto& point : *panel)
            if (point && (!last || point->KeyNo() >= last->KeyNo()))
                last = point;
        if (last)
            m_colPanelTypes[panelNo] = last->BroadCastType();
    }
}

bool ClsControlInfoVa310::takeStoredMultiKzPoints()
{
    StoredItems stored;
    ReadMultiKzPoints(ModPublic::g_objDatabase().DbConnection(), ControllerID(), stored);
    for (const QString& error : stored.errors)
        ClsDatabase::ReportError(error);
    if (stored.multiKzs.Count() == 0)
        return false;
    ClsMultiKz::TakeStoredRegistration(stored.multiKzs);
    MultiKzs() = std::move(stored.multiKzs);
    return true;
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
// asks for them before it fills them; a default does not replace one of the same number).
void ClsControlInfoVa310::AddNewControllerItems()
{
    const int cid = ControllerID();
    ClsControlInfoDriver::AddNewControllerItems();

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

    Records().AddNewControllerPeripherals(*this);
    // A new controller of the newer standard gets its multi-line panel, its points new.
    if (HasPeripheralPanels(ControllerType()) && MultiKzs().Count() == 0)
        addDefaultMultiKzPoints(RecordState::kNew);
}
