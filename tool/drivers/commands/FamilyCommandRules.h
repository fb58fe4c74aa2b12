// What the pane commands of the base take from a controller's family: the way rows are transferred,
// the rules of the device pane (unregistered devices, the panel address, duplicate checks, the save),
// the limits of the zone, loop and controller commands and the texts that differ between families. A
// family fills one instance, made once, and gives it to its driver (ClsControlInfoDriver::
// SetCommandRules); the commands read it through ClsControlInfoDriver::CommandRules(). Every default
// is the 740 family's value.
#pragma once

#include "EquationRules.h"
#include "DeviceTypeNames.h"
#include "RecordCollections.h"
#include "RowTransferLoop.h"
#include "WholeTransferRules.h"

#include <QString>
#include <functional>
#include <optional>
#include <utility>

class ClsControlInfo;
struct FamilyViewRules;
class ClsControlInfoDriver;
class ClsDevInfo;
class ClsKeyInfo;
class ClsLoopInfo;
class ClsMultiKz;
namespace ui
{
class FlexGrid;
}

struct FamilyCommandRules {
    // ---- Row transfers of one pane (device, hand-key and multi-line panes) ----
    struct RowTransfers {
        // The download question (g_strDownloadPrompt) before the first row of a download.
        bool askDownload = true;
        // Whether a failed item ends the loop (the normal end follows), per operation and form;
        // empty: the loop goes on with the next row.
        std::function<bool(RowTransfer::Op, RowTransfer::Mode)> failureStops;
        // The selected-rows form writes the status text after each row.
        bool statusInSelectedMode = true;
        // Closing line after the operation word, per form; nullopt: the pane writes none.
        std::optional<QString> successSelected;
        std::optional<QString> successAll;
        // Whether the family's upload-failure rule (uploadFailureEndsCommand) applies to this pane.
        bool uploadFailureMayEnd = true;
        // The selected-rows download asks the question a second time after a Yes (a No to either ends
        // the command).
        bool askDownloadTwiceSelected = false;
        // The multi-line pane is shown again after a selected-rows transfer that ended normally (false:
        // the rows keep their cells and marks as the transfer left them).
        bool showPaneAfterSelected = true;

        // The defaults with these closing lines.
        static RowTransfers Closing(QString selected, QString all)
        {
            RowTransfers pane;
            pane.successSelected = std::move(selected);
            pane.successAll = std::move(all);
            return pane;
        }
    };

    RowTransfers deviceTransfers = RowTransfers::Closing(QStringLiteral("设备成功"), QStringLiteral(" 设备成功"));
    RowTransfers handKeyTransfers
        = RowTransfers::Closing(QStringLiteral(" 手动盘成功"), QStringLiteral(" 手动盘成功"));
    RowTransfers multiKzTransfers
        = RowTransfers::Closing(QStringLiteral(" 多线制成功"), QStringLiteral(" 多线制成功"));

    // The line of a family whose panel link carries no hand keys: the hand-key pane's transfers and the
    // whole controller's download and upload write it once and send no key (nullopt: keys are sent).
    std::optional<QString> handKeysNotCarried;
    // Hand-key pane: the failure line of a key (empty: "下载出错: 手动键 " KeyNum / "上传出错: 手动键 " ID,
    // " - ", description), and a check before "save" and "downloadall" that ends the command when it
    // answers false (empty: none).
    std::function<QString(RowTransfer::Op, RowTransfer::Mode, const ClsKeyInfo& key)> handKeyFailureLine;
    std::function<bool(ClsControlInfoDriver& driver)> handKeyCheck;
    // A family whose keys are one flat list (no panels): the pane's "refresh" and "save", and the
    // write-back after a key's successful upload (the bound device's binding and the row's cells);
    // empty: the panel's own.
    std::function<void(ClsControlInfoDriver& driver, ui::FlexGrid& grid)> handKeyRefresh;
    std::function<void(ClsControlInfoDriver& driver)> handKeySave;
    // The loops whose devices the hand-key pane's save binds to its keys (unset: every loop); a loop whose
    // device grid offers no hand key takes none (a binding one of its devices holds is still released).
    std::function<bool(int loopNumber)> loopTakesHandKeys;
    std::function<void(ClsControlInfoDriver& driver, ui::FlexGrid& grid, int row, ClsKeyInfo& key)>
        handKeyAfterUpload;

    // Multi-line pane of a family with one panel on the controller: the panel the pane shows (empty:
    // the panel of g_curLoop that g_curNode names), and the questions of its duplicate check, which
    // then compares the points with the devices of every loop and with the other points of that panel
    // (empty: the per-loop texts).
    std::function<std::shared_ptr<MultiKzCollection>(ClsControlInfoDriver& driver)> multiKzPanel;
    std::function<QString(const ClsMultiKz& point, const ClsDevInfo& device)> multiKzDeviceQuestion;
    std::function<QString(const ClsMultiKz& point, const ClsMultiKz& other)> multiKzPointQuestion;

