// Passes a user's edit of a line edit through a box's rules: a refused edit is undone by the line edit,
// a cut one shown as cut. A text set by code (the line edit is not modified by the user then) is always
// taken as it is.
#pragma once

#include <QValidator>
#include <functional>

class QLineEdit;

namespace ui
{

class UserEditValidator : public QValidator
{
public:
    // `accept` may change the edited text and the cursor; false refuses the edit.
    UserEditValidator(QLineEdit* edit, std::function<bool(QString& edited, int& cursor)> accept);
    State validate(QString& input, int& cursor) const override;

private:
    QLineEdit* m_edit;
    std::function<bool(QString&, int&)> m_accept;
};

} // namespace ui
