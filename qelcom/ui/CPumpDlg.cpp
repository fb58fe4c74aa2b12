/*
 * Runs the waiting Qt events on the calling thread, once or repeatedly with short sleeps until the
 * clock shows that the time has passed.
 */
#include "CPumpDlg.h"

#include <QCoreApplication>

namespace qelcom
{

namespace
{

    constexpr uint32_t kPumpSliceMs = 1;

} // namespace

void CPumpDlg::PumpOnce()
{
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void CPumpDlg::PumpMessages(timing::IClock& clock, uint32_t milliseconds)
{
    const uint32_t start = clock.TickCount();
    do {
        PumpOnce();
        if (timing::HasElapsed(start, clock.TickCount(), milliseconds))
            break;
        // Sleeping between rounds keeps the wait from spinning the processor.
        clock.Sleep(kPumpSliceMs);
    } while (!timing::HasElapsed(start, clock.TickCount(), milliseconds));
}

} // namespace qelcom
