#include "En740BroadCastPanels.h"

#include "ClsControlInfoEn740.h"
#include "FrmMain.h"
#include "FrmMsgBox.h"
#include "ModPublic.h"

En740BroadCastPanels::En740BroadCastPanels(ClsControlInfoEn740& driver)
    : m_driver(driver)
{
}

void En740BroadCastPanels::ShowBroadCastGrid()
{
    ModPublic::g_curContainer = QStringLiteral("BROADCAST");
    if (FrmMain* main = FrmMain::Instance())
        main->ShowContainer(ModPublic::g_curContainer);
}

void En740BroadCastPanels::ShowTelephoneGrid()
{
    ModPublic::g_curContainer = QStringLiteral("TELEPHONE");
    if (FrmMain* main = FrmMain::Instance())
        main->ShowContainer(ModPublic::g_curContainer);
}

void En740BroadCastPanels::TLBButtonClickAdd(const QString&, const QString&)
{
    FrmMsgBox::WriteLine(ClsControlInfoDriver::NotAvailableLine());
}
