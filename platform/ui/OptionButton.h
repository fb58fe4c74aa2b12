// An option button of a control array (OptionGas(0), OptionGas(1)): the buttons sharing a parent
// widget (their container) form one group, only one of which is True. Click(Index) is raised once, for
// the button that became True, when the user chooses it or code sets its Value to True; the button
// that became False raises nothing, and neither does choosing the button already True. Inside a
// QuietScope a code change raises nothing.
#pragma once

#include "Event.h"

#include <QRadioButton>
#include <functional>

namespace ui
{

class OptionButton : public QRadioButton
{
    Q_OBJECT
public:
    // `index` is the control-array index passed to Click (-1 for a button outside any array).
    explicit OptionButton(int index = -1, QWidget* parent = nullptr);

    int Index() const { return m_index; }
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }
    bool Value() const { return isChecked(); }
    // True makes this the group's chosen button. False clears just this button (the group may then
    // have none chosen, as the code does for a button kept in its own group).
    void SetValue(bool value);

    Event<int /*index*/> onClick;

    // Test seam: the user chooses this button (nothing happens when it is disabled or hidden).
    bool choose();

private:
    void setCheckedQuietly(bool checked);

    int m_index;
    bool m_checkedAtPress = false;
};

} // namespace ui
