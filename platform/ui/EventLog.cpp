/*
 * Records the events of attached controls as lines of text, for tests to compare. Each Attach
 * overload puts watchers on the events of one control type through watch(), which pairs an event
 * with a function that turns its arguments into text; when the event is raised, the watcher calls
 * add(), which builds the line. Watchers run before the handlers, so arguments passed by reference
 * are logged as they were raised, before a handler can change them.
 */
#include "EventLog.h"

#include "CheckBox.h"
#include "ComboBox.h"
#include "CommandButton.h"
#include "FlexGrid.h"
#include "ImageCombo.h"
#include "ListView.h"
#include "MaskEdBox.h"
#include "OptionButton.h"
#include "PopupMenu.h"
#include "TabStrip.h"
#include "TextBox.h"
#include "Toolbar.h"
#include "TreeView.h"
#include "UpDown.h"

namespace ui
{

namespace
{
    QString mouseArgs(int button, int shift, Twips, Twips)
    {
        return QStringLiteral("%1,%2").arg(button).arg(shift);
    }
    QString number(int n)
    {
        return QString::number(n);
    }
    QString keyArgs(int& keyCode, int shift)
    {
        return QStringLiteral("%1,%2").arg(keyCode).arg(shift);
    }
    QString keyAscii(int& key)
    {
        return QString::number(key);
    }
    QString treeNode(TreeNode* node)
    {
        return node ? node->Key() : QString();
    }
    // Gives the position counted from 1, so the first item is "1". A null item gives an empty
    // text; any other must already be in a list, since treeWidget() is null for a loose one.
    QString listItem(ListItem* item)
    {
        return item ? QString::number(item->treeWidget()->indexOfTopLevelItem(item) + 1) : QString();
    }
} // namespace

void EventLog::add(const QObject& control, const QString& name, const QString& arguments)
{
    // A control without an object name is logged under its class name with the namespace, as in
    // "ui::ComboBox.Click()".
    const QString who = control.objectName().isEmpty()
        ? QString::fromLatin1(control.metaObject()->className())
        : control.objectName();
    m_entries << who + QLatin1Char('.') + name + QLatin1Char('(') + arguments + QLatin1Char(')');
}

// The type_identity keeps `describe` out of template deduction, so Args come from the event alone
// and plain functions or lambdas convert to the std::function.
template <typename... Args>
void EventLog::watch(const QObject& control, Event<Args...>& event, const QString& name,
    std::type_identity_t<std::function<QString(Args...)>> describe)
{
    const QObject* who = &control;
    // The watcher holds `this` and the control's address. The binding goes into m_watches, so it
    // ends before the log it points to is gone.
    m_watches.Add(event.Watch([this, who, name, describe](Args... args) {
        add(*who, name, describe ? describe(args...) : QString());
    }));
}

QStringList EventLog::Only(const QString& event) const
{
    QStringList out;
    // The dot and the parenthesis make the name match whole: ".Click(" finds "grid.Click()" but
    // not "grid.DblClick()".
    const QString marker = QLatin1Char('.') + event + QLatin1Char('(');
    for (const QString& entry : m_entries)
        if (entry.contains(marker))
            out << entry;
    return out;
}

void EventLog::Attach(FlexGrid& g)
{
    // Mouse moves are not watched, so a drag shows up only as its MouseDown, its MouseUp and
    // whatever these lead to.
    watch<int, int, Twips, Twips>(g, g.onMouseDown, QStringLiteral("MouseDown"), mouseArgs);
    watch<int, int, Twips, Twips>(g, g.onMouseUp, QStringLiteral("MouseUp"), mouseArgs);
    watch(g, g.onClick, QStringLiteral("Click"));
    watch(g, g.onDblClick, QStringLiteral("DblClick"));
    watch(g, g.onScroll, QStringLiteral("Scroll"));
    watch<int&, int>(g, g.onKeyDown, QStringLiteral("KeyDown"), keyArgs);
    watch<int&>(g, g.onKeyPress, QStringLiteral("KeyPress"), keyAscii);
}

void EventLog::Attach(TextBox& b)
{
    watch(b, b.onChange, QStringLiteral("Change"));
    watch<int&, int>(b, b.onKeyDown, QStringLiteral("KeyDown"), keyArgs);
    watch<int&>(b, b.onKeyPress, QStringLiteral("KeyPress"), keyAscii);
    watch(b, b.onDblClick, QStringLiteral("DblClick"));
}

void EventLog::Attach(MaskEdBox& b)
{
    watch(b, b.onChange, QStringLiteral("Change"));
    watch<int&>(b, b.onKeyPress, QStringLiteral("KeyPress"), keyAscii);
}

void EventLog::Attach(ComboBox& b)
{
    watch(b, b.onClick, QStringLiteral("Click"));
    watch(b, b.onChange, QStringLiteral("Change"));
    watch<int&, int>(b, b.onKeyDown, QStringLiteral("KeyDown"), keyArgs);
    watch<int&>(b, b.onKeyPress, QStringLiteral("KeyPress"), keyAscii);
}

void EventLog::Attach(ImageCombo& b)
{
    watch(b, b.onClick, QStringLiteral("Click"));
}

void EventLog::Attach(UpDown& u)
{
    watch(u, u.onUpClick, QStringLiteral("UpClick"));
    watch(u, u.onDownClick, QStringLiteral("DownClick"));
    watch(u, u.onChange, QStringLiteral("Change"));
}

void EventLog::Attach(TreeView& t)
{
    watch<int, int, Twips, Twips>(t, t.onMouseDown, QStringLiteral("MouseDown"), mouseArgs);
    watch<TreeNode*>(t, t.onNodeClick, QStringLiteral("NodeClick"), treeNode);
    watch(t, t.onClick, QStringLiteral("Click"));
    watch(t, t.onDblClick, QStringLiteral("DblClick"));
    watch<TreeNode*>(t, t.onExpand, QStringLiteral("Expand"), treeNode);
    watch<TreeNode*>(t, t.onCollapse, QStringLiteral("Collapse"), treeNode);
}

void EventLog::Attach(ListView& l)
{
    watch<ListItem*>(l, l.onItemClick, QStringLiteral("ItemClick"), listItem);
    watch(l, l.onClick, QStringLiteral("Click"));
    watch(l, l.onDblClick, QStringLiteral("DblClick"));
    watch<int>(l, l.onColumnClick, QStringLiteral("ColumnClick"), number);
    watch(l, l.onKeySelect, QStringLiteral("KeySelect"));
}

void EventLog::Attach(TabStrip& t)
{
    // The flag is left out of the entry because the watcher runs before the handlers, when none of
    // them has set it yet.
    watch<bool&>(t, t.onBeforeClick, QStringLiteral("BeforeClick"), [](bool&) { return QString(); });
    watch(t, t.onClick, QStringLiteral("Click"));
}

void EventLog::Attach(Toolbar& t)
{
    watch<const QString&>(
        t, t.onButtonClick, QStringLiteral("ButtonClick"), [](const QString& key) { return key; });
}

void EventLog::Attach(PopupMenu& m)
{
    watch<int>(m, m.onClick, QStringLiteral("Click"), number);
}

void EventLog::Attach(CheckBox& b)
{
    watch(b, b.onClick, QStringLiteral("Click"));
}

void EventLog::Attach(OptionButton& b)
{
    watch<int>(b, b.onClick, QStringLiteral("Click"), number);
}

void EventLog::Attach(CommandButton& b)
{
    watch(b, b.onClick, QStringLiteral("Click"));
}

} // namespace ui
