#include "Va310CommandRules.h"

#include "ClsControlInfoVa310.h"
#include "ClsDevInfo.h"
#include "ClsKeyInfo.h"
#include "ClsMultiKz.h"
#include "DeviceDuplicates.h"
#include "Va310HandKeySteps.h"
#include "Va310ViewRules.h"
#include "Va310WholeTransfers.h"

namespace
{
constexpr int kNewStandardOffset = 200;
constexpr int kHighestSentAddress = 242;
constexpr int kEquationSlots = 1000;
} // namespace

int Va310CommandRules::TypeForStandard(const QString& standard, int controllerType)
{
    if (standard == QStringLiteral("新国标") && controllerType < kNewStandardOffset)
        return controllerType + kNewStandardOffset;
    return controllerType;
}

FamilyCommandRules Va310CommandRules::Make()
{
    using Op = RowTransfer::Op;
    using Mode = RowTransfer::Mode;
    FamilyCommandRules r;

    // ---- device pane
    r.deviceTransfers.successSelected = QStringLiteral("  设备成功");
    r.deviceTransfers.successAll = QStringLiteral("  设备成功");
    r.unregisteredDownload = FamilyCommandRules::UnregisteredDownload::SendAll;
    r.deviceTransferSteps = Va310HandKeySteps::DeviceTransferSteps;
    // Every pair by code, from both sides; the check reports them in OK boxes, the save puts the same
    // report as a question whether to go on (No ends the save).
    r.reportsPair = [](const ClsDevInfo&, const ClsDevInfo&, FamilyCommandRules::DuplicateUse) { return true; };
    r.duplicateQuestion = FamilyCommandRules::DuplicateQuestion::ReportInCheck;
    r.duplicateText = [](const ClsDevInfo& a, const ClsDevInfo& b, FamilyCommandRules::DuplicateUse use) {
        const QString report = DeviceDuplicates::PairReport(a, b);
        return use == FamilyCommandRules::DuplicateUse::Check ? report : report + QStringLiteral("，继续吗?");
    };
    r.checkCorrectText = QStringLiteral("检测正常");
    // Devices of the loop on show that name one key are asked about unless they are one device (code
    // and type), each pair right after its duplicate report; a Yes takes the key from the second and
    // is a finding. The save asks the same, pair by pair, before anything is written, a controller
    // never stored included.
    r.checkAsksSharedHandKeys = true;
    r.sharedKeysCompareTypes = true;
    r.sharedKeyYesIsFinding = true;
    r.deviceRefreshQuestion = QStringLiteral("确定吗?");
    r.saveChecksSharedHandKeys = true;
    r.saveSharedKeysAsCheck = true;
    r.saveSharedKeysPerPair = true;
    r.saveSyncsBoundKeys = false;
    r.saveWritesPanelKeys = false;
    r.saveKeyPass = Va310HandKeySteps::DeviceSaveKeyPass;

    // ---- hand-key pane: one flat list
    r.handKeyTransfers.successSelected = QStringLiteral("  手动键成功");
    r.handKeyTransfers.successAll = QStringLiteral("  手动键成功");
    r.handKeyFailureLine = [](Op op, Mode mode, const ClsKeyInfo& key) {
        // The selected rows' download line has its own spelling.
        const QString prefix = op == Op::Upload ? QStringLiteral("上传出错: 手动键 ")
            : op == Op::Compare                 ? QStringLiteral("比较出错: 手动键 ")
            : mode == Mode::SelectedRows        ? QStringLiteral("下载出错: 手动健 ")
                                                : QStringLiteral("下载出错: 手动键 ");
        return prefix + QString::number(key.KeyNum()) + QStringLiteral(" - ") + key.Description();
    };
    r.handKeyCheck = Va310HandKeySteps::AddressCheck;
    // Its typed codes bind the first loop's devices at once: a refresh gives them back their stored keys.
    r.handKeyRefresh = [](ClsControlInfoDriver& d, ui::FlexGrid& g) { Va310HandKeySteps::Refresh(d, g); };
    r.handKeySave = Va310HandKeySteps::Save;
    r.handKeyAfterUpload = Va310HandKeySteps::AfterUpload;

    // ---- multi-line pane: the controller's one panel
    r.multiKzPanel = [](ClsControlInfoDriver& driver) { return driver.MultiKzsRef(); };
    r.multiKzDeviceQuestion = [](const ClsMultiKz& a, const ClsDevInfo& d) {
        return QStringLiteral("在回路") + QString::number(a.LoopNumber()) + QStringLiteral("中第")
            + QString::number(a.PanelNo()) + QStringLiteral("号盘第") + QString::number(a.KeyNo())
            + QStringLiteral("号多线制设备:") + a.MultiKzNumber() + QStringLiteral("与在回路")
            + QString::number(d.LoopNumber()) + QStringLiteral("中第") + QString::number(d.onecode())
            + QStringLiteral("行的总线设备相同，继续吗?");
    };
    r.multiKzPointQuestion = [](const ClsMultiKz& a, const ClsMultiKz& b) {
        return QStringLiteral("第") + QString::number(a.KeyNo()) + QStringLiteral("号多线制设备定义") + QStringLiteral("与第")
            + QString::number(b.KeyNo()) + QStringLiteral("号的多线制设备定义相同，继续吗?");
    };

    // ---- zones, controller page
    r.tooManyZonesText = QStringLiteral("最大分区数是255");
    r.startZoneNotNumberText = QStringLiteral("提示");
    r.loopDefaultName = QStringLiteral("Loop ");
    r.loopRenameFlagsDevices = false;
    r.typeForStandard = &Va310CommandRules::TypeForStandard;
    r.standardSwitchLocksChoice = true;
    r.broadCastCheckCountsKeys = true;
    // A controller switched to the newer standard gets its multi-line panel before it is written.
    r.beforeControllerSave = [](ClsControlInfoDriver& driver) {
        if (auto* va310 = dynamic_cast<ClsControlInfoVa310*>(&driver))
            va310->AddMultiKzNode();
    };

    // ---- equations: one list, numbers of 3 digits, 17 devices, read slot by slot
    r.equations.normalAndGasLists = false;
    r.equations.numberDigits = 3;
    r.equations.maxDevices = 17;
    r.equations.openingRecord = true;
    r.equations.compare = true;
    r.equations.uploadSlots = kEquationSlots;
    // A gas equation goes down as a gas formula: the panel keeps those apart.
    r.equations.gasSlotsApart = true;
    // A slot read empty ends the walk; one the panel holds malformed, where the project has no
    // equation, makes no row (its line is written) and the walk goes on.
    r.equations.uploadAllListsEmptySlots = false;
    r.equations.oneListRefusesGas = true;
    r.equations.gasTermsHoldAmpersand = false;
    // The editor's new row is made current; a row emptied by "deletedevice" keeps no delay.
    r.equations.insertedRowCurrent = true;
    r.equations.emptiedDelayReadsZero = false;

    // ---- broadcast and telephone panes: the save shows the telephone's label and counts 0..89 on both
    r.broadCastSave = FamilyCommandRules::BroadCastSave { .statusLabel = QStringLiteral(" 消防电话设备:"),
        .countsAfterKey = false };

    // ---- whole controller
    r.wholeDownload.highestAddress = kHighestSentAddress;
    r.wholeDownload.deviceFailureLine = [](const ClsDevInfo& device) {
        return QStringLiteral("下载出错: 设备 ") + device.DeviceNumber() + QStringLiteral("-") + device.Description();
    };
    r.wholeDownload.successLine = QStringLiteral("下载  控制器成功");
    r.wholeDownload.steps = Va310WholeTransfers::DownloadSteps();
    r.wholeUpload.closingLine = QStringLiteral("上传 控制器成功");
    r.wholeUpload.oneListEquationWord = QStringLiteral("联动公式");
    r.wholeUpload.steps = Va310WholeTransfers::UploadSteps();
    // A key of a created panel is named as the keys of a known panel are: "消防广播盘 1键5".
    r.wholeUpload.broadCastKeyFailureLine = [](const QString& kind, int, int panel, int key) {
        return QStringLiteral("上传出错: ") + kind + QStringLiteral("盘 ") + QString::number(panel)
            + QStringLiteral("键") + QString::number(key);
    };
    r.handKeyView = &Va310ViewRules::Get();
    return r;
}

const FamilyCommandRules& Va310CommandRules::Get()
{
    static const FamilyCommandRules rules = Make();
    return rules;
}
