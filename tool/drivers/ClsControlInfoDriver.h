// What the model drivers share. A driver is a controller record (ClsControlInfo) with bodies for the
// contract's hooks; this base gives them the frame every family follows:
//  - AddController: the wait line, the family's LoadController, the controller's nodes in both trees
//    (controller, loops, panels, equation list; zone list and zones) and its row in the controller list;
//  - Save: the controller row and every item in one database transaction (nothing half-written),
//    with the progress and status text of each pass;
//  - Delete / DelController: every row of the controller in one transaction, and its nodes and row;
//  - the kinds of item a controller holds (devices, hand keys, multi-line and broadcast points,
//    equations, zones, loops ...) as ItemKind descriptors, walked once each by the save, the delete,
//    the flag snapshot of a save and the tree building; a family adds a kind by giving a descriptor;
//  - CopyLoops: the copied loop's device settings into the current loop, address by address;
//  - SetContainer: records the node, releases the editors and runs the family's view of the kind;
//  - TLBButtonClick / TLBButtonClickAdd: the family's command group of the toolbar button, inside the
//    command frame.
// The tree tags, toolbar names and button keys are turned into PaneKind, PaneToolbar and PaneButton
// here, once. A family gives its loader, its item save, its pane views and its command groups.
#pragma once

#include "ClsControlInfo.h"
#include "DetachedZoneDevices.h"
#include "DetailControls.h"
#include "DeviceTypeNames.h"
#include "FamilyCommandRules.h"
#include "FamilyRecords.h"
#include "FlagSnapshot.h"
#include "GridMadePanels.h"
#include "PaneCommandRoutes.h"
#include "PaneKind.h"
#include "StoredItemRules.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class ClsDevInfo;
struct EditingFamily;
struct StoredItems;

namespace ui
{
class TreeNode;
}

// The progress bar and the status text of a running save: "正在 " + the family's word ("检查保存修改过的")
// + kind + count + "/" + the progress maximum + tail.
class SaveProgress
{
public:
    explicit SaveProgress(QString word = QStringLiteral("检查保存修改过的"))
        : m_word(std::move(word))
    {
    }
    void Start(int max);
    void Show(int count, const QString& kind, const QString& tail = QString());
    void End();

private:
    QString m_word;
};

// What the frame of a family's controller differs in.
struct DriverShape {
    // The controller node has the equation-list node "联动公式".
    bool equationsNode = true;
    // A loop paste copies the copied loop's device settings into the current loop (false: a paste
    // changes nothing).
    bool pastesLoops = true;
    // A loop paste copies the devices' zones with their types and descriptions.
    bool copyLoopZones = true;
    // The word of the save's status texts.
    QString saveWord = QStringLiteral("检查保存修改过的");
    // Above 0: a hand key holds the type of its device modulo this (the panel's own type code), and a
    // device and its key are compared so.
    int keyTypeModulo = 0;
    // Every broadcast and telephone panel hangs on loop 1, its node numbered by the panel alone (10 +
    // the panel for a node an upload made): the loop is never taken from the node's number.
    bool panelsOnLoopOne = false;
    // Loading the controller (AddController) starts with the wait line "正在调入控制器:…".
    bool loadingLine = true;
    // The toolbar buttons the family's panes offer beyond the common ones (a family without them keeps
    // them hidden): "compareall" of every pane toolbar but the zone, broadcast and telephone ones,
    // "modify" of the controller page, "download" of the equation list. The controller page's "compare"
    // and the zone pane's "compareall" and "add" are shown in no family (the main window hides them).
    bool offersCompare = true;
    // The broadcast and telephone panes offer "compare" of the selected rows beside their
    // "compareall" (which every family with these panes offers).
    bool offersBroadCastSelectedCompare = false;
    // Which name of a catalogue entry the broadcast and telephone panes' type pickers show.
    TypeNameRule broadCastPicker { true, {} };
    bool offersControllerModify = true;
    bool offersEquationListDownload = true;
    // The hand-key pane's transfer buttons (a link that carries no hand keys offers none).
    bool offersHandKeyTransfers = true;

    // The type a hand key holds for a device of `deviceType`.
    int KeyType(int deviceType) const { return keyTypeModulo > 0 ? deviceType % keyTypeModulo : deviceType; }
};

class ClsControlInfoDriver;

