#include "ClsKeyInfo.h"

#include "ClsDatabase.h"
#include "ClsKeyInfoCh4600.h"
#include "ClsKeyInfoEn740.h"
#include "ClsKeyInfoVa310.h"
#include "PeripheralTestSupport.h"

namespace
{

class ClsKeyInfoTest : public PeripheralTest
{
protected:
    template <typename K> std::unique_ptr<K> key(int keyNum, int flag = RecordState::kModified)
    {
        auto k = std::make_unique<K>();
        k->SetControllerID(4);
        k->SetKeyNum(keyNum);
        k->SetID(keyNum);
        k->SetModifyFlag(flag);
        return k;
    }
    FakeFirstLoop firstLoop;
};

// ---- record -----------------------------------------------------------------------------------

TEST_F(ClsKeyInfoTest, VariantDefaults)
{
    ClsKeyInfo bare;
    EXPECT_EQ(bare.DeviceNumber(), "");
    EXPECT_EQ(bare.KeyType(), 0);
    EXPECT_EQ(bare.ModifyFlag(), 0);

    struct Expect {
        std::shared_ptr<ClsKeyInfo> key;
        int loopnum;
        int devtype;
    };
    const Expect cases[] = { { std::make_shared<ClsKeyInfoVa310>(), 1, 0 },
        { std::make_shared<ClsKeyInfoEn740>(), 0, 3 }, { std::make_shared<ClsKeyInfoCh4600>(), 0, 3 } };
    for (const Expect& e : cases) {
        EXPECT_EQ(e.key->ControllerID(), 1);
        EXPECT_EQ(e.key->DeviceNumber(), "000000");
        EXPECT_EQ(e.key->KeyType(), 2);
        EXPECT_EQ(e.key->loopnum(), e.loopnum);
        EXPECT_EQ(e.key->Devtype(), e.devtype);
        EXPECT_EQ(e.key->panelnum(), 0);
        EXPECT_EQ(e.key->ID(), 0);
        EXPECT_EQ(e.key->ModifyFlag(), 0);
    }
}

TEST_F(ClsKeyInfoTest, VariantPerControllerType)
{
    const std::pair<int, const char*> table[] = { { 20, "310" }, { 220, "310" }, { 300, "310" },
        { 190, "4600" }, { 193, "4600" }, { 290, "4600" }, { 50, "740" }, { 51, "740" }, { 150, "740" },
        { 151, "740" }, { 200, "740" }, { 250, "740" }, { 255, "740" } };
    for (const auto& [type, family] : table) {
        const auto k = ClsKeyInfo::CreateForControllerType(type);
        const std::string f = dynamic_cast<ClsKeyInfoVa310*>(k.get()) ? "310"
            : dynamic_cast<ClsKeyInfoCh4600*>(k.get())                ? "4600"
            : dynamic_cast<ClsKeyInfoEn740*>(k.get())                 ? "740"
                                                                      : "?";
        EXPECT_EQ(f, family) << type;
    }
}

TEST_F(ClsKeyInfoTest, SettersConvertOrRefuse)
{
    ClsKeyInfoEn740 k;
    const std::pair<QVariant, int> accepted[] = { { "12", 12 }, { " 12 ", 12 }, { 12.5, 12 }, { 13.5, 14 },
        { true, -1 }, { -32768, -32768 }, { QVariant(qlonglong(32767)), 32767 } };
    for (const auto& [value, stored] : accepted) {
        EXPECT_TRUE(k.SetKeyNum(value)) << value.toString().toStdString();
        EXPECT_EQ(k.KeyNum(), stored);
    }
    k.SetKeyNum(12);
    for (const QVariant& bad :
        { QVariant("abc"), QVariant(40000), QVariant(-40000), QVariant(""), QVariant() }) {
        EXPECT_FALSE(k.SetKeyNum(bad)) << bad.toString().toStdString();
        EXPECT_EQ(k.KeyNum(), 12);
    }
    EXPECT_TRUE(k.SetDeviceNumber(123));
    EXPECT_EQ(k.DeviceNumber(), "123");
    EXPECT_FALSE(k.SetDescription(QVariant()));
}

TEST_F(ClsKeyInfoTest, SaveWritesChangedKeysOnly)
{
    auto k = key<ClsKeyInfoEn740>(5, RecordState::kUnchanged);
    EXPECT_TRUE(k->Save());
    EXPECT_EQ(countRows("KeyInfo"), 0);

    // A changed key whose row is missing is appended; afterwards it is unchanged.
    k->SetModifyFlag(RecordState::kModified);
    k->SetDeviceNumber("123456");
    k->SetDescription("手动键五");
    k->Setloopnum(2);
    k->Setpanelnum(3);
    EXPECT_TRUE(k->Save());
    EXPECT_EQ(k->ModifyFlag(), 0);
    EXPECT_EQ(countRows("KeyInfo"), 1);
    EXPECT_EQ(firstValue("KeyInfo", "Description"), "手动键五");

    // A second save writes nothing.
    k->SetDescription("changed in memory");
    EXPECT_TRUE(k->Save());
    EXPECT_EQ(firstValue("KeyInfo", "Description"), "手动键五");

    // A new key whose row exists overwrites it instead of adding one.
    auto again = key<ClsKeyInfoEn740>(5, RecordState::kNew);
    again->Setloopnum(2);
    again->Setpanelnum(3);
    again->SetDeviceNumber("654321");
    EXPECT_TRUE(again->Save());
    EXPECT_EQ(countRows("KeyInfo"), 1);
    EXPECT_EQ(firstValue("KeyInfo", "DeviceNumber"), "654321");

    // Another panel of the same loop is another row.
    auto other = key<ClsKeyInfoEn740>(5, RecordState::kNew);
    other->Setloopnum(2);
    other->Setpanelnum(4);
    EXPECT_TRUE(other->Save());
    EXPECT_EQ(countRows("KeyInfo"), 2);
}

TEST_F(ClsKeyInfoTest, RefreshReadsChangedKeysByKeyNum)
{
    auto stored = key<ClsKeyInfoVa310>(9, RecordState::kNew);
    stored->SetID(30); // a row whose ID differs from its KeyNum
    stored->SetDeviceNumber("111111");
    stored->SetDevAddress(17);
    stored->SetZoneNum(4);
    stored->SetKeyType(1);
    stored->SetDescription("说明");
    ASSERT_TRUE(stored->Save());

    auto k = key<ClsKeyInfoVa310>(9, RecordState::kNew);
    EXPECT_FALSE(k->Refresh()); // new: nothing is read
    k->SetModifyFlag(RecordState::kUnchanged);
    EXPECT_FALSE(k->Refresh());
    EXPECT_EQ(k->DeviceNumber(), "000000");

    k->SetModifyFlag(RecordState::kModified);
    EXPECT_TRUE(k->Refresh());
    EXPECT_EQ(k->ID(), 30);
    EXPECT_EQ(k->DeviceNumber(), "111111");
    EXPECT_EQ(k->DevAddress(), 17);
    EXPECT_EQ(k->ZoneNum(), 4);
    EXPECT_EQ(k->KeyType(), 1);
    EXPECT_EQ(k->Description(), "说明");
    EXPECT_EQ(k->ModifyFlag(), 0);

    auto missing = key<ClsKeyInfoVa310>(10);
    missing->SetDeviceNumber("222222");
    EXPECT_FALSE(missing->Refresh());
    EXPECT_EQ(missing->DeviceNumber(), "222222");
    EXPECT_EQ(missing->ModifyFlag(), RecordState::kModified);
}

TEST_F(ClsKeyInfoTest, DeletedKeyLosesItsRow)
{
    auto k = key<ClsKeyInfoEn740>(3, RecordState::kNew);
    ASSERT_TRUE(k->Save());
    k->SetModifyFlag(RecordState::kDeleted);
    EXPECT_TRUE(k->Save());
    EXPECT_EQ(countRows("KeyInfo"), 0);
    EXPECT_TRUE(k->Save()); // no row: nothing to do
}

TEST_F(ClsKeyInfoTest, DatabaseErrorsAreReportedAndAnswerFalse)
{
    // A row whose KeyType is no number: Refresh stops there, the fields read before keep their values.
    ASSERT_TRUE(ModPublic::g_objDatabase().Execute(
        "insert into KeyInfo(ID, ControllerID, DeviceNumber, DevAddress, Devtype, KeyNum, panelnum, loopnum, "
        "ZoneNum, KeyType, Description) values (5, 4, '777777', 0, 0, 5, 0, 0, 6, 'abc', 'd')"));
    auto k = key<ClsKeyInfoEn740>(5);
    EXPECT_FALSE(k->Refresh());
    // The shared row reader names the column, after the operation and the file.
    EXPECT_EQ(messages(), "数据库错误:" + ClsDatabase::DescribeError("Type mismatch (KeyType)"));
    EXPECT_EQ(k->DeviceNumber(), "777777");
    EXPECT_EQ(k->ZoneNum(), 6);
    EXPECT_EQ(k->KeyType(), 2);
    EXPECT_EQ(k->ModifyFlag(), RecordState::kModified);

    // Without its table the key cannot be written; the flag stays.
    FrmMsgBox::Unload();
    ASSERT_TRUE(ModPublic::g_objDatabase().Execute("drop table KeyInfo"));
    EXPECT_FALSE(k->Save());
    EXPECT_TRUE(messages().startsWith("数据库错误:")) << messages().toStdString();
    EXPECT_EQ(k->ModifyFlag(), RecordState::kModified);
}

// ---- 310 transfers ------------------------------------------------------------------------------

// "000" names no device on the key: the panel's empty answer, a read that changes nothing (the callers
// take it as agreement for a key that starts no device either, as a failure for this one).
TEST_F(ClsKeyInfoTest, Upload310NoDeviceIsAnEmptyAnswerThatChangesNothing)
{
    auto k = key<ClsKeyInfoVa310>(5, RecordState::kUnchanged);
    k->SetDevAddress(3);
    k->SetDeviceNumber("333333");
    state->text1 = u"000";
    link.FirstLoop = &firstLoop;
    EXPECT_FALSE(k->Upload(link));
    EXPECT_TRUE(k->AnsweredEmpty());
    EXPECT_EQ(takeCalls(), (Calls { "UpManualKey(7,0,0,5)" }));
    EXPECT_EQ(k->DevAddress(), 3);
    EXPECT_EQ(k->DeviceNumber(), "333333");
    EXPECT_EQ(k->ModifyFlag(), 0);
    EXPECT_FALSE(ModPublic::g_bModified);
}

TEST_F(ClsKeyInfoTest, Upload310NamesTheDeviceOfTheFirstLoop)
{
    firstLoop.devices = { { 16, { "161616", 4 } }, { 17, { "171717", 9 } } };
    link.FirstLoop = &firstLoop;
    state->text1 = u"017";

    auto k = key<ClsKeyInfoVa310>(5, RecordState::kUnchanged);
    EXPECT_TRUE(k->Upload(link));
    EXPECT_EQ(k->DevAddress(), 17);
    EXPECT_EQ(k->DeviceNumber(), "171717");
    EXPECT_EQ(k->Devtype(), 9);
    EXPECT_EQ(k->ModifyFlag(), RecordState::kModified);
    EXPECT_TRUE(ModPublic::g_bModified);

    ModPublic::g_bModified = false;
    auto fresh = key<ClsKeyInfoVa310>(6, RecordState::kNew);
    EXPECT_TRUE(fresh->Upload(link));
    EXPECT_EQ(fresh->ModifyFlag(), RecordState::kNew);
    EXPECT_FALSE(ModPublic::g_bModified);

    // An address no device has: the key takes the address and binds no device, so its next download
    // sends nothing (not the device it held before, which the first loop still has).
    firstLoop.devices.push_back({ 18, { "999999", 2 } });
    state->text1 = u"042";
    auto unknown = key<ClsKeyInfoVa310>(7);
    unknown->SetDevAddress(18);
    unknown->SetDeviceNumber("999999");
    unknown->SetDevtype(2);
    EXPECT_TRUE(unknown->Upload(link));
    EXPECT_EQ(unknown->DevAddress(), 42);
    EXPECT_EQ(unknown->DeviceNumber(), "000000");
    EXPECT_EQ(unknown->Devtype(), 0);
    takeCalls();
    EXPECT_FALSE(unknown->Download(link));
    EXPECT_EQ(takeCalls(), Calls {});
}

TEST_F(ClsKeyInfoTest, Upload310RetriesBadAndFailedReplies)
{
    link.FirstLoop = &firstLoop;
    auto k = key<ClsKeyInfoVa310>(5, RecordState::kUnchanged);
    state->text1 = u"00000017"; // not a one-code
    EXPECT_FALSE(k->Upload(link));
    EXPECT_EQ(takeCalls().size(), 5u);
    EXPECT_EQ(k->DevAddress(), 0);

    state->text1 = u"017";
    answer("UpManualKey", 6, 2); // two time-outs, then an answer
    EXPECT_TRUE(k->Upload(link));
    EXPECT_EQ(takeCalls().size(), 3u);
    EXPECT_EQ(k->DevAddress(), 17);

    // A key that names a device cannot be bound without the controller's first loop.
    link.FirstLoop = nullptr;
    ModPublic::g_bModified = false;
    auto unbound = key<ClsKeyInfoVa310>(6, RecordState::kUnchanged);
    EXPECT_FALSE(unbound->Upload(link));
    EXPECT_EQ(unbound->DevAddress(), 0);
    EXPECT_FALSE(ModPublic::g_bModified);
}

TEST_F(ClsKeyInfoTest, CancelStopsAfterOneCallWithoutApplying)
{
    ModPublic::g_bCancel = true;
    link.FirstLoop = &firstLoop;
    state->text1 = u"017";
    auto k310 = key<ClsKeyInfoVa310>(5, RecordState::kUnchanged);
    EXPECT_TRUE(k310->Upload(link));
    EXPECT_EQ(k310->DevAddress(), 0);
    answer("UpManualKey", 6);
    EXPECT_FALSE(k310->Upload(link));
    state->text1 = u"00000017"; // the call succeeded: its answer is returned, not applied
    EXPECT_TRUE(k310->Upload(link));
    EXPECT_EQ(k310->DevAddress(), 0);
    EXPECT_EQ(takeCalls().size(), 3u);

    state->text1 = u"12345608";
    auto k740 = key<ClsKeyInfoEn740>(5, RecordState::kUnchanged);
    EXPECT_TRUE(k740->Upload(link));
    EXPECT_EQ(k740->DeviceNumber(), "000000");
    answer("DownManualKey", 6);
    EXPECT_FALSE(k740->Download(link));
    EXPECT_EQ(takeCalls().size(), 2u);
    EXPECT_FALSE(ModPublic::g_bModified);
    EXPECT_TRUE(ModPublic::g_bCancel); // the records never clear it
}

TEST_F(ClsKeyInfoTest, Download310SendsTheCodeOfTheKeyFunction)
{
    firstLoop.devices = { { 17, { "171717", 9 } } };
    link.FirstLoop = &firstLoop;
    struct Case {
        int keyType;
        int zone;
        int devAddress;
        int devtype;
        std::string call;
    };
    const Case cases[] = {
        { 1, 7, 0, 0, "DownManualKey(7,1,1,5,00700064)" },
        { 3, 0, 0, 0, "DownManualKey(7,1,1,5,00000054)" },
        { 2, 0, 0, 9, "DownManualKey(7,0,0,5,00000003)" },
        { 2, 0, 17, 100, "DownManualKey(7,0,0,5,171717**)" },
        { 2, 0, 17, 9, "DownManualKey(7,0,0,5,17171709)" },
    };
    for (const Case& c : cases) {
        auto k = key<ClsKeyInfoVa310>(5);
        k->SetKeyType(c.keyType);
        k->SetZoneNum(c.zone);
        k->SetDevAddress(c.devAddress);
        k->SetDevtype(c.devtype);
        EXPECT_TRUE(k->Download(link)) << c.call;
        EXPECT_EQ(takeCalls(), (Calls { c.call }));
        EXPECT_EQ(k->ModifyFlag(), RecordState::kModified);
    }
}

TEST_F(ClsKeyInfoTest, Download310WithoutCodeOrDeviceSendsNothing)
{
    link.FirstLoop = &firstLoop;
    auto k = key<ClsKeyInfoVa310>(5);
    k->SetKeyType(0);
    EXPECT_FALSE(k->Download(link));
    EXPECT_TRUE(takeCalls().empty());

    // A bound device missing from the first loop, or no first loop: nothing is sent.
    k->SetKeyType(2);
    k->SetDevAddress(40);
    EXPECT_FALSE(k->Download(link));
    link.FirstLoop = nullptr;
    EXPECT_FALSE(k->Download(link));
    EXPECT_TRUE(takeCalls().empty());

    // A refused code is retried five times.
    link.FirstLoop = &firstLoop;
    k->SetDevAddress(0);
    answer("DownManualKey", 2, 5);
    EXPECT_FALSE(k->Download(link));
    EXPECT_EQ(takeCalls().size(), 5u);
}

// A start-device key reaches the panel as it is set, or not at all: a code the panel cannot hold (a
// pattern, a code no device of the first loop has) sends nothing, and the key compares as different
// whatever the panel holds. A key named by code goes as the first loop's device of that code (and, without
// an address, of that type) that names the key back, wherever the key's old address pointed; a device of
// that code that names no key, or another key, is not bound to the key and is never sent in its place.
TEST_F(ClsKeyInfoTest, Download310SendsTheKeyAsSetOrNothing)
{
    firstLoop.devices = { { 1, { "501001", 2 } }, { 3, { "501003", 2 } }, { 4, { "501004", 2 }, 5 } };
    link.FirstLoop = &firstLoop;
    const struct {
        const char* number;
        int devAddress;
        int devtype;
        const char* call; // nullptr: nothing sent
        const char16_t* panel;
        CompareOutcome outcome;
    } cases[] = {
        { "******", 0, 16, nullptr, u"000", CompareOutcome::Differs },
        { "******", 1, 16, nullptr, u"001", CompareOutcome::Differs },
        { "501009", 0, 2, nullptr, u"000", CompareOutcome::Differs },
        { "501003", 1, 2, nullptr, u"003", CompareOutcome::Differs },
        { "501003", 0, 2, nullptr, u"003", CompareOutcome::Differs },
        { "501004", 1, 2, "DownManualKey(7,0,0,5,50100402)", u"004", CompareOutcome::Same },
        { "501004", 0, 2, "DownManualKey(7,0,0,5,50100402)", u"004", CompareOutcome::Same },
        { "501004", 0, 2, "DownManualKey(7,0,0,5,50100402)", u"003", CompareOutcome::Differs },
        { "501004", 0, 3, nullptr, u"004", CompareOutcome::Differs },
        { "501001", 1, 2, "DownManualKey(7,0,0,5,50100102)", u"001", CompareOutcome::Same },
        { "000000", 0, 0, "DownManualKey(7,0,0,5,00000003)", u"000", CompareOutcome::Same },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.number) + " at " + std::to_string(c.devAddress));
        auto k = key<ClsKeyInfoVa310>(5, RecordState::kUnchanged);
        k->SetKeyType(ClsKeyInfo::kKeyStartDevice);
        k->SetDeviceNumber(c.number);
        k->SetDevAddress(c.devAddress);
        k->SetDevtype(c.devtype);
        EXPECT_EQ(k->Download(link), c.call != nullptr);
        EXPECT_EQ(takeCalls(), c.call ? Calls { c.call } : Calls {});
        state->text1 = c.panel;
        EXPECT_EQ(k->CompareWithPanel(link), c.outcome);
        takeCalls();
        EXPECT_EQ(k->DevAddress(), c.devAddress);
        EXPECT_FALSE(ModPublic::g_bModified);
    }
    // A panel that does not answer: the key is not read, which is no difference.
    auto k = key<ClsKeyInfoVa310>(5, RecordState::kUnchanged);
    k->SetDevAddress(1);
    answer("UpManualKey", 6, ClsKeyInfoVa310::kTransferRetries);
    EXPECT_EQ(k->CompareWithPanel(link), CompareOutcome::NotRead);
}

