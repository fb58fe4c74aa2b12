// What each pane offers, in every family: for every node of a controller of each family (both trees,
// the controller list and the TS4600's hand-key pane), pressed as a user does, the buttons of the pane
// toolbars on show and the items of the popup a right press on the node opens, against the commands the
// family gives that pane. A button or item shown does something in that family; a command the family
// gives a pane has its button or item; what compares nothing (the zone pane's "全部比较"), repeats
// another button ("add" beside "新建") or starts nothing (the controller page's "比较") is shown in no
// family.
#include "FamilyPanesFixture.h"
#include "PopupMenu.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace
{
// A pane as the table names it: the node's kind (the root node's "ROOT"), and the TS4600's hand-key
// pane, which has no node.
QString PaneOf(const ui::TreeNode* node)
{
    const auto* tag = std::any_cast<std::shared_ptr<ClsNodeType>>(&node->Tag);
    return tag && *tag ? (*tag)->nodetype : QStringLiteral("ROOT");
}

class ShownControlsTest : public FamilyPanesFixture
{
protected:
    // "TOOLBAR: key key ..." for each pane toolbar on show, its buttons that can be pressed, in order.
    QString ShownButtons() const
    {
        QStringList bars;
        for (const auto& [name, bar] : PaneToolbars()) {
            if (!bar->isVisible())
                continue;
            QStringList keys;
            for (const ui::Toolbar::ButtonState& b : bar->buttons())
                if (!b.separator && Pressable(*bar, b.key))
                    keys << b.key;
            bars << name + QStringLiteral(": ") + keys.join(QLatin1Char(' '));
        }
        return bars.join(QStringLiteral(" | "));
    }

    // The items a right press on the node offers ("menu: caption, caption"; "none" for no popup), the
    // popup closed without a choice.
    QString PopupItems(ui::TreeView& tree, ui::TreeNode* node)
    {
        std::optional<QString> shown;
        ui::PopupMenu::SetPopupChooser([&shown](ui::PopupMenu& menu) -> std::optional<int> {
            QStringList items;
            for (int index : menu.Indices())
                if (menu.ItemVisible(index) && menu.Caption(index) != QStringLiteral("-"))
                    items << menu.Caption(index)
                            + (menu.ItemEnabled(index) ? QString() : QStringLiteral(" (disabled)"));
            shown = menu.Name() + QStringLiteral(": ") + items.join(QStringLiteral(", "));
            return std::nullopt;
        });
        EXPECT_EQ(userinput::PressTreeNode(tree, node, Qt::RightButton), QString());
        ui::PopupMenu::SetPopupChooser(nullptr);
        return shown.value_or(QStringLiteral("none"));
    }
};

// What each family's pane offers: its pane toolbars' buttons on show (by key), then "||" and the items
// of the popup a right press on its node opens.
const std::map<std::string, std::string> kOffered {
    // The controller list belongs to no family.
    { "ROOT", "TLBControlsDetail: upload download delete || menuControllerContainerOpt: 添加控制器" },

    { "740 CONTROLLER",
        "TBLControllerInfor: upload download modify save || menuControllerOpt: 添加回路, 删除控制器, 设置串口, "
        "通讯测试, 导出设备定义, 导出联动公式定义, 下载汉字库, 设备查询" },
    { "740 LOOP",
        "TLBDevicesInfor: modify delete | TLBDevicesDetail: upload download compareall uploadall downloadall "
        "check save refresh || menuLoopOpt: 删除回路, 添加手动盘, 添加多线制, 添加消防广播盘, 添加消防电话盘, "
        "复制回路, 粘贴回路 (disabled)" },
    { "740 HANDKEYS",
        "TLBHandKeyDetail: upload download compareall uploadall downloadall save refresh || menuhandkey: "
        "删除手动盘" },
    { "740 MULTIKZ",
        "TLBMultiKzDetail: upload download compareall uploadall downloadall check save refresh || menuMulkz: "
        "删除多线制" },
    { "740 BROADCAST",
        "TLBBroadCastDetail: upload download compareall uploadall downloadall check save refresh || "
        "menuBroadCast: 删除消防广播盘 (disabled), 转换为消防电话盘" },
    { "740 TELEPHONE",
        "TLBTelDetail: upload download compareall uploadall downloadall check save refresh || menuTelephone: "
        "删除消防电话盘, 转换为消防广播盘" },
    { "740 EQUATIONS",
        "TLBEquationInfor: New Equ insertdevice deletedevice modify add | TLBEquationDetail: upload download "
        "compareall uploadall downloadall delete save refresh || none" },
    { "740 ZONES", "TLBZoneDetail: new delete Save refresh || menuZoneOptAdd: 添加分区" },
    { "740 ZONE", "TLBDevicesDetail:  || menuZoneOptDel: 删除分区" },

    { "4600 CONTROLLER",
        "TBLControllerInfor: upload download save || menuControllerOpt: 添加回路, 删除控制器, 设置串口, 通讯测试, "
        "设备查询" },
    { "4600 LOOP",
        "TLBDevicesInfor: modify delete | TLBDevicesDetail: upload download uploadall downloadall check save "
        "refresh || menuLoopOpt: 删除回路, 添加手动盘, 添加多线制, 添加消防广播盘, 添加消防电话盘, 复制回路, "
        "粘贴回路 (disabled)" },
    { "4600 HANDKEYS",
        "TLBHandKeyDetail: upload download uploadall downloadall save refresh || menuhandkey: 删除手动盘" },
    { "4600 MULTIKZ",
        "TLBMultiKzDetail: upload download uploadall downloadall check save refresh || menuMulkz: 删除多线制" },
    { "4600 BROADCAST",
        "TLBBroadCastDetail: upload download compare compareall uploadall downloadall check save refresh || "
        "menuBroadCast: 删除消防广播盘 (disabled), 转换为消防电话盘" },
    { "4600 TELEPHONE",
        "TLBTelDetail: upload download compare compareall uploadall downloadall check save refresh || "
        "menuTelephone: 删除消防电话盘, 转换为消防广播盘" },
    { "4600 EQUATIONS",
        "TLBEquationInfor: New Equ insertdevice deletedevice modify add | TLBEquationDetail: upload uploadall "
        "downloadall delete save refresh || none" },
    { "4600 ZONES", "TLBZoneDetail: new delete Save refresh || menuZoneOptAdd: 添加分区" },
    { "4600 ZONE", "TLBDevicesDetail:  || menuZoneOptDel: 删除分区" },

    { "310 CONTROLLER",
        "TBLControllerInfor: upload download modify save || menuControllerOpt: 删除控制器, 设置串口, 通讯测试, "
        "导出设备定义, 导出联动公式定义, 设备查询, 添加消防广播盘, 添加消防电话盘" },
    { "310 LOOP",
        "TLBDevicesInfor: modify | TLBDevicesDetail: upload download compareall uploadall downloadall check "
        "save refresh || none" },
    { "310 HANDKEYS", "TLBHandKeyDetail: upload download compareall uploadall downloadall save refresh || none" },
    { "310 MULTIKZ",
        "TLBMultiKzDetail: upload download compareall uploadall downloadall check save refresh || none" },
    { "310 BROADCAST",
        "TLBBroadCastDetail: upload download compare compareall uploadall downloadall check save refresh || "
        "menuBroadCast: 删除消防广播盘 (disabled), 转换为消防电话盘" },
    { "310 TELEPHONE",
        "TLBTelDetail: upload download compare compareall uploadall downloadall check save refresh || "
        "menuTelephone: 删除消防电话盘, 转换为消防广播盘" },
    { "310 REPEATERS", "TLBRepeaterDetail: upload download compareall uploadall downloadall save refresh || none" },
    { "310 NETNODES", "TLBNetNodeDetail: upload download compareall uploadall downloadall save refresh || none" },
    { "310 EQUATIONS",
        "TLBEquationInfor: New Equ insertdevice deletedevice modify add | TLBEquationDetail: download "
        "compareall uploadall downloadall delete save refresh || none" },
    { "310 ZONES", "TLBZoneDetail: new delete Save refresh || menuZoneOptAdd: 添加分区" },
    { "310 ZONE", "TLBDevicesDetail:  || menuZoneOptDel: 删除分区" },

    { "TS4600 CONTROLLER",
        "TBLControllerInfor: upload download save || menuControllerOpt: 添加回路, 删除控制器, 设置串口, 通讯测试, "
        "设备查询" },
    { "TS4600 LOOP",
        "TLBDevicesInfor: modify delete | TLBDevicesDetail: upload download uploadall downloadall check save "
        "refresh || menuLoopOpt: 删除回路, 复制回路, 粘贴回路 (disabled)" },
    { "TS4600 HANDKEYS", "TLBHandKeyDetail: save refresh" },
    { "TS4600 ZONES", "TLBZoneDetail: new delete Save refresh || menuZoneOptAdd: 添加分区" },
    { "TS4600 ZONE", "TLBDevicesDetail:  || menuZoneOptDel: 删除分区" },

    { "NB4600 CONTROLLER",
        "TBLControllerInfor: upload download modify save || menuControllerOpt: 删除控制器, 设置串口, "
        "通讯测试, 导出设备定义, 导出联动公式定义, 设备查询" },
    { "NB4600 LOOP",
        "TLBDevicesInfor: modify | TLBDevicesDetail: upload download uploadall downloadall check save refresh "
        "|| none" },
    { "NB4600 HANDKEYS", "TLBHandKeyDetail: upload download uploadall downloadall save refresh || none" },
    { "NB4600 REPEATERS", "TLBRepeaterDetail: upload download uploadall downloadall save refresh || none" },
    { "NB4600 NETNODES", "TLBNetNodeDetail: upload download uploadall downloadall save refresh || none" },
    { "NB4600 EQUATIONS",
        "TLBEquationInfor: New Equ insertdevice deletedevice modify add | TLBEquationDetail: uploadall "
        "downloadall delete save refresh || none" },
    { "NB4600 ZONES", "TLBZoneDetail: new delete Save refresh || menuZoneOptAdd: 添加分区" },
    { "NB4600 ZONE", "TLBDevicesDetail:  || menuZoneOptDel: 删除分区" },
};
} // namespace

