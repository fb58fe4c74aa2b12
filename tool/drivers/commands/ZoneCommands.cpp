/*
 * Adds, saves, rereads and deletes the zones of the current controller, working on its zone
 * collection, the grid, the zone tree and the database. Run picks the command from the button, and
 * the commands fetch the controller through CurrentController, which throws when there is none.
 * Delete changes memory alone: it moves the zone's devices to zone 0 and records them in the
 * driver's ZoneDetachedDevices. SaveZones later writes that record to the device rows, while a
 * refresh before then uses it to give devices back to zones that were read again.
 */
#include "ZoneCommands.h"

#include "ClsControlInfoDriver.h"
#include "ClsDatabase.h"
#include "ClsDevInfo.h"
#include "ClsLoopInfo.h"
#include "ClsNodeType.h"
#include "ClsZoneInfo.h"
#include "ComboBox.h"
#include "CommandDisplay.h"
#include "CommandFrame.h"
#include "DatabaseTransaction.h"
#include "DeletedZoneKeys.h"
#include "DetachedZoneDevices.h"
#include "DevicePane.h"
#include "DriverHost.h"
#include "FlexGrid.h"
#include "FrmMsgBox.h"
#include "GridRowWriters.h"
#include "ModPublic.h"
#include "ModPublicGrid.h"
#include "NodeTag.h"
#include "Prompter.h"
#include "Recordset.h"
#include "TreeView.h"

#include <vector>

namespace
{
const QString kSure = QStringLiteral("确定吗?");
const QString kSaveWord = QStringLiteral("保存");
const QString kZoneLabel = QStringLiteral(" 分区:");
// Modify flags as used here: SaveZones marks a zone new before saving it, Refresh marks what it
// read unchanged, and DetachDevices raises a device to modified unless it is already new.
constexpr int kNew = 1;
constexpr int kModified = 2;
constexpr int kUnchanged = 0;

std::shared_ptr<ClsControlInfo> CurrentController()
{
    if (!ModPublic::g_curController)
        throw CommandFailure(QStringLiteral("没有当前控制器"));
    return ModPublic::g_curController;
}

// The text is trimmed, so " 3 " looks up "key3"; a missing entry and an entry holding null both
// throw. The returned shared pointer keeps the zone alive after Delete takes it out of the
// collection.
std::shared_ptr<ClsZoneInfo> ZoneOf(ClsControlInfo& controller, const QString& numberText)
{
    const auto* zone = controller.zones().Item(QStringLiteral("key") + numberText.trimmed());
    if (!zone || !*zone)
        throw CommandFailure(QStringLiteral("没有分区 ") + numberText);
    return *zone;
}

QString ZoneNodeKey(int zoneNumber)
{
    ClsNodeType tag;
    tag.SetNodeType(NodeKind::Zone, ModPublic::g_curController, static_cast<std::int16_t>(zoneNumber));
    return tag.Getkey().value_or(QString());
}
} // namespace

ZoneCommands::ZoneCommands(ClsControlInfoDriver& driver, const GridRowWriters& rows)
    : m_driver(driver)
    , m_rows(rows)
{
}

void ZoneCommands::Run(PaneButton button)
{
    if (button == PaneButton::New || button == PaneButton::Add)
        New();
    else if (button == PaneButton::Save)
        Save();
    else if (button == PaneButton::Refresh)
        Refresh();
    else if (button == PaneButton::Delete)
        Delete();
}

void ZoneCommands::New()
{
    const std::shared_ptr<ClsControlInfo> controller = CurrentController();
    ZoneCollection& zones = controller->zones();
    if (zones.Count() >= m_driver.CommandRules().maxZones) {
        prompter::MsgBox(m_driver.CommandRules().tooManyZonesText, prompter::vbOKOnly, DevicePane::kTitle);
        return;
    }
    ui::FlexGrid& grid = DevicePane::Grid(m_driver);
    auto zone = m_driver.Records().newZone();
    zone->SetControllerID(controller->ControllerID());
    zone->SetZoneNumber(ModPublic::FirstFreeZoneNumber(
        zones, 0, [](const std::shared_ptr<ClsZoneInfo>& z) { return z->ZoneNumber(); }));
    zone->SetModifyFlag(kNew);
    const int row = zone->ZoneNumber() + 1;
    // With no zone yet no row is inserted, because an empty grid keeps a blank row below its
    // header. SetRow has to come before ZoneAdd, which is given no row number.
    if (zones.Count() > 0)
        grid.AddItem(QString(), row);
    grid.SetRow(row);
    zone->ZoneAdd(&grid, true);
    grid.SetTopRow(grid.Rows() - 1);
}

