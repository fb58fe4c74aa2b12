// The linkage-equation page (pane kind "EQUATIONS"): the two empty editor grids for composing one
// equation (conditions left, actions right) and the list of the controller's normal or gas equations,
// as the page's option "一般"/"气体" selects (Equations is pointed at the list shown); a family with one
// list of equations shows Equations as it is, with the option hidden.
#pragma once

class ClsControlInfoDriver;
struct FamilyViewRules;

class EquationPageView
{
public:
    // One row per equation in list order, then the blank row for a new equation. An equation whose
    // Content does not begin with its number is listed under its EquationID, with a message-window
    // line naming it.
    static void Show(ClsControlInfoDriver& driver, const FamilyViewRules& rules);
};
