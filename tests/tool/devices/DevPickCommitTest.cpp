#include "DevPickCommit.h"
#include "DeviceTestData.h"
#include "HandKeyBinding.h"

namespace
{
using Pick = DevPickCommit::Pick;

class DevPickCommitTest : public DeviceTestData
{
protected:
    void SetUp() override
    {
        DeviceTestData::SetUp();
        c = Controller(3, 50);
        ModPublic::g_curController = c;
        loop = Loop(*c, 1);
        for (int i = 1; i <= 6; ++i)
            devices.push_back(Device(*loop, i, QStringLiteral("1000%1").arg(i, 2, 10, QLatin1Char('0')), i == 6 ? 37 : 3));
        ModPublic::g_curLoop = loop;
    }
    std::vector<Pick> Picks(std::initializer_list<int> which)
    {
        std::vector<Pick> picks;
        for (int i : which)
            picks.push_back({ devices[static_cast<std::size_t>(i)], QStringLiteral("1"), QStringLiteral("4") });
        return picks;
    }
    // A hand key where the program holds it: a flat list's key (a start-device key of loop 1, panel 0) in the
    // controller's list; a panel key in its loop's panel, which the hand-key pane shows as the controller's
    // keys.
    std::shared_ptr<ClsKeyInfo> HeldKey(ClsLoopInfo& l, int number, int panelNumber, int flag = 0)
    {
        if (HandKeyBinding::KeepsFlatList(c->ControllerType())) {
            auto k = Key(*c, number, 1, 0, flag);
            k->SetKeyType(ClsKeyInfo::kKeyStartDevice);
            return k;
        }
        KeyPanels& panels = l.handkeys();
        while (panels.Count() < panelNumber)
            panels.Add(std::make_shared<KeyPanel>());
        std::shared_ptr<KeyPanel> panel = *panels.Item(panelNumber);
        c->Sethandkeys(panel);
        return Key(*c, number, l.LoopNumber(), panelNumber, flag);
    }
    DevPickCommit::State& Target(int row, int col, int flag)
    {
        state.grid = &grid;
        state.row = row;
        state.col = col;
        state.flag = flag;
        return state;
    }

