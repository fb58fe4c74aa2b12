// Enter at a plain push button with the focus clicks it. Without autoDefault, Qt hands the key on to the
// dialog, whose Default would answer instead of the button the user stands on (or nothing, in a window
// without one).
#pragma once

#include <QObject>

class QPushButton;
class QWidget;

namespace ui
{

class FocusedButtonTakesEnter : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Turns autoDefault off on every push button below `root` (Enter in the window clicks only a declared
    // Default) and gives each button that handles no Enter of its own this filter.
    static void Install(QWidget* root);
    static bool IsEnter(const QEvent& event);
};

} // namespace ui
