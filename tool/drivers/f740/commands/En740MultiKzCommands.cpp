/*
 * Keeps the driver reference; Run ignores its key and does nothing.
 */
#include "En740MultiKzCommands.h"

#include "ClsControlInfoEn740.h"

En740MultiKzCommands::En740MultiKzCommands(ClsControlInfoEn740& driver)
    : m_driver(driver)
{
}

void En740MultiKzCommands::Run(const QString&) { }