TEST_F(ClsKeyInfoTest, Compare310ComparesTheOneCodeAndChangesNothing)
{
    firstLoop.devices = { { 17, { "171717", 9 } } };
    link.FirstLoop = &firstLoop;
    auto k = key<ClsKeyInfoVa310>(5, RecordState::kUnchanged);
    k->SetDevAddress(17);
    state->text1 = u"017";
    EXPECT_TRUE(k->Compare(link));
    EXPECT_FALSE(ModPublic::g_bModified);
    EXPECT_EQ(k->ModifyFlag(), 0);

    state->text1 = u"018";
    EXPECT_FALSE(k->Compare(link));

    // A zone-indication key without a device matches a panel key without a device.
    auto zone = key<ClsKeyInfoVa310>(6, RecordState::kUnchanged);
    zone->SetKeyType(1);
    zone->SetZoneNum(3);
    state->text1 = u"000";
    EXPECT_TRUE(zone->Compare(link));

    answer("UpManualKey", 6, 5);
    EXPECT_FALSE(zone->Compare(link));
}

// ---- 740 and 4600 transfers -----------------------------------------------------------------------

TEST_F(ClsKeyInfoTest, Upload740ReadsTheDeviceIdentifier)
{
    auto k = key<ClsKeyInfoEn740>(5, RecordState::kUnchanged);
    k->Setloopnum(2);
    k->Setpanelnum(3);
    state->text1 = u"ffffffff";
    EXPECT_FALSE(k->Upload(link));
    EXPECT_EQ(takeCalls(), (Calls { "UpManualKey(7,2,3,5)" }));
    EXPECT_EQ(k->DeviceNumber(), "000000");

    state->text1 = u"12345608";
    EXPECT_TRUE(k->Upload(link));
    EXPECT_EQ(k->DeviceNumber(), "123456");
    EXPECT_EQ(k->Devtype(), 8);
    EXPECT_EQ(k->ModifyFlag(), RecordState::kModified);
    EXPECT_TRUE(ModPublic::g_bModified);
    EXPECT_EQ(messages(), "");

    state->text1 = u"6543210A";
    EXPECT_TRUE(k->Upload(link));
    EXPECT_EQ(k->DeviceNumber(), "654321");
    EXPECT_EQ(k->Devtype(), 0);
    EXPECT_EQ(messages(),
        "上传手动键:设备编码为654321的设备的类型（0*）在数据库中不存在\r\n"
        "请添加此设备类型或者进行更正,系统已经把这个设备的类型设为未定义");

    answer("UpManualKey", 6, 5);
    takeCalls();
    EXPECT_FALSE(k->Upload(link));
    EXPECT_EQ(takeCalls().size(), 5u);

    // A reply too short for a device identifier is a bad reply, tried again.
    state->text1 = u"1234567";
    EXPECT_FALSE(k->Upload(link));
    EXPECT_EQ(takeCalls().size(), 5u);
    EXPECT_EQ(k->DeviceNumber(), "654321");
}

