#include "ClsControlInfo.h"
#include "ClsDevInfoEn740.h"
#include "ClsDevInfoNB4600.h"
#include "ClsDevInfoTS4600.h"
#include "ClsDevInfoVa310.h"
#include "ClsDevType.h"
#include "ClsKeyInfoCh4600.h"
#include "ClsKeyInfoEn740.h"
#include "ClsLoopInfoEn740.h"
#include "CurrentPanelContext.h"
#include "RecordsFixture.h"
#include "clsDevInfoCh4600.h"

#include <functional>

namespace
{

// Texts with NUL characters in them.
std::u16string u16(const char16_t* s, std::size_t n)
{
    return std::u16string(s, n);
}

using Factory = std::function<std::shared_ptr<ClsDevInfoVariant>()>;

struct Family {
    const char* name;
    int controllerType;
    Factory make;
    int tries; // calls per upload and per download of a panel that never answers
    bool sendsUnregistered;
};

const Family kFamilies[] = {
    { "En740", 50, [] { return std::make_shared<ClsDevInfoEn740>(); }, 5, true },
    { "Ch4600", 190, [] { return std::make_shared<clsDevInfoCh4600>(); }, 1, false },
    { "Va310", 20, [] { return std::make_shared<ClsDevInfoVa310>(); }, 5, true },
    { "NB4600", 300, [] { return std::make_shared<ClsDevInfoNB4600>(); }, 5, true },
    { "TS4600", 200, [] { return std::make_shared<ClsDevInfoTS4600>(); }, 1, false },
};

class DeviceTransferTest : public RecordsTest
{
protected:
    std::shared_ptr<ClsDevInfoVariant> device(const Family& f, int loop = 2, int onecode = 9)
    {
        makeCurrent(f.controllerType, 1, 3);
        auto d = f.make();
        d->SetLoopNumber(loop);
        d->Setonecode(onecode);
        return d;
    }
    void reply(const std::u16string& id, const std::u16string& description, int prop = 1, int road = 0,
        int panel = 0, int key = 0)
    {
        fake->text1 = id;
        fake->text2 = description;
        const int values[] = { prop, road, panel, key };
        for (int i = 0; i < 4; ++i)
            fake->numbers[i] = static_cast<std::int16_t>(values[i]);
    }
    std::shared_ptr<ClsLoopInfo> addLoop(int number, int panels)
    {
        auto l = std::make_shared<ClsLoopInfoEn740>();
        l->SetLoopNumber(number);
        for (int p = 1; p <= panels; ++p) {
            auto panel = std::make_shared<KeyPanel>();
            for (int k = 1; k <= ClsDevInfo::kKeysPerPanel; ++k) {
                auto key = std::make_shared<ClsKeyInfoEn740>();
                key->SetID(k);
                // Where a loaded key stands: keys are found by their number, loop and panel.
                key->SetKeyNum(k);
                key->Setpanelnum(p);
                key->Setloopnum(number);
                panel->Add(key, NumberKey(k));
            }
            l->handkeys().Add(panel);
        }
        ModPublic::g_curController->loops().Add(l, NumberKey(number));
        return l;
    }
};

TEST_F(DeviceTransferTest, APanelThatNeverAnswersIsTriedTheFamilysNumberOfTimes)
{
    fake->defaultResult = 6;
    for (const Family& f : kFamilies) {
        auto d = device(f);
        d->SetRegisteredFlag(true);
        takeCalls();
        EXPECT_FALSE(d->Upload()) << f.name;
        EXPECT_EQ(takeCalls().size(), static_cast<std::size_t>(f.tries)) << f.name;
        EXPECT_FALSE(d->Download()) << f.name;
        EXPECT_EQ(takeCalls().size(), static_cast<std::size_t>(f.tries)) << f.name;
        EXPECT_EQ(d->ModifyFlag(), 0) << f.name;
        EXPECT_FALSE(ModPublic::g_bModified) << f.name;
    }
}

TEST_F(DeviceTransferTest, TheLastTryMaySucceed)
{
    reply(u"12345607", u"门厅");
    for (const Family& f : kFamilies) {
        if (f.tries == 1)
            continue;
        auto d = device(f);
        fake->results["UpDevice"] = { 6, 6, 6, 6, 0 };
        fake->results["DownDevice"] = { 6, 6, 6, 6, 0 };
        takeCalls();
        EXPECT_TRUE(d->Upload()) << f.name;
        EXPECT_TRUE(d->Download()) << f.name;
        EXPECT_EQ(takeCalls().size(), 10u) << f.name;
    }
}

TEST_F(DeviceTransferTest, UnregisteredDevicesAreSentOnlyWhereTheFamilySendsThem)
{
    for (const Family& f : kFamilies) {
        auto d = device(f);
        d->SetRegisteredFlag(false);
        takeCalls();
        EXPECT_TRUE(d->Download()) << f.name;
        EXPECT_EQ(takeCalls().size(), f.sendsUnregistered ? 1u : 0u) << f.name;
    }
}

TEST_F(DeviceTransferTest, DownloadSendsTheDeviceIdAndAddressesTheCurrentController)
{
    struct Case {
        const char* name;
        Factory make;
        int controllerType;
        QString number;
        int type;
        std::string call;
    };
    const Case cases[] = {
        { "740 type 3", kFamilies[0].make, 50, "123456", 3, "DownDevice(3,2,9,12345603,灯,1,4,1,17)" },
        { "740 type 40", kFamilies[0].make, 50, "123456", 40, "DownDevice(3,2,9,12345640,灯,1,4,1,17)" },
        { "740 default code goes uncut", kFamilies[0].make, 50, "00000000", 3,
            "DownDevice(3,2,9,0000000003,灯,1,4,1,17)" },
        { "NB4600 default type", kFamilies[3].make, 300, "123456", 201,
            "DownDevice(3,2,9,123456201,灯,1,4,1,17)" },
        { "TS4600 type 105", kFamilies[4].make, 200, "123456", 105,
            "DownDevice(3,2,9,12345605,灯,1,4,1,17)" },
        { "TS4600 type 0", kFamilies[4].make, 200, "123456", 0, "DownDevice(3,2,9,12345600,灯,1,4,1,17)" },
    };
    for (const Case& c : cases) {
        makeCurrent(c.controllerType, 1, 3);
        auto d = c.make();
        d->SetControllerID(77); // never the address
        d->SetLoopNumber(2);
        d->Setonecode(9);
        d->SetDeviceNumber(c.number);
        d->SetDeviceType(c.type);
        d->SetDescription(QStringLiteral("灯"));
        d->SetDevProperty(1);
        d->SetRegisteredFlag(true);
        d->Settrayroad(4);
        d->Settraynum(1);
        d->Settraycode(17);
        takeCalls();
        ASSERT_TRUE(d->Download()) << c.name;
        EXPECT_EQ(takeCalls(), (std::vector<std::string> { c.call })) << c.name;
    }
}

TEST_F(DeviceTransferTest, DownloadOfAValueOutsideOneByteSendsNothing)
{
    auto d = device(kFamilies[0]);
    d->Settraycode(300);
    takeCalls();
    EXPECT_FALSE(d->Download());
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(DeviceTransferTest, UploadTakesTheReplyByFamily)
{
    struct Case {
        const Family& family;
        std::u16string id;
        std::u16string description;
        int prop;
        int type;
        QString expectedDescription;
        int expectedProp;
    };
    // Every family stores the text without the blanks and NULs that pad the panel's field; blanks
    // before and inside the text are the user's and stay.
    const Case cases[] = {
        { kFamilies[0], u"12345640", u" 前室 ", 2, 40, " 前室", 2 },
        { kFamilies[1], u"65432107", u16(u"前室\u0000", 3), 0, 7, "前室", 0 },
        { kFamilies[2], u"12345607", u16(u"  a c  \u0000\u0000", 9), 2, 7, "  a c", 2 },
        { kFamilies[3], u"12345607", u"  gas ", 2, 7, "  gas", 2 },
        { kFamilies[4], u"12345602", u16(u"x \u0000", 3), 1, 102, "x", 1 },
        { kFamilies[4], u"12345603", u"x", 2, 103, "x", 0 },
        { kFamilies[4], u"12345601", u"x", 0, 101, "x", 0 },
    };
    for (const Case& c : cases) {
        auto d = device(c.family);
        reply(c.id, c.description, c.prop, 0, 0, 0);
        ModPublic::g_bModified = false;
        ASSERT_TRUE(d->Upload()) << c.family.name;
        EXPECT_EQ(d->DeviceType(), c.type) << c.family.name;
        EXPECT_EQ(d->DeviceNumber(), QString::fromStdU16String(c.id).left(6)) << c.family.name;
        EXPECT_EQ(d->Description(), c.expectedDescription) << c.family.name;
        EXPECT_EQ(d->DevProperty(), c.expectedProp) << c.family.name;
        const std::shared_ptr<ClsDevType> entry
            = c.type >= 100 ? ClsDevInfo::HighCatalogueEntry(c.type) : ClsDevInfo::CatalogueEntry(c.type);
        ASSERT_TRUE(entry) << c.family.name;
        EXPECT_EQ(d->DeviceTypeName(), entry->mDeviceTypeName) << c.family.name;
        EXPECT_EQ(d->ImageID(), entry->mImageID) << c.family.name;
        EXPECT_EQ(d->ModifyFlag(), 2) << c.family.name;
        EXPECT_TRUE(ModPublic::g_bModified) << c.family.name;
        EXPECT_EQ(d->LoopNumber(), 2);
        EXPECT_EQ(d->onecode(), 9);
        EXPECT_EQ(takeCalls().back(), "UpDevice(3,2,9)") << c.family.name;
    }
}

TEST_F(DeviceTransferTest, TS4600TypeWithoutHighEntryKeepsNameAndIcon)
{
    auto d = device(kFamilies[4]);
    d->SetDeviceTypeName(QStringLiteral("旧名"));
    d->SetImageID(33);
    reply(u"12345605", u"x");
    ASSERT_TRUE(d->Upload());
    EXPECT_EQ(d->DeviceType(), 105);
    EXPECT_EQ(d->DeviceTypeName(), QStringLiteral("旧名"));
    EXPECT_EQ(d->ImageID(), 33);
    reply(u"12345600", u"x");
    ASSERT_TRUE(d->Upload());
    EXPECT_EQ(d->DeviceType(), 100);
    // The identifier sent back carries the type mod 100.
    EXPECT_EQ(d->DeviceID(), QStringLiteral("12345600"));
}

TEST_F(DeviceTransferTest, ANumericTypeTheCatalogueLacksKeepsNameAndIcon)
{
    auto d = device(kFamilies[0]);
    d->SetDeviceTypeName(QStringLiteral("旧名"));
    d->SetImageID(33);
    exec("delete from DeviceType where DeviceTypeID = 57");
    ModPublic::LoadDeviceTypes();
    reply(u"12345657", u"x");
    ASSERT_TRUE(d->Upload());
    EXPECT_EQ(d->DeviceType(), 57);
    EXPECT_EQ(d->DeviceTypeName(), QStringLiteral("旧名"));
    EXPECT_EQ(d->ImageID(), 33);
    EXPECT_EQ(FrmMsgBox::Text(), QString());
}

TEST_F(DeviceTransferTest, ATypeThatIsNoNumberBecomesUndefinedWithTheFamilysMessage)
{
    const QString tail = QStringLiteral("请添加此设备类型或者进行更正,系统已经把这个设备的类型设为未定义");
    struct Case {
        const Family& family;
        std::u16string id;
        QString message;
    };
    const Case cases[] = {
        { kFamilies[0], u"1234560a",
            QStringLiteral("上传设备定义：回路为2一次码为9的设备的类型（0*）在数据库中不存在\n") + tail },
        { kFamilies[1], u"123456AB",
            QStringLiteral("上传设备定义：回路为2一次码为9的设备的类型（*B）在数据库中不存在\n") + tail },
        { kFamilies[2], u"123456AA",
            QStringLiteral("上传设备定义：回路为2一次码为9的设备的类型（**）在数据库中不存在\r\n") + tail },
        { kFamilies[3], u"123456AA",
            QStringLiteral("上传设备定义：一次码为9的设备的类型（**）在数据库中不存在\r\n") + tail },
        { kFamilies[4], u"123456AB",
            QStringLiteral("上传设备定义：回路为2一次码为9的设备的类型（*B）在数据库中不存在\n") + tail },
    };
    for (const Case& c : cases) {
        FrmMsgBox::Unload();
        auto d = device(c.family);
        reply(c.id, u"x");
        ASSERT_TRUE(d->Upload()) << c.family.name;
        EXPECT_EQ(d->DeviceType(), 0) << c.family.name;
        EXPECT_TRUE(FrmMsgBox::Text().contains(c.message))
            << c.family.name << ": " << FrmMsgBox::Text().toStdString();
    }
    // Type 0 is the undefined entry the start-up always makes.
    auto d = device(kFamilies[2]);
    reply(u"123456AA", u"x");
    ASSERT_TRUE(d->Upload());
    EXPECT_EQ(d->DeviceTypeName(), QStringLiteral("未定义"));
    EXPECT_EQ(d->ImageID(), 0);
}

TEST_F(DeviceTransferTest, AReplyNamingNoDeviceTakesNothingAndLeavesTheDeviceUnregistered)
{
    // An address without a device: the code without type characters, or the text "未定义".
    // The 310-protocol panels answer such an address with the free code and type 0. A successful read
    // in every family: the code, type and text stay; a registered device loses its registration and
    // is marked modified (a never-stored one stays new), an unregistered one is left as it was.
    const std::u16string ids[] = { u"002009", u"00200903", u"002009", u"00000000" };
    const std::u16string texts[] = { u"未定义", u"未定义 ", u"x", u"" };
    const struct {
        const char* name;
        bool registered;
        int modifyFlag;
        int modifyFlagAfter;
        bool modifiedAfter;
    } records[] = {
        { "unregistered", false, RecordState::kUnchanged, RecordState::kUnchanged, false },
        { "registered", true, RecordState::kUnchanged, RecordState::kModified, true },
        { "registered, never stored", true, RecordState::kNew, RecordState::kNew, true },
    };
    for (const Family& f : kFamilies) {
        for (const auto& r : records) {
            for (std::size_t i = 0; i < std::size(ids); ++i) {
                SCOPED_TRACE(std::string(f.name) + ", " + r.name + ", reply " + std::to_string(i));
                auto d = device(f);
                d->SetDeviceNumber(QStringLiteral("301009"));
                d->SetDeviceType(3);
                d->SetDescription(QStringLiteral("走廊"));
                d->SetRegisteredFlag(r.registered);
                d->SetModifyFlag(r.modifyFlag);
                ModPublic::g_bModified = false;
                reply(ids[i], texts[i], 1, 0, 0, 0);
                EXPECT_TRUE(d->Upload());
                EXPECT_EQ(d->DeviceNumber(), QStringLiteral("301009"));
                EXPECT_EQ(d->DeviceType(), 3);
                EXPECT_EQ(d->Description(), QStringLiteral("走廊"));
                EXPECT_FALSE(d->RegisteredFlag());
                EXPECT_EQ(d->ModifyFlag(), r.modifyFlagAfter);
                EXPECT_EQ(ModPublic::g_bModified, r.modifiedAfter);
            }
        }
    }
}

TEST_F(DeviceTransferTest, AnEmptySlotOrADamagedReplyIsAFailedReadThatTakesNothing)
{
    // Every device byte 0xFF: the panel holds nothing at the address, in any letter case. Damaged panel
    // content, which the workbook import would refuse: a code that is no six digits, control characters
    // in the text or in the whole identifier. One call, a failed read, and the record - its
    // registration included - stays as it was, in every family. Compared with that reply, the
    // unregistered record matches an empty address; damaged content is no reading of its fields, but
    // is a device where a family that never sends an unregistered record expects none; a registered
    // record is not read against either.
    const struct {
        std::u16string id;
        std::u16string text;
        bool emptyAddress;
    } replies[] = {
        { u"FFFFFFFF", u"", true },
        { u"FFFFFFff", u"", true },
        { u"ffffffff", u"", true },
        { u"FFFFFF255", u"", true },
        { u"AB12CD03", u"走廊", false },
        { u"30100903", u"\x01\x01\x01\x01\x01\x01\x01", false },
        { std::u16string(14, u'\x05'), u"", false },
        { u"30100903", u"走\x05廊", false },
    };
    using Outcome = ClsDevInfoVariant::CompareOutcome;
    using Unregistered = ClsDevInfoVariant::Unregistered;
    for (const Family& f : kFamilies) {
        for (const auto& r : replies) {
            SCOPED_TRACE(std::string(f.name) + " " + QString::fromStdU16String(r.id).toStdString());
            auto d = device(f);
            d->SetDeviceNumber(QStringLiteral("301009"));
            d->SetDeviceType(f.controllerType == 200 ? 103 : 3);
            d->SetDescription(QStringLiteral("走廊"));
            d->SetRegisteredFlag(false);
            d->SetModifyFlag(0);
            ModPublic::g_bModified = false;
            reply(r.id, r.text, 1, 0, 0, 0);
            takeCalls();
            EXPECT_FALSE(d->Upload());
            EXPECT_EQ(takeCalls().size(), 1u);
            EXPECT_EQ(d->DeviceNumber(), QStringLiteral("301009"));
            EXPECT_EQ(d->DeviceType(), f.controllerType == 200 ? 103 : 3);
            EXPECT_EQ(d->Description(), QStringLiteral("走廊"));
            EXPECT_FALSE(d->RegisteredFlag());
            EXPECT_EQ(d->ModifyFlag(), 0);
            EXPECT_FALSE(ModPublic::g_bModified);
            const CurrentPanelContext link;
            EXPECT_EQ(d->CompareWithPanel(link, Unregistered::Definition),
                r.emptyAddress ? Outcome::Same : Outcome::NotRead);
            EXPECT_EQ(d->CompareWithPanel(link, Unregistered::NoDevice),
                r.emptyAddress ? Outcome::Same : Outcome::Differs);
            d->SetRegisteredFlag(true);
            EXPECT_EQ(d->CompareWithPanel(link, Unregistered::Definition), Outcome::NotRead);
            EXPECT_EQ(d->CompareWithPanel(link, Unregistered::NoDevice), Outcome::NotRead);
            EXPECT_FALSE(ModPublic::g_bModified);
        }
    }
}

TEST_F(DeviceTransferTest, ADeviceNeverStoredIsRegisteredByTheDefinitionRead)
{
    // A never-stored slot (a new controller's or a created loop's) has no registration of the project's
    // to keep: the panel's definition registers it in every family but the TS4600, whose upload only
    // refreshes what the project holds and keeps every flag; a reply naming no device, or the free
    // code, does not.
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(f.name);
        auto d = device(f);
        d->SetModifyFlag(RecordState::kNew);
        d->SetRegisteredFlag(false);
        reply(u"002009", u"未定义");
        ASSERT_TRUE(d->Upload());
        EXPECT_FALSE(d->RegisteredFlag());
        reply(u"00000000", u"");
        ASSERT_TRUE(d->Upload());
        EXPECT_FALSE(d->RegisteredFlag());
        reply(u"12345603", u"x");
        ASSERT_TRUE(d->Upload());
        EXPECT_EQ(d->RegisteredFlag(), f.controllerType != ClsControlInfo::kTypeTS4600);
        EXPECT_EQ(d->DeviceNumber(), QStringLiteral("123456"));
        EXPECT_EQ(d->ModifyFlag(), RecordState::kNew);
    }
}

TEST_F(DeviceTransferTest, WholeUploadWalkUnregistersANeverStoredDeviceOnlyOnAnEmptyAnswer)
{
    // The walk over the panel's loops reads a never-stored slot, registered by default: the panel's
    // answer that the address holds no device it could take unregisters it; a definition registers it;
    // a read without an answer, or with a cancel during it, leaves it registered. A reply naming no
    // device unregisters a stored device too, in the walk and in the pane's own upload; the empty
    // slot's answer, a failed read, changes the registration of no device but the walk's never-stored
    // one.
    enum Answer { Empty, NoDevice, FreeCode, Defined, Unanswered, Cancelled };
    const struct Case {
        const char* name;
        Answer answer;
        int modifyFlag;
        bool walk;
        bool registered;
    } cases[] = {
        { "empty slot", Empty, RecordState::kNew, true, false },
        { "reply naming no device", NoDevice, RecordState::kNew, true, false },
        { "free code", FreeCode, RecordState::kNew, true, false },
        { "definition", Defined, RecordState::kNew, true, true },
        { "no answer", Unanswered, RecordState::kNew, true, true },
        { "cancel during the read", Cancelled, RecordState::kNew, true, true },
        { "stored device, empty slot", Empty, RecordState::kUnchanged, true, true },
        { "stored device, reply naming no device", NoDevice, RecordState::kUnchanged, true, false },
        { "stored device, free code", FreeCode, RecordState::kUnchanged, true, false },
        { "pane upload, empty slot", Empty, RecordState::kNew, false, true },
        { "pane upload, stored device, empty slot", Empty, RecordState::kUnchanged, false, true },
        { "pane upload, stored device, reply naming no device", NoDevice, RecordState::kUnchanged, false,
            false },
        { "pane upload, stored device, no answer", Unanswered, RecordState::kUnchanged, false, true },
        { "pane upload, stored device, cancel during the read", Cancelled, RecordState::kUnchanged, false,
            true },
    };
    for (const Family& f : kFamilies) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(f.name) + ", " + c.name);
            auto d = device(f);
            d->SetModifyFlag(c.modifyFlag);
            d->SetRegisteredFlag(true);
            switch (c.answer) {
            case Empty:
                reply(u"FFFFFFFF", u"");
                break;
            case NoDevice:
            case Unanswered:
            case Cancelled:
                // Unanswered or cancelled: what the panel would have said is not taken.
                reply(u"002009", u"未定义");
                break;
            case FreeCode:
                reply(u"00000000", u"");
                break;
            case Defined:
                reply(u"12345603", u"x");
                break;
            }
            fake->defaultResult = c.answer == Unanswered ? 6 : 0;
            ModPublic::g_bCancel = c.answer == Cancelled;
            const CurrentPanelContext link;
            if (c.walk)
                d->UploadFromPanelWalk(link);
            else
                d->Upload(link);
            EXPECT_EQ(d->RegisteredFlag(), c.registered);
            fake->defaultResult = 0;
            ModPublic::g_bCancel = false;
        }
    }
}

