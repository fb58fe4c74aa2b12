// The stored-item part of the driver's loading: read ahead on a worker thread, or read when the
// controller loads.
#include "ClsControlInfoDriver.h"
#include "ClsDatabase.h"
#include "ClsLoopInfo.h"
#include "ClsNodeType.h"
#include "DriverHost.h"
#include "FrmMsgBox.h"
#include "ModPublic.h"
#include "NodeTag.h"
#include "StoredItems.h"
#include "TreeView.h"

// The rules are held as one shared read-only object. Until they are set, LoadStoredItems reports
// success without reading, and ReadAhead, TakeStoredLoopPanels and DropLoopPanels return at once.
void ClsControlInfoDriver::SetStoredItemRules(StoredItemRules rules)
{
    m_storedItemRules = std::make_shared<const StoredItemRules>(std::move(rules));
}

// Reads through the caller's connection and only parks the result in m_readAhead: its errors and
// problems wait there until LoadStoredItems takes it. The controller's ID and type must be set
// before, as both steer the read.
void ClsControlInfoDriver::ReadAhead(const QSqlDatabase& db)
{
    if (m_storedItemRules)
        m_readAhead = std::make_shared<StoredItems>(
            StoredItems::Read(db, ControllerID(), ControllerType(), *m_storedItemRules));
}

// Returns false when the last read left an error; whatever that read did deliver is still moved
// into the controller.
bool ClsControlInfoDriver::LoadStoredItems()
{
    if (!m_storedItemRules)
        return true;
    // Items read ahead are taken once; a reload reads afresh.
    std::shared_ptr<StoredItems> items = std::move(m_readAhead);
    m_readAhead.reset();
    // What a read ahead could not read, or read for another type than the row has, is read again here.
    if (!items || !items->errors.isEmpty() || items->controllerType != ControllerType())
        items = std::make_shared<StoredItems>(StoredItems::Read(
            ModPublic::g_objDatabase().DbConnection(), ControllerID(), ControllerType(), *m_storedItemRules));
    // These are the errors of the read finally used; those of a discarded read ahead are dropped
    // with it.
    for (const QString& error : items->errors)
        ClsDatabase::ReportError(error);
    items->MoveInto(*this);
    // The controller is named as the tree shows it.
    for (const QString& line : items->problems)
        FrmMsgBox::WriteLine(QStringLiteral("控制器 ") + ControllerName() + QStringLiteral(" 的数据有误:") + line);
    // A controller not read whole is never saved over its rows, in every family.
    const bool whole = items->errors.isEmpty();
    // The flag is only ever raised here, so a failure noted earlier in the load is not cleared by
    // a good read.
    if (!whole)
        SetLoadFailed(true);
    return whole;
}

