// Hand key of the 740, 7400 and TS4600 families (and, with its own policy, of the 4600 family):
// panels per loop, the key addressed by loopnum, panelnum and KeyNum, the bound device travelling as
// an 8-character device identifier (HandKeyCode).
#pragma once

#include "ClsKeyInfo.h"

#include <optional>

class ClsKeyInfoEn740 : public ClsKeyInfo
{
public:
    // Calls per upload and download of the 740 key.
    static constexpr int kTransferRetries = 5;

    // What the families of this key form differ in.
    struct Policy {
        int attempts = kTransferRetries; // calls per upload and download
        bool cancelOnDownload = true; // g_bCancel is tested after every download call
        std::optional<int> downloadController; // fixed controller number of the download
        bool yieldAfterUpload = false; // one pass of pending events before the upload returns
        // The reply "00000000" names no device: the definition cache of the batch panels answers it for
        // a key the panel does not hold.
        bool zeroReplyIsEmpty = false;
        // The handshake panels' limits: their key byte has no room for key 64 of the fourth panel, and
        // the type travels as two decimal digits, so a key of any type ("**") would arrive as type 0.
        bool handshakeLimits = true;
    };

    ClsKeyInfoEn740();
    explicit ClsKeyInfoEn740(ForStoredRow);

    // Reads the key's device identifier; "FFFFFFFF" (no device), or a family's other empty answer,
    // answers false and changes nothing (AnsweredEmpty then says so).
    bool Upload(const PanelContext& link) override;
    // Sends DeviceNumber and Devtype as an 8-character code.
    bool Download(const PanelContext& link) override;
    // Reads the panel's key into a scratch key and compares DeviceNumber and Devtype, the fields the
    // reply carries. A key the panel answers as starting no device equals a free key ("000000") and
    // differs from a key that starts one; a key that got no answer is not read. Nothing in the project
    // changes.
    CompareOutcome CompareWithPanel(const PanelContext& link) override;

protected:
    // `policy` outlives every key: a family passes its own, made once.
    explicit ClsKeyInfoEn740(const Policy& policy);
    ClsKeyInfoEn740(const Policy& policy, ForStoredRow);
    virtual std::unique_ptr<ClsKeyInfoEn740> NewScratch() const;

private:
    bool upload(const PanelContext& link, bool applyToProject);
    // Whether the panel has a key byte for this key.
    bool addressable() const;

    const Policy* m_policy;
};
