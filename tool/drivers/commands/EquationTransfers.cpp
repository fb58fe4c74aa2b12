#include "EquationTransfers.h"

#include "ClsControlInfoDriver.h"
#include "ClsDatabase.h"
#include "ClsEquationInfo.h"
#include "CurrentPanelContext.h"
#include "EquationGridRows.h"
#include "EquationListPane.h"
#include "FlexGrid.h"
#include "HeldBeyondProject.h"
#include "ModPublic.h"
#include "ModPublicGrid.h"
#include "Prompter.h"
#include "Recordset.h"
#include "RowTransferLoop.h"
#include "TransferButton.h"

#include <map>
#include <vector>

namespace
{
const QString kKindLabel = QStringLiteral(" 联动公式:");
const QString kEquationWord = QStringLiteral("联动公式 ");
const QString kSelectStored = QStringLiteral(
    "select * from equationinfo where controllerid = ? and equationtype = ? order by EquationID");
const QString kSelectAllStored
    = QStringLiteral("select * from equationinfo where controllerid = ? order by EquationID");

// True when a row key names an equation: "key" followed by a number.
bool NamesEquation(const QString& key)
{
    bool ok = false;
    key.mid(3).toInt(&ok);
    return ok;
}

QString Number(const ClsEquationInfo& e)
{
    return QString::number(e.EquationID());
}

} // namespace

const QString EquationTransfers::kOpeningContent = QStringLiteral("001\t00000000=0000000000");

EquationTransfers::EquationTransfers(ClsControlInfoDriver& driver)
    : m_driver(driver)
{
}

bool EquationTransfers::Run(PaneButton button)
{
    ui::FlexGrid* grid = m_driver.m_detail.m_MSFDetailGrid.get();
    if (button == PaneButton::UploadAll) {
        if (grid)
            uploadAll(*grid);
        return true;
    }
    if (button == PaneButton::Refresh) {
        if (grid)
            refresh(*grid);
        return true;
    }
    if (button == PaneButton::CompareAll && !EquationListPane(m_driver).Rules().compare)
        return false;
    if (button == PaneButton::Download || button == PaneButton::Upload || button == PaneButton::CompareAll
        || button == PaneButton::DownloadAll) {
        transfer(*TransferButton::Of(button));
        return true;
    }
    return false;
}

bool EquationTransfers::gasCheck(RowTransfer::Mode mode)
{
    const EquationRules& rules = EquationListPane(m_driver).Rules();
    // Two lists: every download keeps the rule of the list on show. One list: only the download of the
    // selected rows is checked; "downloadall" sends the list as the whole-controller download does.
    const bool checked = rules.normalAndGasLists
        || (rules.oneListRefusesGas && mode == RowTransfer::Mode::SelectedRows);
    if (!checked)
        return true;
    // One list holds normal equations only: no hidden choice decides the rule.
    const std::optional<QString> message = EquationListPane::GasRuleBreak(
        m_driver.Equations(), rules.normalAndGasLists && EquationListPane::GasListShown(),
        rules.gasTermsHoldAmpersand);
    if (!message)
        return true;
    prompter::MsgBox(*message, prompter::vbOKOnly);
    ModPublic::g_bOperating = false;
    return false;
}

