// The whole-controller upload (toolbar "TLBControllerInfor", key "upload"): the controller's definition
// is read back from its panel into the project in memory. When the panel reports its totals (and the
// family's WholeUploadRules use them), the loops up to its loop total (the number of loops it has) are
// created where missing, every device of every loop is read, each loop's broadcast/telephone and multi-line
// panels are tried (as many as the rules say, and only the kinds the loops of the controller's type hold: the
// panels a loop holds have their keys read again in place, those it lacks are made from what the panel
// has), and the equations 1..n are read by number (normal and gas, or the one list). Otherwise the devices,
// equations, hand keys and broadcast/telephone keys the project holds are read again in place. Nothing is
// deleted. What is read stays in the project in memory, marked modified, until the controller is saved. Runs
// inside the toolbar command frame.
//
// A key or point the project holds free (no device on it), or an address where it registers no
// device, that the panel answers empty agrees with the project: it takes nothing, has no line and is no
// failed item (EmptyAnswer); any other empty answer is a failed read of that item.
// A record takes what was read only when its read succeeded and no cancel came during it: a device
// becomes registered only by a read that names a device (and only where its family's device record
// registers on upload); a failed read leaves it as it was; without the totals the family may keep
// every registration as it was. An equation that could not be read, or was read empty, neither joins
// its list nor replaces the text of the entry of its number.
//
// The upload ends with its closing line, which after failed items says how many (FailedItemsLine); an
// upload that read no item at all says so instead (kNothingReadLine). A panel that stops answering
// (more items unanswered in a row than the family tolerates) ends the upload at that item with a line
// that says so and how many items were read; what was read before stays.
#pragma once

#include "EmptyAnswer.h"
#include "KeyReadings.h"
#include "WholeTransferRules.h"

#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class ClsControlInfoDriver;
class ClsDevInfo;
class ClsLoopInfo;
struct PanelContext;

class WholeUpload
{
public:
    static constexpr int kMaxLoops = 99;
    static constexpr int kPointsPerMultiKzPanel = 14;
    // The type a created multi-line point holds until it is read.
    static constexpr int kUnreadPointType = 99;
    // The line of an upload that read no item from the panel.
    static inline const QString kNothingReadLine = QStringLiteral("上传出错: 没有从控制器读到任何定义");
    // The end of an upload whose hand keys the link does not carry: read without them, no success claimed.
    static inline const QString kEndedWithoutKeysLine = QStringLiteral("上传 控制器完成，手动盘未上传");
    // The closing line of an upload in which `failed` items could not be read.
    static QString FailedItemsLine(int failed);
    // The line of panels of kind `word` ("多线制盘", "消防广播/电话盘") that the panel holds on loop `loop`
    // and the controller's type keeps none of: left unread.
    static QString PanelsNotKeptLine(int loop, const QString& word);
    // The end of an upload that left such panels unread (`words`, the kinds): no success claimed.
    static QString EndedWithoutPanelsLine(const QStringList& words);

    explicit WholeUpload(ClsControlInfoDriver& driver);

    void Run();

    // Creates the loops 1..count the controller lacks (looked up by number), each with its device slots as
    // unregistered device records, and adds them to the controller at their number's place among its
    // loops and, under the controller's node, to the tree (the loop menu's commands that give a new
    // controller's first loop its first panels are refused while the upload runs: the upload reads the
    // panels the panel holds). At 99 loops:
    // "系统最大回路数为99" and no further loop; the loops it holds never bring the box. The loops left unmade
    // are named in one line ("上传出错: 回路 100 至 120 未建立和上传，系统最大回路数为99") and each counts
    // as a failed item. A loop numbered
    // below the controller's first loop is not made where that loop holds what the family hangs on its
    // first loop (the broadcast/telephone panels, the devices a flat key list names): it would take them
    // over. Each such loop has its failure line and counts as a failed item.
    void CreateUploadLoops(int count);
    // The code of a device record created for (loop, address): the controller digit (the panel address,
    // 9 above 9), the loop in two digits and the address in three.
    static QString PlaceholderDeviceNumber(int controllerAddress, int loop, int address);
    // The loops up to the panel's loop total, when the panel reports its totals (false: it did not).
    bool CreatePanelLoops();
    // The walk over the loops the panel reports reads each device with ClsDevInfo::UploadFromPanelWalk:
    // a device the project has never stored (a new controller's or loop's slot) is registered only by
    // default; a read that gives its definition registers it, and the panel's answer that its address
    // holds no device unregisters it. A read that got no answer, and every device the walk does not
    // reach (a cancel, a panel that stopped answering), keep the registration as it was.
    // A device the walk passes over at an address the panel never holds: one the project has never
    // stored is no registered device.
    static void PassOverDevice(ClsDevInfo& device);
    // Multi-line panel `panel` of `loop`, answering whether the next panel number is to be tried. A
    // panel the loop holds has its points read in place (heldPanelKeys, with the lines of a created
    // panel's points) and stays whatever they answer: true, unless the command has ended.
    // A panel the loop lacks is created: true when it was read; false (the panel removed again) when the
    // panel answers that it has no such panel - its first point empty (or, where the rules do not need
    // the first point, every point empty). A point whose read got no answer or a bad one has its line
    // and counts as a failed item; the panel stays when another point of it was read (false when its
    // first point was needed and not read: the next numbers are not tried), and is removed again, with
    // false, when no point of it was read. False also when the panel stopped answering, and on a cancel
    // (the command has ended either way; the points read before a cancel are kept). The empty panel
    // that a loop created by this command got with its creation is read like a new one, and kept.
    bool UploadMultiKzPanel(ClsLoopInfo& loop, int panel, const PanelContext& link);
    // Broadcast or telephone panel `panel` of `loop`, answering whether the next panel number is to be
    // tried. A panel the loop holds has its keys read in place as a multi-line panel's points are: true,
    // unless the command has ended. A panel the loop lacks (also an empty place before a panel it holds)
    // is created
    // (BroadCastPanes::UploadBroadCastPanel): true when a key of it was read; false when the panel
    // answers that it has no such panel (its first three keys empty), when no key of it could be read
    // (the panel is not kept, and the numbers after it are not tried: nothing tells whether the panel
    // has them), on a cancel (the keys read before it are kept), and when the panel stopped answering
    // (the command has ended: Stopped).
    // Each key whose read failed without the panel answering it empty has its line
    // (WholeUploadRules::broadCastKeyFailureLine) and counts as a failed item.
    bool UploadBroadCastPanel(ClsLoopInfo& loop, int panel);
    // The panel stopped answering: the command has ended with the line that says so.
    bool Stopped() const { return m_stopped; }

