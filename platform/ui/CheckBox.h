// The check box: Value 0 (unchecked), 1 (checked) or 2 (grayed). Click is raised when the user ticks
// it and when code sets a different Value (not for the same value, not inside a QuietScope).
#pragma once

#include "Event.h"

#include <QCheckBox>
#include <functional>

namespace ui
{

enum CheckValue : int { vbUnchecked = 0, vbChecked = 1, vbGrayed = 2 };

class CheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit CheckBox(QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    int Value() const;
    bool SetValue(int value); // 0..2; anything else fails

    Event<> onClick;

    // Test seam: the user clicks the box (nothing happens when it is disabled or hidden).
    bool tick();
};

} // namespace ui
