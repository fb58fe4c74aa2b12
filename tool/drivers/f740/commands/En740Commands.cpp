#include "En740Commands.h"

#include "ClsControlInfoEn740.h"
#include "FrmMsgBox.h"

En740Commands::En740Commands(ClsControlInfoEn740& driver)
    : m_driver(driver)
{
}

void En740Commands::TLBButtonClick(const QString&, const QString&)
{
    FrmMsgBox::WriteLine(ClsControlInfoDriver::NotAvailableLine());
}
