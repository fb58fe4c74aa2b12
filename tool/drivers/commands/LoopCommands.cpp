/*
 * Renumbers, renames or deletes a loop of the current controller, first in the database, then in
 * memory, tree and grid. Run passes the button to Modify or Delete; both read the target number
 * from the combo and leave the SQL to RenumberRows or DeleteRows, which walk one table list inside
 * a transaction. Memory changes only after that has succeeded, so a failed write leaves the
 * project as it was. The rows of a flat key list name no loop and are skipped on both paths.
 * CommandFailure is thrown for an invalid number and for a missing main window or controller.
 */
#include "LoopCommands.h"

#include "BoundDeviceRelease.h"
#include "ClsBroadCast.h"
#include "ClsControlInfoDriver.h"
#include "ClsDatabase.h"
#include "ClsDevInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsMultiKz.h"
#include "ClsNodeType.h"
#include "ComboBox.h"
#include "CommandFrame.h"
#include "DatabaseTransaction.h"
#include "DevicePane.h"
#include "DriverHost.h"
#include "FamilyRecords.h"
#include "FlexGrid.h"
#include "FrmMsgBox.h"
#include "GridRowWriters.h"
#include "HandKeyBinding.h"
#include "ModPublic.h"
#include "NodeTag.h"
#include "Prompter.h"
#include "TextBox.h"
#include "TreeView.h"

#include <array>

namespace
{
const QString kExists = QStringLiteral("这个回路已经存在");
const QString kOtherKind = QStringLiteral("回路%1-%2只有%3个地址，不能与其它回路互改回路号");
const QString kSure = QStringLiteral("确定吗?");
constexpr int kNew = 1;
constexpr int kModified = 2;
constexpr int kFirstLoop = 1;
constexpr int kLastLoop = ModPublic::kLastListedLoopNumber;
constexpr int kPanelsPerNumber = 10;

// Each table that keeps rows of a loop, with its loop-number column.
struct LoopTable {
    const char* table;
    const char* column;
};
constexpr const char* kKeyTable = "keyinfo";
// A table listed here is both renumbered and cleared of a deleted loop's rows. The key table's
// column is loopnum, not loopnumber, and its name is a constant because both passes compare
// against it to skip it for a flat list.
const std::array<LoopTable, 5> kLoopTables { {
    { "deviceinfo", "loopnumber" },
    { "loopinfo", "loopnumber" },
    { kKeyTable, "loopnum" },
    { "multikzinfo", "loopnumber" },
    { "broadcastinfo", "loopnumber" },
} };

// Runs `body` in one transaction; false (rolled back) at the first failure.
template <typename Body> bool InTransaction(Body body, QString& error)
{
    ClsDatabase& db = ModPublic::g_objDatabase();
    DatabaseTransaction transaction(db);
    // The chain stops at the first false: the body runs only in a begun transaction, and the
    // commit only after a body that returned true. The body's own error text stands unless the
    // transaction has one, which replaces it.
    const bool committed = transaction.Began() && body(db) && transaction.Commit();
    if (!transaction.Error().isEmpty())
        error = transaction.Error();
    return committed;
}
} // namespace

LoopCommands::LoopCommands(ClsControlInfoDriver& driver, const GridRowWriters& rows)
    : m_driver(driver)
    , m_rows(rows)
{
}

void LoopCommands::Run(PaneButton button)
{
    if (button == PaneButton::Modify)
        Modify();
    else if (button == PaneButton::Delete)
        Delete();
}

int LoopCommands::ComboLoopNumber()
{
    DriverHost* main = DriverHost::Current();
    if (!main)
        throw CommandFailure(QStringLiteral("没有主窗口"));
    bool ok = false;
    const int number = main->CmbDevicesInforLoopID->Text().trimmed().toInt(&ok);
    if (!ok || number < kFirstLoop || number > kLastLoop)
        throw CommandFailure(QStringLiteral("回路号无效: ") + main->CmbDevicesInforLoopID->Text());
    return number;
}

