// The commands of the 740 family's multi-line panel pane, run inside the toolbar command frame.
#pragma once

#include <QString>

class ClsControlInfoEn740;

class En740MultiKzCommands
{
public:
    explicit En740MultiKzCommands(ClsControlInfoEn740& driver);

    // Runs the command of a (lower-cased) button key.
    void Run(const QString& buttonKey);

private:
    ClsControlInfoEn740& m_driver;
};
