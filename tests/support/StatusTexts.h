// The texts a status bar's panel showed, in the order written, empty ones left out (the bar records
// its history in tests).
#pragma once

#include "StatusBar.h"

#include <QStringList>

inline QStringList PanelTextsShown(const ui::StatusBar& bar, int panel = 1)
{
    QStringList texts;
    for (const auto& [shownOn, text] : bar.History())
        if (shownOn == panel && !text.isEmpty())
            texts << text;
    return texts;
}