    // A failed upload ends the command at once when this answers true for the controller (the failed
    // item's line is written; the link, the progress and the status are left as they are); empty:
    // never.
    std::function<bool(const ClsControlInfo& controller)> uploadFailureEndsCommand;

    // ---- Device pane ----
    // What a download does with a device whose address is not registered on the panel.
    enum class UnregisteredDownload {
        // Selected rows: the loop stops silently at the first one; every row: counted, not sent.
        StopSelectedSkipAll,
        // Counted as sent without any panel traffic, in both forms.
        CountAsSent,
        // Sent like any other (the family's record decides).
        SendAll,
    };
    UnregisteredDownload unregisteredDownload = UnregisteredDownload::StopSelectedSkipAll;
    // The family's own steps of the device transfers (a bound key sent after its device, the keys
    // saved before the first upload ...): adjusts the device pane's policy; empty: none.
    std::function<void(ClsControlInfoDriver& driver, RowTransfer::Policy<ClsDevInfo>& policy)>
        deviceTransferSteps;
    // The controller address device downloads send (the pane's and the whole controller's); nullopt:
    // the current controller's ID. Reads always ask the controller's own address.
    std::optional<int> deviceAddress;

    // Duplicate device codes ("check" and the first pass of "save").
    enum class DuplicateUse { Check, Save };
    // Which pairs by code (CodePairing: two different devices with the same code and type, neither at
    // the free code) the check reports (a: a device of the loop on show, b: any device of the
    // controller); empty: each pair once, within a's loop when b's address is the higher.
    std::function<bool(const ClsDevInfo& a, const ClsDevInfo& b, DuplicateUse use)> reportsPair;
    // How a duplicate is put to the user.
    enum class DuplicateQuestion {
        // Yes/No/Cancel within the loop (check) or always (save); Cancel goes on like Yes, and in a
        // save asks no more in that run. Yes/No otherwise.
        CancelAsksNoMore,
        // Yes/No always.
        YesNo,
        // Save: Yes/No/Cancel within the loop, Cancel going on like Yes; Yes/No otherwise.
        CancelGoesOnInSave,
        // Check: an OK box that reports the pair, and the check goes on; save: Yes/No.
        ReportInCheck,
    };
    DuplicateQuestion duplicateQuestion = DuplicateQuestion::CancelAsksNoMore;
    // The text of the question (unset, or an empty text: "在回路" a.loop "中第" a.onecode "行的设备:" a.code
    // "与在回路" b.loop "中第" b.onecode "行的设备相同，继续吗?").
    std::function<QString(const ClsDevInfo& a, const ClsDevInfo& b, DuplicateUse use)> duplicateText;
    // The box after a check that found no duplicate.
    QString checkCorrectText = QStringLiteral("检查正确");
    // The broadcast and telephone panes' "save": the status label both panes show and whether they
    // count a key before showing it (1..90) or after (0..89); nullopt: each pane's own.
    struct BroadCastSave {
        QString statusLabel;
        bool countsAfterKey = false;
    };
    std::optional<BroadCastSave> broadCastSave;
    // The title of the "检测正常" box of the multi-line and broadcast/telephone checks; a null text
    // gives the box no title of its own (the program's title shows).
    QString checkClearTitle = QStringLiteral("提示");
    // The question before the device pane's "refresh".
    QString deviceRefreshQuestion = QStringLiteral("确定吗？");
    // The check also asks about two devices of the loop with different codes that name the same key,
    // each pair right after its duplicate report (Yes: the second device loses its key, an edit the
    // next save writes; No: the check ends).
    bool checkAsksSharedHandKeys = false;
    // That question also pairs two devices with one code but different types (false: devices with
    // one code never pair), and a Yes to it counts as a finding: no all-clear box follows.
    bool sharedKeysCompareTypes = false;
    bool sharedKeyYesIsFinding = false;

