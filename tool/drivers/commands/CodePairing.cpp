/*
 * Turns devices, multi-line points, broadcast keys and hand keys into one common Point, so that
 * Pairs can test two of them with a plain string comparison, whatever records they came from.
 */
#include "CodePairing.h"

#include "ClsBroadCast.h"
#include "ClsDevInfo.h"
#include "ClsKeyInfo.h"
#include "ClsMultiKz.h"

const QString CodePairing::kFreeCode = QStringLiteral("000000");

namespace
{
// The code followed by the type in decimal, as the device and multi-line checks compare them.
QString Typed(const QString& number, int type)
{
    // Nothing separates the two parts: code "000012" with type 3 gives "0000123", so the same code
    // under another type does not pair.
    return number + QString::number(type);
}
} // namespace

bool CodePairing::Pairs(const Point& a, const Point& b)
{
    if (a.empty || b.empty || IsFree(a.number) || IsFree(b.number))
        return false;
    // Identity goes by kind and place, not by object, so two Points built from the same record
    // count as one point.
    const bool itself = a.kind == b.kind && a.loop == b.loop && a.panel == b.panel && a.key == b.key;
    return !itself && a.compared == b.compared;
}

CodePairing::Point CodePairing::Of(const ClsDevInfo& device)
{
    return { Kind::Device, device.LoopNumber(), 0, device.onecode(), device.DeviceNumber(),
        Typed(device.DeviceNumber(), device.DeviceType()) };
}

CodePairing::Point CodePairing::Of(const ClsMultiKz& point)
{
    return { Kind::MultiKz, point.LoopNumber(), point.PanelNo(), point.KeyNo(), point.MultiKzNumber(),
        Typed(point.MultiKzNumber(), point.MultiKzType()) };
}

CodePairing::Point CodePairing::Of(const ClsBroadCast& key)
{
    return { Kind::BroadCast, key.LoopNumber(), key.PanelNo(), key.KeyNo(), key.BroadCastNumber(),
        key.BroadCastNumber() };
}

CodePairing::Point CodePairing::Of(const ClsKeyInfo& key)
{
    const QString address = QString::number(key.DevAddress());
    // Address 15 gives "15", which can never equal the six-digit free code; an unbound key is
    // therefore kept out by the empty flag, set for address 0 or below.
    return { Kind::HandKey, key.loopnum(), key.panelnum(), key.KeyNum(), address, address, key.DevAddress() <= 0 };
}
