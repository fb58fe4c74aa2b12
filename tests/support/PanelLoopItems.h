// Loop 1 of a controller whose loops carry panels, made of the family's own records (FamilyRecords), as
// the end-to-end transfer tests send it and read it back: registered devices (device 2 bound to key 2
// of hand-key panel 1), hand-key panel 1, multi-line panel 1 and, when asked, broadcast panel 1. And the
// check that a loop read back from the panel holds every one of those items the same.
#pragma once

#include "ClsBroadCast.h"
#include "ClsControlInfoDriver.h"
#include "ClsDevInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsMultiKz.h"
#include "FamilyRecords.h"

#include <QLatin1Char>
#include <QString>
#include <gtest/gtest.h>
#include <memory>

namespace PanelLoopItems
{

constexpr int kKeysPerPanel = 64;
constexpr int kPointsPerPanel = 14;
constexpr int kBroadCastKeys = 90;
// The devices a loop holds once read back from the panel: every address of the loop.
constexpr int kDevicesReadBack = 242;

inline QString Numbered(const char* prefix, int n)
{
    return QString::fromLatin1(prefix) + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Panel `panel` of loop 1 of `c`: kBroadCastKeys keys of `type` (broadcast or telephone), numbered
// `prefix` and the key in two digits.
inline std::shared_ptr<BroadCastPanel> BroadCastKeys(
    const ClsControlInfoDriver& c, int panel, int type, const char* prefix)
{
    auto keys = std::make_shared<BroadCastPanel>();
    for (int k = 1; k <= kBroadCastKeys; ++k) {
        auto b = c.Records().newBroadCastKey();
        b->SetControllerID(c.ControllerID());
        b->SetLoopNumber(1);
        b->SetPanelNo(panel);
        b->SetKeyNo(k);
        b->SetBroadCastType(type);
        b->SetBroadCastNumber(Numbered(prefix, k));
        keys->Add(b, NumberKey(k));
    }
    return keys;
}

// Adds loop 1 to `c`: `devices` registered devices "1010nn" (device 2 of type 3 bound to key 2 of
// panel 1, the others of type 2), hand-key panel 1 of kKeysPerPanel keys ("3030nn", key 2 on device
// 2), multi-line panel 1 of kPointsPerPanel points ("2020nn") and, with `broadcastPanel`, broadcast
// panel 1 of kBroadCastKeys keys ("4040nn").
inline std::shared_ptr<ClsLoopInfo> AddLoop(ClsControlInfoDriver& c, int devices, bool broadcastPanel)
{
    const FamilyRecords& records = c.Records();
    auto loop = records.newLoop();
    loop->SetLoopNumber(1);
    loop->SetControllerID(c.ControllerID());
    c.loops().Add(loop, NumberKey(1));
    for (int a = 1; a <= devices; ++a) {
        auto d = records.newDevice();
        d->SetControllerID(c.ControllerID());
        d->SetLoopNumber(1);
        d->Setonecode(a);
        d->SetDeviceNumber(Numbered("1010", a));
        d->SetDeviceType(a == 2 ? 3 : 2);
        d->SetDescription(QStringLiteral("烟感%1").arg(a));
        d->SetDevProperty(1);
        d->SetRegisteredFlag(true);
        if (a == 2) {
            d->Settrayroad(1);
            d->Settraynum(1);
            d->Settraycode(2);
        }
        loop->Devices().Add(d, NumberKey(a));
    }
    auto keys = std::make_shared<KeyPanel>();
    for (int k = 1; k <= kKeysPerPanel; ++k) {
        auto key = records.newHandKey();
        key->SetID(k);
        key->SetKeyNum(k);
        key->Setloopnum(1);
        key->Setpanelnum(1);
        key->SetControllerID(c.ControllerID());
        key->SetDeviceNumber(k == 2 ? QStringLiteral("101002") : Numbered("3030", k));
        key->SetDevtype(3);
        keys->Add(key, NumberKey(k));
    }
    loop->handkeys().Add(keys);
    auto points = std::make_shared<MultiKzPanel>();
    for (int k = 1; k <= kPointsPerPanel; ++k) {
        auto p = records.newMultiKzPoint();
        p->SetControllerID(c.ControllerID());
        p->SetLoopNumber(1);
        p->SetPanelNo(1);
        p->SetKeyNo(k);
        p->SetMultiKzNumber(Numbered("2020", k));
        p->SetMultiKzType(3);
        p->SetmkzProperty(1);
        p->SetDescription(QStringLiteral("多线%1").arg(k));
        points->Add(p, NumberKey(k));
    }
    loop->MultiKzs()->Add(points);
    if (broadcastPanel)
        loop->BroadCasts().Add(BroadCastKeys(c, 1, ClsBroadCast::kBroadcastType, "4040"));
    return loop;
}

// `to`, read back from the panel into an empty controller, holds every item of `from` (made by
// AddLoop with its broadcast panel) the same: each device, the bound hand key, multi-line panel 1 and
// no second one, broadcast panel 1 and no second one. Use with ASSERT_NO_FATAL_FAILURE.
inline void ExpectSameItems(ClsLoopInfo& from, ClsLoopInfo& to)
{
    EXPECT_EQ(to.Devices().Count(), kDevicesReadBack);
    for (const auto& d : from.Devices()) {
        const ClsDevInfo& u = **to.Devices().Item(NumberKey(d->onecode()));
        EXPECT_EQ(u.DeviceNumber(), d->DeviceNumber()) << d->onecode();
        EXPECT_EQ(u.DeviceType(), d->DeviceType()) << d->onecode();
        EXPECT_EQ(u.Description().trimmed(), d->Description()) << d->onecode();
        EXPECT_EQ(u.DevProperty(), d->DevProperty()) << d->onecode();
        EXPECT_EQ(u.trayroad(), d->trayroad()) << d->onecode();
        EXPECT_EQ(u.traynum(), d->traynum()) << d->onecode();
        EXPECT_EQ(u.traycode(), d->traycode()) << d->onecode();
        EXPECT_TRUE(u.RegisteredFlag()) << d->onecode();
    }
    // The bound hand key came with its device.
    ASSERT_GE(to.handkeys().Count(), 1);
    const ClsKeyInfo& key = **(*to.handkeys().Item(1))->Item(NumberKey(2));
    EXPECT_EQ(key.DeviceNumber(), QStringLiteral("101002"));
    EXPECT_EQ(key.Devtype(), 3);
    // Multi-line panel 1, and no second panel.
    ASSERT_NE(to.MultiKzs(), nullptr);
    ASSERT_EQ(to.MultiKzs()->Count(), 1);
    const MultiKzPanel& fromPoints = **from.MultiKzs()->Item(1);
    const MultiKzPanel& toPoints = **to.MultiKzs()->Item(1);
    for (const auto& p : fromPoints) {
        const ClsMultiKz& u = **toPoints.Item(NumberKey(p->KeyNo()));
        EXPECT_EQ(u.MultiKzNumber(), p->MultiKzNumber()) << int(p->KeyNo());
        EXPECT_EQ(u.MultiKzType(), p->MultiKzType()) << int(p->KeyNo());
        EXPECT_EQ(u.mkzProperty(), p->mkzProperty()) << int(p->KeyNo());
        EXPECT_EQ(u.Description().trimmed(), p->Description()) << int(p->KeyNo());
    }
    // Broadcast panel 1, and no second panel.
    ASSERT_EQ(to.BroadCasts().Count(), 1);
    const BroadCastPanel& fromKeys = **from.BroadCasts().Item(1);
    const BroadCastPanel& toKeys = **to.BroadCasts().Item(1);
    for (const auto& b : fromKeys) {
        const ClsBroadCast& u = **toKeys.Item(NumberKey(b->KeyNo()));
        EXPECT_EQ(u.BroadCastNumber(), b->BroadCastNumber()) << int(b->KeyNo());
        EXPECT_EQ(u.BroadCastType(), b->BroadCastType()) << int(b->KeyNo());
    }
}

} // namespace PanelLoopItems
