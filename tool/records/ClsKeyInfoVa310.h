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

    // Reads the key's one-code from the panel; "000" (no device) is a success that changes nothing.
    bool Upload(const PanelContext& link) override;
    // Sends the code of the key's function; a KeyType other than 1, 2, 3 sends nothing (false).
    bool Download(const PanelContext& link) override;
    // Reads the panel's key into a scratch key and compares the one-code (DevAddress), the only field
    // the reply carries. Nothing in the project changes.
    bool Compare(const PanelContext& link) override;

private:
    bool upload(const PanelContext& link, bool applyToProject);
};
