/*
 * Finds out what a binding act added to a loop by comparing the loop before and after the act, and
 * notes it in a list that works as a stack. Taking back pops the notes down to a mark and removes
 * what is still unused, the panel's tree node included. The notes hold weak pointers and a
 * position, so one whose loop or panel has gone or moved is dropped without effect.
 */
#include "GridMadePanels.h"

#include "ClsControlInfoDriver.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsDatabase.h"
#include "ClsNodeType.h"
#include "DriverHost.h"
#include "HandKeyBinding.h"
#include "ModPublic.h"
#include "NodeTag.h"
#include "PanelNode.h"
#include "TreeView.h"

#include <set>

namespace
{
const QString kSelectKeyRow = QStringLiteral(
    "SELECT ID FROM KeyInfo WHERE ControllerID = ? AND loopnum = ? AND panelnum = ? AND KeyNum = ?");

// Whether the project database holds the key's row.
bool Stored(const ClsKeyInfo& key)
{
    ClsDatabase& db = ModPublic::g_objDatabase();
    Recordset rs;
    const bool stored = db.OpenRecordSet(kSelectKeyRow, rs,
                            { static_cast<int>(key.ControllerID()), static_cast<int>(key.loopnum()),
                                static_cast<int>(key.panelnum()), static_cast<int>(key.KeyNum()) })
        > 0;
    db.CloseRecordSet(rs);
    return stored;
}
} // namespace

std::shared_ptr<ClsKeyInfo> GridMadePanels::MakeKeyAt(
    ClsControlInfoDriver& driver, HandKeyBinding& keeper, int loop, int panel, int key, int newKeyType)
{
    // The loop's state must be read before the key is made, as the comparison below depends on it.
    const std::shared_ptr<ClsLoopInfo> target = PanelNode::LoopNumbered(driver.loops(), loop);
    const bool held = keeper.KeyAt(loop, panel, key) != nullptr;
    const int panelsBefore = target ? target->handkeys().Count() : 0;
    std::shared_ptr<KeyPanel> stored;
    if (const std::shared_ptr<KeyPanel>* p = target ? target->handkeys().Item(panel) : nullptr)
        stored = *p;
    std::shared_ptr<ClsKeyInfo> made = keeper.MakeKeyAt(loop, panel, key, newKeyType);
    if (!target || held || !made)
        return made;
    const KeyPanels& panels = target->handkeys();
    if (panels.Count() > panelsBefore) {
        // With 2 panels before and 4 after, positions 3 and 4 are noted in that order, so 4 is
        // taken away before 3.
        for (int p = panelsBefore + 1; p <= panels.Count(); ++p)
            if (const std::shared_ptr<KeyPanel>* added = panels.Item(p))
                m_made.push_back({ target, *added, p, {}, true });
    } else if (stored) {
        m_made.push_back({ target, stored, panel, made, false });
    }
    return made;
}

bool GridMadePanels::HoldsNothing(const ClsKeyInfo& key, const std::set<const ClsKeyInfo*>& named,
    const HandKeyBinding& keeper)
{
    // A key the grid bound is flagged for rewriting even while new: whether it was ever stored is the
    // database's to say.
    const QString text = key.Description();
    // The database is asked last, only for a key that passed the checks in memory.
    return !keeper.NamesADevice(key) && !named.contains(&key) && (text.isEmpty() || key.GivenText() == text)
        && !Stored(key);
}

void GridMadePanels::TakeAway(ClsControlInfoDriver& driver, std::size_t mark)
{
    if (m_made.size() <= mark)
        return;
    const HandKeyBinding keeper(driver);
    // Gathered once for the whole walk: a key in this set is never removed, so the removals leave
    // it valid.
    std::set<const ClsKeyInfo*> named;
    for (const auto& d : keeper.Devices())
        if (const std::shared_ptr<ClsKeyInfo> k = keeper.KeyNamedBy(*d))
            named.insert(k.get());
    while (m_made.size() > mark) {
        const Made made = m_made.back();
        // Popped before the checks, so a note that is skipped is forgotten too.
        m_made.pop_back();
        const std::shared_ptr<ClsLoopInfo> loop = made.loop.lock();
        const std::shared_ptr<KeyPanel> panel = made.panel.lock();
        if (!loop || !panel)
            continue;
        KeyPanels& panels = loop->handkeys();
        const std::shared_ptr<KeyPanel>* at = panels.Item(made.position);
        if (!at || *at != panel)
            continue;
        if (!made.wholePanel) {
            const std::shared_ptr<ClsKeyInfo> key = made.key.lock();
            if (!key || !HoldsNothing(*key, named, keeper))
                continue;
            // The key is found by identity, not by its number, and the walk ends at once because a
            // removal changes the panel it counts through.
            for (int i = 1; i <= panel->Count(); ++i)
                if (const std::shared_ptr<ClsKeyInfo>* k = panel->Item(i); k && *k == key) {
                    panel->Remove(i);
                    break;
                }
            continue;
        }
        // Only the last panel may go. If 3 and 4 were made and 4 is in use, 4 stays, and then 3
        // stays as well, even when empty.
        if (made.position != panels.Count())
            continue;
        bool unused = true;
        for (const auto& key : *panel)
            if (key && !HoldsNothing(*key, named, keeper)) {
                unused = false;
                break;
            }
        if (!unused)
            continue;
        panels.Remove(made.position);
        RemoveNode(driver, loop->LoopNumber(), made.position);
    }
}

void GridMadePanels::RemoveNode(ClsControlInfoDriver& driver, int loopNumber, int position)
{
    DriverHost* main = DriverHost::Current();
    if (!main || !main->TVController)
        return;
    const int number = ClsControlInfoDriver::PanelNodeNumber(loopNumber, position);
    for (ui::TreeNode* node : main->TVController->NodesInOrder()) {
        const std::shared_ptr<ClsNodeType> tag = TagOf(node);
        // The number is built from loop and position alone, so the controller is compared too, or
        // another controller's node could match.
        if (tag && tag->nodetype == NodeKind::HandKeys && tag->number == number
            && tag->controller.get() == &driver) {
            main->TVController->Remove(node);
            return;
        }
    }
}
