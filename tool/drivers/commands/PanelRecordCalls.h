// The row-transfer hooks shared by the panel-point records (keys, multi-line points ...): a row
// without a number (key "key") stands for a blank record that is counted and passed over, any other
// row is looked up by the pane; download, upload and compare are the record's own calls over the
// panel link (compare: a record that differs is reported as a difference, one that the panel did not
// give as a failure); a failed
// transfer carries the link client's result code of its last call.
#pragma once

#include "ClsComm.h"
#include "PanelContext.h"
#include "RowTransferLoop.h"
#include "TransferAttempts.h"

#include <memory>
#include <utility>

namespace RowTransfer
{
template <typename Item, typename Lookup>
void UsePanelRecordCalls(Policy<Item>& p, const PanelContext& link, Lookup lookup)
{
    const auto blank = std::make_shared<Item>();
    p.find = [blank, lookup = std::move(lookup)](const QString& key) -> std::shared_ptr<Item> {
        if (key == QLatin1String("key"))
            return blank;
        return lookup(key);
    };
    p.skip = [blank](Op, Mode, const Item& item) { return &item == blank.get(); };
    // A failed transfer answers the link client's code of the record's last call.
    const auto answer = [&link](bool ok) {
        const ClsComm* client = ok ? nullptr : peripherals::LinkClient(link);
        return ok                                               ? LinkResult {}
            : client && client->LastResult() != LinkResult::kOk ? LinkResult { client->LastResult() }
                                                                : LinkResult { LinkResult::kNotSent };
    };
    p.downloadCode = [&link, answer](Item& item) { return answer(item.Download(link)); };
    p.uploadCode = [&link, answer](Item& item) { return answer(item.Upload(link)); };
    p.compare = [&link](Item& item) { return item.CompareWithPanel(link); };
}
} // namespace RowTransfer
