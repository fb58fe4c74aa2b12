#include "ClsKeyInfoCh4600.h"

namespace
{
ClsKeyInfoEn740::Policy policy4600()
{
    ClsKeyInfoEn740::Policy p;
    p.attempts = 1;
    p.cancelOnDownload = false;
    p.downloadController = ClsKeyInfoCh4600::kDownloadController;
    p.skipUneditedEmptyKey = true;
    p.yieldAfterUpload = true;
    return p;
}
} // namespace

ClsKeyInfoCh4600::ClsKeyInfoCh4600()
    : ClsKeyInfoEn740(policy4600())
{
}

ClsKeyInfoCh4600::ClsKeyInfoCh4600(ForStoredRow tag)
    : ClsKeyInfoEn740(policy4600(), tag)
{
}

std::unique_ptr<ClsKeyInfoEn740> ClsKeyInfoCh4600::NewScratch() const
{
    return std::make_unique<ClsKeyInfoCh4600>();
}