void LoopCommands::showOwnNumber(const ClsLoopInfo& loop)
{
    if (DriverHost* main = DriverHost::Current())
        main->CmbDevicesInforLoopID->SetText(QString::number(loop.LoopNumber()));
}

ui::TreeNode* LoopCommands::LoopNode(const ClsControlInfo& controller, int number)
{
    DriverHost* main = DriverHost::Current();
    if (!main)
        return nullptr;
    for (ui::TreeNode* node : main->TVController->NodesInOrder()) {
        const std::shared_ptr<ClsNodeType> tag = TagOf(node);
        // The controller is compared by address as well, since two controllers may each have a
        // loop of the same number.
        if (tag && tag->nodetype == NodeKind::Loop && tag->number == number
            && tag->controller.get() == &controller)
            return node;
    }
    return nullptr;
}

bool LoopCommands::RenumberRows(int controllerId, int oldNumber, int newNumber, const QString& name,
    bool keysNameLoops, QString& error)
{
    return InTransaction(
        [&](ClsDatabase& db) {
            for (const LoopTable& t : kLoopTables) {
                // A flat key list belongs to the controller: its rows name no loop.
                if (!keysNameLoops && QLatin1String(t.table) == QLatin1String(kKeyTable))
                    continue;
                // Both %2 marks take the column name, so the key table gives "update keyinfo set
                // loopnum = ? where controllerid = ? and loopnum = ?", with the values in the
                // order new number, controller, old number.
                const QString sql = QStringLiteral("update %1 set %2 = ? where controllerid = ? and %2 = ?")
                                        .arg(QLatin1String(t.table), QLatin1String(t.column));
                if (!db.Execute(sql, { newNumber, controllerId, oldNumber }, &error))
                    return false;
            }
            // By now the loopinfo row carries the new number, so the name is written under
            // newNumber; after a real change of number, oldNumber would match no row.
            if (!db.Execute(QStringLiteral("update loopinfo set Description = ? where controllerid = ? and "
                                           "loopnumber = ?"),
                    { name, controllerId, newNumber }, &error))
                return false;
            // Devices bound to a hand key of the loop name it by number (a flat list's keys name no loop).
            return !keysNameLoops || db.Execute(
                QStringLiteral("update deviceinfo set trayroad = ? where controllerid = ? and trayroad = ?"),
                { newNumber, controllerId, oldNumber }, &error);
        },
        error);
}

bool LoopCommands::DeleteRows(
    int controllerId, int loopNumber, const BoundDeviceRelease& bound, QString& error)
{
    return InTransaction(
        [&](ClsDatabase& db) {
            for (const LoopTable& t : kLoopTables) {
                // A flat key list belongs to the controller: its rows stay.
                if (!bound.KeyRowsGoWithLoop() && QLatin1String(t.table) == QLatin1String(kKeyTable))
                    continue;
                const QString sql = QStringLiteral("delete from %1 where controllerid = ? and %2 = ?")
                                        .arg(QLatin1String(t.table), QLatin1String(t.column));
                if (!db.Execute(sql, { controllerId, loopNumber }, &error))
                    return false;
            }
            // The loop's hand keys went with its rows: no device row may name them, nor a key elsewhere a
            // device that is gone or freed.
            return bound.WriteRows(db, &error);
        },
        error);
}

