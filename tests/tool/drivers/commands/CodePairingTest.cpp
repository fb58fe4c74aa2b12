// The one rule by which every duplicate check pairs its points, over every kind of point: the same
// code pairs whatever the loop, panel or key; a point never pairs with itself; the free code (a hand
// key's missing address) pairs with nothing.
#include "ClsBroadCast740Ch.h"
#include "ClsDevInfoEn740.h"
#include "ClsKeyInfoCh4600.h"
#include "ClsMultiKz740Ch.h"
#include "CodePairing.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
struct Spec {
    int loop;
    int panel;
    int key;
    const char* code;
    int type = 3;
};

using Make = std::function<CodePairing::Point(const Spec&)>;

struct KindCase {
    const char* name;
    Make make;
    bool comparesType; // a different type makes no pair
    bool hasPanels; // a device's place is its loop and address alone
};

CodePairing::Point DevicePoint(const Spec& s)
{
    ClsDevInfoEn740 d;
    d.SetLoopNumber(s.loop);
    d.Setonecode(s.key);
    d.SetDeviceNumber(QString::fromLatin1(s.code));
    d.SetDeviceType(s.type);
    return CodePairing::Of(d);
}

// A point of a panel kind: its place, then its code and type through the kind's own setters.
template <typename Record, typename Base>
CodePairing::Point PanelPoint(const Spec& s, bool (Base::*setCode)(const QVariant&), bool (Base::*setType)(const QVariant&))
{
    Record r;
    r.SetLoopNumber(s.loop);
    r.SetPanelNo(s.panel);
    r.SetKeyNo(s.key);
    (r.*setCode)(QString::fromLatin1(s.code));
    (r.*setType)(s.type);
    return CodePairing::Of(r);
}

CodePairing::Point MultiKzPoint(const Spec& s)
{
    return PanelPoint<ClsMultiKz740Ch>(s, &ClsMultiKz::SetMultiKzNumber, &ClsMultiKz::SetMultiKzType);
}

CodePairing::Point BroadCastPoint(const Spec& s)
{
    return PanelPoint<ClsBroadCast740Ch>(s, &ClsBroadCast::SetBroadCastNumber, &ClsBroadCast::SetBroadCastType);
}

// A hand key pairs by the address of the device it names; the free code stands for no address.
CodePairing::Point HandKeyPoint(const Spec& s)
{
    ClsKeyInfoCh4600 k;
    k.Setloopnum(s.loop);
    k.Setpanelnum(s.panel);
    k.SetKeyNum(s.key);
    k.SetDevAddress(QString::fromLatin1(s.code).toInt());
    k.SetDevtype(s.type);
    return CodePairing::Of(k);
}

struct PairCase {
    const char* name;
    Spec a;
    Spec b;
    bool pairs;
};

const PairCase kPairCases[] = {
    { "SamePlaceOtherLoop", { 1, 1, 3, "000123" }, { 2, 1, 3, "000123" }, true },
    { "OtherPanel", { 1, 1, 3, "000123" }, { 1, 2, 3, "000123" }, true },
    { "OtherKey", { 1, 1, 3, "000123" }, { 1, 1, 4, "000123" }, true },
    { "Itself", { 1, 1, 3, "000123" }, { 1, 1, 3, "000123" }, false },
    { "BothFree", { 1, 1, 3, "000000" }, { 2, 1, 4, "000000" }, false },
    { "OtherCode", { 1, 1, 3, "000123" }, { 1, 1, 4, "000124" }, false },
};

class CodePairingTest : public ::testing::TestWithParam<KindCase>
{
};

TEST_P(CodePairingTest, PairsBySameCodeNeverItselfNeverFree)
{
    const KindCase& kind = GetParam();
    for (const PairCase& c : kPairCases) {
        SCOPED_TRACE(c.name);
        if (!kind.hasPanels && c.a.panel != c.b.panel)
            continue;
        EXPECT_EQ(CodePairing::Pairs(kind.make(c.a), kind.make(c.b)), c.pairs);
        EXPECT_EQ(CodePairing::Pairs(kind.make(c.b), kind.make(c.a)), c.pairs);
    }
    // The type counts where the kind's check compares it (a broadcast and a telephone key pair).
    const Spec broadcast { 1, 1, 3, "000123", 12 };
    const Spec telephone { 1, 2, 4, "000123", 14 };
    EXPECT_EQ(CodePairing::Pairs(kind.make(broadcast), kind.make(telephone)), !kind.comparesType);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CodePairingTest,
    ::testing::Values(KindCase { "Device", DevicePoint, true, false }, KindCase { "MultiKz", MultiKzPoint, true, true },
        KindCase { "BroadCast", BroadCastPoint, false, true }, KindCase { "HandKey", HandKeyPoint, false, true }),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

// Points of different kinds with the same code pair (a multi-line point and a bus device).
TEST(CodePairing, AMultiLinePointPairsWithTheDeviceOfItsCode)
{
    EXPECT_TRUE(CodePairing::Pairs(MultiKzPoint({ 1, 1, 3, "000123", 2 }), DevicePoint({ 1, 0, 3, "000123", 2 })));
    EXPECT_FALSE(CodePairing::Pairs(MultiKzPoint({ 1, 1, 3, "000000", 3 }), DevicePoint({ 1, 0, 4, "000000", 3 })));
}
} // namespace