TEST_F(DeviceTransferTest, AReadDeviceIsRegisteredWhereTheFamilyRegistersOnUpload)
{
    // 740 and 4600 register what they read; the 310, NB4600 and TS4600 leave the flag as it was.
    const bool registers[] = { true, true, false, false, false };
    for (std::size_t i = 0; i < std::size(kFamilies); ++i) {
        const Family& f = kFamilies[i];
        auto d = device(f);
        d->SetRegisteredFlag(false);
        reply(u"12345603", u"x");
        ASSERT_TRUE(d->Upload()) << f.name;
        EXPECT_EQ(d->DeviceNumber(), QStringLiteral("123456")) << f.name;
        EXPECT_EQ(d->RegisteredFlag(), registers[i]) << f.name;
    }
}

TEST_F(DeviceTransferTest, NewRecordStaysNew)
{
    auto d = device(kFamilies[0]);
    d->SetModifyFlag(1);
    reply(u"12345603", u"x");
    ASSERT_TRUE(d->Upload());
    EXPECT_EQ(d->ModifyFlag(), 1);
    EXPECT_TRUE(ModPublic::g_bModified); // every change of project data marks the project modified
}

TEST_F(DeviceTransferTest, CancelTakesNothingAndStopsTheTries)
{
    for (const Family& f : kFamilies) {
        auto d = device(f);
        reply(u"12345640", u"new");
        ModPublic::g_bCancel = true;
        takeCalls();
        EXPECT_TRUE(d->Upload()) << f.name; // the call succeeded
        EXPECT_EQ(d->Description(), QString()) << f.name;
        EXPECT_EQ(d->ModifyFlag(), 0) << f.name;
        EXPECT_EQ(takeCalls().size(), 1u) << f.name;

        fake->defaultResult = 6;
        d->SetRegisteredFlag(true);
        EXPECT_FALSE(d->Upload()) << f.name;
        EXPECT_EQ(takeCalls().size(), 1u) << f.name;
        EXPECT_FALSE(d->Download()) << f.name;
        EXPECT_EQ(takeCalls().size(), 1u) << f.name;
        fake->defaultResult = 0;
        ModPublic::g_bCancel = false;
    }
}

