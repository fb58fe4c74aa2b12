// The controller page (pane kind "CONTROLLER"): the controller's address, model, national standard,
// name, network setting and description in the page's inputs. Binds no grid and no editor.
#pragma once

struct FamilyViewRules;
class ClsControlInfo;

class ControllerPageView
{
public:
    // The highest panel address of the address list ("1" .. "255").
    static constexpr int kMaxAddress = 255;
    // ComboNet: StartZone 0 is "单机", 1 "联网".
    static constexpr int kStandAlone = 0;
    static constexpr int kNetworked = 1;

    // Fills the page from `controller` and brings it to the front. An address outside the list or a
    // StartZone other than 0 and 1 selects no entry of its list.
    static void Show(const ClsControlInfo& controller, const FamilyViewRules& rules);
};
