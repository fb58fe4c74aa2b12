// Where the 740 driver hands panes, toolbar commands and grid events to the family's parts.
#include "ClsControlInfoEn740.h"
#include "En740BroadCastPanels.h"
#include "En740Commands.h"
#include "En740Views.h"

namespace
{
const QString kController = QStringLiteral("CONTROLLER");
const QString kZones = QStringLiteral("ZONES");
const QString kHandKeys = QStringLiteral("HANDKEYS");
const QString kEquations = QStringLiteral("EQUATIONS");
const QString kDevices = QStringLiteral("DEVICES");
const QString kZone = QStringLiteral("ZONE");
const QString kMultiKz = QStringLiteral("MULTIKZ");
const QString kBroadCast = QStringLiteral("BROADCAST");
const QString kTelephone = QStringLiteral("TELEPHONE");
} // namespace

void ClsControlInfoEn740::ShowPane(const QString& strCtnType, const std::shared_ptr<ClsNodeType>& nt)
{
    En740Views views(*this);
    if (strCtnType == kController)
        views.ShowControllerPage();
    else if (strCtnType == kZones)
        views.ShowZoneGrid();
    else if (strCtnType == kHandKeys)
        views.ShowHandKeyGrid();
    else if (strCtnType == kEquations)
        views.ShowEquationPage();
    else if (strCtnType == kDevices)
        views.ShowDeviceGrid(nt);
    else if (strCtnType == kZone)
        views.ShowZoneDeviceGrid(nt);
    else if (strCtnType == kMultiKz)
        views.ShowMultiKzGrid();
    else if (strCtnType == kBroadCast)
        En740BroadCastPanels(*this).ShowBroadCastGrid();
    else if (strCtnType == kTelephone)
        En740BroadCastPanels(*this).ShowTelephoneGrid();
}

void ClsControlInfoEn740::TLBButtonClick(const QString& buttonKey, const QString& strType)
{
    En740Commands(*this).TLBButtonClick(buttonKey, strType);
}

void ClsControlInfoEn740::TLBButtonClickAdd(const QString& buttonKey, const QString& strType)
{
    En740BroadCastPanels(*this).TLBButtonClickAdd(buttonKey, strType);
}

void ClsControlInfoEn740::DetailGrid_MouseDown(int button, int shift, ui::Twips x, ui::Twips y)
{
    m_editing.MouseDown(button, shift, x, y);
}

void ClsControlInfoEn740::DetailGrid_Click()
{
    m_editing.Click();
}

void ClsControlInfoEn740::DetailGrid_DblClick()
{
    m_editing.DblClick();
}

void ClsControlInfoEn740::DetailGrid_Scroll()
{
    m_editing.Scroll();
}

void ClsControlInfoEn740::MenuClick(std::int16_t index)
{
    m_editing.MenuClick(index);
}
