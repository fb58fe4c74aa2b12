/*
 * Supplies the 4600 family's transfer settings, new-device defaults and compare records to the
 * shared device code in ClsDevInfoVariant.
 */
#include "clsDevInfoCh4600.h"

#include "ClsDevType.h"
#include "PanelContext.h"

ClsDevInfoVariant::TransferPolicy clsDevInfoCh4600::FamilyPolicy()
{
    TransferPolicy p;
    p.uploadRegisters = true;
    p.uploadTries = 1;
    p.yieldAfterEveryUpload = true;
    p.trays = TransferPolicy::Trays::Bind;
    p.keyReadingGuesses = true;
    // The short loops 63-66 hold no hand-key panels.
    p.firstKeylessLoop = 63;
    // Both ends belong to the range, so loop 66 is keyless too.
    p.lastKeylessLoop = 66;
    p.downloadTries = 1;
    p.downloadRegisteredOnly = true;
    // The short loops have 128 addresses.
    p.firstShortLoop = 63;
    p.lastShortLoop = 66;
    p.shortLoopSlots = 128;
    return p;
}

// Sets no new-device defaults, unlike the default constructor.
clsDevInfoCh4600::clsDevInfoCh4600(ForStoredRow)
{
}

const ClsDevInfoVariant::TransferPolicy& clsDevInfoCh4600::Policy() const
{
    return FamilyPolicyOf<clsDevInfoCh4600>();
}

clsDevInfoCh4600::clsDevInfoCh4600()
{
    SetNewDeviceDefaults(QStringLiteral("000000"), kDefaultType);
}

std::unique_ptr<ClsDevInfoVariant> clsDevInfoCh4600::NewCompareRecord() const
{
    // Built by the default constructor, so it starts with code "000000" and type 3.
    return std::make_unique<clsDevInfoCh4600>();
}
