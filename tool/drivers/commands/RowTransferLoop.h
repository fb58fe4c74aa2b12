// The row transfer loop: how a pane compares, downloads or uploads the items its grid shows, row by
// row, through the panel link, with progress, status text, cancel, one line per failed item and a
// closing success line. Every family's panes use it; where panes and families differ the pane gives a
// RowTransferPolicy.
//
// Modes: SelectedRows serves "download"/"upload" over the grid's selection (Row .. RowSel, either
// way, progress maximum |Row - RowSel| + 1); AllRows serves "compareall"/"downloadall"/"uploadall"
// over the policy's all-rows range and maximum.
//
// Run (inside the command frame):
//  1. all-ok set; AllRows: TopRow 1;
//  2. the link is opened (CommandLink::Open); when it does not open the progress is reset and the
//     command ends (the client has said why) - no row is tried;
//  3. the range and the progress maximum are taken, the counter set to 0;
//  4. download only, when the policy asks: g_strDownloadPrompt (Yes/No, "提示"), in the selected-rows
//     form twice when the policy says so; No ends the command and leaves the link open;
//  5. each row i from first to last (step +1 when last > first, else -1):
//     - the row becomes current and is marked (unless the policy marks after the transfer or never, or
//       leaves that row unmarked),
//     - g_bCancel: EndCancelledOperation (flag cleared, progress reset, "这个操作将被取消") and the
//       command ends, the link left open (policy: cancel tested before or after the mark),
//     - the item is looked up under "key" + column-0 text; none is an unexpected failure (CommandFailure)
//       unless the policy skips such rows (counted, not sent),
//     - a `stop` row ends the loop silently (all-ok cleared, not counted),
//     - a `skip` row is counted and not sent,
//     - a `passOver` row is counted, not sent and remembered: after the loop one line
//       (`passedOverLine`) names them all, and when no row was transferred there is no closing line,
//     - the operation runs (an upload of a key or point the project holds free that the panel answers
//       empty agrees with it: EmptyAnswer); a failure writes the policy's failure line, then ends the
//       command at once when `failureEndsCommand` says so (nothing more is written or reset), else
//       clears all-ok (the loop goes on unless `failureStops`); a comparison that finds a difference
//       writes the difference line ("比较不同: " ...) and clears all-ok; a successful upload runs the
//       follow-up (an agreeing empty answer read nothing: no follow-up);
//     - AllRows, download/upload success: a row out of view with i > 1 scrolls to TopRow i - 1;
//     - counter + 1, progress value, status text "正在 " + word + label + n + "/" + max, DoEvents;
//     - a failed item the panel did not answer, after more such items in a row than UnansweredItems
//       tolerates: the link is closed, the progress reset and the line "...控制器停止应答..." ends the
//       command (the rows left are not tried);
//  6. progress 0, status "", the link closed (unless the policy keeps it open); a close that answers
//     that changed definitions stayed unsent (the batch family) clears all-ok;
//  7. all-ok: the line word + success words (unless the pane has none); rows that differed are marked
//     again.
// The result names the rows that failed with the link client's code of each, and the close's code.
#pragma once

#include "CommandDisplay.h"
#include "CommandFrame.h"
#include "CompareOutcome.h"
#include "EmptyAnswer.h"
#include "PanelContext.h"
#include "UnansweredItems.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ui
{
class FlexGrid;
}

