// The save dialogs of the tool: a name chosen without an extension gets the dialog's default one, so that
// the file is found again under the filter it was saved with ("backup1" is written as "backup1.db").
#pragma once

#include "Prompter.h"

#include <QString>
#include <optional>

namespace SaveDialog
{

// Shows the save dialog of `request` and answers the chosen path, with "." + `defaultSuffix` added when
// the chosen name has no extension; std::nullopt when cancelled.
std::optional<QString> Show(const prompter::FileDialogRequest& request, const QString& defaultSuffix);

} // namespace SaveDialog