// One kind of item a controller holds, as every walk over the controller's items sees it. Each part
// may be empty (the walk skips the kind).
struct ItemKind {
    // The table of its rows (Delete clears it).
    QString table;
    // Its save pass over the whole controller (inside Save's transaction); false on the first failure.
    std::function<bool(ClsControlInfoDriver& driver, SaveProgress& progress)> save;
    // Its save pass over one loop: kinds with a loop pass that follow one another are saved loop by
    // loop (all of them for loop 1, then for loop 2 ...).
    std::function<bool(ClsControlInfoDriver& driver, ClsLoopInfo& loop, SaveProgress& progress)> saveInLoop;
    // Keeps the modification flag of each of its items (before a save).
    std::function<void(ClsControlInfoDriver& driver, FlagSnapshot& flags)> keepFlags;
    // Adds its nodes under a loop's node of the controller tree.
    std::function<void(ClsControlInfoDriver& driver, ui::TreeNode* loopNode, ClsLoopInfo& loop)> addLoopNodes;
    // Adds its nodes under the controller's node (after the loops and the equation list).
    std::function<void(ClsControlInfoDriver& driver, ui::TreeNode* controllerNode)> addControllerNodes;
};

// What the item kinds of a family differ in from the standard ones.
struct ItemKindOptions {
    // One list of equations (Equations, every one stored as a normal equation, status " 联动公式:")
    // instead of the normal and the gas list.
    bool oneEquationList = false;
    // The multi-line status of a save names the panel after the loop (" 中多线制盘 " and its position).
    bool multiKzStatusNamesPanel = false;
};

// The item kinds a family composes its controller from (StandardItemKinds is the 740's composition).
namespace ItemKinds
{
// The loops' rows and their devices, loop by loop, with the hand key each device is bound to.
ItemKind Devices();
// The hand keys as the family keeps them (HandKeyStore).
ItemKind HandKeys(const FamilyRecords& family);
// Hand-key panels under each loop (with a node "手动盘 p" each).
ItemKind HandKeyPanelItems();
// Multi-line panels under each loop (with a node "多线制 p" each); `statusNamesPanel`: the save's
// status names the panel after the loop (" 中多线制盘 " and its position).
ItemKind MultiKzPanelItems(bool statusNamesPanel = false);
// Broadcast and telephone panels under each loop; `loopNodes` adds a node per panel under its loop,
// `statusNamesLoop` ends the save's status with " 在回路 " and the loop number.
ItemKind BroadCastPanelItems(bool loopNodes = true, bool statusNamesLoop = true);
// Normal and gas equations, written anew over the rows of the types the family loads (740); with
// `oneList` the one list (Equations) stored as normal equations (4600).
ItemKind NormalAndGasEquations(bool oneList = false);
// The one equation list of the controller (Equations), written anew over the rows of the types the
// family loads, each equation with its own EquationType (310, NB4600).
ItemKind OneEquationList();
// Zones, rewritten in full.
ItemKind Zones();
// The loops' rows.
ItemKind Loops();
// Repeaters and network nodes, each record written (with a node "显示盘" / "网络节点").
ItemKind Repeaters();
ItemKind NetNodes();
// A table a delete clears and nothing else walks.
ItemKind TableOnly(const char* table);
} // namespace ItemKinds

class ClsControlInfoDriver : public ClsControlInfo, public DetailEvents
{
public:
    explicit ClsControlInfoDriver(int controllerType);

    void AddController() override;
    // Zone 0 "分区 0" (a family adds its own defaults over it).
    void AddNewControllerItems() override;
    void DelController() override;
    // Refuses a controller whose stored items could not all be read (LoadFailed), reporting it as a
    // database error, so that the exit asks before it quits without this one.
    bool Save() override;
    bool Delete(QString* error = nullptr) override;
    // Whether a read of the stored controller failed while loading: it is shown as far as it was read
    // and never saved over its rows.
    bool LoadFailed() const { return m_loadFailed; }
    // The text of the report of a refused save.
    QString NotLoadedLine() const;
    QString SaveRefusal() const override { return m_loadFailed ? NotLoadedLine() : QString(); }
    void CopyLoops() override;
    void SetContainer(const QString& strCtnType, const std::shared_ptr<ClsNodeType>& nt) final;
    // A pane toolbar's button: the family's command group runs inside the command frame. A family
    // that runs no command groups says in the message window that the command is not available.
    // TLBButtonClickAdd comes from the broadcast and telephone panes' toolbars.
    void TLBButtonClick(const QString& buttonKey, const QString& strType) final;
    void TLBButtonClickAdd(const QString& buttonKey, const QString& strType) final;
    void MenuClick(std::int16_t index) override;
    // Hides the in-place editors of the pane on show / releases every binding to its controls.
    void DisableAllEvnentControl() override;
    void NullAllEventControl() override;