TEST_F(DeviceTransferTest, Va310UploadsNoAddressAbove242)
{
    struct Case {
        const Family& family;
        int controllerType;
        int onecode;
        bool calls;
    };
    const Case cases[] = { { kFamilies[2], 20, 242, true }, { kFamilies[2], 20, 243, false },
        { kFamilies[2], 220, 243, false }, { kFamilies[3], 300, 250, true } };
    reply(u"12345603", u"x");
    for (const Case& c : cases) {
        makeCurrent(c.controllerType);
        auto d = c.family.make();
        d->Setonecode(c.onecode);
        takeCalls();
        EXPECT_EQ(d->Upload(), c.calls) << c.onecode;
        EXPECT_EQ(takeCalls().size(), c.calls ? 1u : 0u) << c.onecode;
    }
}

TEST_F(DeviceTransferTest, TraysOfTheReplyByFamily)
{
    struct Case {
        const Family& family;
        int road, panel, key;
        int trayroad, traynum, traycode;
        bool loopHeld = true; // the project holds the loop the reply names
    };
    const Case cases[] = {
        { kFamilies[0], 3, 2, 7, 3, 2, 7 }, // bound
        { kFamilies[0], 3, 2, 7, 0, 0, 0, false }, // a loop the project lacks: the device is left free
        // A reading that names no key (loop, panel or key 0) is the panel's "no key": the device is free.
        { kFamilies[0], 3, 2, 0, 0, 0, 0 },
        { kFamilies[0], 3, 0, 7, 0, 0, 0 },
        { kFamilies[0], 0, 0, 0, 0, 0, 0 },
        { kFamilies[1], 0, 2, 7, 0, 0, 0 },
        { kFamilies[1], 3, 2, 0, 0, 0, 0 },
        { kFamilies[0], 3, 2, 65, 9, 9, 9 }, // key 65: nothing
        { kFamilies[1], 3, 5, 7, 9, 9, 9 }, // panel 5: nothing
        { kFamilies[1], 63, 1, 7, 9, 9, 9 }, // a 4600 short loop holds no keys: nothing
        { kFamilies[1], 66, 1, 7, 9, 9, 9 },
        { kFamilies[1], 62, 1, 7, 62, 1, 7 },
        { kFamilies[0], 63, 1, 7, 63, 1, 7 }, // a 740 loop 63 holds keys
        { kFamilies[2], 2, 1, 17, 9, 9, 9 }, // 310: ignored
        // TS4600: the reply gives the key's loop alone; another loop than the device's frees it, its own
        // loop keeps its key
        { kFamilies[4], 2, 1, 17, 0, 0, 0 },
        { kFamilies[4], 9, 1, 17, 9, 9, 9 },
    };
    for (const Case& c : cases) {
        auto d = device(c.family);
        if (c.loopHeld && c.road != 0)
            addLoop(c.road, 0);
        d->Settrayroad(9);
        d->Settraynum(9);
        d->Settraycode(9);
        reply(u"12345603", u"x", 1, c.road, c.panel, c.key);
        ASSERT_TRUE(d->Upload()) << c.family.name;
        EXPECT_EQ(d->trayroad(), c.trayroad) << c.family.name << c.key;
        EXPECT_EQ(d->traynum(), c.traynum) << c.family.name << c.key;
        EXPECT_EQ(d->traycode(), c.traycode) << c.family.name << c.key;
        if (!c.loopHeld) {
            EXPECT_TRUE(FrmMsgBox::Text().contains(
                QStringLiteral("一次码为9的设备绑定的手动键（回路3手动盘2键7）在数据库中不存在")))
                << FrmMsgBox::Text().toStdString();
        }
    }
}

