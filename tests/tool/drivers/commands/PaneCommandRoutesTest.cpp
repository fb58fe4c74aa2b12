/*
 * Pins down two text mappings that pane handling depends on. A toolbar name and a button key are
 * each turned into an enum value, and the pair then picks the command group that handles the
 * click, or None. Tree tags are turned into pane kinds and back to the same text. The two differ
 * in strictness: toolbar names and keys ignore case, while tree tags must match exactly.
 */
#include "PaneCommandRoutes.h"

#include "PaneKind.h"

#include <gtest/gtest.h>

namespace
{
using Group = PaneCommandGroup;

// One expected route, with the toolbar before the key; GroupOf below takes them the other way
// round.
struct RouteCase {
    const char* toolbar;
    const char* key;
    Group group;
};

// Goes through the same text conversions as a click, so a name that is not recognised shows up
// here as a wrong group.
PaneCommandGroup GroupOf(const char* key, const char* toolbar)
{
    return PaneCommandRoutes::GroupOf(
        Panes::ToolbarOf(QString::fromUtf8(toolbar)), Panes::ButtonOf(QString::fromUtf8(key)));
}

TEST(PaneCommandRoutes, ToolbarNameAndKeyWithoutCasePickTheGroup)
{
    // The group depends on both parts: "save" on the device toolbar has a group separate from that
    // toolbar's other buttons, and "delete" means the loop bar, the controller or the zones
    // depending on the toolbar. Known toolbars also appear with keys they do not route, which must
    // give None and not a neighbouring group.
    const RouteCase cases[] = {
        { "TLBHandKeyDetail", "downloadall", Group::HandKeys },
        { "TLBHandKeyDetail", "add", Group::None }, // a further button: the frame only
        { "TLBMultiKzDetail", "check", Group::MultiKz },
        { "TLBDevicesInfor", "Modify", Group::LoopBar },
        { "TLBDevicesInfor", "delete", Group::LoopBar },
        { "TLBDevicesDetail", "check", Group::DeviceGrid },
        { "TLBDevicesDetail", "refresh", Group::DeviceGrid },
        { "TLBDevicesDetail", "save", Group::DeviceSave },
        { "tlbdevicesdetail", "UPLOAD", Group::DeviceGrid },
        { "TLBControllerInfor", "download", Group::Controller },
        { "TLBControllerInfor", "upload", Group::Controller },
        { "TLBControllerInfor", "delete", Group::Controller },
        { "TLBControllerInfor", "compare", Group::None },
        { "TLBEquationDetail", "save", Group::EquationList },
        { "TLBEquationDetail", "compareall", Group::EquationList },
        { "TLBEquationInfor", "new equ", Group::EquationEditor },
        { "TLBEquationInfor", "New Equ", Group::EquationEditor },
        { "TLBEquationInfor", "insertdevice", Group::EquationEditor },
        { "TLBZoneDetail", "new", Group::Zone },
        { "TLBZoneDetail", "Save", Group::Zone },
        { "TLBZONEDETAIL", "delete", Group::Zone },
        { "TLBZoneDetail", "downloadall", Group::None },
        { "TLBRepeaterDetail", "download", Group::Repeaters },
        { "TLBNetNodeDetail", "upload", Group::NetNodes },
        { "TLBBroadCastDetail", "check", Group::BroadCastPanel },
        { "TLBTelephoneDetail", "uploadall", Group::BroadCastPanel },
        { "TLBBroadCastDetail", "add", Group::None },
        { "TLBTelDetail", "save", Group::None }, // the control's name is not what the window sends
        { "NoSuchBar", "save", Group::None },
    };
    // The names are streamed into the message because a bare enum mismatch would not tell which
    // row failed.
    for (const RouteCase& c : cases)
        EXPECT_EQ(GroupOf(c.key, c.toolbar), c.group) << c.toolbar << " " << c.key;
}

TEST(PaneKinds, TreeTagsTurnIntoKindsAndBack)
{
    // The way back to the text also proves that similar tags such as ZONE and ZONES, or LOOP and
    // LOOPS, have kinds of their own: two tags sharing a kind could not both get their name back.
    for (const char* name : { "CONTROLLERS", "CONTROLLER", "LOOPS", "LOOP", "DEVICES", "ZONE", "ZONES",
             "HANDKEYS", "EQUATIONS", "MULTIKZ", "BROADCAST", "TELEPHONE", "REPEATERS", "NETNODES" }) {
        const PaneKind kind = Panes::KindOf(QString::fromLatin1(name));
        EXPECT_NE(kind, PaneKind::None) << name;
        EXPECT_EQ(Panes::KindName(kind), QString::fromLatin1(name));
    }
    // Tree tags are exact.
    EXPECT_EQ(Panes::KindOf(QStringLiteral("devices")), PaneKind::None);
    EXPECT_EQ(Panes::KindOf(QString()), PaneKind::None);
    // None and the empty text correspond to each other in both directions, so an unknown tag never
    // comes back as a usable name.
    EXPECT_TRUE(Panes::KindName(PaneKind::None).isEmpty());
}
} // namespace
