// How the panes name a device type: the type text of a grid cell ("07-感烟"), the items of a type
// picker (text, key, icon) and the rule that chooses, per controller type, between an entry's
// catalogue name (older national standard) and its new-standard name.
//
// A type the catalogue does not hold is shown as it is stored (its own number and "-", no picture):
// a view never rewrites a record to make it fit the catalogue.
#pragma once

#include "TypeNameRule.h"

#include <QPixmap>
#include <QString>
#include <set>

class ClsDevType;

namespace ui
{
class ImageCombo;
class ImageList;
} // namespace ui

// Which catalogue entries a type picker offers, in which order (positions from 1).
struct PickerOrder {
    // The catalogue's last entry first, then positions firstPosition .. Count - 1.
    bool lastFirst = false;
    // Without lastFirst: positions firstPosition .. Count.
    int firstPosition = 1;
    // Types the picker never offers.
    std::set<int> excluded = {};
    // Above 0: no position after this one is offered (the last entry of lastFirst still is).
    int lastPosition = 0;
};

// The catalogue a family's device types come from.
enum class DeviceCatalogue {
    Low, // g_colDevTypes: types 0-99 under "key" & type
    High, // g_colDevTypesHigh: types 100-199 under "key" & (type mod 100)
    Gas, // g_colDevTypesGas: the gas controller's types 201-299 under "key" & type, shown as type - 200
};

class DeviceTypeNames
{
public:
    // The type number in two digits at least ("07", "150").
    static QString TypeCode(int type);
    // The cell text of a type the catalogue lacks: its stored number and "-" ("102-").
    static QString StoredText(int type);
    // The catalogue entry of a type; nullptr when the catalogue has none.
    static const ClsDevType* Entry(int type, DeviceCatalogue catalogue = DeviceCatalogue::Low);
    // The entry's catalogue name or its new-standard name.
    static QString Name(const ClsDevType& entry, bool catalogueName);
    // The type text of a grid cell: code, "-" and the chosen name; for a type the catalogue lacks,
    // the stored number and "-".
    // With codeInCatalogue the code is the type within its catalogue ("01" for type 101 of the high
    // catalogue).
    static QString CellText(int type, bool catalogueName, DeviceCatalogue catalogue = DeviceCatalogue::Low,
        bool codeInCatalogue = false);
    // The type cell of a hand key: a key bound to a pattern of any type (type 100, which the link writes
    // "**", whichever catalogue the family's types come from) shows the device picker's "**-任何类型";
    // any other as CellText.
    static QString KeyCellText(int devtype, bool catalogueName, DeviceCatalogue catalogue = DeviceCatalogue::Low);
    static bool IsAnyKeyType(int devtype);
    static const QString kAnyKeyType;
    // The picture of a type's cell: icon mImageID of the image list (drawn over itself); a null pixmap
    // for a type the catalogue lacks or an icon the list does not hold (type 0 has icon 0: none).
    static QPixmap CellPicture(
        const ui::ImageList* icons, int type, DeviceCatalogue catalogue = DeviceCatalogue::Low);

    // A picker item: text "07-" + chosen name, key "key07-" + catalogue name.
    static QString PickerText(const ClsDevType& entry, bool catalogueName);
    static QString PickerKey(const ClsDevType& entry);
    // Clears the picker and adds one item per offered entry of the low catalogue (image and selected
    // image = the entry's icon). An entry the picker refuses (a duplicate key) is left out.
    // From the high catalogue it offers, in catalogue order, every entry above type 100, with the text
    // of its code within the catalogue ("01-" + name) and the key of its whole type ("key101-" + name);
    // from the gas catalogue every entry above type 200 in the same way ("03-" + name, "key203-" + name).
    static void FillPicker(ui::ImageCombo& picker, const PickerOrder& order, bool catalogueName,
        DeviceCatalogue catalogue = DeviceCatalogue::Low);
    // A type's code within its catalogue (the type mod 100 in the high catalogue, type - 200 in the
    // gas catalogue).
    static int CodeInCatalogue(int type, DeviceCatalogue catalogue);
};