TEST_F(DeviceTransferTest, UploadBindsTheNamedKeyCreatingMissingPanelsOfTheFamilysKind)
{
    for (const Family& f : { kFamilies[0], kFamilies[1] }) {
        auto d = device(f);
        auto loop2 = addLoop(2, 1);
        d->SetControllerID(4);
        reply(u"55555512", u"x", 1, 2, 3, 7);
        ASSERT_TRUE(d->Upload()) << f.name;
        ASSERT_EQ(loop2->handkeys().Count(), 3) << f.name;
        const auto& key = *(*loop2->handkeys().Item(3))->Item("key7");
        // The key made belongs to the controller whose loop holds it.
        EXPECT_EQ(key->ControllerID(), ModPublic::g_curController->ControllerID()) << f.name;
        EXPECT_EQ(key->DeviceNumber(), QStringLiteral("555555")) << f.name;
        EXPECT_EQ(key->Devtype(), 12) << f.name;
        EXPECT_EQ(key->ModifyFlag(), 1) << f.name; // a new key; binding leaves the flag alone
        const auto& other = *(*loop2->handkeys().Item(2))->Item("key1");
        const bool is4600 = std::string(f.name) == "Ch4600";
        EXPECT_EQ(other->Devtype(), is4600 ? 3 : 0) << f.name;
        EXPECT_EQ(dynamic_cast<ClsKeyInfoCh4600*>(other.get()) != nullptr, is4600) << f.name;

        // An existing saved key whose binding changes is marked modified, so that its Save (which
        // writes nothing at flag 0) keeps the new binding; the same binding again changes nothing.
        const auto& existing = *(*loop2->handkeys().Item(1))->Item("key2");
        existing->SetModifyFlag(0);
        reply(u"44444403", u"x", 1, 2, 1, 2);
        ASSERT_TRUE(d->Upload());
        EXPECT_EQ(existing->DeviceNumber(), QStringLiteral("444444"));
        EXPECT_EQ(existing->ModifyFlag(), 2);
        existing->SetModifyFlag(0);
        ASSERT_TRUE(d->Upload());
        EXPECT_EQ(existing->ModifyFlag(), 0);
    }
}

