// The 740 family's toolbar commands: the command frame and the dispatch on toolbar name and button key
// to the pane commands.
#pragma once

#include <QString>

class ClsControlInfoEn740;

class En740Commands
{
public:
    explicit En740Commands(ClsControlInfoEn740& driver);

    void TLBButtonClick(const QString& buttonKey, const QString& strType);

private:
    ClsControlInfoEn740& m_driver;
};
