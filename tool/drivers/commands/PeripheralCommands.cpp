/*
 * Carries out the buttons of the two unit lists: re-reading units from the database, storing them
 * and exchanging them with the panel. Run sends Refresh and Save to their own methods and other
 * buttons to transfer, which fills a policy and leaves the row walk to RowTransfer::Run. The kind
 * picks the collection and the wording, and from there both lists share one path through
 * ClsPeripheralInfo. Refresh and transfer tie a grid row to its unit by "key" plus the text of
 * column 0, while save walks the collection without the grid.
 */
#include "PeripheralCommands.h"

#include "ClsControlInfoDriver.h"
#include "ClsDatabase.h"
#include "ClsNetNodeInfo.h"
#include "ClsRptInfo.h"
#include "CommandDisplay.h"
#include "CurrentPanelContext.h"
#include "DatabaseTransaction.h"
#include "FlexGrid.h"
#include "ModPublic.h"
#include "Prompter.h"
#include "RowTransferLoop.h"
#include "TransferButton.h"

#include <vector>

namespace
{
// Column 0 is not written here: it holds the serial number from which a row's key is built.
constexpr int kCodeColumn = 1;
constexpr int kTextColumn = 2;
const QString kSaveWord = QStringLiteral("保存");

QString KindWord(PeripheralCommands::Kind kind)
{
    return kind == PeripheralCommands::Kind::Repeaters ? QStringLiteral("显示盘") : QStringLiteral("网络节点");
}

// The units of the pane's list, in collection order.
std::vector<std::shared_ptr<ClsPeripheralInfo>> Units(ClsControlInfoDriver& driver, PeripheralCommands::Kind kind)
{
    // Shared pointers are copied under the base type, so both kinds can be walked alike. A null
    // entry is kept, and callers that use the units must test for it.
    std::vector<std::shared_ptr<ClsPeripheralInfo>> units;
    if (kind == PeripheralCommands::Kind::Repeaters) {
        for (const auto& unit : driver.Repeaters())
            units.push_back(unit);
    } else {
        for (const auto& unit : driver.NetNodes())
            units.push_back(unit);
    }
    return units;
}

std::shared_ptr<ClsPeripheralInfo> Find(ClsControlInfoDriver& driver, PeripheralCommands::Kind kind, const QString& key)
{
    if (kind == PeripheralCommands::Kind::Repeaters) {
        // Item answers with a pointer to the stored shared pointer, null for an unknown key;
        // callers get an empty shared pointer then.
        const auto* found = driver.Repeaters().Item(key);
        return found ? *found : nullptr;
    }
    const auto* found = driver.NetNodes().Item(key);
    return found ? *found : nullptr;
}

void WriteUnitCells(ui::FlexGrid& grid, int row, const ClsPeripheralInfo& unit)
{
    grid.SetTextMatrix(row, kCodeColumn, unit.DeviceNumber());
    grid.SetTextMatrix(row, kTextColumn, unit.Description());
}
} // namespace

PeripheralCommands::PeripheralCommands(ClsControlInfoDriver& driver, Kind kind)
    : m_driver(driver)
    , m_kind(kind)
{
}

void PeripheralCommands::Run(PaneButton button)
{
    if (button == PaneButton::Refresh)
        refresh();
    else if (button == PaneButton::Save)
        save();
    else
        transfer(button);
}

void PeripheralCommands::refresh()
{
    if (prompter::MsgBox(QStringLiteral("确定吗?"), prompter::vbYesNo, QStringLiteral("提示")) != prompter::vbYes)
        return;
    ui::FlexGrid* grid = m_driver.m_detail.m_MSFDetailGrid.get();
    if (!grid)
        return;
    for (int row = 1; row <= grid->Rows() - 1; ++row) {
        const QString key = QStringLiteral("key") + RowTransfer::RowKeyText(*grid, row);
        // The blank row of an empty list holds no unit.
        if (key == QLatin1String("key"))
            continue;
        const std::shared_ptr<ClsPeripheralInfo> unit = Find(m_driver, m_kind, key);
        // The throw ends the refresh at this row; the rows above it have already been handled and
        // stay so.
        if (!unit)
            RowTransfer::ThrowMissingItem(row, key);
        // When the re-read fails, the cells keep their former text and the loop goes on.
        if (unit->Refresh())
            WriteUnitCells(*grid, row, *unit);
    }
}

