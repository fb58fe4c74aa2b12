// What the model drivers share. A driver is a controller record (ClsControlInfo) with bodies for the
// contract's hooks; this base gives them the frame every family follows:
//  - AddController: the wait line, the family's LoadController, the controller's nodes in both trees
//    (controller, loops, panels, equation list; zone list and zones) and its row in the controller list;
//  - Save: the controller row and every item in one database transaction (nothing half-written),
//    with the progress and status text of each pass;
//  - Delete / DelController: every row of the controller in one transaction, and its nodes and row;
//  - CopyLoops: the copied loop's device settings into the current loop;
//  - SetContainer: records the node, releases the editors and runs the family's view of the kind.
// A family gives its loader, its item save and its panes.
#pragma once

#include "ClsControlInfo.h"
#include "DetailControls.h"

#include <QString>
#include <memory>

class ClsDevInfo;

namespace ui
{
class TreeNode;
}

class ClsControlInfoDriver : public ClsControlInfo, public DetailEvents
{
public:
    explicit ClsControlInfoDriver(int controllerType);

    void AddController() override;
    void DelController() override;
    bool Save() override;
    bool Delete(QString* error = nullptr) override;
    void CopyLoops() override;
    void SetContainer(const QString& strCtnType, const std::shared_ptr<ClsNodeType>& nt) override;
    // Commands of the pane toolbars and of the controller menu come with the family's transfers; until
    // then each says in the message window that it is not available.
    void TLBButtonClick(const QString& buttonKey, const QString& strType) override;
    void TLBButtonClickAdd(const QString& buttonKey, const QString& strType) override;
    void MenuClick(std::int16_t index) override;
    // Hides the in-place editors of the pane on show / releases every binding to its controls.
    void DisableAllEvnentControl() override;
    void NullAllEventControl() override;

    // The wait line of AddController.
    QString LoadingLine() const;
    // The line a command that is not available yet writes.
    static QString NotAvailableLine();

    // Driver state shared by the panes and the grid editing.
    std::int16_t m_nEditRow = 0;
    std::int16_t m_nEditCol = 0;
    bool m_bZoneView = false;
    bool m_bNewEquation = false;
    std::int16_t m_nCheckAnswer = 0;
    // The grid of the pane on show and the editors bound to it.
    DetailControls m_detail { *this };

    // Tag number of a panel node and its split back into loop and position.
    static constexpr int kPanelsPerLoopNumber = 10;
    static int PanelNodeNumber(int loopNumber, int position) { return loopNumber * kPanelsPerLoopNumber + position; }

protected:
    // Fills the controller from the project database and enters it into g_colControllers.
    virtual void LoadController() = 0;
    // Writes every item of the controller (inside Save's transaction); false on the first failure.
    virtual bool SaveItems();
    // The tables that hold the controller's items (Delete clears them all).
    virtual QStringList ItemTables() const;
    // Adds the panel nodes of one loop under its node.
    virtual void AddPanelNodes(ui::TreeNode* loopNode, const std::shared_ptr<ClsLoopInfo>& loop);
    // Shows the pane of the kind (after SetContainer's common steps). The base shows the controller page
    // and brings the pane of any other kind to the front.
    virtual void ShowPane(const QString& strCtnType, const std::shared_ptr<ClsNodeType>& nt);

    // Adds a node of `kind` under `parent` of the controller tree with the tag (kind, this, number).
    ui::TreeNode* AddControllerTreeNode(ui::TreeNode* parent, const QString& kind, int number,
        const QString& key, const QString& text, int image);

private:
    // Gives the hand key a device is bound to the device's number and type (device pass of Save).
    bool saveBoundHandKey(const ClsDevInfo& device);
    void addTreeNodes();
    void addListRow();
};
