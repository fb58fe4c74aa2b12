// The NB4600's in-place editing in the started main window, driven as a user does: presses on the
// cells, picks from the lists and typed keys. Gas types are picked as the panel's code and held as
// 200 + it; the property list is "1" / "2-Pulse"; descriptions keep 7 characters (36 for hand keys); a
// device taken out of every zone gets its default code back; a placement alone changes nothing.
#include "ClsDevInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsZoneInfo.h"
#include "ComboBox.h"
#include "ImageCombo.h"
#include "NB4600PanesFixture.h"
#include "UserInput.h"

namespace
{
using namespace userinput;

class NB4600EditingTest : public NB4600PanesFixture
{
protected:
    ui::FlexGrid& ShowLoop()
    {
        ShowGas(QStringLiteral("DEVICES"), QStringLiteral("LOOP"), 1);
        ModPublic::g_bModified = false;
        return *m_main->MSFGridDevicesDetail;
    }
    void StartShown()
    {
        StartGas();
        m_main->resize(1400, 900);
        m_main->show();
        ModPublic::g_bModified = false;
    }
};
} // namespace

TEST_F(NB4600EditingTest, TypePickGivesTheSelectionTwoHundredPlusThePanelsCode)
{
    StartShown();
    ui::FlexGrid& grid = ShowLoop();
    ASSERT_TRUE(SelectRows(grid, 1, 2, 4));
    ui::ImageCombo& picker = *m_main->ImgCmbDevicesDetailDevType;
    ASSERT_TRUE(picker.isVisible());
    // Placing the picker on a row changes nothing.
    EXPECT_EQ(Device(1, 1).ModifyFlag(), 0);
    EXPECT_FALSE(ModPublic::g_bModified);
    EXPECT_EQ(PickComboItem(picker, QStringLiteral("05-电磁阀")), QString());
    for (int r : { 1, 2 }) {
        SCOPED_TRACE(r);
        EXPECT_EQ(grid.TextMatrix(r, 4), QStringLiteral("05-电磁阀"));
        EXPECT_EQ(Device(1, r).DeviceType(), 205);
        EXPECT_EQ(Device(1, r).DeviceTypeName(), QStringLiteral("电磁阀"));
        EXPECT_EQ(Device(1, r).ModifyFlag(), RecordState::kModified);
    }
    EXPECT_EQ(Device(1, 2).DevProperty(), 0); // the property stays
    EXPECT_EQ(Device(1, 3).DeviceType(), 205);
    EXPECT_EQ(Device(1, 4).DeviceType(), 201);
    EXPECT_TRUE(ModPublic::g_bModified);
}

// The zone view's grid takes no edits.
TEST_F(NB4600EditingTest, ZoneViewPlacesNoEditor)
{
    StartShown();
    ShowGas(QStringLiteral("ZONE"), QStringLiteral("ZONE"), 5);
    ui::FlexGrid& grid = *m_main->MSFGridDevicesDetail;
    ASSERT_TRUE(ClickCell(grid, 1, 6));
    EXPECT_FALSE(m_main->CmbDevicesDetailDescription->isVisible());
    ASSERT_TRUE(ClickCell(grid, 1, 4));
    EXPECT_FALSE(m_main->ImgCmbDevicesDetailDevType->isVisible());
    EXPECT_FALSE(ModPublic::g_bModified);
}
