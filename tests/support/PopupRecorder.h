// The popup menus a test's presses open, for as long as the recorder lives: each one's name is kept in
// `names` and the item `chosen` is taken (none: the menu closes without a choice).
#pragma once

#include "PopupMenu.h"

#include <QString>
#include <optional>
#include <vector>

class PopupRecorder
{
public:
    PopupRecorder()
    {
        ui::PopupMenu::SetPopupChooser([this](ui::PopupMenu& menu) -> std::optional<int> {
            names.push_back(menu.Name());
            return chosen;
        });
    }
    ~PopupRecorder() { ui::PopupMenu::SetPopupChooser(nullptr); }
    PopupRecorder(const PopupRecorder&) = delete;
    PopupRecorder& operator=(const PopupRecorder&) = delete;

    std::vector<QString> names;
    std::optional<int> chosen;
};
