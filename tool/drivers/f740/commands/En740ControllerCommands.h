// The commands of the 740 family's controller page and controller list (toolbar "TLBControllerInfor"),
// run inside the toolbar command frame:
//  - "modify": the page's address, name, description, network choice and standard go into the
//    controller; its tree nodes and list row show them;
//  - "save": the same, then the whole controller is written to the project database;
//  - "delete": after a question, the controller leaves the project;
//  - "download" / "upload": the whole controller to or from its panel (WholeDownload,
//    WholeUpload).
#pragma once

#include "PaneKind.h"

#include <QString>

class ClsControlInfoEn740;

class En740ControllerCommands
{
public:
    explicit En740ControllerCommands(ClsControlInfoEn740& driver);

    // Runs the command of a button.
    void Run(PaneButton button);

    // The controller type after the page's standard choice: "旧国标" turns 250 into 50 and 255 into 150,
    // "新国标" turns 50 and 51 into 250 and 150 and 151 into 255; anything else keeps the type.
    static int ApplyPrinciple(const QString& standard, int controllerType);
    // The name of a controller whose name was left empty: the address in at least two digits, "_" and
    // the model text (5, "QEL740NCH" gives "05_QEL740NCH"; 120 gives "120_QEL740NCH").
    static QString DefaultControllerName(int address, const QString& modelText);

private:
    // "modify" and "save" (`save` also writes the controller).
    void modify(bool save);
    void remove();

    ClsControlInfoEn740& m_driver;
};
