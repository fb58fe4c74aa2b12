// A controller of any family filled in every place the definition workbook carries for it, made of
// the family's own records (FamilyRecords): every slot of each loop registered (short loops with their
// own slots), hand keys bound to devices (panels on the loops, or the flat list), broadcast and
// telephone panels, multi-line points (on the loops, or the controller's one panel), equations, and
// numbered repeaters and network nodes where the family has them (Make; Make740 for the 740 of the
// newer standard with normal and gas equations). And a dump of all of it, to compare an imported
// controller with the one exported field by field.
#pragma once

#include "ClsBroadCast.h"
#include "ClsControlInfo.h"
#include "ClsDevInfo.h"
#include "ClsDevType.h"
#include "ClsEquationInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsMultiKz.h"
#include "ClsNetNodeInfo.h"
#include "ClsRptInfo.h"
#include "ControllerDrivers.h"
#include "FamilyRecords.h"
#include "ModPublic.h"
#include "Workbook.h"

#include <QList>
#include <QStringList>
#include <memory>

namespace FullController
{

struct Shape {
    int type = ClsControlInfo::kType740New;
    QList<int> loops { 1 };
    int equations = 6;
    bool gasEquations = false; // the family files gas equations in their own list
    int equationDigits = 3;
};

inline QString Code(int loop, int onecode)
{
    return CellValue::Digits(loop, 2) + CellValue::Digits(onecode, 4);
}

inline QString TypeName(int type)
{
    const auto* e = ModPublic::g_colDevTypes.Item(NumberKey(type));
    return e && *e ? (*e)->mDeviceTypeName : QString();
}

// The catalogue's types other than 0 and gas (37) below 100.
inline QList<int> Types()
{
    QList<int> types;
    for (const auto& t : ModPublic::g_colDevTypes)
        if (t && t->mDeviceTypeID != 0 && t->mDeviceTypeID != 37 && t->mDeviceTypeID < 100)
            types << t->mDeviceTypeID;
    return types;
}

// The controller made by the family's driver (numbered 1), filled as the header says.
inline std::shared_ptr<ClsControlInfo> Make(const Shape& shape)
{
    const FamilyRecords& records = FamilyRecords::ForType(shape.type);
    const bool flatKeys = records.handKeys == FamilyRecords::HandKeyStorage::FlatList;
    auto c = ControllerDrivers::Create(shape.type);
    c->ID = 1;
    c->SetControllerID(1);
    c->SetControllerType(shape.type);
    c->SetStartZone(1);
    const QList<int> types = Types();
    records.AddNewControllerHandKeys(*c);
    records.AddNewControllerPeripherals(*c);
    int flatKey = 0;
    for (int l : shape.loops) {
        auto loop = records.newLoop();
        loop->SetLoopNumber(l);
        loop->SetControllerID(1);
        loop->SetDescription(QStringLiteral("回路 ") + CellValue::Digits(l, 3));
        for (int a = 1; a <= records.SlotsPerLoop(l); ++a) {
            auto d = records.newDevice();
            const int type
                = records.IsShortLoop(l) ? records.shortLoopDeviceType : types[(a + l) % types.size()];
            d->SetControllerID(1);
            d->SetLoopNumber(l);
            d->Setonecode(a);
            d->SetDeviceNumber(Code(l, a));
            d->SetDeviceType(type);
            d->SetDeviceTypeName(TypeName(type));
            d->SetDevProperty(a % 3);
            // What every family's panel keeps: seven characters at most.
            d->SetDescription(QStringLiteral("回%1设%2").arg(l).arg(a));
            d->SetRegisteredFlag(true);
            loop->Devices().Add(d, NumberKey(a));
        }
        // Hand keys bound to devices of the loop: two panels of every third key free, or the next
        // keys of the flat list, whose keys name devices of the first loop only. The 4600's short loops
        // hold no panel, and their devices take no key.
        const auto bind = [&](ClsKeyInfo& key, int address) {
            const auto& d = *loop->Devices().Item(NumberKey(address));
            key.SetDeviceNumber(d->DeviceNumber());
            key.SetDevtype(d->DeviceType());
            // A device of a flat list names its key by number, with loop and panel 1 as the family stores them.
            d->Settrayroad(flatKeys ? 1 : key.loopnum());
            d->Settraynum(flatKeys ? 1 : key.panelnum());
            d->Settraycode(key.KeyNum());
        };
        if (flatKeys) {
            for (int a = 1; l == shape.loops.first() && a <= 10 && flatKey < FamilyRecords::kFlatHandKeys; a += 3)
                bind(**c->handkeys().Item(NumberKey(++flatKey)), a);
        } else if (records.loopPanels && !records.IsShortLoop(l)) {
            for (int p = 1; p <= 2; ++p) {
                auto panel = std::make_shared<KeyPanel>();
                for (int k = 1; k <= 64; ++k) {
                    auto key = records.newHandKey();
                    key->SetID(k);
                    key->SetKeyNum(k);
                    key->Setpanelnum(p);
                    key->Setloopnum(l);
                    key->SetDevtype(3);
                    if (k % 3 != 0)
                        bind(*key, (p - 1) * 64 + k);
                    panel->Add(key, NumberKey(k));
                }
                loop->handkeys().Add(panel);
            }
        }
        // Broadcast (type 12) and telephone (14) panels; the 310 keeps them on its first loop only.
        const bool broadCasts = records.loopPanels && (!flatKeys || l == shape.loops.first());
        for (int p = 1; broadCasts && p <= 2; ++p) {
            auto panel = std::make_shared<BroadCastPanel>();
            for (int k = 1; k <= 90; ++k) {
                auto key = records.newBroadCastKey();
                key->SetKeyNo(k);
                key->SetPanelNo(p);
                key->SetLoopNumber(l);
                key->SetBroadCastType(p == 1 ? 12 : 14);
                if (k % 2 == 1)
                    key->SetBroadCastNumber(CellValue::Digits(l * 1000 + k, 6));
                panel->Add(key, NumberKey(k));
            }
            loop->BroadCasts().Add(panel);
        }
        c->loops().Add(loop, NumberKey(l));
    }
    // Multi-line points of the newer standard: two panels per loop, or the controller's one panel.
    const auto point = [&](int l, int p, int k) {
        auto point = records.newMultiKzPoint();
        point->SetKeyNo(k);
        point->SetPanelNo(p);
        point->SetLoopNumber(l);
        point->SetMultiKzNumber(CellValue::Digits(l * 100 + p * 20 + k, 6));
        point->SetMultiKzType(types[k % types.size()]);
        point->SetmkzProperty(k % 2);
        point->SetDescription(QStringLiteral("多线%1-%2").arg(p).arg(k));
        // Every point registered: a panel is written as a block of 14 rows.
        point->SetRegisteredFlag(true);
        return point;
    };
    if (shape.type > ClsControlInfo::kNewStandardThreshold && records.loopPanels) {
        if (flatKeys) {
            for (int k = 1; k <= 14; ++k)
                c->MultiKzs().Add(point(1, 1, k), NumberKey(k));
        } else {
            for (const auto& loop : c->loops()) {
                if (!loop->MultiKzs())
                    loop->SetMultiKzs(std::make_shared<MultiKzPanels>());
                for (int p = 1; p <= 2; ++p) {
                    auto panel = std::make_shared<MultiKzPanel>();
                    for (int k = 1; k <= 14; ++k)
                        panel->Add(point(loop->LoopNumber(), p, k), NumberKey(k));
                    loop->MultiKzs()->Add(panel);
                }
            }
        }
    }
    int normal = 0;
    int gas = 0;
    for (int e = 1; e <= shape.equations; ++e) {
        const bool isGas = shape.gasEquations && e % 4 == 0;
        const int l = shape.loops.first();
        const QString condition = Code(l, e) + CellValue::Digits(types[0], 2) + QStringLiteral("+")
            + Code(l, e + 1) + CellValue::Digits(types[0], 2);
        const QString mark = e % 2 ? QStringLiteral("=") : QStringLiteral("==x");
        const QString action = Code(l, e + 2) + (isGas ? QStringLiteral("37") : QStringLiteral("16"))
            + QStringLiteral("05") + Code(l, e + 3) + QStringLiteral("1600");
        auto eq = records.newEquation();
        eq->SetControllerID(1);
        const int id = isGas ? ++gas : ++normal;
        eq->SetEquationID(id);
        if (shape.gasEquations)
            eq->SetEquationType(isGas ? ClsEquationInfo::kGasEquation : ClsEquationInfo::kNormalEquation);
        eq->SetContent(CellValue::Digits(id, shape.equationDigits) + QLatin1Char('\t')
            + eq->GetContentFromRealContent(condition + mark + action));
        if (!shape.gasEquations)
            c->Equations().Add(eq, NumberKey(id));
        else
            (isGas ? c->GasEquations() : c->NormalEquations()).Add(eq, NumberKey(id));
    }
    for (int n : { 2, 7 })
        if (const auto* r = c->Repeaters().Item(NumberKey(n))) {
            (*r)->SetDeviceNumber(QStringLiteral("0003%1").arg(n, 2, 10, QLatin1Char('0')));
            (*r)->SetDescription(QStringLiteral("显示盘%1").arg(n));
        }
    for (int n : { 1, 5, 9 })
        if (const auto* node = c->NetNodes().Item(NumberKey(n))) {
            (*node)->SetDeviceNumber(QStringLiteral("0004%1").arg(n, 2, 10, QLatin1Char('0')));
            (*node)->SetDescription(QStringLiteral("节点%1").arg(n));
        }
    return c;
}

// A 740-family controller of the newer standard named as the 7400 option names it: `loops` loops
// numbered from 1 (every one-code registered, two hand-key, broadcast/telephone and multi-line panels
// each) and `equations` equations, every fourth of them a gas equation.
inline std::shared_ptr<ClsControlInfo> Make740(int loops, int equations = 20)
{
    Shape shape;
    shape.type = ClsControlInfo::kType740New;
    shape.loops.clear();
    for (int l = 1; l <= loops; ++l)
        shape.loops << l;
    shape.equations = equations;
    shape.gasEquations = true;
    auto c = Make(shape);
    c->SetControllerName(QStringLiteral("01_QEL7400CH"));
    return c;
}

// Everything the definition workbook carries of a controller, one line per item.
inline QStringList Dump(ClsControlInfo& c)
{
    QStringList out;
    out << QStringLiteral("type %1 networked %2").arg(c.ControllerType()).arg(c.StartZone() > 0);
    for (const auto& loop : c.loops()) {
        out << QStringLiteral("loop %1 %2 %3")
                   .arg(loop->LoopNumber())
                   .arg(loop->Description())
                   .arg(loop->Devices().Count());
        for (const auto& d : loop->Devices())
            out << QStringLiteral("dev %1 %2 %3 %4 %5 %6 %7 %8 tray %9.%10.%11")
                       .arg(d->LoopNumber())
                       .arg(d->onecode())
                       .arg(d->DeviceNumber())
                       .arg(d->DeviceType())
                       .arg(d->DeviceTypeName())
                       .arg(d->DevProperty())
                       .arg(d->Description())
                       .arg(d->RegisteredFlag())
                       .arg(d->trayroad())
                       .arg(d->traynum())
                       .arg(d->traycode());
        out << QStringLiteral("handkey panels %1").arg(loop->handkeys().Count());
        for (const auto& panel : loop->handkeys())
            for (const auto& k : *panel)
                if (k->DeviceNumber() != QStringLiteral("000000"))
                    out << QStringLiteral("key %1.%2.%3 %4 %5")
                               .arg(k->loopnum())
                               .arg(k->panelnum())
                               .arg(k->KeyNum())
                               .arg(k->DeviceNumber())
                               .arg(k->Devtype());
        out << QStringLiteral("broadcast panels %1").arg(loop->BroadCasts().Count());
        for (const auto& panel : loop->BroadCasts())
            for (const auto& k : *panel)
                out << QStringLiteral("bc %1.%2.%3 %4 %5")
                           .arg(k->LoopNumber())
                           .arg(k->PanelNo())
                           .arg(k->KeyNo())
                           .arg(k->BroadCastNumber())
                           .arg(k->BroadCastType());
        out << QStringLiteral("multikz panels %1").arg(loop->MultiKzs() ? loop->MultiKzs()->Count() : 0);
        if (loop->MultiKzs())
            for (const auto& panel : *loop->MultiKzs())
                for (const auto& p : *panel)
                    out << QStringLiteral("mkz %1.%2.%3 %4 %5 %6 %7 %8")
                               .arg(p->LoopNumber())
                               .arg(p->PanelNo())
                               .arg(p->KeyNo())
                               .arg(p->RegisteredFlag() ? p->MultiKzNumber() : QString())
                               .arg(p->RegisteredFlag() ? p->MultiKzType() : 0)
                               .arg(p->RegisteredFlag() ? p->mkzProperty() : 0)
                               .arg(p->RegisteredFlag() ? p->Description() : QString())
                               .arg(p->RegisteredFlag());
    }
    out << QStringLiteral("flat keys %1").arg(c.handkeys().Count());
    for (const auto& k : c.handkeys())
        if (k->DeviceNumber() != QStringLiteral("000000"))
            out << QStringLiteral("fkey %1 %2.%3 %4 %5")
                       .arg(k->KeyNum())
                       .arg(k->loopnum())
                       .arg(k->panelnum())
                       .arg(k->DeviceNumber())
                       .arg(k->Devtype());
    out << QStringLiteral("controller multikz %1").arg(c.MultiKzs().Count());
    for (const auto& p : c.MultiKzs())
        if (p->RegisteredFlag())
            out << QStringLiteral("cmkz %1.%2.%3 %4 %5 %6 %7")
                       .arg(p->LoopNumber())
                       .arg(p->PanelNo())
                       .arg(p->KeyNo())
                       .arg(p->MultiKzNumber())
                       .arg(p->MultiKzType())
                       .arg(p->mkzProperty())
                       .arg(p->Description());
    for (const auto& e : c.Equations())
        out << QStringLiteral("eq %1 %2").arg(e->EquationID()).arg(e->Content());
    for (const auto& e : c.NormalEquations())
        out << QStringLiteral("normal %1 %2 %3")
                   .arg(e->EquationID())
                   .arg(e->EquationType())
                   .arg(e->Content());
    for (const auto& e : c.GasEquations())
        out << QStringLiteral("gas %1 %2 %3").arg(e->EquationID()).arg(e->EquationType()).arg(e->Content());
    for (const auto& r : c.Repeaters())
        out << QStringLiteral("rpt %1 %2 %3").arg(r->SerialNumber()).arg(r->DeviceNumber(), r->Description());
    for (const auto& n : c.NetNodes())
        out << QStringLiteral("node %1 %2 %3")
                   .arg(n->SerialNumber())
                   .arg(n->DeviceNumber(), n->Description());
    return out;
}

} // namespace FullController
