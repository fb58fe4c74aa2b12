/*
 * Checks how a device record is stored in deviceinfo and what its Save does beyond its own row.
 * Save takes the number of the current controller, so a test that saves calls makeCurrent first.
 * It looks up the type in the catalogue for the stored icon, and when the device names a hand key
 * it creates the panels that key needs, binds the key, and saves a key already marked modified.
 * Refresh replaces the fields only when the whole row could be read. A failed write or read leaves
 * the modify flag as it was.
 */
#include "ClsDevInfoEn740.h"
#include "ClsDevInfoNB4600.h"
#include "ClsDevInfoTS4600.h"
#include "ClsDevInfoVa310.h"
#include "ClsDevType.h"
#include "ClsKeyInfoCh4600.h"
#include "ClsKeyInfoEn740.h"
#include "ClsKeyInfoVa310.h"
#include "ClsLoopInfoEn740.h"
#include "RecordsFixture.h"
#include "clsDevInfoCh4600.h"

namespace
{

class DeviceRecordTest : public RecordsTest
{
protected:
    // The leading zeros matter: a column or conversion that treats the number as an integer would
    // turn 000123 into 123.
    std::shared_ptr<ClsDevInfo> device(int loop, int onecode, int flag = 1)
    {
        auto d = std::make_shared<ClsDevInfoEn740>();
        d->SetLoopNumber(loop);
        d->Setonecode(onecode);
        d->SetDeviceNumber(QStringLiteral("000123"));
        d->SetModifyFlag(flag);
        return d;
    }
    // Panels are added without a key, so they are found by position and must be added in the order
    // of their numbers; keys are found as key1 to key64 and loops by their number. The keys keep
    // flag 0, which tells them from the keys that Save creates with flag 1.
    std::shared_ptr<ClsLoopInfo> addLoop(ClsControlInfo& controller, int number, int panels)
    {
        auto l = std::make_shared<ClsLoopInfoEn740>();
        l->SetLoopNumber(number);
        // The node collects the children that Save adds for new panels.
        auto node = std::make_shared<FakeTreeNode>(QString(), QStringLiteral("回路"), 8);
        node->owner = &views;
        l->Settreenode(node);
        for (int p = 1; p <= panels; ++p) {
            auto panel = std::make_shared<KeyPanel>();
            for (int k = 1; k <= ClsDevInfo::kKeysPerPanel; ++k) {
                auto key = std::make_shared<ClsKeyInfoEn740>();
                key->SetID(k);
                key->SetKeyNum(k);
                key->Setpanelnum(p);
                key->Setloopnum(number);
                panel->Add(key, NumberKey(k));
            }
            l->handkeys().Add(panel);
        }
        controller.loops().Add(l, NumberKey(number));
        return l;
    }
    // The controller is not part of the condition, so within a test a loop and onecode pair must
    // name one row.
    QVariant field(const QString& name, int loop, int onecode)
    {
        return scalar(
            "select " + name + " from deviceinfo where LoopNumber = ? and onecode = ?", { loop, onecode });
    }
};

// A project holds a record per device: with the shared pointer's block each fits an allocation of
// 128 bytes, the device code inside the record.
TEST(DeviceRecordSize, EveryFamilysRecordIsSmall)
{
    // 104 bytes leave 24 of the 128 for the shared pointer's block; a new field that pushes a
    // family over the limit moves each of its devices to a larger allocation.
    constexpr std::size_t kMost = 104;
    EXPECT_LE(sizeof(ClsDevInfoEn740), kMost);
    EXPECT_LE(sizeof(clsDevInfoCh4600), kMost);
    EXPECT_LE(sizeof(ClsDevInfoTS4600), kMost);
    EXPECT_LE(sizeof(ClsDevInfoVa310), kMost);
    EXPECT_LE(sizeof(ClsDevInfoNB4600), kMost);
}

TEST_F(DeviceRecordTest, SaveFollowsTheCurrentControllerAndKeepsLeadingZeros)
{
    makeCurrent(50, 4);
    auto d = device(1, 10, 0);
    EXPECT_TRUE(d->Save());
    EXPECT_EQ(d->ControllerID(), 4); // taken even when nothing is written
    EXPECT_EQ(count("deviceinfo"), 0);

    d->SetModifyFlag(1);
    ASSERT_TRUE(d->Save());
    EXPECT_EQ(d->ModifyFlag(), 0);
    d->SetModifyFlag(3); // no deleted state: written like a modified record
    d->SetDescription(QStringLiteral("走廊"));
    ASSERT_TRUE(d->Save());
    EXPECT_EQ(count("deviceinfo"), 1);
    EXPECT_EQ(field("DeviceNumber", 1, 10).toString(), QStringLiteral("000123"));
    EXPECT_EQ(field("Description", 1, 10).toString(), QStringLiteral("走廊"));
    EXPECT_EQ(field("ControllerID", 1, 10).toInt(), 4);

    // The row is stored under controller 4 and a new record starts with controller 1, so the
    // number is set before reading. The x shows that the device number really comes from the row.
    auto read = device(1, 10, 2);
    read->SetControllerID(4);
    read->SetDeviceNumber(QStringLiteral("x"));
    ASSERT_TRUE(read->Refresh());
    EXPECT_EQ(read->DeviceNumber(), QStringLiteral("000123"));
    EXPECT_EQ(read->Description(), QStringLiteral("走廊"));
    EXPECT_EQ(read->ModifyFlag(), 0);
}

TEST_F(DeviceRecordTest, RefreshRules)
{
    makeCurrent(50);
    // Unlike a controller record, a new device record makes Refresh fail rather than succeed
    // without reading.
    auto d = device(1, 5, 1);
    EXPECT_FALSE(d->Refresh());
    d->SetModifyFlag(2);
    d->SetDescription(QStringLiteral("kept"));
    EXPECT_FALSE(d->Refresh()); // no row
    EXPECT_EQ(d->Description(), QStringLiteral("kept"));
    EXPECT_EQ(d->ModifyFlag(), 2);
}

TEST_F(DeviceRecordTest, RefreshTakesTheWholeRowOrNothing)
{
    makeCurrent(50, 2);
    auto stored = device(1, 7, 1);
    stored->SetDeviceType(5);
    stored->SetZoneNumber(4);
    stored->SetDescription(QStringLiteral("走廊"));
    ASSERT_TRUE(stored->Save());
    // Gives a record that finds the stored row by controller 2, loop 1 and onecode but differs
    // from it in the other fields, for example type 9 against 5, so each check shows whether a
    // value was taken.
    const auto edited = [](int onecode) {
        auto d = std::make_shared<ClsDevInfoEn740>();
        d->SetControllerID(2);
        d->SetLoopNumber(1);
        d->Setonecode(onecode);
        d->SetDeviceNumber(QStringLiteral("999999"));
        d->SetDeviceType(9);
        d->SetZoneNumber(8);
        d->SetDescription(QStringLiteral("改过"));
        d->SetModifyFlag(2);
        return d;
    };

    // Null columns: the rest of the row is taken, and they give what loading the row gives, the
    // defaults of a new device of the family.
    exec("update deviceinfo set DeviceType = NULL, Description = NULL where onecode = 7");
    // Defaults are compared with a fresh record, not with fixed values, so the test follows a
    // change of the family's defaults.
    const ClsDevInfoEn740 fresh;
    FrmMsgBox::Unload();
    auto d = edited(7);
    ASSERT_TRUE(d->Refresh()) << FrmMsgBox::Text().toStdString();
    EXPECT_EQ(d->DeviceNumber(), QStringLiteral("000123"));
    EXPECT_EQ(d->ZoneNumber(), 4);
    EXPECT_EQ(d->DeviceType(), fresh.DeviceType());
    EXPECT_EQ(d->Description(), fresh.Description());
    EXPECT_EQ(d->ModifyFlag(), 0);
    EXPECT_EQ(FrmMsgBox::Text(), QString());

    // A column that does not convert: reported, and no field taken.
    exec("update deviceinfo set traynum = 'abc' where onecode = 7");
    // One unreadable column holds back the readable ones too: the number stays 999999, and flag 2
    // keeps the edits due for saving.
    auto e = edited(7);
    EXPECT_FALSE(e->Refresh());
    EXPECT_TRUE(FrmMsgBox::Text().startsWith(QStringLiteral("数据库错误:")));
    EXPECT_EQ(e->DeviceNumber(), QStringLiteral("999999"));
    EXPECT_EQ(e->DeviceType(), 9);
    EXPECT_EQ(e->ZoneNumber(), 8);
    EXPECT_EQ(e->Description(), QStringLiteral("改过"));
    EXPECT_EQ(e->ModifyFlag(), 2);
}

// Save puts the catalogue's icon in the row but leaves the record's own name and image 77 alone.
// Under controller type 250 the catalogue's name is stored as well, under type 50 the record's.
TEST_F(DeviceRecordTest, StoredNameAndIconComeFromTheCatalogue)
{
    struct Case {
        const char* name;
        int controllerType;
        int deviceType;
        QString storedName;
        bool message;
    };
    // The catalogue of a new project: type 3 has a new name; type 99 is the undefined entry.
    const std::shared_ptr<ClsDevType> type3 = *ModPublic::g_colDevTypes.Item("key3");
    const std::shared_ptr<ClsDevType> high1 = *ModPublic::g_colDevTypesHigh.Item("key1");
    ASSERT_FALSE(type3->mDeviceTypenewName.isEmpty());
    const Case cases[] = {
        { "old standard keeps the record's name", 50, 3, "记录名", false },
        { "new standard stores the new name", 250, 3, type3->mDeviceTypenewName, false },
        { "new standard, unknown type", 250, 150, "未定义", true },
        { "old standard, unknown type", 50, 150, "记录名", true },
    };
    // Each case has its own onecode, so it gets its own row and its own message: the third case
    // expects onecode 3 and type 150 in the text.
    int onecode = 1;
    for (const Case& c : cases) {
        FrmMsgBox::Unload();
        makeCurrent(c.controllerType);
        auto d = device(1, onecode, 1);
        d->SetDeviceType(c.deviceType);
        d->SetDeviceTypeName(QStringLiteral("记录名"));
        d->SetImageID(77);
        ASSERT_TRUE(d->Save()) << c.name;
        EXPECT_EQ(field("DeviceTypeName", 1, onecode).toString(), c.storedName) << c.name;
        // An unknown type gives both the message and icon 0, so the message field also picks the
        // expected icon.
        const int icon = c.message ? 0 : type3->mImageID;
        EXPECT_EQ(field("ImageID", 1, onecode).toInt(), icon) << c.name;
        EXPECT_EQ(d->DeviceTypeName(), QStringLiteral("记录名")) << c.name;
        EXPECT_EQ(d->ImageID(), 77) << c.name;
        EXPECT_EQ(FrmMsgBox::Text().contains(
                      QStringLiteral("一次码为%1的设备的类型（%2）在数据库中不存在，请添加此设备类型")
                          .arg(onecode)
                          .arg(c.deviceType)),
            c.message)
            << c.name;
        ++onecode;
    }
    // TS4600: type 101 is named from the second catalogue, the column keeps 101.
    makeCurrent(200);
    // The type is not set: a new TS4600 record starts with 101, whose entry in the second
    // catalogue is key1, that is 101 less 100.
    auto ts = std::make_shared<ClsDevInfoTS4600>();
    ts->Setonecode(20);
    ts->SetModifyFlag(1);
    ASSERT_TRUE(ts->Save());
    EXPECT_EQ(field("DeviceType", 1, 20).toInt(), 101);
    EXPECT_EQ(field("ImageID", 1, 20).toInt(), high1->mImageID);
}

TEST_F(DeviceRecordTest, SaveCreatesTheMissingPanelsOfItsBinding)
{
    auto controller = makeCurrent(50);
    auto loop2 = addLoop(*controller, 2, 1);
    auto d = device(2, 9, 1);
    d->SetDeviceType(5);
    // Loop 2 has one panel and the device names panel 3, so panels 2 and 3 are created and only
    // key 17 of panel 3 is bound. Panel 2 must exist because panels are found by position.
    d->Settrayroad(2);
    d->Settraynum(3);
    d->Settraycode(17);
    ASSERT_TRUE(d->Save());
    ASSERT_EQ(loop2->handkeys().Count(), 3);
    // The key the device names holds it (code, type, address); the same key of the panel before is free.
    const ClsKeyInfoEn740 free;
    const auto& bound = *(*loop2->handkeys().Item(3))->Item("key17");
    EXPECT_EQ(bound->DeviceNumber(), QStringLiteral("000123"));
    EXPECT_EQ(bound->Devtype(), 5);
    EXPECT_EQ(bound->DevAddress(), 9);
    EXPECT_EQ(bound->ModifyFlag(), 1);
    const auto& other = *(*loop2->handkeys().Item(2))->Item("key17");
    EXPECT_EQ(other->DeviceNumber(), free.DeviceNumber());
    EXPECT_EQ(other->Devtype(), 0);
    EXPECT_EQ(other->DevAddress(), 0);
    for (int p = 2; p <= 3; ++p) {
        const auto& panel = *loop2->handkeys().Item(p);
        ASSERT_EQ(panel->Count(), 64);
        const auto& key = *panel->Item("key64");
        EXPECT_EQ(key->ModifyFlag(), 1);
        EXPECT_EQ(key->panelnum(), p);
        EXPECT_EQ(key->loopnum(), 2);
        EXPECT_EQ(key->Devtype(), 0);
        EXPECT_EQ(key->ControllerID(), 1);
    }
    EXPECT_EQ((*loop2->handkeys().Item(1))->Item("key1")->get()->ModifyFlag(), 0); // existing panel untouched
    auto node = std::static_pointer_cast<FakeTreeNode>(loop2->treenode());
    // Panel 1 was there before, so only the two new panels get nodes.
    ASSERT_EQ(node->children.size(), 2u);
    EXPECT_EQ(node->children[0]->text, QStringLiteral("手动盘 2"));
    EXPECT_EQ(node->children[0]->tag->number, 22);
    EXPECT_EQ(node->children[1]->text, QStringLiteral("手动盘 3"));
    EXPECT_EQ(node->children[1]->tag->number, 23);
    EXPECT_EQ(node->children[1]->image, 10);
    EXPECT_TRUE(node->sorted);
    EXPECT_TRUE(ModPublic::g_bModified);
    EXPECT_EQ(count("KeyInfo"), 0); // new keys are saved by their own Save
}

TEST_F(DeviceRecordTest, PanelsAndKeysMadeBySaveAreOfTheControllersFamily)
{
    // A 4600 key reads the batch panel's empty answer as empty only as a 4600 key: the panels and the
    // missing key of a panel stored in part are made of the family's keys.
    struct Case {
        int controllerType;
        bool ch4600;
    };
    for (const Case c : { Case { 190, true }, Case { 290, true }, Case { 50, false } }) {
        auto controller = makeCurrent(c.controllerType);
        auto loop2 = addLoop(*controller, 2, 0);
        // The empty panel stands at position 1, so the first Save adds the missing key 7 to it.
        // The second names panel 2, which does not exist yet and is made whole, up to key 64.
        auto partial = std::make_shared<KeyPanel>();
        loop2->handkeys().Add(partial);
        auto d = device(2, 9, 1);
        d->Settrayroad(2);
        d->Settraynum(1);
        d->Settraycode(7);
        ASSERT_TRUE(d->Save());
        ASSERT_NE(partial->Item("key7"), nullptr) << c.controllerType;
        EXPECT_EQ(dynamic_cast<ClsKeyInfoCh4600*>(partial->Item("key7")->get()) != nullptr, c.ch4600)
            << c.controllerType;
        d->Settraynum(2);
        // The first Save has set the flag to 0, at which no row is written.
        d->SetModifyFlag(2);
        ASSERT_TRUE(d->Save());
        ASSERT_EQ(loop2->handkeys().Count(), 2) << c.controllerType;
        const auto& made = *(*loop2->handkeys().Item(2))->Item("key64");
        EXPECT_EQ(dynamic_cast<ClsKeyInfoCh4600*>(made.get()) != nullptr, c.ch4600) << c.controllerType;
        // A new 4600 key starts with type 3, the one made for type 50 with 0; neither is bound to
        // a device.
        EXPECT_EQ(made->Devtype(), c.ch4600 ? 3 : 0) << c.controllerType;
    }
}

TEST_F(DeviceRecordTest, PanelsAreNotCreatedWithoutBindingOrOutOfRange)
{
    struct Case {
        const char* name;
        int controllerType;
        int trayroad;
        int traynum;
        bool message;
        // Key 5 is the default, so the first four cases do name a key and get no panel for the
        // reason in their name.
        int traycode = 5;
    };
    const Case cases[] = {
        { "traynum 0", 50, 2, 0, false },
        { "310 family", 20, 2, 2, false },
        { "loop not on the controller", 50, 7, 2, false },
        { "panel number from outside above 4", 50, 2, 9, true },
        // A binding still being set names no key: the panel is made once the key is given.
        { "no key yet", 50, 2, 2, false, 0 },
        { "no key yet, 4600", 190, 2, 1, false, 0 },
    };
    for (const Case& c : cases) {
        FrmMsgBox::Unload();
        auto controller = makeCurrent(c.controllerType);
        auto loop2 = addLoop(*controller, 2, 0);
        auto d = device(2, 1, 1);
        d->Settrayroad(c.trayroad);
        d->Settraynum(c.traynum);
        d->Settraycode(c.traycode);
        // A binding that cannot be followed does not stop the device itself from being saved.
        EXPECT_TRUE(d->Save()) << c.name;
        EXPECT_EQ(loop2->handkeys().Count(), 0) << c.name;
        EXPECT_EQ(FrmMsgBox::Text().contains(QStringLiteral("超出范围")), c.message) << c.name;
    }
}

TEST_F(DeviceRecordTest, BoundKeyMarkedModifiedIsSaved)
{
    // 310 family: traycode alone names the controller's key.
    struct Flagged {
        int flag;
        bool saved;
    };
    // Only flag 2 makes the device's Save write the key: at 0 there is nothing to store, and a new
    // key at 1 waits for its own Save.
    for (const Flagged f : { Flagged { 2, true }, Flagged { 0, false }, Flagged { 1, false } }) {
        // Removes the key saved by the case before, as the count covers the whole table.
        exec("delete from KeyInfo");
        auto controller = makeCurrent(220);
        auto key = std::make_shared<ClsKeyInfoVa310>();
        // The device names the key of number 12 (stored here under the same ID): the list finds a key by
        // its number.
        key->SetID(12);
        key->SetKeyNum(12);
        key->SetControllerID(1);
        key->SetModifyFlag(f.flag);
        controller->handkeys().Add(key, NumberKey(12));
        auto d = device(1, 1, 1);
        d->Settraycode(12);
        ASSERT_TRUE(d->Save());
        EXPECT_EQ(count("KeyInfo"), f.saved ? 1 : 0) << f.flag;
    }

    // Other families: the loop is found by its number, not its position.
    exec("delete from KeyInfo");
    auto controller = makeCurrent(50);
    addLoop(*controller, 1, 1);
    addLoop(*controller, 2, 1);
    // Loop 5 stands at position 3, so a search by position would miss it, and loopnum 5 in the
    // saved row shows that the right key was written.
    auto loop5 = addLoop(*controller, 5, 1);
    const auto& key = *(*loop5->handkeys().Item(1))->Item("key5");
    key->SetModifyFlag(2);
    auto d = device(5, 1, 1);
    d->Settrayroad(5);
    d->Settraynum(1);
    d->Settraycode(5);
    ASSERT_TRUE(d->Save());
    EXPECT_EQ(count("KeyInfo"), 1);
    EXPECT_EQ(scalar("select loopnum from KeyInfo").toInt(), 5);
}

TEST_F(DeviceRecordTest, FailedWriteKeepsTheFlag)
{
    makeCurrent(50);
    failWritesOf("deviceinfo");
    auto d = device(1, 1, 2);
    EXPECT_FALSE(d->Save());
    EXPECT_EQ(d->ModifyFlag(), 2);
    EXPECT_TRUE(FrmMsgBox::Text().startsWith(QStringLiteral("数据库错误:")));
}

TEST_F(DeviceRecordTest, DeviceTypeIsOneByte)
{
    // 255 is the largest type; 256 is refused and the 255 set before it stays.
    ClsDevInfo d;
    EXPECT_TRUE(d.SetDeviceType(255));
    EXPECT_FALSE(d.SetDeviceType(256));
    EXPECT_EQ(d.DeviceType(), 255);
}

} // namespace
