/*
 * Checks an event record against a faked controller link: its defaults, an upload that fills the
 * four text fields from the fake, and the inputs refused before a call goes out. The fake's texts
 * and results must be set before Upload, since the record copies them during that call.
 */
#include "ClsRecordInfo4600.h"
#include "RecordsFixture.h"

namespace
{

using EventRecordTest = RecordsTest;

TEST_F(EventRecordTest, DefaultsOfThe4600Record)
{
    ClsRecordInfo4600 r;
    EXPECT_EQ(r.ControllerID(), 1);
    EXPECT_EQ(r.OccurTime(), QStringLiteral("00-00-00"));
    EXPECT_EQ(r.DeviceNumber(), QStringLiteral("000000"));
    EXPECT_EQ(r.RunType(), QString());
    EXPECT_EQ(r.Description(), QString());
    EXPECT_EQ(r.Index(), 0);
    EXPECT_EQ(r.uptype(), 0);
    EXPECT_EQ(r.SerialNumber(), 0);
    EXPECT_FALSE(r.Save());
    EXPECT_FALSE(r.Refresh());
    ClsRecordInfo bare;
    EXPECT_FALSE(bare.Upload());
    EXPECT_EQ(bare.OccurTime(), QString());
    // Save, Refresh and the base class's Upload fail without reaching the controller.
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(EventRecordTest, UploadTakesARecordAndKeepsTheLastOneOnFailure)
{
    ClsRecordInfo4600 r;
    r.Setuptype(ClsRecordInfo::kFireAlarmRecord);
    r.SetIndex(4);
    fake->text1 = u"火警";
    fake->text2 = u"08-03-12 10:00";
    fake->text3 = u"12345603";
    fake->text4 = u"大厅";
    ASSERT_TRUE(r.Upload());
    EXPECT_EQ(takeCalls(), (std::vector<std::string> { "UpRunRecord(4,1)" }));
    EXPECT_EQ(r.RunType(), QStringLiteral("火警"));
    EXPECT_EQ(r.OccurTime(), QStringLiteral("08-03-12 10:00"));
    EXPECT_EQ(r.DeviceNumber(), QStringLiteral("12345603"));
    EXPECT_EQ(r.Description(), QStringLiteral("大厅"));

    // The fake's texts are still set, so only the result 2 makes this upload fail; the description
    // read for index 4 must survive.
    fake->results["UpRunRecord"] = { 2 };
    r.SetIndex(5);
    EXPECT_FALSE(r.Upload());
    EXPECT_EQ(r.Description(), QStringLiteral("大厅"));
}

TEST_F(EventRecordTest, AKindThatIsNoByteFailsBeforeAnyTraffic)
{
    ClsRecordInfo4600 r;
    // The setter accepts 256, one past a byte's 255, so the refusal comes from Upload; SetIndex
    // instead rejects 40000 itself.
    ASSERT_TRUE(r.Setuptype(256));
    EXPECT_FALSE(r.Upload());
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_FALSE(r.SetIndex(40000));
}

} // namespace
