#include "ClsDevInfo.h"

#include "ClsControlInfo.h"
#include "ClsDatabase.h"
#include "ClsDevType.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "CurrentPanelContext.h"
#include "DeviceId.h"
#include "FrmMsgBox.h"
#include "HandKeyBinding.h"
#include "ModPublic.h"
#include "PanelContext.h"
#include "PanelKeys.h"
#include "RecordRow.h"
#include "RecordValue.h"

namespace
{

const QString kSelectRow
    = QStringLiteral("select * from deviceinfo where ControllerID = ? and LoopNumber = ? and onecode = ?");
const QString kUndefinedName = QStringLiteral("未定义");

bool is310Family(int controllerType)
{
    // The NB4600 keeps the 310's one flat list of keys: a bound device names a key of that list.
    return controllerType == ClsControlInfo::kType310 || controllerType == ClsControlInfo::kType310New
        || controllerType == ClsControlInfo::kTypeNB4600;
}

std::shared_ptr<ClsDevType> lookup(Collection<std::shared_ptr<ClsDevType>>& catalogue, int keyNumber)
{
    const std::shared_ptr<ClsDevType>* entry = catalogue.Item(NumberKey(keyNumber));
    return entry ? *entry : nullptr;
}

} // namespace

bool ClsDevInfo::Compare(const PanelContext&)
{
    return false;
}
LinkResult ClsDevInfo::Download(const PanelContext&)
{
    return { LinkResult::kNotSent };
}
LinkResult ClsDevInfo::Upload(const PanelContext&)
{
    return { LinkResult::kNotSent };
}
LinkResult ClsDevInfo::UploadFromPanelWalk(const PanelContext& link)
{
    return Upload(link);
}

bool ClsDevInfo::Compare()
{
    return Compare(CurrentPanelContext());
}
bool ClsDevInfo::Download()
{
    return Download(CurrentPanelContext()).Ok();
}
bool ClsDevInfo::Upload()
{
    return Upload(CurrentPanelContext()).Ok();
}

bool ClsDevInfo::SetControllerID(const QVariant& v)
{
    return RecordValue::Assign(m_ControllerID, v);
}
bool ClsDevInfo::SetControllerType(const QVariant& v)
{
    return RecordValue::Assign(m_ControllerType, v);
}
bool ClsDevInfo::SetDeviceNumber(const QVariant& v)
{
    QString text;
    if (!RecordValue::Assign(text, v))
        return false;
    m_DeviceNumber.Set(text);
    return true;
}
bool ClsDevInfo::SetDeviceType(const QVariant& v)
{
    return RecordValue::Assign(m_DeviceType, v);
}
bool ClsDevInfo::Setonecode(const QVariant& v)
{
    return RecordValue::Assign(m_onecode, v);
}
bool ClsDevInfo::SetLoopNumber(const QVariant& v)
{
    return RecordValue::Assign(m_LoopNumber, v);
}
bool ClsDevInfo::SetZoneNumber(const QVariant& v)
{
    return RecordValue::Assign(m_ZoneNumber, v);
}
bool ClsDevInfo::SetDevProperty(const QVariant& v)
{
    return RecordValue::Assign(m_DevProperty, v);
}
bool ClsDevInfo::SetDescription(const QVariant& v)
{
    QString text;
    if (!RecordValue::Assign(text, v))
        return false;
    m_Description.Set(text);
    return true;
}
bool ClsDevInfo::Settrayroad(const QVariant& v)
{
    return RecordValue::Assign(m_trayroad, v);
}
bool ClsDevInfo::Settraynum(const QVariant& v)
{
    return RecordValue::Assign(m_traynum, v);
}
bool ClsDevInfo::Settraycode(const QVariant& v)
{
    return RecordValue::Assign(m_traycode, v);
}
bool ClsDevInfo::SetDeviceTypeName(const QVariant& v)
{
    return RecordValue::Assign(m_DeviceTypeName, v);
}
bool ClsDevInfo::SetTimeLapse(const QVariant& v)
{
    return RecordValue::Assign(m_TimeLapse, v);
}
bool ClsDevInfo::SetRegisteredFlag(const QVariant& v)
{
    return RecordValue::Assign(m_RegisteredFlag, v);
}
bool ClsDevInfo::SetImageID(const QVariant& v)
{
    return RecordValue::Assign(m_ImageID, v);
}

void ClsDevInfo::TakeStored(StoredFields&& row, const ClsDevInfo& defaults)
{
    m_ControllerID = row.controllerId;
    m_DeviceNumber = std::move(row.deviceNumber);
    m_DeviceType = row.deviceType;
    m_onecode = row.onecode;
    m_LoopNumber = row.loopNumber;
    m_ZoneNumber = row.zoneNumber;
    m_DevProperty = row.devProperty;
    m_Description = std::move(row.description);
    m_trayroad = row.trayroad;
    m_traynum = row.traynum;
    m_traycode = row.traycode;
    m_DeviceTypeName = std::move(row.deviceTypeName);
    m_RegisteredFlag = row.registered;
    m_ImageID = row.imageId;
    m_ControllerType = defaults.m_ControllerType;
    m_TimeLapse = defaults.m_TimeLapse;
    m_ModifyFlag = defaults.m_ModifyFlag;
}

