/*
 * Fills the controller page through ControllerPage and brings it to the front; without a current
 * driver host, only the current container name is set.
 */
#include "ControllerPageView.h"

#include "ControllerPage.h"
#include "DriverHost.h"
#include "FamilyViewRules.h"
#include "ModPublic.h"

namespace
{
const QString kKind = QStringLiteral("CONTROLLER");
} // namespace

void ControllerPageView::Show(const ClsControlInfo& controller, const FamilyViewRules& rules)
{
    ModPublic::g_curContainer = kKind;
    DriverHost* main = DriverHost::Current();
    if (!main)
        return;
    ControllerPage::Fill(*main, controller, rules.newStandardBase, rules.page);
    main->ShowContainer(kKind);
}
