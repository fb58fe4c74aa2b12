#include "LoopDeviceRows.h"

#include "ClsControlInfoDriver.h"
#include "ClsDatabase.h"
#include "ClsDevInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsZoneInfo.h"
#include "CommandDisplay.h"
#include "DevicePane.h"
#include "FlagSnapshot.h"
#include "HandKeyBinding.h"
#include "HandKeyDescription.h"
#include "ModPublic.h"
#include "Recordset.h"

namespace
{
const QString kSaveWord = QStringLiteral("保存");
// A device in zone 0 is in no zone (a zone's delete leaves its devices there): it names no zone row.
constexpr int kNoZone = 0;
} // namespace

LoopDeviceRows::LoopDeviceRows(ClsControlInfoDriver& driver, FlagSnapshot& kept)
    : m_driver(driver)
    , m_kept(kept)
{
}

bool LoopDeviceRows::Write(ClsLoopInfo& loop)
{
    const FamilyCommandRules& rules = m_driver.CommandRules();
    CommandDisplay::Reset();
    bool ok = loop.Save();
    // The bar keeps the maximum of the check before (the loop's devices); set it for a family without
    // that check.
    const int max = loop.Devices().Count();
    CommandDisplay::SetProgressMax(max);
    HandKeyBinding keeper(m_driver);
    int counter = 0;
    for (const auto& a : loop.Devices()) {
        if (!a)
            continue;
        // A device the user changed since it was stored, or one naming a key never written: the key it names
        // takes its code, type and address, unless another device is bound to that key (the save frees no
        // other end: an older file's disagreement stays as stored).
        keeper.CarryForSave(*a);
        if (rules.saveSyncsBoundKeys && rules.saveSyncCopiesDescription)
            giveDescription(keeper, *a);
        if (a->ModifyFlag() != RecordState::kUnchanged)
            ok = storeZoneOf(*a) && ok;
        ok = a->Save() && ok;
        ++counter;
        CommandDisplay::SetProgressValue(counter);
        CommandDisplay::SetStatus(
            CommandDisplay::StatusText(kSaveWord, DevicePane::kDeviceLabel, counter, max));
        if (rules.saveSyncsBoundKeys)
            saveBoundKey(keeper, *a);
    }
    CommandDisplay::Reset();
    return ok;
}

bool LoopDeviceRows::storeZoneOf(const ClsDevInfo& device)
{
    const int number = device.ZoneNumber();
    if (number == kNoZone)
        return true;
    if (!m_zonesRead) {
        m_zonesRead = true;
        ClsDatabase& db = ModPublic::g_objDatabase();
        Recordset rs;
        const int count
            = db.OpenRecordSet(QStringLiteral("select ZoneNumber from zoneinfo where ControllerID = ?"), rs,
                { static_cast<int>(m_driver.ControllerID()) });
        if (!rs.IsOpen())
            return false; // reported by OpenRecordSet
        for (int i = 0; i < count && !rs.IsEOF(); ++i, rs.MoveNext())
            m_storedZones.insert(rs.Value(QStringLiteral("ZoneNumber")).toInt());
        db.CloseRecordSet(rs);
    }
    if (m_storedZones.contains(number))
        return true;
    const std::shared_ptr<ClsZoneInfo>* zone = m_driver.zones().Item(NumberKey(number));
    if (!zone || !*zone || (*zone)->ModifyFlag() == RecordState::kDeleted)
        return true;
    // The zone's row only: the zone pane's other edits (another zone made, one deleted) wait for its save.
    m_kept.Keep(zone->get());
    if ((*zone)->ModifyFlag() == RecordState::kUnchanged)
        (*zone)->SetModifyFlag(RecordState::kNew);
    if (!(*zone)->Save())
        return false;
    m_storedZones.insert(number);
    return true;
}

void LoopDeviceRows::giveDescription(const HandKeyBinding& keeper, const ClsDevInfo& device)
{
    // A key a binding act gave the device keeps its own description unless it has none.
    const std::shared_ptr<ClsKeyInfo> key = keeper.KeyNamedBy(device);
    if (key && key->ModifyFlag() != RecordState::kUnchanged && keeper.Bound(device, *key)
        && key->Description().isEmpty() && !device.Description().isEmpty()) {
        key->GiveBindingText(HandKeyDescription::FromDevice(device, m_driver.EditingRules()));
    }
}

void LoopDeviceRows::saveBoundKey(const HandKeyBinding& keeper, const ClsDevInfo& device)
{
    // Every binding act changed both ends in memory and marked them: the save writes the binding of the key
    // the device names where it changed (and the description the save gave it), not the key's other unsaved
    // edits, and changes no binding itself (a key and a device that disagree in an older file stay as
    // stored; the device check names them). A binding to a loop or panel the controller does not have is
    // passed over.
    const std::shared_ptr<ClsKeyInfo> key = keeper.KeyNamedBy(device);
    if (key)
        key->SaveBinding();
}
