// Which driver class loads a controller of a type. Each model family's driver registers a factory for
// its types; a type of a known family whose driver is not registered gets the pending driver
// (ClsControlInfoPending), which shows the controller's nodes and says that the family's panes are not
// available yet. A type of no family has no driver.
#pragma once

#include <QString>
#include <functional>
#include <memory>

class ClsControlInfo;

namespace ControllerDrivers
{
using Factory = std::function<std::shared_ptr<ClsControlInfo>()>;

void Register(int controllerType, Factory factory);
void Unregister(int controllerType);
// A new driver object for the type, nullptr for a type of no family.
std::shared_ptr<ClsControlInfo> Create(int controllerType);
// Whether the type belongs to a model family (20, 220; 50, 51, 150, 151, 250, 255; 190, 193, 290; 200; 300).
bool IsKnownType(int controllerType);
// The family's name as the driver classes are named ("En740", "Ch4600", "Va310", "TS4600", "NB4600").
QString FamilyName(int controllerType);
} // namespace ControllerDrivers
