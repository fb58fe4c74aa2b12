// The device picker dialog and the device query over in-memory controllers, driven with the mouse and
// keys.
#include "DeviceTestData.h"
#include "FrmDevList.h"
#include "FrmDevQuery.h"
#include "HandKeyBinding.h"
#include "PrompterGuard.h"

#include "CheckBox.h"
#include "ComboBox.h"
#include "CommandButton.h"
#include "Frame.h"
#include "ListView.h"
#include "TextBox.h"

#include <QLabel>
#include <QTest>

namespace
{
class FrmDevListTest : public DeviceTestData
{
protected:
    void SetUp() override
    {
        DeviceTestData::SetUp();
        a = Controller(1, 250, 5);
        auto la = Loop(*a, 1);
        Loop(*a, 2);
        Zone(*a, 7);
        Device(*la, 1, QStringLiteral("121111"), 3, 7);
        Device(*la, 2, QStringLiteral("131111"), 12, 0);
        Device(*la, 3, QStringLiteral("141111"), 14, 0);
        b = Controller(2, 50, 9);
        Device(*Loop(*b, 1), 1, QStringLiteral("122222"), 3);
        c = Controller(3, 50, 0);
        Device(*Loop(*c, 1), 1, QStringLiteral("123333"), 3);
        ModPublic::g_curController = a;
        ModPublic::g_nDevListLoopIndex = 0;
        ModPublic::g_nDevListZoneIndex = 0;
        ModPublic::g_colControllerTypes.Add(QStringLiteral("QEL740NCH"), QStringLiteral("key250"));
    }
    void TearDown() override
    {
        ModPublic::g_colControllerTypes.Clear();
        FrmDevList::OnShown() = nullptr;
        DeviceTestData::TearDown();
    }
    // Opens the picker on `grid` and runs `drive` in it; false when no dialog opened.
    bool Open(int flag, int col, const QString& text, const std::function<void(FrmDevList&)>& drive)
    {
        bool shown = false;
        FrmDevList::OnShown() = [&](FrmDevList& d) {
            shown = true;
            drive(d);
            if (d.isVisible())
                d.reject();
        };
        FrmDevList::SetContent(grid, flag, col, text);
        return shown;
    }
    static QStringList Codes(const ui::ListView& list)
    {
        QStringList out;
        for (int i = 1; i <= list.Count(); ++i)
            out << list.Item(i)->Text();
        return out;
    }
    static QStringList Entries(const ui::ComboBox& combo)
    {
        QStringList out;
        for (int i = 0; i < combo.ListCount(); ++i)
            out << combo.List(i);
        return out;
    }
    // The user chooses the entry `text` from the combo's list.
    static bool Choose(ui::ComboBox& combo, const QString& text)
    {
        return combo.pickItem(combo.findText(text));
    }
    static void Tick(ui::CheckBox& box)
    {
        QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(5, box.height() / 2));
    }

    std::shared_ptr<ClsControlInfo> a, b, c;
    ui::FlexGrid grid;
};

TEST_F(FrmDevListTest, OpeningRuleOfTheDriverGrids)
{
    ModPublic::g_curContainer = QStringLiteral("HANDKEYS");
    FillGrid(grid, 6, { "1", "2", "3", "4", "5" });
    grid.SetRow(2);
    grid.SetCol(1);
    EXPECT_FALSE(Open(0, 5, QString(), [](FrmDevList&) {}));
    grid.SetCol(3);
    EXPECT_TRUE(Open(0, 5, QString(), [](FrmDevList& d) {
        // A hand-key grid from column 3: the fuzzy selection, the list disabled.
        EXPECT_TRUE(d.CheckFuzzy->isChecked());
        EXPECT_FALSE(d.ListView1->isEnabled());
        EXPECT_TRUE(d.Combo1[0]->isEnabled());
    }));
    grid.SetRow(5);
    grid.SetCol(1);
    EXPECT_TRUE(Open(0, 5, QString(), [](FrmDevList&) {}));
    ModPublic::g_curContainer = QStringLiteral("EQUATIONS");
    grid.SetRow(2);
    EXPECT_TRUE(Open(0, 1, QString(), [](FrmDevList&) {}));
}