// Runs once the controller has its new type, with the old one in typeBefore, and fetches the
// stored panels of kinds only the new type has. If the old type had broadcast panels and the new
// one has both kinds, only multiKz is read.
void ClsControlInfoDriver::TakeStoredLoopPanels(int typeBefore)
{
    if (!m_storedItemRules || !m_storedItemRules->loopPanels || typeBefore == ControllerType())
        return;
    const StoredItemRules::LoopPanels before = m_storedItemRules->loopPanels(typeBefore);
    const StoredItemRules::LoopPanels after = m_storedItemRules->loopPanels(ControllerType());
    StoredItemRules::LoopPanels kinds = after;
    kinds.multiKz = after.multiKz && !before.multiKz;
    kinds.broadCast = after.broadCast && !before.broadCast;
    if (!kinds.multiKz && !kinds.broadCast)
        return;
    StoredItems stored = StoredItems::ReadLoopPanels(
        ModPublic::g_objDatabase().DbConnection(), ControllerID(), ControllerType(), *m_storedItemRules, kinds);
    for (const QString& error : stored.errors)
        ClsDatabase::ReportError(error);
    for (const QString& line : stored.problems)
        FrmMsgBox::WriteLine(QStringLiteral("控制器 ") + ControllerName() + QStringLiteral(" 的数据有误:") + line);

    const std::map<int, ui::TreeNode*> nodes = loopNodes();
    bool anyTaken = false;
    for (const std::shared_ptr<ClsLoopInfo>& loop : loops()) {
        if (!loop)
            continue;
        // Loops are matched by number; one without a stored counterpart has nothing to take.
        const std::shared_ptr<ClsLoopInfo>* read = stored.loops.Item(NumberKey(loop->LoopNumber()));
        if (!read || !*read)
            continue;
        ClsLoopInfo& taken = **read;
        // A kind the loop holds panels of already (made since the load) stays as it is.
        MultiKzPanels* multi = loop->MultiKzs();
        // The loop needs a collection of its own, even if empty, because the panels are moved into
        // it.
        const bool takeMulti = kinds.multiKz && multi && multi->Count() == 0 && taken.MultiKzs();
        const bool takeBroadCast = kinds.broadCast && loop->BroadCasts().Count() == 0;
        // Kinds not taken are emptied in the read loop, or addLoopNodes would add nodes for them
        // too.
        if (!takeMulti && taken.MultiKzs())
            taken.SetMultiKzs(std::make_shared<MultiKzPanels>());
        if (!takeBroadCast)
            taken.SetBroadCasts(std::make_shared<BroadCastPanels>());
        // The nodes of the panels taken, as loading adds them: the read loop holds nothing else.
        if (const auto found = nodes.find(loop->LoopNumber()); found != nodes.end())
            addLoopNodes(found->second, taken);
        // The moves come after addLoopNodes, which finds the panels in the read loop.
        if (takeMulti)
            *multi = std::move(*taken.MultiKzs());
        if (takeBroadCast)
            loop->BroadCasts() = std::move(taken.BroadCasts());
        anyTaken = anyTaken || (takeMulti && multi->Count() > 0)
            || (takeBroadCast && loop->BroadCasts().Count() > 0);
    }
    if (anyTaken)
        placeTakenLoopPanels();
}

// The reverse of TakeStoredLoopPanels: removes the tree nodes and in-memory panels of kinds only
// the old type had. Stored rows are not touched here.
void ClsControlInfoDriver::DropLoopPanels(int typeBefore)
{
    if (!m_storedItemRules || !m_storedItemRules->loopPanels || typeBefore == ControllerType())
        return;
    const StoredItemRules::LoopPanels before = m_storedItemRules->loopPanels(typeBefore);
    const StoredItemRules::LoopPanels after = m_storedItemRules->loopPanels(ControllerType());
    const bool dropMulti = before.multiKz && !after.multiKz;
    const bool dropBroadCast = before.broadCast && !after.broadCast;
    if (!dropMulti && !dropBroadCast)
        return;
    if (DriverHost* main = DriverHost::Current()) {
        // Nodes are gathered first and removed in a second pass, so the tree does not change
        // during the walk.
        std::vector<ui::TreeNode*> gone;
        for (ui::TreeNode* node : main->TVController->NodesInOrder()) {
            const std::shared_ptr<ClsNodeType> tag = TagOf(node);
            if (!tag || tag->controller.get() != this)
                continue;
            // Broadcast panels appear under two node types, so both go.
            if ((dropMulti && tag->nodetype == QStringLiteral("MULTIKZ"))
                || (dropBroadCast
                    && (tag->nodetype == QStringLiteral("BROADCAST") || tag->nodetype == QStringLiteral("TELEPHONE"))))
                gone.push_back(node);
        }
        for (ui::TreeNode* node : gone)
            main->TVController->Remove(node);
    }
    for (const std::shared_ptr<ClsLoopInfo>& loop : loops()) {
        if (!loop)
            continue;
        // An empty collection replaces the panels, not null: TakeStoredLoopPanels takes multiKz
        // panels only into an existing collection.
        if (dropMulti && loop->MultiKzs())
            loop->SetMultiKzs(std::make_shared<MultiKzPanels>());
        if (dropBroadCast)
            loop->SetBroadCasts(std::make_shared<BroadCastPanels>());
    }
}
