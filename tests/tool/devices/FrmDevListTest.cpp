// The device picker dialog over in-memory controllers, driven with the mouse and keys.
#include "DeviceTestData.h"
#include "FrmDevList.h"
#include "PrompterGuard.h"

#include "CheckBox.h"
#include "ComboBox.h"
#include "CommandButton.h"
#include "Frame.h"
#include "ListView.h"
#include "TextBox.h"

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
} // namespace
