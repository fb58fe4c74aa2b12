/*
 * Turns a stored device type number into the text, icon and picker items by which the panes show
 * it. Cell texts and pictures both start from Entry, which finds the type in the chosen catalogue
 * and gives null when it is absent, so each caller has its own fallback. The picker walks the
 * catalogue itself and shares only the code and name formatting. Nothing is kept between calls;
 * the catalogues are the global collections of ModPublic.
 */
#include "DeviceTypeNames.h"

#include "ClsDevType.h"
#include "Collection.h"
#include "HandKeyCode.h"
#include "ImageCombo.h"
#include "ImageList.h"
#include "ModPublic.h"

#include <algorithm>

namespace
{
constexpr int kCodeDigits = 2;
constexpr int kHighCatalogueBase = 100;
constexpr int kGasCatalogueBase = 200;
constexpr int kLargestHeldType = 255; // a device's type is one byte
const QString kSeparator = QStringLiteral("-");
} // namespace

QString DeviceTypeNames::TypeCode(int type)
{
    return QStringLiteral("%1").arg(type, kCodeDigits, 10, QLatin1Char('0'));
}

QString DeviceTypeNames::StoredText(int type)
{
    return TypeCode(type) + kSeparator;
}

// The high catalogue is keyed by the type mod 100, so 7 and 107 find the same entry; the other two
// are keyed by the whole type.
const ClsDevType* DeviceTypeNames::Entry(int type, DeviceCatalogue catalogue)
{
    const std::shared_ptr<ClsDevType>* entry = catalogue == DeviceCatalogue::High
        ? ModPublic::g_colDevTypesHigh.Item(NumberKey(type % kHighCatalogueBase))
        : catalogue == DeviceCatalogue::Gas ? ModPublic::g_colDevTypesGas.Item(NumberKey(type))
                                            : ModPublic::g_colDevTypes.Item(NumberKey(type));
    return entry ? entry->get() : nullptr;
}

QString DeviceTypeNames::Name(const ClsDevType& entry, bool catalogueName)
{
    return catalogueName ? entry.mDeviceTypeName : entry.mDeviceTypenewName;
}

int DeviceTypeNames::CodeInCatalogue(int type, DeviceCatalogue catalogue)
{
    if (catalogue == DeviceCatalogue::Gas)
        return type > kGasCatalogueBase ? type - kGasCatalogueBase : type;
    return catalogue == DeviceCatalogue::High ? type % kHighCatalogueBase : type;
}

QString DeviceTypeNames::CellText(
    int type, bool catalogueName, DeviceCatalogue catalogue, bool codeInCatalogue)
{
    // A found entry supplies its own number, which in the high catalogue can differ from the type
    // passed in. A missing type goes through the same conversion: 102 gives "102-", or "02-" with
    // codeInCatalogue.
    const ClsDevType* entry = Entry(type, catalogue);
    const auto code = [&](int t) { return TypeCode(codeInCatalogue ? CodeInCatalogue(t, catalogue) : t); };
    if (!entry)
        return code(type) + kSeparator;
    return code(entry->mDeviceTypeID) + kSeparator + Name(*entry, catalogueName);
}

const QString DeviceTypeNames::kAnyKeyType = HandKeyCode::kAnyTypeText;

// No catalogue gives a key's type 100 to a device: the low one ends at 99, a high-catalogue key holds
// the panel's code (type mod 100), the gas catalogue begins at 201.
bool DeviceTypeNames::IsAnyKeyType(int devtype)
{
    return devtype == HandKeyCode::kCodedDeviceType;
}

QString DeviceTypeNames::KeyCellText(int devtype, bool catalogueName, DeviceCatalogue catalogue)
{
    // Type 100 is tested before any lookup, since the high catalogue would reduce it to key 0.
    return IsAnyKeyType(devtype) ? kAnyKeyType : CellText(devtype, catalogueName, catalogue);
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

// The key takes the catalogue name whichever name the item displays, so it stays the same under
// both naming rules.
QString DeviceTypeNames::PickerKey(const ClsDevType& entry)
{
    return QStringLiteral("key") + TypeCode(entry.mDeviceTypeID) + kSeparator + entry.mDeviceTypeName;
}

void DeviceTypeNames::FillPicker(
    ui::ImageCombo& picker, const PickerOrder& order, bool catalogueName, DeviceCatalogue catalogue)
{
    picker.Clear();
    // These two catalogues are offered in their own order; the positions and exclusions of `order`
    // apply to the low catalogue alone.
    if (catalogue == DeviceCatalogue::High || catalogue == DeviceCatalogue::Gas) {
        const bool high = catalogue == DeviceCatalogue::High;
        const int base = high ? kHighCatalogueBase : kGasCatalogueBase;
        for (const auto& entry : high ? ModPublic::g_colDevTypesHigh : ModPublic::g_colDevTypesGas) {
            // A type a device cannot hold (above 255) is not offered.
            if (!entry || entry->mDeviceTypeID <= base || entry->mDeviceTypeID > kLargestHeldType)
                continue;
            picker.AddItem(PickerKey(*entry),
                TypeCode(entry->mDeviceTypeID - base) + kSeparator + Name(*entry, catalogueName),
                entry->mImageID);
        }
        return;
    }
    const auto& low = ModPublic::g_colDevTypes;
    const int count = low.Count();
    auto add = [&](int position) {
        const std::shared_ptr<ClsDevType>* entry = low.Item(position);
        if (!entry || !*entry || order.excluded.count((*entry)->mDeviceTypeID) != 0)
            return;
        picker.AddItem(PickerKey(**entry), PickerText(**entry, catalogueName), (*entry)->mImageID);
    };
    // With lastFirst the loop stops one short, so the last entry is not added twice. For 10
    // entries, firstPosition 1 and lastPosition 5, the order is 10, 1, 2, 3, 4, 5.
    const int end = order.lastFirst ? count - 1 : count;
    const int last = order.lastPosition > 0 ? std::min(order.lastPosition, end) : end;
    if (order.lastFirst)
        add(count);
    for (int i = order.firstPosition; i <= last; ++i)
        add(i);
}
