/*
 * Puts a layer of twips and control names over plain QWidget calls and keeps no state beyond the
 * widget's own geometry, flags and object name. SetControlName and FindControl both build the name
 * through ControlName, so what one registers the other finds.
 */
#include "UiControl.h"

#include "UiUnits.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace ui
{

Twips Left(const QWidget* w)
{
    return PixelsToTwips(w->x());
}
Twips Top(const QWidget* w)
{
    return PixelsToTwips(w->y());
}
Twips Width(const QWidget* w)
{
    return PixelsToTwips(w->width());
}
Twips Height(const QWidget* w)
{
    return PixelsToTwips(w->height());
}

void Move(QWidget* w, Twips left, Twips top, Twips width, Twips height)
{
    // Only the size has a "keep" value; a negative left or top is applied as a real position.
    const int pw = width < Twips(0) ? w->width() : TwipsToPixels(width);
    const int ph = height < Twips(0) ? w->height() : TwipsToPixels(height);
    w->setGeometry(TwipsToPixels(left), TwipsToPixels(top), pw, ph);
}

bool Visible(const QWidget* w)
{
    return !w->isHidden();
}
void SetVisible(QWidget* w, bool visible)
{
    w->setVisible(visible);
}
bool Enabled(const QWidget* w)
{
    return w->isEnabled();
}
void SetEnabled(QWidget* w, bool enabled)
{
    w->setEnabled(enabled);
}
void ZOrder(QWidget* w)
{
    w->raise();
}

bool SetFocus(QWidget* w)
{
    // isHidden sees only the widget's own flag, while isEnabled is also false under a disabled
    // parent.
    if (!w || w->isHidden() || !w->isEnabled())
        return false;
    w->setFocus(Qt::OtherFocusReason);
    return true;
}

QString ControlName(const QString& name, int index)
{
    // Index 0 is a real array element and gives "Name(0)"; only a negative index gives the bare
    // name.
    return index < 0 ? name : name + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
}

void SetControlName(QWidget* w, const QString& name, int index)
{
    w->setObjectName(ControlName(name, index));
}

QWidget* FindControl(QWidget* root, const QString& name, int index)
{
    const QString wanted = ControlName(name, index);
    // findChild looks only at descendants, so the root is compared first.
    if (root->objectName() == wanted)
        return root;
    return root->findChild<QWidget*>(wanted);
}

void pressKey(QWidget* w, int qtKey, Qt::KeyboardModifiers modifiers, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, qtKey, modifiers, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, modifiers, text);
    QApplication::sendEvent(w, &release);
}

} // namespace ui