void LoopCommands::RenumberInMemory(ClsControlInfo& controller, ClsLoopInfo& loop, int newNumber)
{
    // The collection key follows the number, and the loop takes its place in number order, as loading
    // gives it, so that the views and transfers list the loops alike before and after a restart.
    LoopCollection& loops = controller.loops();
    for (int i = 1; i <= loops.Count(); ++i) {
        if (loops.Item(i)->get() != &loop)
            continue;
        // This shared pointer keeps the loop alive between Remove and the new insertion, as the
        // collection may hold the last other reference.
        std::shared_ptr<ClsLoopInfo> keep = *loops.Item(i);
        loops.Remove(i);
        int place = 1;
        // Positions count from 1, with the loop already taken out. With loops 1, 2 and 5, changing
        // 1 to 4 leaves 2 and 5: place steps past loop 2 and stops at position 2, in front of loop
        // 5. Changing 1 to 9 runs place to 3, past the end, and the loop is appended.
        while (place <= loops.Count() && *loops.Item(place) && (*loops.Item(place))->LoopNumber() < newNumber)
            ++place;
        if (place > loops.Count())
            loops.Add(keep, NumberKey(newNumber));
        else
            loops.AddBefore(keep, NumberKey(newNumber), place);
        break;
    }
    // The loop's keys move with it and keep their devices; the devices bound to them name the new number.
    HandKeyBinding(controller).RenumberLoop(loop, newNumber);
    if (MultiKzPanels* multi = loop.MultiKzs())
        for (const auto& panel : *multi)
            for (const auto& point : *panel)
                point->SetLoopNumber(newNumber);
    for (const auto& panel : loop.BroadCasts())
        for (const auto& point : *panel)
            point->SetLoopNumber(newNumber);
}

void LoopCommands::Modify()
{
    ClsLoopInfo& loop = DevicePane::CurrentLoop();
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    DriverHost* main = DriverHost::Current();
    if (!controller || !main)
        throw CommandFailure(QStringLiteral("没有当前控制器"));
    const int newNumber = ComboLoopNumber();
    for (const auto& l : controller->loops()) {
        // The loop on show may keep its own number: the scan then ends without a refusal, and the
        // rest of the method works as a plain rename.
        if (l->LoopNumber() != newNumber)
            continue;
        if (l.get() != &loop) {
            prompter::MsgBox(kExists, prompter::vbOKOnly, DevicePane::kTitle);
            showOwnNumber(loop);
            return;
        }
        break;
    }
    // A short loop has fewer addresses than the others: its rows cannot take the other kind's number.
    const FamilyRecords& family = FamilyRecords::ForType(controller->ControllerType());
    // Only a change of kind is refused: short to short and ordinary to ordinary both pass.
    if (family.IsShortLoop(loop.LoopNumber()) != family.IsShortLoop(newNumber)) {
        prompter::MsgBox(
            kOtherKind.arg(family.firstShortLoop).arg(family.lastShortLoop).arg(family.shortLoopSlots),
            prompter::vbOKOnly, DevicePane::kTitle);
        showOwnNumber(loop);
        return;
    }

    const int oldNumber = loop.LoopNumber();
    // LoopNode searches by the number in the node's tag, so the node is fetched while the tag
    // still holds the old one.
    ui::TreeNode* node = LoopNode(*controller, oldNumber);
    QString name = main->TxtDevicesInforDescription->Text();
    if (name.isEmpty())
        name = m_driver.CommandRules().loopDefaultName + QString::number(newNumber);

    QString error;
    {
        ClsDatabase::OperationScope scope(QStringLiteral("保存"));
        if (!RenumberRows(controller->ControllerID(), oldNumber, newNumber, name,
                !HandKeyBinding::KeepsFlatList(controller->ControllerType()), error)) {
            ClsDatabase::ReportError(error);
            return;
        }
    }

    RenumberInMemory(*controller, loop, newNumber);
    loop.SetDescription(name);
    main->TxtDevicesInforDescription->SetText(name);
    if (node) {
        TagOf(node)->number = static_cast<std::int16_t>(newNumber);
        node->SetText(name);
        // The panel nodes below carry loop x 10 + panel.
        for (int c = 0; c < node->Children(); ++c) {
            const std::shared_ptr<ClsNodeType> tag = TagOf(static_cast<ui::TreeNode*>(node->child(c)));
            // Loop 3, panel 2 is tagged 32: 32 / 10 gives 3, the old number, and with new number 7
            // the tag becomes 7 x 10 + 2 = 72. A child whose tag gives another loop is left alone.
            if (tag && tag->number / kPanelsPerNumber == oldNumber)
                tag->number = static_cast<std::int16_t>(
                    newNumber * kPanelsPerNumber + tag->number % kPanelsPerNumber);
        }
    }

    // The command rules choose which records carry the edit: the loop itself when this is false,
    // its devices when it is true. A record already flagged as new keeps that flag, since
    // kModified would hide that it is new.
    const bool flagDevices = m_driver.CommandRules().loopRenameFlagsDevices;
    if (!flagDevices) {
        if (loop.ModifyFlag() != kNew)
            loop.SetModifyFlag(kModified);
        ModPublic::g_bModified = true;
    }
    ui::FlexGrid* grid = m_driver.m_detail.m_MSFDetailGrid.get();
    for (const auto& device : loop.Devices()) {
        if (!device)
            continue;
        // The rows moved with the loop: the records follow.
        device->SetLoopNumber(newNumber);
        if (!flagDevices)
            continue;
        if (device->ModifyFlag() != kNew) {
            device->SetModifyFlag(kModified);
            ModPublic::g_bModified = true;
        }
        if (!grid)
            continue;
        // A device that has no row in the grid is skipped here; its record has already been
        // changed.
        if (const std::optional<int> row = DevicePane::RowOfOnecode(*grid, device->onecode())) {
            const DeviceGridColumns& cols = m_rows.Columns().devices;
            grid->SetTextMatrix(*row, cols.loop, QString::number(newNumber));
            grid->SetTextMatrix(*row, cols.number, device->DeviceNumber());
            // The binding's loop moved with the loop's panels: the key cells read as the record holds them.
            m_rows.WriteKeyCells(*grid, *row, *device);
        }
    }
}