QString ClsDevInfo::DeviceID() const
{
    return DeviceId::Compose(DeviceNumber(), m_DeviceType);
}

std::shared_ptr<ClsDevType> ClsDevInfo::CatalogueEntry(int type)
{
    return lookup(ModPublic::g_colDevTypes, type);
}

std::shared_ptr<ClsDevType> ClsDevInfo::HighCatalogueEntry(int type)
{
    constexpr int kHighBase = 100;
    return lookup(ModPublic::g_colDevTypesHigh, type % kHighBase);
}

std::shared_ptr<ClsDevType> ClsDevInfo::GasCatalogueEntry(int type)
{
    return lookup(ModPublic::g_colDevTypesGas, type);
}

std::shared_ptr<ClsDevType> ClsDevInfo::FamilyCatalogueEntry(int controllerType, int type)
{
    switch (controllerType) {
    case ClsControlInfo::kTypeTS4600:
        return HighCatalogueEntry(type);
    case ClsControlInfo::kTypeNB4600:
        return GasCatalogueEntry(type);
    default:
        return CatalogueEntry(type);
    }
}

bool ClsDevInfo::Save()
{
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    if (controller)
        m_ControllerID = controller->ControllerID();
    if (m_ModifyFlag == RecordState::kUnchanged)
        return true;
    const int controllerType = controller ? controller->ControllerType() : 0;

    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    const int found = db.OpenRecordSet(kSelectRow, rs,
        { static_cast<int>(m_ControllerID), static_cast<int>(m_LoopNumber), static_cast<int>(m_onecode) });
    if (!rs.IsOpen())
        return false; // reported by OpenRecordSet

    // The gas controller's types come from its own catalogue, which holds only the types the user
    // has defined: a type it lacks is kept as it is, without a line for each device.
    const bool gas = controllerType == ClsControlInfo::kTypeNB4600;
    const std::shared_ptr<ClsDevType> entry = FamilyCatalogueEntry(controllerType, m_DeviceType);
    if (!entry && !gas)
        FrmMsgBox::WriteLine(QStringLiteral("一次码为") + QString::number(m_onecode)
            + QStringLiteral("的设备的类型（") + QString::number(m_DeviceType)
            + QStringLiteral("）在数据库中不存在，请添加此设备类型"));
    const int icon = entry ? entry->mImageID : 0;
    // Newer-standard controllers store the new name; a type the catalogue lacks is stored as undefined.
    QString storedName = m_DeviceTypeName;
    if (gas)
        storedName = entry ? entry->mDeviceTypeName : kUndefinedName;
    else if (controllerType > ClsControlInfo::kNewStandardThreshold)
        storedName
            = (entry && !entry->mDeviceTypenewName.isEmpty()) ? entry->mDeviceTypenewName : kUndefinedName;

    QString error;
    const bool ok = (found > 0 || rs.AddNew())
        && RecordRow::Write(rs,
            { { QStringLiteral("ControllerID"), m_ControllerID },
                { QStringLiteral("DeviceNumber"), DeviceNumber() },
                { QStringLiteral("DeviceType"), m_DeviceType },
                { QStringLiteral("DeviceTypeName"), storedName }, { QStringLiteral("onecode"), m_onecode },
                { QStringLiteral("LoopNumber"), m_LoopNumber },
                { QStringLiteral("ZoneNumber"), m_ZoneNumber },
                { QStringLiteral("DevProperty"), m_DevProperty },
                { QStringLiteral("Description"), Description() }, { QStringLiteral("trayroad"), m_trayroad },
                { QStringLiteral("traynum"), m_traynum }, { QStringLiteral("traycode"), m_traycode },
                { QStringLiteral("RegisteredFlag"), m_RegisteredFlag }, { QStringLiteral("ImageID"), icon } },
            error)
        && rs.Update();
    if (!ok) {
        RecordRow::Report(error.isEmpty() ? rs.LastError() : error);
        rs.CancelUpdate();
        db.CloseRecordSet(rs);
        return false;
    }
    m_ModifyFlag = RecordState::kUnchanged;

    if (controller && !is310Family(controllerType) && m_traynum != 0 && m_traycode > 0) {
        // A binding to a loop the controller does not have creates nothing; nor does a binding still being
        // set (no key yet), which names no key a panel could hold.
        if (const std::shared_ptr<ClsLoopInfo>* loop = controller->loops().Item(NumberKey(m_trayroad));
            loop && *loop)
            CreateHandkeyPanels(*controller, **loop, *this);
    }
    db.CloseRecordSet(rs);

    // The key's binding follows the device; the key's other unsaved edits are its own pane's to save.
    if (const std::shared_ptr<ClsKeyInfo> key = BoundHandKey();
        key && key->ModifyFlag() == RecordState::kModified)
        key->SaveBinding();
    return true;
}

