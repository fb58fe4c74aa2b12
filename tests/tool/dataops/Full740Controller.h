// A 740-family controller of the newer standard filled in every place the definition workbook
// carries: every one-code of every loop registered, two hand-key panels, a broadcast and a telephone
// panel and two multi-line panels per loop, normal and gas equations. And a text dump of what the
// workbook carries, to compare two controllers by.
#pragma once

#include "ClsBroadCast740Ch.h"
#include "ClsControlInfoEn740.h"
#include "ClsDevInfoEn740.h"
#include "ClsDevType.h"
#include "ClsEquationInfoEn740.h"
#include "ClsKeyInfoEn740.h"
#include "ClsLoopInfoEn740.h"
#include "ClsMultiKz740Ch.h"
#include "ModPublic.h"
#include "Workbook.h"

#include <QStringList>
#include <memory>

namespace Full740
{

// Device numbers throughout Make come from here, as loop in two digits and one-code in four, so
// loop 1 and one-code 5 give 010005. Keys, trays and equations match a device only while this
// layout is the same everywhere.
inline QString Code(int loop, int onecode)
{
    return CellValue::Digits(loop, 2) + CellValue::Digits(onecode, 4);
}

// The catalogue's types other than 0 and gas (37), in catalogue order.
inline QList<int> Types()
{
    // Null catalogue entries are skipped before their ID is read. The limit below 100 keeps each
    // type within the two digits that Make gives it in an equation's condition.
    QList<int> types;
    for (const auto& t : ModPublic::g_colDevTypes)
        if (t && t->mDeviceTypeID != 0 && t->mDeviceTypeID != 37 && t->mDeviceTypeID < 100)
            types << t->mDeviceTypeID;
    return types;
}

// Looks the type up in the global catalogue by its number. A missing or null entry gives an empty
// string, so the caller needs no check.
inline QString TypeName(int type)
{
    const auto* e = ModPublic::g_colDevTypes.Item(NumberKey(type));
    return e && *e ? (*e)->mDeviceTypeName : QString();
}

// Fills each loop in a fixed order, devices first, because the hand keys look devices up and write
// tray positions back into them. Equations come last and name loop 1 whatever the loop count.
// Nothing is random, so equal arguments and an equal catalogue give equal content.
inline std::shared_ptr<ClsControlInfoEn740> Make(int loops, int equations = 20)
{
    auto c = std::make_shared<ClsControlInfoEn740>();
    c->ID = 1;
    c->SetControllerID(1);
    c->SetControllerType(ClsControlInfo::kType740New);
    c->SetControllerName(QStringLiteral("01_QEL7400CH"));
    c->SetStartZone(1);
    // The catalogue must be loaded before this call: the type list serves as a modulus below and
    // its first entry goes into the equations, so it may not be empty.
    const QList<int> types = Types();
    for (int l = 1; l <= loops; ++l) {
        auto loop = std::make_shared<ClsLoopInfoEn740>();
        loop->SetLoopNumber(l);
        loop->SetControllerID(1);
        loop->SetDescription(QStringLiteral("回路 ") + CellValue::Digits(l, 3));
        for (int a = 1; a <= 242; ++a) {
            auto d = std::make_shared<ClsDevInfoEn740>();
            // Types rotate with the one-code and shift by one per loop, so the same one-code on
            // neighbouring loops gets different types when the catalogue offers more than one.
            const int type = types[(a + l) % types.size()];
            d->SetControllerID(1);
            d->SetLoopNumber(l);
            d->Setonecode(a);
            d->SetDeviceNumber(Code(l, a));
            d->SetDeviceType(type);
            d->SetDeviceTypeName(TypeName(type));
            d->SetDevProperty(a % 3);
            d->SetDescription(QStringLiteral("回路%1设备%2").arg(l).arg(a));
            d->SetRegisteredFlag(true);
            loop->Devices().Add(d, NumberKey(a));
        }
        for (int p = 1; p <= 2; ++p) {
            auto panel = std::make_shared<KeyPanel>();
            for (int k = 1; k <= 64; ++k) {
                auto key = std::make_shared<ClsKeyInfoEn740>();
                key->SetKeyNum(k);
                key->Setpanelnum(p);
                key->Setloopnum(l);
                // Every third key is free; the others are bound to a device of the loop.
                if (k % 3 != 0) {
                    // Panel 1 covers one-codes 1 to 64 and panel 2 covers 65 to 128, so key 2 of
                    // panel 2 takes device 66. The highest, 128, lies within the 242 devices added
                    // above, which is why the lookup is used without a check.
                    const int a = (p - 1) * 64 + k;
                    const auto& d = *loop->Devices().Item(NumberKey(a));
                    key->SetDeviceNumber(d->DeviceNumber());
                    key->SetDevtype(d->DeviceType());
                    // The binding is kept on both sides: the key holds the device's number and
                    // type, and the device holds loop, panel and key. Change one side and the
                    // other must follow.
                    d->Settrayroad(l);
                    d->Settraynum(p);
                    d->Settraycode(k);
                }
                panel->Add(key, NumberKey(k));
            }
            loop->handkeys().Add(panel);
        }
        for (int p = 1; p <= 2; ++p) {
            auto panel = std::make_shared<BroadCastPanel>();
            for (int k = 1; k <= 90; ++k) {
                auto key = std::make_shared<ClsBroadCast740Ch>();
                key->SetKeyNo(k);
                key->SetPanelNo(p);
                key->SetLoopNumber(l);
                key->SetBroadCastType(p == 1 ? 12 : 14);
                // Odd keys get a number and even keys keep the record's default, so both cases
                // occur in a panel. Key 5 of loop 2 becomes 002005, the same on both panels, since
                // the panel is not part of the number.
                if (k % 2 == 1)
                    key->SetBroadCastNumber(CellValue::Digits(l * 1000 + k, 6));
                panel->Add(key, NumberKey(k));
            }
            loop->BroadCasts().Add(panel);
        }
        // The collection is held by pointer and may be null on a new loop, so it is created before
        // panels are added.
        if (!loop->MultiKzs())
            loop->SetMultiKzs(std::make_shared<MultiKzPanels>());
        for (int p = 1; p <= 2; ++p) {
            auto panel = std::make_shared<MultiKzPanel>();
            for (int k = 1; k <= 14; ++k) {
                auto point = std::make_shared<ClsMultiKz740Ch>();
                point->SetKeyNo(k);
                point->SetPanelNo(p);
                point->SetLoopNumber(l);
                // Numbers do not collide: with 14 keys, panels stay apart by their step of 20 and
                // loops by their step of 100. Loop 1, panel 2, key 3 gives 100 + 40 + 3, written
                // 000143.
                point->SetMultiKzNumber(CellValue::Digits(l * 100 + p * 20 + k, 6));
                point->SetMultiKzType(types[k % types.size()]);
                point->SetmkzProperty(k % 2);
                point->SetDescription(QStringLiteral("多线%1-%2").arg(p).arg(k));
                // The last points of panel 2 are unregistered (the workbook leaves them out).
                point->SetRegisteredFlag(!(p == 2 && k >= 12));
                panel->Add(point, NumberKey(k));
            }
            loop->MultiKzs()->Add(panel);
        }
        c->loops().Add(loop, NumberKey(l));
    }
    int normal = 0;
    int gas = 0;
    for (int e = 1; e <= equations; ++e) {
        // Every fourth equation is a gas one, so the default 20 make 15 normal and 5 gas.
        const bool isGas = e % 4 == 0;
        // Equation e uses one-codes e and e + 1 as its condition and e + 2 and e + 3 in its
        // action, so 239 equations are the most that stay within the 242 devices. The type written
        // is the catalogue's first, not the device's own.
        const QString condition = Code(1, e) + CellValue::Digits(types[0], 2) + QStringLiteral("+") + Code(1, e + 1)
            + CellValue::Digits(types[0], 2);
        // Odd equations take the plain mark and even ones the other. Gas equations fall on
        // multiples of four, so they only ever carry the second.
        const QString mark = e % 2 ? QStringLiteral("=") : QStringLiteral("==x");
        const QString action = Code(1, e + 2) + (isGas ? QStringLiteral("37") : QStringLiteral("16")) + QStringLiteral("05")
            + Code(1, e + 3) + QStringLiteral("1600");
        auto eq = std::make_shared<ClsEquationInfoEn740>();
        // Each list numbers from 1 on its own: e = 4 is gas 1 and e = 5 is normal 4. The ID also
        // serves as the key in its list.
        const int id = isGas ? ++gas : ++normal;
        eq->SetEquationID(id);
        eq->SetEquationType(isGas ? 1 : 0);
        eq->SetContent(CellValue::Digits(id, 3) + QLatin1Char('\t') + eq->GetContentFromRealContent(condition + mark + action));
        (isGas ? c->GasEquations() : c->NormalEquations()).Add(eq, NumberKey(id));
    }
    return c;
}

// What the definition workbook carries of a controller, one line per item.
inline QStringList Dump(ClsControlInfo& c)
{
    // Lines follow the order of the collections, so two controllers with the same items in a
    // different order give different dumps.
    QStringList out;
    out << QStringLiteral("type %1 networked %2").arg(c.ControllerType()).arg(c.StartZone() > 0);
    for (const auto& loop : c.loops()) {
        out << QStringLiteral("loop %1 %2").arg(loop->LoopNumber()).arg(loop->Description());
        // QString::arg fills the lowest marker still open, so the order of the calls must match
        // the numbering of the format.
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
        // Keys with device number 000000 are left out, so only the panel count above shows a panel
        // without bound keys.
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
        // Unlike hand keys, all keys are listed here, so a key without an assigned number is
        // compared by its default too.
        for (const auto& panel : loop->BroadCasts())
            for (const auto& k : *panel)
                out << QStringLiteral("bc %1.%2.%3 %4 %5")
                           .arg(k->LoopNumber())
                           .arg(k->PanelNo())
                           .arg(k->KeyNo())
                           .arg(k->BroadCastNumber())
                           .arg(k->BroadCastType());
        // A null collection counts as 0 panels and therefore dumps the same as an empty one.
        out << QStringLiteral("multikz panels %1").arg(loop->MultiKzs() ? loop->MultiKzs()->Count() : 0);
        // An unregistered point prints its position only, so differences in its number, type,
        // property or description do not show. The else belongs to the inner registration test.
        if (loop->MultiKzs())
            for (const auto& panel : *loop->MultiKzs())
                for (const auto& p : *panel)
                    if (!p->RegisteredFlag())
                        out << QStringLiteral("mkz %1.%2.%3 unregistered").arg(p->LoopNumber()).arg(p->PanelNo()).arg(p->KeyNo());
                    else
                        out << QStringLiteral("mkz %1.%2.%3 %4 %5 %6 %7 %8")
                               .arg(p->LoopNumber())
                               .arg(p->PanelNo())
                               .arg(p->KeyNo())
                               .arg(p->MultiKzNumber())
                               .arg(p->MultiKzType())
                               .arg(p->mkzProperty())
                               .arg(p->Description())
                               .arg(p->RegisteredFlag());
    }
    // The prefix tells the two lists apart, since normal 1 and gas 1 share an ID.
    for (const auto& e : c.NormalEquations())
        out << QStringLiteral("normal %1 %2 %3").arg(e->EquationID()).arg(e->EquationType()).arg(e->Content());
    for (const auto& e : c.GasEquations())
        out << QStringLiteral("gas %1 %2 %3").arg(e->EquationID()).arg(e->EquationType()).arg(e->Content());
    return out;
}

} // namespace Full740
