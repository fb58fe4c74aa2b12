// The broadcast or telephone point of the 310, 740 and 4600 families: the record with its defaults
// (type 12, property 1, loop 1, registered) and the panel transfers, chosen by BroadCastType.
#pragma once

#include "ClsBroadCast.h"
#include "CompareOutcome.h"

class ClsBroadCast740Ch : public ClsBroadCast
{
public:
    static constexpr int kTransferRetries = 2;

    // Sets the defaults; the type name is that of catalogue entry 12 (empty when the catalogue lacks it).
    ClsBroadCast740Ch();

    // Reads the key's device (both kinds with the broadcast-key upload; up to 2 tries).
    bool Upload(const PanelContext& link) override;
    // Type 12: broadcast-key download; 14: telephone-key download; other types send nothing (false).
    bool Download(const PanelContext& link) override;
    // Reads the panel's key into a scratch key and compares device number and type (the reply carries
    // no text); nothing in the project changes.
    bool Compare(const PanelContext& link) override;
    // Compare telling "differs" from "could not be read" (a failed read, or a cancel during it). A key
    // the panel answers as empty holds no device: the same as a key without one ("000000"), different
    // from any other.
    using CompareOutcome = ::CompareOutcome;
    CompareOutcome CompareWithPanel(const PanelContext& link);

private:
    // `answeredEmpty`, when given, tells whether the panel's last answer named no device on the key.
    bool upload(const PanelContext& link, bool applyToProject, bool* answeredEmpty = nullptr);
};
