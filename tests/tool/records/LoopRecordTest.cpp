/*
 * Exercises saving, deleting, refreshing, adding and sorting loop records against a temporary
 * database and fake trees. The modify flag decides what Save does: 0 writes nothing, 1 and 2 write
 * the row, 3 removes it. Tests that add or delete loops first call makeCurrent, because those
 * operations act on the current controller's loop collection; they then compare the table, the
 * collection and the log of the fake views. The sort tests have their own fixture and rely on a
 * global direction flag that the base fixture clears before each test.
 */
#include "ClsDevInfo.h"
#include "ClsLoopInfoCh4600.h"
#include "ClsLoopInfoEn740.h"
#include "ClsLoopInfoVa310.h"
#include "CurrentPanelContext.h"
#include "RecordsFixture.h"

namespace
{

class LoopRecordTest : public RecordsTest
{
protected:
    // The loop is neither saved nor put into a controller. Its description carries the number, so
    // a later Refresh can be checked against a known text.
    std::shared_ptr<ClsLoopInfo> loop(int number, int flag, int controllerId = 1)
    {
        auto l = std::make_shared<ClsLoopInfoEn740>();
        l->SetControllerID(controllerId);
        l->SetLoopNumber(number);
        l->SetDescription(QStringLiteral("回路 %1").arg(number));
        l->SetModifyFlag(flag);
        return l;
    }
};

TEST_F(LoopRecordTest, SaveWritesKeepsTheFlagAndNeverDoublesTheRow)
{
    // Flag 0 means unchanged: Save reports success without touching the table.
    auto l = loop(3, 0);
    EXPECT_TRUE(l->Save());
    EXPECT_EQ(count("loopinfo"), 0);

    l->SetModifyFlag(1);
    l->SetExistingFlag(true);
    ASSERT_TRUE(l->Save());
    EXPECT_EQ(l->ModifyFlag(), 1);
    l->SetDescription(QStringLiteral("地下室"));
    // The flag is still 1 after the first save, so this second save has to find the existing row
    // and update it; another insert would make the count 2.
    ASSERT_TRUE(l->Save());
    EXPECT_EQ(count("loopinfo"), 1);
    EXPECT_EQ(
        scalar("select Description from loopinfo where LoopNumber = 3").toString(), QStringLiteral("地下室"));
    EXPECT_EQ(scalar("select ExistingFlag from loopinfo where LoopNumber = 3").toInt(), 1);

    // A loop of another controller with the same number is another row.
    ASSERT_TRUE(loop(3, 1, 2)->Save());
    EXPECT_EQ(count("loopinfo"), 2);
}

TEST_F(LoopRecordTest, DeletedLoopLeavesTheCurrentControllerWithOrWithoutRow)
{
    auto controller = makeCurrent(50);
    // Saved with flag 1 first so that the later delete has a row to remove. The other loop carries
    // flag 3 from the start and never gets a row, yet must leave the collection as well.
    auto stored = loop(1, 1);
    ASSERT_TRUE(stored->Save());
    auto unstored = loop(2, 3);
    controller->loops().Add(stored, NumberKey(1));
    controller->loops().Add(unstored, NumberKey(2));

    stored->SetModifyFlag(3);
    EXPECT_TRUE(stored->Save());
    EXPECT_TRUE(unstored->Save());
    EXPECT_EQ(count("loopinfo"), 0);
    EXPECT_EQ(controller->loops().Count(), 0);
}

// A row delete that fails keeps the loop in the controller: the save reports the error, its caller's
// transaction rolls back, and the loop stays as the file holds it.
TEST_F(LoopRecordTest, DeletedLoopWhoseRowDeleteFailsStaysAndIsReported)
{
    auto controller = makeCurrent(50);
    auto stored = loop(1, 1);
    ASSERT_TRUE(stored->Save());
    controller->loops().Add(stored, NumberKey(1));
    // The trigger aborts the delete statement itself, so the row survives and Save meets a
    // database error.
    exec("CREATE TRIGGER fail_delete BEFORE DELETE ON loopinfo BEGIN SELECT RAISE(ABORT, 'disk full'); END");

    stored->SetModifyFlag(3);
    EXPECT_FALSE(stored->Save());
    EXPECT_TRUE(FrmMsgBox::Text().startsWith(QStringLiteral("数据库错误:")));
    EXPECT_EQ(count("loopinfo"), 1);
    ASSERT_EQ(controller->loops().Count(), 1);
    // Comparing pointers shows that the very same object stayed under its key, not a reloaded
    // copy.
    EXPECT_EQ(controller->loops().Item(NumberKey(1))->get(), stored.get());
}

TEST_F(LoopRecordTest, RefreshRules)
{
    auto l = loop(4, 1);
    EXPECT_TRUE(l->Refresh()); // new: nothing to read
    // Flag 2 marks a loop that is expected to have a row, so a missing row is a failure, and the
    // fields must stay as they were.
    l->SetModifyFlag(2);
    EXPECT_FALSE(l->Refresh()); // no row
    EXPECT_EQ(l->Description(), QStringLiteral("回路 4"));

    ASSERT_TRUE(l->Save());
    // The unsaved "x" must give way to the stored text, while reading the row leaves the modify
    // flag at 2.
    l->SetDescription(QStringLiteral("x"));
    ASSERT_TRUE(l->Refresh());
    EXPECT_EQ(l->Description(), QStringLiteral("回路 4"));
    EXPECT_EQ(l->ModifyFlag(), 2);
}

TEST_F(LoopRecordTest, FailedWriteIsReported)
{
    // Both inserts and updates are blocked, so the save fails whichever statement it chooses.
    failWritesOf("loopinfo");
    EXPECT_FALSE(loop(1, 1)->Save());
    EXPECT_TRUE(FrmMsgBox::Text().startsWith(QStringLiteral("数据库错误:")));
}

TEST_F(LoopRecordTest, LoopAddRegistersNamesAndTagsANewLoop)
{
    auto controller = makeCurrent(50);
    auto l = std::make_shared<ClsLoopInfoEn740>();
    l->SetLoopNumber(7);
    // With badd true the loop is entered in the controller's collection under "key7", and its
    // missing description is built from the number padded to three digits, 007.
    bool badd = true;
    ASSERT_TRUE(l->LoopAdd(badd));
    ASSERT_TRUE(controller->loops().Contains("key7"));
    EXPECT_EQ(l->Description(), QStringLiteral("回路 007"));
    ASSERT_EQ(views.controllerRoot->children.size(), 1u);
    const auto& node = views.controllerRoot->children[0];
    EXPECT_EQ(node->text, QStringLiteral("回路 007"));
    EXPECT_EQ(node->image, 8);
    ASSERT_TRUE(node->tag);
    EXPECT_EQ(node->tag->nodetype, QStringLiteral("LOOP"));
    EXPECT_EQ(node->tag->controller, controller);
    EXPECT_EQ(node->tag->number, 7);
    EXPECT_EQ(l->treenode(), node);
    EXPECT_TRUE(views.controllerRoot->sorted);

    // The same number again fails at the registration, before any node.
    auto twin = std::make_shared<ClsLoopInfoEn740>();
    twin->SetLoopNumber(7);
    EXPECT_FALSE(twin->LoopAdd(badd));
    EXPECT_EQ(views.controllerRoot->children.size(), 1u);
}

TEST_F(LoopRecordTest, LoopAddOfAStoredLoopShowsItsDescription)
{
    auto controller = makeCurrent(50);
    auto l = std::make_shared<ClsLoopInfoEn740>();
    l->SetLoopNumber(2);
    l->SetDescription(QStringLiteral("车库"));
    // With badd false only the tree node is made: the collection stays empty, no panel command
    // runs, and the node shows the stored description instead of one built from the number.
    bool badd = false;
    ASSERT_TRUE(l->LoopAdd(badd));
    EXPECT_EQ(controller->loops().Count(), 0);
    EXPECT_EQ(views.controllerRoot->children.at(0)->text, QStringLiteral("车库"));
    EXPECT_TRUE(views.loopCommands.empty());
}

TEST_F(LoopRecordTest, FirstLoopOfANewControllerGetsItsPanels)
{
    // make builds the loop class that belongs to the controller type, and commands lists the
    // AddLoopPanel indexes expected for the first loop, in order.
    struct Case {
        const char* name;
        int type;
        std::function<std::shared_ptr<ClsLoopInfo>()> make;
        std::vector<int> commands;
    };
    const Case cases[] = {
        { "740", 50, [] { return std::make_shared<ClsLoopInfoEn740>(); }, { 3 } },
        { "740 new standard", 250, [] { return std::make_shared<ClsLoopInfoEn740>(); }, { 3, 5 } },
        { "4600 new standard", 290, [] { return std::make_shared<ClsLoopInfoCh4600>(); }, { 3, 5 } },
        { "310", 20, [] { return std::make_shared<ClsLoopInfoVa310>(); }, {} },
    };
    for (const Case& c : cases) {
        // Each case starts with empty trees and a new controller, so child 0 is this case's first
        // loop and no commands are left from the case before.
        views.reset();
        makeCurrent(c.type);
        auto first = c.make();
        first->SetLoopNumber(1);
        bool badd = true;
        ASSERT_TRUE(first->LoopAdd(badd)) << c.name;
        EXPECT_EQ(views.loopCommands, c.commands) << c.name;
        for (const auto& n : views.loopCommandNodes)
            EXPECT_EQ(n, views.controllerRoot->children.at(0)) << c.name; // run on the new loop's node
        EXPECT_EQ(views.controllerSelected, views.controllerRoot) << c.name; // parent selected again

        auto second = c.make();
        second->SetLoopNumber(2);
        ASSERT_TRUE(second->LoopAdd(badd));
        // The log was not cleared after the first loop, so an unchanged list means the second loop
        // ran no command.
        EXPECT_EQ(views.loopCommands, c.commands) << c.name;
    }
}

TEST_F(LoopRecordTest, Va310KeepsNoMultiLinePanels)
{
    ClsLoopInfoVa310 l;
    EXPECT_EQ(l.MultiKzs(), nullptr);
    // The setter has no effect on this class, so the getter still returns null afterwards; the
    // En740 loop below has panels from construction.
    l.SetMultiKzs(std::make_shared<MultiKzPanels>());
    EXPECT_EQ(l.MultiKzs(), nullptr);
    ClsLoopInfoEn740 e;
    EXPECT_NE(e.MultiKzs(), nullptr);
}

// ---- SortDevice

class SortDeviceTest : public RecordsTest
{
protected:
    struct Dev {
        const char* number;
        int type;
        int onecode;
        int zone;
    };
    // The devices are added without a key and in the order given, which is the starting order for
    // tie checks.
    void fill(std::initializer_list<Dev> devices)
    {
        for (const Dev& d : devices) {
            auto dev = std::make_shared<ClsDevInfo>();
            dev->SetDeviceNumber(QString::fromLatin1(d.number));
            dev->SetDeviceType(d.type);
            dev->Setonecode(d.onecode);
            dev->SetZoneNumber(d.zone);
            loop.tmpdevices().Add(dev);
        }
    }
    // The one-code stands for the device in the expected lists, so the devices of one test need
    // distinct one-codes.
    std::vector<int> order()
    {
        std::vector<int> out;
        for (const auto& d : loop.tmpdevices())
            out.push_back(d->onecode());
        return out;
    }
    bool sort(std::uint8_t key) { return loop.SortDevice(key); }