    // ---- for a family's own steps (WholeUploadRules::steps, while Run is running)
    // One item as the standard kinds read it (false: the command has ended on cancel). When the read
    // failed and `endsGroup` answers true (asked once the failure line is written), the item ends its
    // group (a panel) and takes no progress step.
    bool Item(const std::function<bool()>& read, const std::function<void()>& onRead, const QString& failure,
        const QString& label, const QString& tail = QString(), const std::function<bool()>& endsGroup = {})
    {
        return item(read, onRead, failure, label, tail, endsGroup);
    }
    // The read of a record the project holds, in place (its Upload), as an item's read: a key or point
    // the project holds free that the panel answers empty agrees with it and counts as read
    // (EmptyAnswer); any other empty answer is a failure of that item alone, never the family's end of
    // the command.
    template <typename Record> bool Read(Record& record)
    {
        const bool ok = record.Upload(*m_link);
        if constexpr (requires { EmptyAnswer::Agrees(record); }) {
            m_answeredEmpty = !ok && record.AnsweredEmpty();
            return ok || EmptyAnswer::Agrees(record);
        }
        return ok;
    }
    // The read of a device in place (its Upload, or with `panelWalk` its UploadFromPanelWalk) as an
    // item's read, by the same rule: an address the project registers no device at that the panel
    // answers with its empty slot agrees with it.
    bool ReadDevice(ClsDevInfo& device, bool panelWalk);
    // Whether the read of the last item failed.
    bool LastFailed() const { return m_lastFailed; }
    void BeginStage(int max) { beginStage(max); }
    // The stage's item counter stops at `cap` (progress and status no further), whatever the maximum.
    void CapCount(int cap) { m_countCap = cap; }
    void EndStage() { endStage(); }
    ClsControlInfoDriver& Driver() { return m_driver; }
    const PanelContext& Link() const { return *m_link; }
    // The equations 1..total of the controller's one list, read by number (a read one replaces the
    // text of the entry at its number or joins the list there). Where the panel keeps gas formulas
    // apart, the formulas of the kind `gas` chooses, each given to the list's equation of that kind
    // and place; `untilEmpty`: the first empty slot or failed read ends the walk.
    bool OneListEquations(int total, bool gas = false, bool untilEmpty = false)
    {
        return panelEquations(gas, true, total, *m_link, untilEmpty);
    }

private:
    // One item: the cancel test, the read, its failure line (none when empty), `onRead` after a read
    // that succeeded without a cancel coming during it, the progress and (with a label) the status of
    // the stage. False when the command has ended on cancel.
    bool item(const std::function<bool()>& read, const std::function<void()>& onRead, const QString& failure,
        const QString& label, const QString& tail = QString(), const std::function<bool()>& endsGroup = {});
    // A cancel was asked for: the command ends with the cancel line (true). False when none was.
    bool endsOnCancel();
    void beginStage(int max);
    void endStage();
    // A loop CreateUploadLoops added moves to its number's place among the controller's loops.
    void placeByNumber(const std::shared_ptr<ClsLoopInfo>& loop);
    bool devices(bool withPanels, const PanelContext& link);
    // Where the family's loops keep panels but those of the controller's type keep none (the older
    // standard), whether the panel holds such panels on `loop` all the same: panel 1 of each kind is read
    // into records kept nowhere until a key answers with what it holds, and a kind found has its line
    // (once a command). Keys answered empty end the looking where they show an upload that keeps the
    // panels that the loop has none (the family's rules); a key not answered ends it. False when the
    // command has ended on cancel.
    bool lookForPanelsNotKept(ClsLoopInfo& loop);
    // Whether the project holds a broadcast or telephone panel of `loop` after place `panelNumber`.
    static bool holdsPanelAfter(ClsLoopInfo& loop, int panelNumber);
    // A new multi-line point of panel `panelNumber` on the loop, not yet read (its type says so).
    std::shared_ptr<ClsMultiKz> unreadPoint(int loopNumber, int panelNumber, int keyNumber) const;
    // The equations 1..total of a list (normal, gas, or with `oneList` the controller's one list; where
    // the panel keeps gas formulas apart, the one list's formulas of the kind `gas` chooses).
    // `untilEmpty`: the first empty slot or failed read ends the walk.
    bool panelEquations(bool gas, bool oneList, int total, const PanelContext& link, bool untilEmpty = false);
    bool knownEquations(bool gas, bool oneList, const PanelContext& link);
    // The closing line, or the line of an upload that read nothing.
    void writeClosingLine();
    // The panel stopped answering at the item of `failure`: the link closed and the line that says so.
    void stopUnanswered(const QString& failure);
    // A point of a panel this command creates, once its read ended (the panel's read shows its own
    // progress and status): a point read counts as read; one whose empty answer `agrees` with the free
    // point it is (EmptyAnswer) holds nothing and is no failure; any other writes `failure` and counts
    // as failed. Each goes to the run of unanswered items: false when the panel has stopped answering
    // (the command has ended).
    bool createdPanelPoint(bool read, bool agrees, const QString& failure, const PanelContext& link);
    const WholeUploadRules& rules() const;
    bool knownPanels(ClsLoopInfo& loop);
    // The multi-line points of the loop's panels, 14 a panel.
    bool knownMultiKzs(ClsLoopInfo& loop);
    // What the item step is told of one key of a panel the project holds.
    struct HeldKey {
        QString failure; // the line of a read that failed (none when empty)
        QString label; // the status label (none when empty)
    };
    // The keys of a panel the project holds, each read in place (Read) through the item step, in a
    // stage of `max` items of its own: a key whose read fails keeps what it held, has its failure line
    // and counts as failed; the panel stays, whatever its keys answered. `describe(key)` answers the
    // key's HeldKey. `onRead(key)`, where given, runs after each key the panel answered with what it
    // holds (not after an empty answer that agrees with a free key). False when the command has ended.
    template <typename Panel, typename Describe, typename OnRead = std::nullptr_t>
    bool heldPanelKeys(const Panel& panel, int max, const QString& tail, Describe describe, OnRead onRead = nullptr);
    // The keys of broadcast/telephone panel `panelNumber` of `loop`, which the project holds as kind
    // `heldKind`, read in place (heldPanelKeys, `describe` naming each key). The panel is then of the kind
    // its first key read has: where that is the other kind, its free keys and its node take it
    // (BroadCastPanelReader::TakeKindOfFirstRead). False when the command has ended.
    template <typename Panel, typename Describe>
    bool heldBroadCastKeys(
        ClsLoopInfo& loop, int panelNumber, Panel& panel, int heldKind, const QString& tail, Describe describe);
    // Runs `read` (a stage of its own) inside the stage that is running, which then goes on where it
    // was. False when the command has ended.
    bool nestedStage(const std::function<bool()>& read);
    // The line of a broadcast or telephone key whose read failed, in the panel of that kind word.
    QString broadCastKeyFailure(const QString& kind, int loop, int panel, int key) const;