void EquationTransfers::transfer(const TransferButton& button)
{
    using RowTransfer::Mode;
    using RowTransfer::Op;
    ui::FlexGrid* grid = m_driver.m_detail.m_MSFDetailGrid.get();
    if (!grid)
        return;
    const Op op = button.op;
    const Mode mode = button.mode;
    if (op == Op::Download && !gasCheck(mode))
        return;

    const EquationListPane pane(m_driver);
    const bool gas = pane.GasShown();
    const int formulaType = gas ? ClsEquationInfo::kGasEquation : ClsEquationInfo::kNormalEquation;
    const bool gasApart = pane.GasSlotsApart();
    // The kind of formula an equation of the list is on the panel as.
    const auto kindOf
        = [&](const ClsEquationInfo& e) { return gasApart ? EquationListPane::PanelKind(e) : formulaType; };
    const CurrentPanelContext link;
    const FamilyRecords& records = m_driver.Records();
    const std::shared_ptr<ClsEquationInfo> noEquation = records.newEquation();
    bool openingSent = false;
    int pass = 0;

    RowTransfer::Policy<ClsEquationInfo> p;
    p.find = [&](const QString& key) -> std::shared_ptr<ClsEquationInfo> {
        ++pass;
        if (op == Op::Download && mode == Mode::AllRows && !openingSent && pane.Rules().openingRecord) {
            // The panel's list is opened by an empty record before the first equation.
            openingSent = true;
            const std::shared_ptr<ClsEquationInfo> opening = records.newEquation();
            opening->mequtype = static_cast<std::int16_t>(formulaType);
            opening->mType = 0;
            opening->SetContent(kOpeningContent);
            opening->Download(link);
        }
        if (!NamesEquation(key))
            return noEquation;
        const std::shared_ptr<ClsEquationInfo>* found = m_driver.Equations().Item(key);
        return found ? *found : nullptr;
    };
    p.allRowsLast = [](const ui::FlexGrid& g) { return g.Rows() - 2; };
    // The panel appends each formula it takes: selected equations go in list order.
    p.selectionTopDown = true;
    p.allRowsMax = [&] {
        const int last = grid->Rows() - 2;
        return (last >= 1 ? last - 1 : 1 - last) + 1;
    };
    p.kindLabel = kKindLabel;
    p.failureLine = [](Op o, const ClsEquationInfo& e) {
        switch (o) {
        case Op::Upload:
            return QStringLiteral("上传出错: ") + kEquationWord + Number(e);
        case Op::Compare:
            return QStringLiteral("比较出错: ") + kEquationWord + Number(e);
        case Op::Download:
            break;
        }
        return QStringLiteral("下载出错: ") + kEquationWord + Number(e);
    };
    p.differenceLine
        = [](const ClsEquationInfo& e) { return RowTransfer::kDifferencePrefix + kEquationWord + Number(e); };
    p.skip = [&](Op, Mode, const ClsEquationInfo& e) { return &e == noEquation.get(); };
    // The panel appends each formula after the last one it holds: once one is not sent (refused before
    // sending, or not taken), every later one would land in another slot than the list's. They are not
    // sent, and each is named as a failure.
    bool sendFailed = false;
    p.download = [&](ClsEquationInfo& e) {
        if (sendFailed)
            return false;
        e.mequtype = static_cast<std::int16_t>(kindOf(e));
        // Download-all sends row 1 with download type 0 (the panel starts its list anew) and every later row
        // with 1. Selected rows always go with 1: the panel adds them after what it holds, also where an
        // earlier download-all or whole download left 0 on the equation that was its first.
        e.mType = (mode == Mode::AllRows && pass == 1) ? 0 : 1;
        sendFailed = !e.Download(link);
        return !sendFailed;
    };
    // The panel holds the list in list order (as "downloadall" sends it): an equation's slot is its
    // place in the list, whatever its number; where gas formulas are kept apart, its place among the
    // equations of its kind.
    const auto slotOf = [&](const ClsEquationInfo& e) {
        const int kind = kindOf(e);
        int slot = 0;
        for (const std::shared_ptr<ClsEquationInfo>& listed : m_driver.Equations()) {
            if (!listed || kindOf(*listed) != kind)
                continue;
            ++slot;
            if (listed.get() == &e)
                return slot;
        }
        return static_cast<int>(e.EquationID());
    };
    p.upload = [&](ClsEquationInfo& e) {
        e.mequtype = static_cast<std::int16_t>(kindOf(e));
        const int number = e.EquationID();
        const int slot = slotOf(e);
        if (slot == number)
            return e.Upload(link);
        // Read from its slot; a text read keeps the equation's own number, and the same formula keeps
        // the text as the project holds it.
        const QString before = e.Content();
        e.SetEquationID(slot);
        const bool read = e.Upload(link);
        e.SetEquationID(number);
        if (read) {
            const QString readText = e.Content();
            const QString real = e.GetRealContent();
            e.SetContent(before);
            if (e.GetRealContent() != real)
                e.SetContent(EquationGridRows::Renumbered(readText, number, pane.Rules().numberDigits));
        }
        return read;
    };
    // The panel's equation in the same slot, read into a scratch record, against the project's text.
    p.compare = [&](ClsEquationInfo& e) {
        const std::shared_ptr<ClsEquationInfo> panel = records.newEquation();
        panel->SetEquationID(slotOf(e));
        panel->SetControllerID(e.ControllerID());
        panel->mequtype = static_cast<std::int16_t>(kindOf(e));
        if (!panel->Upload(link) || RowTransfer::CancelRequested())
            return RowTransfer::Comparison::NotRead;
        return panel->GetRealContent() == e.GetRealContent() ? RowTransfer::Comparison::Same
                                                             : RowTransfer::Comparison::Differs;
    };
    // A compare of the whole list also reads the slot after the list's last equation of each kind: a
    // formula the panel holds there (one the project has deleted or never had) is a difference.
    p.afterLastRow = [&](Op o, Mode m) {
        if (o != Op::Compare || m != Mode::AllRows)
            return true;
        std::map<int, int> held; // equations of each kind in the list
        held[formulaType] = 0;
        if (gasApart)
            held[ClsEquationInfo::kGasEquation == formulaType ? ClsEquationInfo::kNormalEquation
                                                              : ClsEquationInfo::kGasEquation]
                = 0;
        for (const std::shared_ptr<ClsEquationInfo>& listed : m_driver.Equations())
            if (listed)
                ++held[kindOf(*listed)];
        bool same = true;
        for (const auto& [kind, count] : held) {
            const std::shared_ptr<ClsEquationInfo> panel = records.newEquation();
            panel->SetEquationID(count + 1);
            panel->SetControllerID(m_driver.ControllerID());
            panel->mequtype = static_cast<std::int16_t>(kind);
            if (RowTransfer::CancelRequested() || !panel->Upload(link) || panel->GetRealContent().isEmpty())
                continue;
            RowTransfer::WriteLine(RowTransfer::kDifferencePrefix + kEquationWord + QString::number(count + 1));
            same = false;
        }
        return same;
    };
    p.afterUpload = [grid, &pane](int row, ClsEquationInfo& e) {
        pane.WriteRow(*grid, e.Content(), e.EquationID(), row, true);
    };
    p.cancelBeforeMark = true;
    // A row that holds no equation (the blank row kept for a new one, or the heading row that the
    // walk of an empty list reaches) is neither sent nor made current nor marked.
    p.leaveUnmarked = [](Op, Mode, const QString& key) { return !NamesEquation(key); };
    p.markUpload = RowTransfer::Mark::AfterTransfer;
    p.markCompare = RowTransfer::Mark::Never;
    // The family's question, closing lines and upload-failure rule of the list's transfers.
    const FamilyCommandRules& rules = m_driver.CommandRules();
    ApplyRowTransferRules(p, rules, rules.equationTransfers, m_driver);
    const bool modifiedBefore = ModPublic::g_bModified;
    const RowTransfer::Result result = RowTransfer::Run(*grid, op, mode, p);
    // The whole list went to a batch panel: formulas it holds past the list stay there.
    if (op == Op::Download && mode == Mode::AllRows && !result.linkFailed && !result.declined
        && !result.cancelled && !result.ended)
        HeldBeyondProject::Report(m_driver, true);
    // A comparison changes nothing in the project.
    if (op == Op::Compare)
        ModPublic::g_bModified = modifiedBefore;
}

