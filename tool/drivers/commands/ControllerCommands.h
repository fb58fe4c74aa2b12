// The commands of the controller page and controller list (toolbar "TLBControllerInfor"), run inside
// the toolbar command frame:
//  - "modify": the page's address (within the family's limits), name, description, network choice
//    and standard (the family's type for it) go into the controller; its tree nodes and list row show
//    them;
//  - "save": the same, then the whole controller is written to the project database;
//  - "delete": after a question, the controller leaves the project;
//  - "download" / "upload": the whole controller to or from its panel, as the family gives them.
#pragma once

#include "PaneKind.h"

#include <QString>
#include <functional>

class ClsControlInfoDriver;

class ControllerCommands
{
public:
    // The family's whole-controller transfers (empty: the button does nothing).
    struct WholeTransfers {
        std::function<void()> download;
        std::function<void()> upload;
    };

    ControllerCommands(ClsControlInfoDriver& driver, WholeTransfers transfers);

    // Runs the command of a button.
    void Run(PaneButton button);

    // The name of a controller whose name was left empty: the address in at least two digits, "_" and
    // the model text (5, "QEL740NCH" gives "05_QEL740NCH"; 120 gives "120_QEL740NCH").
    static QString DefaultControllerName(int address, const QString& modelText);

private:
    // "modify" and "save" (`save` also writes the controller).
    void modify(bool save);
    void remove();

    ClsControlInfoDriver& m_driver;
    WholeTransfers m_transfers;
};
