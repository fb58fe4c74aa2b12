/*
 * Routes the public transfers of a repeater to the protected routines of ClsPeripheralInfo.
 */
#include "ClsRptInfoVa310.h"

ClsRptInfoVa310::ClsRptInfoVa310()
{
    SetVariantDefaults();
}

bool ClsRptInfoVa310::Upload(const PanelContext& link)
{
    return UploadFromPanel(link, true);
}

bool ClsRptInfoVa310::Download(const PanelContext& link)
{
    return DownloadToPanel(link);
}

CompareOutcome ClsRptInfoVa310::CompareWithPanel(const PanelContext& link)
{
    return ComparePanelCopy(link);
}

// Overridden again because the inherited version makes a plain ClsRptInfo, which cannot read a
// panel.
std::unique_ptr<ClsPeripheralInfo> ClsRptInfoVa310::NewScratch() const
{
    return std::make_unique<ClsRptInfoVa310>();
}