TEST_F(DeviceTransferTest, CompareReadsIntoAFreshRecordAndChangesNothing)
{
    struct Case {
        const Family& family;
        int traynumOnPanel;
        ClsDevInfoVariant::CompareOutcome outcome;
    };
    const Case cases[] = {
        { kFamilies[0], 1, ClsDevInfoVariant::CompareOutcome::Same },
        { kFamilies[0], 2, ClsDevInfoVariant::CompareOutcome::Differs },
        { kFamilies[1], 2, ClsDevInfoVariant::CompareOutcome::Differs },
        { kFamilies[2], 2, ClsDevInfoVariant::CompareOutcome::Same }, // 310 compares no trays
        { kFamilies[3], 2, ClsDevInfoVariant::CompareOutcome::Same },
        { kFamilies[4], 1, ClsDevInfoVariant::CompareOutcome::Same },
        // the TS4600's reply gives the key's loop alone: its panel number is not compared
        { kFamilies[4], 2, ClsDevInfoVariant::CompareOutcome::Same },
    };
    for (const Case& c : cases) {
        auto d = device(c.family);
        auto loop2 = addLoop(2, 0);
        d->SetDeviceNumber(QStringLiteral("123456"));
        d->SetDeviceType(c.family.controllerType == 200 ? 103 : 3);
        d->SetDescription(QStringLiteral("灯"));
        d->SetDevProperty(1);
        d->Settrayroad(2);
        d->Settraynum(1);
        d->Settraycode(5);
        reply(u"12345603", u"灯", 1, 2, c.traynumOnPanel, 5);
        ModPublic::g_bModified = false;
        EXPECT_EQ(d->CompareWithPanel(), c.outcome) << c.family.name;
        EXPECT_EQ(d->Compare(), c.outcome == ClsDevInfoVariant::CompareOutcome::Same) << c.family.name;
        EXPECT_EQ(d->ModifyFlag(), 0) << c.family.name;
        EXPECT_EQ(d->traynum(), 1) << c.family.name;
        EXPECT_FALSE(ModPublic::g_bModified) << c.family.name;
        EXPECT_EQ(loop2->handkeys().Count(), 0) << c.family.name; // no panel created by a comparison
    }

    auto d = device(kFamilies[0]);
    fake->defaultResult = 6;
    EXPECT_EQ(d->CompareWithPanel(), ClsDevInfoVariant::CompareOutcome::NotRead);
}

