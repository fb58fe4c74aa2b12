/*
 * Checks what a controller's save reports and where its rows end up. Both tests seed a project,
 * load its driver and call Save(). The first replays the recorded status bar texts against an
 * exact list, and the second queries the database afterwards. The current controller is global
 * state, so each test sets it before saving.
 */
#include "ClsDevInfoEn740.h"
#include "ClsLoopInfo.h"
#include "En740ViewsFixture.h"
#include "ProgressBar.h"
#include "Recordset.h"
#include "StatusBar.h"

#include <algorithm>

namespace
{
class SaveStatusTest : public En740ViewsFixture
{
protected:
    // Returns what OpenRecordSet reports, used here as the number of matching rows; the record set
    // is closed before returning.
    static int Count(const QString& sql)
    {
        Recordset rs;
        const int n = ModPublic::g_objDatabase().OpenRecordSet(sql, rs);
        ModPublic::g_objDatabase().CloseRecordSet(rs);
        return n;
    }
};
} // namespace

TEST_F(SaveStatusTest, EachPassShowsItsProgressAndStatus)
{
    QStringList seed { Controller(1, 250, 1), Loop(1, 1), Loop(1, 2), Zone(1, 1), Zone(1, 2, "二楼"),
        Key(1, 1, 1, 1, 3), Key(1, 1, 1, 2, 3), MultiKz(1, 2, 1, 1, 3),
        Equation(1, 1, 0, QStringLiteral("001\t01000103\t=\t0100020300")) };
    // Twelve devices reach past the 11th, the second device position expected in the status texts.
    for (int a = 1; a <= 12; ++a)
        seed << DeviceRow(1, { 1, a, 3, 1, true });
    Start(seed);
    // Recording must be on before Save(), because the panel is blank again once it returns.
    m_main->StatusBar->SetRecordHistory(true);
    m_main->ProgressBar->SetRecordHistory(true);
    auto driver = Driver(1);
    ModPublic::g_curController = driver;
    ASSERT_TRUE(driver->Save());

    std::vector<QString> texts;
    // Blank texts are dropped here; the final clearing has its own check below.
    for (const auto& [panel, text] : m_main->StatusBar->History())
        if (panel == 1 && !text.isEmpty())
            texts.push_back(text);
    // Devices: the 1st and the 11th of 2 loops x 242 slots; then every key, point, equation, zone, loop.
    const std::vector<QString> expected { QStringLiteral("正在 检查保存修改过的 设备:1/484"),
        QStringLiteral("正在 检查保存修改过的 设备:11/484"),
        QStringLiteral("正在 检查保存修改过的 手动键:1/64 在手动盘 1 在回路 1"),
        QStringLiteral("正在 检查保存修改过的 手动键:2/64 在手动盘 1 在回路 1"),
        QStringLiteral("正在 检查保存修改过的 多线制:1/14 在回路 2"),
        QStringLiteral("正在 检查保存修改过的 一般联动公式:1/1"),
        QStringLiteral("正在 检查保存修改过的 分区:1/2"), QStringLiteral("正在 检查保存修改过的 分区:2/2"),
        QStringLiteral("正在 检查保存修改过的 回路:1/2"), QStringLiteral("正在 检查保存修改过的 回路:2/2") };
    // Comparing whole vectors also pins the order of the passes and rules out repeated or extra
    // texts.
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(m_main->StatusBar->PanelText(1), QString());
    EXPECT_EQ(m_main->ProgressBar->Value(), 0);
    EXPECT_FALSE(ModPublic::g_bSaving);
}

TEST_F(SaveStatusTest, SavesItsOwnItemsWhicheverControllerIsCurrent)
{
    Start({ Controller(1, 50, 1), Controller(2, 50, 2), Loop(1, 1), Zone(1, 4, "四区"), Zone(2, 9) });
    auto first = Driver(1);
    auto second = Driver(2);
    // This device exists only in memory, so its row can come only from the save.
    auto device = std::make_shared<ClsDevInfoEn740>();
    device->SetLoopNumber(1);
    device->Setonecode(5);
    device->SetModifyFlag(1);
    (*first->loops().Item(1))->Devices().Add(device, NumberKey(5));
    // With controller 2 current, a save that followed the global would file the device under id 2.
    ModPublic::g_curController = second;
    ASSERT_TRUE(first->Save());
    EXPECT_EQ(ModPublic::g_curController, second);
    EXPECT_EQ(Count(QStringLiteral("select * from deviceinfo where controllerid = 1 and onecode = 5")), 1);
    EXPECT_EQ(Count(QStringLiteral("select * from deviceinfo where controllerid = 2")), 0);
    EXPECT_EQ(Count(QStringLiteral("select * from zoneinfo where controllerid = 1 and zonenumber = 4")), 1);
    EXPECT_EQ(Count(QStringLiteral("select * from zoneinfo where controllerid = 2 and zonenumber = 9")), 1);
}