TEST_F(FrmDevListTest, BroadcastPanesListTheirPointTypeWithTheTypeListLocked)
{
    ModPublic::g_curContainer = QStringLiteral("BROADCAST");
    FillGrid(grid, 6, { "1\t1\t1\t\t\t" });
    EXPECT_TRUE(Open(0, 5, QStringLiteral("1*****12"), [](FrmDevList& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("设备列表[控制器:1 类型:QEL740NCH]"));
        EXPECT_FALSE(d.CmbType->isEnabled());
        EXPECT_TRUE(d.ListView1->isEnabled());
        EXPECT_FALSE(d.CheckFuzzy->isChecked());
        EXPECT_EQ(d.CmbType->Text(), QStringLiteral("12-新12"));
        EXPECT_EQ(Codes(*d.ListView1), QStringList({ "131111" }));
    }));
    ModPublic::g_curContainer = QStringLiteral("TELEPHONE");
    EXPECT_TRUE(Open(0, 5, QString(), [](FrmDevList& d) {
        EXPECT_EQ(Codes(*d.ListView1), QStringList({ "141111" }));
    }));
    // A type the registry has no string for is named by its family.
    a->SetControllerType(300);
    EXPECT_TRUE(Open(0, 5, QString(), [](FrmDevList& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("设备列表[控制器:1 类型:NB4600]"));
    }));
}

TEST_F(FrmDevListTest, NetworkedCodeFilterWalksTheNetworkedControllersAndRestoresTheCurrentOne)
{
    FillGrid(grid, 3, { "1\t\t" });
    EXPECT_TRUE(Open(0, 1, QString(), [&](FrmDevList& d) {
        EXPECT_EQ(d.CmbType->List(1).left(5), QStringLiteral("00-新0")); // new-standard names for 250
        QTest::keyClicks(d.TxtCode, QStringLiteral("12"));
        EXPECT_EQ(Codes(*d.ListView1), QStringList({ "121111", "122222" }));
        EXPECT_EQ(ModPublic::g_curController, a);
        // Seven characters are cut to six.
        QTest::keyClicks(d.TxtCode, QStringLiteral("22225"));
        EXPECT_EQ(d.TxtCode->Text(), QStringLiteral("122222"));
        EXPECT_EQ(Codes(*d.ListView1), QStringList({ "122222" }));
        // A loop choice lists without the code, the box keeps it.
        ASSERT_TRUE(d.CmbLoop->pickItem(0));
        EXPECT_EQ(Codes(*d.ListView1), QStringList({ "121111", "131111", "141111" }));
        EXPECT_EQ(d.TxtCode->Text(), QStringLiteral("122222"));
    }));
    ModPublic::g_curController = c;
    EXPECT_TRUE(Open(0, 1, QString(), [&](FrmDevList& d) {
        QTest::keyClicks(d.TxtCode, QStringLiteral("12"));
        EXPECT_EQ(Codes(*d.ListView1), QStringList({ "123333" }));
    }));
}

// Enter and Escape typed into the code box are the dialog's keys: each does what its button does, the
// key and the button leaving the picker and the calling grid alike (OK picks from the list the code
// filters and closes the picker; Cancel closes it with nothing written).
TEST_F(FrmDevListTest, EnterAndEscapeInTheCodeBoxDoWhatOkAndCancelDo)
{
    struct Case {
        Qt::Key key;
        ui::CommandButton* FrmDevList::*button;
        const char* name;
    };
    const Case cases[] = {
        { Qt::Key_Return, &FrmDevList::CmdOk, "Enter / OK" },
        { Qt::Key_Escape, &FrmDevList::CmdCancel, "Escape / Cancel" },
    };
    ModPublic::g_curContainer = QStringLiteral("EQUATIONS");
    for (const Case& c : cases) {
        // Whether the picker is still open after the key or the click, and the grid's device column.
        const auto outcome = [&](bool byKey) {
            FillGrid(grid, 3, { "1\t\t" });
            grid.SetRow(1);
            bool open = true;
            EXPECT_TRUE(Open(0, 1, QString(), [&](FrmDevList& d) {
                QTest::keyClicks(d.TxtCode, QStringLiteral("121111"));
                EXPECT_EQ(Codes(*d.ListView1), QStringList({ "121111" }));
                d.ListView1->SetSelected(1, true);
                if (byKey)
                    QTest::keyClick(d.TxtCode, c.key);
                else
                    QTest::mouseClick(d.*c.button, Qt::LeftButton);
                open = d.isVisible();
            }));
            return std::make_pair(open, Column(grid, 1));
        };
        const auto byButton = outcome(false);
        EXPECT_FALSE(byButton.first) << c.name;
        EXPECT_EQ(byButton.second.value(0).left(6), c.key == Qt::Key_Return ? QStringLiteral("121111") : QString())
            << c.name;
        EXPECT_EQ(outcome(true), byButton) << c.name;
    }
}