    ClsControlInfoDriver& m_driver;
    int m_count = 0;
    int m_max = 0;
    int m_countCap = 0; // 0: none
    // Items whose read failed in this command.
    int m_failed = 0;
    UnansweredItems m_unanswered;
    // The panel stopped answering: the command has ended.
    bool m_stopped = false;
    // The command has ended inside a step (the panel stopped answering, a cancel, the family's
    // upload-failure rule).
    bool m_ended = false;
    // Items read from the panel in this command.
    int m_itemsRead = 0;
    // The stage is one where the family's upload-failure rule may end the command.
    bool m_earlyEnd = false;
    // The family's line that its link carries no hand keys has been written in this command.
    bool m_keysRefusalWritten = false;
    // The hand keys read so far: a key a later reading leaves free gets its line.
    KeyReadings m_keyReadings;
    // The kinds of panel the panel holds that the controller's type keeps none of, in the order found.
    QStringList m_panelsNotKept;
    // The item's read failed because the panel answered it empty (its own failure, never the end of
    // the command); the read sets it.
    bool m_answeredEmpty = false;
    bool m_lastFailed = false;
    const PanelContext* m_link = nullptr;
    // The loops CreateUploadLoops made in this command.
    std::vector<const ClsLoopInfo*> m_createdLoops;
};
