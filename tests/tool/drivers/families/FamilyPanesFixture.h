// The main window started offscreen with every family's driver registered and the real communication
// library registered in the program folder, on a project holding one controller of each family with
// every item kind it has: the pane commands of all five families driven on the same window, through
// the tree and the pane toolbars as a user does.
#pragma once

#include "ClsNodeType.h"
#include "ComCreate.h"
#include "ControllerDrivers.h"
#include "LoadedController.h"
#include "ModPublic.h"
#include "FlexGrid.h"
#include "FrmMain.h"
#include "ModelDrivers.h"
#include "SeedRows.h"
#include "StartedWindowFixture.h"
#include "Toolbar.h"
#include "TreeView.h"
#include "UserInput.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <any>
#include <memory>
#include <string>
#include <vector>

class FamilyPanesFixture : public StartedWindowFixture, protected SeedRows
{
protected:
    // One controller of each family (the new-standard types where they add panes).
    struct Family {
        int id;
        int type;
        const char* name;
    };
    static constexpr Family kFamilies[] = {
        { 1, 255, "740" },
        { 2, 290, "4600" },
        { 3, 220, "310" },
        { 4, 200, "TS4600" },
        { 5, 300, "NB4600" },
    };
    static constexpr int kFamilyTypes[] = { 50, 51, 150, 151, 250, 255, 190, 193, 290, 20, 220, 200, 300 };

    void SetUp() override
    {
        StartedWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        std::string detail;
        ASSERT_EQ(comlite::CallServerRegistration(QELCOM_LIBRARY, false, &detail), comlite::S_OK) << detail;
        ModelDrivers::RegisterAll();
        CopyIcons();
    }

    void ReleaseRegistrations() override
    {
        for (int type : kFamilyTypes)
            ControllerDrivers::Unregister(type);
    }

    // Seeds the project (with `extra` rows after the standard ones) and starts the main window.
    void Start(const QStringList& extra = {})
    {
        QStringList seed;
        for (const Family& f : kFamilies) {
            const int id = f.id;
            const bool flatKeys = f.type == 220 || f.type == 300;
            seed << Controller(id, f.type, id) << Loop(id, 1, "一号") << Zone(id, 1, "一楼");
            for (int a = 1; a <= 3; ++a) {
                const QByteArray code = QStringLiteral("%1010%2").arg(id).arg(a, 2, 10, QLatin1Char('0')).toLatin1();
                // The unit's hand-key panel comes from the first device's binding.
                const int bound = f.type == 200 && a == 1 ? 1 : 0;
                seed << DeviceRow(id,
                    { 1, a, f.type == 200 ? 101 : 2, 1, true, 1, code.constData(), "探头", bound, bound, bound });
            }
            for (int k = 1; k <= 2; ++k)
                seed << Key(id, 1, flatKeys ? 0 : 1, k, 3);
            if (f.type == 255 || f.type == 290 || f.type == 220) {
                seed << MultiKz(id, 1, 1, 1, 3) << BroadCastKey(id, 1, 1, 1, 12) << BroadCastKey(id, 1, 2, 1, 14);
            }
            if (f.type == 290)
                seed << Equation(id, 1, 0, QStringLiteral("0001\t%10100102\t=\t%10100202\t").arg(id));
            else if (f.type != 200)
                seed << Equation(id, 1, 0, QStringLiteral("001\t%10100102\t=\t%10100202").arg(id));
            if (flatKeys)
                seed << QStringLiteral("insert into repeaterinfo (ControllerID, SerialNumber, DeviceNumber) "
                                       "values (%1, 1, '000001')")
                            .arg(id)
                     << QStringLiteral("insert into netnodeinfo (ControllerID, SerialNumber, DeviceNumber) "
                                       "values (%1, 1, '000001')")
                            .arg(id);
        }
        seed << extra;
        Seed(seed);
        if (HasFatalFailure())
            return;
        m_main = new FrmMain;
        ASSERT_TRUE(m_main->Form_Load());
    }

    // The main window on show, active, at a size where every pane's cells are on screen.
    void ShowWindow()
    {
        m_main->resize(1400, 900);
        m_main->show();
        QApplication::setActiveWindow(m_main);
    }