    const DriverShape& Shape() const { return m_shape; }
    int HandKeyType(int deviceType) const override { return m_shape.KeyType(deviceType); }
    // A family that reads its items with the shared reader (SetStoredItemRules) has them read ahead
    // at start-up on a worker thread; LoadStoredItems takes them.
    bool CanReadAhead() const override { return m_storedItemRules != nullptr; }
    // The rules the family's items are read with (nullptr for a family that reads them itself).
    const StoredItemRules* StoredRules() const { return m_storedItemRules.get(); }
    void ReadAhead(const QSqlDatabase& db) override;
    // After a change of type from `typeBefore` (the controller page's change of standard): where the
    // loops of the new type hold a kind of panel (multi-line, broadcast/telephone) that those of the
    // old type did not, each loop that holds no panel of that kind takes the loop's stored panels of
    // it, read as loading reads them for the new type, with their nodes in the controller tree. Nothing
    // else in memory changes (unsaved edits stay); failed reads and problems of the rows are written
    // to the message window as loading writes them.
    void TakeStoredLoopPanels(int typeBefore);
    // The other way: where the loops of the new type hold no panel of a kind those of `typeBefore` did,
    // the loops let their panels of that kind go, with their nodes, as loading the new type leaves them
    // out. Their stored rows stay (a switch back takes them again); call it once they are saved.
    void DropLoopPanels(int typeBefore);

    // The record classes and loop shapes of the controller's family.
    const FamilyRecords& Records() const { return FamilyRecords::ForType(ControllerType()); }
    // What the family's pane commands do differently (the base's defaults until the family gives its
    // own).
    const FamilyCommandRules& CommandRules() const { return *m_commandRules; }
    // The progress maximum of a pass over the devices of every loop: 242 a loop, whatever the loop
    // holds (a loop of 128 addresses, or of more than 242, counts 242 all the same).
    static constexpr int kDevicesCountedPerLoop = 242;
    int DeviceProgressMax();

    // The wait line of AddController.
    QString LoadingLine() const;
    // The line a command that is not available yet writes.
    static QString NotAvailableLine();

    // The family's editing tables while its grid editing stands (nullptr without): the commands take
    // the limits of the panes' texts from them.
    const EditingFamily* EditingRules() const { return m_editingRules; }
    void SetEditingRules(const EditingFamily* rules) { m_editingRules = rules; }

    // Driver state shared by the panes and the grid editing.
    std::int16_t m_nEditRow = 0;
    std::int16_t m_nEditCol = 0;
    bool m_bZoneView = false;
    bool m_bNewEquation = false;
    std::int16_t m_nCheckAnswer = 0;
    // The grid of the pane on show and the editors bound to it.
    DetailControls m_detail { *this };
    // The devices the zone pane's deletes moved to zone 0 since the zones were last saved.
    DetachedZoneDevices& ZoneDetachedDevices() { return m_zoneDetachedDevices; }
    // The hand-key panels the device grid's binding acts made, until an edit taken back or a device
    // refresh takes away those still unused.
    GridMadePanels& MadePanels() { return m_madePanels; }

    // Tag number of a panel node and its split back into loop and position.
    static constexpr int kPanelsPerLoopNumber = 10;
    static int PanelNodeNumber(int loopNumber, int position)
    {
        return loopNumber * kPanelsPerLoopNumber + position;
    }

    // The view of a pane kind and the commands of a command group, as a family gives them.
    using PaneView = std::function<void(const std::shared_ptr<ClsNodeType>& node)>;
    using PaneCommand = std::function<void(PaneToolbar toolbar, PaneButton button)>;

    // The item kinds every family holds, in the order the save writes them: devices (with the loops'
    // rows and the hand keys devices are bound to), hand-key, multi-line and broadcast/telephone panels
    // (loop by loop), normal and gas equations, zones, loops, and the repeater and network-node tables.
    static std::vector<ItemKind> StandardItemKinds(const ItemKindOptions& options = {});

    // Adds a node of `kind` under `parent` of the controller tree with the tag (kind, this, number).
    ui::TreeNode* AddControllerTreeNode(ui::TreeNode* parent, const QString& kind, int number,
        const QString& key, const QString& text, int image);
    // Adds the controller's own node of `kind` (tag number ControllerID, keyed by the tag) under
    // `controllerNode`.
    ui::TreeNode* AddControllerKindNode(
        ui::TreeNode* controllerNode, const QString& kind, const QString& text, int image);

protected:
    // The controller's item kinds (StandardItemKinds unless the family gives its own).
    void SetItemKinds(std::vector<ItemKind> kinds) { m_itemKinds = std::move(kinds); }
    const std::vector<ItemKind>& ItemKinds() const { return m_itemKinds; }

