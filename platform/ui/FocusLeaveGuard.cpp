#include "FocusLeaveGuard.h"

#include <QEvent>
#include <QScopedValueRollback>
#include <QWidget>

namespace ui
{

FocusLeaveGuard::FocusLeaveGuard(QWidget* control)
    : QObject(control)
{
    control->installEventFilter(this);
}

bool FocusLeaveGuard::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::FocusOut)
        return false;
    // The control handles its focus-out here, with the flag up.
    const QScopedValueRollback<bool> leaving(m_leaving, true);
    watched->event(event);
    return true;
}

} // namespace ui
