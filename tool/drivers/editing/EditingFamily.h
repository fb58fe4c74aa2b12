// What a model family's in-place editing is made of, as data for the shared GridEditor: which editor or
// menu a press on a pane's column gives, the limits of typed values, the spinner ranges, the cut lengths
// and the few family predicates. Each family fills one EditingFamily (the 740: En740EditingTables).
#pragma once

#include "DeviceTypeNames.h"
#include "GridColumns.h"
#include "PaneKind.h"
#include "TextLimit.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class ClsEquationInfo;
struct FamilyViewRules;
class ClsZoneInfo;

// The hidden main-window controls that the in-place editor members are bound to.
enum class EditorControl {
    None,
    ZoneDescription, // CmbZoneDetailDescription (typed combo)
    HandKeyCode, // TxtHandKeyDetailDeviceNumber
    BroadCastCode, // TxtBroadCastDetailDeviceNumber
    TelephoneCode, // TxtTelephoneDetailDeviceNumber
    EquationTerm, // TxtEquationDetailDevNumber
    MultiKzType, // ImgCmbMultiKzDevType
    MultiKzCode, // MebMultikzDetailNumber ("###-###")
    MultiKzPropList, // CmbMultiKzsDetailProp
    MultiKzPropBox, // MebMultiKzDetailCtrl ("###")
    MultiKzSpin, // UpdMultiKzDetailCtrl
    MultiKzDescription, // CmbMultiKzDetailDescription (typed combo)
    DeviceCode, // MebDevicesDetailDeviceNumber ("###-###")
    DeviceZones, // CmbDevicesDetailZones (list)
    DeviceType, // ImgCmbDevicesDetailDevType
    DevicePropList, // CmbDevicesDetailProp
    DevicePropBox, // MebDevicesDetailCtrl ("###")
    DeviceSpin, // UpdDevicesDetailCtrl
    DeviceDescription, // CmbDevicesDetailDescription (typed combo)
    DeviceHandKeys, // CmbDevicesDetailSwitchs (typed combo)
    HandKeyDescription, // CmbHandKeyDetailDescription (typed combo)
    HandKeyNumberBox, // MebHandKeyDetailCtrl ("###")
    HandKeySpin, // UpdHandKeyDetailCtrl
    RepeaterCode, // MEBRepeaterDetailDevNumber ("###-###")
    RepeaterDescription, // CmbRepeaterDetailDescription (typed combo)
    NetNodeCode, // MEBNetNodeDetailDevnumber ("###-###")
    NetNodeDescription, // CmbNetNodeDetailDescription (typed combo)
};

// What a press on a cell does.
enum class PressAction {
    Nothing,
    EndHandler, // ends the handler before the button is looked at
    PlaceCombo, // binds the combo member to `control` and places it (addText: its text joins its list)
    PlaceText, // binds the text member to `control` and places it
    PlaceRange, // binds the device-code member to `control` and places it as "ddd-ddd"
    TypePicker, // places the image combo bound for the pane and selects the cell's type
    PropertyRule, // a type of 10 or less: spin box `spin`; otherwise the list `control`
    PropertyList, // the list `control`, its entry of the cell's first digit picked (that commits), placed
    PlaceSpin, // the numeric box `spin` with the pane's up-down at its right
    HandKeySelector, // the hand-key list of the column (panel loops, panels, keys)
    ReleaseText, // releases the text member and makes the cell current (no editor)
    CountMenu, // the Change Number menu (hideCombo: hides the combo member first)
    CopyMenu, // the zone copy/paste menu (hideCombo as above)
    BlockMenu, // the block-modify menu for the cell
    ClearBlockMenu, // the block-modify menu in its hand-key clear mode
    TermBlockMenu, // the block menu when both the pressed and the current cell hold text
};

enum class Columns { Listed, Odd, Even, Any };

struct PressRule {
    PaneKind pane = PaneKind::None; // the pane on show (g_curContainer)
    Columns which = Columns::Listed;
    std::vector<int> columns; // for Columns::Listed
    int button = 0; // 1 left, 2 right, 0 either
    PressAction action = PressAction::Nothing;
    EditorControl control = EditorControl::None;
    EditorControl spin = EditorControl::None; // the numeric box of PropertyRule and PlaceSpin
    bool addText = false;
    bool hideCombo = false;
    // PlaceText: the box is read-only (its double-click still acts); a family whose grid keeps nothing
    // typed there takes no typing.
    bool locked = false;
};

