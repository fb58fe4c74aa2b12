/*
 * Keeps the driver reference; Run ignores its key and does nothing.
 */
#include "En740ControllerCommands.h"

#include "ClsControlInfoEn740.h"

En740ControllerCommands::En740ControllerCommands(ClsControlInfoEn740& driver)
    : m_driver(driver)
{
}

void En740ControllerCommands::Run(const QString&) { }
