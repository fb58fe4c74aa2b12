#include "DeviceListWalk.h"

#include "ClsControlInfo.h"
#include "ClsDevInfo.h"
#include "ClsDevType.h"
#include "ClsLoopInfo.h"
#include "ClsMultiKz.h"
#include "ComboBox.h"
#include "DeviceFamilyData.h"
#include "DeviceTypeNames.h"
#include "ListView.h"

namespace
{
const QString kNoDevice = QStringLiteral("000000");

// Tests registration, zone and code only. Loop and type are tested in WalkListed, because
// multi-line points pass through here too and are exempt from the type filter.
bool Qualifies(const ClsDevInfo& device, const DeviceListWalk::Filter& filter)
{
    if (!device.RegisteredFlag())
        return false;
    if (filter.zone != DeviceListWalk::kAny && device.ZoneNumber() != filter.zone)
        return false;
    switch (filter.test) {
    case DeviceListWalk::CodeTest::Prefix:
        return DeviceListWalk::PrefixMatches(device.DeviceNumber(), filter.code);
    case DeviceListWalk::CodeTest::Pattern:
        return DeviceListWalk::PatternMatches(device.DeviceNumber(), filter.code);
    case DeviceListWalk::CodeTest::None:
        break;
    }
    return true;
}

// A device that qualifies, with its catalogue entry (none for a type the catalogue lacks: such a device
// is listed too, its type shown as its number, as the grids show it).
struct Listed {
    std::shared_ptr<ClsDevInfo> device;
    std::shared_ptr<ClsDevType> entry;
};

DeviceListWalk::Row RowOf(int controllerType, const Listed& listed)
{
    const ClsDevInfo& device = *listed.device;
    DeviceListWalk::Row row;
    // The order is fixed: text 0 becomes the item's main text and texts 1 to 5 its sub-items, in
    // Fill and AddRow alike.
    row.texts = { device.DeviceNumber(), QString::number(device.onecode()), QString::number(device.LoopNumber()),
        QString::number(device.ZoneNumber()),
        listed.entry ? DeviceFamilyData::TypeText(controllerType, device.DeviceType(), *listed.entry)
                     : DeviceTypeNames::StoredText(device.DeviceType()),
        device.Description() };
    row.icon = listed.entry ? listed.entry->mImageID : 0;
    row.device = listed.device;
    return row;
}

void Visit(int controllerType, const std::shared_ptr<ClsDevInfo>& device, const DeviceListWalk::Filter& filter,
    const std::function<void(Listed&&)>& add)
{
    if (!device || !Qualifies(*device, filter))
        return;
    add({ device, DeviceFamilyData::CatalogueEntry(controllerType, device->DeviceType()) });
}

void VisitPoints(int controllerType, const MultiKzCollection& points, const DeviceListWalk::Filter& filter,
    const std::function<void(Listed&&)>& add)
{
    for (const std::shared_ptr<ClsMultiKz>& point : points) {
        // A point numbered "000000" stands for no device and is never listed.
        if (!point || point->MultiKzNumber() == kNoDevice)
            continue;
        Visit(controllerType, DeviceListWalk::PseudoDevice(*point), filter, add);
    }
}
} // namespace

namespace
{
void WalkListed(ClsControlInfo& controller, const DeviceListWalk::Filter& filter, bool multiKzPass,
    const std::function<void(Listed&&)>& add)
{
    const int controllerType = controller.ControllerType();
    for (const std::shared_ptr<ClsLoopInfo>& loop : controller.loops()) {
        if (!loop || (filter.loop != DeviceListWalk::kAny && loop->LoopNumber() != filter.loop))
            continue;
        for (const std::shared_ptr<ClsDevInfo>& device : loop->Devices()) {
            if (device && (filter.type == DeviceListWalk::kAny || device->DeviceType() == filter.type))
                Visit(controllerType, device, filter, add);
        }
        // Points are listed only when one loop is chosen. With all loops walked, points held by
        // the controller would be repeated for each loop.
        if (filter.loop == DeviceListWalk::kAny || !multiKzPass)
            continue;
        // Points pass the zone and code tests but not the type filter.
        if (DeviceFamilyData::Of(controllerType).controllerMultiKzs) {
            // These points are listed whichever loop is chosen, as their own loop number is not
            // compared with the filter.
            VisitPoints(controllerType, controller.MultiKzs(), filter, add);
        } else if (MultiKzPanels* panels = loop->MultiKzs()) {
            for (const std::shared_ptr<MultiKzPanel>& panel : *panels)
                if (panel)
                    VisitPoints(controllerType, *panel, filter, add);
        }
    }
}
} // namespace

void DeviceListWalk::Walk(ClsControlInfo& controller, const Filter& filter, bool multiKzPass,
    const std::function<void(Row&&)>& add)
{
    const int controllerType = controller.ControllerType();
    WalkListed(controller, filter, multiKzPass, [&](Listed&& listed) { add(RowOf(controllerType, listed)); });
}