void EquationTransfers::uploadAll(ui::FlexGrid& grid)
{
    RowTransfer::SetTopRow(grid, 1);
    if (!CommandLink::Open()) {
        CommandDisplay::Reset();
        return;
    }
    EquationListPane pane(m_driver);
    const bool gas = pane.GasShown();
    const bool gasApart = pane.GasSlotsApart();
    int last = 0;
    int lastGas = 0;
    // The family's slot walk reads slots 1..n up to the first empty one; otherwise the panel's total.
    const int slotWalk = pane.Rules().uploadSlots;
    if (m_driver.GetControllerInformation()) {
        last = slotWalk > 0 ? slotWalk : gas ? m_driver.TotalEquGas() : m_driver.TotalEquNormal();
        if (gasApart)
            lastGas = slotWalk > 0 ? slotWalk : m_driver.TotalEquGas();
    }
    if (last <= 0 && lastGas <= 0) {
        CommandDisplay::SetProgressValue(0);
        ModPublic::g_bOperating = false;
        if (const std::optional<QString>& line = pane.Rules().uploadAllNothingLine)
            RowTransfer::WriteLine(*line);
        return;
    }
    const CurrentPanelContext link;
    // One walk of the panel's slots per kind of formula the list is read from: the kind on show, or,
    // where the panel keeps gas formulas apart, the normal ones and then the gas ones. Each walk's slot
    // i holds the i-th equation of its kind in the project's list: a slot whose text the panel holds
    // malformed keeps its text; the equation read from a slot keeps its node name and description.
    struct Walk {
        int kind = ClsEquationInfo::kNormalEquation;
        int last = 0;
        std::vector<std::shared_ptr<ClsEquationInfo>> held;
    };
    std::vector<Walk> walks;
    if (gasApart) {
        const std::vector<std::shared_ptr<ClsEquationInfo>> listed = pane.RowEquations();
        walks = { { ClsEquationInfo::kNormalEquation, last,
                      EquationListPane::OfPanelKind(listed, ClsEquationInfo::kNormalEquation) },
            { ClsEquationInfo::kGasEquation, lastGas,
                EquationListPane::OfPanelKind(listed, ClsEquationInfo::kGasEquation) } };
    } else {
        walks.push_back({ gas ? ClsEquationInfo::kGasEquation : ClsEquationInfo::kNormalEquation, last,
            pane.RowEquations() });
    }
    // The list on show is replaced once the panel has answered for the first slot; each slot read then
    // joins the new list (and the grid) as soon as it is read. A failure or a cancel keeps what was read
    // before it, followed by the project's equations of the slots not read, so the list loses nothing
    // the project held. A panel that answers nothing for the first slot leaves the list as it was.
    std::shared_ptr<EquationList> list;
    const auto replaceList = [&] {
        if (list)
            return;
        // The list's equations give way to what the panel holds: a change of the project also where the
        // panel holds none (no row read sets the flag then).
        if (!pane.RowEquations().empty())
            ModPublic::g_bModified = true;
        ModPublic::ClearGrid(grid, ModPublic::kLeaveColor, ModPublic::kLeaveColor);
        list = std::make_shared<EquationList>();
        pane.ReplaceShownList(list);
    };
    const int digits = pane.Rules().numberDigits;
    int row = 0;
    // Row n holds equation n: where a slot read empty made no row, the equations after it take the
    // numbers of their rows. An equation of a gas walk of the one list is a gas equation.
    const auto addRow = [&](const QString& source, const ClsEquationInfo* listed, int kind) {
        ++row;
        pane.WriteRow(grid, EquationGridRows::Renumbered(source, row, digits), row, row, false);
        if (std::shared_ptr<ClsEquationInfo> fromRow = pane.RowEquation(grid, row, listed)) {
            if (gasApart)
                fromRow->SetEquationType(kind);
            list->Add(fromRow, NumberKey(row));
        }
    };
    // Walk w ends before its slot `first` was read: the project's equations from that slot on, and
    // those of the walks after it, follow what was read, unmarked, as they were.
    const auto keepHeldFrom = [&](std::size_t w, int first) {
        if (!list)
            return;
        for (std::size_t v = w; v < walks.size(); ++v) {
            const std::vector<std::shared_ptr<ClsEquationInfo>>& held = walks[v].held;
            for (std::size_t k = v == w ? static_cast<std::size_t>(first - 1) : 0; k < held.size(); ++k)
                if (held[k])
                    addRow(held[k]->Content(), held[k].get(), walks[v].kind);
        }
    };
    // A cancel before or during slot i's read: that slot counts as not read and the command ends.
    const auto endCancelled = [&](std::size_t w, int i) {
        keepHeldFrom(w, i);
        ModPublic::g_bOperating = false;
        RowTransfer::EndCancelled();
        CommandDisplay::Reset();
    };
    bool allOk = true;
    bool failed = false;
    for (std::size_t w = 0; w < walks.size() && !failed; ++w) {
        const Walk& walk = walks[w];
        // Each walk runs the bar over its own slots, as its status text counts them.
        if (walk.last > 0)
            CommandDisplay::SetProgressMax(walk.last);
        for (int i = 1; i <= walk.last; ++i) {
            if (RowTransfer::CancelRequested()) {
                endCancelled(w, i);
                return;
            }
            const std::shared_ptr<ClsEquationInfo> equation = m_driver.Records().newEquation();
            equation->SetEquationID(i);
            equation->SetControllerID(m_driver.ControllerID());
            equation->mequtype = static_cast<std::int16_t>(walk.kind);
            const ClsEquationInfo::UploadResult result = equation->UploadSlot(link);
            if (RowTransfer::CancelRequested()) {
                endCancelled(w, i);
                return;
            }
            if (result == ClsEquationInfo::UploadResult::Failed) {
                keepHeldFrom(w, i);
                RowTransfer::WriteLine(QStringLiteral("上传出错: ") + kEquationWord + QString::number(i));
                // The family's upload-failure rule: the command ends here, the link left open, nothing
                // more written or reset.
                const FamilyCommandRules& rules = m_driver.CommandRules();
                if (rules.uploadFailureEndsCommand && rules.uploadFailureEndsCommand(m_driver)) {
                    ModPublic::g_bOperating = false;
                    return;
                }
                allOk = false;
                failed = true;
                CommandDisplay::Reset();
                break;
            }
            replaceList();
            // A slot whose text the panel holds malformed (its line is written) changes nothing: it
            // keeps the project's equation of that slot, or is passed over as a slot read empty, and the
            // walk goes on. The list then differs from the panel: no closing success line.
            const bool refused = result == ClsEquationInfo::UploadResult::Refused;
            const ClsEquationInfo* listed
                = i <= static_cast<int>(walk.held.size()) ? walk.held[i - 1].get() : nullptr;
            QString source = equation->Content();
            if (refused) {
                allOk = false;
                source = listed ? listed->Content() : QString();
            }
            // An empty slot ends the slot walk: the slots after it are not read. Otherwise it makes the
            // row of its number only where the family lists empty slots.
            const bool empty = source.isEmpty();
            if (slotWalk > 0 && empty && !refused)
                break;
            if (!empty || pane.Rules().uploadAllListsEmptySlots) {
                addRow(source, listed, walk.kind);
                RowTransfer::ScrollAfter(grid, row);
                RowTransfer::MarkRow(grid, row);
            }
            CommandDisplay::SetProgressValue(i);
            CommandDisplay::SetStatus(
                CommandDisplay::StatusText(RowTransfer::kWordUpload, kKindLabel, i, walk.last));
            CommandDisplay::DoEvents();
        }
    }
    CommandDisplay::Reset();
    CommandLink::Close();
    if (allOk)
        if (const std::optional<QString>& success = m_driver.CommandRules().equationTransfers.successAll)
            RowTransfer::WriteLine(RowTransfer::kWordUpload + *success);
}