    std::shared_ptr<ClsControlInfo> c;
    std::shared_ptr<ClsLoopInfo> loop;
    std::vector<std::shared_ptr<ClsDevInfo>> devices;
    ui::FlexGrid grid;
    DevPickCommit::State state;
};

TEST_F(DevPickCommitTest, OkIntoEquationGrids)
{
    // One pick into row 3 of a condition grid of four numbered rows.
    FillGrid(grid, 3, { "1\t11111101\t+", "2\t22222201\t", "3\t33333301\t", "4\t44444401\t" });
    DevPickCommit(Target(3, 1, 0), QStringLiteral("EQUATIONS"), c).CommitOk(Picks({ 0 }));
    EXPECT_EQ(Column(grid, 0), QStringList({ "1", "2", "3", "4" }));
    EXPECT_EQ(Column(grid, 1), QStringList({ "11111101", "22222201", "10000103", "44444401" }));
    EXPECT_EQ(Column(grid, 2), QStringList({ "+", "+", "+", "" }));
    EXPECT_EQ(state.loop, 1);
    EXPECT_EQ(state.zone, 4);

    // Three picks into row 2 of an action grid of three rows: rows grow by two, delays "0".
    FillGrid(grid, 3, { "1\t1111110100\t5", "2\t2222220100\t5", "3\t3333330100\t5" });
    DevPickCommit(Target(2, 1, 1), QStringLiteral("EQUATIONS"), c).CommitOk(Picks({ 0, 1, 2 }));
    EXPECT_EQ(Column(grid, 0), QStringList({ "1", "2", "3", "4", "5" }));
    EXPECT_EQ(Column(grid, 1),
        QStringList({ "1111110100", "10000103", "10000203", "10000303", "3333330100" }));
    EXPECT_EQ(Column(grid, 2), QStringList({ "5", "0", "0", "0", "5" }));

    // Two picks into the last row of a condition grid: both keep their "+".
    FillGrid(grid, 3, { "1\t11111101\t ", "2\t\t" });
    DevPickCommit(Target(2, 1, 0), QStringLiteral("EQUATIONS"), c).CommitOk(Picks({ 3, 4 }));
    EXPECT_EQ(Column(grid, 1), QStringList({ "11111101", "10000403", "10000503" }));
    EXPECT_EQ(Column(grid, 2), QStringList({ "+", "+", "+" }));

    // Nothing selected: the rows are renumbered and empty relations filled.
    FillGrid(grid, 3, { "7\t11111101\t", "9\t22222201\t" });
    DevPickCommit(Target(1, 1, 0), QStringLiteral("EQUATIONS"), c).CommitOk({});
    EXPECT_EQ(Column(grid, 0), QStringList({ "1", "2" }));
    EXPECT_EQ(Column(grid, 2), QStringList({ "+", "" }));
}

TEST_F(DevPickCommitTest, DoubleClickThenOkTidiesOnly)
{
    FillGrid(grid, 3, { "1\t11111101\t" });
    DevPickCommit commit(Target(1, 1, 0), QStringLiteral("EQUATIONS"), c);
    EXPECT_EQ(commit.CommitDoubleClick(Picks({ 0 }), false), DevPickCommit::DoubleClickResult::Committed);
    EXPECT_EQ(grid.Rows(), 3); // the row inserted for the next pick
    EXPECT_EQ(state.row, 2);
    EXPECT_EQ(grid.Row(), 1); // the picked row is marked and current
    // The same device again does nothing in this opening.
    EXPECT_EQ(commit.CommitDoubleClick(Picks({ 0 }), false), DevPickCommit::DoubleClickResult::Stopped);
    EXPECT_EQ(state.row, 2);
    EXPECT_TRUE(commit.TidyAfterDoubleClick());
    EXPECT_EQ(grid.Rows(), 2);
    EXPECT_EQ(Column(grid, 1), QStringList({ "10000103" }));
    EXPECT_EQ(state.lastDevice, QStringLiteral("100001"));

    // A later opening starts without it: the same device is committed again.
    FillGrid(grid, 3, { "1\t11111101\t", "2\t22222201\t" });
    state.Open(grid, 2, 1, 0);
    EXPECT_TRUE(state.lastDevice.isEmpty());
    EXPECT_EQ(DevPickCommit(state, QStringLiteral("EQUATIONS"), c).CommitDoubleClick(Picks({ 0 }), false),
        DevPickCommit::DoubleClickResult::Committed);
    EXPECT_EQ(Cell(grid, 2, 1), QStringLiteral("10000103"));
}

TEST_F(DevPickCommitTest, GasDevicesRefusedOnlyInNormalEquationsOfTheRefusingFamilies)
{
    struct Case {
        int controllerType;
        bool gasEquations;
        DevPickCommit::DoubleClickResult result;
    };
    const Case cases[] = { { 50, false, DevPickCommit::DoubleClickResult::GasRefused },
        { 150, false, DevPickCommit::DoubleClickResult::GasRefused },
        { 50, true, DevPickCommit::DoubleClickResult::Committed },
        { 250, false, DevPickCommit::DoubleClickResult::Committed },
        { 51, false, DevPickCommit::DoubleClickResult::Committed },
        { 190, false, DevPickCommit::DoubleClickResult::Committed } };
    for (const Case& k : cases) {
        c->SetControllerType(k.controllerType);
        state.lastDevice.clear();
        FillGrid(grid, 3, { "1\t\t" });
        // An earlier pick of the same walk stays written.
        const auto result = DevPickCommit(Target(1, 1, 0), QStringLiteral("EQUATIONS"), c)
                                .CommitDoubleClick(Picks({ 0, 5 }), k.gasEquations);
        EXPECT_EQ(result, k.result) << k.controllerType;
        EXPECT_EQ(Cell(grid, 1, 1), QStringLiteral("10000103"));
    }
}

TEST_F(DevPickCommitTest, BroadcastRowsBindTheirEntries)
{
    ModPublic::g_curContainer = QStringLiteral("BROADCAST");
    auto panel = BroadcastPanel(*loop, 12);
    (*panel->Item(11))->SetModifyFlag(1);
    QStringList rows;
    for (int n = 1; n <= 12; ++n)
        rows << QStringLiteral("%1\t1\t1\t\t12-广播\t000000").arg(n);
    FillGrid(grid, 8, rows);
    DevPickCommit(Target(10, 5, 0), QStringLiteral("BROADCAST"), c).CommitOk(Picks({ 0, 1, 2 }));
    EXPECT_EQ(Column(grid, 5).mid(9), QStringList({ "100001", "100002", "100003" }));
    EXPECT_EQ(Column(grid, 4).mid(9), QStringList({ "12-广播", "12-广播", "12-广播" })); // unchanged
    EXPECT_EQ((*panel->Item(10))->BroadCastNumber(), QStringLiteral("100001"));
    EXPECT_EQ((*panel->Item(10))->BroadCastType(), 3);
    EXPECT_EQ((*panel->Item(10))->ModifyFlag(), 2);
    EXPECT_EQ((*panel->Item(11))->ModifyFlag(), 1); // a new entry keeps its flag
    EXPECT_TRUE(ModPublic::g_bModified);

    // A pick past the last row is dropped: nothing else is written or bound.
    FillGrid(grid, 8, rows);
    DevPickCommit(Target(12, 5, 0), QStringLiteral("BROADCAST"), c).CommitOk(Picks({ 3, 4 }));
    EXPECT_EQ(Cell(grid, 12, 5), QStringLiteral("100004"));
    EXPECT_EQ(grid.Rows(), 13);
    EXPECT_EQ((*panel->Item(12))->BroadCastNumber(), QStringLiteral("100004"));
    for (int n = 1; n <= 9; ++n)
        EXPECT_EQ((*panel->Item(n))->BroadCastNumber(), QStringLiteral("000000")) << n;
}

TEST_F(DevPickCommitTest, DoubleClickInBroadcastPaneRefusesBoundDevicesAndOkSkipsWhatTheRowAboveShows)
{
    auto panel = BroadcastPanel(*loop, 5);
    FillGrid(grid, 8, { "1\t1\t1\t\t\t", "2\t1\t1\t\t\t", "3\t1\t1\t\t\t", "4\t1\t1\t\t\t" });
    // Device B is bound to key 4 of panel 1. Device C names key 5, which names no device: C is bound to
    // no key.
    auto key4 = HeldKey(*loop, 4, 1);
    HeldKey(*loop, 5, 1);
    ASSERT_TRUE(HandKeyBinding(*c).Bind(*devices[1], *key4));
    devices[2]->Settrayroad(1);
    devices[2]->Settraynum(1);
    devices[2]->Settraycode(5);
    DevPickCommit commit(Target(1, 5, 0), QStringLiteral("BROADCAST"), c);
    EXPECT_EQ(commit.CommitDoubleClick(Picks({ 0 }), false), DevPickCommit::DoubleClickResult::Committed);
    EXPECT_EQ(commit.CommitDoubleClick(Picks({ 1 }), false), DevPickCommit::DoubleClickResult::Stopped);
    EXPECT_EQ(Cell(grid, 2, 5), QString());
    // OK with device A still selected: the row above shows it, the last double-click was it.
    commit.CommitOk(Picks({ 0 }));
    EXPECT_EQ(Cell(grid, 2, 5), QString());
    EXPECT_EQ((*panel->Item(2))->BroadCastNumber(), QStringLiteral("000000"));
    EXPECT_EQ((*panel->Item(1))->BroadCastNumber(), QStringLiteral("100001"));
    // OK binds the device bound to a hand key.
    commit.CommitOk(Picks({ 1 }));
    EXPECT_EQ((*panel->Item(3))->BroadCastNumber(), QStringLiteral("100002"));
    // A device whose key does not name it back is bound to none: a double-click takes it.
    EXPECT_EQ(commit.CommitDoubleClick(Picks({ 2 }), false), DevPickCommit::DoubleClickResult::Committed);
    EXPECT_EQ(Cell(grid, 4, 5), QStringLiteral("100003"));
    EXPECT_EQ((*panel->Item(4))->BroadCastNumber(), QStringLiteral("100003"));
}

// A double-click places device A; OK then takes the selected rows in list order, B before A. B goes to
// the next row and is bound there; A, which the double-click bound, is written into no other row: every
// row shows what its key or entry holds.
TEST_F(DevPickCommitTest, OkAfterADoubleClickWritesNoRowItsKeyOrEntryDoesNotHold)
{
    auto panel = BroadcastPanel(*loop, 3);
    for (const char* kind : { "HANDKEYS", "BROADCAST" }) {
        SCOPED_TRACE(kind);
        const QString container = QString::fromLatin1(kind);
        ModPublic::g_curContainer = container;
        c->Sethandkeys(std::make_shared<KeyCollection>());
        loop->handkeys().Clear();
        std::vector<std::shared_ptr<ClsKeyInfo>> keys;
        for (int n = 1; n <= 3; ++n)
            keys.push_back(HeldKey(*loop, n, 1));
        for (int n = 1; n <= 3; ++n)
            (*panel->Item(n))->SetBroadCastNumber(QStringLiteral("000000"));
        for (const auto& d : devices) {
            d->Settrayroad(0);
            d->Settraynum(0);
            d->Settraycode(0);
        }
        FillGrid(grid, 6, { "1\t\t1\t\t\t000000", "2\t\t1\t\t\t000000", "3\t\t1\t\t\t000000" });
        state.Open(grid, 1, 5, 0);
        DevPickCommit commit(state, container, c);
        ASSERT_EQ(commit.CommitDoubleClick(Picks({ 1 }), false), DevPickCommit::DoubleClickResult::Committed);
        commit.CommitOk(Picks({ 0, 1 }));

        EXPECT_EQ(Column(grid, 5), QStringList({ "100002", "100001", "000000" }));
        QStringList held;
        for (int n = 1; n <= 3; ++n)
            held << (container == QStringLiteral("HANDKEYS") ? keys[static_cast<std::size_t>(n - 1)]->DeviceNumber()
                                                              : (*panel->Item(n))->BroadCastNumber());
        EXPECT_EQ(held, Column(grid, 5));
        EXPECT_TRUE(HandKeyBinding(*c).Disagreements().empty());
    }
}

// A key of the 310 family names a device of the first loop at its address. A device of another loop picked
// for it gives the key its code and type only (the type in the key's form); the key names no address, and
// the device, which the key cannot take, keeps its fields and is not marked changed.
TEST_F(DevPickCommitTest, FlatKeyPickingADeviceOffTheFirstLoopTakesItsCodeAndTypeAndBindsNothing)
{
    ModPublic::g_curContainer = QStringLiteral("HANDKEYS");
    c->SetControllerType(220);
    c->Sethandkeys(std::make_shared<KeyCollection>());
    auto far = Device(*Loop(*c, 2), 1, QStringLiteral("200001"), 3);
    far->SetModifyFlag(0);
    auto k1 = HeldKey(*loop, 1, 0);
    FillGrid(grid, 4, { "1\t\t\t000000" });
    DevPickCommit(Target(1, 3, 0), QStringLiteral("HANDKEYS"), c)
        .CommitOk({ { far, QStringLiteral("2"), QStringLiteral("0") } });
    EXPECT_EQ(Cell(grid, 1, 3), QStringLiteral("200001"));
    EXPECT_EQ(Cell(grid, 1, 2), QStringLiteral("03-新3"));
    EXPECT_EQ(k1->DeviceNumber(), QStringLiteral("200001"));
    EXPECT_EQ(k1->Devtype(), 3);
    EXPECT_EQ(k1->DevAddress(), 0);
    EXPECT_EQ(k1->ModifyFlag(), 2);
    EXPECT_EQ(far->traycode(), 0);
    EXPECT_EQ(far->ModifyFlag(), 0);
    EXPECT_TRUE(HandKeyBinding(*c).Disagreements().empty());
}

// OK on the row below one that already shows the picked device (no double-click before): the row's key
// or entry is bound, and its code cell shows that device too, in every pane that binds.
TEST_F(DevPickCommitTest, OkBelowARowShowingTheSameDeviceShowsWhatItBinds)
{
    auto panel = BroadcastPanel(*loop, 3);
    Key(*c, 1, 1, 1);
    auto key2 = Key(*c, 2, 1, 1);
    for (const char* kind : { "BROADCAST", "TELEPHONE", "HANDKEYS" }) {
        const QString container = QString::fromLatin1(kind);
        ModPublic::g_curContainer = container;
        (*panel->Item(2))->SetBroadCastNumber(QStringLiteral("000000"));
        key2->SetDeviceNumber(QStringLiteral("000000"));
        FillGrid(grid, 6, { "1\t\t1\t\t\t100001", "2\t\t1\t\t\t000000", "3\t\t1\t\t\t000000" });
        DevPickCommit(Target(2, 5, 0), container, c).CommitOk(Picks({ 0 }));
        EXPECT_EQ(Cell(grid, 2, 5), QStringLiteral("100001")) << kind;
        EXPECT_EQ(Cell(grid, 3, 5), QStringLiteral("000000")) << kind;
        const QString bound
            = container == QStringLiteral("HANDKEYS") ? key2->DeviceNumber() : (*panel->Item(2))->BroadCastNumber();
        EXPECT_EQ(bound, QStringLiteral("100001")) << kind;
    }
}

TEST_F(DevPickCommitTest, HandKeyBindingByFamily)
{
    ModPublic::g_curContainer = QStringLiteral("HANDKEYS");
    auto k1 = HeldKey(*loop, 1, 2);
    auto k2 = HeldKey(*loop, 2, 2, 1);
    FillGrid(grid, 6, { "1\t\t2\t\t\t100005", "2\t\t2\t\t\t" });
    devices[4]->Settraycode(1);
    DevPickCommit(Target(1, 5, 0), QStringLiteral("HANDKEYS"), c).CommitOk(Picks({ 0, 1 }));
    EXPECT_EQ(k1->DeviceNumber(), QStringLiteral("100001"));
    EXPECT_EQ(k1->Devtype(), 3);
    EXPECT_EQ(k1->ModifyFlag(), 2);
    EXPECT_EQ(k2->ModifyFlag(), 1);
    EXPECT_EQ(devices[0]->trayroad(), 1);
    EXPECT_EQ(devices[0]->traynum(), 2);
    EXPECT_EQ(devices[0]->traycode(), 1);
    EXPECT_EQ(devices[0]->ModifyFlag(), 2);
    EXPECT_EQ(Cell(grid, 1, 4), QStringLiteral("03-类3"));
    // A device naming a key by its number alone names no panel key: it keeps its fields.
    EXPECT_EQ(devices[4]->traycode(), 1);

    // The 310 family: the device the key held (the list's key 1) is freed, and marked for the save.
    c->SetControllerType(220);
    c->Sethandkeys(std::make_shared<KeyCollection>());
    for (const auto& d : devices) {
        d->Settrayroad(0);
        d->Settraynum(0);
        d->Settraycode(0);
    }
    k1 = HeldKey(*loop, 1, 0);
    HeldKey(*loop, 2, 0, 1);
    ASSERT_TRUE(HandKeyBinding(*c).Bind(*devices[4], *k1));
    devices[4]->SetModifyFlag(0);
    FillGrid(grid, 6, { "1\t\t2\t\t\t100005", "2\t\t2\t\t\t" });
    DevPickCommit(Target(1, 5, 0), QStringLiteral("HANDKEYS"), c).CommitOk(Picks({ 2 }));
    EXPECT_EQ(devices[4]->traycode(), 0);
    EXPECT_EQ(devices[4]->ModifyFlag(), 2);
    EXPECT_EQ(devices[2]->traycode(), 1);
    EXPECT_EQ(Cell(grid, 1, 4), QStringLiteral("03-新3"));
    // A device of a type the catalogue lacks: the key takes the type and its cell shows it as stored.
    devices[5]->SetDeviceType(40);
    FillGrid(grid, 6, { "1\t\t2\t\t03-新3\t100003", "2\t\t2\t\t\t" });
    DevPickCommit(Target(1, 5, 0), QStringLiteral("HANDKEYS"), c).CommitOk(Picks({ 5 }));
    EXPECT_EQ(k1->Devtype(), 40);
    EXPECT_EQ(Cell(grid, 1, 4), QStringLiteral("40-"));
    EXPECT_EQ(devices[2]->traycode(), 0);
    EXPECT_TRUE(HandKeyBinding(*c).Disagreements().empty());
}

// A networked controller's picker lists the other networked controllers' devices too. In every family's
// hand-key pane a key picking such a device takes its code and type but names no address, and the
// device keeps its own binding fields and flag, so that no save creates a key of this controller in the
// other controller's loop. A device of the key's own controller is bound as before.
TEST_F(DevPickCommitTest, HandKeyBindsOnlyADeviceOfItsOwnController)
{
    ModPublic::g_curContainer = QStringLiteral("HANDKEYS");
    c->SetStartZone(1);
    auto other = Controller(4, 50, 1);
    auto foreign = Device(*Loop(*other, 1), 1, QStringLiteral("610101"), 5);
    struct Case {
        const char* family;
        int controllerType;
    };
    const Case cases[] = { { "740", 50 }, { "310", 220 }, { "4600", 190 }, { "TS4600", 200 } };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.family);
        c->SetControllerType(k.controllerType);
        c->Sethandkeys(std::make_shared<KeyCollection>());
        loop->handkeys().Clear();
        auto k1 = HeldKey(*loop, 1, 2);
        auto k2 = HeldKey(*loop, 2, 2);
        const bool flat = HandKeyBinding::KeepsFlatList(k.controllerType);
        for (const auto& d : { foreign, devices[0] }) {
            d->Settrayroad(0);
            d->Settraynum(0);
            d->Settraycode(0);
            d->SetModifyFlag(0);
        }
        FillGrid(grid, 6, { "1\t\t2\t\t\t000000", "2\t\t2\t\t\t000000" });
        const std::vector<Pick> picks { { foreign, QStringLiteral("1"), QStringLiteral("0") },
            { devices[0], QStringLiteral("1"), QStringLiteral("4") } };
        DevPickCommit(Target(1, 5, 0), QStringLiteral("HANDKEYS"), c).CommitOk(picks);

