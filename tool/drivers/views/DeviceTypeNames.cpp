#include "DeviceTypeNames.h"

#include "ClsDevType.h"
#include "Collection.h"
#include "ImageCombo.h"
#include "ImageList.h"
#include "ModPublic.h"

namespace
{
constexpr int kCodeDigits = 2;
constexpr int kHighCatalogueBase = 100;
const QString kSeparator = QStringLiteral("-");
} // namespace

QString DeviceTypeNames::TypeCode(int type)
{
    return QStringLiteral("%1").arg(type, kCodeDigits, 10, QLatin1Char('0'));
}

const ClsDevType* DeviceTypeNames::Entry(int type, DeviceCatalogue catalogue)
{
    const std::shared_ptr<ClsDevType>* entry = catalogue == DeviceCatalogue::High
        ? ModPublic::g_colDevTypesHigh.Item(NumberKey(type % kHighCatalogueBase))
        : ModPublic::g_colDevTypes.Item(NumberKey(type));
    return entry ? entry->get() : nullptr;
}

QString DeviceTypeNames::Name(const ClsDevType& entry, bool catalogueName)
{
    return catalogueName ? entry.mDeviceTypeName : entry.mDeviceTypenewName;
}

QString DeviceTypeNames::CellText(int type, bool catalogueName, DeviceCatalogue catalogue)
{
    const ClsDevType* entry = Entry(type, catalogue);
    if (!entry)
        return TypeCode(type) + kSeparator;
    return TypeCode(entry->mDeviceTypeID) + kSeparator + Name(*entry, catalogueName);
}

QPixmap DeviceTypeNames::CellPicture(const ui::ImageList* icons, int type, DeviceCatalogue catalogue)
{
    const ClsDevType* entry = Entry(type, catalogue);
    if (!icons || !entry)
        return QPixmap();
    return icons->Overlay(entry->mImageID, entry->mImageID);
}

QString DeviceTypeNames::PickerText(const ClsDevType& entry, bool catalogueName)
{
    return TypeCode(entry.mDeviceTypeID) + kSeparator + Name(entry, catalogueName);
}

QString DeviceTypeNames::PickerKey(const ClsDevType& entry)
{
    return QStringLiteral("key") + TypeCode(entry.mDeviceTypeID) + kSeparator + entry.mDeviceTypeName;
}

void DeviceTypeNames::FillPicker(ui::ImageCombo& picker, const PickerOrder& order, bool catalogueName)
{
    picker.Clear();
    const auto& catalogue = ModPublic::g_colDevTypes;
    const int count = catalogue.Count();
    auto add = [&](int position) {
        const std::shared_ptr<ClsDevType>* entry = catalogue.Item(position);
        if (!entry || !*entry || order.excluded.count((*entry)->mDeviceTypeID) != 0)
            return;
        picker.AddItem(PickerKey(**entry), PickerText(**entry, catalogueName), (*entry)->mImageID);
    };
    if (order.lastFirst) {
        add(count);
        for (int i = order.firstPosition; i < count; ++i)
            add(i);
    } else {
        for (int i = order.firstPosition; i <= count; ++i)
            add(i);
    }
}