    // The frame's differences of the family.
    void SetShape(DriverShape shape) { m_shape = std::move(shape); }

    // The family's views, one per pane kind it shows; they replace the default views (controller
    // page, empty panes brought to the front).
    void SetPaneViews(std::map<PaneKind, PaneView> views) { m_paneViews = std::move(views); }
    // The family's command groups.
    void SetPaneCommands(std::map<PaneCommandGroup, PaneCommand> commands)
    {
        m_paneCommands = std::move(commands);
    }

    // The family's command rules: an instance made once that outlives every driver.
    void SetCommandRules(const FamilyCommandRules& rules) { m_commandRules = &rules; }

    // Fills the controller from the project database and enters it into g_colControllers.
    virtual void LoadController() = 0;
    // What a family's LoadController begins with:
    //  - ReadChineses: Chineses := the first item of qelhzk.txt in the program folder (empty without it);
    //  - LoadControllerRow: the controller's own row (address, type, name, totals, network setting),
    //    bSaved set, the controller entered into g_colControllers. A controller without its row is a
    //    new one (ModifyFlag 1) that holds the family's new-controller items (AddNewControllerItems);
    //    false then, and false when the row cannot be read (a "数据库错误:" line; the controller is
    //    then not new, entered as far as it is known and marked as not read whole, so that no save
    //    writes over its rows), and false for a ControllerID that g_colControllers already holds (the
    //    same line; nothing else is loaded and the second object is never saved). True when the
    //    family's items are to be read.
    //  - ReadControllerRow: the row's fields alone, telling a row found, a missing row (a new
    //    controller) and a failed read (reported) apart; nothing else is changed.
    void ReadChineses();
    bool LoadControllerRow();
    enum class RowRead { Found, Missing, Failed };
    RowRead ReadControllerRow();
    // Adds the driver to g_colControllers; a ControllerID the project already holds is reported
    // ("数据库错误:"), marks this second object as not read whole and answers false.
    bool enterIntoProject();
    // The controller type of a stored row (its code and Principle): the older code's new-standard type
    // when Principle is set, unless the family says otherwise.
    virtual int TypeOfStoredRow(int code, bool principle) const { return FromStored(code, principle); }

    // What the family's stored items look like besides its record classes (StoredItems reads them).
    void SetStoredItemRules(StoredItemRules rules);
    // Moves the controller's stored items into it (those read ahead for its type, or read now, where a
    // failure is what the user sees), then reports the failed reads and the problems found in the rows.
    // False when a read failed (the items read before stay); the controller is then marked as not read
    // whole (SetLoadFailed).
    bool LoadStoredItems();
    // After TakeStoredLoopPanels gave loops panels: a family that shows such panels elsewhere than under
    // their loop's node notes them and adds their nodes there (nothing by default).
    virtual void placeTakenLoopPanels() { }
    // Marks whether the controller was read whole. One that was not is taken for a controller not
    // saved yet, so that every pane's save goes to the whole save, which refuses it.
    void SetLoadFailed(bool failed);

private:
    // Shows the pane of the kind (after SetContainer's common steps): the family's view, or by default
    // the controller page and the (empty) pane of any other kind that has one.
    void showPane(PaneKind kind, const std::shared_ptr<ClsNodeType>& nt);
    // Shows or hides the toolbar buttons that only some families offer, as this family does.
    void offerFamilyButtons();
    void runPaneCommand(PaneCommandGroup group, PaneToolbar toolbar, PaneButton button);

    // Writes every item of the controller (inside Save's transaction); false on the first failure.
    bool saveItems();

    std::vector<ItemKind> m_itemKinds = StandardItemKinds();
    DriverShape m_shape;
    std::optional<std::map<PaneKind, PaneView>> m_paneViews;
    std::map<PaneCommandGroup, PaneCommand> m_paneCommands;
    const FamilyCommandRules* m_commandRules = &DefaultCommandRules();
    static const FamilyCommandRules& DefaultCommandRules();
    std::shared_ptr<const StoredItemRules> m_storedItemRules;
    std::shared_ptr<StoredItems> m_readAhead; // items read ahead, until LoadStoredItems takes them
    bool m_loadFailed = false;
    DetachedZoneDevices m_zoneDetachedDevices;
    GridMadePanels m_madePanels;
    const EditingFamily* m_editingRules = nullptr;

    void addTreeNodes();
    void addListRow();
    // The nodes of the controller's loops in the controller tree, by loop number.
    std::map<int, ui::TreeNode*> loopNodes() const;
    // Adds the nodes of the loop's panels (every item kind's) under its node, kept sorted.
    void addLoopNodes(ui::TreeNode* loopNode, ClsLoopInfo& loop);
};