        EXPECT_EQ(Column(grid, 5), QStringList({ "610101", "100001" }));
        EXPECT_EQ(k1->DeviceNumber(), QStringLiteral("610101"));
        EXPECT_EQ(k1->Devtype(), 5);
        EXPECT_EQ(k1->DevAddress(), 0);
        EXPECT_EQ(k1->ModifyFlag(), 2);
        EXPECT_EQ(foreign->trayroad(), 0);
        EXPECT_EQ(foreign->traynum(), 0);
        EXPECT_EQ(foreign->traycode(), 0);
        EXPECT_EQ(foreign->ModifyFlag(), 0);

        EXPECT_EQ(k2->DeviceNumber(), QStringLiteral("100001"));
        EXPECT_EQ(k2->DevAddress(), 1);
        // A flat list's key is named by its number alone, stored as loop and panel 1.
        EXPECT_EQ(devices[0]->trayroad(), 1);
        EXPECT_EQ(devices[0]->traynum(), flat ? 1 : 2);
        EXPECT_EQ(devices[0]->traycode(), 2);
        EXPECT_EQ(devices[0]->ModifyFlag(), 2);
    }
}

// A stored panel whose keys' IDs are not their rows: the key is the one whose ID the row shows, and the
// row keeps showing that ID.
TEST_F(DevPickCommitTest, HandKeyRowFindsItsKeyByTheIdItShows)
{
    ModPublic::g_curContainer = QStringLiteral("HANDKEYS");
    auto k201 = Key(*c, 201, 1, 2);
    auto k202 = Key(*c, 202, 1, 2);
    auto k2 = Key(*c, 2, 1, 1);
    FillGrid(grid, 6, { "201\t\t2\t\t\t", "202\t\t2\t\t\t" });
    DevPickCommit(Target(2, 5, 0), QStringLiteral("HANDKEYS"), c).CommitOk(Picks({ 1 }));
    EXPECT_EQ(k202->DeviceNumber(), QStringLiteral("100002"));
    EXPECT_EQ(devices[1]->traycode(), 202);
    EXPECT_EQ(k2->DeviceNumber(), QStringLiteral("000000"));
    EXPECT_EQ(k201->DeviceNumber(), QStringLiteral("000000"));
    EXPECT_EQ(Cell(grid, 2, 0), QStringLiteral("202"));
    EXPECT_EQ(Cell(grid, 2, 5), QStringLiteral("100002"));
    EXPECT_TRUE(ModPublic::g_bModified);
}

