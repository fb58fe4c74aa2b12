// The description a hand key takes from the device bound to it (a pick, a count or a save that gives a
// key its device's text): the device's own text, as much of it as a key's description holds (the
// family's limit of the hand-key pane). A device text stored longer than that stays whole on the device;
// the key takes its start, as a typed key description would be held.
#pragma once

#include <QString>

class ClsDevInfo;
struct EditingFamily;

class HandKeyDescription
{
public:
    // `family` nullptr: no limit is known, the key takes the whole text.
    static QString FromDevice(const ClsDevInfo& device, const EditingFamily* family);
    // The same from a device's text.
    static QString FromText(const QString& text, const EditingFamily* family);
};
