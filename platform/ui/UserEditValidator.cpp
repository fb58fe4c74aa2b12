/*
 * Lets a callback judge, and rewrite in place, the text of a line edit, asking it only while the
 * line edit counts as modified.
 */
#include "UserEditValidator.h"

#include <QLineEdit>

namespace ui
{

UserEditValidator::UserEditValidator(QLineEdit* edit, std::function<bool(QString& edited, int& cursor)> accept)
    : QValidator(edit)
    , m_edit(edit)
    , m_accept(std::move(accept))
{
}

QValidator::State UserEditValidator::validate(QString& input, int& cursor) const
{
    return !m_edit->isModified() || m_accept(input, cursor) ? Acceptable : Invalid;
}

} // namespace ui
