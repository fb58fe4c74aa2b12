/*
 * Translates between the enums for panes, toolbars and buttons and the strings that trees,
 * containers and toolbars use for them. Three constant tables pair values with their strings, and
 * two linear searches read them: Find from string to value, NameOf from value to string. The
 * public functions only choose the table and, for Find, the case rule, so a new enum value needs
 * just one table row to be recognised.
 */
#include "PaneKind.h"

#include <array>
#include <utility>

namespace
{
// The first match wins, so no two texts of a table may be equal under `cs`. The whole name must
// match: "LOOPS" does not give Loop.
template <typename Enum, std::size_t N>
Enum Find(
    const std::array<std::pair<Enum, const char*>, N>& names, const QString& name, Qt::CaseSensitivity cs)
{
    for (const auto& [value, text] : names)
        if (name.compare(QLatin1String(text), cs) == 0)
            return value;
    return Enum::None;
}

// None has no row in the tables, so it falls through to the empty string, as would a value whose
// row was forgotten.
template <typename Enum, std::size_t N>
QString NameOf(const std::array<std::pair<Enum, const char*>, N>& names, Enum value)
{
    for (const auto& [v, text] : names)
        if (v == value)
            return QString::fromLatin1(text);
    return QString();
}

// The row count is part of the type: raise it with each added row, or the table does not compile.
const std::array<std::pair<PaneKind, const char*>, 14> kKinds { {
    { PaneKind::Controllers, "CONTROLLERS" },
    { PaneKind::Controller, "CONTROLLER" },
    { PaneKind::Loops, "LOOPS" },
    { PaneKind::Loop, "LOOP" },
    { PaneKind::Devices, "DEVICES" },
    { PaneKind::Zone, "ZONE" },
    { PaneKind::Zones, "ZONES" },
    { PaneKind::HandKeys, "HANDKEYS" },
    { PaneKind::Equations, "EQUATIONS" },
    { PaneKind::MultiKz, "MULTIKZ" },
    { PaneKind::BroadCast, "BROADCAST" },
    { PaneKind::Telephone, "TELEPHONE" },
    { PaneKind::Repeaters, "REPEATERS" },
    { PaneKind::NetNodes, "NETNODES" },
} };

const std::array<std::pair<PaneToolbar, const char*>, 12> kToolbars { {
    { PaneToolbar::ControllerInfor, "TLBControllerInfor" },
    { PaneToolbar::DevicesInfor, "TLBDevicesInfor" },
    { PaneToolbar::DevicesDetail, "TLBDevicesDetail" },
    { PaneToolbar::EquationDetail, "TLBEquationDetail" },
    { PaneToolbar::EquationInfor, "TLBEquationInfor" },
    { PaneToolbar::HandKeyDetail, "TLBHandKeyDetail" },
    { PaneToolbar::MultiKzDetail, "TLBMultiKzDetail" },
    { PaneToolbar::BroadCastDetail, "TLBBroadCastDetail" },
    { PaneToolbar::TelDetail, "TLBTelephoneDetail" },
    { PaneToolbar::ZoneDetail, "TLBZoneDetail" },
    { PaneToolbar::RepeaterDetail, "TLBRepeaterDetail" },
    { PaneToolbar::NetNodeDetail, "TLBNetNodeDetail" },
} };

// ButtonKey returns these texts as written, so keep them lower case; a sent "DownloadAll" still
// finds its row.
const std::array<std::pair<PaneButton, const char*>, 16> kButtons { {
    { PaneButton::Add, "add" },
    { PaneButton::New, "new" },
    { PaneButton::NewEquation, "new equ" },
    { PaneButton::Modify, "modify" },
    { PaneButton::Delete, "delete" },
    { PaneButton::Save, "save" },
    { PaneButton::Refresh, "refresh" },
    { PaneButton::Check, "check" },
    { PaneButton::Compare, "compare" },
    { PaneButton::Download, "download" },
    { PaneButton::Upload, "upload" },
    { PaneButton::CompareAll, "compareall" },
    { PaneButton::DownloadAll, "downloadall" },
    { PaneButton::UploadAll, "uploadall" },
    { PaneButton::InsertDevice, "insertdevice" },
    { PaneButton::DeleteDevice, "deletedevice" },
} };
} // namespace

namespace Panes
{
PaneKind KindOf(const QString& name)
{
    return Find(kKinds, name, Qt::CaseSensitive);
}

QString KindName(PaneKind kind)
{
    return NameOf(kKinds, kind);
}

PaneToolbar ToolbarOf(const QString& name)
{
    return Find(kToolbars, name, Qt::CaseInsensitive);
}

PaneButton ButtonOf(const QString& key)
{
    return Find(kButtons, key, Qt::CaseInsensitive);
}

QString ButtonKey(PaneButton button)
{
    return NameOf(kButtons, button);
}
} // namespace Panes
