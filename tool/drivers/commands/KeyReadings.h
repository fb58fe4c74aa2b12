// The hand-key readings of one upload. A panel may start one device from two keys; the project binds a
// device to one key, so the later reading takes the device and the earlier key is left free. The message
// window names both keys, so that the engineer knows which panel key no longer starts the device.
#pragma once

#include <vector>

class ClsControlInfo;
class ClsKeyInfo;

class KeyReadings
{
public:
    explicit KeyReadings(ClsControlInfo& controller);

    // Takes the key's reading into the project as the binding rules do (HandKeyBinding::TakeKeyReading);
    // a key read earlier in this upload naming the same device that the reading leaves free gets a line.
    void Take(ClsKeyInfo& key, bool addressRead);

private:
    ClsControlInfo& m_controller;
    std::vector<const ClsKeyInfo*> m_read; // the keys read so far, in reading order
};
