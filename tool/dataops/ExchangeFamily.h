// What a family option of the data dialog gives the workbook import: the controller it creates (type
// at creation, the type a nine-sheet workbook raises it to, the name's type string) and how it numbers
// and files its equations. Everything else of the family (the record classes of its loops, devices,
// panels and equations, the slots of a loop, where it keeps its hand keys and its multi-line points,
// its peripherals) the import takes from the controller's own FamilyRecords, so a family plugs in by
// its row here, its FamilyRecords row and its registered driver.
#pragma once

#include "PanelPointReply.h"

#include <QString>
#include <memory>

class ClsDevType;

struct ExchangeFamily {
    enum class Option { F4600, F7400, F310 };

    // The loops a row of the device sheet may name (its one-codes are the loop's slots).
    static constexpr int kMaxLoopNumber = 99;
    // The type the free keys of a hand-key panel the import makes hold: the first loop's panel 1 as a
    // new controller holds it, a panel a row of the hand-key sheet names as a key never used.
    static constexpr int kFirstPanelFreeKeyType = 0;
    static constexpr int kRowPanelFreeKeyType = 3;

    Option option = Option::F4600;
    QString caption; // the option's text in the dialog
    int createdType = 0; // ControllerType of a new controller
    int raisedType = 0; // ControllerType when the workbook has more than seven sheets
    QString typeString; // in the new controller's name: "03_" + typeString
    int equationDigits = 3; // the number in front of a stored equation
    bool gasEquations = false; // equations are filed into normal and gas lists
    // The family's equations are of one kind: every one is imported (and stored) as a normal
    // equation, whatever kind it held or its text names.
    bool oneEquationKind = false;
    // The controller's repeaters and network nodes come in their own sheet.
    bool repeaterSheet = false;
    // The newer-standard controller keeps its one multi-line panel itself, not under a loop.
    bool controllerMultiKz = false;
    // The family's controllers keep their panels on loop 1 (their hand keys and multi-line points are
    // the controller's own): the panel sheets name loop 1 alone, and a new controller has that loop
    // with its default devices before any row is read. Device rows go into the loops they name.
    bool panelsOnLoopOne = false;
    // The highest device property the family's device grid takes (from 0).
    int maxDeviceProperty = 6;
    // A device type above this one takes a property as the family's grid offers it for such a type, the
    // flag 0 or 1, or the 2 the older-database import stores for such a type's 0 (highest
    // kFlagTypeMaxProperty); -1: every type takes 0 to maxDeviceProperty.
    int flagPropertyAboveType = 10;
    static constexpr int kFlagTypeMaxProperty = 2;
    // The property a multi-line point takes, as the family's multi-line pane takes it: 0 to
    // maxPointProperty for a type up to pointSpinTypes (typed into the box with the spinner), 0 or 1 for
    // a higher type (picked from the pane's list).
    int maxPointProperty = 99;
    int pointSpinTypes = 10;
    // The highest type code the family's catalogue and editors hold (from 0): the type cells of every
    // sheet are refused above it.
    int maxDeviceType = 99;
    // The part of a device's description the family's panels keep (the grid cuts a typed one there):
    // so many characters, or, where deviceDescriptionBytes is set, so many bytes of the panels' code
    // page (a Chinese character two, a letter, digit or sign one).
    int deviceDescriptionLength = 16;
    int deviceDescriptionBytes = 0;
    // The part of a multi-line point's description the family's panels keep, counted as the device's:
    // the packed text field of the point's frame (seven characters), or, where pointDescriptionBytes is
    // set, so many bytes of the panels' code page.
    int pointDescriptionLength = PanelPointReply::kPanelTextCapacity;
    int pointDescriptionBytes = 0;
    // The longest repeater or network-node text the family's panels take (0: the family sets no
    // length of its own).
    int peripheralTextLength = 0;
    // The family's hand keys hold a kind beside the device they start (the 310's zone-indication and
    // silence keys, with the zone a zone key shows): the hand-key sheet has no column for it, and
    // the import makes every key a start-device key.
    bool handKeyKinds = false;
    // The longest zone description the family's zone grid takes.
    int zoneDescriptionLength = 7;
    // The longest hand-key description the family's key grid takes (0: the family's grid shows none,
    // and its panels take none).
    int handKeyDescriptionLength = 0;

