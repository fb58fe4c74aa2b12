// A 7400 new-standard controller (record 3, address 7) with broadcast and telephone panels, loaded by
// the real 740 driver into a real main window (constructed, not started) over a project database in a
// temporary program folder:
//   loop 1: panel 1 broadcast (keys 1-90), panel 2 telephone (keys 1-90);
//   loop 2: panel 1 broadcast (keys 1-90).
// Every key holds "000000" unless a test's extra codes say otherwise. Dialogs go through a scripted
// prompter; the module state the driver and the window leave is cleared afterwards.
#pragma once

#include "ClsBroadCast.h"
#include "ClsControlInfoEn740.h"
#include "ClsDatabase.h"
#include "ClsLoopInfo.h"
#include "ClsNodeType.h"
#include "CommandDisplay.h"
#include "FlexGrid.h"
#include "FrmMain.h"
#include "FrmMsgBox.h"
#include "ModPublic.h"
#include "PanelContext.h"
#include "ProgressBar.h"
#include "ProjectWindowFixture.h"
#include "Recordset.h"
#include "StatusBar.h"
#include "TreeView.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <ostream>
#include <tuple>

// Failure messages show texts as text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace broadcast_test
{

constexpr int kControllerId = 3;
constexpr int kAddress = 7;
constexpr int kKeys = 90;
const QString kNoDevice = QStringLiteral("000000");

// (loop, panel, key) -> device code stored instead of "000000".
using Codes = std::map<std::tuple<int, int, int>, QString>;

class BroadCastPaneFixture : public ProjectWindowFixture
{
protected:
    void SetUp() override
    {
        ProjectWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        AddRoot(*m_main->TVController, false);
        RecordDisplayHistory();
    }

    void ReleaseController() override { m_driver.reset(); }

    // The controller row, its loops and the three panels, then the driver loads it.
    void Load(const Codes& codes = {})
    {
        Exec(QStringLiteral("insert into controllerinfo (ControllerID, ID, ControllerType, Principle, "
                            "ControllerName, StartZone) values (?, ?, 150, 1, '主机', 1)"),
            { kControllerId, kAddress });
        for (int loop : { 1, 2 })
            Exec(QStringLiteral(
                     "insert into loopinfo (ControllerID, LoopNumber, Description) values (?, ?, '')"),
                { kControllerId, loop });
        const int panels[][3] = { { 1, 1, 12 }, { 1, 2, 14 }, { 2, 1, 12 } };
        for (const auto& [loop, panel, type] : panels)
            for (int key = 1; key <= kKeys; ++key) {
                const auto code = codes.find({ loop, panel, key });
                Exec(QStringLiteral("insert into BroadCastinfo (ControllerID, LoopNumber, PanelNo, KeyNo, "
                                    "BroadCastType, BroadCastNumber) values (?, ?, ?, ?, ?, ?)"),
                    { kControllerId, loop, panel, key, type,
                        code == codes.end() ? kNoDevice : code->second });
            }
        if (m_beforeLoad)
            m_beforeLoad();
        m_driver = LoadController<ClsControlInfoEn740>(kControllerId);
    }

    ClsLoopInfo& LoopOf(int loop) { return **m_driver->loops().Item(NumberKey(loop)); }
    BroadCastPanel& PanelOf(int loop, int panel) { return **LoopOf(loop).BroadCasts().Item(panel); }
    ClsBroadCast& KeyOf(int loop, int panel, int key) { return **PanelOf(loop, panel).Item(NumberKey(key)); }

    // The node of a panel in the controller tree, or nullptr.
    ui::TreeNode* PanelNode(const QString& kind, int loop, int panel)
    {
        for (ui::TreeNode* node : m_main->TVController->NodesInOrder()) {
            const auto* tag = std::any_cast<std::shared_ptr<ClsNodeType>>(&node->Tag);
            if (tag && *tag && (*tag)->nodetype == kind && (*tag)->number == loop * 10 + panel)
                return node;
        }
        return nullptr;
    }

    // Shows a panel's pane as a click on its node does.
    ui::FlexGrid& Show(const QString& kind, int loop, int panel)
    {
        ui::TreeNode* node = PanelNode(kind, loop, panel);
        std::shared_ptr<ClsNodeType> tag;
        if (node) {
            m_main->TVController->SetSelectedItem(node);
            tag = *std::any_cast<std::shared_ptr<ClsNodeType>>(&node->Tag);
        } else {
            tag = std::make_shared<ClsNodeType>();
            tag->SetNodeType(kind, m_driver, static_cast<std::int16_t>(loop * 10 + panel));
        }
        m_driver->SetContainer(kind, tag);
        return kind == QStringLiteral("TELEPHONE") ? *m_main->MSFGridTelDetail
                                                   : *m_main->MSFGridBroadCastDetail;
    }

    void Click(const QString& key, const QString& kind)
    {
        m_driver->TLBButtonClickAdd(key,
            kind == QStringLiteral("TELEPHONE") ? QStringLiteral("TLBTelephoneDetail")
                                                : QStringLiteral("TLBBroadCastDetail"));
    }

    static int CountRows(const QString& where, const QVariantList& params)
    {
        return Count(QStringLiteral("select * from BroadCastinfo where ") + where, params);
    }
    static QString StoredCode(int loop, int panel, int key)
    {
        return Value(
            QStringLiteral("select * from BroadCastinfo where controllerid = ? and LoopNumber = ? and "
                           "PanelNo = ? and KeyNo = ?"),
            QStringLiteral("BroadCastNumber"), { kControllerId, loop, panel, key })
            .toString();
    }

    // The message window's lines, newest first.
    static QStringList Lines() { return FrmMsgBox::Text().split(QStringLiteral("\r\n"), Qt::SkipEmptyParts); }

    std::shared_ptr<ClsControlInfoEn740> m_driver;
    // Runs on the stored rows just before the driver loads them.
    std::function<void()> m_beforeLoad;
};

} // namespace broadcast_test
