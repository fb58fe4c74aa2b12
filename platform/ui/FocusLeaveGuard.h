// Whether a control's focus is leaving it. Qt's combo box reports an edit text that names an item as
// picked when the focus leaves (the combo hidden, disabled or another control pressed); the combos ask
// the guard so that such a report is no pick of the user's.
#pragma once

#include <QObject>

class QWidget;

namespace ui
{

class FocusLeaveGuard : public QObject
{
    Q_OBJECT
public:
    // Watches `control` (and is owned by it).
    explicit FocusLeaveGuard(QWidget* control);

    bool Leaving() const { return m_leaving; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_leaving = false;
};

} // namespace ui
