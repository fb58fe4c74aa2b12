// The commands of the 740 family's controller page and the whole-controller download and upload, run inside the toolbar command frame.
#pragma once

#include <QString>

class ClsControlInfoEn740;

class En740ControllerCommands
{
public:
    explicit En740ControllerCommands(ClsControlInfoEn740& driver);

    // Runs the command of a (lower-cased) button key.
    void Run(const QString& buttonKey);

private:
    ClsControlInfoEn740& m_driver;
};
