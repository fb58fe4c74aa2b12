// Registers the driver of every model family that this build has with ControllerDrivers, so that the
// project loader and the creation dialog create it for the family's types. Called once at start-up.
#pragma once

namespace ModelDrivers
{
void RegisterAll();
}
