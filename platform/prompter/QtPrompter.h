// The default prompter: real Qt dialogs. Texts are always shown as plain text.
#pragma once

#include "Prompter.h"

#include <QStringList>

namespace prompter
{

class QtPrompter : public Prompter
{
protected:
    int showMessageBox(const MessageBoxRequest& request) override;
    std::optional<QString> showInputBox(const InputBoxRequest& request) override;
    std::optional<QString> showFileDialog(const FileDialogRequest& request) override;
    std::optional<std::int32_t> showColorDialog(const ColorDialogRequest& request) override;
};

// Turns a common-dialog filter ("Database File(*.mdb)|*.mdb|All|*.*") into Qt name filters
// ("Database File(*.mdb)", "All (*.*)"): a description that already ends with its patterns in brackets
// is kept unchanged, others get them appended. Patterns separated by ';' become blank-separated.
// A trailing description without a pattern is dropped.
QStringList toQtNameFilters(const QString& vbFilter);

} // namespace prompter
