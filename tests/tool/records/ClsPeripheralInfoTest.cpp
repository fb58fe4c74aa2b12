#include "ClsNetNodeInfo.h"
#include "ClsNetNodeInfoVa310.h"
#include "ClsRptInfo.h"
#include "ClsRptInfoVa310.h"
#include "PeripheralTestSupport.h"

namespace
{

// Repeaters and network nodes behave alike on their own table and client operations.
struct Kind {
    const char* name;
    const char* table;
    std::string up;
    std::string down;
    std::function<std::unique_ptr<ClsPeripheralInfo>()> make;
};

void PrintTo(const Kind& k, std::ostream* os)
{
    *os << k.name;
}

class ClsPeripheralInfoTest : public PeripheralTest, public ::testing::WithParamInterface<Kind>
{
protected:
    std::unique_ptr<ClsPeripheralInfo> record(int serial, int flag)
    {
        auto r = GetParam().make();
        r->SetControllerID(4);
        r->SetSerialNumber(serial);
        r->SetModifyFlag(flag);
        return r;
    }
};

TEST_P(ClsPeripheralInfoTest, VariantDefaults)
{
    const auto r = GetParam().make();
    EXPECT_EQ(r->ControllerID(), 1);
    EXPECT_EQ(r->DeviceNumber(), "000000");
    EXPECT_EQ(r->SerialNumber(), 0);
    EXPECT_EQ(r->Description(), "");
    EXPECT_EQ(r->ModifyFlag(), 0);
    EXPECT_FALSE(r->SetSerialNumber("x"));
}

TEST_P(ClsPeripheralInfoTest, SaveAlwaysWritesAndRefreshReadsChangedRecords)
{
    auto r = record(3, RecordState::kUnchanged);
    r->SetDescription("一号");
    EXPECT_TRUE(r->Save());
    EXPECT_TRUE(r->Save());
    EXPECT_EQ(countRows(GetParam().table), 1);
    EXPECT_EQ(firstValue(GetParam().table, "Description"), "一号");
    EXPECT_EQ(record(4, RecordState::kNew)->Save(), true);
    EXPECT_EQ(countRows(GetParam().table), 2);

    auto back = record(3, RecordState::kNew);
    EXPECT_TRUE(back->Refresh()); // new: true without reading
    EXPECT_EQ(back->Description(), "");
    back->SetModifyFlag(RecordState::kModified);
    EXPECT_TRUE(back->Refresh());
    EXPECT_EQ(back->Description(), "一号");
    EXPECT_EQ(back->DeviceNumber(), "000000");
    EXPECT_EQ(back->ModifyFlag(), 0);

    auto missing = record(9, RecordState::kModified);
    EXPECT_FALSE(missing->Refresh());
    EXPECT_EQ(missing->ModifyFlag(), RecordState::kModified);

    back->SetModifyFlag(RecordState::kDeleted);
    EXPECT_TRUE(back->Save());
    EXPECT_EQ(countRows(GetParam().table), 1);
}

TEST_P(ClsPeripheralInfoTest, DownloadPadsTheDeviceNumberToEightCharacters)
{
    auto r = record(3, RecordState::kModified);
    r->SetDescription("a b");
    EXPECT_TRUE(r->Download(link));
    r->SetDeviceNumber("123456789");
    EXPECT_TRUE(r->Download(link));
    r->SetDeviceNumber("1234");
    answer(GetParam().down, 6, 4);
    EXPECT_TRUE(r->Download(link));
    const Calls calls = takeCalls();
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls[0], GetParam().down + "(7,3,00000000,a b)");
    EXPECT_EQ(calls[1], GetParam().down + "(7,3,00000000,a b)");
    EXPECT_EQ(calls[6], GetParam().down + "(7,3,12340000,a b)");
    EXPECT_EQ(r->ModifyFlag(), RecordState::kModified);

    answer(GetParam().down, 6, 5);
    EXPECT_FALSE(r->Download(link));
    EXPECT_EQ(takeCalls().size(), 5u);
}

// The text is stored as the user typed it before its download: only the padding of the panel's field
// (trailing blanks and NULs) is left behind; leading blanks and blanks inside the text stay.
TEST_P(ClsPeripheralInfoTest, UploadStoresNumberAndTextWithoutThePanelsPadding)
{
    auto r = record(3, RecordState::kUnchanged);
    state->text1 = u"12345678";
    state->text2 = std::u16string(u" 一 号\t盘 \0\0 ", 9);
    EXPECT_TRUE(r->Upload(link));
    EXPECT_EQ(takeCalls(), (Calls { GetParam().up + "(7,3)" }));
    EXPECT_EQ(r->DeviceNumber(), "123456");
    EXPECT_EQ(r->Description(), " 一 号\t盘");
    EXPECT_EQ(r->ModifyFlag(), RecordState::kModified);
    EXPECT_TRUE(ModPublic::g_bModified);

    ModPublic::g_bModified = false;
    auto fresh = record(4, RecordState::kNew);
    EXPECT_TRUE(fresh->Upload(link));
    EXPECT_EQ(fresh->ModifyFlag(), RecordState::kNew);
    EXPECT_FALSE(ModPublic::g_bModified);
    takeCalls();

    answer(GetParam().up, 6, 5);
    EXPECT_FALSE(fresh->Upload(link));
    EXPECT_EQ(takeCalls().size(), 5u);

    ModPublic::g_bCancel = true;
    auto cancelled = record(5, RecordState::kUnchanged);
    EXPECT_TRUE(cancelled->Upload(link));
    EXPECT_EQ(takeCalls().size(), 1u);
    EXPECT_EQ(cancelled->Description(), "");
    EXPECT_EQ(cancelled->ModifyFlag(), 0);
}

