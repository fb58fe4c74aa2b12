// The hidden choosers of the broadcast and telephone panes, as each family's view leaves them once the
// user clicks a panel's node: the loop editor shows the panel's loop among "1".."99", the property
// editor offers "0" and "1", and the type picker holds the catalogue's last entry and the pane's entry,
// named by the catalogue or the new standard as the family's controller type says.
#include "ClsControlInfo.h"
#include "ComboBox.h"
#include "FamilyPanesFixture.h"
#include "FlexGrid.h"
#include "ImageCombo.h"
#include "LoadedController.h"

#include <gtest/gtest.h>
#include <utility>

namespace
{
class BroadCastPaneEditorsTest : public FamilyPanesFixture
{
};

TEST_F(BroadCastPaneEditorsTest, ClickingAPanelFillsItsLoopPropertyAndTypeChoosers)
{
    // Controllers beside the fixture's: a 250 with its panels on loop 2, a 290 with them on loop 3 and
    // a 220 (the 310 family's panels are all on loop 1). Only the new-standard types load panels; the
    // last two are then taken back to the older standard (190, 20) as the controller page does, their
    // panels kept.
    Start({ TypeNames(12, "旧广播", "新广播"), TypeNames(14, "旧电话", "新电话"), TypeNames(99, "旧九九", "新九九"),
        Controller(6, 250, 6), Loop(6, 2), BroadCastKey(6, 2, 1, 1, 12), BroadCastKey(6, 2, 2, 1, 14),
        Controller(7, 290, 7), Loop(7, 1), Loop(7, 3), BroadCastKey(7, 3, 1, 1, 12), BroadCastKey(7, 3, 2, 1, 14),
        Controller(8, 220, 8), Loop(8, 1), BroadCastKey(8, 1, 1, 1, 12), BroadCastKey(8, 1, 2, 1, 14) });
    if (HasFatalFailure())
        return;
    for (const auto& [id, olderType] : { std::pair { 7, 190 }, std::pair { 8, 20 } }) {
        const std::shared_ptr<ClsControlInfo> controller = LoadedController<ClsControlInfo>(id);
        ASSERT_NE(controller, nullptr) << id;
        controller->SetControllerType(olderType);
    }
    struct Case {
        int id;
        int type;
        const char* loop; // the loop editor's text
        bool catalogueNames; // the picker names types by their catalogue names
    };
    const Case cases[] = {
        { 1, 255, "1", true }, // the 740 family's picker names them so on every type
        { 6, 250, "2", true },
        { 7, 190, "3", true },
        { 2, 290, "1", false },
        { 8, 20, "1", true },
        { 3, 220, "1", false },
    };
    struct Pane {
        const char* kind;
        ui::ComboBox* loops;
        ui::ComboBox* properties;
        ui::ImageCombo* picker;
        ui::ComboBox* description;
        const char* oldName;
        const char* newName;
        int type;
    };
    const Pane panes[] = {
        { "BROADCAST", m_main->CmbBroadCastDetailLoop, m_main->CmbBroadCastDetailProp,
            m_main->ImgCmbBroadCastDevType, m_main->CmbBroadCastDetailDescription, "旧广播", "新广播", 12 },
        { "TELEPHONE", m_main->CmbTelDetailLoop, m_main->CmbTelDetailProp, m_main->ImgCmbTelDevType,
            m_main->CmbTelDetailDescription, "旧电话", "新电话", 14 },
    };
    for (const Case& c : cases) {
        for (const Pane& p : panes) {
            SCOPED_TRACE(testing::Message() << c.type << " " << p.kind);
            ASSERT_EQ(LoadedController<ClsControlInfo>(c.id)->ControllerType(), c.type);
            ASSERT_TRUE(p.loops && p.properties && p.picker && p.description);
            ui::TreeNode* node = NodeOfKind(c.id, QString::fromLatin1(p.kind));
            ASSERT_NE(node, nullptr);
            ASSERT_EQ(userinput::PressTreeNode(*m_main->TVController, node), QString());
            ASSERT_EQ(ModPublic::g_curContainer, QString::fromLatin1(p.kind));

            EXPECT_EQ(p.loops->Text(), QString::fromLatin1(c.loop));
            EXPECT_TRUE(p.loops->isEnabled());
            ASSERT_EQ(p.loops->ListCount(), 99);
            for (int i = 0; i < 99; ++i)
                EXPECT_EQ(p.loops->List(i), QString::number(i + 1)) << i;

            ASSERT_EQ(p.properties->ListCount(), 2);
            EXPECT_EQ(p.properties->List(0), QStringLiteral("0"));
            EXPECT_EQ(p.properties->List(1), QStringLiteral("1"));

            ASSERT_EQ(p.picker->ComboCount(), 2);
            EXPECT_EQ(p.picker->ItemKey(1), QStringLiteral("key99-旧九九"));
            EXPECT_EQ(p.picker->ItemText(1), c.catalogueNames ? QStringLiteral("99-旧九九") : QStringLiteral("99-新九九"));
            const QString code = QString::number(p.type);
            EXPECT_EQ(p.picker->ItemKey(2), QStringLiteral("key") + code + QStringLiteral("-") + QString::fromUtf8(p.oldName));
            EXPECT_EQ(p.picker->ItemText(2),
                code + QStringLiteral("-") + QString::fromUtf8(c.catalogueNames ? p.oldName : p.newName));
            // The grid's type cells keep the catalogue name whatever the picker shows.
            const ui::FlexGrid* grid = p.type == 12 ? m_main->MSFGridBroadCastDetail : m_main->MSFGridTelDetail;
            EXPECT_EQ(grid->TextMatrix(1, 4).value_or(QString()), code + QStringLiteral("-") + QString::fromUtf8(p.oldName));

            // None of them is ever placed over a cell.
            EXPECT_TRUE(p.loops->isHidden());
            EXPECT_TRUE(p.properties->isHidden());
            EXPECT_TRUE(p.picker->isHidden());
            EXPECT_TRUE(p.description->isHidden());
        }
    }
}
} // namespace
