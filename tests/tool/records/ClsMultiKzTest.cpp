/*
 * Checks how one point record moves between three places: its own fields, the MultiKzinfo table
 * and a panel simulated behind link. A test builds a point, puts the panel's reply into state
 * (text1 for number plus type, text2 for the description, numbers[0] for the property), runs a
 * transfer and then inspects the fields, the stored rows and the recorded calls. takeCalls hands
 * over the recorded calls and empties the list, so each count covers only what ran since the
 * previous take. ModPublic's modified and cancel flags are shared state that the tests also set by
 * hand between steps.
 */
#include "ClsMultiKz.h"

#include "ClsMultiKz740Ch.h"
#include "PeripheralTestSupport.h"

namespace
{

class ClsMultiKzTest : public PeripheralTest
{
protected:
    // Fixes the address at loop 2, panel 3, so key 5 shows up as "2,3,5" in the recorded panel
    // calls. The flag defaults to modified because Refresh refuses new and unchanged points.
    std::unique_ptr<ClsMultiKz740Ch> point(int key, int flag = RecordState::kModified)
    {
        auto p = std::make_unique<ClsMultiKz740Ch>();
        p->SetControllerID(4);
        p->SetLoopNumber(2);
        p->SetPanelNo(3);
        p->SetKeyNo(key);
        p->SetModifyFlag(flag);
        return p;
    }
};

TEST_F(ClsMultiKzTest, Defaults)
{
    // The base class has no panel transfer of its own, so Upload fails; the 740Ch variant supplies
    // the registered flag and type 3.
    ClsMultiKz bare;
    EXPECT_FALSE(bare.RegisteredFlag());
    EXPECT_EQ(bare.MultiKzType(), 0);
    EXPECT_FALSE(bare.Upload(link));

    ClsMultiKz740Ch p;
    EXPECT_EQ(p.ControllerID(), 1);
    EXPECT_EQ(p.MultiKzNumber(), "000000");
    EXPECT_EQ(p.MultiKzType(), 3);
    EXPECT_EQ(p.MultiKzTypeName(), catalogueName(3));
    // Without this check the name comparison above would also pass if both lookups came back
    // empty.
    EXPECT_FALSE(p.MultiKzTypeName().isEmpty());
    EXPECT_EQ(p.mkzProperty(), 1);
    EXPECT_EQ(p.LoopNumber(), 1);
    EXPECT_EQ(p.KeyNo(), 0);
    EXPECT_TRUE(p.RegisteredFlag());
    EXPECT_EQ(p.ModifyFlag(), 0);

    // A refused value returns false and leaves the previous type in place.
    EXPECT_FALSE(p.SetMultiKzType(256));
    EXPECT_EQ(p.MultiKzType(), 3);
    EXPECT_TRUE(p.SetDescription(QVariant()));
    EXPECT_EQ(p.Description(), ""); // kept
}

TEST_F(ClsMultiKzTest, SaveWritesEveryPointAndRefreshReadsItBack)
{
    // Starting from unchanged shows that Save writes whatever the flag says. The second Save of
    // key 5 updates its row, so the count stays at 1 until key 6 is added.
    auto p = point(5, RecordState::kUnchanged);
    p->SetMultiKzType(8);
    p->SetMultiKzNumber("123456");
    p->SetmkzProperty(9);
    EXPECT_TRUE(p->Save());
    EXPECT_EQ(p->MultiKzTypeName(), catalogueName(8));
    EXPECT_EQ(countRows("MultiKzinfo"), 1);
    EXPECT_EQ(firstValue("MultiKzinfo", "Description"), " ");
    p->SetDescription("一号");
    EXPECT_TRUE(p->Save());
    EXPECT_EQ(countRows("MultiKzinfo"), 1);
    EXPECT_EQ(firstValue("MultiKzinfo", "Description"), "一号");
    EXPECT_TRUE(point(6, RecordState::kNew)->Save());
    EXPECT_EQ(countRows("MultiKzinfo"), 2);

    auto back = point(5, RecordState::kNew);
    // A new point is refused here, whereas repeaters and network nodes answer true without
    // reading.
    EXPECT_FALSE(back->Refresh());
    back->SetModifyFlag(RecordState::kUnchanged);
    EXPECT_FALSE(back->Refresh());
    back->SetModifyFlag(RecordState::kModified);
    back->SetRegisteredFlag(true);
    EXPECT_TRUE(back->Refresh());
    EXPECT_EQ(back->MultiKzNumber(), "123456");
    EXPECT_EQ(back->MultiKzType(), 8);
    EXPECT_EQ(back->MultiKzTypeName(), catalogueName(8));
    EXPECT_EQ(back->mkzProperty(), 9);
    EXPECT_EQ(back->Description(), "一号");
    EXPECT_TRUE(back->RegisteredFlag());
    EXPECT_EQ(back->ModifyFlag(), 0);

    // The blank stored for an empty description reads back as the empty text it stands for.
    auto blank = point(6, RecordState::kModified);
    // The old text must be there beforehand, otherwise an empty result could simply be the
    // default.
    blank->SetDescription("旧");
    EXPECT_TRUE(blank->Refresh());
    EXPECT_EQ(blank->Description(), "");

    // The registration is stored either way: a free point reads back unregistered.
    p->SetRegisteredFlag(false);
    EXPECT_TRUE(p->Save());
    EXPECT_EQ(firstValue("MultiKzinfo", "RegisteredFlag").toInt(), 0);
    // The earlier Refresh reset the flag to unchanged, so it has to be set again before the row
    // can be read a second time.
    back->SetModifyFlag(RecordState::kModified);
    EXPECT_TRUE(back->Refresh());
    EXPECT_FALSE(back->RegisteredFlag());
}

TEST_F(ClsMultiKzTest, SaveTypeLookupAndDeletedPoint)
{
    auto p = point(5);
    // Type 150 has no catalogue entry: Save still succeeds and keeps the old name, but reports the
    // key and the type in a message.
    p->SetMultiKzType(150);
    p->SetMultiKzTypeName("old");
    EXPECT_TRUE(p->Save());
    EXPECT_EQ(p->MultiKzTypeName(), "old");
    EXPECT_EQ(messages(), "一次码为5的设备的类型（150）在数据库中不存在，请添加此设备类型");

    // Controller type 200 looks the type up mod 100.
    p->SetControllerType(200);
    // 108 mod 100 is 8, so the name comes from catalogue entry 8.
    p->SetMultiKzType(108);
    p->SetModifyFlag(RecordState::kModified);
    EXPECT_TRUE(p->Save());
    EXPECT_EQ(p->MultiKzTypeName(), catalogueName(8));

    // Key 7 was never stored; deleting it still succeeds and leaves the row of key 5 alone.
    auto deleted = point(7, RecordState::kDeleted);
    EXPECT_TRUE(deleted->Save());
    EXPECT_EQ(countRows("MultiKzinfo"), 1);
}

TEST_F(ClsMultiKzTest, UploadTakesOnlyAnAnswerNamingADevice)
{
    auto p = point(5, RecordState::kUnchanged);
    // The first six characters are the number and the rest is the type: "12345678" gives 123456
    // and 78.
    state->text1 = u"12345678";
    state->text2 = u"一号泵  ";
    state->numbers[0] = 6;
    EXPECT_TRUE(p->Upload(link));
    EXPECT_EQ(takeCalls(), (Calls { "UpMultiKz(7,2,3,5)" }));
    EXPECT_EQ(p->MultiKzNumber(), "123456");
    EXPECT_EQ(p->MultiKzType(), 78);
    EXPECT_EQ(p->MultiKzTypeName(), catalogueName(78));
    EXPECT_EQ(p->mkzProperty(), 6);
    EXPECT_EQ(p->Description(), "一号泵"); // without the blanks that pad the panel's field
    EXPECT_EQ(p->ModifyFlag(), RecordState::kModified);
    EXPECT_TRUE(ModPublic::g_bModified);

    // None of these names a device: the type part is ff, 0, 255 or not a number, or the reply is
    // empty. Each is asked for twice before Upload fails, and number and type keep their earlier
    // values.
    for (const std::u16string reply : { u"123456ff", u"", u"12345600", u"1234560x", u"FFFFFF255" }) {
        state->text1 = reply;
        EXPECT_FALSE(p->Upload(link));
        EXPECT_EQ(takeCalls().size(), 2u);
        EXPECT_EQ(p->MultiKzNumber(), "123456");
        EXPECT_EQ(p->MultiKzType(), 78);
    }

    // The first upload set this flag; clearing it shows that uploading into a new point neither
    // marks the project modified nor changes the point's flag.
    ModPublic::g_bModified = false;
    state->text1 = u"65432101";
    auto fresh = point(6, RecordState::kNew);
    EXPECT_TRUE(fresh->Upload(link));
    EXPECT_EQ(fresh->ModifyFlag(), RecordState::kNew);
    EXPECT_FALSE(ModPublic::g_bModified);

    // A cancelled upload returns true after a single call but stores nothing, so true alone does
    // not prove that data arrived.
    ModPublic::g_bCancel = true;
    // Drops the call made for the new point, which would otherwise be counted with the cancelled
    // one.
    takeCalls();
    auto cancelled = point(7, RecordState::kUnchanged);
    EXPECT_TRUE(cancelled->Upload(link));
    EXPECT_EQ(takeCalls().size(), 1u);
    EXPECT_EQ(cancelled->MultiKzNumber(), "000000");
}

TEST_F(ClsMultiKzTest, DownloadSendsDeviceIdPropertyAndText)
{
    auto p = point(5);
    p->SetMultiKzNumber("123456");
    p->SetDescription("泵");
    EXPECT_TRUE(p->Download(link));
    // The type is padded to two digits but not cut to two: the default 3 is sent as "12345603",
    // 123 as "123456123".
    p->SetMultiKzType(123);
    EXPECT_TRUE(p->Download(link));
    EXPECT_EQ(
        takeCalls(), (Calls { "DownMultiKz(7,2,3,5,1,12345603,泵)", "DownMultiKz(7,2,3,5,1,123456123,泵)" }));

    // Five failing answers use up all the tries, so the download fails. The modified flag survives
    // successful and failed downloads alike.
    answer("DownMultiKz", 6, 5);
    EXPECT_FALSE(p->Download(link));
    EXPECT_EQ(takeCalls().size(), 5u);
    EXPECT_EQ(p->ModifyFlag(), RecordState::kModified);
}

// A comparison tells a point that differs from one the panel did not give. A panel key without a
// device (type 0, an "ff" ending, the empty slot) equals a free point and differs from a point that
// drives a device; a panel that does not answer is a failed read.
TEST_F(ClsMultiKzTest, CompareTellsDifferentFromNotRead)
{
    // Every row runs with type 8 and property 6 in the record, so "000000" alone makes a point
    // free: it equals "00000000" although the types differ.
    const struct {
        const char* number;
        const char16_t* panelText;
        bool panelSilent;
        CompareOutcome outcome;
    } cases[] = {
        { "000000", u"00000000", false, CompareOutcome::Same },
        { "000000", u"000000ff", false, CompareOutcome::Same },
        { "000000", u"FFFFFFff", false, CompareOutcome::Same },
        { "000000", u"FFFFFF255", false, CompareOutcome::Same },
        { "000000", u"12345608", false, CompareOutcome::Differs },
        { "000000", u"00000000", true, CompareOutcome::NotRead },
        { "123456", u"00000000", false, CompareOutcome::Differs },
        { "123456", u"12345600", false, CompareOutcome::Differs },
        { "123456", u"FFFFFFff", false, CompareOutcome::Differs },
        { "123456", u"12345608", false, CompareOutcome::Same },
        { "123456", u"12345608", true, CompareOutcome::NotRead },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.number) + " " + QString::fromUtf16(c.panelText).toStdString());
        auto p = point(5, RecordState::kUnchanged);
        p->SetMultiKzNumber(c.number);
        p->SetMultiKzType(8);
        p->SetmkzProperty(6);
        state->text1 = c.panelText;
        state->numbers[0] = 6;
        state->text2 = u"";
        // The reply text stays set even for a silent panel, so NotRead must come from the failed
        // calls and not from the text. Using the class's own retry limit keeps every attempt
        // failing if that limit changes.
        if (c.panelSilent)
            answer("UpMultiKz", 6, ClsMultiKz740Ch::kUploadRetries);
        EXPECT_EQ(p->CompareWithPanel(link), c.outcome);
        EXPECT_FALSE(ModPublic::g_bModified);
    }
}

