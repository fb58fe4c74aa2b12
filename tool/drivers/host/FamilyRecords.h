// The record classes of a model family and the few numbers that shape its loops: what a new loop,
// device, hand key, zone, equation, multi-line point or broadcast/telephone key of a controller is,
// how its hand keys are kept (panels on each loop, or one flat list of the controller), and how many
// device slots a loop of a given number has. The main window's creation commands and the drivers ask
// the controller's family here instead of branching on the controller type.
#pragma once

#include "ClsControlInfo.h"
#include "PanelKeys.h"
#include "RecordCollections.h"
#include "TypeNameRule.h"

#include <functional>
#include <memory>
#include <vector>

class ClsBroadCast;
class ClsDevInfo;
class ClsEquationInfo;
class ClsKeyInfo;
class ClsLoopInfo;
class ClsMultiKz;
class ClsNetNodeInfo;
class ClsRptInfo;
class ClsZoneInfo;

struct FamilyRecords {
    // Device slots of a loop unless the family says otherwise.
    static constexpr int kDefaultSlots = ClsControlInfo::kDefaultMaxDevicesPerLoop;
    // Hand keys of a controller that keeps them in one flat list.
    static constexpr int kFlatHandKeys = 64;
    // Device slots of a loop of a 310 controller of the newer national standard.
    static constexpr int kSlots310New = 248;
    // Keys of a hand-key panel of a loop, and of a broadcast or telephone panel.
    static constexpr int kKeysPerHandKeyPanel = PanelKeys::kHandKeysPerPanel;
    static constexpr int kKeysPerBroadCastPanel = PanelKeys::kBroadCastKeysPerPanel;
    // Points of a multi-line panel.
    static constexpr int kPointsPerMultiKzPanel = 14;
    // The panels a loop holds at most: hand-key and multi-line panels, broadcast and telephone panels
    // together.
    static constexpr int kMaxHandKeyPanelsPerLoop = 4;
    static constexpr int kMaxMultiKzPanelsPerLoop = 4;
    static constexpr int kMaxBroadCastPanelsPerLoop = 2;

    enum class HandKeyStorage {
        PanelsPerLoop, // hand-key panels under each loop (740, 4600, TS4600)
        FlatList, // one list of kFlatHandKeys keys for the controller (310, NB4600)
    };

    std::function<std::shared_ptr<ClsLoopInfo>()> newLoop;
    std::function<std::shared_ptr<ClsDevInfo>()> newDevice;
    // A device of the same class without its defaults, about to take a whole stored row.
    std::function<std::shared_ptr<ClsDevInfo>()> newStoredDevice;
    std::function<std::shared_ptr<ClsKeyInfo>()> newHandKey;
    // A hand key of the same class without its defaults, about to take a whole stored row.
    std::function<std::shared_ptr<ClsKeyInfo>()> newStoredHandKey;
    std::function<std::shared_ptr<ClsZoneInfo>()> newZone;
    std::function<std::shared_ptr<ClsEquationInfo>()> newEquation;
    std::function<std::shared_ptr<ClsMultiKz>()> newMultiKzPoint;
    std::function<std::shared_ptr<ClsBroadCast>()> newBroadCastKey;

    // Repeaters and network nodes a new controller holds (numbered from 1), and their class.
    int newControllerRepeaters = 0;
    int newControllerNetNodes = 0;
    std::function<std::shared_ptr<ClsRptInfo>()> newRepeater;
    std::function<std::shared_ptr<ClsNetNodeInfo>()> newNetNode;

    HandKeyStorage handKeys = HandKeyStorage::PanelsPerLoop;
    // Whether the family keeps its equations in a normal and a gas list (the 740 family, its card
    // types too) rather than in the controller's one list Equations (4600, 310, NB4600, TS4600).
    bool normalAndGasEquations = true;
    // Whether the loop menu adds panels (hand-key, multi-line, broadcast, telephone) to a loop.
    bool loopPanels = true;
    // Device slots of every other loop (248 on the 310's newer-standard type).
    int slotsPerLoop = kDefaultSlots;
    // Loops firstShortLoop..lastShortLoop hold shortLoopSlots devices of type shortLoopDeviceType
    // (none when firstShortLoop is 0).
    int firstShortLoop = 0;
    int lastShortLoop = 0;
    int shortLoopSlots = 0;
    int shortLoopDeviceType = 0;
    // Which name of a device type the loop view's type cells show, per controller type of the family;
    // the family's view rules take it for those cells, and the workbook export writes the same name.
    TypeNameRule deviceTypeNames;

    // Device slots of the loop numbered `loopNumber`.
    int SlotsPerLoop(int loopNumber) const;
    // Adds to `controller` the repeaters and network nodes of a new controller that it lacks, marked
    // new (for a controller being created: the new-controller dialog, an import).
    void AddNewControllerPeripherals(ClsControlInfo& controller) const;
    // Adds to `controller` the flat list's keys (1-kFlatHandKeys, loop 1, panel 0, starting one device)
    // that it lacks, marked new, when the family keeps its hand keys so; nothing otherwise.
    void AddNewControllerHandKeys(ClsControlInfo& controller) const;
    // A new hand-key panel `panelNumber` of loop `loopNumber`: keys 1-kKeysPerHandKeyPanel of the
    // family's class (ID and KeyNum the key's number), each of device type `devtype`, marked new.
    std::shared_ptr<KeyPanel> NewHandKeyPanel(
        int controllerID, int loopNumber, int panelNumber, int devtype) const;
    // A new broadcast or telephone panel `panelNumber` of loop `loopNumber`: keys
    // 1-kKeysPerBroadCastPanel of the family's class, each of type `pointType` (12 broadcast, 14
    // telephone), marked new.
    std::shared_ptr<BroadCastPanel> NewBroadCastPanel(
        int controllerID, int loopNumber, int panelNumber, int pointType) const;
    // The lists that hold the controller's equations, in the order they are walked: the normal list,
    // then the gas list; or the one list.
    std::vector<EquationList*> EquationLists(ClsControlInfo& controller) const;
    // Whether that loop is one of the family's short loops.
    bool IsShortLoop(int loopNumber) const;
    // The type a device of `type` is held at on that loop: a short loop takes only its own type, any
    // other loop keeps `type`.
    int HeldDeviceType(int loopNumber, int type) const;

    // The family of a controller type (the 740 family's for a type of no family).
    static const FamilyRecords& ForType(int controllerType);
};
