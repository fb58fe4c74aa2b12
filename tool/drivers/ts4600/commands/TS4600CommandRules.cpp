#include "TS4600CommandRules.h"

#include "ClsDevInfo.h"
#include "DeviceDuplicates.h"

namespace
{
FamilyCommandRules Make()
{
    FamilyCommandRules r;
    r.unregisteredDownload = FamilyCommandRules::UnregisteredDownload::CountAsSent;
    r.duplicateQuestion = FamilyCommandRules::DuplicateQuestion::YesNo;
    // A device in a zone below 0 counts as empty in both searches: it pairs with no other.
    r.reportsPair = [](const ClsDevInfo& a, const ClsDevInfo& b, FamilyCommandRules::DuplicateUse) {
        return a.ZoneNumber() >= 0 && b.ZoneNumber() >= 0 && DeviceDuplicates::OncePerPair(a, b);
    };
    r.saveChecksSharedHandKeys = false;
    r.saveWritesPanelKeys = false;
    r.handKeyTransfers.askDownload = false;
    // The unit's link has no hand-key frame.
    r.handKeysNotCarried = QStringLiteral("DORID4600不支持手动盘的上传和下载!");
    r.catalogue = DeviceCatalogue::High;
    // No broadcast or telephone panes: their toolbars' clicks do nothing.
    r.panelToolbarCommands = false;
    // The unit's link carries no hand-key or multi-line panel to ask for.
    r.wholeDownload.namesKeptPanels = false;
    r.wholeDownload.deviceFailureLine = [](const ClsDevInfo& device) {
        return QStringLiteral("下载出错: 设备 ") + device.DeviceNumber() + QStringLiteral("-") + device.Description();
    };
    // The unit answers no totals request: an upload reads again only what the project holds.
    r.wholeUpload.useTotals = false;
    r.wholeUpload.closingLine = QStringLiteral("上传 控制器成功");
    return r;
}
} // namespace

const FamilyCommandRules& TS4600CommandRules::Get()
{
    static const FamilyCommandRules rules = Make();
    return rules;
}