TEST_F(DeviceTransferTest, CompareIsExactAboutTexts)
{
    auto d = device(kFamilies[2]);
    d->SetDeviceNumber(QStringLiteral("123456"));
    d->SetDeviceType(3);
    d->SetDescription(QStringLiteral("abc"));
    d->SetDevProperty(1);
    reply(u"12345603", u"abc   ", 1); // the padding of the panel's field is no difference
    EXPECT_TRUE(d->Compare());
    reply(u"12345603", u"ABC", 1);
    EXPECT_FALSE(d->Compare());
    // A text that begins with a blank: the upload keeps the blank, and the compare finds it equal.
    d->SetDescription(QStringLiteral(" abc"));
    reply(u"12345603", u" abc  ", 1);
    EXPECT_TRUE(d->Compare());
    auto uploaded = device(kFamilies[2]);
    ASSERT_TRUE(uploaded->Upload());
    EXPECT_EQ(uploaded->Description(), QStringLiteral(" abc"));
    reply(u"12345603", u"abc", 1);
    EXPECT_FALSE(d->Compare());
    // Blanks a panel pads a text with are no difference, on either side.
    d->SetDescription(QStringLiteral("abc  "));
    reply(u"12345603", u"abc  ", 1);
    EXPECT_TRUE(d->Compare());
}

