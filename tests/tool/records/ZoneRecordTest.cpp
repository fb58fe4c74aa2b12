/*
 * Exercises zone records through saving, reloading, adding and showing, mostly with the En740
 * variant. A test sets the modify flag, calls Save, Refresh or ZoneAdd, and then looks at the
 * outcome in several places at once: the row count of zoneinfo, the controller's collection, the
 * tree nodes, the grid cells and the flag itself. makeCurrent runs before these calls and gives
 * the controller whose collection the zones join.
 */
#include "ClsZoneInfoCh4600.h"
#include "ClsZoneInfoEn740.h"
#include "ClsZoneInfoVa310.h"
#include "FlexGrid.h"
#include "RecordsFixture.h"

namespace
{

class ZoneRecordTest : public RecordsTest
{
protected:
    // The flag defaults to 0, the state in which Save writes nothing. The number is part of the
    // description, so that two zones of one test differ in their text too.
    std::shared_ptr<ClsZoneInfo> zone(int number, int flag = 0)
    {
        auto z = std::make_shared<ClsZoneInfoEn740>();
        z->SetControllerID(1);
        z->SetZoneNumber(number);
        z->SetDescription(QStringLiteral("分区%1").arg(number));
        z->SetModifyFlag(flag);
        return z;
    }
    // Keeps the order in which the collection is walked and sorts nothing, so a wrongly placed
    // zone shows up in the comparison.
    std::vector<int> zoneOrder(ClsControlInfo& c)
    {
        std::vector<int> out;
        for (const auto& z : c.zones())
            out.push_back(z->ZoneNumber());
        return out;
    }
};

TEST_F(ZoneRecordTest, VariantDefaults)
{
    ClsZoneInfoVa310 z;
    EXPECT_EQ(z.BackColor(), 16777215);
    EXPECT_EQ(z.ForeColor(), 0);
    EXPECT_EQ(z.ControllerID(), 0);
    EXPECT_EQ(z.ZoneNumber(), 0);
    EXPECT_EQ(z.ModifyFlag(), 0);
    // The base class starts with background 0, so the white 16777215 (0xFFFFFF) above comes from
    // the variant.
    ClsZoneInfo bare;
    EXPECT_EQ(bare.BackColor(), 0);
}

TEST_F(ZoneRecordTest, SaveAndRefreshFlagRules)
{
    auto controller = makeCurrent(50);
    // With flag 0 Save reports success and still leaves the table empty.
    auto z = zone(5, 0);
    EXPECT_TRUE(z->Save());
    EXPECT_EQ(count("zoneinfo"), 0);

    // Flag 1 inserts the row, and success puts the flag back to 0. The later Save with flag 2
    // changes that same row, which is why the count stays at 1.
    z->SetModifyFlag(1);
    z->SetBackColor(255);
    ASSERT_TRUE(z->Save());
    EXPECT_EQ(z->ModifyFlag(), 0);
    z->SetModifyFlag(2);
    z->SetDescription(QStringLiteral("大厅"));
    ASSERT_TRUE(z->Save());
    EXPECT_EQ(count("zoneinfo"), 1);

    EXPECT_FALSE(z->Refresh()); // flag 0: nothing read
    // The row exists by now, yet flag 1 is refused as well; of the flags tried here just 2 reads
    // it.
    z->SetModifyFlag(1);
    EXPECT_FALSE(z->Refresh());
    z->SetModifyFlag(2);
    // The stored text is overwritten in memory first, so its return proves that Refresh read the
    // row.
    z->SetDescription(QStringLiteral("x"));
    ASSERT_TRUE(z->Refresh());
    EXPECT_EQ(z->Description(), QStringLiteral("大厅"));
    EXPECT_EQ(z->BackColor(), 255);
    EXPECT_EQ(z->ModifyFlag(), 0);

    // Zone 9 was never saved. A Refresh that finds no row must leave the flag at 2.
    auto gone = zone(9, 2);
    EXPECT_FALSE(gone->Refresh());
    EXPECT_EQ(gone->ModifyFlag(), 2);

    // Deleted, with and without a row: out of the collection, flag stays 3.
    controller->zones().Add(z, NumberKey(5));
    controller->zones().Add(gone, NumberKey(9));
    z->SetModifyFlag(3);
    gone->SetModifyFlag(3);
    EXPECT_TRUE(z->Save());
    EXPECT_TRUE(gone->Save());
    EXPECT_EQ(count("zoneinfo"), 0);
    EXPECT_EQ(controller->zones().Count(), 0);
    EXPECT_EQ(z->ModifyFlag(), 3);
}

TEST_F(ZoneRecordTest, FailedWriteKeepsTheFlag)
{
    makeCurrent(50);
    // The flag must survive a failed write, or the record would look saved and a later Save would
    // skip it.
    failWritesOf("zoneinfo");
    auto z = zone(1, 1);
    EXPECT_FALSE(z->Save());
    EXPECT_EQ(z->ModifyFlag(), 1);
    EXPECT_TRUE(FrmMsgBox::Text().startsWith(QStringLiteral("数据库错误:")));
}

TEST_F(ZoneRecordTest, ZoneAddWithoutBaddOnlyAddsTheTreeNode)
{
    auto controller = makeCurrent(50);
    // The row is selected beforehand because ZoneAdd takes no row argument.
    ui::FlexGrid grid;
    grid.SetRows(3);
    grid.SetCols(5);
    grid.SetRow(1);
    auto z = zone(7);
    ASSERT_TRUE(z->ZoneAdd(&grid, false));
    // An empty cell yields an empty string, while a cell without a value would yield "?" and fail
    // the check.
    EXPECT_EQ(grid.TextMatrix(1, 0).value_or("?"), QString());
    EXPECT_EQ(z->ModifyFlag(), 0);
    EXPECT_FALSE(ModPublic::g_bModified);
    EXPECT_EQ(controller->zones().Count(), 0);
    ASSERT_EQ(views.zoneRoot->children.size(), 1u);
    const auto& node = views.zoneRoot->children[0];
    // The caption pads the number to three digits, but the key does not: 7 gives "007" in the text
    // and "ZONE7" in the key.
    EXPECT_EQ(node->text, QStringLiteral("分区 007"));
    EXPECT_EQ(node->key, QStringLiteral("key1ZONE7"));
    EXPECT_EQ(node->image, 6);
    EXPECT_EQ(node->tag->nodetype, QStringLiteral("ZONE"));
    EXPECT_TRUE(views.zoneRoot->sorted);

    // Three digits are a minimum width, so 1000 is not cut. The call also shows that a null grid
    // is accepted.
    auto big = zone(1000);
    ASSERT_TRUE(big->ZoneAdd(nullptr, false));
    EXPECT_EQ(views.zoneRoot->children.at(1)->text, QStringLiteral("分区 1000"));
}

TEST_F(ZoneRecordTest, NewZonesStandInNumberOrder)
{
    auto controller = makeCurrent(50);
    struct Step {
        int number;
        std::vector<int> order;
    };
    // The steps build on each other: the controller keeps the zones of the earlier ones, so their
    // sequence matters.
    const Step steps[] = {
        { 4, { 4 } },
        { 5, { 4, 5 } },
        { 0, { 0, 4, 5 } },
        { 2, { 0, 2, 4, 5 } }, // placed after the highest lower number, not only after number - 1
        { 9, { 0, 2, 4, 5, 9 } },
    };
    for (const Step& s : steps) {
        auto z = zone(s.number);
        ASSERT_TRUE(z->ZoneAdd(nullptr, true)) << s.number;
        EXPECT_EQ(zoneOrder(*controller), s.order) << s.number;
        EXPECT_EQ(z->ModifyFlag(), 1);
        EXPECT_EQ(z->ControllerID(), 1);
    }
    EXPECT_TRUE(ModPublic::g_bModified);

    // A number the controller has is refused before grid and tree.
    ui::FlexGrid grid;
    grid.SetRows(3);
    grid.SetCols(5);
    grid.SetRow(2);
    // Counted before the refused call, so that a node added for the twin would be noticed.
    const std::size_t nodes = views.zoneRoot->children.size();
    auto twin = zone(4);
    EXPECT_FALSE(twin->ZoneAdd(&grid, true));
    EXPECT_EQ(grid.TextMatrix(2, 0).value_or("?"), QString());
    EXPECT_EQ(twin->ModifyFlag(), 0);
    EXPECT_EQ(views.zoneRoot->children.size(), nodes);
}

TEST_F(ZoneRecordTest, GridRowShowsNumberColoursAndDescription)
{
    makeCurrent(50);
    struct Case {
        int fore;
        int back;
        int foreCellText;
        int backCellText;
    };
    // A colour cell writes its number in the complement of its background, 16777215 minus the
    // colour: 255 gives 16776960, and white gives 0.
    const Case cases[] = { { 0, 16777215, 16777215, 0 }, { 255, 0, 16776960, 16777215 } };
    // Both cases share one controller, so the number must move on; a repeated one would be
    // refused.
    int number = 1;
    for (const Case& c : cases) {
        ui::FlexGrid grid;
        grid.SetRows(3);
        grid.SetCols(5);
        grid.SetRow(1);
        auto z = zone(number++);
        z->SetForeColor(c.fore);
        z->SetBackColor(c.back);
        // Drops marks left by the previous case, so the final check sees those of this ZoneAdd
        // alone.
        views.marks.clear();
        ASSERT_TRUE(z->ZoneAdd(&grid, true));
        EXPECT_EQ(grid.TextMatrix(1, 0), QString::number(z->ZoneNumber()));
        EXPECT_EQ(grid.TextMatrix(1, 1), QString::number(c.fore));
        EXPECT_EQ(grid.TextMatrix(1, 2), QString::number(c.back));
        EXPECT_EQ(grid.TextMatrix(1, 3), z->Description());
        EXPECT_EQ(grid.TextMatrix(1, 4), z->Description());
        // Cell colours are read at the current cell, hence the column change before each pair of
        // checks.
        grid.SetCol(1);
        EXPECT_EQ(grid.CellBackColor(), c.fore);
        EXPECT_EQ(grid.CellForeColor(), c.foreCellText);
        grid.SetCol(2);
        EXPECT_EQ(grid.CellBackColor(), c.back);
        EXPECT_EQ(grid.CellForeColor(), c.backCellText);
        // The description column shows the zone's own pair of colours, not a complement.
        grid.SetCol(4);
        EXPECT_EQ(grid.CellBackColor(), c.back);
        EXPECT_EQ(grid.CellForeColor(), c.fore);
        EXPECT_EQ(views.marks, (std::vector<std::pair<int, bool>> { { 1, false } }));
    }
}

TEST_F(ZoneRecordTest, TransfersSucceedWithoutTrafficAndCompareOnlyMatchesDefaults)
{
    makeCurrent(50);
    std::vector<std::shared_ptr<ClsZoneInfo>> variants = { std::make_shared<ClsZoneInfoVa310>(),
        std::make_shared<ClsZoneInfoEn740>(), std::make_shared<ClsZoneInfoCh4600>() };
    for (const auto& z : variants) {
        EXPECT_TRUE(z->Upload());
        EXPECT_TRUE(z->Download());
        EXPECT_TRUE(z->Compare());
        // A changed number is enough to end the match with the defaults.
        z->SetZoneNumber(3);
        EXPECT_FALSE(z->Compare());
    }
    EXPECT_TRUE(takeCalls().empty());
    // The base class refuses both calls, so the successes above come from the variants.
    ClsZoneInfo bare;
    EXPECT_FALSE(bare.Upload());
    EXPECT_FALSE(bare.Compare());
}

} // namespace