TEST_F(DevPickCommitTest, FuzzyPicks)
{
    // Equation condition side: eight-character operand, "+", the last row's relation emptied.
    FillGrid(grid, 3, { "1\t11111101\t+", "2\t22222201\t+" });
    DevPickCommit(Target(1, 1, 0), QStringLiteral("EQUATIONS"), c)
        .CommitFuzzy(QStringLiteral("******"), QStringLiteral("**-任何类型"));
    EXPECT_EQ(Column(grid, 1), QStringList({ "********", "22222201" }));
    EXPECT_EQ(Column(grid, 2), QStringList({ "+", "" }));
    // Action side: "0", no relation emptied.
    FillGrid(grid, 3, { "1\t\t", "2\t22222201\t+" });
    DevPickCommit(Target(1, 1, 1), QStringLiteral("EQUATIONS"), c)
        .CommitFuzzy(QStringLiteral("1*3***"), QStringLiteral("07-类7"));
    EXPECT_EQ(Cell(grid, 1, 1), QStringLiteral("1*3***07"));
    EXPECT_EQ(Column(grid, 2), QStringList({ "0", "+" }));

    // A hand key: pattern, type entry, Devtype 100 for any type; the device the key named is released:
    // the one of the key's code at its address, on another loop than the key's panel; the device at that
    // address on the panel's own loop, bound to another key, keeps its key.
    ModPublic::g_curContainer = QStringLiteral("HANDKEYS");
    auto loop3 = Loop(*c, 3);
    auto loop4 = Loop(*c, 4);
    auto kept = Device(*loop3, 2, QStringLiteral("300002"), 3);
    auto other = Device(*loop4, 2, QStringLiteral("400002"), 3);
    devices[1]->Settrayroad(1);
    devices[1]->Settraynum(1);
    devices[1]->Settraycode(1);
    auto key = HeldKey(*loop3, 1, 1);
    auto keptKey = HeldKey(*loop3, 2, 1);
    const HandKeyBinding binding(*c);
    for (const auto& [d, k] : { std::pair { other, key }, std::pair { kept, keptKey } }) {
        d->Settrayroad(3);
        d->Settraynum(1);
        d->Settraycode(k->KeyNum());
        k->TakeDevice(d->DeviceNumber(), d->onecode(), d->DeviceType());
        ASSERT_TRUE(binding.Bound(*d, *k));
    }
    FillGrid(grid, 6, { "1\t\t1\t\t\t400002" });
    DevPickCommit(Target(1, 5, 0), QStringLiteral("HANDKEYS"), c)
        .CommitFuzzy(QStringLiteral("3*****"), QStringLiteral("**-任何类型"));
    EXPECT_EQ(Cell(grid, 1, 5), QStringLiteral("3*****"));
    EXPECT_EQ(Cell(grid, 1, 4), QStringLiteral("**-任何类型"));
    EXPECT_EQ(key->DeviceNumber(), QStringLiteral("3*****"));
    EXPECT_EQ(key->Devtype(), 100);
    EXPECT_EQ(other->traycode(), 0);
    EXPECT_EQ(other->ModifyFlag(), 2);
    EXPECT_EQ(devices[1]->traycode(), 1); // loop 1 untouched
    EXPECT_EQ(kept->traycode(), 2);
    EXPECT_EQ(kept->ModifyFlag(), 0);
    EXPECT_EQ(keptKey->DeviceNumber(), QStringLiteral("300002"));
}
} // namespace