void PeripheralCommands::save()
{
    // The controller's own Save takes over completely here, so none of the transaction and flag
    // handling below runs.
    if (!m_driver.bSaved().toBool()) {
        m_driver.Save();
        return;
    }
    const std::vector<std::shared_ptr<ClsPeripheralInfo>> units = Units(m_driver, m_kind);
    const QString label = QStringLiteral(" ") + KindWord(m_kind) + QStringLiteral(":");
    // Every unit in one transaction: a failure keeps the stored list as it was.
    ClsDatabase& db = ModPublic::g_objDatabase();
    DatabaseTransaction transaction(db);
    if (!transaction.Began()) {
        ClsDatabase::ReportError(transaction.Error());
        return;
    }
    // Taken before the first write, with a 0 for a null unit, so that flags[i] belongs to units[i]
    // when a failure puts them back.
    std::vector<int> flags;
    for (const auto& unit : units)
        flags.push_back(unit ? unit->ModifyFlag() : 0);
    const int max = static_cast<int>(units.size());
    CommandDisplay::SetProgressMax(max);
    int counter = 0;
    bool ok = true;
    for (const auto& unit : units) {
        // A unit reports its own database error.
        if (unit && !unit->Save()) {
            ok = false;
            break;
        }
        // Null units are counted too, so a full pass ends with the counter equal to max.
        ++counter;
        CommandDisplay::SetProgressValue(counter);
        CommandDisplay::SetStatus(CommandDisplay::StatusText(kSaveWord, label, counter, max));
        CommandDisplay::ShowNow();
    }
    // Reached with ok still true only if no unit failed; a failed commit then takes the same way
    // back as a failed unit.
    if (ok && !transaction.Commit()) {
        ClsDatabase::ReportError(transaction.Error());
        ok = false;
    }
    // The rollback undoes the stored rows but not the records in memory. Without the old flags, a
    // unit saved before the failure could pass for stored although its row was taken back.
    if (!ok) {
        transaction.Rollback();
        for (std::size_t i = 0; i < units.size(); ++i)
            if (units[i])
                units[i]->SetModifyFlag(flags[i]);
    }
    CommandDisplay::Reset();
}

void PeripheralCommands::transfer(PaneButton button)
{
    using RowTransfer::Op;
    // A button that stands for no transfer gives no value and ends here, before the link is
    // opened.
    const std::optional<TransferButton> pressed = TransferButton::Of(button);
    ui::FlexGrid* grid = m_driver.m_detail.m_MSFDetailGrid.get();
    if (!pressed || !grid)
        return;
    const QString kind = KindWord(m_kind);
    // The lambdas below hold this by reference. That works because the policy is used only inside
    // this call; a policy kept longer would outlive the link.
    const CurrentPanelContext link;
    RowTransfer::Policy<ClsPeripheralInfo> p;
    p.find = [this](const QString& key) { return Find(m_driver, m_kind, key); };
    // The blank row of an empty list holds no unit: it is counted and nothing is sent or claimed.
    p.skipRowsWithoutItem = true;
    // The maximum counts the units of the collection, while the rows walked come from the grid, 1
    // to Rows - 1 by default.
    p.allRowsMax = [this] { return static_cast<int>(Units(m_driver, m_kind).size()); };
    p.kindLabel = QStringLiteral(" ") + kind + QStringLiteral(":");
    p.askDownload = false;
    // A comparison comes here only when the unit could not be read; one that was read and differs
    // goes to differenceLine.
    p.failureLine = [kind](Op op, const ClsPeripheralInfo& unit) {
        const QString prefix = op == Op::Download ? QStringLiteral("下载出错: ")
            : op == Op::Upload                    ? QStringLiteral("上传出错: ")
                                                  : QStringLiteral("比较出错: ");
        return prefix + kind + QStringLiteral(" ") + QString::number(unit.SerialNumber()) + QStringLiteral(" - ")
            + unit.Description();
    };
    p.differenceLine = [kind](const ClsPeripheralInfo& unit) {
        return RowTransfer::kDifferencePrefix + kind + QStringLiteral(" ") + QString::number(unit.SerialNumber())
            + QStringLiteral(" - ") + unit.Description();
    };
    // The loop puts the operation word in front, so a repeater download closes with "下载  显示盘成功".
    p.successSelected = QStringLiteral("  ") + kind + QStringLiteral("成功");
    p.successAll = p.successSelected;
    // These answer only true or false, so the loop records each failure as kNotSent yet still
    // counts it towards the run of unanswered items.
    p.download = [&link](ClsPeripheralInfo& unit) { return unit.Download(link); };
    p.upload = [&link](ClsPeripheralInfo& unit) { return unit.Upload(link); };
    p.compare = [&link](ClsPeripheralInfo& unit) { return unit.CompareWithPanel(link); };
    p.afterUpload = [grid](int row, ClsPeripheralInfo& unit) { WriteUnitCells(*grid, row, unit); };
    // Remembered before the run, since its value afterwards no longer tells what was changed
    // earlier. Downloads and uploads keep what the run left.
    const bool modifiedBefore = ModPublic::g_bModified;
    RowTransfer::Run(*grid, pressed->op, pressed->mode, p);
    // A comparison changes nothing in the project.
    if (pressed->op == Op::Compare)
        ModPublic::g_bModified = modifiedBefore;
}