// Builders the families' editing tables write their press rules with.
namespace PressRules
{
inline PressRule Rule(PaneKind pane, std::vector<int> columns, int button, PressAction action,
    EditorControl control = EditorControl::None)
{
    PressRule rule;
    rule.pane = pane;
    rule.columns = std::move(columns);
    rule.button = button;
    rule.action = action;
    rule.control = control;
    return rule;
}

// A rule for a kind of column (odd, even, any) instead of listed ones.
inline PressRule Of(
    PaneKind pane, Columns which, int button, PressAction action, EditorControl control = EditorControl::None)
{
    PressRule rule = Rule(pane, {}, button, action, control);
    rule.which = which;
    return rule;
}

inline PressRule Added(PressRule rule)
{
    rule.addText = true;
    return rule;
}

inline PressRule HidingCombo(PressRule rule)
{
    rule.hideCombo = true;
    return rule;
}

inline PressRule Locked(PressRule rule)
{
    rule.locked = true;
    return rule;
}

inline PressRule Spin(PressRule rule, EditorControl box)
{
    rule.spin = box;
    return rule;
}
} // namespace PressRules

// Bindings made on a left press in a pane before its column is looked at, and a combo bound (its text
// added to its list) on any press.
struct PaneSetup {
    PaneKind pane = PaneKind::None;
    EditorControl imageCombo = EditorControl::None;
    EditorControl upDown = EditorControl::None;
    EditorControl anyPressCombo = EditorControl::None;
    bool endsInZoneView = false; // the device pane of a zone offers nothing
};

// The numeric box of a pane and column, and its spinner's cycle. spinMax is also the highest value
// typed into the box that the column takes.
struct SpinRule {
    PaneKind pane = PaneKind::None;
    int column = 0;
    int spinMin = 1;
    int spinMax = 99;
    // A typed 0 stays 0 (otherwise it is stored as 1).
    bool zeroKept = false;
};

struct EditingFamily {
    // The grids' columns (the ones the family's views lay out); the press and spin rules name them.
    GridColumns columns;

    std::vector<PaneSetup> panes;
    std::vector<PressRule> presses;
    std::vector<SpinRule> spins;

    // Typed property values are held to typedMin..the spin rule's spinMax (the highest property the pane
    // takes, which the workbook import takes too); 0 is stored as 1 (unless the spin rule keeps it).
    int typedMin = 0;
    int propertyDigits = 3;
    // The property column of a row whose type is spinTypeLimit(pane, controller type) or less gets the
    // spinner, any other the list (empty: 10).
    std::function<int(PaneKind pane, int controllerType)> spinTypeLimit;
    // The property a type pick gives a type of 10 or less (a higher type gets 1).
    int lowTypeProperty = 6;
    // Whether a device takes the older standard's type name for a controller type (empty: always).
    std::function<bool(int controllerType)> oldTypeNames;
    // The family's view rules: how its grids name a type (a hand key's type cell is written as the
    // hand-key grid shows it when loaded). Null: none.
    const FamilyViewRules* view = nullptr;

    // The most each pane's description text holds: what its cell, its record and its panel all keep
    // (TextLimit: the box's typing, a pick from its list, the block fill). A pane not listed holds any
    // text.
    std::map<PaneKind, TextLimit> textLimits;
    // The text box's cell keeps this many characters of what is typed.
    int textCut = 255;
    // The multi-line panel is the controller's one panel (MultiKzs), its points keyed by their row.
    bool controllerMultiKz = false;

    // Device types: the catalogue the picker's codes name. From the high catalogue a device holds
    // 100 + the picked code, and a pick leaves its property as it is.
    DeviceCatalogue catalogue = DeviceCatalogue::Low;
    // The property of a list pick is the digit its text begins with ("1-禁止"), 1 for an empty text
    // (otherwise 1 for the text "1", else 0).
    bool propertyFromFirstDigit = false;

