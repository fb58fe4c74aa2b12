// The commands of the 740 family's hand-key panel pane, run inside the toolbar command frame.
#pragma once

#include <QString>

class ClsControlInfoEn740;

class En740HandKeyCommands
{
public:
    explicit En740HandKeyCommands(ClsControlInfoEn740& driver);

    // Runs the command of a (lower-cased) button key.
    void Run(const QString& buttonKey);

private:
    ClsControlInfoEn740& m_driver;
};