TEST_F(ClsMultiKzTest, CompareMatchesTheWholeTextAndReportsACutOne)
{
    auto p = point(5, RecordState::kUnchanged);
    p->SetMultiKzNumber("123456");
    p->SetMultiKzType(8);
    p->SetmkzProperty(6);
    p->SetDescription("一号泵");
    state->text1 = u"12345608";
    state->numbers[0] = 6;
    // Blanks at the end of the panel's text are padding and do not count as a difference.
    state->text2 = u"一号泵    ";
    EXPECT_TRUE(p->Compare(link));
    EXPECT_FALSE(ModPublic::g_bModified);
    EXPECT_EQ(p->ModifyFlag(), 0);

    // A stored text longer than the panel keeps is a difference, as for a device or a repeater.
    p->SetDescription("一二三四五六七八九");
    state->text2 = u"一二三四五六七";
    EXPECT_FALSE(p->Compare(link));
    state->text2 = u"一二三四五六";
    EXPECT_FALSE(p->Compare(link));

    p->SetDescription("一二三四五六七");
    state->text2 = u"一二三四五六七";
    EXPECT_TRUE(p->Compare(link));
    // From here one value is wrong at a time; the property goes back to 6 first, so that the next
    // mismatch, type 9 against 8, is caused by the type alone.
    state->numbers[0] = 5;
    EXPECT_FALSE(p->Compare(link));
    state->numbers[0] = 6;
    state->text1 = u"12345609";
    EXPECT_FALSE(p->Compare(link));
    state->text1 = u"123456ff";
    EXPECT_FALSE(p->Compare(link));
    EXPECT_FALSE(ModPublic::g_bModified);
}

} // namespace
