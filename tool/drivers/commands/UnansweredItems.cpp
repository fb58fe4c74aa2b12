#include "UnansweredItems.h"

#include "ClsComm.h"
#include "PanelContext.h"
#include "TransferAttempts.h"

namespace
{
// The link client's codes of a call the panel did not answer: the handshake got no echo, the request
// could not be written, no reply came in time, the port could not be used.
constexpr long kHandshakeFailed = 3;
constexpr long kNotWritten = 4;
constexpr long kNoReply = 6;
constexpr long kPortUnusable = 10;

bool Unanswered(long code)
{
    return code == kHandshakeFailed || code == kNotWritten || code == kNoReply || code == kPortUnusable;
}
} // namespace

UnansweredItems::UnansweredItems(int tolerated)
    : m_tolerated(tolerated)
{
}

bool UnansweredItems::StopsAfter(bool ok, const PanelContext& link)
{
    const ClsComm* comm = peripherals::LinkClient(link);
    // Without a link client nothing tells whether the panel answered: the item is not counted.
    if (ok || !comm || !Unanswered(comm->LastResult())) {
        m_run = 0;
        return false;
    }
    ++m_run;
    return m_tolerated > 0 && m_run > m_tolerated;
}

QString UnansweredItems::StopLine(const QString& word, const QString& failureLine, int itemsDone)
{
    const QString prefix = word + QStringLiteral("出错: ");
    const QString at = (failureLine.startsWith(prefix) ? failureLine.mid(prefix.size()) : failureLine).trimmed();
    QString line = prefix + QStringLiteral("控制器停止应答，") + word;
    if (!at.isEmpty())
        line += QStringLiteral("在 ") + at + QStringLiteral(" 处");
    return line + QStringLiteral("停止，已") + word + QStringLiteral(" ") + QString::number(itemsDone)
        + QStringLiteral(" 项");
}
