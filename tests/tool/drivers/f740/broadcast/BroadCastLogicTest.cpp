// Panel node addressing and the duplicate scan of the broadcast and telephone panels, on records in
// memory.

#include "BroadCastDuplicateCheck.h"
#include "BroadCastPanelAddress.h"
#include "ClsBroadCast740Ch.h"
#include "ClsLoopInfoEn740.h"

#include <gtest/gtest.h>
#include <ostream>
#include <vector>

namespace
{

struct AddressCase {
    int number;
    int loop;
    int panel;
};
void PrintTo(const AddressCase& c, std::ostream* os)
{
    *os << c.number;
}

class PanelAddressTest : public ::testing::TestWithParam<AddressCase>
{
};

TEST_P(PanelAddressTest, SplitsNodeNumberIntoLoopAndPanel)
{
    const BroadCastPanelAddress a = BroadCastPanelAddress::FromNodeNumber(GetParam().number);
    EXPECT_EQ(a.LoopNumber(), GetParam().loop);
    EXPECT_EQ(a.PanelNumber(), GetParam().panel);
}

INSTANTIATE_TEST_SUITE_P(Numbers, PanelAddressTest,
    ::testing::Values(AddressCase { 11, 1, 1 }, AddressCase { 12, 1, 2 }, AddressCase { 32, 3, 2 },
        AddressCase { 992, 99, 2 }, AddressCase { 14, 1, 4 },
        // Past the panel numbers in use the loop is the rounded tenth, a tie going to the even one.
        AddressCase { 15, 2, 5 }, AddressCase { 25, 2, 5 }, AddressCase { 17, 2, 7 }));

// ---- Duplicate scan ------------------------------------------------------------------------------

// Loops of 90-key panels; `codes` gives (loop, panel, key, code) for keys not "000000".
struct KeySpec {
    int loop;
    int panel;
    int key;
    const char* code;
    int type = ClsBroadCast::kBroadcastType;
};

LoopCollection MakeLoops(int loops, int panelsPerLoop, const std::vector<KeySpec>& codes)
{
    LoopCollection all;
    for (int l = 1; l <= loops; ++l) {
        auto loop = std::make_shared<ClsLoopInfoEn740>();
        loop->SetLoopNumber(l);
        for (int p = 1; p <= panelsPerLoop; ++p) {
            auto panel = std::make_shared<BroadCastPanel>();
            for (int k = 1; k <= 90; ++k) {
                auto key = std::make_shared<ClsBroadCast740Ch>();
                key->SetLoopNumber(l);
                key->SetPanelNo(p);
                key->SetKeyNo(k);
                for (const KeySpec& c : codes)
                    if (c.loop == l && c.panel == p && c.key == k) {
                        key->SetBroadCastNumber(QString::fromLatin1(c.code));
                        key->SetBroadCastType(c.type);
                    }
                panel->Add(key, NumberKey(k));
            }
            loop->BroadCasts().Add(panel);
        }
        all.Add(loop, NumberKey(l));
    }
    return all;
}

struct ScanCase {
    const char* name;
    std::vector<KeySpec> codes;
    int checkedLoop;
    std::vector<QString> questions; // in the order asked
    BroadCastDuplicateCheck::Outcome outcome; // every question answered "go on"
};
void PrintTo(const ScanCase& c, std::ostream* os)
{
    *os << c.name;
}

class DuplicateScanTest : public ::testing::TestWithParam<ScanCase>
{
};

TEST_P(DuplicateScanTest, AsksEveryDuplicateInWalkOrder)
{
    const ScanCase& c = GetParam();
    LoopCollection loops = MakeLoops(2, 2, c.codes);
    std::vector<QString> asked;
    std::vector<int> progress;
    const auto outcome = BroadCastDuplicateCheck::Run(
        loops, **loops.Item(c.checkedLoop),
        [&](const BroadCastDuplicateCheck::Duplicate& d) {
            asked.push_back(BroadCastDuplicateCheck::Question(d));
            return true;
        },
        [&](int done) { progress.push_back(done); });
    EXPECT_EQ(asked, c.questions);
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(progress, (std::vector<int> { 1, 2 }));
}

const QString kQ13_25
    = QStringLiteral("在回路1中第1号盘第3号设备:123456与在回路1中第2号盘第5号设备:123456设备相同，继续吗?");
const QString kQ25_13
    = QStringLiteral("在回路1中第2号盘第5号设备:123456与在回路1中第1号盘第3号设备:123456设备相同，继续吗?");

INSTANTIATE_TEST_SUITE_P(Cases, DuplicateScanTest,
    ::testing::Values(ScanCase { "AllFree", {}, 1, {}, BroadCastDuplicateCheck::Outcome::NoDuplicate },
        // Within the loop a pair is met from both sides.
        ScanCase { "SameLoopTwoPanels", { { 1, 1, 3, "123456" }, { 1, 2, 5, "123456" } }, 1,
            { kQ13_25, kQ25_13 }, BroadCastDuplicateCheck::Outcome::Reported },
        // Same panel and key in two loops: two keys holding one code, whatever their place.
        ScanCase { "SameAddressTwoLoops", { { 1, 1, 3, "123456" }, { 2, 1, 3, "123456" } }, 1,
            { QStringLiteral(
                "在回路1中第1号盘第3号设备:123456与在回路2中第1号盘第3号设备:123456设备相同，继续吗?") },
            BroadCastDuplicateCheck::Outcome::Reported },
        // Another loop's key sharing the code is asked about once, from the checked loop's side.
        ScanCase { "OtherLoop", { { 1, 1, 3, "123456" }, { 2, 2, 5, "123456" } }, 1,
            { QStringLiteral(
                "在回路1中第1号盘第3号设备:123456与在回路2中第2号盘第5号设备:123456设备相同，继续吗?") },
            BroadCastDuplicateCheck::Outcome::Reported },
        // A broadcast and a telephone key sharing a code are a duplicate.
        ScanCase { "BroadcastAndTelephone", { { 2, 1, 7, "654321", 12 }, { 2, 2, 8, "654321", 14 } }, 2,
            { QStringLiteral(
                  "在回路2中第1号盘第7号设备:654321与在回路2中第2号盘第8号设备:654321设备相同，继续吗?"),
                QStringLiteral(
                    "在回路2中第2号盘第8号设备:654321与在回路2中第1号盘第7号设备:654321设备相同，继续吗?") },
            BroadCastDuplicateCheck::Outcome::Reported }),
    [](const ::testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

TEST(DuplicateScan, StopAnswerEndsTheWalkAtOnce)
{
    LoopCollection loops = MakeLoops(1, 2, { { 1, 1, 3, "123456" }, { 1, 2, 5, "123456" } });
    int asked = 0;
    std::vector<int> progress;
    const auto outcome = BroadCastDuplicateCheck::Run(
        loops, **loops.Item(1),
        [&](const BroadCastDuplicateCheck::Duplicate&) {
            ++asked;
            return false;
        },
        [&](int done) { progress.push_back(done); });
    EXPECT_EQ(outcome, BroadCastDuplicateCheck::Outcome::Stopped);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(progress.empty());
}

} // namespace
