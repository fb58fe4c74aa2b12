// A command button. Qt makes every push button in a dialog an "auto default" one, so that a dialog
// without a declared Default would make its first button answer Enter typed in any box; here Enter in the
// dialog clicks only the button declared Default, and Enter at a button with the focus clicks that
// button, as Space does.
#pragma once

#include "Event.h"

#include <QPushButton>
#include <functional>

namespace ui
{

class CommandButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CommandButton(const QString& caption = QString(), QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    bool Default() const { return isDefault(); }
    void SetDefault(bool on) { setDefault(on); }

    Event<> onClick;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// Turns autoDefault off on every push button below `root`, so that Enter in the dialog clicks only a
// declared Default; Enter at a button with the focus still clicks that button.
void ClearAutoDefaults(QWidget* root);

} // namespace ui
