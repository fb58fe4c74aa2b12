#include "BlockEdit.h"
#include "CloseBox.h"
#include "DeviceTestData.h"
#include "FrmMenuOpt.h"

#include "ClsEquationInfo.h"
#include "ComboBox.h"
#include "CommandButton.h"
#include "MaskEdBox.h"

#include <QTest>

namespace
{
QStringList RunOf(BlockEdit::Mode mode, std::int64_t start, int from, int to, const QStringList& cells)
{
    QStringList out;
    for (const QString& old : cells)
        out << BlockEdit::Replace(old, from, to, BlockEdit::Step(mode, start, to - from + 1));
    return out;
}

TEST(BlockEditRules, RangesAndRunningValues)
{
    using M = BlockEdit::Mode;
    EXPECT_EQ(BlockEdit::Replace(QStringLiteral("12345678"), 3, 4, 7), QStringLiteral("12075678"));
    EXPECT_EQ(BlockEdit::Replace(QStringLiteral("12"), 4, 6, 5), QStringLiteral("12005"));
    EXPECT_EQ(RunOf(M::Equal, 7, 3, 4, { "12345678", "99999999" }), QStringList({ "12075678", "99079999" }));
    EXPECT_EQ(RunOf(M::Up, 998, 1, 3, { "000", "000", "000", "000" }), QStringList({ "998", "999", "999", "999" }));
    EXPECT_EQ(RunOf(M::Down, 2, 1, 3, { "x", "x", "x", "x", "x" }), QStringList({ "002", "001", "000", "000", "000" }));
    EXPECT_EQ(BlockEdit::ModeOf(QStringLiteral("递增")), M::Up);
    EXPECT_EQ(BlockEdit::ModeOf(QStringLiteral("递减")), M::Down);
    EXPECT_EQ(BlockEdit::ModeOf(QStringLiteral("相等")), M::Equal);
    EXPECT_EQ(BlockEdit::StartValue(QString()), 0);
    EXPECT_EQ(BlockEdit::StartValue(QStringLiteral("1_3")), 0);
    EXPECT_EQ(BlockEdit::StartValue(QStringLiteral("012")), 12);
    // Ranges of ten and more digits count within 64 bits.
    EXPECT_EQ(RunOf(M::Up, 9999999999LL, 1, 10, { "", "" }), QStringList({ "9999999999", "9999999999" }));
}

class FrmMenuOptTest : public DeviceTestData
{
protected:
    void TearDown() override
    {
        FrmMenuOpt::OnShown() = nullptr;
        DeviceTestData::TearDown();
    }
    // Opens the editor on `grid` at (row, col), lets `drive` work the dialog.
    void Open(int row, int col, const std::function<void(FrmMenuOpt&)>& drive)
    {
        FrmMenuOpt::SetMsf(grid, row, col);
        bool shown = false;
        FrmMenuOpt::OnShown() = [&](FrmMenuOpt& d) {
            shown = true;
            drive(d);
            if (d.isVisible())
                d.reject();
        };
        FrmMenuOpt::ShowModal(nullptr);
        EXPECT_TRUE(shown);
    }
    static void Choose(ui::ComboBox& combo, const QString& text)
    {
        ASSERT_TRUE(combo.pickItem(combo.findText(text)));
    }
    // The user clicks into the start box and types over its places.
    static void TypeStart(FrmMenuOpt& d, const QString& digits)
    {
        d.MaskEdBoxVal->setFocus();
        d.MaskEdBoxVal->setCursorPosition(0);
        QTest::keyClicks(d.MaskEdBoxVal, digits);
    }
    void SelectRun(int from, int to)
    {
        grid.SetRow(from);
        grid.SetCol(1);
        grid.SetRowSel(to);
    }
    ui::FlexGrid grid;
};

TEST_F(FrmMenuOptTest, OpensOnTheCurrentCellAndKeepsTheRangeOrdered)
{
    FillGrid(grid, 2, { "1\tabc", "2\t12345678901" });
    grid.SetRow(1);
    grid.SetCol(1);
    Open(1, 1, [&](FrmMenuOpt& d) {
        EXPECT_EQ(d.CmbFrom->ListCount(), 3);
        EXPECT_EQ(d.CmbFrom->Text(), QStringLiteral("1"));
        EXPECT_EQ(d.CmbTo->Text(), QStringLiteral("1"));
        EXPECT_EQ(d.CmbMode->Text(), QStringLiteral("递增"));
    });
    grid.SetRow(2);
    Open(2, 1, [&](FrmMenuOpt& d) {
        EXPECT_EQ(d.CmbTo->Text(), QStringLiteral("6"));
        Choose(*d.CmbTo, QStringLiteral("10"));
        Choose(*d.CmbFrom, QStringLiteral("9"));
        EXPECT_EQ(d.CmbTo->Text(), QStringLiteral("10"));
        Choose(*d.CmbFrom, QStringLiteral("7"));
        Choose(*d.CmbTo, QStringLiteral("5"));
        EXPECT_EQ(d.CmbTo->Text(), QStringLiteral("7"));
        EXPECT_EQ(d.MaskEdBoxVal->Text(), QStringLiteral("7"));
    });
}

// A code column keeps its six places whatever the grid's current cell holds: a longer current cell (a
// description) offers no position past the code, so the written code stays six digits; the equation
// pane offers the whole current cell.
TEST_F(FrmMenuOptTest, CodeColumnRangeStaysWithinTheCode)
{
    auto c = Controller(1, 50);
    ModPublic::g_curController = c;
    auto loop = Loop(*c, 1);
    auto device = Device(*loop, 1, QStringLiteral("123456"), 3);
    ModPublic::g_curLoop = loop;
    FillGrid(grid, 3, { "1\t123456\t一层大厅东侧走廊" });
    struct Case {
        const char* pane;
        int positions;
    };
    for (const Case& k : { Case { "DEVICES", 6 }, Case { "REPEATERS", 6 }, Case { "EQUATIONS", 8 } }) {
        ModPublic::g_curContainer = QString::fromLatin1(k.pane);
        grid.SetRow(1);
        grid.SetCol(2); // the description was clicked last
        Open(1, 1, [&](FrmMenuOpt& d) { EXPECT_EQ(d.CmbTo->ListCount(), k.positions) << k.pane; });
    }
    ModPublic::g_curContainer = QStringLiteral("DEVICES");
    grid.SetRow(1);
    grid.SetCol(2);
    Open(1, 1, [&](FrmMenuOpt& d) {
        Choose(*d.CmbFrom, QStringLiteral("5"));
        EXPECT_EQ(d.CmbFrom->findText(QStringLiteral("7")), -1);
        Choose(*d.CmbTo, QStringLiteral("6"));
        TypeStart(d, QStringLiteral("78"));
        QTest::mouseClick(d.CmdOk, Qt::LeftButton);
    });
    EXPECT_EQ(Cell(grid, 1, 1), QStringLiteral("123478"));
    EXPECT_EQ(device->DeviceNumber(), QStringLiteral("123478"));
}

TEST_F(FrmMenuOptTest, DeviceRunWrittenThroughSkippingRowsWithoutNumber)
{
    auto c = Controller(1, 50);
    ModPublic::g_curController = c;
    auto loop = Loop(*c, 1);
    for (int i = 1; i <= 4; ++i)
        Device(*loop, i, QStringLiteral("000000"), 3);
    (*loop->Devices().Item(4))->SetModifyFlag(1);
    ModPublic::g_curLoop = loop;
    ModPublic::g_curContainer = QStringLiteral("DEVICES");
    FillGrid(grid, 2, { "1\t000000", "2\t000000", "\t000000", "4\t000000", "5\t000000" });
    // Selected upward: numbered from the current row up.
    SelectRun(4, 1);
    Open(4, 1, [&](FrmMenuOpt& d) {
        Choose(*d.CmbFrom, QStringLiteral("5"));
        Choose(*d.CmbTo, QStringLiteral("6"));
        TypeStart(d, QStringLiteral("41"));
        Choose(*d.CmbMode, QStringLiteral("递增"));
        QTest::mouseClick(d.CmdOk, Qt::LeftButton);
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(Column(grid, 1), QStringList({ "000043", "000042", "000000", "000041", "000000" }));
    EXPECT_EQ((*loop->Devices().Item(2))->DeviceNumber(), QStringLiteral("000042"));
    EXPECT_EQ((*loop->Devices().Item(2))->ModifyFlag(), 2);
    EXPECT_EQ((*loop->Devices().Item(4))->ModifyFlag(), 1);
    EXPECT_TRUE(grid.Redraw());
    EXPECT_TRUE(ModPublic::g_bModified);

    // "取消", Escape and the close box change nothing, also with a start value typed in.
    std::vector<userinput::UserClose> cancels { { "取消", [](QWidget& w) {
                                                     QTest::mouseClick(
                                                         static_cast<FrmMenuOpt&>(w).CmdCancel, Qt::LeftButton);
                                                 } } };
    cancels.insert(cancels.end(), std::begin(userinput::kUserCloses), std::end(userinput::kUserCloses));
    for (const userinput::UserClose& cancel : cancels) {
        SCOPED_TRACE(cancel.name);
        ModPublic::g_bModified = false;
        Open(4, 1, [&](FrmMenuOpt& d) {
            TypeStart(d, QStringLiteral("77"));
            cancel.act(d);
            EXPECT_FALSE(d.isVisible());
        });
        EXPECT_EQ(Column(grid, 1), QStringList({ "000043", "000042", "000000", "000041", "000000" }));
        EXPECT_FALSE(ModPublic::g_bModified);
    }
}

TEST_F(FrmMenuOptTest, EquationOperandsAndTheNumberWidthOfTheFamily)
{
    struct Case {
        int controllerType;
        const char* start;
        const char* text;
    };
    // The 4600 family numbers its equations with four digits (193 included). A new code no device has
    // gets the type typing it gives, "01", not the old device's digits.
    const Case cases[] = { { 50, "5", "005\t01234501\t=\t1234560310" },
        { 190, "5", "0005\t01234501\t=\t1234560310" }, { 193, "5", "0005\t01234501\t=\t1234560310" } };
    for (const Case& k : cases) {
        auto c = Controller(1, k.controllerType);
        ModPublic::g_curController = c;
        auto equation = std::make_shared<ClsEquationInfo>();
        c->Equations().Add(equation, NumberKey(5));
        ModPublic::g_curContainer = QStringLiteral("EQUATIONS");
        FillGrid(grid, 4, { "5\t12345603\t=\t1234560310" });
        grid.SetRow(1);
        grid.SetCol(1);
        SelectRun(1, 1);
        Open(1, 1, [&](FrmMenuOpt& d) {
            Choose(*d.CmbFrom, QStringLiteral("1"));
            Choose(*d.CmbTo, QStringLiteral("6"));
            TypeStart(d, QStringLiteral("012345"));
            Choose(*d.CmbMode, QStringLiteral("相等"));
            QTest::mouseClick(d.CmdOk, Qt::LeftButton);
        });
        EXPECT_EQ(equation->Content(), QString::fromUtf8(k.text)) << k.controllerType;
        ModPublic::g_colControllers.Clear();
    }
    // An action operand keeps its two further digits; its new code names no device either.
    auto c = Controller(1, 50);
    ModPublic::g_curController = c;
    auto equation = std::make_shared<ClsEquationInfo>();
    c->Equations().Add(equation, NumberKey(1));
    FillGrid(grid, 4, { "1\t12a45699\t=\t1234560310" });
    grid.SetRow(1);
    grid.SetCol(3);
    Open(1, 3, [&](FrmMenuOpt& d) {
        Choose(*d.CmbFrom, QStringLiteral("1"));
        Choose(*d.CmbTo, QStringLiteral("1"));
        TypeStart(d, QStringLiteral("9"));
        QTest::mouseClick(d.CmdOk, Qt::LeftButton);
    });
    EXPECT_EQ(Cell(grid, 1, 3), QStringLiteral("9234560110"));
}

TEST_F(FrmMenuOptTest, ClearModeUnbindsTheKeysOfTheRun)
{
    auto c = Controller(1, 50);
    ModPublic::g_curController = c;
    auto l1 = Loop(*c, 1);
    auto l2 = Loop(*c, 2);
    auto d1 = Device(*l1, 7, QStringLiteral("111111"), 3);
    auto d2 = Device(*l2, 7, QStringLiteral("222222"), 3); // same address, other loop
    // The keys sit in loop 1's first panel, which the hand-key pane shows as the controller's keys.
    auto panel = std::make_shared<KeyPanel>();
    l1->handkeys().Add(panel);
    c->Sethandkeys(panel);
    auto k1 = Key(*c, 1, 1, 1);
    auto k2 = Key(*c, 2, 1, 1);
    auto k3 = Key(*c, 3, 1, 1); // bound to nothing
    auto k4 = Key(*c, 4, 1, 1); // outside the run
    // d2 is bound to key 1, d1 to key 4.
    for (const auto& [d, k] : { std::pair { d2, k1 }, std::pair { d1, k4 } }) {
        d->Settrayroad(1);
        d->Settraynum(1);
        d->Settraycode(k->KeyNum());
        k->SetDeviceNumber(d->DeviceNumber());
        k->SetDevAddress(7);
        k->SetDevtype(3);
    }
    ModPublic::g_curContainer = QStringLiteral("HANDKEYS");
    FillGrid(grid, 6, { "1\t\t1\t\t03-类3\t222222", "2\t\t1\t\t\t", "3\t\t1\t\t\t" });
    grid.SetRow(1);
    grid.SetCol(5);
    grid.SetRowSel(3);
    FrmMenuOpt::SetMsf(grid, 1, 5);
    FrmMenuOpt::clearhandkeys();
    EXPECT_EQ(Column(grid, 5), QStringList({ "000000", "000000", "000000" }));
    EXPECT_EQ(Column(grid, 4), QStringList({ "00-未定义", "00-未定义", "00-未定义" }));
    // Only the key the clear changed is marked modified; keys 2 and 3 were free already and stay
    // unchanged.
    for (const auto& [k, flag] : { std::pair { k1, 2 }, std::pair { k2, 0 }, std::pair { k3, 0 } }) {
        EXPECT_EQ(k->DeviceNumber(), QStringLiteral("000000"));
        EXPECT_EQ(k->DevAddress(), 0);
        EXPECT_EQ(k->Devtype(), 0);
        EXPECT_EQ(k->ModifyFlag(), flag) << k->KeyNum();
    }
    // The device of the key's code at its address, not the first loop's.
    EXPECT_EQ(d2->traycode(), 0);
    EXPECT_EQ(d2->trayroad(), 0);
    EXPECT_EQ(d2->traynum(), 0);
    EXPECT_EQ(d2->ModifyFlag(), 2);
    EXPECT_EQ(d1->traycode(), 4);
    EXPECT_EQ(k4->DeviceNumber(), QStringLiteral("111111"));
    EXPECT_EQ(k4->ModifyFlag(), 0);
}
} // namespace