    // The highest property a device of `type` takes.
    int MaxDeviceProperty(int type) const
    {
        return flagPropertyAboveType >= 0 && type > flagPropertyAboveType ? kFlagTypeMaxProperty : maxDeviceProperty;
    }
    // The highest property a multi-line point of `type` takes.
    int MaxPointProperty(int type) const { return type <= pointSpinTypes ? maxPointProperty : 1; }
    // The family's panels take an equation's device codes as digits: no group or special terms.
    bool DigitEquationCodes() const;
    // What the family's panels keep of a device description.
    QString KeptDeviceDescription(const QString& description) const;
    // The limit a longer description exceeds, in words: "7个字符", "20个字节".
    QString DeviceDescriptionLimit() const;
    // The same for a multi-line point's description.
    QString KeptPointDescription(const QString& description) const;
    QString PointDescriptionLimit() const;

    // A limit of `length` characters, or of `bytes` bytes of the panels' code page where bytes is
    // set, in words: "7个字符", "20个字节".
    static QString LimitInWords(int length, int bytes = 0);
    // The message-window line an import writes for a description it cut to what the panel keeps:
    // `what` names the item ("设备定义第4行"), `limit` is the limit in words.
    static QString CutDescriptionLine(
        const QString& what, const QString& whole, const QString& limit, const QString& cut);
    // The message-window line an import writes for a device whose type it changed to `held`, the only
    // type the loop takes (the 4600's loops 63-66): `what` names the device.
    static QString HeldTypeLine(const QString& what, int loopNumber, int type, int held);
    // What a panel takes of `text`: the text without the characters no panel takes (control
    // characters, characters outside the panels' code page). Where that differs from `text`, `line` is
    // set to the message-window line naming the change after `what` ("设备定义第4行的描述"); else it is
    // emptied.
    static QString KeptPanelText(const QString& text, const QString& what, QString& line);

    // A repeater's or network node's number as the family's code box takes it: `number` cut to its
    // digits' length. `number` must hold digits only.
    static QString KeptPeripheralNumber(const QString& number);
    // The message-window line an import writes for a repeater's or node's number it changed to `kept`:
    // `what` names the unit ("控制器01_甲的显示盘 1").
    static QString PeripheralNumberLine(const QString& what, const QString& number, const QString& kept);
    // The number's rule in words: "1-6位数字".
    static QString PeripheralNumberRule();

    // The catalogue's entry of a device type; nullptr for a type the project's catalogue lacks, which
    // an import stores as type 0.
    static std::shared_ptr<ClsDevType> CatalogueEntry(int type);
    // The line an export writes for a device whose type the catalogue lacks (an import into a project
    // whose catalogue lacks it too stores type 0): `what` names the device.
    static QString UncataloguedTypeLine(const QString& what, int type);

    // The entry of an option.
    static const ExchangeFamily& Of(Option option);
    // The option that imports a workbook of a controller of `controllerType` back, the one of its
    // family; nullptr for the TS4600 and the gas controller, which no option creates.
    static const ExchangeFamily* ForControllerType(int controllerType);
    // The name of a family no option imports, as its workbook's device sheet carries it in its title
    // ("TS4600电气火灾监控设备"); "" for a family an option imports.
    static QString UnimportedFamilyName(int controllerType);
    // The family no option imports that a device sheet's title names; "" when it names none.
    static QString UnimportedFamilyIn(const QString& title);
    // Why a workbook of such a family is not imported: the families the options create.
    static QString OnlyImportedFamiliesText();
    // Whether this build has the family's driver (otherwise an import cannot create the controller).
    bool DriverAvailable() const;
};
