// Hand key of the 310 and NB4600 families: 64 keys in one flat list of the controller (loopnum 1,
// panelnum 0). The key travels as a one-code (upload) or as an 8-character code chosen by its
// KeyType (download); a bound device is found in the controller's first loop.
#pragma once

#include "ClsKeyInfo.h"

class ClsKeyInfoVa310 : public ClsKeyInfo
{
public:
    // Attempts per upload and download.
    static constexpr int kTransferRetries = 5;

    ClsKeyInfoVa310();
    explicit ClsKeyInfoVa310(ForStoredRow);

    // Reads the key's one-code from the panel. "000" (no device on the key) changes nothing and is a
    // read that failed with the panel's empty answer (AnsweredEmpty): agreement where the key names no
    // device either, a failure where it does (EmptyAnswer).
    bool Upload(const PanelContext& link) override;
    // Sends the code of the key's function; a KeyType other than 1, 2, 3, and a start-device key whose
    // device the panel cannot hold, send nothing (false).
    bool Download(const PanelContext& link) override;
    // Reads the panel's key into a scratch key and compares the one-code, the only field the reply
    // carries, with the address of the device the key starts (DevAddress for the other kinds); a key
    // whose device the panel cannot hold differs. Nothing in the project changes.
    CompareOutcome CompareWithPanel(const PanelContext& link) override;

private:
    // The device a start-device key puts on the panel.
    struct StartedDevice {
        int oneCode = 0; // 0: none
        QString deviceNumber;
    };
    // The device this start-device key starts, as the panel is to hold it: none for a key without a
    // device ("000000" and address 0); the first loop's device at DevAddress when it carries the key's
    // code (or the key names no code); else the first loop's device with the key's code. nullopt when
    // the panel cannot hold the key as it is set: a code no device of the first loop has (a pattern
    // such as "******" among them), or an address without a device.
    std::optional<StartedDevice> startedDevice(const PanelContext& link) const;
    bool upload(const PanelContext& link, bool applyToProject);
};
