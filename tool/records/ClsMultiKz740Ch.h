// The multi-line control point of every family that has multi-line panels (310, 740, 4600): the
// record with its defaults (type 3, property 1, loop 1, registered) and the panel transfers.
#pragma once

#include "ClsMultiKz.h"

class ClsMultiKz740Ch : public ClsMultiKz
{
public:
    static constexpr int kDefaultType = 3;
    static constexpr int kUploadRetries = 2;
    static constexpr int kDownloadRetries = 5;

    // Sets the defaults; the type name is that of catalogue entry 3 (empty when the catalogue lacks it).
    ClsMultiKz740Ch();

    // Reads property, device and text of the key (up to 2 tries; no device on the key is a failure).
    bool Upload(const PanelContext& link) override;
    // Writes them (up to 5 tries); the record does not change.
    bool Download(const PanelContext& link) override;
    // Reads the panel's point into a scratch point and compares number, type, property and text (the
    // text as the panel can hold it); nothing in the project changes. A key the panel answers as
    // driving no device equals a free point ("000000") and differs from a point that drives one; a key
    // that got no answer is not read.
    CompareOutcome CompareWithPanel(const PanelContext& link) override;

private:
    bool upload(const PanelContext& link, bool applyToProject);
};
