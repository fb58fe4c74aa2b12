// Hand key of the 4600 family: the 740 key form with one attempt per transfer, downloads addressed to
// controller 1, empty keys that were never edited left unsent, and the batch cache's "00000000" (a key
// the panel does not hold) read as an empty key.
#pragma once

#include "ClsKeyInfoEn740.h"

class ClsKeyInfoCh4600 : public ClsKeyInfoEn740
{
public:
    // The fixed controller number of the 4600 key download (as in the 4600 device download).
    static constexpr int kDownloadController = 1;

    ClsKeyInfoCh4600();
    explicit ClsKeyInfoCh4600(ForStoredRow);

protected:
    std::unique_ptr<ClsKeyInfoEn740> NewScratch() const override;
};
