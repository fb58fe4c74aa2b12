/*
 * Passes file and colour choices to the current prompter: open and save fill one common request
 * from the properties and differ only in the prompter call.
 */
#include "CommonDialog.h"

#include "Prompter.h"

namespace ui
{

bool CommonDialog::showFile(bool save)
{
    prompter::FileDialogRequest request;
    request.title = m_title;
    request.filter = m_filter;
    request.filterIndex = m_filterIndex;
    request.initDir = m_initDir;
    request.fileName = m_fileName;
    request.flags = m_flags;
    prompter::Prompter& p = prompter::current();
    const std::optional<QString> chosen = save ? p.ShowSave(request) : p.ShowOpen(request);
    if (!chosen)
        return false;
    // The chosen name also becomes the proposed name in the next request.
    m_fileName = *chosen;
    return true;
}

bool CommonDialog::ShowOpen()
{
    return showFile(false);
}
bool CommonDialog::ShowSave()
{
    return showFile(true);
}

bool CommonDialog::ShowColor()
{
    const std::optional<std::int32_t> chosen = prompter::current().ShowColor(m_color);
    if (!chosen)
        return false;
    m_color = *chosen;
    return true;
}

} // namespace ui
