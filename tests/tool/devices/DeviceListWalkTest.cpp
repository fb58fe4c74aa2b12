/*
 * Runs the device list walk and its list filling over controllers built in memory, and checks
 * which rows come out, in what order and with what texts. The fixture builds one controller on top
 * of the base class's small type catalogue; the tests give the walk a filter and gather the rows
 * it passes to a callback. A second group of checks fills a list view, where a long result is
 * split between rows shown at once and rows added later by the event loop. The last test covers
 * turning filter entries such as "007-一层" into numbers.
 */
#include "DeviceListWalk.h"
#include "DeviceTestData.h"

#include "ComboBox.h"
#include "ListView.h"

#include <QCoreApplication>

namespace
{
class DeviceListWalkTest : public DeviceTestData
{
protected:
    // The base SetUp has to run first: GoogleTest calls only this override, and without the base
    // call the catalogues would not hold the test types and TearDown would restore catalogues that
    // were not saved.
    void SetUp() override
    {
        DeviceTestData::SetUp();
        c = Controller(1, 50);
        auto l1 = Loop(*c, 1);
        // Loop 3 is the second loop added and there is no loop 2. So filter 3 proves that loops
        // are matched by number and not by place, and filter 2 names a loop that must give no
        // rows.
        auto l3 = Loop(*c, 3);
        Device(*l1, 1, QStringLiteral("123456"), 3, 7);
        Device(*l1, 2, QStringLiteral("125000"), 5, 0);
        Device(*l1, 3, QStringLiteral("999999"), 3, 7, false); // unregistered
        Device(*l1, 4, QStringLiteral("120300"), 42, 7); // type without catalogue entry: listed as its number
        Device(*l1, 5, QStringLiteral("223456"), 3, 2);
        Device(*l3, 1, QStringLiteral("310001"), 12, 7);
        auto panel = std::make_shared<MultiKzPanel>();
        Point(*panel, 1, QStringLiteral("000000"), 3); // controls no device
        Point(*panel, 2, QStringLiteral("128888"), 42); // a type without a catalogue entry: listed too
        Point(*panel, 3, QStringLiteral("127777"), 5);
        l1->MultiKzs()->Add(panel);
    }

    // Gathers the first text of each row in the order the walk reports it, so the comparisons
    // below check the order of the rows as well as the choice.
    QStringList Codes(const DeviceListWalk::Filter& f, bool multiKz)
    {
        QStringList codes;
        DeviceListWalk::Walk(*c, f, multiKz, [&](DeviceListWalk::Row&& row) { codes << row.texts[0]; });
        return codes;
    }