namespace RowTransfer
{

enum class Op { Compare, Download, Upload };
enum class Mode { SelectedRows, AllRows };
enum class Mark { BeforeTransfer, AfterTransfer, Never };
// The outcome of a comparison with the panel.
using Comparison = ::CompareOutcome;

// The operation words of the status and success lines.
inline const QString kWordDownload = QStringLiteral("下载");
inline const QString kWordUpload = QStringLiteral("上传");
inline const QString kWordCompare = QStringLiteral("comparing");
// The link client's answer to closing the link when definitions it held for the panel stayed unsent.
inline constexpr long kLinkChangesUnsent = 8;
// The same when they went out but the panel's copy of the broadcast and telephone keys was not read back.
inline constexpr long kLinkDownloadUnchecked = 9;
// Whether closing the link confirmed what the transfer held for the panel (the client has said why not).
inline bool LinkCloseConfirmed(long closeCode)
{
    return closeCode != kLinkChangesUnsent && closeCode != kLinkDownloadUnchecked;
}
// The start of the line for an item that differs from the panel.
inline const QString kDifferencePrefix = QStringLiteral("比较不同: ");

// An item whose transfer failed, with the link client's result code of its last call (LinkResult).
struct Failure {
    int row = 0;
    long code = 0;
};

// How a run ended.
struct Result {
    bool linkFailed = false; // the link did not open: nothing was tried
    bool declined = false; // No to the download question
    bool cancelled = false; // ended on g_bCancel
    bool stopped = false; // a `stop` row ended the loop
    bool ended = false; // a failure ended the command (Policy::failureEndsCommand), or the panel stopped answering
    bool unanswered = false; // the panel left more items than UnansweredItems tolerates unanswered in a row
    bool allOk = false; // every row went through (the success line was written)
    int rowsDone = 0; // the counter at the end
    std::vector<int> differingRows; // compare: rows whose item differs
    std::vector<int> passedOverRows; // rows `passOver` left out
    std::vector<Failure> failures; // download/upload: the items that failed, with their codes
    long closeCode = 0; // the link client's answer to closing the link (8: changes left unsent)
};

// Non-template pieces of the loop.
QString OpWord(Op op);
// Asks g_strDownloadPrompt; true for Yes.
bool AskDownload();
// Makes `row` current and marks it (red first cell, other marks cleared unless `keep`).
void MarkRow(ui::FlexGrid& grid, int row, bool keep = false);
// Row range of the selected-rows mode: Row and RowSel.
int GridRow(const ui::FlexGrid& grid);
int GridRowSel(const ui::FlexGrid& grid);
int GridRows(const ui::FlexGrid& grid);
QString RowKeyText(const ui::FlexGrid& grid, int row); // column-0 text
void SetTopRow(ui::FlexGrid& grid, int row);
// All-rows scroll rule after a successful transfer of row i.
void ScrollAfter(ui::FlexGrid& grid, int row);
// The message-window line.
void WriteLine(const QString& text);
// g_bCancel, and the common end of a cancelled command (ModPublic::EndCancelledOperation).
bool CancelRequested();
void EndCancelled();
// A cancel asked for ends a whole command here: the busy flag cleared, the cancelled transfer ended
// (EndCancelled) and the progress display reset. False, doing nothing, when no cancel was asked for.
bool EndsOnCancel();
// The unexpected failure of a row whose key names no item.
[[noreturn]] void ThrowMissingItem(int row, const QString& key);

// What a pane gives the loop. Every member has a working default except `find`, `kindLabel`, the
// lines and the operations the pane uses.
template <typename Item> struct Policy {
    // The item of a row: "key" + column-0 text looked up in the pane's collection (nullptr: none).
    std::function<std::shared_ptr<Item>(const QString& key)> find;
    // All-rows mode: first and last row (default 1 .. Rows - 1) and the progress maximum.
    std::function<int(const ui::FlexGrid&)> allRowsFirst;
    std::function<int(const ui::FlexGrid&)> allRowsLast;
    std::function<int()> allRowsMax;
    // The text after the operation word in the status line (" 设备:").
    QString kindLabel;
    // Operation words (the same in every family so far).
    QString wordDownload = kWordDownload;
    QString wordUpload = kWordUpload;
    QString wordCompare = kWordCompare;
    // The line for a failed item (per operation; compare: an item that could not be read).
    std::function<QString(Op, const Item&)> failureLine;
    // The line for an item that differs from the panel.
    std::function<QString(const Item&)> differenceLine;
    // Closing words per mode ("设备成功" / " 设备成功"); nullopt: no closing line.
    std::optional<QString> successSelected;
    std::optional<QString> successAll;
    // Rows that are counted but not transferred (e.g. unregistered devices in download-all).
    std::function<bool(Op, Mode, const Item&)> skip;
    // Rows the panel has no place for: counted and not transferred, like `skip`, but named after the
    // loop in the one line `passedOverLine` gives for their column-0 texts; a run that transferred no
    // row then claims no success.
    std::function<bool(Op, Mode, const Item&)> passOver;
    std::function<QString(Op, const QStringList& keys)> passedOverLine;
    // Rows that end the loop silently before their transfer (not counted, all-ok cleared).
    std::function<bool(Op, Mode, const Item&)> stop;
    // The operations (each makes its own retries and gives up on g_bCancel). An item that answers the
    // link's result code gives `downloadCode` / `uploadCode` instead; they are used when set.
    std::function<bool(Item&)> download;
    std::function<bool(Item&)> upload;
    std::function<LinkResult(Item&)> downloadCode;
    std::function<LinkResult(Item&)> uploadCode;
    std::function<Comparison(Item&)> compare;
    // After a successful upload of row i (e.g. registered flag set and the row rewritten).
    std::function<void(int row, Item&)> afterUpload;
    // After the transfer of row i, whatever it answered (a family's step that goes with the item, such
    // as the key bound to a device); false: it failed (it has written its own line) and the closing
    // line is left out.
    std::function<bool(Op, int row, Item&)> follow;
    // After the last row of a walk that was not stopped, before the link closes: the pane's check of
    // what the panel holds beyond its rows; false: it has written its lines, and the closing line is
    // left out.
    std::function<bool(Op, Mode)> afterLastRow;
    // When each operation marks its row.
    Mark markDownload = Mark::BeforeTransfer;
    Mark markUpload = Mark::BeforeTransfer;
    Mark markCompare = Mark::BeforeTransfer;
    // g_bCancel tested before the mark instead of after it.
    bool cancelBeforeMark = false;
    // Rows the loop neither makes current nor marks, by their key ("key" + column-0 text), such as the
    // blank row a list keeps for a new item; empty: every row the operation marks.
    std::function<bool(Op, Mode, const QString& key)> leaveUnmarked;
    // Asked once the link is open, before the first row: false ends the command there with nothing sent,
    // read or written (it has told the user why) and the link left open, as a No to the download
    // question leaves it; empty: every command goes on.
    std::function<bool(Op, Mode)> mayStart;
    // The download question before the first row.
    bool askDownload = true;
    // The selected-rows form asks it a second time after a Yes.
    bool askDownloadTwiceSelected = false;
    // A row whose key names no item (an empty first cell, a point the project does not hold) is
    // counted and not transferred, instead of an unexpected failure.
    bool skipRowsWithoutItem = false;
    // Whether a failed item ends the loop (the normal end follows) instead of going on with the next
    // row, per operation and mode; empty: the loop goes on.
    std::function<bool(Op, Mode)> failureStops;
    // Whether a failed item ends the command at once: its failure line is written, then nothing more
    // (no closing line), the progress and status left as they are and the link left open (empty:
    // never).
    std::function<bool(Op)> failureEndsCommand;
    // The selected-rows mode writes the status text.
    bool statusInSelectedMode = true;
    // The selected-rows mode walks the selection top-down whichever way it was dragged (a panel that
    // appends each item takes them in list order).
    bool selectionTopDown = false;
    // AllRows: scroll after a successful download or upload.
    bool scrollAllRows = true;
    // Close the link at the normal end. The link is never closed on cancel, No or failure: for the
    // batch family closing is what sends the cached definitions.
    bool closeAtEnd = true;
};

template <typename Item> Mark MarkOf(const Policy<Item>& p, Op op)
{
    switch (op) {
    case Op::Compare:
        return p.markCompare;
    case Op::Download:
        return p.markDownload;
    case Op::Upload:
        return p.markUpload;
    }
    return Mark::BeforeTransfer;
}

template <typename Item> QString WordOf(const Policy<Item>& p, Op op)
{
    switch (op) {
    case Op::Compare:
        return p.wordCompare;
    case Op::Download:
        return p.wordDownload;
    case Op::Upload:
        return p.wordUpload;
    }
    return QString();
}

// Runs the loop over `grid` for `op` in `mode`. Call it inside the command frame: it throws
// CommandFailure for a row whose item is missing, which the frame turns into its failure line.
template <typename Item> Result Run(ui::FlexGrid& grid, Op op, Mode mode, const Policy<Item>& p)
{
    Result result;
    bool allOk = true;
    if (mode == Mode::AllRows)
        SetTopRow(grid, 1);
    if (!CommandLink::Open()) {
        CommandDisplay::Reset();
        result.linkFailed = true;
        return result;
    }
    if (p.mayStart && !p.mayStart(op, mode)) {
        result.declined = true;
        return result;
    }
    int first = 0;
    int last = 0;
    int max = 0;
    if (mode == Mode::SelectedRows) {
        first = GridRow(grid);
        last = GridRowSel(grid);
        if (p.selectionTopDown && first > last)
            std::swap(first, last);
        max = (first > last ? first - last : last - first) + 1;
    } else {
        first = p.allRowsFirst ? p.allRowsFirst(grid) : 1;
        last = p.allRowsLast ? p.allRowsLast(grid) : GridRows(grid) - 1;
        max = p.allRowsMax ? p.allRowsMax() : (last >= first ? last - first + 1 : first - last + 1);
    }
    CommandDisplay::SetProgressMax(max);
    int counter = 0;
    int transferred = 0;
    int rowsWithItem = 0;
    if (op == Op::Download && p.askDownload
        && (!AskDownload() || (mode == Mode::SelectedRows && p.askDownloadTwiceSelected && !AskDownload()))) {
        result.declined = true;
        return result;
    }
    const QString word = WordOf(p, op);
    const Mark mark = MarkOf(p, op);
    const int step = last > first ? 1 : -1;
    // A panel that has stopped answering is not asked for every row left, each with all its retries; its
    // line counts the rows that went through.
    UnansweredItems unansweredRun;
    int wentThrough = 0;
    for (int i = first; step > 0 ? i <= last : i >= last; i += step) {
        auto cancelled = [&] {
            if (!CancelRequested())
                return false;
            EndCancelled();
            CommandDisplay::Reset();
            result.cancelled = true;
            result.rowsDone = counter;
            return true;
        };
        if (p.cancelBeforeMark && cancelled())
            return result;
        const QString key = QStringLiteral("key") + RowKeyText(grid, i);
        const bool marked = !(p.leaveUnmarked && p.leaveUnmarked(op, mode, key));
        if (mark == Mark::BeforeTransfer && marked)
            MarkRow(grid, i);
        if (!p.cancelBeforeMark && cancelled())
            return result;
        std::shared_ptr<Item> item = p.find ? p.find(key) : nullptr;
        if (!item && !p.skipRowsWithoutItem)
            ThrowMissingItem(i, key);
        if (item && key != QLatin1String("key"))
            ++rowsWithItem;
        if (item && p.stop && p.stop(op, mode, *item)) {
            allOk = false;
            result.stopped = true;
            break;
        }
        bool failed = false;
        const bool passedOver = item && p.passOver && p.passOver(op, mode, *item);
        if (passedOver)
            result.passedOverRows.push_back(i);
        if (item && !passedOver && !(p.skip && p.skip(op, mode, *item))) {
            ++transferred;
            bool ok = false;
            bool agreed = false;
            // Whether the row's transfer may have called the panel (a row the item refused before sending
            // tells nothing of whether the panel answers).
            bool called = true;
            switch (op) {
            case Op::Compare: {
                const Comparison c = p.compare ? p.compare(*item) : Comparison::NotRead;
                if (c == Comparison::Differs) {
                    allOk = false;
                    result.differingRows.push_back(i);
                    if (p.differenceLine)
                        WriteLine(p.differenceLine(*item));
                }
                ok = c != Comparison::NotRead;
                break;
            }
            case Op::Download:
            case Op::Upload: {
                const auto& withCode = op == Op::Download ? p.downloadCode : p.uploadCode;
                const auto& plain = op == Op::Download ? p.download : p.upload;
                const LinkResult answer = withCode ? withCode(*item)
                    : plain && plain(*item)        ? LinkResult {}
                                                   : LinkResult { LinkResult::kNotSent };
                ok = answer.Ok();
                called = !withCode || answer.code != LinkResult::kNotSent;
                // An item the project holds free that the panel answered empty: the two agree, and
                // nothing was read to show.
                if constexpr (requires(const Item& held) { EmptyAnswer::Agrees(held); })
                    if (!ok && op == Op::Upload)
                        ok = agreed = EmptyAnswer::Agrees(*item);
                if (!ok)
                    result.failures.push_back({ i, answer.code });
                break;
            }
            }
            if (mark == Mark::AfterTransfer && marked)
                MarkRow(grid, i);
            if (!ok) {
                const QString failureLine = p.failureLine ? p.failureLine(op, *item) : QString();
                if (p.failureLine)
                    WriteLine(failureLine);
                if (called && unansweredRun.StopsAfter(false, PanelContext {})) {
                    CommandLink::Close();
                    CommandDisplay::Reset();
                    WriteLine(UnansweredItems::StopLine(
                        op == Op::Compare ? QStringLiteral("比较") : word, failureLine, wentThrough));
                    result.ended = result.unanswered = true;
                    result.rowsDone = counter;
                    // The rows a compare found different before the panel fell silent stay marked.
                    for (std::size_t k = 0; k < result.differingRows.size(); ++k)
                        MarkRow(grid, result.differingRows[k], k > 0);
                    return result;
                }
                if (p.failureEndsCommand && p.failureEndsCommand(op)) {
                    result.ended = true;
                    result.rowsDone = counter;
                    return result;
                }
                failed = true;
                allOk = false;
            } else {
                unansweredRun.Answered();
                ++wentThrough;
                if (op == Op::Upload && p.afterUpload && !agreed)
                    p.afterUpload(i, *item);
                if (mode == Mode::AllRows && op != Op::Compare && p.scrollAllRows)
                    ScrollAfter(grid, i);
            }
            if (p.follow && !p.follow(op, i, *item))
                allOk = false;
        }
        ++counter;
        CommandDisplay::SetProgressValue(counter);
        if (mode == Mode::AllRows || p.statusInSelectedMode)
            CommandDisplay::SetStatus(CommandDisplay::StatusText(word, p.kindLabel, counter, max));
        CommandDisplay::DoEvents();
        if (failed && p.failureStops && p.failureStops(op, mode))
            break;
    }
    if (p.afterLastRow && !result.stopped && !p.afterLastRow(op, mode))
        allOk = false;
    CommandDisplay::Reset();
    if (p.closeAtEnd) {
        result.closeCode = CommandLink::Close();
        // Definitions the panel was to take at the close but left unsent, or sent unconfirmed: the
        // transfer did not go through (the link client has said so), so it claims no success.
        if (!LinkCloseConfirmed(result.closeCode))
            allOk = false;
    }
    result.rowsDone = counter;
    if (!result.passedOverRows.empty()) {
        QStringList keys;
        for (const int row : result.passedOverRows)
            keys.push_back(RowKeyText(grid, row));
        if (p.passedOverLine)
            WriteLine(p.passedOverLine(op, keys));
        if (transferred == 0)
            allOk = false;
    }
    // A pane whose rows are all blank (a loop or key list stored empty shows one blank row) transferred
    // nothing: no closing line claims it did.
    const std::optional<QString>& success = mode == Mode::SelectedRows ? p.successSelected : p.successAll;
    if (allOk && success && rowsWithItem > 0)
        WriteLine(word + *success);
    for (std::size_t k = 0; k < result.differingRows.size(); ++k)
        MarkRow(grid, result.differingRows[k], k > 0);
    result.allOk = allOk;
    return result;
}

} // namespace RowTransfer
