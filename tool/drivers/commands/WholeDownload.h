// The whole-controller download (toolbar "TLBControllerInfor", key "download"): every definition the
// controller holds in memory goes to its panel in one command - by default the devices of all loops,
// the equations (normal then gas, or the one list), then loop by loop the hand-key, multi-line and
// broadcast/telephone panels (or, where the family's rules say so, the hand-key panels of every loop,
// then the multi-line panels of every loop, then the broadcast/telephone panels) - with progress, status text, cancel before every item and one line per
// failed item. Nothing in the project changes. Runs inside the toolbar command frame. It ends with its
// closing line: the family's success line, or after failed items the line that says how many
// (FailedItemsLine); a panel that stops answering ends it early with a line that says so. Where it names
// formulas the panel keeps of a list the project holds empty, or panels the panel keeps that the project
// has deleted, it claims no success.
//
// The family's WholeDownloadRules say whether the question is asked, what a failed item ends, the texts
// that differ and (with its own steps) the kinds and their order; a family step sends its items through
// Item() like the standard kinds do.
#pragma once

#include "WholeTransferRules.h"

#include <QString>
#include <functional>
#include <memory>

class ClsControlInfoDriver;
class ClsLoopInfo;
class CurrentPanelContext;
struct PanelContext;

class WholeDownload
{
public:
    explicit WholeDownload(ClsControlInfoDriver& driver);
    ~WholeDownload();

    void Run();

    // The closing line of a download in which `failed` items did not go through.
    static QString FailedItemsLine(int failed);

    // ---- for the standard kinds and a family's own steps (while Run is running)
    // One item: the cancel test (false: the command has ended on cancel), the transfer, its failure
    // line (none when empty) and the progress and (with a label) the status of the phase. False also
    // when the item was one more than the panel may leave unanswered in a row: the link is closed and
    // the line says that the panel stopped answering and how many items went through.
    bool Item(const std::function<bool()>& transfer, const QString& failure, const QString& label,
        const QString& tail = QString());
    // Whether the transfer of the last item failed.
    bool LastFailed() const { return m_lastFailed; }
    // Starts a phase of `max` items / ends it (progress and status cleared).
    void BeginPhase(int max);
    void EndPhase();
    ClsControlInfoDriver& Driver() { return m_driver; }
    const PanelContext& Link() const;
    const WholeDownloadRules& Rules() const;

    // The standard kinds; false when the command has ended.
    bool Devices();
    bool Equations();
    bool Panels(); // hand-key, multi-line and broadcast/telephone panels, in the family's order

    // Writes the line naming an item the panel keeps beyond the project (HeldBeyondProject::Line); the
    // download then claims no success.
    void NameKept(const QString& item);

private:
    bool equationList(bool gas, bool oneList);
    // For a list the project holds empty: names the formulas of its kind the panel still holds.
    void nameKeptFormulas(bool gas, bool oneList);
    // One kind of panel of one loop; false when the command has ended.
    bool handKeyPanels(ClsLoopInfo& loop);
    bool multiKzPanels(ClsLoopInfo& loop);
    bool broadCastPanels(ClsLoopInfo& loop);
    // Names the hand-key and multi-line panels the panel keeps after the loop's last panels (the
    // family's namesKeptPanels); false when the command has ended on a cancel.
    bool nameKeptPanels(ClsLoopInfo& loop);

    ClsControlInfoDriver& m_driver;
    std::unique_ptr<CurrentPanelContext> m_link;
    // Items that failed / went through in this command.
    int m_failed = 0;
    int m_itemsSent = 0;
    UnansweredItems m_unanswered;
    bool m_lastFailed = false;
    // The family's line that its link carries no hand keys has been written in this command.
    bool m_keysRefusalWritten = false;
    // A line has named what the panel keeps beyond the project: no success is claimed.
    bool m_keptNamed = false;
    int m_count = 0;
    int m_max = 0;
};
