// The items of a whole-controller transfer that the panel left unanswered one after another. An item
// counts when its transfer failed and the link client's last call got no answer from the panel (no
// reply in time, no handshake, a write the line did not take, a port that went); an item the panel
// answered - taken, read, refused or answered with an empty slot - ends the run. A run longer than the
// family's tolerance means the panel has stopped answering: the transfer stops at that item instead of
// trying every item left, each with all its retries.
#pragma once

#include <QString>

struct PanelContext;

class UnansweredItems
{
public:
    // The items a panel may leave unanswered in a row before the transfer stops (at the next one).
    static constexpr int kDefaultTolerated = 10;

    explicit UnansweredItems(int tolerated = kDefaultTolerated);

    // A new transfer: no item unanswered.
    void Reset() { m_run = 0; }
    // The panel answered (a read taken outside the item steps).
    void Answered() { m_run = 0; }
    // After one item: whether it succeeded. True when the transfer is to stop at this item.
    bool StopsAfter(bool ok, const PanelContext& link);

    // The line that ends a transfer the panel stopped answering: the operation word ("上传", "下载"),
    // the failure line of the item it stopped at (its "上传出错: " or "下载出错: " prefix left out;
    // empty when the item has none) and the items that went through before it.
    static QString StopLine(const QString& word, const QString& failureLine, int itemsDone);

private:
    int m_tolerated;
    int m_run = 0;
};
