// What the multi-line and the broadcast/telephone points share on the link and in the catalogue: the
// DeviceID text (6-character device number + type with at least two digits), the reply test of their
// uploads, the device-type names and the comparison of a text that the panel keeps in a fixed field.
#pragma once

#include <QString>
#include <optional>

namespace PanelPointReply
{

inline constexpr int kDeviceNumberLength = 6;
// Characters of a point's text that the panel field holds (packed form: 7 characters).
inline constexpr int kPanelTextCapacity = 7;

// MultiKzNumber/BroadCastNumber followed by the type with at least two digits ("03"; 123 -> "123").
QString DeviceIdText(const QString& deviceNumber, int type);

struct Device {
    QString deviceNumber; // the first 6 characters
    int type = 0; // the last 2 characters
};
// The device a reply names. No device on the key (an empty text, a text ending in "ff", type 0) and a
// text whose last two characters are no decimal number both give nullopt: a failed try.
std::optional<Device> ParseDeviceId(const QString& deviceId);

// The name of catalogue entry "key" & type (g_colDevTypes); nullopt when there is none.
std::optional<QString> CatalogueTypeName(int type);
// The key under which Save looks a type up: type mod 100 for controller type 200.
int CatalogueKeyForSave(int type, int controllerType);
// The message-window line of Save for a type the catalogue lacks.
QString MissingTypeMessage(int keyNo, int type);

// True when the panel's copy of a text shows the record's text: trailing blanks and NULs do not count,
// and a panel that keeps only kPanelTextCapacity characters holds the record text cut to them.
bool SamePanelText(const QString& panelText, const QString& recordText);

} // namespace PanelPointReply