    // Set anew in SetUp for each test, so a test may change its type without touching the others.
    std::shared_ptr<ClsControlInfo> c;
};

TEST_F(DeviceListWalkTest, FiltersByLoopZoneTypeAndCode)
{
    using CT = DeviceListWalk::CodeTest;
    struct Case {
        const char* name;
        DeviceListWalk::Filter filter;
        bool multiKz;
        QStringList codes;
    };
    // A filter reads loop, zone, type, code test, code text, and -1 admits every value. Loop 1
    // with zone 7 shows the rules together: 123456 and 120300 stay, 999999 has zone 7 too but is
    // unregistered, and 125000 (zone 0) and 223456 (zone 2) fall out. The points need three things
    // at once: the flag, a chosen loop, and a zone filter of -1 or 0.
    const Case cases[] = {
        { "all loops: registered devices, of a type the catalogue lacks too, no points", { -1, -1, -1, CT::None, {} },
            true, { "123456", "125000", "120300", "223456", "310001" } },
        { "one loop with the multi-line pass: points after the devices, '000000' left out",
            { 1, -1, -1, CT::None, {} }, true, { "123456", "125000", "120300", "223456", "128888", "127777" } },
        { "the type filter hides devices, not points", { 1, -1, 5, CT::None, {} }, true,
            { "125000", "128888", "127777" } },
        { "a zone other than 0 hides the points", { 1, 7, -1, CT::None, {} }, true, { "123456", "120300" } },
        { "zone 0 keeps the points", { 1, 0, -1, CT::None, {} }, true, { "125000", "128888", "127777" } },
        { "no pass without the flag", { 1, -1, -1, CT::None, {} }, false, { "123456", "125000", "120300", "223456" } },
        { "prefix 12", { -1, -1, -1, CT::Prefix, QStringLiteral("12") }, false, { "123456", "125000", "120300" } },
        { "a prefix longer than the code never matches", { -1, -1, -1, CT::Prefix, QStringLiteral("1234567") },
            false, {} },
        { "empty prefix admits everything", { 3, -1, -1, CT::Prefix, QString() }, false, { "310001" } },
        { "six stars", { -1, -1, -1, CT::Pattern, QStringLiteral("******") }, false,
            { "123456", "125000", "120300", "223456", "310001" } },
        { "1 then stars", { -1, -1, -1, CT::Pattern, QStringLiteral("1*****") }, false,
            { "123456", "125000", "120300" } },
        { "3 in third place", { -1, -1, -1, CT::Pattern, QStringLiteral("**3***") }, false, { "123456", "223456" } },
        { "loop without devices", { 2, -1, -1, CT::None, {} }, true, {} },
    };
    for (const Case& k : cases)
        EXPECT_EQ(Codes(k.filter, k.multiKz), k.codes) << k.name;
}

TEST_F(DeviceListWalkTest, RowsCarryTheTypeTextOfTheFamilyAndTheDevice)
{
    std::vector<DeviceListWalk::Row> rows;
    // Type 3 on loop 1 leaves devices 1 and 5; device 3 has the type as well but is not
    // registered, hence two rows.
    DeviceListWalk::Walk(*c, { 1, -1, 3, DeviceListWalk::CodeTest::None, {} }, false,
        [&](DeviceListWalk::Row&& r) { rows.push_back(std::move(r)); });
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].texts, (std::array<QString, 6> { QStringLiteral("123456"), QStringLiteral("1"),
                                 QStringLiteral("1"), QStringLiteral("7"), QStringLiteral("03-类3"),
                                 QStringLiteral("设备1") }));
    EXPECT_EQ(rows[0].icon, 3);
    // Comparing the pointers shows that the row refers to the loop's own device object and not to
    // a copy.
    EXPECT_EQ(rows[0].device, (*(*c->loops().Item(1))->Devices().Item(1)));

    // A newer-standard controller shows the new names; the TS4600 takes the high catalogue.
    c->SetControllerType(250);
    rows.clear();
    DeviceListWalk::Walk(*c, { 1, -1, 3, DeviceListWalk::CodeTest::None, {} }, false,
        [&](DeviceListWalk::Row&& r) { rows.push_back(std::move(r)); });
    EXPECT_EQ(rows.at(0).texts[4], QStringLiteral("03-新3"));

    // This controller needs an ID other than the fixture's 1, because both are kept in the same
    // global collection under their IDs.
    auto ts = Controller(2, 200);
    auto loop = Loop(*ts, 1);
    Device(*loop, 1, QStringLiteral("000101"), 101);
    Device(*loop, 2, QStringLiteral("000102"), 102); // no high entry 2: shown as its number, no icon
    // The high catalogue is keyed by the type modulo 100, so 101 is found under 1, while 102 would
    // need an entry 2. Adding the entry after the devices is fine, since the walk starts only
    // below.
    AddType(101, QStringLiteral("漏电"), QString(), 7, true);
    rows.clear();
    // A default filter admits everything, the same as -1 in each number.
    DeviceListWalk::Walk(*ts, {}, false, [&](DeviceListWalk::Row&& r) { rows.push_back(std::move(r)); });
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].texts[4], QStringLiteral("101-漏电"));
    EXPECT_EQ(rows[1].texts[4], QStringLiteral("102-"));
    EXPECT_EQ(rows[1].icon, 0);
}