// A panel slot that holds nothing answers with every device byte 0xFF: that is no repeater or node.
// The upload fails at that answer without asking again, the record keeps its number, text and flag,
// and the project is not marked modified; a comparison with such a slot has read nothing.
TEST_P(ClsPeripheralInfoTest, EmptySlotIsAFailedRead)
{
    for (const std::u16string reply : { u"FFFFFFFF", u"ffffffff", u"FFFFFFff", u"FFFFFF255" }) {
        SCOPED_TRACE(QString::fromStdU16String(reply).toStdString());
        auto r = record(1, RecordState::kUnchanged);
        r->SetDeviceNumber("701009");
        r->SetDescription("副楼显示盘");
        state->text1 = reply;
        state->text2 = u"EEEEEEEEEEEEEE";
        ModPublic::g_bModified = false;
        EXPECT_FALSE(r->Upload(link));
        // An empty slot is an answer: it is not asked for again.
        EXPECT_EQ(takeCalls().size(), 1u);
        EXPECT_EQ(r->DeviceNumber(), "701009");
        EXPECT_EQ(r->Description(), "副楼显示盘");
        EXPECT_EQ(r->ModifyFlag(), RecordState::kUnchanged);
        EXPECT_FALSE(ModPublic::g_bModified);
        EXPECT_EQ(r->CompareWithPanel(link), CompareOutcome::NotRead);
        takeCalls();
    }
}

// Both texts are read the same way, without the padding of the panel's field: equal texts are equal,
// and texts that differ in a blank inside them differ.
TEST_P(ClsPeripheralInfoTest, CompareReadsBothTextsTheSameWay)
{
    const struct {
        const char* record;
        std::u16string panel;
        bool same;
    } texts[] = {
        { "一号 盘", u"一号 盘", true },
        { "一号 盘", std::u16string(u"一号 盘  \0\0", 8), true },
        { "一号 盘 ", u"一号 盘", true }, // a blank typed at the end is padding to the panel
        { " 一号", u" 一号", true },
        { "一号 盘", u"一号盘", false },
        { "一号盘", u"一号 盘", false },
        { "一号 盘", u"一号\t盘", false },
        { "一号  盘", u"一号 盘", false },
        { " 一号", u"一号", false },
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.record);
        auto r = record(3, RecordState::kUnchanged);
        r->SetDeviceNumber("123456");
        r->SetDescription(t.record);
        state->text1 = u"12345600";
        state->text2 = t.panel;
        EXPECT_EQ(r->Compare(link), t.same);
        EXPECT_EQ(r->Description(), t.record);
        EXPECT_EQ(r->ModifyFlag(), RecordState::kUnchanged);
        EXPECT_FALSE(ModPublic::g_bModified);
    }

    auto r = record(3, RecordState::kUnchanged);
    r->SetDeviceNumber("123456");
    r->SetDescription("一号 盘");
    state->text2 = u"一号 盘";

    state->text1 = u"12345700";
    EXPECT_FALSE(r->Compare(link));
    state->text1 = u"12345600";
    r->SetDeviceNumber("1234567"); // longer than the panel keeps
    EXPECT_FALSE(r->Compare(link));
    r->SetDeviceNumber("123456");
    state->text2 = u"二号盘";
    EXPECT_FALSE(r->Compare(link));
    answer(GetParam().up, 6, 5);
    EXPECT_FALSE(r->Compare(link));
}

TEST_P(ClsPeripheralInfoTest, RecordsWithoutVariantDoNoTransfer)
{
    std::unique_ptr<ClsPeripheralInfo> bare;
    if (std::string(GetParam().table) == "repeaterinfo")
        bare = std::make_unique<ClsRptInfo>();
    else
        bare = std::make_unique<ClsNetNodeInfo>();
    EXPECT_FALSE(bare->Upload(link));
    EXPECT_FALSE(bare->Download(link));
    EXPECT_FALSE(bare->Compare(link));
    EXPECT_TRUE(takeCalls().empty());
    EXPECT_EQ(bare->DeviceNumber(), "");
}

INSTANTIATE_TEST_SUITE_P(Kinds, ClsPeripheralInfoTest,
    ::testing::Values(Kind { "Repeater", "repeaterinfo", "UpRepeater", "DownRepeater",
                          [] { return std::make_unique<ClsRptInfoVa310>(); } },
        Kind { "NetNode", "netnodeinfo", "UpNode", "DownNode",
            [] { return std::make_unique<ClsNetNodeInfoVa310>(); } }),
    [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

} // namespace