// Every node of every family's controller, pressed in turn (so each pane is also shown right after
// another family's), offers exactly what the table gives its family's pane; every pane of the table is
// reached.
TEST_F(ShownControlsTest, EachPaneOffersTheCommandsItsFamilyGivesIt)
{
    Start();
    if (HasFatalFailure())
        return;
    std::map<std::string, int> reached;
    const auto check = [&](const std::string& pane, const std::string& where, const QString& offered) {
        ++reached[pane];
        const auto expected = kOffered.find(pane);
        if (expected == kOffered.end())
            ADD_FAILURE() << where << ": a pane the table lacks offers " << offered.toStdString();
        else
            EXPECT_EQ(offered.toStdString(), expected->second) << where;
    };
    ui::TreeNode* root = m_main->TVController->Node(QStringLiteral("ROOT"));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(userinput::PressTreeNode(*m_main->TVController, root), QString());
    check("ROOT", "ROOT", ShownButtons() + QStringLiteral(" || ") + PopupItems(*m_main->TVController, root));
    for (const Family& family : kFamilies) {
        std::vector<std::pair<ui::TreeView*, ui::TreeNode*>> nodes;
        for (ui::TreeView* tree : { m_main->TVController, m_main->TVZone })
            for (ui::TreeNode* node : NodesOf(family.id, tree == m_main->TVZone))
                nodes.emplace_back(tree, node);
        for (const auto& [tree, node] : nodes) {
            const std::string pane = std::string(family.name) + " " + PaneOf(node).toStdString();
            const std::string where = pane + " " + node->Text().toStdString();
            ASSERT_EQ(userinput::PressTreeNode(*tree, node), QString()) << where;
            const QString buttons = ShownButtons();
            check(pane, where, buttons + QStringLiteral(" || ") + PopupItems(*tree, node));
        }
        // The unit's hand-key panel has no node: its pane as the tree routing shows it.
        if (family.type == 200) {
            ShowPane(family.id, "HANDKEYS", 11);
            check("TS4600 HANDKEYS", "TS4600 hand-key panel 1", ShownButtons());
        }
    }
    for (const auto& [pane, offered] : kOffered)
        EXPECT_GT(reached[pane], 0) << pane << " was never shown";
}