    // The editor placed over the cell: a box or list on show whose area holds the cell's middle.
    QWidget* PlacedEditor(ui::FlexGrid& grid, int row, int col) const
    {
        const QPoint middle = grid.viewport()->mapToGlobal(grid.cellRectInViewport(row, col).center());
        for (QWidget* w : m_main->findChildren<QWidget*>()) {
            const bool box = qobject_cast<QComboBox*>(w)
                || (qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w->parentWidget()));
            if (box && w->isVisible() && w->rect().contains(w->mapFromGlobal(middle)))
                return w;
        }
        return nullptr;
    }

    // The controller node of controller `id` and every node below it, in tree order (in the zone tree:
    // its zones node and the zones below it).
    std::vector<ui::TreeNode*> NodesOf(int id, bool zoneTree = false) const
    {
        std::vector<ui::TreeNode*> nodes;
        ui::TreeNode* top = zoneTree ? m_main->TVZone->Node(QStringLiteral("key%1ZONES%1").arg(id))
                                     : m_main->TVController->Node(QStringLiteral("key%1CONTROLLER%1").arg(id));
        if (!top)
            return nodes;
        std::vector<ui::TreeNode*> pending { top };
        while (!pending.empty()) {
            ui::TreeNode* node = pending.front();
            pending.erase(pending.begin());
            nodes.push_back(node);
            std::vector<ui::TreeNode*> children;
            for (ui::TreeNode* c = node->Child(); c; c = c->Next())
                children.push_back(c);
            pending.insert(pending.begin(), children.begin(), children.end());
        }
        return nodes;
    }

    // The first node of controller `id` whose tag is of `kind` ("LOOP", "MULTIKZ", "BROADCAST" ...).
    ui::TreeNode* NodeOfKind(int id, const QString& kind) const
    {
        for (ui::TreeNode* node : NodesOf(id)) {
            const auto* tag = std::any_cast<std::shared_ptr<ClsNodeType>>(&node->Tag);
            if (tag && *tag && (*tag)->nodetype == kind)
                return node;
        }
        return nullptr;
    }

    // Shows the pane `kind` of controller `id` for its node number `number`, as the tree routing does
    // (for a pane the tree has no node for).
    static void ShowPane(int id, const char* kind, int number)
    {
        const std::shared_ptr<ClsControlInfo> controller = LoadedController<ClsControlInfo>(id);
        ASSERT_NE(controller, nullptr);
        auto tag = std::make_shared<ClsNodeType>();
        tag->SetNodeType(QString::fromLatin1(kind), controller, static_cast<std::int16_t>(number));
        ModPublic::g_curController = controller;
        controller->SetContainer(QString::fromLatin1(kind), tag);
    }

    // The pane toolbars of the main window.
    std::vector<std::pair<QString, ui::Toolbar*>> PaneToolbars() const
    {
        std::vector<std::pair<QString, ui::Toolbar*>> bars;
        for (const char* name : { "TBLControllerInfor", "TLBControlsDetail", "TLBDevicesInfor", "TLBDevicesDetail", "TLBEquationInfor",
                 "TLBEquationDetail", "TLBHandKeyDetail", "TLBMultiKzDetail", "TLBBroadCastDetail", "TLBTelDetail",
                 "TLBRepeaterDetail", "TLBNetNodeDetail", "TLBZoneDetail" })
            if (ui::Toolbar* bar = m_main->PaneToolbar(QString::fromLatin1(name)))
                bars.emplace_back(QString::fromLatin1(name), bar);
        return bars;
    }

    // Whether the toolbar's button `key` is on show and can be pressed.
    static bool Pressable(ui::Toolbar& bar, const QString& key)
    {
        const int index = bar.ButtonIndex(key);
        const QList<QAction*> actions = bar.actions();
        if (!bar.isVisible() || index < 1 || index > actions.size())
            return false;
        QWidget* button = bar.widgetForAction(actions[index - 1]);
        return button && button->isVisible() && button->isEnabled();
    }
};
