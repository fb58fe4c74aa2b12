// The driver of the NB4600 combustible-gas controller (type 300): a reduced 310 driver. A controller
// holds its loops and devices (242 addresses a loop; device types 201 and up, kept as they are stored),
// one flat list of 64 hand keys, its repeaters and network nodes, one equation list and its zones; it
// has no multi-line, broadcast or telephone panels. It loads, saves and deletes as the 310 does; its
// device pane always shows the controller's first loop.
//
// The controller has no panel protocol: every transfer command ends where the link refuses to open
// (the communication client says why), with nothing sent.
#pragma once

#include "ClsControlInfoVa310.h"

#include <memory>

class ClsNodeType;

class ClsControlInfoNB4600 : public ClsControlInfoVa310
{
public:
    ClsControlInfoNB4600();

    // Registers the driver with ControllerDrivers for type 300.
    static void RegisterDriver();

    // The node of the loop the device pane shows for any loop node: the first loop's (none without
    // loops).
    std::shared_ptr<ClsNodeType> FirstLoopNode();

private:
    void registerPanes();
    void registerCommands();
};
