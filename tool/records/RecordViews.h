// What the records ask of the main window: the two trees (controller tree and zone tree), the zone
// grid's row mark, the loop-menu commands and the refresh of the shown pane. The main window installs
// its implementation once; while none is installed the records skip these steps.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

class ClsNodeType;
namespace ui
{
class FlexGrid;
}

// One node of one of the main window's trees, as a record sees it.
class RecordTreeNode
{
public:
    virtual ~RecordTreeNode() = default;
    // The node's key ("" for a node added without one).
    virtual QString Key() const = 0;
    virtual std::shared_ptr<ClsNodeType> Tag() const = 0;
    virtual void SetTag(std::shared_ptr<ClsNodeType> tag) = 0;
    // Selects the node in its tree.
    virtual void Select() = 0;
    // Keeps the node's children in the order of their texts.
    virtual void SetSorted(bool sorted) = 0;
};

class RecordViews
{
public:
    virtual ~RecordViews() = default;

    // ---- controller tree (FrmMain.TVController)
    virtual std::shared_ptr<RecordTreeNode> ControllerTreeSelectedItem() = 0;
    // The node under `key` (a controller's node: "key" ControllerID "CONTROLLER" ControllerID);
    // nullptr when there is none.
    virtual std::shared_ptr<RecordTreeNode> ControllerTreeNode(const QString& key) = 0;
    // Adds a child node without a node key under `parent`; nullptr when it cannot be added.
    virtual std::shared_ptr<RecordTreeNode> ControllerTreeAddChild(
        const std::shared_ptr<RecordTreeNode>& parent, const QString& text, int image, int selectedImage)
        = 0;

    // ---- zone tree (FrmMain.TVZone)
    virtual std::shared_ptr<RecordTreeNode> ZoneTreeSelectedItem() = 0;
    // Adds a child node under `key` beneath the node `parentKey`; nullptr when the key is already in
    // the tree or the parent is missing.
    virtual std::shared_ptr<RecordTreeNode> ZoneTreeAddChild(
        const QString& parentKey, const QString& key, const QString& text, int image, int selectedImage)
        = 0;

    // ---- commands and panes
    // Gives the loop of `loopNode` the panel that the loop popup menu's command `index` adds (3
    // "添加手动盘", 5 "添加多线制"), with its node, as that command does; like the command it adds
    // nothing while an operation holds the tool (a whole upload creating loops) and logs the busy line.
    virtual void AddLoopPanel(const std::shared_ptr<RecordTreeNode>& loopNode, std::int16_t index) = 0;
    // Shows the pane of the selected tree node again.
    virtual void UpdataCmb() = 0;
    // Marks `row` of `grid` as the current one (red first cell); `keep` leaves other marks.
    virtual void MarkGridRow(ui::FlexGrid& grid, int row, bool keep) = 0;

    // The installed views; nullptr while the main window has installed none.
    static RecordViews* Current();
    static void Install(RecordViews* views);
};

// Tree pictures of the shared image list.
namespace TreeImage
{
inline constexpr int Zone = 6;
inline constexpr int Loop = 8;
inline constexpr int HandKeyPanel = 10;
} // namespace TreeImage