bool ZoneCommands::SaveZones(ClsControlInfo& controller, const DetachedZoneDevices& moved)
{
    ClsDatabase& db = ModPublic::g_objDatabase();
    ClsDatabase::OperationScope scope(QStringLiteral("保存"));
    DatabaseTransaction transaction(db);
    // Failures after the transaction began leave through here. The rollback restores the rows, but
    // zones already saved in the loop may have lost their new flag, so it is set again for the
    // next save. `report` is false where the failing call has shown its own error.
    auto fail = [&](bool report) {
        transaction.Rollback();
        for (const auto& zone : controller.zones())
            zone->SetModifyFlag(kNew);
        if (report)
            ClsDatabase::ReportError(transaction.Error());
        CommandDisplay::Reset();
        return false;
    };
    if (!transaction.Began()) {
        ClsDatabase::ReportError(transaction.Error());
        return false;
    }
    // The zones stored before this save: those the save leaves out are gone.
    std::vector<int> storedZones;
    // Has to run before the delete below, after which the table no longer tells which zones were
    // stored.
    if (!DeletedZoneKeys::ReadStoredZones(controller, storedZones))
        return fail(false); // reported by the read
    const int max = controller.zones().Count();
    CommandDisplay::SetProgressMax(max);
    if (!db.Execute(QStringLiteral("delete from zoneinfo where controllerid = ?"),
            { static_cast<int>(controller.ControllerID()) }, transaction.ErrorSink()))
        return fail(true);
    int counter = 0;
    for (const auto& zone : controller.zones()) {
        // The zone's row has just been deleted, so it must be written as a new one whatever flag
        // the zone had.
        zone->SetModifyFlag(kNew);
        // The zone reports its own database error.
        if (!zone->Save())
            return fail(false);
        ++counter;
        CommandDisplay::SetProgressValue(counter);
        CommandDisplay::SetStatus(CommandDisplay::StatusText(kSaveWord, kZoneLabel, counter, max));
    }
    // A device row still naming a zone that is gone now names none (also a device moved to another zone
    // in the grid and not saved); the device's other edits wait for its own save. A zone made again with
    // the number keeps the rows stored in it, except those of the devices its delete moved to zone 0 and
    // that are still there: memory shows them in zone 0, and so does the file.
    for (const int number : storedZones) {
        // With 1, 2 and 3 stored and 1 and 3 still in the controller, only 2 reaches the update,
        // and device rows naming 2 get zone 0.
        if (controller.zones().Item(NumberKey(number)))
            continue;
        if (!db.Execute(QStringLiteral("update deviceinfo set ZoneNumber = 0 where controllerid = ? and ZoneNumber = ?"),
                { static_cast<int>(controller.ControllerID()), number }, transaction.ErrorSink()))
            return fail(true);
    }
    for (const DetachedZoneDevices::Moved& device : moved.StillInZoneZero()) {
        // The old zone number is part of the match, so a device row that names another zone by now
        // is left alone.
        if (!db.Execute(QStringLiteral("update deviceinfo set ZoneNumber = 0 where controllerid = ? and LoopNumber = ? "
                                       "and onecode = ? and ZoneNumber = ?"),
                { static_cast<int>(controller.ControllerID()), device.loopNumber, device.onecode, device.zoneNumber },
                transaction.ErrorSink()))
            return fail(true);
    }
    if (!DeletedZoneKeys::FreeStored(controller, storedZones, transaction.ErrorSink()))
        return fail(true);
    if (!transaction.Commit())
        return fail(true);
    // Memory follows only after the commit; a failed commit has returned above, so memory does not
    // run ahead of the database.
    DeletedZoneKeys::FreeInMemory(controller, storedZones);
    CommandDisplay::Reset();
    return true;
}

void ZoneCommands::Save()
{
    const std::shared_ptr<ClsControlInfo> controller = CurrentController();
    if (!controller->bSaved().toBool()) {
        controller->Save();
        return;
    }
    // MakeFinal waits for success: after a failed save the detached devices stay recorded, and
    // another save or a refresh can still use them.
    if (SaveZones(*controller, m_driver.ZoneDetachedDevices()))
        m_driver.ZoneDetachedDevices().MakeFinal();
}