TEST_F(DeviceListWalkTest, ALongListShowsItsFirstRowsAndAddsTheOthersFromTheEventLoop)
{
    auto big = Controller(9, 50);
    // 6 loops of 242 devices make 1452 rows, more than the 1000 shown at once, so 452 stay
    // pending. The codes are two digits of loop and four of address: loop 6, address 242 gives
    // 060242, the last row.
    for (int l = 1; l <= 6; ++l) {
        auto loop = Loop(*big, l);
        for (int a = 1; a <= 242; ++a)
            Device(*loop, a, QStringLiteral("%1%2").arg(l, 2, 10, QLatin1Char('0')).arg(a, 4, 10, QLatin1Char('0')), 3);
    }
    ui::ListView list;
    EXPECT_EQ(DeviceListWalk::Fill(list, *big, {}, false), 6 * 242);
    EXPECT_EQ(list.Count(), 1000);
    EXPECT_EQ(list.PendingRows(), 6 * 242 - 1000);
    // The limit of 100 rounds makes a list that never finishes fail the count below instead of
    // hanging the test.
    for (int i = 0; i < 100 && list.PendingRows() > 0; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(list.Count(), 6 * 242);
    EXPECT_EQ(list.Item(6 * 242)->Text(), QStringLiteral("060242"));
    EXPECT_EQ(DeviceListWalk::DeviceOf(list, 6 * 242), (*(*big->loops().Item(6))->Devices().Item(242)));

    // A refill drops the rows still waiting; a flush adds them at once, in order.
    list.Clear();
    DeviceListWalk::Fill(list, *big, {}, false);
    // Clearing while 452 rows still wait must cancel them too; otherwise the event loop would put
    // them into the emptied list.
    list.Clear();
    QCoreApplication::processEvents();
    EXPECT_EQ(list.Count(), 0);
    // Fill appends and does not clear: 242 rows of loop 1 and then all 1452 give 1694, and row 243
    // is the first of the second filling. A caller that wants a fresh list clears it first.
    DeviceListWalk::Fill(list, *big, { 1, -1, -1, DeviceListWalk::CodeTest::None, {} }, false);
    DeviceListWalk::Fill(list, *big, {}, false);
    list.FlushRows();
    EXPECT_EQ(list.Count(), 242 + 6 * 242);
    EXPECT_EQ(list.Item(243)->Text(), QStringLiteral("010001"));
}

TEST_F(DeviceListWalkTest, FilterEntriesParse)
{
    // The second argument is the width of the number at the front: three places for "007" or
    // "***", two for "12" or "**". Stars mean no filter and give -1.
    EXPECT_EQ(DeviceListWalk::ParseFilter(QStringLiteral("***-所有"), 3), -1);
    EXPECT_EQ(DeviceListWalk::ParseFilter(QStringLiteral("007-一层"), 3), 7);
    EXPECT_EQ(DeviceListWalk::ParseFilter(QStringLiteral("**-任何类型"), 2), -1);
    EXPECT_EQ(DeviceListWalk::ParseFilter(QStringLiteral("12-广播"), 2), 12);
    // Typed text that names no number filters nothing.
    EXPECT_EQ(DeviceListWalk::ParseFilter(QStringLiteral("ab"), 2), -1);

    ui::ComboBox combo(nullptr, ui::vbComboDropdownList);
    combo.AddItem(QStringLiteral("001-一"));
    combo.AddItem(QStringLiteral("***-所有"));
    int clicks = 0;
    combo.onClick = [&] { ++clicks; };
    // An empty list text first chooses entry 0, running its Click.
    EXPECT_EQ(DeviceListWalk::ParseCombo(combo, 3), 1);
    // Exactly one click: choosing the entry runs the handler once, and reading its number must not
    // run it again.
    EXPECT_EQ(clicks, 1);
}
} // namespace