bool ClsDevInfo::Refresh()
{
    if (m_ModifyFlag == RecordState::kUnchanged || m_ModifyFlag == RecordState::kNew)
        return false;
    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    const int found = db.OpenRecordSet(kSelectRow, rs,
        { static_cast<int>(m_ControllerID), static_cast<int>(m_LoopNumber), static_cast<int>(m_onecode) });
    if (found <= 0) {
        db.CloseRecordSet(rs);
        return false;
    }
    // The row goes into a new record of the family first, so that a column that cannot be read leaves
    // every field as it was; a Null column gives the field what a record loaded from the row holds.
    using RecordRow::ReadUnlessNull;
    const std::unique_ptr<ClsDevInfo> row = NewDefaultRecord();
    QString number = row->DeviceNumber();
    QString description = row->Description();
    // A row stored without a type name keeps none (the new record's name is that of another type).
    row->m_DeviceTypeName.clear();
    QString error;
    const bool ok = ReadUnlessNull(rs, QStringLiteral("ControllerID"), row->m_ControllerID, error)
        && ReadUnlessNull(rs, QStringLiteral("DeviceNumber"), number, error)
        && ReadUnlessNull(rs, QStringLiteral("DeviceType"), row->m_DeviceType, error)
        && ReadUnlessNull(rs, QStringLiteral("DeviceTypeName"), row->m_DeviceTypeName, error)
        && ReadUnlessNull(rs, QStringLiteral("onecode"), row->m_onecode, error)
        && ReadUnlessNull(rs, QStringLiteral("LoopNumber"), row->m_LoopNumber, error)
        && ReadUnlessNull(rs, QStringLiteral("ZoneNumber"), row->m_ZoneNumber, error)
        && ReadUnlessNull(rs, QStringLiteral("DevProperty"), row->m_DevProperty, error)
        && ReadUnlessNull(rs, QStringLiteral("Description"), description, error)
        && ReadUnlessNull(rs, QStringLiteral("trayroad"), row->m_trayroad, error)
        && ReadUnlessNull(rs, QStringLiteral("traynum"), row->m_traynum, error)
        && ReadUnlessNull(rs, QStringLiteral("traycode"), row->m_traycode, error)
        && ReadUnlessNull(rs, QStringLiteral("RegisteredFlag"), row->m_RegisteredFlag, error)
        && ReadUnlessNull(rs, QStringLiteral("ImageID"), row->m_ImageID, error);
    db.CloseRecordSet(rs);
    if (!ok) {
        RecordRow::Report(error);
        return false;
    }
    m_ControllerID = row->m_ControllerID;
    m_DeviceNumber.Set(number);
    m_DeviceType = row->m_DeviceType;
    m_DeviceTypeName = std::move(row->m_DeviceTypeName);
    m_onecode = row->m_onecode;
    m_LoopNumber = row->m_LoopNumber;
    m_ZoneNumber = row->m_ZoneNumber;
    m_DevProperty = row->m_DevProperty;
    m_Description.Set(description);
    m_trayroad = row->m_trayroad;
    m_traynum = row->m_traynum;
    m_traycode = row->m_traycode;
    m_RegisteredFlag = row->m_RegisteredFlag;
    m_ImageID = row->m_ImageID;
    m_ModifyFlag = RecordState::kUnchanged;
    return true;
}

std::unique_ptr<ClsDevInfo> ClsDevInfo::NewDefaultRecord() const
{
    return std::make_unique<ClsDevInfo>();
}

std::shared_ptr<ClsKeyInfo> ClsDevInfo::BoundHandKey() const
{
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    if (!controller)
        return nullptr;
    if (is310Family(controller->ControllerType()))
        return PanelKeys::ListKey(controller->handkeys(), m_traycode);
    // A panel's key by its number: a stored panel is keyed by its rows' IDs.
    return HandKeyBinding(*controller).KeyNamedBy(*this);
}

void ClsDevInfo::CreateHandkeyPanels(ClsControlInfo& controller, ClsLoopInfo& loop, ClsDevInfo& device)
{
    if (device.trayroad() != loop.LoopNumber())
        return;
    const int wanted = device.traynum();
    if (wanted <= 0)
        return;
    if (loop.handkeys().Item(wanted) == nullptr && wanted > kMaxPanelsPerLoop) {
        // A panel number from outside (a panel's reply, an imported row) never sizes anything.
        FrmMsgBox::WriteLine(QStringLiteral("一次码为") + QString::number(device.onecode())
            + QStringLiteral("的设备绑定的手动盘号（") + QString::number(wanted)
            + QStringLiteral("）超出范围，每个回路最多有四个手动盘"));
        return;
    }
    // A key the controller holds already keeps its end as it is (a disagreement stays as stored). A key it
    // lacks (a panel never made, or stored in part) is made and bound to the device that names it, as every
    // binding is: the made key free would leave the device naming a free key.
    HandKeyBinding keeper(controller);
    if (keeper.KeyAt(loop.LoopNumber(), wanted, device.traycode()))
        return;
    if (const std::shared_ptr<ClsKeyInfo> key = keeper.MakeKeyAt(loop.LoopNumber(), wanted, device.traycode()))
        keeper.Bind(device, *key);
}
