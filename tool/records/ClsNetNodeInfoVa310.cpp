/*
 * Gives network nodes their panel transfers by forwarding to the base's shared routines.
 */
#include "ClsNetNodeInfoVa310.h"

ClsNetNodeInfoVa310::ClsNetNodeInfoVa310()
{
    SetVariantDefaults();
}

bool ClsNetNodeInfoVa310::Upload(const PanelContext& link)
{
    return UploadFromPanel(link, true);
}

bool ClsNetNodeInfoVa310::Download(const PanelContext& link)
{
    return DownloadToPanel(link);
}

CompareOutcome ClsNetNodeInfoVa310::CompareWithPanel(const PanelContext& link)
{
    return ComparePanelCopy(link);
}

std::unique_ptr<ClsPeripheralInfo> ClsNetNodeInfoVa310::NewScratch() const
{
    // The copy must be a separate object, since the comparison uploads into it.
    return std::make_unique<ClsNetNodeInfoVa310>();
}