TEST_F(DeviceTransferTest, VariantDefaults)
{
    const std::shared_ptr<ClsDevType> type3 = ClsDevInfo::CatalogueEntry(3);
    const std::shared_ptr<ClsDevType> type101 = ClsDevInfo::HighCatalogueEntry(101);
    ASSERT_TRUE(type3 && type101);
    struct Case {
        const char* name;
        Factory make;
        QString number;
        int type;
        int prop;
        bool registered;
        int controllerType;
        QString typeName;
    };
    const Case cases[] = {
        { "En740", kFamilies[0].make, "00000000", 3, 1, true, 0, type3->mDeviceTypeName },
        { "Ch4600", kFamilies[1].make, "000000", 3, 1, true, 0, type3->mDeviceTypeName },
        { "Va310", kFamilies[2].make, "00000000", 3, 1, true, 0, type3->mDeviceTypeName },
        { "NB4600", kFamilies[3].make, "00000000", 201, 1, false, 0, QString() },
        { "TS4600", kFamilies[4].make, "000000", 101, 0, true, 200, type101->mDeviceTypeName },
    };
    for (const Case& c : cases) {
        auto d = c.make();
        EXPECT_EQ(d->ControllerID(), 1) << c.name;
        EXPECT_EQ(d->DeviceNumber(), c.number) << c.name;
        EXPECT_EQ(d->DeviceType(), c.type) << c.name;
        EXPECT_EQ(d->DevProperty(), c.prop) << c.name;
        EXPECT_EQ(d->RegisteredFlag(), c.registered) << c.name;
        EXPECT_EQ(d->ControllerType(), c.controllerType) << c.name;
        EXPECT_EQ(d->DeviceTypeName(), c.typeName) << c.name;
        EXPECT_EQ(d->LoopNumber(), 1) << c.name;
        EXPECT_EQ(d->ModifyFlag(), 0) << c.name;
    }

    // Without the catalogue entry of type 101 the TS4600 record stops after its type.
    ModPublic::g_colDevTypesHigh.Remove("key1");
    ClsDevInfoTS4600 ts;
    EXPECT_EQ(ts.ControllerType(), 200);
    EXPECT_EQ(ts.DeviceNumber(), QStringLiteral("000000"));
    EXPECT_EQ(ts.DeviceType(), 101);
    EXPECT_EQ(ts.LoopNumber(), 0);
    EXPECT_FALSE(ts.RegisteredFlag());
    EXPECT_EQ(ts.DevProperty(), 0);
}

} // namespace
