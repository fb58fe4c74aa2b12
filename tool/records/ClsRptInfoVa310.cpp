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

bool ClsRptInfoVa310::Compare(const PanelContext& link)
{
    return CompareWithPanel(link);
}

std::unique_ptr<ClsPeripheralInfo> ClsRptInfoVa310::NewScratch() const
{
    return std::make_unique<ClsRptInfoVa310>();
}