TEST_F(ClsKeyInfoTest, Download740SendsPaddedNumberAndType)
{
    auto k = key<ClsKeyInfoEn740>(5);
    k->Setloopnum(2);
    k->Setpanelnum(3);
    k->SetDeviceNumber("1234");
    k->SetDevtype(7);
    EXPECT_TRUE(k->Download(link));
    k->SetDeviceNumber("1234567");
    EXPECT_TRUE(k->Download(link));
    EXPECT_EQ(takeCalls(), (Calls { "DownManualKey(7,2,3,5,00123407)", "DownManualKey(7,2,3,5,00000007)" }));

    answer("DownManualKey", 6, 4);
    EXPECT_TRUE(k->Download(link));
    EXPECT_EQ(takeCalls().size(), 5u);
}

TEST_F(ClsKeyInfoTest, Transfers4600MakeOneAttempt)
{
    auto k = key<ClsKeyInfoCh4600>(5, RecordState::kUnchanged);
    k->Setloopnum(2);
    k->Setpanelnum(1);
    answer("UpManualKey", 6);
    EXPECT_FALSE(k->Upload(link));
    EXPECT_EQ(takeCalls(), (Calls { "UpManualKey(7,2,1,5)" }));

    EXPECT_FALSE(k->AnsweredEmpty());

    // "FFFFFFFF", and the "00000000" of a key the panel's definition set does not hold, name no
    // device: the read fails and the key keeps its binding.
    k->SetDeviceNumber("111111");
    k->SetDevtype(23);
    for (const std::u16string reply : { u"FFFFFFFF", u"00000000" }) {
        state->text1 = reply;
        EXPECT_FALSE(k->Upload(link));
        EXPECT_TRUE(k->AnsweredEmpty());
        EXPECT_EQ(k->DeviceNumber(), "111111");
        EXPECT_EQ(k->Devtype(), 23);
        EXPECT_EQ(k->ModifyFlag(), RecordState::kUnchanged);
        EXPECT_FALSE(ModPublic::g_bModified);
    }
    state->text1 = u"00000103";
    EXPECT_TRUE(k->Upload(link));
    EXPECT_FALSE(k->AnsweredEmpty());
    EXPECT_EQ(k->DeviceNumber(), "000001");
    EXPECT_EQ(k->Devtype(), 3);
    k->SetDeviceNumber("000000");
    takeCalls();

    // An empty key goes to controller 1 whether it was edited or not (a saved, freed key included), so
    // that the panel frees it too.
    for (const int flag : { RecordState::kUnchanged, RecordState::kNew, RecordState::kModified }) {
        k->SetModifyFlag(flag);
        EXPECT_TRUE(k->Download(link));
    }
    EXPECT_EQ(takeCalls(),
        (Calls { "DownManualKey(1,2,1,5,00000003)", "DownManualKey(1,2,1,5,00000003)",
            "DownManualKey(1,2,1,5,00000003)" }));
    answer("DownManualKey", 6);
    EXPECT_FALSE(k->Download(link));
    EXPECT_EQ(takeCalls(), (Calls { "DownManualKey(1,2,1,5,00000003)" }));
}

