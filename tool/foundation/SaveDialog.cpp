/*
 * Asks for a save path and completes it with a suffix; a name such as "plan.v2" already counts as
 * having one.
 */
#include "SaveDialog.h"

#include <QFileInfo>

namespace SaveDialog
{

std::optional<QString> Show(const prompter::FileDialogRequest& request, const QString& defaultSuffix)
{
    std::optional<QString> chosen = prompter::current().ShowSave(request);
    if (chosen && !chosen->isEmpty() && QFileInfo(*chosen).suffix().isEmpty())
        *chosen += QLatin1Char('.') + defaultSuffix;
    return chosen;
}

} // namespace SaveDialog
