#include "ClsKeyInfoCh4600.h"

namespace
{
// Made once and shared by every 4600 key.
const ClsKeyInfoEn740::Policy& policy4600()
{
    static const ClsKeyInfoEn740::Policy policy = [] {
        ClsKeyInfoEn740::Policy p;
        p.attempts = 1;
        p.cancelOnDownload = false;
        p.downloadController = ClsKeyInfoCh4600::kDownloadController;
        // Every key is sent, an empty one too: the panel keeps a key it is not sent, so a key freed in
        // the project (and saved) would go on starting its old device.
        p.yieldAfterUpload = true;
        // The keys are read from the batch panels' definition cache, which answers "00000000" for a
        // key the panel does not hold: that key is empty, not bound to device 000000.
        p.zeroReplyIsEmpty = true;
        // The cache keeps every key of four panels, and a key of any type as it is.
        p.handshakeLimits = false;
        return p;
    }();
    return policy;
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
