// What the whole-controller download and upload (WholeDownload, WholeUpload) take from a family: the
// question, what a failed item ends, the texts that differ, the kinds and their order. Every default is
// the 740 family's value.
//
// Both end with a closing line: the family's line when every item went through, otherwise
// "下载 控制器完成，N 项出错" / "上传 控制器完成，N 项出错" with the number of items that failed. A panel
// that leaves more items than `unansweredItemsTolerated` unanswered in a row stops the transfer with a
// line that says so and how far it got (UnansweredItems).
#pragma once

#include "UnansweredItems.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class ClsDevInfo;
class WholeDownload;
class WholeUpload;

struct WholeDownloadRules {
    // What a failed item ends besides writing its line.
    enum class AfterFailure {
        NextItem, // nothing: the next item follows
        Group, // the rest of its group: a device's loop, a key's panel
        Kind, // the rest of its kind (an equation: the equations that follow)
    };

    // The download question (g_strDownloadPrompt) after the link opens.
    bool askDownload = true;
    AfterFailure devices = AfterFailure::NextItem;
    AfterFailure equations = AfterFailure::NextItem;
    AfterFailure handKeys = AfterFailure::NextItem;
    AfterFailure multiKzs = AfterFailure::NextItem;
    AfterFailure broadCasts = AfterFailure::NextItem;
    // Whether these kinds show the status text after each item (multi-line and broadcast always do).
    bool deviceStatus = true;
    bool equationStatus = true;
    bool handKeyStatus = true;
    // Devices above this address are passed over: not sent, not counted (0: none).
    int highestAddress = 0;
    // The failure line of a device; empty: "下载出错: 提示 " DeviceNumber "-" Description.
    std::function<QString(const ClsDevInfo& device)> deviceFailureLine;
    // The words between the loop number and the panel number of a multi-line point's texts.
    QString multiKzPanelWord = QStringLiteral(" 中多线制 ");
    // The panels go loop by loop, each loop's hand-key, multi-line and broadcast/telephone panels
    // together (true); false: the hand-key panels of every loop, then the multi-line panels of every
    // loop, then the broadcast/telephone panels of every loop.
    bool panelsLoopByLoop = true;
    // An equation list the project holds empty is not sent (the record that would open it empty may
    // clear more on the panel than the list): the panel's first formula of that list is read instead,
    // and one it holds is named as kept beyond the project, with no success line after it. A slot read
    // empty or a read that fails writes nothing. False: the family names what its panel keeps otherwise.
    bool namesFormulasOfEmptyList = true;
    // No record takes a hand-key or multi-line panel off the panel: one deleted from the project stays
    // there (only a loop's last panel can be deleted). After the panels, the places after each loop's
    // last panel of the two kinds are asked for their first keys or points (PanelPlaceProbe), up to the
    // first place that holds nothing, and each that holds a device is named as kept beyond the project,
    // with no success line after it. False: the family names what its panel keeps otherwise, or its
    // link carries no such panel.
    bool namesKeptPanels = true;
    // The line after a download in which every item went through; nullopt: none.
    std::optional<QString> successLine = QStringLiteral("下载 控制器成功");
    // Items the panel may leave unanswered in a row; the next one stops the download (0: never stops).
    int unansweredItemsTolerated = UnansweredItems::kDefaultTolerated;
    // The kinds in the order they are sent; empty: devices, equations, then the hand-key, multi-line and
    // broadcast/telephone panels (panelsLoopByLoop). A step answers false when the command has ended.
    std::vector<std::function<bool(WholeDownload& download)>> steps;
};

struct WholeUploadRules {
    // Whether the panel's totals decide what is read (loops created up to its loop total, panels tried,
    // equations 1..n read); false: only the items the project holds are read again.
    bool useTotals = true;
    // Without the totals, a device walked is not registered by its read, whether the read succeeded or
    // not; an address the panel answers empty still unregisters its device.
    bool knownDevicesNotRegisteredByRead = false;
    // (Without the totals, a failed device, equation or hand key ends the command at once, after its
    // failure line, when the family's FamilyCommandRules::uploadFailureEndsCommand says so.)
    // Panels tried on each loop when the totals are known.
    int broadCastPanelsPerLoop = 2;
    int multiKzPanelsPerLoop = 4;
    // Whether the first three keys of a created broadcast or telephone panel answered empty show that the
    // loop has no such panel (false: the link answers a free key as it answers a key of no panel, a batch
    // link reading both from its copy as "no device"; every key is read and the panel is kept when one
    // key names a device).
    bool broadCastEmptyKeysShowNoPanel = true;
    // The closing line when every item was read (after failed items: WholeUpload::FailedItemsLine). An
    // upload that read no item at all writes WholeUpload::kNothingReadLine instead.
    QString closingLine = QStringLiteral("上传 控制器完成");
    // Items the panel may leave unanswered in a row; the next one stops the upload (0: never stops).
    int unansweredItemsTolerated = UnansweredItems::kDefaultTolerated;
    // A created multi-line panel is kept when its first point was read (true), or when any of its 14
    // points was (false).
    bool multiKzPanelNeedsFirstPoint = true;
    // A created multi-line panel's read writes its status text after each point read.
    bool multiKzPanelStatus = true;
    // The failure line of a key of a broadcast or telephone panel the upload creates, from the panel's
    // kind word ("消防广播", "消防电话"), loop, panel and key; empty:
    // "上传出错: " kind " " key " 在回路 " loop " 中" kind "盘 " panel.
    std::function<QString(const QString& kind, int loop, int panel, int key)> broadCastKeyFailureLine;
    // The word that names the equations of a one-list family in the equation stage's failure lines
    // and status text ("上传出错: " word " " number, " " word ":").
    QString oneListEquationWord = QStringLiteral("一般联动公式");
    // Without the totals, the formula type the equations of a one-list family are read with (0 normal,
    // 1 gas).
    int knownOneListFormulaType = 0;
    // Without the totals, the multi-line panels the project holds are read again too.
    bool readKnownMultiKzs = false;
    // The kinds in the order they are read (between the link's opening and closing, before the
    // closing line); empty: the standard order above. A step answers false when the command has ended.
    std::vector<std::function<bool(WholeUpload& upload)>> steps;
};
