#include "TS4600CommandRules.h"

#include "ClsDevInfo.h"

namespace
{
FamilyCommandRules Make()
{
    FamilyCommandRules r;
    r.unregisteredDownload = FamilyCommandRules::UnregisteredDownload::CountAsSent;
    r.duplicateCancelButton = false;
    r.saveChecksSharedHandKeys = false;
    r.saveSyncsBoundKeys = false;
    r.saveWritesPanelKeys = false;
    r.handKeyTransfers.askDownload = false;
    r.catalogue = DeviceCatalogue::High;
    r.wholeDownload.deviceFailureLine = [](const ClsDevInfo& device) {
        return QStringLiteral("下载出错: 设备 ") + device.DeviceNumber() + QStringLiteral("-") + device.Description();
    };
    // An upload reads again only what the unit holds, and says so only when every item was read.
    r.wholeUpload.useTotals = false;
    r.wholeUpload.closingLine = QStringLiteral("上传 控制器成功");
    r.wholeUpload.closingOnlyWhenAllOk = true;
    return r;
}
} // namespace

const FamilyCommandRules& TS4600CommandRules::Get()
{
    static const FamilyCommandRules rules = Make();
    return rules;
}