void LoopCommands::Delete()
{
    if (prompter::MsgBox(kSure, prompter::vbYesNo, DevicePane::kTitle) != prompter::vbYes)
        return;
    const std::shared_ptr<ClsControlInfo> controller = ModPublic::g_curController;
    DriverHost* main = DriverHost::Current();
    if (!controller || !main)
        throw CommandFailure(QStringLiteral("没有当前控制器"));
    const int number = ComboLoopNumber();
    // Positions start at 1, so 0 stands for not found, and a first match ends the scan.
    int position = 0;
    for (int i = 1; i <= controller->loops().Count() && position == 0; ++i)
        if ((*controller->loops().Item(i))->LoopNumber() == number)
            position = i;
    if (position == 0)
        return;
    ui::TreeNode* node = LoopNode(*controller, number);
    // A loop without a tree node is not deleted: the method leaves before anything is written.
    if (!node)
        return;

    // Built before the rows go and used twice: DeleteRows writes its releases inside the
    // transaction, and ApplyInMemory carries them to the records once that has committed.
    const BoundDeviceRelease bound(*controller, number, std::nullopt, controller->loops().Item(position)->get());
    QString error;
    {
        ClsDatabase::OperationScope scope(QStringLiteral("保存"));
        if (!DeleteRows(controller->ControllerID(), number, bound, error)) {
            if (!error.isEmpty())
                ClsDatabase::ReportError(error);
            return;
        }
    }
    // The release was given the loop's raw pointer, so it is applied while the collection still
    // holds the loop; Remove may drop the last reference to it.
    bound.ApplyInMemory();
    controller->loops().Remove(position);
    // The parent is read and selected while the node is still in the tree, because a removed node
    // can no longer be asked for it. The click handler runs last, when the deleted loop is gone
    // from both collection and tree.
    ui::TreeNode* parent = node->Parent();
    if (parent)
        main->TVController->SetSelectedItem(parent);
    main->TVController->Remove(node);
    main->TVControllerClick();
}
