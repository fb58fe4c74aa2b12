// Escape in an editor placed over a cell of a family's grid takes the edit back: the number boxes of the
// device, multi-line and hand-key grids, the zone list and the device-type picker close, their cells show
// what they held before the editor was placed, nothing is marked modified, and the pane shown afresh from
// its records shows the same. Enter, and a press elsewhere, keep what was typed. Driven with presses on
// the cells and typed keys.
#include "ClsControlInfo.h"
#include "ComboBox.h"
#include "FamilyPanesFixture.h"
#include "FlexGrid.h"
#include "ImageCombo.h"
#include "MaskEdBox.h"

#include <QTest>
#include <gtest/gtest.h>

namespace
{
using namespace userinput;
using H = DriverHost;

// A grid of one family's controller (FamilyPanesFixture's project) and a cell of it.
struct Place {
    const char* name;
    int id;
    // The kind of its node in the controller tree; `panelNode` > 0: the pane has no node and is shown as
    // the tree routing shows it, for that node number.
    const char* kind;
    int panelNode;
    ui::FlexGrid* DriverHost::*grid;
    int row;
    int col;
};

class EscapeTakesTheEditBackTest : public FamilyPanesFixture
{
protected:
    void StartWithSecondZones()
    {
        QStringList extra;
        for (const Family& f : kFamilies)
            extra << Zone(f.id, 2, "二楼", 0x0000FF, 0x00FFFF);
        Start(extra);
        if (HasFatalFailure())
            return;
        ShowWindow();
    }

    ui::FlexGrid& Show(const Place& p)
    {
        if (p.panelNode > 0)
            ShowPane(p.id, p.kind, p.panelNode);
        else
            EXPECT_EQ(PressTreeNode(*m_main->TVController, NodeOfKind(p.id, QString::fromLatin1(p.kind))), QString());
        return *(m_main->*p.grid);
    }

    // The pane shown again from its records, after the controller's own node.
    ui::FlexGrid& ShowAfresh(const Place& p)
    {
        EXPECT_EQ(PressTreeNode(*m_main->TVController,
                      m_main->TVController->Node(QStringLiteral("key%1CONTROLLER%1").arg(p.id))),
            QString());
        return Show(p);
    }

    // The texts of every cell of row `row`.
    static QStringList RowTexts(ui::FlexGrid& grid, int row)
    {
        QStringList texts;
        for (int c = 0; c < grid.Cols(); ++c)
            texts << Cell(grid, row, c);
        return texts;
    }

    // The picture of cell (row, col) (the current cell moved there and back).
    static QImage CellImage(ui::FlexGrid& grid, int row, int col)
    {
        const int current = grid.Row();
        const int currentCol = grid.Col();
        grid.SetRow(row);
        grid.SetCol(col);
        const QImage image = grid.CellPicture().toImage();
        grid.SetRow(current);
        grid.SetCol(currentCol);
        return image;
    }

    // The back colours of the cells of row `row` (the current cell moved there and back).
    static QList<ui::VbColor> RowColours(ui::FlexGrid& grid, int row)
    {
        const int current = grid.Row();
        const int col = grid.Col();
        QList<ui::VbColor> colours;
        grid.SetRow(row);
        for (int c = 1; c < grid.Cols(); ++c) {
            grid.SetCol(c);
            colours << grid.CellBackColor();
        }
        grid.SetRow(current);
        grid.SetCol(col);
        return colours;
    }
};
} // namespace