int DeviceListWalk::Fill(ui::ListView& list, ClsControlInfo& controller, const Filter& filter, bool multiKzPass)
{
    // The first rows show at once; a long list adds the others from the event loop, each row's texts
    // made when it is added.
    constexpr int kFirstRows = 1000;
    // Shared ownership is needed because the row maker below can be called after Fill has
    // returned: its copy of the pointer keeps the matches and their devices alive, where a
    // reference to a local would dangle.
    auto listed = std::make_shared<std::vector<Listed>>();
    WalkListed(controller, filter, multiKzPass, [&listed](Listed&& l) { listed->push_back(std::move(l)); });
    const int controllerType = controller.ControllerType();
    const std::size_t count = listed->size();
    list.AddRows(
        count,
        [listed, controllerType](std::size_t i) {
            const Row row = RowOf(controllerType, (*listed)[i]);
            return ui::ListView::Row { row.texts[0], row.icon,
                QStringList { row.texts[1], row.texts[2], row.texts[3], row.texts[4], row.texts[5] }, row.device };
        },
        kFirstRows);
    // Counts all matches, including those whose rows are still to be added.
    return static_cast<int>(count);
}

void DeviceListWalk::AddRow(ui::ListView& list, const Row& row)
{
    ui::ListItem* item = list.Add(row.texts[0], QString(), row.icon);
    if (!item)
        return;
    for (int i = 1; i < static_cast<int>(row.texts.size()); ++i)
        item->SetSubItem(i, row.texts[static_cast<std::size_t>(i)]);
    item->Tag = row.device;
}

std::shared_ptr<ClsDevInfo> DeviceListWalk::DeviceOf(const ui::ListView& list, int index)
{
    const ui::ListItem* item = list.Item(index);
    if (!item)
        return nullptr;
    // The pointer form of any_cast gives null instead of throwing when Tag is empty or holds
    // another type. The type must match exactly, so whatever fills Tag has to store a
    // std::shared_ptr<ClsDevInfo>.
    const auto* device = std::any_cast<std::shared_ptr<ClsDevInfo>>(&item->Tag);
    return device ? *device : nullptr;
}

bool DeviceListWalk::PrefixMatches(const QString& deviceNumber, const QString& prefix)
{
    // An empty prefix matches every code.
    return deviceNumber.startsWith(prefix, Qt::CaseSensitive);
}

bool DeviceListWalk::PatternMatches(const QString& deviceNumber, const QString& pattern)
{
    // Compares place by place: "00**12" accepts "000312" but not "000313". A pattern shorter than
    // the code restricts only the leading places, and a code too short for a place fails there
    // unless the pattern has "*".
    for (int i = 0; i < kCodeLength && i < pattern.size(); ++i) {
        if (pattern[i] == QLatin1Char('*'))
            continue;
        if (i >= deviceNumber.size() || deviceNumber[i] != pattern[i])
            return false;
    }
    return true;
}

int DeviceListWalk::ParseFilter(const QString& text, int width)
{
    // With width 2, "07-" and a name gives "07" and so 7, while "**" gives kAny. Text that does
    // not start with a number also gives kAny, so it filters nothing out.
    const QString head = text.left(width);
    if (head == QString(width, QLatin1Char('*')))
        return kAny;
    bool ok = false;
    const int n = head.trimmed().toInt(&ok);
    return ok ? n : kAny;
}

int DeviceListWalk::ParseCombo(ui::ComboBox& combo, int width)
{
    // An empty combo box is first set to its first entry, so parsing can change what the box
    // shows.
    if (combo.Text().isEmpty() && combo.ListCount() > 0)
        combo.SetListIndex(0);
    return ParseFilter(combo.Text(), width);
}

int DeviceListWalk::ParseTypeFilter(const QString& text, int controllerType)
{
    // The entry for any type begins with two stars even where the type code is three digits wide;
    // there the head would be "**-", which is not the "***" ParseFilter compares with.
    if (text.startsWith(QStringLiteral("**")))
        return kAny;
    return ParseFilter(text, DeviceFamilyData::TypeCodeWidth(controllerType));
}

int DeviceListWalk::ParseTypeCombo(ui::ComboBox& combo, int controllerType)
{
    if (combo.Text().isEmpty() && combo.ListCount() > 0)
        combo.SetListIndex(0);
    return ParseTypeFilter(combo.Text(), controllerType);
}

// Makes a new device on each call, held by no loop, so changing it does not change the point.
// Zone, onecode and description are not copied and keep the defaults of ClsDevInfo; a zone filter
// therefore tests that default.
std::shared_ptr<ClsDevInfo> DeviceListWalk::PseudoDevice(const ClsMultiKz& point)
{
    auto device = std::make_shared<ClsDevInfo>();
    device->SetControllerID(point.ControllerID());
    device->SetControllerType(point.ControllerType());
    device->SetLoopNumber(point.LoopNumber());
    device->SetDeviceNumber(point.MultiKzNumber());
    device->SetDeviceType(point.MultiKzType());
    device->SetDeviceTypeName(point.MultiKzTypeName());
    device->SetRegisteredFlag(true);
    return device;
}