TEST_F(ClsKeyInfoTest, Compare740And4600CompareTheDeviceAndChangeNothing)
{
    for (const bool is4600 : { false, true }) {
        std::unique_ptr<ClsKeyInfo> k;
        if (is4600)
            k = key<ClsKeyInfoCh4600>(5, RecordState::kUnchanged);
        else
            k = key<ClsKeyInfoEn740>(5, RecordState::kUnchanged);
        k->SetDeviceNumber("123456");
        k->SetDevtype(8);
        state->text1 = u"12345608";
        EXPECT_TRUE(k->Compare(link)) << is4600;
        state->text1 = u"65432108";
        EXPECT_FALSE(k->Compare(link)) << is4600;
        state->text1 = u"12345609";
        EXPECT_FALSE(k->Compare(link)) << is4600;
        // A panel key without a device differs from a key that starts one.
        state->text1 = u"FFFFFFFF";
        EXPECT_EQ(k->CompareWithPanel(link), CompareOutcome::Differs) << is4600;
        state->text1 = u"00000000";
        EXPECT_EQ(k->CompareWithPanel(link), CompareOutcome::Differs) << is4600;
        EXPECT_EQ(k->DeviceNumber(), "123456");
        EXPECT_EQ(k->ModifyFlag(), 0);
        EXPECT_FALSE(ModPublic::g_bModified);
        // A panel key without a device equals a project key at the free code (the 4600's "00000000" is
        // such a key: its panel does not hold it); a device the project key lacks is a difference.
        k->SetDeviceNumber("000000");
        k->SetDevtype(0);
        struct Case {
            std::u16string reply;
            CompareOutcome outcome;
        };
        for (const Case& c : { Case { u"FFFFFFFF", CompareOutcome::Same },
                 Case { u"ffffffff", CompareOutcome::Same }, Case { u"00000000", CompareOutcome::Same },
                 Case { u"12345608", CompareOutcome::Differs } }) {
            state->text1 = c.reply;
            EXPECT_EQ(k->CompareWithPanel(link), c.outcome) << is4600 << " " << std::string(c.reply.begin(), c.reply.end());
        }
        // A panel that does not answer: the free key is not read.
        answer("UpManualKey", 6, is4600 ? 1 : ClsKeyInfoEn740::kTransferRetries);
        EXPECT_EQ(k->CompareWithPanel(link), CompareOutcome::NotRead) << is4600;
        EXPECT_EQ(k->DeviceNumber(), "000000");
        EXPECT_EQ(k->ModifyFlag(), 0);
        EXPECT_FALSE(ModPublic::g_bModified);
    }
}

} // namespace
