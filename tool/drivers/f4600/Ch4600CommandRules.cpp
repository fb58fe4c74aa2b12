#include "Ch4600CommandRules.h"

#include "Ch4600EditingTables.h"
#include "ClsControlInfo.h"
#include "ClsDevInfo.h"
#include "ClsEquationInfo.h"

namespace
{
using C = ClsControlInfo;
using Op = RowTransfer::Op;
using Mode = RowTransfer::Mode;
using After = WholeDownloadRules::AfterFailure;

// The panel of the family takes device downloads on this controller address, whatever its own.
constexpr int kDeviceDownloadAddress = 1;
constexpr int kEquationNumberDigits = 4;
constexpr int kEquationDevices = 24;
constexpr int kMaxZones = 255;

FamilyCommandRules Make()
{
    FamilyCommandRules r;

    // Device pane: no question, no status in the selected-rows form, no closing line; the first
    // failure stops the walk.
    r.deviceTransfers = { .askDownload = false,
        .failureStops = [](Op, Mode) { return true; },
        .statusInSelectedMode = false,
        .successSelected = std::nullopt,
        .successAll = std::nullopt,
        .uploadFailureMayEnd = true,
        .askDownloadTwiceSelected = false };
    // Hand-key pane: as the device pane, but a failed read of a selected row goes on with the next.
    r.handKeyTransfers = { .askDownload = false,
        .failureStops = [](Op op, Mode mode) { return op != Op::Upload || mode == Mode::AllRows; },
        .statusInSelectedMode = false,
        .successSelected = std::nullopt,
        .successAll = std::nullopt,
        .uploadFailureMayEnd = true,
        .askDownloadTwiceSelected = false };
    // Multi-line pane: the question (twice for the selected rows), every failure goes on, the closing
    // line; no early end on a read; the pane is not shown again after the selected rows.
    r.multiKzTransfers = { .askDownload = true,
        .failureStops = {},
        .statusInSelectedMode = true,
        .successSelected = QStringLiteral(" 多线制成功"),
        .successAll = QStringLiteral(" 多线制成功"),
        .uploadFailureMayEnd = false,
        .askDownloadTwiceSelected = true,
        .showPaneAfterSelected = false };
    // Until the panel has once refused a read with its own code, a failed read usually means the cache
    // holds nothing (the user declined the server's read, and every further read would ask again): the
    // command ends after the item's line. The server answers a declined read as it answers a loop the
    // panel lacks, so the line is written in either case: a read that failed never ends unreported.
    r.uploadFailureEndsCommand = [](const ClsControlInfo& controller) { return !controller.BDownload; };

    r.unregisteredDownload = FamilyCommandRules::UnregisteredDownload::CountAsSent;
    r.deviceAddress = kDeviceDownloadAddress;
    r.duplicateQuestion = FamilyCommandRules::DuplicateQuestion::CancelGoesOnInSave;
    // The device save brings a bound key's code and type up to date and leaves its description.
    r.saveSyncCopiesDescription = false;
    // The multi-line and broadcast/telephone checks' "检测正常" box has no title of its own.
    r.checkClearTitle = QString();
    r.typeForStandard = &Ch4600CommandRules::TypeForStandard;
    // Broadcast and telephone panes: the check counts keys; the two saves count alike, and only the
    // broadcast save checks first.
    r.broadCastCheckCountsKeys = true;
    r.telephoneSaveChecks = false;
    r.panelSaveCountsAlike = true;
    // "new" refuses once the controller holds 255 zones.
    r.maxZones = kMaxZones;

    EquationRules& e = r.equations;
    e.normalAndGasLists = false;
    // The list's save stores every equation as a normal one, as the controller's save does.
    e.oneListSavedType = ClsEquationInfo::kNormalEquation;
    e.numberDigits = kEquationNumberDigits;
    e.maxDevices = kEquationDevices;
    e.openingRecord = false;
    e.compare = false;
    e.editorRowNumber = EquationRules::RowNumber::LeadingBlank;
    // An empty slot read by "uploadall" makes no row; a panel without equations (or without totals)
    // ends it without a line.
    e.uploadAllListsEmptySlots = false;
    e.uploadAllNothingLine = std::nullopt;
    // Equation list: no question, no status in the selected-rows form, no closing line.
    r.equationTransfers = { .askDownload = false,
        .failureStops = {},
        .statusInSelectedMode = false,
        .successSelected = std::nullopt,
        .successAll = std::nullopt,
        .uploadFailureMayEnd = true,
        .askDownloadTwiceSelected = false };

    WholeDownloadRules& d = r.wholeDownload;
    d.askDownload = false;
    d.devices = After::Group;
    d.equations = After::Kind;
    d.handKeys = After::Group;
    d.multiKzs = After::NextItem;
    d.broadCasts = After::NextItem;
    d.deviceStatus = false;
    d.equationStatus = false;
    d.handKeyStatus = false;
    d.deviceFailureLine = [](const ClsDevInfo& device) {
        return QStringLiteral("下载出错: 设备 ") + device.DeviceNumber() + QStringLiteral("-")
            + device.Description();
    };
    d.multiKzPanelWord = QStringLiteral(" 多线制盘 ");
    // Hand keys of every loop, then the multi-line keys of every loop, then the broadcast/telephone keys.
    d.panelsLoopByLoop = false;
    d.successLine = std::nullopt;
    // The panel's copy held by the link names the formulas and panels kept beyond the project
    // (HeldBeyondProject).
    d.namesFormulasOfEmptyList = false;
    d.namesKeptPanels = false;

    WholeUploadRules& u = r.wholeUpload;
    // Without the totals the walk reads what the project holds and registers none of it (an address
    // the panel answers empty still unregisters its device).
    u.knownDevicesNotRegisteredByRead = true;
    u.multiKzPanelNeedsFirstPoint = false;
    u.broadCastEmptyKeysShowNoPanel = false;
    // The created multi-line panels are read without a status text of their own.
    u.multiKzPanelStatus = false;
    // Without the totals the one list is read with formula type 1.
    u.knownOneListFormulaType = 1;
    u.readKnownMultiKzs = true;
    // Loops 63-66 show no hand key in their device grid: the key pane's save binds none of their devices.
    r.loopTakesHandKeys = &Ch4600EditingTables::HandKeyLoopListed;
    return r;
}
} // namespace

const FamilyCommandRules& Ch4600CommandRules::Get()
{
    static const FamilyCommandRules rules = Make();
    return rules;
}

int Ch4600CommandRules::TypeForStandard(const QString& standard, int controllerType)
{
    if (standard == QStringLiteral("新国标") && controllerType == C::kType4600)
        return C::kType4600New;
    if (standard == QStringLiteral("旧国标") && controllerType == C::kType4600New)
        return C::kType4600;
    return controllerType;
}
