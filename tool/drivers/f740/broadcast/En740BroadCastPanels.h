// The broadcast and telephone panels of the new-standard 740 types: their views and their toolbar
// commands (which reach the driver through TLBButtonClickAdd).
#pragma once

#include <QString>

class ClsControlInfoEn740;

class En740BroadCastPanels
{
public:
    explicit En740BroadCastPanels(ClsControlInfoEn740& driver);

    void ShowBroadCastGrid();
    void ShowTelephoneGrid();
    void TLBButtonClickAdd(const QString& buttonKey, const QString& strType);

private:
    ClsControlInfoEn740& m_driver;
};