// A whole device code typed into the box selects the device the list shows for it, so that Enter in the
// box or OK picks it, from an equation grid and from a hand-key pane whose fuzzy box the user cleared.
TEST_F(FrmDevListTest, AWholeCodeTypedInTheBoxIsPickedByEnterOrOk)
{
    struct Case {
        const char* name;
        const char* container;
        bool byEnter;
    };
    const Case cases[] = {
        { "equation, Enter", "EQUATIONS", true },
        { "equation, OK", "EQUATIONS", false },
        { "hand key, Enter", "HANDKEYS", true },
        { "hand key, OK", "HANDKEYS", false },
    };
    ModPublic::g_curController = c;
    Device(**c->loops().Item(1), 2, QStringLiteral("123334"), 3);
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        ModPublic::g_curContainer = QString::fromLatin1(t.container);
        const bool keys = ModPublic::g_curContainer == QStringLiteral("HANDKEYS");
        c->handkeys().Clear();
        const auto key = Key(*c, 1, 1, 1);
        const int col = keys ? 5 : 1;
        if (keys)
            FillGrid(grid, 7, { "1\t1\t1\t1\t\t000000\t" });
        else
            FillGrid(grid, 3, { "1\t\t" });
        grid.SetRow(1);
        grid.SetCol(col);
        bool open = true;
        EXPECT_TRUE(Open(0, col, QString(), [&](FrmDevList& d) {
            if (d.CheckFuzzy->isChecked())
                Tick(*d.CheckFuzzy);
            QTest::keyClicks(d.TxtCode, QStringLiteral("123334"));
            ASSERT_EQ(Codes(*d.ListView1), QStringList({ "123334" }));
            if (t.byEnter)
                QTest::keyClick(d.TxtCode, Qt::Key_Return);
            else
                QTest::mouseClick(d.CmdOk, Qt::LeftButton);
            open = d.isVisible();
        }));
        EXPECT_FALSE(open);
        EXPECT_EQ(Cell(grid, 1, col).left(6), QStringLiteral("123334"));
        if (keys) {
            EXPECT_EQ(key->DeviceNumber(), QStringLiteral("123334"));
        }
    }
    c->handkeys().Clear();
}

