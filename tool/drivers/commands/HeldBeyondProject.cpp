/*
 * Compares what a panel is known to hold with what the project has in memory, and writes one
 * message line for each item the project lacks. Report finds the holdings by panel address, then
 * takes either EquationLines alone or WholeLines, which begins with those same equation lines and
 * goes on to loops, devices and panels. KeyPanel and PointPanel word an item, and Line sets it
 * into the common sentence.
 */
#include "HeldBeyondProject.h"

#include "BatchPanelHoldings.h"
#include "ClsComm.h"
#include "ClsControlInfoDriver.h"
#include "ClsDevInfo.h"
#include "ClsKeyInfo.h"
#include "ClsLoopInfo.h"
#include "ClsMultiKz.h"
#include "ModPublic.h"
#include "RowTransferLoop.h"

#include <map>
#include <set>

QString HeldBeyondProject::Line(const QString& item)
{
    return QStringLiteral("控制器中仍有 ") + item
        + QStringLiteral("：工程中已没有，下载不能从控制器删除，请在控制器上删除");
}

QString HeldBeyondProject::KeyPanel(int loop, int panel)
{
    return QStringLiteral("回路 %1 手动盘 %2").arg(loop).arg(panel);
}

QString HeldBeyondProject::PointPanel(int loop, int panel)
{
    return QStringLiteral("回路 %1 多线制盘 %2").arg(loop).arg(panel);
}

QStringList HeldBeyondProject::EquationLines(const BatchPanelHoldings& held, int equationCount)
{
    QStringList lines;
    // Equations count as numbered from 1 without gaps, so only the list's length is compared: with
    // a count of 3, held formulas 3 and 5 give a line for 5 alone.
    for (const int number : held.Formulas())
        if (number > equationCount)
            lines.push_back(Line(QStringLiteral("联动公式 ") + QString::number(number)));
    return lines;
}

QStringList HeldBeyondProject::WholeLines(const BatchPanelHoldings& held, ClsControlInfoDriver& driver)
{
    using Slot = BatchPanelHoldings::Slot;
    // What the project holds: its loops with their registered addresses, key panels and multi-line panels.
    std::map<int, std::set<int>> devices;
    std::set<Slot> keyPanels;
    std::set<Slot> pointPanels;
    for (const auto& loop : driver.loops()) {
        if (!loop)
            continue;
        const int number = loop->LoopNumber();
        // Indexing creates the loop's entry even if no device is registered, so an empty loop
        // still counts as present below.
        std::set<int>& addresses = devices[number];
        for (const auto& device : loop->Devices())
            if (device && device->RegisteredFlag())
                addresses.insert(device->onecode());
        // A panel is known by the number its keys carry, whatever its place in the loop's list.
        for (const auto& panel : loop->handkeys())
            if (panel)
                for (const auto& key : *panel)
                    if (key)
                        keyPanels.insert({ number, key->panelnum() });
        if (MultiKzPanels* multi = loop->MultiKzs())
            for (const auto& panel : *multi)
                if (panel)
                    for (const auto& point : *panel)
                        if (point)
                            pointPanels.insert({ number, point->PanelNo() });
    }

    QStringList lines = EquationLines(held, driver.Equations().Count());
    // A missing loop gets one line in place of its devices: held slots (3, 1) and (3, 2) without a
    // loop 3 give a single line.
    std::set<int> loopsNamed;
    for (const auto& [loop, address] : held.DeviceSlots()) {
        const auto at = devices.find(loop);
        if (at == devices.end()) {
            if (loopsNamed.insert(loop).second)
                lines.push_back(Line(QStringLiteral("回路 ") + QString::number(loop)));
            continue;
        }
        // Only registered addresses were collected, so a held device whose project record is
        // unregistered is named too.
        if (at->second.count(address) == 0)
            lines.push_back(Line(QStringLiteral("回路 %1 地址 %2 的设备").arg(loop).arg(address)));
    }
    // Only device slots fill loopsNamed, so a missing loop holding a key panel but no device is
    // still reported through its panel.
    for (const auto& [loop, panel] : held.KeyPanels())
        if (keyPanels.count({ loop, panel }) == 0 && loopsNamed.count(loop) == 0)
            lines.push_back(Line(KeyPanel(loop, panel)));
    for (const auto& [loop, panel] : held.PointPanels())
        if (pointPanels.count({ loop, panel }) == 0 && loopsNamed.count(loop) == 0)
            lines.push_back(Line(PointPanel(loop, panel)));
    return lines;
}

void HeldBeyondProject::Report(ClsControlInfoDriver& driver, bool equationsOnly)
{
    if (!ModPublic::g_objComm || !ClsComm::IsBatchFamily(driver.PanelControllerType()))
        return;
    const BatchPanelHoldings* held = ModPublic::g_objComm->Holdings(driver.PanelAddress());
    if (!held)
        return;
    const QStringList lines
        = equationsOnly ? EquationLines(*held, driver.Equations().Count()) : WholeLines(*held, driver);
    for (const QString& line : lines)
        RowTransfer::WriteLine(line);
}