    ClsLoopInfoEn740 loop;
};

TEST_F(SortDeviceTest, EmptyListChangesNothing)
{
    // An empty list must not flip the direction either, or the next real sort would run the wrong
    // way.
    EXPECT_FALSE(sort(ClsLoopInfo::SortByOnecode));
    EXPECT_FALSE(ModPublic::g_bSortToggle);
    EXPECT_EQ(views.refreshes, 0);
}

TEST_F(SortDeviceTest, DirectionsAlternateAcrossSortsAndTiesKeepTheirOrder)
{
    fill({ { "000300", 5, 1, 2 }, { "000100", 3, 2, 1 }, { "000200", 5, 3, 1 }, { "abc", 3, 4, 2 } });
    // The toggle starts false, which sorts downwards and then sets it. The numbers count as 300,
    // 100, 200 and 0, giving one-codes 1, 3, 2, 4.
    ASSERT_TRUE(sort(ClsLoopInfo::SortByDeviceNumber)); // first sort: descending; "abc" counts 0
    EXPECT_EQ(order(), (std::vector<int> { 1, 3, 2, 4 }));
    EXPECT_TRUE(ModPublic::g_bSortToggle);
    EXPECT_EQ(views.refreshes, 1);

    // Zone 1 holds one-codes 3 and 2, zone 2 holds 1 and 4; each pair keeps its order from the
    // previous sort.
    ASSERT_TRUE(sort(ClsLoopInfo::SortByZone)); // ascending, ties in the previous order
    EXPECT_EQ(order(), (std::vector<int> { 3, 2, 1, 4 }));

    ASSERT_TRUE(sort(ClsLoopInfo::SortByDeviceType)); // descending; within a type the zone order stays
    EXPECT_EQ(order(), (std::vector<int> { 3, 1, 2, 4 }));

    ASSERT_TRUE(sort(ClsLoopInfo::SortByOnecode)); // ascending
    EXPECT_EQ(order(), (std::vector<int> { 1, 2, 3, 4 }));
    // fill gave no keys, yet after the sort the device with one-code 4 is found under its number
    // key.
    EXPECT_TRUE(loop.tmpdevices().Contains("key4"));
}

TEST_F(SortDeviceTest, ManyEqualKeysKeepEveryDeviceOnce)
{
    fill({ { "1", 0, 10, 0 }, { "2", 0, 11, 0 }, { "3", 0, 12, 0 }, { "4", 1, 13, 0 } });
    ASSERT_TRUE(sort(ClsLoopInfo::SortByDeviceType));
    // Downwards, type 1 comes first and the three equal devices stay 10, 11, 12; simply reversing
    // an ascending result would turn them round.
    EXPECT_EQ(order(), (std::vector<int> { 13, 10, 11, 12 }));
    ASSERT_TRUE(sort(ClsLoopInfo::SortByDeviceType));
    EXPECT_EQ(order(), (std::vector<int> { 10, 11, 12, 13 }));
}

TEST_F(SortDeviceTest, OneDeviceFlipsTheDirectionAndRefreshes)
{
    fill({ { "000001", 3, 5, 0 } });
    // Nothing can move in a list of one, but the sort still counts: it returns true, flips the
    // toggle and refreshes the view.
    ASSERT_TRUE(sort(ClsLoopInfo::SortByOnecode));
    EXPECT_EQ(order(), (std::vector<int> { 5 }));
    EXPECT_TRUE(ModPublic::g_bSortToggle);
    EXPECT_EQ(views.refreshes, 1);
}

} // namespace

