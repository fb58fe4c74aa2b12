// The device lists of the device picker and the device query: one walk over a controller's loops and
// devices, narrowed by loop, zone, device type and a code test (none, a code prefix, or a six-character
// pattern with "*" for any character), and the list row of each device that qualifies (registered,
// in the zone, passing the code test; a type without a catalogue entry gets no row). After the devices
// of one chosen loop the walk may add the multi-line points as pseudo-devices (never for "all loops";
// points numbered "000000" are passed over; the type filter does not apply to them).
//
// Usage:
//   DeviceListWalk::Filter f { loop, zone, type, DeviceListWalk::CodeTest::Prefix, code };
//   DeviceListWalk::Fill(list, *ModPublic::g_curController, f, ModPublic::g_bHandKeyPick);
#pragma once

#include <QString>
#include <array>
#include <functional>
#include <memory>

class ClsControlInfo;
class ClsDevInfo;
class ClsMultiKz;
namespace ui
{
class ComboBox;
class ListView;
} // namespace ui

class DeviceListWalk
{
public:
    static constexpr int kAny = -1;
    static constexpr int kCodeLength = 6;

    enum class CodeTest { None, Prefix, Pattern };
    struct Filter {
        int loop = kAny;
        int zone = kAny;
        int type = kAny;
        CodeTest test = CodeTest::None;
        QString code; // the prefix or the pattern
    };

    // One list row: the device code, one-code, loop, zone, type text and description; the icon number
    // of the type's catalogue entry; the device itself (the loop's record or a pseudo-device).
    struct Row {
        std::array<QString, 6> texts;
        int icon = 0;
        std::shared_ptr<ClsDevInfo> device;
    };

    // Walks `controller` and hands every row to `add`, in walk order.
    static void Walk(ClsControlInfo& controller, const Filter& filter, bool multiKzPass,
        const std::function<void(Row&&)>& add);
    // Appends the rows of a walk to `list` (its rows stay; the tag of each item is the device) and
    // answers their number. The first thousand show at once, the others follow from the event loop
    // (ui::ListView::AddRows).
    static int Fill(ui::ListView& list, ClsControlInfo& controller, const Filter& filter, bool multiKzPass);
    static void AddRow(ui::ListView& list, const Row& row);
    // The device of a list item (nullptr for none).
    static std::shared_ptr<ClsDevInfo> DeviceOf(const ui::ListView& list, int index);

    // The code tests.
    static bool PrefixMatches(const QString& deviceNumber, const QString& prefix);
    static bool PatternMatches(const QString& deviceNumber, const QString& pattern);

    // A filter read from the leading `width` characters of a filter entry: "***"/"**" is kAny, a number
    // is that number; any other text (typed into an editable list) filters nothing (kAny).
    static int ParseFilter(const QString& text, int width);
    // The same from a filter list; an empty text first chooses the list's entry 0 (which runs the
    // list's Click).
    static int ParseCombo(ui::ComboBox& combo, int width);
    // A type filter read from an entry of a type list under a controller type: "**" is kAny, else the
    // stored type in the entry's leading characters (two digits, three in a family whose types are
    // stored above 100); any other text filters nothing (kAny).
    static int ParseTypeFilter(const QString& text, int controllerType);
    // The same from a type list; an empty text first chooses the list's entry 0.
    static int ParseTypeCombo(ui::ComboBox& combo, int controllerType);

    // A multi-line point as a device of the list (never stored).
    static std::shared_ptr<ClsDevInfo> PseudoDevice(const ClsMultiKz& point);
};
