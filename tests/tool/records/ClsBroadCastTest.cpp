/*
 * Runs broadcast and telephone key records against a test database and a scripted panel link,
 * covering save, refresh, download, upload and compare. A test builds its records with point(),
 * sets the panel's reply in state->text1 or queues failing results with answer(), then checks the
 * fields, the rows and the calls made. takeCalls() hands over the calls recorded so far and
 * empties the list, so each count covers what ran since the previous takeCalls(). Replies and the
 * flags in ModPublic stay as set until something changes them, which makes the order of steps
 * within a test matter.
 */
#include "ClsBroadCast.h"

#include "ClsBroadCast740Ch.h"
#include "PeripheralTestSupport.h"

namespace
{

class ClsBroadCastTest : public PeripheralTest
{
protected:
    // Loop 2, panel 3 and the key come back as the second to fourth arguments of the expected
    // calls, as in "DownBroadKey(7,2,3,5,12345612)". The leading 7 is not the controller ID 4 set
    // here.
    std::unique_ptr<ClsBroadCast740Ch> point(int key, int type, int flag = RecordState::kModified)
    {
        auto p = std::make_unique<ClsBroadCast740Ch>();
        p->SetControllerID(4);
        p->SetLoopNumber(2);
        p->SetPanelNo(3);
        p->SetKeyNo(key);
        p->SetBroadCastType(type);
        p->SetModifyFlag(flag);
        return p;
    }
};

TEST_F(ClsBroadCastTest, Defaults)
{
    ClsBroadCast bare;
    EXPECT_FALSE(bare.RegisteredFlag());
    EXPECT_FALSE(bare.Download(link));

    ClsBroadCast740Ch p;
    EXPECT_EQ(p.ControllerID(), 1);
    EXPECT_EQ(p.BroadCastNumber(), "000000");
    EXPECT_EQ(p.BroadCastType(), 12);
    EXPECT_EQ(p.BroadCastTypeName(), catalogueName(12));
    EXPECT_EQ(p.BroadCastProperty(), 1);
    EXPECT_EQ(p.LoopNumber(), 1);
    EXPECT_EQ(p.DevAddress(), 0);
    EXPECT_TRUE(p.RegisteredFlag());
    EXPECT_EQ(p.ModifyFlag(), 0);
}

TEST_F(ClsBroadCastTest, SaveStoresTheDeviceAndRefreshKeepsMemoryOnlyFields)
{
    // The setters leave the flag at unchanged, and Save writes the record all the same.
    auto p = point(5, 14, RecordState::kUnchanged);
    p->SetBroadCastNumber("123456");
    p->SetDescription("电话");
    p->SetBroadCastProperty(9);
    p->SetDevAddress(33);
    EXPECT_TRUE(p->Save());
    // The second save must find the row of the first and overwrite it, hence one row.
    EXPECT_TRUE(p->Save());
    EXPECT_EQ(countRows("BroadCastinfo"), 1);
    EXPECT_EQ(firstValue("BroadCastinfo", "BroadCastTypeName"), catalogueName(14));
    EXPECT_TRUE(firstValue("BroadCastinfo", "Description").isNull());
    EXPECT_EQ(firstValue("BroadCastinfo", "RegisteredFlag").toInt(), 1);

    // Starts with another type and no number, so the values checked below must come from the row.
    // The modified flag is what makes Refresh read.
    auto back = point(5, 12, RecordState::kModified);
    back->SetDescription("内存");
    back->SetRegisteredFlag(false);
    EXPECT_TRUE(back->Refresh());
    EXPECT_EQ(back->BroadCastNumber(), "123456");
    EXPECT_EQ(back->BroadCastType(), 14);
    EXPECT_EQ(back->BroadCastTypeName(), catalogueName(14));
    EXPECT_TRUE(back->RegisteredFlag());
    EXPECT_EQ(back->Description(), "内存");
    // The defaults of this object, not the 9 and 33 set before the save: property and address do
    // not come back from the row.
    EXPECT_EQ(back->BroadCastProperty(), 1);
    EXPECT_EQ(back->DevAddress(), 0);
    EXPECT_EQ(back->ModifyFlag(), 0);
    EXPECT_FALSE(back->Refresh()); // unchanged: nothing is read

    auto none = point(6, 0, RecordState::kNew);
    EXPECT_TRUE(none->Save());
    EXPECT_EQ(none->BroadCastTypeName(), catalogueName(0));
    // A deleted record without a row saves successfully and adds nothing, so the two rows are
    // those of keys 5 and 6.
    EXPECT_TRUE(point(7, 12, RecordState::kDeleted)->Save());
    EXPECT_EQ(countRows("BroadCastinfo"), 2);
}

TEST_F(ClsBroadCastTest, DownloadByType)
{
    auto broadcast = point(5, 12);
    broadcast->SetBroadCastNumber("123456");
    auto telephone = point(6, 14);
    telephone->SetBroadCastNumber("654321");
    EXPECT_TRUE(broadcast->Download(link));
    EXPECT_TRUE(telephone->Download(link));
    // The code sent is the six-digit number followed by the two-digit type: "123456" and 12 give
    // 12345612. The type also picks the operation, 12 for broadcast and 14 for telephone.
    EXPECT_EQ(takeCalls(), (Calls { "DownBroadKey(7,2,3,5,12345612)", "DownTelKey(7,2,3,6,65432114)" }));

    auto none = point(7, 0);
    EXPECT_FALSE(none->Download(link));
    EXPECT_TRUE(takeCalls().empty());

    // Two failing results use up both attempts of a download.
    answer("DownTelKey", 6, 2);
    EXPECT_FALSE(telephone->Download(link));
    EXPECT_EQ(takeCalls().size(), 2u);
}

TEST_F(ClsBroadCastTest, UploadReadsBothKindsWithTheBroadcastOperation)
{
    auto telephone = point(6, 14, RecordState::kUnchanged);
    telephone->SetDescription("电话");
    state->text1 = u"65432114";
    EXPECT_TRUE(telephone->Upload(link));
    EXPECT_EQ(takeCalls(), (Calls { "UpBroadKey(7,2,3,6)" }));
    EXPECT_EQ(telephone->BroadCastNumber(), "654321");
    EXPECT_EQ(telephone->BroadCastType(), 14);
    EXPECT_EQ(telephone->Description(), "电话");
    EXPECT_EQ(telephone->ModifyFlag(), RecordState::kModified);
    EXPECT_TRUE(ModPublic::g_bModified);

    // No device, no text, type 00 and a type that is not a number: each is tried a second time,
    // and the record keeps its type 14.
    for (const std::u16string reply : { u"654321ff", u"", u"65432100", u"654321zz" }) {
        state->text1 = reply;
        EXPECT_FALSE(telephone->Upload(link));
        EXPECT_EQ(takeCalls().size(), 2u);
        EXPECT_EQ(telephone->BroadCastType(), 14);
    }

    // Once cancelled, a failed call is not repeated: one call instead of two.
    ModPublic::g_bCancel = true;
    answer("UpBroadKey", 6);
    EXPECT_FALSE(telephone->Upload(link));
    EXPECT_EQ(takeCalls().size(), 1u);
}

TEST_F(ClsBroadCastTest, CompareLeavesTheTextOut)
{
    auto p = point(5, 12, RecordState::kUnchanged);
    p->SetBroadCastNumber("123456");
    p->SetDescription("一号广播");
    state->text1 = u"12345612";
    EXPECT_TRUE(p->Compare(link));
    EXPECT_FALSE(ModPublic::g_bModified);
    EXPECT_EQ(p->ModifyFlag(), 0);
    // Differs from the record in the type alone; the next reply differs in the number alone.
    // Either is enough to fail the compare.
    state->text1 = u"12345614";
    EXPECT_FALSE(p->Compare(link));
    state->text1 = u"65432112";
    EXPECT_FALSE(p->Compare(link));
    state->text1 = u"123456ff";
    EXPECT_FALSE(p->Compare(link));
}

// What the panel's answer on a key makes of a compare: an answer naming no device is the panel's word
// that it holds none there (the same as a key without a device, different from any other); a call
// that fails or a reply that names nothing readable is a key not read.
TEST_F(ClsBroadCastTest, CompareTellsAnEmptyKeyFromOneNotRead)
{
    struct Case {
        const char* project;
        std::u16string reply;
        long code; // the server's result for the call
        CompareOutcome expected;
    };
    const Case cases[] = {
        { "000000", u"00000000", 0, CompareOutcome::Same },
        { "000000", u"ffffffff", 0, CompareOutcome::Same },
        { "123456", u"00000000", 0, CompareOutcome::Differs },
        { "123456", u"FFFFFFFF", 0, CompareOutcome::Differs },
        { "123456", u"12345612", 0, CompareOutcome::Same },
        { "123456", u"654321zz", 0, CompareOutcome::NotRead },
        { "123456", u"12345612", 6, CompareOutcome::NotRead },
        { "000000", u"00000000", 6, CompareOutcome::NotRead },
    };
    for (const Case& c : cases) {
        auto p = point(5, 12, RecordState::kUnchanged);
        p->SetBroadCastNumber(QString::fromLatin1(c.project));
        state->text1 = c.reply;
        // The failure has to last for every attempt, or a retry would get the reply and the key
        // would count as read.
        if (c.code != 0)
            answer("UpBroadKey", c.code, ClsBroadCast740Ch::kTransferRetries);
        EXPECT_EQ(p->CompareWithPanel(link), c.expected)
            << c.project << " / " << QString::fromStdU16String(c.reply).toStdString() << " / " << c.code;
        EXPECT_EQ(p->BroadCastNumber(), QString::fromLatin1(c.project));
        EXPECT_EQ(p->ModifyFlag(), RecordState::kUnchanged);
        EXPECT_FALSE(ModPublic::g_bModified);
        takeCalls();
    }
}

} // namespace
