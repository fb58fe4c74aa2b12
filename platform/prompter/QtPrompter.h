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

// Loads Qt's own Chinese translation (qtbase_zh_CN, from Qt's translations folder) into the
// application, so that Qt's dialogs (file, colour, input) and the editing menus of text boxes speak
// Chinese. Once per process; false when the file is not there (the dialogs then stay in English; the
// message boxes' buttons read 是/否/确定/取消 either way). Call it after the QApplication exists.
bool InstallChineseTranslation();

// The text of a message box's standard button: 确定, 取消, 是, 否, 中止, 重试, 忽略.
QString StandardButtonText(int vbResult);

// Turns a common-dialog filter ("Database File(*.mdb)|*.mdb|All|*.*") into Qt name filters
// ("Database File(*.mdb)", "All (*.*)"): a description that already ends with its patterns in brackets
// is kept unchanged, others get them appended. Patterns separated by ';' become blank-separated.
// A trailing description without a pattern is dropped.
QStringList toQtNameFilters(const QString& vbFilter);

} // namespace prompter