    // Hand keys.
    int maxPanel = 4;
    int maxKey = 64;
    // One flat list of keys on the controller: the device grid's one hand-key column takes a key
    // number 0..maxKey (FlatKeyDevicePaneEditor).
    bool flatHandKeys = false;
    // A key picked in that column takes the device's description when it has none (the block fill
    // follows FlatKeyFill::keysReleased instead).
    bool handKeyPickGivesDescription = true;
    // The device grid's hand-key combo (the defaults are the 740's rules):
    //  - handKeyClampsNumbersOnly: a typed loop, panel or key is held to its bound only when it is a
    //    number (rounded); other texts pass to the commit, which reads them as "0" (else they take the
    //    bound, and a key the message);
    //  - handKeyBindsFirstKey: a loop set on a row without panel or key takes key 1 of panel 1 and binds
    //    it when it is free (false: panel and key become "1", the commit binds that key).
    // A key set to "0" sets loop and panel to "0" as well: the device is free.
    bool handKeyClampsNumbersOnly = false;
    // A typed key above maxKey (or, unless handKeyClampsNumbersOnly, a text that is no number) is
    // refused with a message, the row and its binding kept as they were before the edit (false: the typed
    // key goes to the commit as it is).
    bool handKeyTypedKeyChecked = true;
    bool handKeyBindsFirstKey = true;
    // The device picker opened from the hand-key grid is told it picks for a hand key (multi-line
    // points listed as well); false: the picker keeps what it was told last.
    bool handKeyPickMarked = true;
    // Taking a device out of every zone ("???-未定义") gives it the default code: the controller's
    // address, "01" and the one-code in three digits (false: the code stays).
    bool noZoneGivesDefaultCode = false;
    // The loop numbers the hand-key loop list offers.
    std::function<bool(int loopNumber)> handKeyLoopListed;
    // True when the type picker is not offered for a row (pane, controller type, the row's loop cell).
    std::function<bool(PaneKind pane, int controllerType, const QString& loopCell)> typePickerExcluded;

    // Block fill (its texts held to the pane's TextLimit).
    // A count up from a cell reading exactly "0" starts at "1" (false: the first row gets "0").
    bool fillUpFromZeroStartsAtOne = false;
    // A count of the device grid's key column moves keys only for a device bound to one (traycode not
    // 0), within the device's own panel, and only such a device is the panel a new panel is told from
    // (false: every row binds the key its cells name and is that panel).
    bool fillMovesBoundKeysOnly = false;
    // The block fill of a flat-key device grid (FlatKeyDevicePaneEditor).
    struct FlatKeyFill {
        // The key a device leaves is released ("000000", 0, 0), a cleared key column reads "0" and a
        // key that takes a device takes its description when it has none (false: a key keeps its
        // fields and description, a cleared key cell is empty).
        bool keysReleased = true;
        // A count of the key column that comes to 0 ends the fill at that row.
        bool endsAtZeroKey = false;
        // A column other than the description and the key takes the start text in every row (empty
        // when clearing) and binds the row's key again (false: its cells stay as they are).
        bool otherColumnsTakeStart = false;
    };
    FlatKeyFill flatKeyFill;
    // A key picked or typed in the hand-key column of a flat-key device grid.
    struct FlatKeyPick {
        // The key the device had is released and the picked key takes the device's code, address and
        // type; a type pick gives the device's key the new type (false: the pick goes through the
        // controller's binding, which changes the device and the key together).
        bool bindsKeys = true;
        // A text that is no number leaves the device's key as it is and stays in the cell (false: it
        // reads as 0 and the cell shows "0").
        bool nonNumberKeepsKey = false;
    };
    FlatKeyPick flatKeyPick;

    // A zone paste skips zones numbered above this, with a message (0: no limit).
    int maxPastedZone = 0;

    // A double-click in the placed text box acts: the pane's device picker (hand keys, broadcast and
    // telephone points), then the editors hidden (false: the text box takes no double-click).
    bool textBoxDoubleClick = true;

    // Whether the text an editor takes from its cell when it is placed counts as an edit (false: only
    // what the user then types or picks commits).
    bool placementCommits = true;

    // A double-click on the device grid's first row (or its header) sorts the loop by that column
    // (false: a double-click there does nothing).
    bool deviceDoubleClickSorts = true;

    // The equation editor: the number field's digits.
    int equationDigits = 3;
    // The equation dialog shows the equation's text as the panel holds it and stores what the user
    // typed (false: it shows the text laid out for reading, in a read-only box, and stores nothing).
    bool equationDialogStoresText = false;
    // A double-click on the header of the equation list's number column opens the dialog on the first
    // row's equation (false: only an equation's own number cell opens it).
    bool equationDialogFromHeader = false;
    // Before the equation dialog opens on equation `number`: the family may read it afresh from the
    // panel (empty: the list's text is shown as it is).
    std::function<void(ClsEquationInfo& equation, int number)> beforeEquationDialog;

    // Family objects and views the editing needs.
    std::function<std::shared_ptr<ClsZoneInfo>()> newZone;
    std::function<void()> showZoneGrid;
};