// The number boxes: the property of a device and of a multi-line point (a type of 10 or less), and the
// loop, panel and key numbers of a TS4600 key, which move the key and the device bound to it.
TEST_F(EscapeTakesTheEditBackTest, EscapeInANumberBoxTakesTheTypedNumberBack)
{
    StartWithSecondZones();
    if (HasFatalFailure())
        return;
    struct Case {
        Place place;
        ui::MaskEdBox* DriverHost::*box;
        const char* typed;
    };
    const Case cases[] = {
        { { "740 device property", 1, "LOOP", 0, &H::MSFGridDevicesDetail, 1, 5 }, &H::MebDevicesDetailCtrl, "3" },
        { { "4600 device property", 2, "LOOP", 0, &H::MSFGridDevicesDetail, 2, 5 }, &H::MebDevicesDetailCtrl, "3" },
        { { "310 device property", 3, "LOOP", 0, &H::MSFGridDevicesDetail, 1, 5 }, &H::MebDevicesDetailCtrl, "3" },
        { { "NB4600 device property", 5, "LOOP", 0, &H::MSFGridDevicesDetail, 3, 5 }, &H::MebDevicesDetailCtrl,
            "3" },
        { { "740 multi-line property", 1, "MULTIKZ", 0, &H::MSFGridMultiKzDetail, 1, 6 }, &H::MebMultiKzDetailCtrl,
            "2" },
        { { "310 multi-line property", 3, "MULTIKZ", 0, &H::MSFGridMultiKzDetail, 1, 6 }, &H::MebMultiKzDetailCtrl,
            "2" },
        { { "TS4600 key number", 4, "HANDKEYS", 11, &H::MSFGridHandKeyDetail, 1, 3 }, &H::MebHandKeyDetailCtrl,
            "7" },
        { { "TS4600 key panel", 4, "HANDKEYS", 11, &H::MSFGridHandKeyDetail, 2, 2 }, &H::MebHandKeyDetailCtrl,
            "3" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place.name);
        ui::FlexGrid& grid = Show(c.place);
        ui::MaskEdBox& box = *(m_main->*c.box);
        const QStringList before = RowTexts(grid, c.place.row);
        ModPublic::g_bModified = false;
        ASSERT_TRUE(ClickCell(grid, c.place.row, c.place.col));
        ASSERT_TRUE(box.isVisible());
        EXPECT_EQ(ReplaceText(&box, QString::fromLatin1(c.typed)), QString());
        ASSERT_EQ(Cell(grid, c.place.row, c.place.col), QString::fromLatin1(c.typed));
        QTest::keyClick(&box, Qt::Key_Escape);
        EXPECT_FALSE(box.isVisible());
        EXPECT_EQ(RowTexts(grid, c.place.row), before);
        EXPECT_FALSE(ModPublic::g_bModified);
        EXPECT_EQ(RowTexts(ShowAfresh(c.place), c.place.row), before);

        // Enter keeps the number typed.
        ui::FlexGrid& shown = Show(c.place);
        ASSERT_TRUE(ClickCell(shown, c.place.row, c.place.col));
        EXPECT_EQ(ReplaceText(&box, QString::fromLatin1(c.typed)), QString());
        QTest::keyClick(&box, Qt::Key_Return);
        EXPECT_EQ(Cell(ShowAfresh(c.place), c.place.row, c.place.col), QString::fromLatin1(c.typed));
        EXPECT_TRUE(ModPublic::g_bModified);
    }
}

// The zone list of the device grid, in every family: a zone picked and then Escape leaves the device in
// its zone, the row in that zone's colours, and the project unmodified.
TEST_F(EscapeTakesTheEditBackTest, EscapeInTheZoneListTakesThePickBack)
{
    StartWithSecondZones();
    if (HasFatalFailure())
        return;
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(f.name);
        const Place place { f.name, f.id, "LOOP", 0, &H::MSFGridDevicesDetail, 2, 3 };
        ui::FlexGrid& grid = Show(place);
        ui::ComboBox& zones = *m_main->CmbDevicesDetailZones;
        const QStringList before = RowTexts(grid, place.row);
        const QList<ui::VbColor> colours = RowColours(grid, place.row);
        ModPublic::g_bModified = false;
        ASSERT_TRUE(ClickCell(grid, place.row, place.col));
        ASSERT_TRUE(zones.isVisible());
        QString second;
        for (int i = 0; i < zones.ListCount(); ++i)
            if (zones.List(i).startsWith(QStringLiteral("002")))
                second = zones.List(i);
        ASSERT_FALSE(second.isEmpty());
        EXPECT_EQ(PickComboItem(zones, second), QString());
        ASSERT_EQ(Cell(grid, place.row, place.col), second);
        ASSERT_NE(RowColours(grid, place.row), colours);
        QTest::keyClick(&zones, Qt::Key_Escape);
        EXPECT_FALSE(zones.isVisible());
        EXPECT_EQ(RowTexts(grid, place.row), before);
        EXPECT_EQ(RowColours(grid, place.row), colours);
        EXPECT_FALSE(ModPublic::g_bModified);
        ui::FlexGrid& again = ShowAfresh(place);
        EXPECT_EQ(RowTexts(again, place.row), before);
        EXPECT_EQ(RowColours(again, place.row), colours);
    }
}

