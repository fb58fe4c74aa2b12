// The event log of the layer's test driver: every event raised by the attached controls, in the order
// raised (a nested event follows the one whose handler raised it), as "Name.Event(arguments)" with the
// control's registered name. Mouse positions are left out (tests do not depend on pixels). The log
// watches without binding: it neither replaces nor adds handlers, and stops when destroyed.
#pragma once

#include "Event.h"

#include <QString>
#include <QStringList>

class QObject;

namespace ui
{

class CheckBox;
class ComboBox;
class CommandButton;
class FlexGrid;
class ImageCombo;
class ListView;
class MaskEdBox;
class OptionButton;
class PopupMenu;
class TabStrip;
class TextBox;
class Toolbar;
class TreeView;
class UpDown;

class EventLog
{
public:
    EventLog() = default;
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    void Attach(FlexGrid& grid);
    void Attach(TextBox& box);
    void Attach(MaskEdBox& box);
    void Attach(ComboBox& box);
    void Attach(ImageCombo& box);
    void Attach(UpDown& upDown);
    void Attach(TreeView& tree);
    void Attach(ListView& list);
    void Attach(TabStrip& tabs);
    void Attach(Toolbar& toolbar);
    void Attach(PopupMenu& menu);
    void Attach(CheckBox& box);
    void Attach(OptionButton& button);
    void Attach(CommandButton& button);
    void Detach() { m_watches.ReleaseAll(); }

    const QStringList& Entries() const { return m_entries; }
    void Clear() { m_entries.clear(); }
    // The entries of one event name ("Click", "Change") only.
    QStringList Only(const QString& event) const;

private:
    template <typename... Args>
    void watch(const QObject& control, Event<Args...>& event, const QString& name,
        std::type_identity_t<std::function<QString(Args...)>> describe = {});
    void add(const QObject& control, const QString& name, const QString& arguments);

    QStringList m_entries;
    EventBindings m_watches;
};

} // namespace ui
