// A command button. Qt makes every push button in a dialog an "auto default" one, so Enter would click
// whichever button has the focus; here only the button declared Default answers Enter.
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
};

// Turns autoDefault off on every push button below `root`, so that Enter clicks only a declared Default.
void ClearAutoDefaults(QWidget* root);

} // namespace ui