// The device-type picker of the device grid, in every family, and of the multi-line grids: Escape takes
// back every type picked since the picker was placed (the row's cells and icon, the records, the project's
// modified flag) and closes the picker; Escape before any pick only closes it. Enter keeps the type picked
// and closes the picker too.
TEST_F(EscapeTakesTheEditBackTest, EscapeInTheTypePickerTakesThePicksBack)
{
    StartWithSecondZones();
    if (HasFatalFailure())
        return;
    struct Case {
        Place place;
        ui::ImageCombo* DriverHost::*picker;
    };
    const Case cases[] = {
        { { "740 device", 1, "LOOP", 0, &H::MSFGridDevicesDetail, 2, 4 }, &H::ImgCmbDevicesDetailDevType },
        { { "4600 device", 2, "LOOP", 0, &H::MSFGridDevicesDetail, 2, 4 }, &H::ImgCmbDevicesDetailDevType },
        { { "310 device", 3, "LOOP", 0, &H::MSFGridDevicesDetail, 2, 4 }, &H::ImgCmbDevicesDetailDevType },
        { { "TS4600 device", 4, "LOOP", 0, &H::MSFGridDevicesDetail, 2, 4 }, &H::ImgCmbDevicesDetailDevType },
        { { "NB4600 device", 5, "LOOP", 0, &H::MSFGridDevicesDetail, 2, 4 }, &H::ImgCmbDevicesDetailDevType },
        { { "740 multi-line point", 1, "MULTIKZ", 0, &H::MSFGridMultiKzDetail, 1, 4 }, &H::ImgCmbMultiKzDevType },
        { { "310 multi-line point", 3, "MULTIKZ", 0, &H::MSFGridMultiKzDetail, 1, 4 }, &H::ImgCmbMultiKzDevType },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.place.name);
        const int row = c.place.row;
        const int col = c.place.col;
        ui::FlexGrid& grid = Show(c.place);
        ui::ImageCombo& picker = *(m_main->*c.picker);
        const QStringList before = RowTexts(grid, row);
        const QImage icon = CellImage(grid, row, col);
        ModPublic::g_bModified = false;

        // Escape before any pick: the picker closes, nothing changes.
        ASSERT_TRUE(ClickCell(grid, row, col));
        ASSERT_TRUE(picker.isVisible());
        QTest::keyClick(&picker, Qt::Key_Escape);
        EXPECT_FALSE(picker.isVisible());
        EXPECT_EQ(RowTexts(grid, row), before);
        EXPECT_FALSE(ModPublic::g_bModified);

        // Two types picked, then Escape: the row, its icon and its record are as before.
        ASSERT_TRUE(ClickCell(grid, row, col));
        ASSERT_TRUE(picker.isVisible());
        QStringList others;
        for (int i = 1; i <= picker.ComboCount(); ++i)
            if (picker.ItemText(i).left(2) != before.at(col).left(2)
                && !picker.ItemText(i).startsWith(QLatin1String("00")))
                others << picker.ItemText(i);
        ASSERT_GE(others.size(), 2);
        EXPECT_EQ(PickComboItem(picker, others.at(0)), QString());
        EXPECT_EQ(PickComboItem(picker, others.at(1)), QString());
        ASSERT_EQ(Cell(grid, row, col), others.at(1));
        ASSERT_TRUE(ModPublic::g_bModified);
        QTest::keyClick(&picker, Qt::Key_Escape);
        EXPECT_FALSE(picker.isVisible());
        EXPECT_EQ(RowTexts(grid, row), before);
        EXPECT_EQ(CellImage(grid, row, col), icon);
        EXPECT_FALSE(ModPublic::g_bModified);
        ui::FlexGrid& again = ShowAfresh(c.place);
        EXPECT_EQ(RowTexts(again, row), before);
        EXPECT_EQ(CellImage(again, row, col), icon);

        // Enter keeps the type picked and closes the picker.
        ui::FlexGrid& shown = Show(c.place);
        ASSERT_TRUE(ClickCell(shown, row, col));
        EXPECT_EQ(PickComboItem(picker, others.at(0)), QString());
        QTest::keyClick(&picker, Qt::Key_Return);
        EXPECT_FALSE(picker.isVisible());
        EXPECT_TRUE(ModPublic::g_bModified);
        EXPECT_EQ(Cell(ShowAfresh(c.place), row, col), others.at(0));
    }
}