    // The device pane's save after the duplicate pass: the check of devices sharing a hand key, the
    // bound keys brought up to date, and the hand-key panels of the loop saved.
    bool saveChecksSharedHandKeys = true;
    // The save's shared-key question is the check's: devices of the loop on show with different codes
    // naming one key number (false: devices of every loop bound to the same loop, panel and key).
    bool saveSharedKeysAsCheck = false;
    // The save asks the check's shared-key question of each pair right after that pair's duplicate
    // question, in the one scan, so also before a controller never stored is saved whole (false: in a
    // pass of its own after the duplicate pass, only for a stored controller).
    bool saveSharedKeysPerPair = false;
    // The key a device names is written right after the device where a binding act changed it (false:
    // the family's key pass writes it).
    bool saveSyncsBoundKeys = true;
    // A bound key brought up to date also takes the device's description when its own is empty
    // (false: the key keeps its description).
    bool saveSyncCopiesDescription = true;
    bool saveWritesPanelKeys = true;
    // The family's own hand-key pass of the device save, after the loop's devices (empty: none).
    std::function<void(ClsControlInfoDriver& driver, ClsLoopInfo& loop)> saveKeyPass;
    // The controller's whole save runs saveKeyPass over the first loop after the keys.
    bool wholeSaveRunsKeyPass = false;

    // ---- Broadcast and telephone panes ----
    // The panes' toolbars run their commands in the command frame (false: the family has no such panes
    // and a click of those toolbars returns at once, without the frame).
    bool panelToolbarCommands = true;
    // "check": the progress bar counts the keys of the loop's panels (90 a panel, one step a key);
    // false: the panels (one step a panel).
    bool broadCastCheckCountsKeys = false;
    // "save" of the telephone pane runs the duplicate check first, as the broadcast pane's does.
    bool telephoneSaveChecks = true;
    // "save": both panes count every key alike, "if n < 90, n = n + 1" before the key's status text
    // (1..90); false: each kind's own counter (BroadCastPaneKind::saveCountsAfterKey).
    bool panelSaveCountsAlike = false;

    // ---- Zone pane, controller page ----
    // Zones a controller holds at most ("new"/"add" of the zone pane), and the box past it.
    int maxZones = 256;
    QString tooManyZonesText = QStringLiteral("最大分区数位255");
    // The box for a start zone that is not a number (an empty one or one with a "." always gets
    // "无效的起始分区号").
    QString startZoneNotNumberText = QStringLiteral("无效的起始分区号");
    // The name a loop renamed to nothing on the loop bar gets, followed by its number.
    QString loopDefaultName = QStringLiteral("回路 ");
    // The loop bar's "modify" flags every device of the loop modified and rewrites their grid cells
    // (false: the devices and the grid stay as they are and the loop itself is flagged modified).
    bool loopRenameFlagsDevices = true;
    // Runs right before "save" of the controller page writes the controller (empty: nothing).
    std::function<void(ClsControlInfoDriver& driver)> beforeControllerSave;
    // Controller addresses the controller page accepts.
    int minControllerAddress = 1;
    int maxControllerAddress = 255;
    // The controller type after the page's standard choice ("旧国标", "新国标", ...); empty: the
    // type stays.
    std::function<int(const QString& standard, int controllerType)> typeForStandard;
    // A save that switched the controller to the newer standard locks the page's choice at once, as
    // the page does when it shows such a controller (false: the choice can be switched back until the
    // page is shown again).
    bool standardSwitchLocksChoice = false;

    // The catalogue of the family's device types (the hand-key pane's type cells).
    DeviceCatalogue catalogue = DeviceCatalogue::Low;
    // The view rules the family's hand-key pane is built by, for the steps that rewrite its type cells
    // (nullptr: the shared row writers name them).
    const FamilyViewRules* handKeyView = nullptr;

    // ---- Editing: equations, whole download and upload, stored items ----
    // (The stored items' rules are the driver's StoredItemRules: the reader runs before any command.)
    EquationRules equations;
    // The equation list's row transfers (its "uploadall" writes successAll too).
    RowTransfers equationTransfers
        = RowTransfers::Closing(QStringLiteral(" 联动公式成功"), QStringLiteral(" 联动公式成功"));
    WholeDownloadRules wholeDownload;
    WholeUploadRules wholeUpload;
};

// Gives a pane's row-transfer policy the family's rules for that pane (`pane`, one of the RowTransfers
// of `rules`) on `controller`.
template <typename Item>
void ApplyRowTransferRules(RowTransfer::Policy<Item>& p, const FamilyCommandRules& rules,
    const FamilyCommandRules::RowTransfers& pane, const ClsControlInfo& controller)
{
    p.askDownload = pane.askDownload;
    p.askDownloadTwiceSelected = pane.askDownloadTwiceSelected;
    p.failureStops = pane.failureStops;
    p.statusInSelectedMode = pane.statusInSelectedMode;
    p.successSelected = pane.successSelected;
    p.successAll = pane.successAll;
    if (rules.uploadFailureEndsCommand && pane.uploadFailureMayEnd)
        p.failureEndsCommand = [&rules, &controller](RowTransfer::Op op) {
            return op == RowTransfer::Op::Upload && rules.uploadFailureEndsCommand(controller);
        };
}
