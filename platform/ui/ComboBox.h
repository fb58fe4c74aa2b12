// A combo box with the event rules the ported code relies on:
// - Change: only for the text of an editable combo (Style 0), when the user types or code sets a
//   different Text. Picking an item, ListIndex, Clear and AddItem never raise Change.
// - Click: when the user picks an item (also the item already selected), and when code changes the
//   selection (ListIndex, or Text of a list-style combo naming an item); not when it stays the same.
// - Clear, AddItem, RemoveItem: silent. Inside a QuietScope code changes raise nothing.
#pragma once

#include "Event.h"

#include <QComboBox>
#include <functional>

namespace ui
{

enum ComboStyle : int { vbComboDropdown = 0, vbComboSimple = 1, vbComboDropdownList = 2 };

class ComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent = nullptr, int style = vbComboDropdown);

    int Style() const { return m_style; }
    QString Text() const { return currentText(); }
    // Editable: sets the text (Change when it differs; the selection follows an exactly equal item).
    // List-style: selects the item with exactly this text (Click when the selection changes); a text
    // that is no item fails.
    bool SetText(const QString& text);
    int ListIndex() const { return currentIndex(); }
    bool SetListIndex(int index); // -1 .. ListCount-1; Click when it changes
    int ListCount() const { return count(); }
    QString List(int index) const { return itemText(index); }
    bool AddItem(const QString& text, int index = -1); // silent; Sorted combos keep their order
    bool RemoveItem(int index);
    void Clear(); // silent
    long ItemData(int index) const;
    bool SetItemData(int index, long value);
    bool Sorted() const { return m_sorted; }
    void SetSorted(bool sorted);
    bool Locked() const { return m_locked; }
    void SetLocked(bool locked);
    // What the user brings into the edit part (typing, a paste, a drop) is held to the rule: the
    // characters it would refuse are refused where they come in (FitTypedEdit); a text set by code or
    // picked from the list is shown whole. An empty rule takes anything.
    void SetTypingRule(std::function<bool(const QString& text)> takes);
    int SelStart() const;
    void SetSelStart(int start);
    int SelLength() const;
    void SetSelLength(int length);

    Event<> onClick;
    Event<> onChange;
    Event<int& /*keyAscii*/> onKeyPress;
    Event<int& /*keyCode*/, int /*shift*/> onKeyDown; // before KeyPress

    // Test seams: the user picks item `index` from the list; the user types into the edit part.
    bool pickItem(int index);
    void typeText(const QString& text);

    // A locked combo keeps its item: its list does not open and the arrow keys and the wheel move
    // nothing.
    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void setIndexQuietly(int index);
    void setEditQuietly(const QString& text);

    int m_style;
    bool m_sorted = false;
    bool m_locked = false;
    QString m_last; // edit text last reported
    QString m_shown; // the edit part's text before the change under way
    std::function<bool(const QString& text)> m_typingRule;
};

} // namespace ui
