// An editor slot: a driver's member that holds a control "with events". bind(control) connects that
// control's events to the driver's handlers (the connect function given at construction) and drops
// the previous binding; release() disconnects, so no further events reach the driver; hide() hides
// the bound control and keeps the binding. Several slots may hold the same control: each receives
// its events, in binding order, next to any handler the control's owner set itself.
// Every operation on an unbound slot (or one whose control is gone) fails and does nothing.
#pragma once

#include "Event.h"

#include <QPointer>
#include <QWidget>
#include <functional>

namespace ui
{

template <class Control> class EditorSlot
{
public:
    using Connect = std::function<void(Control& control, EventBindings& bindings)>;

    explicit EditorSlot(Connect connect = {})
        : m_connect(std::move(connect))
    {
    }
    EditorSlot(const EditorSlot&) = delete;
    EditorSlot& operator=(const EditorSlot&) = delete;

    // Binds `control` (nullptr fails and leaves the slot released).
    bool bind(Control* control)
    {
        release();
        if (!control)
            return false;
        m_control = control;
        if (m_connect)
            m_connect(*control, m_bindings);
        return true;
    }
    void release()
    {
        m_bindings.ReleaseAll();
        m_control = nullptr;
    }
    // Hides the bound control, keeping the binding.
    bool hide()
    {
        if (!m_control)
            return false;
        m_control->hide();
        return true;
    }
    bool isBound() const { return !m_control.isNull(); }
    Control* get() const { return m_control.data(); }
    Control* operator->() const { return m_control.data(); }
    explicit operator bool() const { return isBound(); }

    // Runs `action` on the bound control; false (nothing run) when the slot is unbound.
    template <class Action> bool with(Action&& action)
    {
        if (!m_control)
            return false;
        action(*m_control);
        return true;
    }

private:
    Connect m_connect;
    QPointer<Control> m_control;
    EventBindings m_bindings;
};

} // namespace ui
