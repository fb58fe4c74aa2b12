// The controller page (pane kind "CONTROLLER"): the controller's address, model, national standard,
// name, network setting and description in the page's inputs. Binds no grid and no editor.
#pragma once

struct FamilyViewRules;
class ClsControlInfo;

class ControllerPageView
{
public:
    // Fills the page from `controller` (ControllerPage::Fill with the family's new-standard types) and
    // brings it to the front.
    static void Show(const ClsControlInfo& controller, const FamilyViewRules& rules);
};