namespace
{

TEST_F(LoopRecordTest, CurrentPanelContextShowsTheFirstLoopsDevices)
{
    auto controller = makeCurrent(20, 1, 6);
    auto second = loop(9, 0);
    auto first = loop(4, 0);
    controller->loops().Add(first, NumberKey(4));
    controller->loops().Add(second, NumberKey(9));
    for (int i = 0; i < 2; ++i) {
        auto d = std::make_shared<ClsDevInfo>();
        d->Setonecode(5);
        d->SetDeviceNumber(QStringLiteral("00000%1").arg(i));
        d->SetDeviceType(3 + i);
        // Both devices have one-code 5, but only the second is stored under the key for 5.
        // Scanning therefore finds 000000 of type 3, while the keyed lookup finds the device of
        // type 4.
        first->Devices().Add(d, i == 0 ? QString() : NumberKey(5));
    }
    CurrentPanelContext context;
    ASSERT_EQ(context.Get().ControllerAddress, 6);
    ASSERT_EQ(context.Get().Comm, ModPublic::g_objComm.get());
    ASSERT_NE(context.Get().FirstLoop, nullptr);
    EXPECT_EQ(context.Get().FirstLoop->FirstWithOneCode(5)->DeviceNumber, QStringLiteral("000000"));
    EXPECT_EQ(context.Get().FirstLoop->Keyed(5)->DeviceType, 4);
    EXPECT_FALSE(context.Get().FirstLoop->Keyed(6));
}

} // namespace