TEST_F(FrmDevListTest, FuzzyOkAsksForTheTypeThenWritesTheOperand)
{
    FillGrid(grid, 3, { "1\t11111101\t+", "2\t22222201\t+" });
    grid.SetRow(1);
    PrompterGuard script;
    script->answerMsgBox(QStringLiteral("请选择设备类型"), prompter::vbOK);
    EXPECT_TRUE(Open(0, 1, QString(), [&](FrmDevList& d) {
        QTest::mouseClick(d.CheckFuzzy, Qt::LeftButton, {}, QPoint(5, d.CheckFuzzy->height() / 2));
        ASSERT_TRUE(d.CheckFuzzy->isChecked());
        EXPECT_FALSE(d.ListView1->isEnabled());
        QTest::mouseClick(d.CmdOk, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        // "5" in the second place: the type list takes "any type", the list those codes.
        ASSERT_TRUE(d.Combo1[1]->pickItem(d.Combo1[1]->findText(QStringLiteral("2"))));
        EXPECT_EQ(d.CmbDevType->Text(), QStringLiteral("**-任何类型"));
        EXPECT_EQ(Codes(*d.ListView1), QStringList({ "121111" }));
        QTest::mouseClick(d.CmdOk, Qt::LeftButton);
    }));
    EXPECT_EQ(script->shown().size(), 1u);
    EXPECT_EQ(script->shown().at(0).title, QStringLiteral("提示"));
    EXPECT_EQ(Column(grid, 1), QStringList({ "*2******", "22222201" }));
    EXPECT_EQ(Column(grid, 2), QStringList({ "+", "" }));
}

// The type lists of the query and the picker hold the family's own catalogue, each entry as the rows
// write a type, and filter by the type as the family stores it: a TS4600 unit's types are 100 + the
// panel's code, a gas controller's 201 and up; the 4600 family keeps the catalogue of types 0-99.
struct FamilyCase {
    const char* family;
    int controllerType;
    std::vector<std::pair<QString, int>> devices; // code and type, in loop 1
    QStringList entries; // after "**-任何类型"
    QString chosen;
    QStringList listed; // the codes listed with the chosen type
    QString operandType; // the two type digits of a fuzzy operand of the chosen type
};

class FamilyTypeListTest : public FrmDevListTest, public ::testing::WithParamInterface<FamilyCase>
{
protected:
    void SetUp() override
    {
        FrmDevListTest::SetUp();
        AddType(101, QStringLiteral("漏电探测器"), QString(), 36, true);
        AddType(102, QStringLiteral("温度探测器"), QString(), 32, true);
        AddGasType(201, QStringLiteral("光栅"), 1);
        AddGasType(203, QStringLiteral("可燃气体探测器"), 7);
        unit = Controller(4, GetParam().controllerType);
        const auto loop = Loop(*unit, 1);
        int onecode = 0;
        for (const auto& [code, type] : GetParam().devices)
            Device(*loop, ++onecode, code, type);
        ModPublic::g_curController = unit;
    }
    void TearDown() override
    {
        delete FrmDevQuery::Loaded();
        FrmDevListTest::TearDown();
    }
    QStringList AllEntries() const
    {
        return QStringList { QStringLiteral("**-任何类型") } + GetParam().entries;
    }
    std::shared_ptr<ClsControlInfo> unit;
};

TEST_P(FamilyTypeListTest, QueryOffersTheFamilysTypesAndListsTheChosenOne)
{
    FrmDevQuery* q = FrmDevQuery::ShowWindow();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(Entries(*q->CmbType), AllEntries());
    EXPECT_EQ(q->LabDev->text(), QStringLiteral("设备数量：2"));
    ASSERT_TRUE(Choose(*q->CmbType, GetParam().chosen));
    EXPECT_EQ(Codes(*q->ListView), GetParam().listed);
    EXPECT_EQ(q->LabDev->text(), QStringLiteral("设备数量：%1").arg(GetParam().listed.size()));
    ASSERT_TRUE(Choose(*q->CmbType, QStringLiteral("**-任何类型")));
    EXPECT_EQ(q->LabDev->text(), QStringLiteral("设备数量：2"));
}

TEST_P(FamilyTypeListTest, PickerFiltersByTheFamilysTypesAndWritesAndReopensTheFuzzyOperand)
{
    FillGrid(grid, 3, { "1\t\t" });
    grid.SetRow(1);
    EXPECT_TRUE(Open(0, 1, QString(), [&](FrmDevList& d) {
        EXPECT_EQ(Entries(*d.CmbType), AllEntries());
        EXPECT_EQ(Entries(*d.CmbDevType), AllEntries());
        ASSERT_TRUE(Choose(*d.CmbType, GetParam().chosen));
        EXPECT_EQ(Codes(*d.ListView1), GetParam().listed);
        Tick(*d.CheckFuzzy);
        ASSERT_TRUE(Choose(*d.CmbDevType, GetParam().chosen));
        EXPECT_EQ(Codes(*d.ListView1), GetParam().listed);
        QTest::mouseClick(d.CmdOk, Qt::LeftButton);
    }));
    const QString operand = QStringLiteral("******") + GetParam().operandType;
    EXPECT_EQ(Cell(grid, 1, 1), operand);
    // Reopened on the operand, the fuzzy selection shows its type and the devices it selects.
    EXPECT_TRUE(Open(0, 1, operand, [&](FrmDevList& d) {
        EXPECT_TRUE(d.CheckFuzzy->isChecked());
        EXPECT_EQ(d.CmbDevType->Text(), GetParam().chosen);
        EXPECT_EQ(Codes(*d.ListView1), GetParam().listed);
    }));
}

INSTANTIATE_TEST_SUITE_P(Families, FamilyTypeListTest,
    ::testing::Values(
        FamilyCase { "TS4600", 200, { { "310101", 101 }, { "310102", 102 } },
            { "101-漏电探测器", "102-温度探测器" }, "101-漏电探测器", { "310101" }, "01" },
        FamilyCase { "NB4600", 300, { { "401001", 203 }, { "401003", 201 } },
            { "201-光栅", "203-可燃气体探测器" }, "203-可燃气体探测器", { "401001" }, "03" },
        FamilyCase { "F4600", 190, { { "120001", 3 }, { "120002", 5 } },
            { "00-类0", "01-类1", "03-类3", "05-类5", "12-类12", "14-类14", "37-类37" }, "03-类3",
            { "120001" }, "03" },
        FamilyCase { "F4600New", 290, { { "120001", 3 }, { "120002", 5 } },
            { "00-新0", "01-新1", "03-新3", "05-新5", "12-新12", "14-新14", "37-新37" }, "05-新5",
            { "120002" }, "05" }),
    [](const ::testing::TestParamInfo<FamilyCase>& info) { return std::string(info.param.family); });

// A controller whose hand keys hold a device's type as the panel's code (type mod 100), as a TS4600
// unit's keys do.
class PanelCodeKeyController : public ClsControlInfo
{
public:
    int HandKeyType(int deviceType) const override { return deviceType % 100; }
};

// On such a unit's hand-key pane a fuzzy pick of a type, of any type, and the pick of a listed device
// give the key the type as the unit keeps it, and its type cell the type as the rows show it.
// A hand-key pane with the fuzzy box unticked: a double-click on device A places A in the calling row and
// binds its key; OK with B and A selected (B listed first) places B in the next row and writes A into no
// other row. Every row shows what its key holds.
TEST_F(FrmDevListTest, HandKeyDoubleClickThenOkLeavesEveryRowShowingWhatItsKeyHolds)
{
    ModPublic::g_curController = c;
    ModPublic::g_curContainer = QStringLiteral("HANDKEYS");
    Device(**c->loops().Item(1), 2, QStringLiteral("123334"), 3);
    std::vector<std::shared_ptr<ClsKeyInfo>> keys;
    for (int n = 1; n <= 3; ++n)
        keys.push_back(Key(*c, n, 1, 1));
    FillGrid(grid, 7,
        { "1\t1\t1\t1\t\t000000\t", "2\t1\t1\t2\t\t000000\t", "3\t1\t1\t3\t\t000000\t" });
    grid.SetRow(1);
    grid.SetCol(5);
    EXPECT_TRUE(Open(0, 5, QString(), [&](FrmDevList& d) {
        Tick(*d.CheckFuzzy);
        ASSERT_EQ(Codes(*d.ListView1), QStringList({ "123333", "123334" }));
        const auto at = [&](int item) { return d.ListView1->visualItemRect(d.ListView1->Item(item)).center(); };
        QTest::mouseDClick(d.ListView1->viewport(), Qt::LeftButton, {}, at(2));
        ASSERT_EQ(Cell(grid, 1, 5), QStringLiteral("123334"));
        QTest::mouseClick(d.ListView1->viewport(), Qt::LeftButton, Qt::ControlModifier, at(1));
        QTest::mouseClick(d.CmdOk, Qt::LeftButton);
    }));
    EXPECT_EQ(Column(grid, 5), QStringList({ "123334", "123333", "000000" }));
    QStringList held;
    for (const auto& key : keys)
        held << key->DeviceNumber();
    EXPECT_EQ(held, Column(grid, 5));
}

TEST_F(FrmDevListTest, HandKeyPicksOnAPanelCodeUnitGiveTheKeyThePanelsCode)
{
    AddType(101, QStringLiteral("漏电探测器"), QString(), 36, true);
    AddType(102, QStringLiteral("温度探测器"), QString(), 32, true);
    auto unit = std::make_shared<PanelCodeKeyController>();
    unit->SetControllerID(4);
    unit->SetControllerType(200);
    ModPublic::g_colControllers.Add(unit, NumberKey(4));
    const auto loop = Loop(*unit, 1);
    Device(*loop, 1, QStringLiteral("310101"), 101);
    Device(*loop, 2, QStringLiteral("310102"), 102);
    ModPublic::g_curController = unit;
    ModPublic::g_curContainer = QStringLiteral("HANDKEYS");

    struct Pick {
        const char* what;
        QString digit; // the first digit of a fuzzy pattern; empty: the listed device `device`
        QString type; // the entry chosen in the fuzzy type list or the type filter
        QString device;
        QString code; // the key's code cell afterwards
        int devtype;
        QString typeCell;
    };
    const std::vector<Pick> picks {
        { "fuzzy pick of a type", "3", "101-漏电探测器", QString(), "3*****", 1, "101-漏电探测器" },
        { "fuzzy pick of any type", "4", "**-任何类型", QString(), "4*****", 100, "**-任何类型" },
        { "listed device", QString(), "102-温度探测器", "310102", "310102", 2, "102-温度探测器" },
    };
    for (const Pick& p : picks) {
        SCOPED_TRACE(p.what);
        const auto key = Key(*unit, 1, 1, 1);
        FillGrid(grid, 7, { "1\t1\t1\t1\t\t000000\t" });
        grid.SetRow(1);
        grid.SetCol(5);
        EXPECT_TRUE(Open(0, 5, QString(), [&](FrmDevList& d) {
            ASSERT_TRUE(d.CheckFuzzy->isChecked());
            if (p.digit.isEmpty()) {
                Tick(*d.CheckFuzzy);
                ASSERT_TRUE(Choose(*d.CmbType, p.type));
                ASSERT_EQ(Codes(*d.ListView1), QStringList({ p.device }));
                const QPoint at = d.ListView1->visualItemRect(d.ListView1->Item(1)).center();
                QTest::mouseClick(d.ListView1->viewport(), Qt::LeftButton, {}, at);
            } else {
                ASSERT_TRUE(Choose(*d.Combo1[0], p.digit));
                ASSERT_TRUE(Choose(*d.CmbDevType, p.type));
            }
            QTest::mouseClick(d.CmdOk, Qt::LeftButton);
        }));
        EXPECT_EQ(Cell(grid, 1, 5), p.code);
        EXPECT_EQ(Cell(grid, 1, 4), p.typeCell);
        EXPECT_EQ(key->DeviceNumber(), p.code);
        EXPECT_EQ(key->Devtype(), p.devtype);
        unit->handkeys().Clear();
    }
}
// A hand-key pick names a device of the project in every family that opens the picker: a multi-line point
// listed beside a loop's devices (a stand-in no loop holds) and a fuzzy selection of six digits and one
// type both give the key a code and type, and the key is bound to the project's device of that code and
// type, which leaves its former key free. The families differ in where their points are kept (the 310 in
// the controller, the others in the loops), in how their keys are held (the 310 in one flat list of
// start-device keys naming the first loop's devices) and in the form of a key's type (a TS4600 key holds
// the panel's code).
TEST_F(FrmDevListTest, HandKeyPickOfAPointOrAWholeCodeBindsTheProjectsDevice)
{
    AddType(101, QStringLiteral("漏电探测器"), QString(), 36, true);
    AddType(102, QStringLiteral("温度探测器"), QString(), 32, true);
    struct Family {
        const char* name;
        int controllerType;
        bool panelCode; // keys hold the panel's code of a type
        int typeA; // device A 510101, bound to key 1
        int typeB; // device B 510102, free, whose code and type a point of loop 2 holds
        QString entryA; // A's entry in the fuzzy type list
        int keyTypeB;
    };
    const std::vector<Family> families {
        { "740", ClsControlInfo::kType740, false, 3, 5, QStringLiteral("03-类3"), 5 },
        { "4600", ClsControlInfo::kType4600, false, 3, 5, QStringLiteral("03-类3"), 5 },
        { "310", ClsControlInfo::kType310, false, 3, 5, QStringLiteral("03-类3"), 5 },
        { "TS4600", ClsControlInfo::kTypeTS4600, true, 101, 102, QStringLiteral("101-漏电探测器"), 2 },
    };
    ModPublic::g_curContainer = QStringLiteral("HANDKEYS");
    ModPublic::g_bHandKeyPick = true;
    for (const Family& f : families) {
        SCOPED_TRACE(f.name);
        std::shared_ptr<ClsControlInfo> unit
            = f.panelCode ? std::make_shared<PanelCodeKeyController>() : std::make_shared<ClsControlInfo>();
        unit->SetControllerID(4);
        unit->SetControllerType(f.controllerType);
        ModPublic::g_colControllers.Add(unit, NumberKey(4));
        const auto first = Loop(*unit, 1);
        const auto second = Loop(*unit, 2);
        const auto a = Device(*first, 1, QStringLiteral("510101"), f.typeA);
        const auto b = Device(*first, 2, QStringLiteral("510102"), f.typeB);
        const bool flat = HandKeyBinding::KeepsFlatList(f.controllerType);
        auto points = std::make_shared<MultiKzPanel>();
        const auto point = Point(*points, 1, QStringLiteral("510102"), f.typeB);
        point->SetControllerID(4);
        point->SetControllerType(f.controllerType);
        point->SetLoopNumber(flat ? 1 : 2);
        if (flat)
            unit->SetMultiKzs(points);
        else
            second->MultiKzs()->Add(points);
        std::vector<std::shared_ptr<ClsKeyInfo>> keys;
        if (!flat) {
            first->handkeys().Add(std::make_shared<KeyPanel>());
            unit->Sethandkeys(*first->handkeys().Item(1));
        }
        for (int n = 1; n <= 2; ++n) {
            keys.push_back(Key(*unit, n, 1, flat ? 0 : 1));
            if (flat)
                keys.back()->SetKeyType(ClsKeyInfo::kKeyStartDevice);
        }
        HandKeyBinding binding(*unit);
        ASSERT_TRUE(binding.Bind(*a, *keys[0]));
        ModPublic::g_curController = unit;
        FillGrid(grid, 7, { "1\t1\t1\t1\t\t510101\t", "2\t1\t1\t2\t\t000000\t" });
        const auto openOnKey2 = [&](const std::function<void(FrmDevList&)>& drive) {
            grid.SetRow(2);
            grid.SetCol(5);
            EXPECT_TRUE(Open(0, 5, QString(), drive));
        };

        // Loop 2's point, picked for key 2, binds device B of loop 1.
        openOnKey2([&](FrmDevList& d) {
            Tick(*d.CheckFuzzy);
            ASSERT_TRUE(Choose(*d.CmbLoop, QStringLiteral("002-回路2")));
            ASSERT_EQ(Codes(*d.ListView1), QStringList({ "510102" }));
            const QPoint at = d.ListView1->visualItemRect(d.ListView1->Item(1)).center();
            QTest::mouseClick(d.ListView1->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseClick(d.CmdOk, Qt::LeftButton);
        });
        EXPECT_EQ(Column(grid, 5), QStringList({ "510101", "510102" }));
        EXPECT_EQ(binding.BoundKey(*b), keys[1]);
        EXPECT_EQ(keys[1]->DevAddress(), 2);
        EXPECT_EQ(keys[1]->Devtype(), f.keyTypeB);
        EXPECT_EQ(binding.BoundKey(*a), keys[0]);
        EXPECT_TRUE(binding.Disagreements().empty());

        // Six digits and A's type, chosen for key 2: A leaves key 1, which shows free; B is freed.
        openOnKey2([&](FrmDevList& d) {
            ASSERT_TRUE(d.CheckFuzzy->isChecked());
            const QString code = QStringLiteral("510101");
            for (std::size_t i = 0; i < d.Combo1.size(); ++i)
                ASSERT_TRUE(Choose(*d.Combo1[i], code.mid(static_cast<int>(i), 1)));
            ASSERT_TRUE(Choose(*d.CmbDevType, f.entryA));
            QTest::mouseClick(d.CmdOk, Qt::LeftButton);
        });
        EXPECT_EQ(Column(grid, 5), QStringList({ "000000", "510101" }));
        EXPECT_EQ(binding.BoundKey(*a), keys[1]);
        EXPECT_EQ(binding.BoundKey(*b), nullptr);
        EXPECT_EQ(b->traycode(), 0);
        EXPECT_EQ(keys[0]->DeviceNumber(), QStringLiteral("000000"));
        EXPECT_TRUE(binding.Disagreements().empty());

        ModPublic::g_colControllers.Remove(NumberKey(4));
    }
    ModPublic::g_bHandKeyPick = false;
}
} // namespace
