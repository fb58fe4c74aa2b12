// The controller page's inputs filled from a controller: address, model, national standard, name,
// network setting and description. One filling for the page shown from the tree (every family's
// driver, with its own new-standard types) and from a row of the controller list.
#pragma once

#include <map>
#include <set>

class ClsControlInfo;
class DriverHost;

// What a family's controller page differs in.
struct ControllerPageOptions {
    // The standard combo is written (a family without standards shows it empty and locked).
    bool writesStandard = true;
    // Any StartZone above 0 reads "联网" (otherwise one other than 0 and 1 selects nothing).
    bool networkedAboveZero = false;
    // Types whose standard is fixed: the combo shows it locked, since a save could not act on another
    // choice (a type without a variant of the other standard).
    std::set<int> fixedStandardTypes;
};

class ControllerPage
{
public:
    // The highest panel address of the address list ("1" .. "255").
    static constexpr int kMaxAddress = 255;
    // ComboNet: StartZone 0 is "单机", 1 "联网".
    static constexpr int kStandAlone = 0;
    static constexpr int kNetworked = 1;

    // The new-standard types of all families and the older type whose model string the page shows for
    // each (the model list holds only the older types' strings).
    static const std::map<int, int>& AllNewStandards();

    using Options = ControllerPageOptions;

    // Fills the page's inputs from `controller`; a type in `newStandardBase` reads "新国标" (and the
    // standard cannot be changed) with the model of its older type; a type in the options'
    // fixedStandardTypes keeps the standard it reads locked too. An address outside the list, a
    // model the list lacks or a StartZone other than 0 and 1 selects no entry of its list.
    static void Fill(DriverHost& main, const ClsControlInfo& controller,
        const std::map<int, int>& newStandardBase, const Options& options = Options {});
};
