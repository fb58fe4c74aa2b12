#include "En740Views.h"

#include "ClsControlInfoEn740.h"
#include "FrmMain.h"
#include "ModPublic.h"

namespace
{
void ShowKind(const QString& kind)
{
    ModPublic::g_curContainer = kind;
    if (FrmMain* main = FrmMain::Instance())
        main->ShowContainer(kind);
}
} // namespace

En740Views::En740Views(ClsControlInfoEn740& driver)
    : m_driver(driver)
{
}

void En740Views::ShowControllerPage()
{
    if (FrmMain* main = FrmMain::Instance())
        main->FillControllerPage(m_driver);
    ShowKind(QStringLiteral("CONTROLLER"));
}

void En740Views::ShowZoneGrid() { ShowKind(QStringLiteral("ZONES")); }
void En740Views::ShowHandKeyGrid() { ShowKind(QStringLiteral("HANDKEYS")); }
void En740Views::ShowEquationPage() { ShowKind(QStringLiteral("EQUATIONS")); }
void En740Views::ShowDeviceGrid(const std::shared_ptr<ClsNodeType>&) { ShowKind(QStringLiteral("DEVICES")); }
void En740Views::ShowZoneDeviceGrid(const std::shared_ptr<ClsNodeType>&) { ShowKind(QStringLiteral("DEVICES")); }
void En740Views::ShowMultiKzGrid() { ShowKind(QStringLiteral("MULTIKZ")); }
