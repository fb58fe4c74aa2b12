/*
 * Keeps the driver reference; Run ignores its key and does nothing.
 */
#include "En740HandKeyCommands.h"

#include "ClsControlInfoEn740.h"

En740HandKeyCommands::En740HandKeyCommands(ClsControlInfoEn740& driver)
    : m_driver(driver)
{
}

void En740HandKeyCommands::Run(const QString&) { }