void EquationTransfers::refresh(ui::FlexGrid& grid)
{
    if (prompter::MsgBox(QStringLiteral("确定吗?"), prompter::vbYesNo, QStringLiteral("提示"))
        != prompter::vbYes)
        return;
    EquationListPane pane(m_driver);
    const bool gas = pane.GasShown();
    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    // With two lists the list on show is read; with one list every stored equation.
    const int controllerId = m_driver.ControllerID();
    const int count = pane.Rules().normalAndGasLists
        ? db.OpenRecordSet(kSelectStored, rs,
            { controllerId, gas ? ClsEquationInfo::kGasEquation : ClsEquationInfo::kNormalEquation })
        : db.OpenRecordSet(kSelectAllStored, rs, { controllerId });
    // A read that fails (reported by the database) leaves the list on show as it was, so a later save
    // loses nothing.
    if (!rs.IsOpen())
        return;
    // The stored rows as records: the list rows are made from their texts, and each row's equation
    // takes its node name, description and kind from its record (the grid shows none of them).
    std::vector<std::shared_ptr<ClsEquationInfo>> stored;
    for (int i = 1; i <= count && !rs.IsEOF(); ++i) {
        const std::shared_ptr<ClsEquationInfo> record = m_driver.Records().newEquation();
        record->SetContent(rs.Value(QStringLiteral("Content")).toString()
            + rs.Value(QStringLiteral("contentadd")).toString());
        record->SetEquationID(rs.Value(QStringLiteral("EquationID")).toInt());
        record->SetNodeName(rs.Value(QStringLiteral("NodeName")).toString());
        record->SetDescription(rs.Value(QStringLiteral("Description")).toString());
        record->SetEquationType(rs.Value(QStringLiteral("EquationType")).toInt());
        stored.push_back(record);
        rs.MoveNext();
    }
    db.CloseRecordSet(rs);

    ModPublic::ClearGrid(grid, ModPublic::kLeaveColor, ModPublic::kLeaveColor);
    auto list = std::make_shared<EquationList>();
    pane.ReplaceShownList(list);
    // Each stored equation goes into the row of its position; its number stays in column 0.
    int i = 0;
    for (const std::shared_ptr<ClsEquationInfo>& record : stored) {
        ++i;
        EquationGridRows::AddListRow(grid,
            EquationListPane::RowText(record->Content(), record->EquationID(), pane.Rules().numberDigits), i);
        grid.SetRow(i);
        EquationGridRows::MarkRelationCell(grid);
        if (std::shared_ptr<ClsEquationInfo> equation = pane.RowEquation(grid, i, record.get()))
            list->Add(equation, NumberKey(equation->EquationID()));
    }
}
