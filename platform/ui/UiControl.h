// Members every visible control has, in the units the ported code uses (twips), plus control names
// with their control-array index ("LBBar(7)").
#pragma once

#include "UiUnits.h"

#include <QString>
#include <Qt>

class QWidget;

namespace ui
{

Twips Left(const QWidget* w);
Twips Top(const QWidget* w);
Twips Width(const QWidget* w);
Twips Height(const QWidget* w);
// Move(left, top[, width[, height]]); a negative width or height keeps the present one.
void Move(QWidget* w, Twips left, Twips top, Twips width = Twips(-1), Twips height = Twips(-1));
// The control's own Visible flag (not whether its parents are shown).
bool Visible(const QWidget* w);
void SetVisible(QWidget* w, bool visible);
bool Enabled(const QWidget* w);
void SetEnabled(QWidget* w, bool enabled);
void ZOrder(QWidget* w); // ZOrder 0: bring to the front
// Gives the focus; fails (false, nothing done) for a hidden or disabled control.
bool SetFocus(QWidget* w);

// "Name" or "Name(index)": the name a control is registered under.
QString ControlName(const QString& name, int index = -1);
void SetControlName(QWidget* w, const QString& name, int index = -1);
// Finds a control by registered name below `root`, or nullptr.
QWidget* FindControl(QWidget* root, const QString& name, int index = -1);

// Test seam: the user presses and releases a key on `w` (Qt key code; `text` the character it types).
void pressKey(
    QWidget* w, int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString());

} // namespace ui