void ZoneCommands::Refresh()
{
    if (prompter::MsgBox(kSure, prompter::vbYesNo, DevicePane::kTitle) != prompter::vbYes)
        return;
    const std::shared_ptr<ClsControlInfo> controller = CurrentController();
    // The stored zones are read into a new list first: a read that fails (reported by the database)
    // leaves the list, the grid and the zone nodes as they were, so a later save loses nothing.
    Recordset rs;
    ClsDatabase& db = ModPublic::g_objDatabase();
    const int count = db.OpenRecordSet(
        QStringLiteral("select * from zoneinfo where controllerid = ? order by zonenumber"), rs,
        { static_cast<int>(controller->ControllerID()) });
    // Only a failed open stops here. An open set without rows goes on and leaves the controller
    // with an empty zone list.
    if (!rs.IsOpen())
        return;
    std::vector<std::shared_ptr<ClsZoneInfo>> read;
    for (int i = 1; i <= count && !rs.IsEOF(); ++i) {
        auto zone = m_driver.Records().newZone();
        zone->SetZoneNumber(rs.Value(QStringLiteral("ZoneNumber")));
        zone->SetControllerID(rs.Value(QStringLiteral("ControllerID")));
        zone->SetBackColor(rs.Value(QStringLiteral("BackColor")));
        zone->SetForeColor(rs.Value(QStringLiteral("ForeColor")));
        zone->SetDescription(rs.Value(QStringLiteral("Description")));
        zone->SetModifyFlag(kUnchanged);
        read.push_back(std::move(zone));
        rs.MoveNext();
    }
    db.CloseRecordSet(rs);

    ui::FlexGrid& grid = DevicePane::Grid(m_driver);
    ModPublic::ClearGrid(grid, ModPublic::kLeaveColor, ModPublic::kLeaveColor);
    controller->Setzones(std::make_shared<ZoneCollection>());
    if (DriverHost* main = DriverHost::Current()) {
        if (ui::TreeNode* selected = main->TVZone->SelectedItem())
            while (selected->Children() > 0)
                main->TVZone->Remove(selected->Child());
    }
    int i = 0;
    for (const auto& zone : read) {
        ++i;
        controller->zones().Add(zone, NumberKey(zone->ZoneNumber()));
        grid.AddItem(QString());
        grid.SetRow(i);
        zone->ZoneAdd(&grid, false);
        m_rows.WriteZoneRow(grid, i, *zone);
        // The cleared grid has its header and a blank row 1. For the first zone AddItem makes row
        // 2, the zone fills row 1 and the spare row 2 is removed; the second zone then gets a
        // fresh row 2.
        if (i == 1)
            grid.RemoveItem(2);
    }
    // A deleted zone that is back takes back the devices its delete moved to zone 0.
    m_driver.ZoneDetachedDevices().Restore(
        [&](int number) { return controller->zones().Item(NumberKey(number)) != nullptr; });
}

void ZoneCommands::DetachDevices(ClsControlInfo& controller, int zoneNumber, DetachedZoneDevices& detached)
{
    for (const auto& loop : controller.loops()) {
        for (const auto& device : loop->Devices()) {
            if (!device || device->ZoneNumber() != zoneNumber)
                continue;
            // Read before the flag is raised, so that it can be put back. An unchanged device of
            // zone 3 goes to zone 0 with flag 2 and is kept with zone 3 and flag 0; a new device
            // stays at 1 and leaves g_bModified alone.
            const int flagBefore = device->ModifyFlag();
            device->SetZoneNumber(0);
            if (device->ModifyFlag() != kNew) {
                device->SetModifyFlag(kModified);
                ModPublic::g_bModified = true;
            }
            detached.Keep(device, zoneNumber, flagBefore);
        }
    }
}

// The zone number comes from the zone combo box when a zone node is selected in the tree,
// otherwise from column 0 of the grid's current row, where row 0 is the header and ends the
// command. An unknown number throws in ZoneOf before anything has changed.
void ZoneCommands::Delete()
{
    const std::shared_ptr<ClsControlInfo> controller = CurrentController();
    DriverHost* main = DriverHost::Current();
    if (!main)
        throw CommandFailure(QStringLiteral("没有主窗口"));
    ui::TreeNode* selected = main->TVZone->SelectedItem();
    const std::shared_ptr<ClsNodeType> tag = TagOf(selected);
    if (!tag || tag->nodetype != NodeKind::Zone) {
        ui::FlexGrid& grid = DevicePane::Grid(m_driver);
        if (grid.Row() == 0)
            return;
        const QString text = grid.TextMatrix(grid.Row(), 0).value_or(QString());
        if (!text.isEmpty()) {
            const std::shared_ptr<ClsZoneInfo> zone = ZoneOf(*controller, text);
            const int number = zone->ZoneNumber();
            DetachDevices(*controller, number, m_driver.ZoneDetachedDevices());
            main->TVZone->Remove(ZoneNodeKey(number));
            controller->zones().Remove(NumberKey(number));
            // The zone's row goes at the next save: the project has changed.
            ModPublic::g_bModified = true;
            // A last remaining row is cleared instead of removed, which keeps the blank row that
            // New and Refresh write into.
            if (grid.Rows() > 2)
                grid.RemoveItem(grid.Row());
            else
                ModPublic::ClearGrid(grid, ClsZoneInfo::kWhite, ClsZoneInfo::kBlack);
        }
    } else {
        const std::shared_ptr<ClsZoneInfo> zone = ZoneOf(*controller, main->CmbDevicesInforZoneID->Text());
        const int number = zone->ZoneNumber();
        DetachDevices(*controller, number, m_driver.ZoneDetachedDevices());
        // The selection moves to the parent before the zone's node is removed, so it does not rest
        // on a node that is gone when TVZoneClick runs.
        if (ui::TreeNode* parent = selected->Parent())
            main->TVZone->SetSelectedItem(parent);
        main->TVZone->Remove(ZoneNodeKey(number));
        controller->zones().Remove(NumberKey(number));
        ModPublic::g_bModified = true;
        main->TVZoneClick();
    }
    m_driver.DisableAllEvnentControl();
}
